#pragma once

#include "core/RenderPassHelper.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// Shades a G-buffer's normals and depth with one fixed point light at world
// (100, 100, 100) into an 8-bit colour target of its own.
class DeferredRenderPass : public RenderPassHelper
{
public:
    DeferredRenderPass();
    DeferredRenderPass(const DeferredRenderPass &other);
    DeferredRenderPass &operator=(const DeferredRenderPass &other);
    ~DeferredRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

private:
    void releaseGL();

    FramebufferObject *_framebuffer = nullptr;
    ShaderProgram *_program = nullptr;
    QSharedPointer<DrawBuffers> _quad;
    Texture *_fallback = nullptr;
    int _width = 0;
    int _height = 0;
    bool _programFailed = false;
};

} // namespace Zel
} // namespace Oberline
