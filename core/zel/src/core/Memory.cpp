#include "core/Memory.h"

namespace Oberline {
namespace Zel {

Memory::~Memory() = default;

} // namespace Zel
} // namespace Oberline
