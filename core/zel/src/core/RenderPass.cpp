#include "core/RenderPass.h"

namespace Oberline {
namespace Zel {

RenderPass::~RenderPass() = default;

bool RenderPass::isFinished() const
{
    return true;
}

} // namespace Zel
} // namespace Oberline
