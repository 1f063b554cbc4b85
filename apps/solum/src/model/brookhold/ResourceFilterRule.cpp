#include "model/brookhold/ResourceFilterRule.h"

namespace Hueloom {
namespace Brookhold {

ResourceFilterRule::~ResourceFilterRule() = default;

} // namespace Brookhold
} // namespace Hueloom
