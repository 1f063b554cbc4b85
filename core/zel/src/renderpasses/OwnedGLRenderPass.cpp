#include "renderpasses/OwnedGLRenderPass.h"

#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "renderpasses/OwnedRenderTargets.h"

namespace Oberline {
namespace Zel {

// The outputs name the pass's own targets: a copy does not publish the other's.
OwnedGLRenderPass::OwnedGLRenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
}

OwnedGLRenderPass::OwnedGLRenderPass(const OwnedGLRenderPass &other)
    : RenderPassHelper(other)
{
}

OwnedGLRenderPass &OwnedGLRenderPass::operator=(const OwnedGLRenderPass &other)
{
    if (this == &other)
        return *this;
    RenderPassHelper::operator=(other);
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
    deleteTargetFramebuffer(_framebuffer);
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
