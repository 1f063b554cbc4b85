#pragma once

#include "core/RenderPassHelper.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// The life cycle shared by the passes whose framebuffer, targets, program and
// fallback texture belong to the pass alone. A copy or an assigned pass keeps
// the ports and values but none of the GL objects: it makes its own on its
// first frame, so no two passes ever delete the same object.
class OwnedGLRenderPass : public RenderPassHelper
{
public:
    OwnedGLRenderPass();
    OwnedGLRenderPass(const OwnedGLRenderPass &other);
    OwnedGLRenderPass &operator=(const OwnedGLRenderPass &other);
    ~OwnedGLRenderPass() override;

protected:
    // Deletes what the pass made and forgets its sizes. A pass with GL objects
    // of its own beyond these extends it and calls it from its destructor too.
    virtual void releaseGL();

    FramebufferObject *_framebuffer = nullptr;
    ShaderProgram *_program = nullptr;
    QSharedPointer<DrawBuffers> _quad;
    Texture *_fallback = nullptr;
    int _width = 0;
    int _height = 0;
    bool _programFailed = false;

private:
    void releaseOwnedGL();
};

} // namespace Zel
} // namespace Oberline
