#pragma once

#include "core/RenderPassHelper.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// Resolves a material G-buffer with one camera-space directional light
// (Blinn-Phong) into an 8-bit colour target of its own.
class ModelDeferredPass : public RenderPassHelper
{
public:
    ModelDeferredPass();
    ModelDeferredPass(const ModelDeferredPass &other);
    ModelDeferredPass &operator=(const ModelDeferredPass &other);
    ~ModelDeferredPass() override;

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
