/*
 * Fills a float texture owned by the pass with a gradient drawn as a full-screen quad, or with a
 * plain clear when only the top colour is set. start() remakes the texture when the viewport size
 * changes and builds the program and then the quad once. The same texture is handed out on each
 * run until the size changes.
 */
#include "renderpasses/GradientRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QColor>

namespace Oberline {
namespace Zel {

namespace {

// The values index _inputs, in the order of the addInput() calls.
enum Inputs
{
    Viewport = 0,
    ColorTop,
    ColorBottom
};

} // namespace

GradientRenderPass::GradientRenderPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    // Both colours have defaults, so an untouched pass draws a gradient; the flat fill needs the
    // bottom port to be set to an invalid value.
    addInput(QStringLiteral("Zel_QColor_ColorTop"), QColor(64, 64, 64, 255));
    addInput(QStringLiteral("Zel_QColor_ColorBottom"), QColor(153, 153, 153, 255));
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void GradientRenderPass::start(RenderCallbacks *)
{
    const PassView view = portView(_inputs[Viewport].value);

    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    if (view.width != _width || view.height != _height) {
        _width = view.width;
        _height = view.height;
        AutoBinder binder(_framebuffer);
        // detach() hands back the old texture, which this pass created and must delete. A
        // zero-sized viewport leaves the framebuffer without a colour target.
        if (_framebuffer->hasAttachment(GL_COLOR_ATTACHMENT0))
            delete _framebuffer->detach(GL_COLOR_ATTACHMENT0);
        if (view.width > 0 && view.height > 0) {
            auto *texture = new Texture(nullptr);
            texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, view.width, view.height);
            _framebuffer->attach(texture, GL_COLOR_ATTACHMENT0, 0);
        }
    }
    if (!_program) {
        _program = new ShaderProgram(nullptr);
        _program->setFragDataLocations({QStringLiteral("out_FragColor")});
        _program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("gradientVS.glsl")));
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("gradientFS.glsl")));
        _programFailed = !buildRenderPassProgram(*_program, "GradientRenderPass");
    }
    // The quad's attribute arrays are matched to _program, so the program has to exist first.
    if (!_quad) {
        _quad = OpenGLDeviceContext::current()->newFullscreenQuad();
        AutoBinder vaoBinder(_quad->VAO().data());
        _quad->VAO()->enableShaderProgramArrays(_program);
    }

    const QVariant &top = _inputs[ColorTop].value;
    const QVariant &bottom = _inputs[ColorBottom].value;
    // Without a top colour nothing is drawn or cleared, and the texture goes out with what it held
    // before.
    if (top.isValid() && view.width > 0 && view.height > 0) {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        zgl::glViewport(0, 0, view.width, view.height);
        // State left by an earlier pass could discard fragments, blend them or mask channels.
        // These settings are context-wide and are not put back here.
        zgl::glDisable(GL_DEPTH_TEST);
        zgl::glDisable(GL_STENCIL_TEST);
        zgl::glDisable(GL_BLEND);
        zgl::glDisable(GL_CULL_FACE);
        zgl::glColorMask(1, 1, 1, 1);
        if (!bottom.isValid()) {
            const QColor colour = top.value<QColor>();
            // glClear is clipped by the scissor box, so a leftover scissor would fill only part of
            // the frame.
            zgl::glDisable(GL_SCISSOR_TEST);
            // Channels are scaled from 0..255 to 0..1, so 153 becomes 0.6. The colour's own alpha
            // is ignored and the frame is opaque.
            zgl::glClearColor(float(colour.red()) / 255.0f, float(colour.green()) / 255.0f,
                              float(colour.blue()) / 255.0f, 1.0f);
            zgl::glClear(GL_COLOR_BUFFER_BIT);
        } else {
            AutoBinder programBinder(_program);
            _program->setUniform(QStringLiteral("u_ColorTop"), QVariant(top.value<QColor>()));
            _program->setUniform(QStringLiteral("u_ColorBottom"), QVariant(bottom.value<QColor>()));
            AutoBinder quadBinder(_quad.data());
            // A failed program is never drawn with, as the check stops before draw(). Either
            // failure sets the error code, and the texture is still handed out.
            if (_programFailed || !_quad->draw(_program))
                setErrorCode(0xFFFFFFFFu);
        }
    }
    _outputs[0].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
}

} // namespace Zel
} // namespace Oberline
