/*
 * Draws a depth-of-field effect from a frame and its depth into a floating-point texture that the
 * pass owns. start checks its inputs, reallocates the target only when the viewport size changes,
 * builds the program on first use, draws, and releases both inputs. The release happens on the
 * early exit as well, so pooled inputs are given back whether or not anything was drawn.
 */
#include "renderpasses/DepthOfFieldRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QVector2D>

namespace Oberline {
namespace Zel {

namespace {

// The values are positions in _inputs and must keep the order of the addInput calls.
enum Inputs
{
    Viewport = 0,
    Frame,
    Depth,
    FocalDepth,
    FocalLength,
    FStop,
    AutoFocus,
    Focus
};

} // namespace

DepthOfFieldRenderPass::DepthOfFieldRenderPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Frame"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Depth"), QVariant());
    addInput(QStringLiteral("Zel_float_FocalDepth"), QVariant());
    addInput(QStringLiteral("Zel_float_FocalLength"), QVariant());
    addInput(QStringLiteral("Zel_float_FStop"), QVariant());
    addInput(QStringLiteral("Zel_bool_AutoFocus"), QVariant());
    addInput(QStringLiteral("Zel_QVector2D_Focus"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void DepthOfFieldRenderPass::start(RenderCallbacks *)
{
    const PassView view = portView(_inputs[Viewport].value);
    Texture *frame = portTexture(_inputs[Frame].value);
    Texture *depth = portTexture(_inputs[Depth].value);
    // Both are needed: without either nothing is drawn and the output is empty.
    if (!frame || !depth || view.width < 1 || view.height < 1) {
        // Clears last frame's texture from the output, so users do not go on showing a stale
        // picture.
        _outputs[0].value = QVariant();
        releaseInputTexture(frame);
        releaseInputTexture(depth);
        return;
    }
    // The inputs have no defaults: one left unset converts to 0 here, or to false for autoFocus.
    const float focalDepth = _inputs[FocalDepth].value.toFloat();
    const float focalLength = _inputs[FocalLength].value.toFloat();
    const float fStop = _inputs[FStop].value.toFloat();
    const bool autoFocus = _inputs[AutoFocus].value.toBool();
    // A value that is not convertible to a vector gives a focus of (0, 0).
    const QVector2D focus
        = _inputs[Focus].value.canConvert<QVector2D>() ? _inputs[Focus].value.value<QVector2D>() : QVector2D();

    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    // The early return above guarantees a size of at least 1 x 1 here.
    if (view.width != _width || view.height != _height) {
        _width = view.width;
        _height = view.height;
        AutoBinder binder(_framebuffer);
        // detach hands back the old texture, and since the pass owns it, it is deleted here;
        // otherwise every resize would leak one. The check covers the first allocation, when
        // nothing is attached yet.
        if (_framebuffer->hasAttachment(GL_COLOR_ATTACHMENT0))
            delete _framebuffer->detach(GL_COLOR_ATTACHMENT0);
        auto *texture = new Texture(nullptr);
        // 32-bit float channels keep colours above 1 that an 8-bit target would clamp.
        texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, view.width, view.height);
        _framebuffer->attach(texture, GL_COLOR_ATTACHMENT0, 0);
    }
    if (!_program) {
        _program = new ShaderProgram(nullptr);
        _program->setFragDataLocations({QStringLiteral("out_FragColor")});
        _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("depthOfFieldFS.glsl")));
        buildRenderPassProgram(*_program, "DepthOfFieldRenderPass");
        // The quad is requested for this program, so it can only follow the build.
        _quad = fullscreenQuadFor(_program);
    }

    {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        zgl::glDisable(GL_DEPTH_TEST);
        zgl::glViewport(0, 0, view.width, view.height);
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        AutoBinder programBinder(_program);
        AutoBinder depthBinder(depth);
        // The frame is bound after the depth so that the texture parameter calls below act on the
        // frame; swapping the two would change the depth texture's filters instead.
        AutoBinder frameBinder(frame);
        // The frame comes from another pass and its filters are stored in the texture itself, so
        // they are saved here, set to linear for the draw and put back afterwards. The initial
        // values only matter if a query writes nothing.
        GLint magFilter = GL_NEAREST;
        GLint minFilter = GL_NEAREST;
        zgl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        zgl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        _program->setUniform(QStringLiteral("bgl_RenderedTexture"), QVariant(frame->unit()));
        _program->setUniform(QStringLiteral("bgl_DepthTexture"), QVariant(depth->unit()));
        _program->setUniform(QStringLiteral("bgl_RenderedTextureWidth"), QVariant(view.width));
        _program->setUniform(QStringLiteral("bgl_RenderedTextureHeight"), QVariant(view.height));
        _program->setUniform(QStringLiteral("focalDepth"), QVariant(focalDepth));
        _program->setUniform(QStringLiteral("focalLength"), QVariant(focalLength));
        _program->setUniform(QStringLiteral("fstop"), QVariant(fStop));
        _program->setUniform(QStringLiteral("autofocus"), QVariant(autoFocus));
        _program->setUniform(QStringLiteral("focus"), QVariant(focus));
        {
            AutoBinder quadBinder(_quad.data());
            _quad->draw(_program);
        }
        // Has to happen while the frame is still bound, hence inside this block.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    }
    // The texture is the pass's own, so no pool references are added for the output's users.
    _outputs[0].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
    releaseInputTexture(frame);
    releaseInputTexture(depth);
}

} // namespace Zel
} // namespace Oberline
