/*
 * Draws a full-screen quad that converts a depth texture to positions, using the inverse
 * projection, into a pooled texture of the viewport's size. setup builds the program once, and
 * start calls it if that has not happened yet. The output is a new pool texture each frame, passed
 * to its users by reference count, while framebuffer, program and quad are kept.
 */
#include "renderpasses/CameraSpaceZBufferRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QMatrix4x4>

namespace Oberline {
namespace Zel {

CameraSpaceZBufferRenderPass::CameraSpaceZBufferRenderPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Depth"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void CameraSpaceZBufferRenderPass::setup(RenderCallbacks *)
{
    // Makes repeated calls harmless, whether they come from outside or from start.
    if (_program)
        return;
    _program = new ShaderProgram(nullptr);
    _program->setFragDataLocations({QStringLiteral("out_FragColor")});
    _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
    _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("cameraSpaceZFS.glsl")));
    buildRenderPassProgram(*_program, "CameraSpaceZBufferRenderPass");
}

void CameraSpaceZBufferRenderPass::start(RenderCallbacks *callbacks)
{
    const PassView view = portView(_inputs[0].value, _inputs[2].value);
    Texture *depth = portTexture(_inputs[1].value);
    // Nothing to unproject: an empty output, as for any missing input.
    if (!depth || view.width < 1 || view.height < 1) {
        _outputs[0].value = QVariant();
        return;
    }
    if (!_program)
        setup(callbacks);
    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    TextureManager &pool = TextureManager::Instance();
    AutoBinder framebufferBinder(_framebuffer);
    // The pass holds one reference from here on. Half floats keep negative coordinates, but their
    // range ends at 65504.
    Texture *output = pool.tempTexture(RGB16F, view.width, view.height, 1, 1);
    _framebuffer->attach(output, GL_COLOR_ATTACHMENT0, 0);
    if (!_quad) {
        _quad = fullscreenQuadFor(_program);
    }
    _framebuffer->setDrawBuffers();
    zgl::glViewport(0, 0, view.width, view.height);
    {
        AutoBinder programBinder(_program);
        AutoBinder depthBinder(depth);
        _program->setUniform(QStringLiteral("u_SamplerDepth"), QVariant(depth->unit()));
        // QMatrix4x4::inverted returns the identity for a singular matrix, so a bad projection
        // yields wrong positions rather than an error.
        _program->setUniform(QStringLiteral("u_InvProjMatrix"), QVariant(view.projection.inverted()));
        AutoBinder quadBinder(_quad.data());
        zgl::glDisable(GL_STENCIL_TEST);
        // Depth writes stay off after the pass, and glClear obeys the mask too, so later code that
        // writes or clears depth has to turn them on again.
        zgl::glDepthMask(GL_FALSE);
        _quad->draw(_program);
    }
    _outputs[0].value = textureValue(output);
    // Each user gets a reference before the pass drops its own below; the other way round, the
    // count could reach zero while the texture is still to be read. Detaching in between keeps the
    // framebuffer from holding a texture the pool may hand out again.
    pool.addTempTextureRef(output, _numOutputUsers.value(0));
    _framebuffer->detach(GL_COLOR_ATTACHMENT0);
    pool.releaseTempTextureRef(output, 1);
    releaseInputTexture(depth);
}

} // namespace Zel
} // namespace Oberline
