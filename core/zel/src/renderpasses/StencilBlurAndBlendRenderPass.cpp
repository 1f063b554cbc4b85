/*
 * Blurs one frame along x into a pooled texture, then blurs that along y while combining it with
 * the normal frame, and outputs the second pooled texture. The start method drives both draws and
 * sets _width and _height first, because the draw helpers derive their texel step from them. The
 * two programs are kept between frames and rebuilt when the radius changes or one of them is
 * missing.
 */
#include "renderpasses/StencilBlurAndBlendRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"

namespace Oberline {
namespace Zel {

namespace {

// Indices into _inputs, so the order must match the addInput calls in the constructor.
enum Inputs
{
    Viewport = 0,
    NormalFrame,
    BlurRadius,
    BlurFrame
};

} // namespace

StencilBlurAndBlendRenderPass::StencilBlurAndBlendRenderPass()
    : BlurBaseRenderPass(1.0f, 0.0f, 2.0f)
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_NormalFrame"), QVariant());
    addInput(QStringLiteral("Zel_float_BlurRadius"), QVariant(2.0f));
    addInput(QStringLiteral("Zel_ZelTexture*_BlurFrame"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Output"));
}

// The step is one texel along x and none along y: at a width of 800 it is (0.00125, 0).
void StencilBlurAndBlendRenderPass::drawWithBlurOnlyShader(const bool &, Texture *source, Texture *target)
{
    drawInto(
        _blurProgram, target, nullptr, source, QVector2D(1.0f / float(_width), 0.0f),
        [source](ShaderProgram *program) { program->setUniform(QStringLiteral("u_Input"), QVariant(source->unit())); });
}

void StencilBlurAndBlendRenderPass::drawWithBlurAndAddShader(const bool &, Texture *original, Texture *blurred,
                                                             Texture *target)
{
    // The source handed to drawInto is the blurred texture, so the original is bound here and has
    // to stay bound until the draw is done.
    AutoBinder originalBinder(original);
    drawInto(_blendProgram, target, nullptr, blurred, QVector2D(0.0f, 1.0f / float(_height)),
             [original, blurred](ShaderProgram *program) {
                 program->setUniform(QStringLiteral("u_Blurred"), QVariant(blurred->unit()));
                 program->setUniform(QStringLiteral("u_Original"), QVariant(original->unit()));
             });
}

void StencilBlurAndBlendRenderPass::start(RenderCallbacks *callbacks)
{
    TextureManager &pool = TextureManager::Instance();
    const float radius = portFloat(_inputs[BlurRadius].value);
    RenderPassHelper::start(callbacks);
    Texture *normal = portTexture(_inputs[NormalFrame].value);
    Texture *blur = portTexture(_inputs[BlurFrame].value);
    if (radius <= 0.0f) {
        endFrameEarly(normal, normal, blur);
        return;
    }
    const bool changed = radius != _blurRadius || !_blurProgram || !_blendProgram;
    if (changed) {
        // The weights follow from the radius and the shader sources are fetched after them, so
        // these steps keep this order.
        _blurRadius = radius;
        calculateBlurWeights();
        _blurProgram = makeShaderProgram(getBaseFragmentShaderSource());
        _blendProgram = makeShaderProgram(blurSource(QStringLiteral("stencilBlendFS.glsl")));
    }
    const QRect viewport = portRect(_inputs[Viewport].value);
    _width = viewport.width();
    _height = viewport.height();
    // Returning here also keeps the helpers from dividing by a zero width or height.
    if (_width < 1 || _height < 1) {
        endFrameEarly(nullptr, normal, blur);
        return;
    }
    Texture *normalSource = normal ? normal : transparentTexel();
    Texture *blurSourceTexture = blur ? blur : transparentTexel();
    prepareFramebuffer();

    Texture *horizontal = pool.tempTexture(RGBA16F, _width, _height, 1, 1);
    drawWithBlurOnlyShader(changed, blurSourceTexture, horizontal);
    pool.releaseTempTextureRef(blurSourceTexture, 1);
    Texture *blended = pool.tempTexture(RGBA16F, _width, _height, 1, 1);
    drawWithBlurAndAddShader(changed, normalSource, horizontal, blended);

    _outputs[0].value = textureValue(blended);
    // References for the output's users are added before the pass gives up its own, so a texture
    // that still has readers is not left without a reference in between.
    pool.addTempTextureRef(blended, _numOutputUsers.value(0));
    pool.releaseTempTextureRef(blended, 1);
    pool.releaseTempTextureRef(normalSource, 1);
    pool.releaseTempTextureRef(horizontal, 1);
}

} // namespace Zel
} // namespace Oberline
