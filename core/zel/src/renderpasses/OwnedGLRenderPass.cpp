#include "renderpasses/OwnedGLRenderPass.h"

#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "renderpasses/OwnedRenderTargets.h"

namespace Oberline {
namespace Zel {

OwnedGLRenderPass::OwnedGLRenderPass(const OwnedGLRenderPass &other)
    : RenderPassHelper(other)
{
    // The outputs name the other pass's targets.
    for (Port &output : _outputs)
        output.value = QVariant();
}

OwnedGLRenderPass &OwnedGLRenderPass::operator=(const OwnedGLRenderPass &other)
{
    if (this == &other)
        return *this;
    RenderPassHelper::operator=(other);
    for (Port &output : _outputs)
        output.value = QVariant();
    releaseGL();
    return *this;
}

// A derived destructor has already run: only this class's objects are left.
OwnedGLRenderPass::~OwnedGLRenderPass()
{
    releaseOwnedGL();
}

void OwnedGLRenderPass::releaseGL()
{
    releaseOwnedGL();
}

void OwnedGLRenderPass::releaseOwnedGL()
{
    if (_framebuffer)
        deleteRenderTargets(*_framebuffer);
    delete _framebuffer;
    _framebuffer = nullptr;
    delete _program;
    _program = nullptr;
    delete _fallback;
    _fallback = nullptr;
    _quad.reset();
    _width = 0;
    _height = 0;
    _programFailed = false;
}

} // namespace Zel
} // namespace Oberline
