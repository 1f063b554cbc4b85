/*
 * Draws a full-screen quad that combines a frame with two background images and writes the result
 * to a pooled RGBA16F texture. The constructor registers the ports, and start reads them by
 * position, refreshes the images, calls setup if there is no framebuffer yet, draws and publishes
 * the output. Textures arriving through the ports are given back on each way out of start, while
 * the images, program and quad are kept between calls.
 */
#include "renderpasses/BackgroundImageRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureLoader.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

namespace Oberline {
namespace Zel {

namespace {

// These values are positions in _inputs, so their order must match the addInput calls in the
// constructor. A new port has to be inserted at the same place in both.
enum Inputs
{
    Viewport = 0,
    FrameInput,
    DepthInput,
    FadeImageUrl1,
    FadeImageUrl2,
    FadeRatio,
    FadeRatio2,
    NormalInput,
    FloorMaterialId,
    FadeRatioFloor
};

} // namespace

BackgroundImageRenderPass::BackgroundImageRenderPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Frame"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Depth"), QVariant());
    addInput(QStringLiteral("Zel_string_FadeImageUrl1"), QVariant());
    addInput(QStringLiteral("Zel_string_FadeImageUrl2"), QVariant());
    addInput(QStringLiteral("Zel_float_FadeRatio"), QVariant());
    addInput(QStringLiteral("Zel_float_FadeRatio2"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Normal"), QVariant());
    addInput(QStringLiteral("Zel_int_FloorMaterialId"), QVariant(-1));
    addInput(QStringLiteral("Zel_float_FadeRatioFloor"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

// Makes a new framebuffer on each call but builds the program and quad just once. The quad comes
// last because it is created for the finished program.
void BackgroundImageRenderPass::setup(RenderCallbacks *)
{
    _framebuffer = new FramebufferObject(nullptr);
    if (!_program) {
        _program = new ShaderProgram(nullptr);
        // Set before the program is built, since GL applies fragment output locations at link
        // time.
        _program->setFragDataLocations({QStringLiteral("out_FragColor")});
        _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("backgroundImageFS.glsl")));
        buildRenderPassProgram(*_program, "BackgroundImageRenderPass");
    }
    if (!_quad) {
        _quad = fullscreenQuadFor(_program);
    }
}

// Deliberately empty here: what setup created stays with the pass and is used again by the next
// start.
void BackgroundImageRenderPass::teardown(RenderCallbacks *)
{
}

void BackgroundImageRenderPass::start(RenderCallbacks *callbacks)
{
    const PassView view = portView(_inputs[Viewport].value);
    const float fade1 = portFloat(_inputs[FadeRatio].value);
    const float fade2 = portFloat(_inputs[FadeRatio2].value);
    const float fadeFloor = portFloat(_inputs[FadeRatioFloor].value);
    const int floorId = portInt(_inputs[FloorMaterialId].value);
    Texture *depth = portTexture(_inputs[DepthInput].value);
    Texture *frame = portTexture(_inputs[FrameInput].value);
    Texture *normal = portTexture(_inputs[NormalInput].value);
    // Without a frame there is nothing to composite. The output is emptied so that no texture from
    // an earlier run stays published, and the other two inputs are still given back.
    if (!frame) {
        _outputs[0].value = QVariant();
        releaseInputTexture(depth);
        releaseInputTexture(normal);
        return;
    }

    // Read again whenever a path changes, so a new background shows at once.
    TextureManager &textures = TextureManager::Instance();
    TextureFileInfo info;
    info.lowValue = 0.0f;
    info.highValue = 1.0f;
    info.sRGB = false;
    const QString environmentPath = _inputs[FadeImageUrl1].value.toString();
    const QString fadePath = _inputs[FadeImageUrl2].value.toString();
    // The path is stored with the texture, so an unchanged path costs no lookup. While the pointer
    // is null the lookup is repeated even for the same path.
    if (!_environment || environmentPath != _environmentPath) {
        _environment = textures.textureForImage(environmentPath, info);
        _environmentPath = environmentPath;
    }
    if (!_fade || fadePath != _fadePath) {
        _fade = textures.textureForImage(fadePath, info);
        _fadePath = fadePath;
    }

    if (!_framebuffer || view.width != _width || view.height != _height) {
        _width = view.width;
        _height = view.height;
    }
    // Allows start to run without an earlier setup call.
    if (!_framebuffer)
        setup(callbacks);
    // An empty view is rejected before any pooled texture is taken, so just the three inputs need
    // releasing.
    if (view.width < 1 || view.height < 1) {
        _outputs[0].value = QVariant();
        releaseInputTexture(frame);
        releaseInputTexture(normal);
        releaseInputTexture(depth);
        return;
    }

    Texture *output = textures.tempTexture(RGBA16F, view.width, view.height, 1, 1);
    // A missing depth or normal input is replaced by a pooled texture of the view's size. From
    // here on the replacement is handled like a real input, including its release at the end.
    Texture *depthTarget = depth ? depth : textures.tempTexture(DEPTH24_STENCIL8, view.width, view.height, 1, 1);
    Texture *normalSource = normal ? normal : textures.tempTexture(RGBA16F, view.width, view.height, 1, 1);
    {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->attach(output, GL_COLOR_ATTACHMENT0, 0);
        _framebuffer->attach(depthTarget, GL_DEPTH_STENCIL_ATTACHMENT, 0);
        _framebuffer->setDrawBuffers();
        zgl::glViewport(0, 0, view.width, view.height);
        AutoBinder programBinder(_program);
        AutoBinder depthBinder(depthTarget);
        AutoBinder environmentBinder(_environment);
        AutoBinder fadeBinder(_fade);
        AutoBinder normalBinder(normalSource);
        AutoBinder frameBinder(frame);
        _program->setUniform(QStringLiteral("u_EnvTexture"), QVariant(_environment->unit()));
        _program->setUniform(QStringLiteral("u_FadeTexture"), QVariant(_fade->unit()));
        _program->setUniform(QStringLiteral("u_ColorTexture"), QVariant(frame->unit()));
        _program->setUniform(QStringLiteral("u_NormalAndMatIdTex"), QVariant(normalSource->unit()));
        _program->setUniform(QStringLiteral("u_fade1"), QVariant(fade1));
        _program->setUniform(QStringLiteral("u_fade2"), QVariant(fade2));
        _program->setUniform(QStringLiteral("u_fadeFloor"), QVariant(fadeFloor));
        _program->setUniform(QStringLiteral("u_FloorMatId"), QVariant(floorId));
        AutoBinder quadBinder(_quad.data());
        // With depth and stencil tests off and their writes masked, the quad covers the whole view
        // and changes colour only, although the caller's depth texture may be attached.
        zgl::glDisable(GL_DEPTH_TEST);
        zgl::glDepthMask(GL_FALSE);
        zgl::glDisable(GL_STENCIL_TEST);
        zgl::glStencilFunc(GL_EQUAL, 0, 0xFF);
        zgl::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        zgl::glStencilMask(0);
        _quad->draw(_program);
    }

    _outputs[0].value = textureValue(output);
    // References for the users of the output are added before the pass drops its own below; the
    // other order could let the pool take the texture back while it is still needed. With two
    // users, 2 are added and 1 is released.
    textures.addTempTextureRef(output, _numOutputUsers.value(0));
    {
        AutoBinder framebufferBinder(_framebuffer);
        textures.releaseTempTextureRef(_framebuffer->detach(GL_COLOR_ATTACHMENT0), 1);
        textures.releaseTempTextureRef(_framebuffer->detach(GL_DEPTH_STENCIL_ATTACHMENT), 1);
    }
    // Depth is not released here because the detach above already gave it back.
    releaseInputTexture(frame);
    releaseInputTexture(normalSource);
}

} // namespace Zel
} // namespace Oberline
