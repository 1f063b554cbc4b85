#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"


namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;

// Fast approximate anti-aliasing of a finished frame in one full-screen draw,
// with the edge search of the GL layer's FXAA library.
class FastApproximateAntiAliasingRenderPass : public RenderPassHelper
{
public:
    FastApproximateAntiAliasingRenderPass();

    void start(RenderCallbacks *callbacks) override;

private:
    PassOwned<FramebufferObject> _framebuffer;
    PassOwned<ShaderProgram> _program;
    PassQuad _quad;
    quint32 _width = 0;
    quint32 _height = 0;
};

} // namespace Zel
} // namespace Oberline
