/*
 * Creates the GL objects of a pass on demand and keeps them between frames. A derived pass calls
 * these helpers from start, before it touches _framebuffer, _program or _quad.
 */
#include "renderpasses/OwnedGLRenderPass.h"

#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/RenderPassShaders.h"

namespace Oberline {
namespace Zel {

// The outputs name the pass's own targets: a copy does not publish the other's.
OwnedGLRenderPass::OwnedGLRenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
}

void OwnedGLRenderPass::ensureTargets(const RenderTargetList &targets, bool withDepth, int width, int height,
                                      unsigned colourDataType)
{
    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    // Only the size is compared, so a pass must keep its target list, depth flag and data type
    // constant. The size starts at 0 x 0: a first frame of that size makes the framebuffer but no
    // targets.
    if (width != _width || height != _height) {
        _width = width;
        _height = height;
        remakeRenderTargets(*_framebuffer, targets, withDepth, width, height, colourDataType);
    }
}

bool OwnedGLRenderPass::ensureQuadProgram(const QString &fragmentFile, const char *passName)
{
    if (!_program) {
        _program = new ShaderProgram(nullptr);
        _program->setFragDataLocations({QStringLiteral("out_FragColor")});
        _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(fragmentFile));
        // The failed program stays in _program, which keeps later frames from compiling it again.
        _programFailed = !buildRenderPassProgram(*_program, passName);
    }
    if (_programFailed) {
        setErrorCode(0xFFFFFFFFu);
        return false;
    }
    if (!_quad)
        _quad = fullscreenQuadFor(_program);
    return true;
}


} // namespace Zel
} // namespace Oberline
