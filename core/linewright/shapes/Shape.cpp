#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

Shape::~Shape() = default;

} // namespace Linewright
} // namespace Oberline
