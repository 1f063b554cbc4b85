/*
 * Brings a source texture to its destination in one of two ways, chosen by a flag that persists
 * between calls. Supersampling draws a full-screen quad with a shader into the framebuffer that is
 * bound on entry; otherwise the texture is attached to a read framebuffer and blitted to the
 * target texture or to framebuffer 0. Both ways release the input at the end. The quad and the two
 * framebuffer names are dropped on teardown and made again when next needed.
 */
#include "renderpasses/TextureToScreenRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QColor>
#include <QVector2D>

namespace Oberline {
namespace Zel {

namespace {

// These values index _inputs, so a new port needs the same position here and in the constructor.
enum Inputs
{
    Viewport = 0,
    SourceTexture,
    EnableSuperSampling,
    ViewportOut,
    TargetTexture,
    LinearFilter
};

} // namespace

TextureToScreenRenderPass::TextureToScreenRenderPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Texture"), QVariant());
    addInput(QStringLiteral("Zel_Bool_EnableSuperSampling"), QVariant());
    addInput(QStringLiteral("Zel_QRect_ViewportOut"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_TextureOut"), QVariant());
    addInput(QStringLiteral("Zel_Bool_LinearFilter"), QVariant(false));
}

void TextureToScreenRenderPass::teardownContextData(RenderCallbacks *)
{
    releaseContextObjects();
}

// Vertex arrays and framebuffers are not shared between OpenGL contexts, so they go with the
// context; programs and textures can be shared, and _program and _fallback are kept. The quad
// pointer is cleared too, since a new quad could get the old one's address and would then seem to
// be set up already.
void TextureToScreenRenderPass::releaseContextObjects()
{
    _readFramebuffer.reset();
    _drawFramebuffer.reset();
    _quad.reset();
    _arraysEnabledOn = nullptr;
}

void TextureToScreenRenderPass::start(RenderCallbacks *)
{
    const PassView view = portView(_inputs[Viewport].value);
    // Without an output rectangle the picture goes to the viewport itself.
    const QRect destination
        = _inputs[ViewportOut].value.isValid() ? portRect(_inputs[ViewportOut].value) : view.viewport;
    Texture *source = portTexture(_inputs[SourceTexture].value);
    Texture *target = portTexture(_inputs[TargetTexture].value);
    const bool linear = portBool(_inputs[LinearFilter].value);

    // An unset port leaves the mode as it was on the previous call.
    if (_inputs[EnableSuperSampling].value.isValid()) {
        const bool wanted = portBool(_inputs[EnableSuperSampling].value);
        if (wanted != _superSampling) {
            _superSampling = wanted;
            _program.reset();
            // The arrays were enabled for the program just dropped, so the next program has to
            // enable them again, even on the same quad.
            _arraysEnabledOn = nullptr;
        }
    }

    if (_superSampling) {
        if (!_fallback)
            _fallback = TextureManager::Instance().textureForColor(Qt::transparent);
        Texture *texture = source ? source : _fallback;
        if (!_quad)
            _quad = OpenGLDeviceContext::current()->newFullscreenQuad();
        if (!_program) {
            _program = new ShaderProgram(nullptr);
            _program->setFragDataLocations({QStringLiteral("out_FragColor")});
            _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
            _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("superSampleFS.glsl")));
            buildRenderPassProgram(*_program, "TextureToScreenRenderPass");
        }
        // A quad made after a teardown needs the program's arrays enabled on it too.
        if (_arraysEnabledOn != _quad.data()) {
            AutoBinder vaoBinder(_quad->VAO().data());
            _quad->VAO()->enableShaderProgramArrays(_program);
            _arraysEnabledOn = _quad.data();
        }
        if (view.width > 0 && view.height > 0 && texture) {
            zgl::glViewport(view.viewport.left(), view.viewport.top(), view.width, view.height);
            zgl::glDisable(GL_DEPTH_TEST);
            // Blending, stencil or a colour mask left over from an earlier pass would alter or
            // hide part of the picture.
            zgl::glDisable(GL_BLEND);
            zgl::glDisable(GL_STENCIL_TEST);
            zgl::glColorMask(1, 1, 1, 1);
            AutoBinder programBinder(_program);
            AutoBinder textureBinder(texture);
            _program->setUniform(QStringLiteral("u_SamplerTexture"), QVariant(texture->unit()));
            _program->setUniform(QStringLiteral("u_RenderSize"),
                                 QVariant(QVector2D(float(view.width), float(view.height))));
            AutoBinder quadBinder(_quad.data());
            _quad->draw(_program);
        }
        releaseInputTexture(texture);
        return;
    }

    if (!source) {
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    zgl::glBindFramebuffer(GL_READ_FRAMEBUFFER, _readFramebuffer.get());
    zgl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source->textureID(), 0);
    if (target) {
        zgl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _drawFramebuffer.get());
        zgl::glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->textureID(), 0);
    } else {
        zgl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }
    const bool scaled = destination.width() != view.width || destination.height() != view.height;
    // At equal sizes each texel lands on one pixel, so nearest copies it exactly and the linear
    // setting matters only when the blit scales.
    const GLenum filter = linear && scaled ? GL_LINEAR : GL_NEAREST;
    // QRect::right() is left + width - 1, while a blit takes an exclusive edge: left 10 and width
    // 100 give right 109, so 110 is passed. The source rectangle starts at 0, 0 whatever the
    // viewport's offset.
    zgl::glBlitFramebuffer(0, 0, view.width, view.height, destination.left(), destination.top(),
                           destination.right() + 1, destination.bottom() + 1, GL_COLOR_BUFFER_BIT, filter);
    // Both textures are detached so that the pass's framebuffers do not hold on to them between
    // frames. Without a target, framebuffer 0 is bound for drawing, and attaching to that is an
    // OpenGL error.
    if (target)
        zgl::glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    zgl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    zgl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    zgl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    releaseInputTexture(source);
}

} // namespace Zel
} // namespace Oberline
