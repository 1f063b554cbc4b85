#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

namespace Oberline {
namespace Zel {

// Thin-lens depth of field: a blur factor per pixel from depth, focal depth,
// focal length and f-stop, gathered on rings with a slight chromatic fringe,
// into a float frame of the pass's own.
class DepthOfFieldRenderPass : public OwnedGLRenderPass
{
public:
    DepthOfFieldRenderPass();

    void start(RenderCallbacks *callbacks) override;
};

} // namespace Zel
} // namespace Oberline
