#include "IActionTarget.h"

namespace Hueloom {
namespace UI {

namespace {
// GUI thread only, so no lock.
IActionTarget *s_activeTarget = nullptr;
} // namespace

IActionTarget::~IActionTarget()
{
    if (s_activeTarget == this)
        s_activeTarget = nullptr;
}

IActionTarget *IActionTarget::activeTarget()
{
    return s_activeTarget;
}

void IActionTarget::setActiveTarget(IActionTarget *target)
{
    s_activeTarget = target;
}

} // namespace UI
} // namespace Hueloom
