/*
 * Fills the view with a background image, a cubemap or a latitude-longitude map, and outputs the
 * colour texture. It draws into the frame and depth textures it is given and borrows pooled ones
 * for those it is not. start does the work: it remakes the framebuffer and quad through release
 * and init when the view size changes, calls setup if a program is missing, and picks the source.
 * Which targets were given decides how the sky is combined with the existing picture. Texture
 * references are handed on and given back at the end, in an order that matters.
 */
#include "renderpasses/SkyboxRenderPass.h"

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

namespace {

// Indexes into _inputs; the order has to match the addInput calls in the constructor.
enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    Cubemap,
    LatLongMap,
    Background,
    FrameInput,
    DepthInput
};

// The caller owns the returned program. texCoordLine is the statement, without its semicolon, that
// is put into the vertex shader to set the texture coordinate.
ShaderProgram *buildSkyProgram(const QString &texCoordLine, const QString &fragment, bool utilities)
{
    auto *program = new ShaderProgram(nullptr);
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("skyboxVS.glsl")).arg(texCoordLine));
    program->addShader(GL_FRAGMENT_SHADER, renderPassSource(fragment));
    if (utilities)
        program->addShaderFromFile(GL_FRAGMENT_SHADER, QStringLiteral("ZelUtilities.glslc"));
    buildRenderPassProgram(*program, "SkyboxRenderPass");
    return program;
}

} // namespace

SkyboxRenderPass::SkyboxRenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Cubemap"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_LatLongMap"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Background"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Frame"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Depth"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

// Builds just the programs that are missing, so it can be called again at no cost.
void SkyboxRenderPass::setup(RenderCallbacks *)
{
    const QString plain = QStringLiteral("    vo_TexCoord = va_TexCoord");
    if (!_cubeProgram)
        _cubeProgram = buildSkyProgram(plain, QStringLiteral("skyboxCubeFS.glsl"), false);
    if (!_latLongProgram)
        _latLongProgram = buildSkyProgram(plain, QStringLiteral("skyboxLatLongFS.glsl"), true);
    // The background is flipped vertically: v becomes 1 - v, so 0 turns into 1 and 0.25 into 0.75.
    if (!_backgroundProgram)
        _backgroundProgram
            = buildSkyProgram(QStringLiteral("    vo_TexCoord = vec2(1.0, -1.0) * va_TexCoord + vec2(0.0, 1.0)"),
                              QStringLiteral("skyboxBackgroundFS.glsl"), false);
}

void SkyboxRenderPass::init()
{
    _framebuffer = new FramebufferObject(nullptr);
    _quad = OpenGLDeviceContext::current()->fullscreenQuad();
}

void SkyboxRenderPass::release()
{
    _framebuffer.reset();
    _quad.reset();
}

