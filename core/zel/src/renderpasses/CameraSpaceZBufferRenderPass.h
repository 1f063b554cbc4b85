#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

namespace Oberline {
namespace Zel {

// Turns a depth texture into camera-space positions by unprojecting each
// pixel's depth with the inverse projection.
class CameraSpaceZBufferRenderPass : public OwnedGLRenderPass
{
public:
    CameraSpaceZBufferRenderPass();

    void setup(RenderCallbacks *callbacks) override;
    void start(RenderCallbacks *callbacks) override;
};

} // namespace Zel
} // namespace Oberline
