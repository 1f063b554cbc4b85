/*
 * Draws a wireframe image from a texture of ids with a fullscreen quad, in a colour taken from an
 * input port. Both the id texture and the result are reference-counted pool textures: this pass
 * gives up one reference to its input and leaves the result with one reference per user of the
 * output. Ports are looked up by name on each start().
 */
#include "renderpasses/WireframeRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QColor>

namespace Oberline {
namespace Zel {

WireframeRenderPass::WireframeRenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Id"), QVariant());
    addInput(QStringLiteral("Zel_QColor_WireColor"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void WireframeRenderPass::start(RenderCallbacks *)
{
    const int viewportInput = findInput(QStringLiteral("Zel_QRect_Viewport"));
    const int idInput = findInput(QStringLiteral("Zel_ZelTexture*_Id"));
    const int frameOutput = findOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
    if (viewportInput < 0 || idInput < 0 || frameOutput < 0)
        return;
    // This value holds only if the colour port does not exist. A port that exists but is empty
    // yields a default-constructed QColor instead.
    QColor colour(23, 23, 23, 23);
    const int colourInput = findInput(QStringLiteral("Zel_QColor_WireColor"));
    if (colourInput >= 0)
        colour = _inputs[colourInput].value.value<QColor>();
    const PassView view = portView(_inputs[viewportInput].value);
    Texture *ids = portTexture(_inputs[idInput].value);
    // The output is emptied, so a texture from an earlier frame is not passed on as this one's
    // result.
    if (!ids || view.width < 1 || view.height < 1) {
        _outputs[frameOutput].value = QVariant();
        return;
    }

    TextureManager &pool = TextureManager::Instance();
    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    AutoBinder framebufferBinder(_framebuffer);
    // A fresh pool texture is taken each frame, because users of the previous one may still hold
    // it.
    Texture *output = pool.tempTexture(RGBA, view.width, view.height, 1, 1);
    _framebuffer->attach(output, GL_COLOR_ATTACHMENT0, 0);
    if (!_program) {
        _program = new ShaderProgram(nullptr);
        _program->setFragDataLocations({QStringLiteral("out_FragColor")});
        _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("wireframeFS.glsl")));
        buildRenderPassProgram(*_program, "WireframeRenderPass");
    }
    if (!_quad) {
        _quad = fullscreenQuadFor(_program);
    }
    _framebuffer->setDrawBuffers();
    zgl::glDisable(GL_DEPTH_TEST);
    // Unlike the other passes this one keeps the rectangle's origin.
    zgl::glViewport(view.viewport.left(), view.viewport.top(), view.width, view.height);
    // glClear ignores the viewport, so the texture is also cleared where an offset rectangle
    // leaves it undrawn.
    zgl::glClear(GL_COLOR_BUFFER_BIT);
    {
        AutoBinder programBinder(_program);
        _program->setUniform(QStringLiteral("u_IdSamplerWidth"), QVariant(view.width));
        _program->setUniform(QStringLiteral("u_IdSamplerHeight"), QVariant(view.height));
        _program->setUniform(QStringLiteral("u_WireframeColour"), QVariant(colour));
        AutoBinder idBinder(ids);
        _program->setUniform(QStringLiteral("u_IdSampler"), QVariant(ids->unit()));
        AutoBinder quadBinder(_quad.data());
        _quad->draw(_program);
    }
    _outputs[frameOutput].value = textureValue(output);
    // References for the users are added before this pass drops its own, so the count cannot touch
    // zero in between. With two users it rises by two here and falls by one at the end.
    pool.addTempTextureRef(output, _numOutputUsers.value(frameOutput));
    // The ids have been read by now, so this pass's claim on them ends.
    pool.releaseTempTextureRef(ids, 1);
    // The framebuffer outlives this frame and must not keep a texture that the pool may reuse.
    _framebuffer->detach(GL_COLOR_ATTACHMENT0);
    pool.releaseTempTextureRef(output, 1);
}

} // namespace Zel
} // namespace Oberline