void SkyboxRenderPass::start(RenderCallbacks *callbacks)
{
    const PassView view
        = portView(_inputs[Viewport].value, _inputs[ProjectionMatrix].value, _inputs[CameraMatrix].value);
    // _sized makes the first frame create the objects whatever width and height are stored.
    if (!_sized || view.width != _width || view.height != _height) {
        release();
        _sized = true;
        _width = view.width;
        _height = view.height;
        init();
    }
    // A pass used without a renderer's setup builds its programs now.
    if (!_cubeProgram || !_latLongProgram || !_backgroundProgram)
        setup(callbacks);

    Texture *cubemap = portTexture(_inputs[Cubemap].value);
    Texture *latLong = portTexture(_inputs[LatLongMap].value);
    Texture *background = portTexture(_inputs[Background].value);
    Texture *frame = portTexture(_inputs[FrameInput].value);
    Texture *depth = portTexture(_inputs[DepthInput].value);
    // An empty view has no texture size to borrow. The output is cleared so that the texture of an
    // earlier frame is not handed on.
    if (view.width < 1 || view.height < 1) {
        _outputs[0].value = QVariant();
        for (Texture *texture : {cubemap, latLong, background})
            releaseInputTexture(texture);
        return;
    }

    TextureManager &pool = TextureManager::Instance();
    // Borrowed targets hold the pass's reference; given ones the one this pass, as
    // their consumer, gives back at the end.
    Texture *colour = frame ? frame : pool.tempTexture(RGBA16F, view.width, view.height, 1, 1);
    Texture *depthStencil = depth ? depth : pool.tempTexture(DEPTH24_STENCIL8, view.width, view.height, 1, 1);

    AutoBinder framebufferBinder(_framebuffer);
    _framebuffer->attach(colour, GL_COLOR_ATTACHMENT0, 0);
    _framebuffer->attach(depthStencil, GL_DEPTH_STENCIL_ATTACHMENT, 0);

    // If several sources are given, the background wins over the cubemap and the cubemap over the
    // latitude-longitude map. The choice of program below must follow the same order.
    Texture *source = background ? background : (cubemap ? cubemap : latLong);
    if (source) {
        _framebuffer->setDrawBuffers();
        // A given frame keeps its contents; a borrowed one may hold an earlier user's picture.
        if (!frame) {
            zgl::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            zgl::glClear(GL_COLOR_BUFFER_BIT);
        }
        if (!depth) {
            zgl::glClearDepth(1.0);
            zgl::glClearStencil(0);
            // glClear obeys the stencil and depth write masks, so both are opened first.
            zgl::glStencilMask(0xFF);
            zgl::glDepthMask(GL_TRUE);
            zgl::glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        // The quad must not be rejected by depth. Turning the test off also stops depth writes, so
        // the scene's depths survive.
        zgl::glDisable(GL_DEPTH_TEST);

        ShaderProgram *program = background ? _backgroundProgram : (cubemap ? _cubeProgram : _latLongProgram);
        AutoBinder programBinder(program);
        AutoBinder sourceBinder(source);
        if (source == background) {
            zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        } else if (source == latLong) {
            // Longitude runs full circle, so the map repeats sideways, while clamping keeps the
            // top and bottom rows from bleeding into each other at the poles.
            zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
        {
            AutoBinder vaoBinder(_quad->VAO().data());
            _quad->VAO()->enableShaderProgramArrays(program);
        }
        program->setUniform(QStringLiteral("u_EnvTexture"), QVariant(source->unit()));
        // The two inverses lead from screen position back to a view direction. The background is
        // looked up by texture coordinate alone and needs neither.
        if (source != background) {
            program->setUniform(QStringLiteral("u_InvCameraMatrix"), QVariant(view.camera.inverted()));
            program->setUniform(QStringLiteral("u_NDCCoordToDirection"), QVariant(view.projection.inverted()));
        }
        // With a given depth texture, its stencil decides: the sky goes where the stencil is 0,
        // and a pixel with stencil 1 keeps its colour. The keep operations and the zero mask leave
        // the stencil itself unchanged.
        if (depth) {
            zgl::glDisable(GL_BLEND);
            zgl::glEnable(GL_STENCIL_TEST);
            zgl::glStencilFunc(GL_EQUAL, 0, 0xFF);
            zgl::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            zgl::glStencilMask(0);
        } else if (frame) {
            zgl::glDisable(GL_STENCIL_TEST);
            zgl::glEnable(GL_BLEND);
            zgl::glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
            // Puts the sky behind what is already in the frame, as sky * (1 - alpha) + frame,
            // which expects frame colours premultiplied by alpha. With alpha 0.25, frame 0.2 and
            // sky 0.8 this gives 0.8 * 0.75 + 0.2 = 0.8. Alpha takes the larger of the two values,
            // as GL_MAX ignores the factors.
            zgl::glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_ONE);
        } else {
            zgl::glDisable(GL_STENCIL_TEST);
            zgl::glDisable(GL_BLEND);
        }
        {
            AutoBinder quadBinder(_quad.data());
            _quad->draw(program);
        }
        if (depth) {
            zgl::glDisable(GL_STENCIL_TEST);
            // A mask left at 0 would make later stencil clears do nothing.
            zgl::glStencilMask(0xFF);
        } else {
            zgl::glDisable(GL_BLEND);
            zgl::glBlendEquation(GL_FUNC_ADD);
        }
    }

    _outputs[0].value = textureValue(colour);
    // The consumers' references are added before the pass drops its own, otherwise the count could
    // reach zero and the pool could reuse the texture too early. A borrowed colour with two
    // consumers goes 1 + 2 - 1 = 2; with none it goes back to the pool.
    pool.addTempTextureRef(colour, _numOutputUsers.value(0));
    for (Texture *texture : {cubemap, latLong, background})
        releaseInputTexture(texture);
    // detach returns the texture that was attached, so borrowed and given targets are released the
    // same way. The framebuffer is still bound here by framebufferBinder.
    pool.releaseTempTextureRef(_framebuffer->detach(GL_COLOR_ATTACHMENT0), 1);
    pool.releaseTempTextureRef(_framebuffer->detach(GL_DEPTH_STENCIL_ATTACHMENT), 1);
}

} // namespace Zel
} // namespace Oberline
