#pragma once

#include "core/RenderPassHelper.h"

#include <QSharedPointer>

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
    FastApproximateAntiAliasingRenderPass(const FastApproximateAntiAliasingRenderPass &other);
    FastApproximateAntiAliasingRenderPass &operator=(const FastApproximateAntiAliasingRenderPass &other);
    ~FastApproximateAntiAliasingRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

private:
    void releaseGL();

    FramebufferObject *_framebuffer = nullptr;
    ShaderProgram *_program = nullptr;
    QSharedPointer<DrawBuffers> _quad;
    quint32 _width = 0;
    quint32 _height = 0;
};

} // namespace Zel
} // namespace Oberline
