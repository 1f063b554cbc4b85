#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"


namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;

// Marks pixels whose identifiers (red: primitive, blue: tessellation) differ
// from their eight neighbours, in the wire colour scaled by edge coverage.
class WireframeRenderPass : public RenderPassHelper
{
public:
    WireframeRenderPass();

    void start(RenderCallbacks *callbacks) override;

private:
    PassOwned<FramebufferObject> _framebuffer;
    PassOwned<ShaderProgram> _program;
    PassQuad _quad;
};

} // namespace Zel
} // namespace Oberline
