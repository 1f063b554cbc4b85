/*
 * Adds a blurred glow to a frame in up to three draws: an optional threshold, a blur along x, then
 * a blur along y that also adds the original frame. start reads the ports, rebuilds the blur
 * programs when needed, sets the size that the draw methods divide by, and passes pooled textures
 * from one draw to the next. Each intermediate texture is released as soon as its last reader has
 * drawn.
 */
#include "renderpasses/BlurAndCombineRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

namespace Oberline {
namespace Zel {

namespace {

// Positions in _inputs, in the order of the addInput calls below; the two must be changed
// together.
enum Inputs
{
    Viewport = 0,
    NormalFrame,
    BlurRadius,
    GlowThreshold,
    GlowAmount,
    BlurFrame
};

} // namespace

BlurAndCombineRenderPass::BlurAndCombineRenderPass()
    : BlurBaseRenderPass(1.0f, 0.0f, 3.0f)
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_NormalFrame"), QVariant());
    addInput(QStringLiteral("Zel_float_BlurRadius"), QVariant(2.0f));
    addInput(QStringLiteral("Zel_float_GlowThreshold"), QVariant());
    addInput(QStringLiteral("Zel_float_GlowAmount"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_BlurFrame"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Output"));
}

// Passes a zero step because this draw does not blur; it filters the source by glow_threshold at
// full size.
void BlurAndCombineRenderPass::drawWithThresholdShader(Texture *source, Texture *target)
{
    const float threshold = _glowThreshold;
    drawInto(_thresholdProgram, target, nullptr, source, QVector2D(), [source, threshold](ShaderProgram *program) {
        program->setUniform(QStringLiteral("u_Input"), QVariant(source->unit()));
        program->setUniform(QStringLiteral("glow_threshold"), QVariant(threshold));
    });
}

void BlurAndCombineRenderPass::drawWithBlurOnlyShader(Texture *source, Texture *target)
{
    const float amount = _glowAmount;
    // The step is one texel along x and none along y, for example 0.00125 at a width of 800.
    // _width must be at least 1 here, which start checks.
    drawInto(_blurProgram, target, nullptr, source, QVector2D(1.0f / float(_width), 0.0f),
             [source, amount](ShaderProgram *program) {
                 program->setUniform(QStringLiteral("u_Blurred"), QVariant(source->unit()));
                 program->setUniform(QStringLiteral("glow_amount"), QVariant(amount));
             });
}

void BlurAndCombineRenderPass::drawWithBlurAndAddShader(Texture *original, Texture *blurred, Texture *target)
{
    const float amount = _glowAmount;
    // drawInto is given just the blurred texture as its source, so the original has to be bound
    // here and stay bound during the draw.
    AutoBinder originalBinder(original);
    // The second half of the blur steps along y by one texel, for example 0.002 at a height of
    // 500.
    drawInto(_blurAndAddProgram, target, nullptr, blurred, QVector2D(0.0f, 1.0f / float(_height)),
             [original, blurred, amount](ShaderProgram *program) {
                 program->setUniform(QStringLiteral("u_Blurred"), QVariant(blurred->unit()));
                 program->setUniform(QStringLiteral("u_Original"), QVariant(original->unit()));
                 program->setUniform(QStringLiteral("glow_amount"), QVariant(amount));
             });
}

void BlurAndCombineRenderPass::start(RenderCallbacks *callbacks)
{
    TextureManager &pool = TextureManager::Instance();
    const float radius = portFloat(_inputs[BlurRadius].value);
    _glowThreshold = portFloat(_inputs[GlowThreshold].value);
    _glowAmount = portFloat(_inputs[GlowAmount].value);
    RenderPassHelper::start(callbacks);
    Texture *normal = portTexture(_inputs[NormalFrame].value);
    Texture *blur = portTexture(_inputs[BlurFrame].value);

    // With no radius or no amount there is no glow to add. The normal frame is handed on as the
    // first argument, whereas the empty viewport below passes null.
    if (radius <= 0.0f || _glowAmount <= 0.0f) {
        endFrameEarly(normal, normal, blur);
        return;
    }
    // The weights must be computed before blurSource is called for the two programs. A changed
    // radius, say from 2 to 2.5, rebuilds both, so a radius that varies on each start costs two
    // program builds each time.
    if (radius != _blurRadius || !_blurProgram || !_blurAndAddProgram) {
        _blurRadius = radius;
        calculateBlurWeights();
        _blurProgram = makeShaderProgram(blurSource(QStringLiteral("glowBlurFS.glsl")));
        _blurAndAddProgram = makeShaderProgram(blurSource(QStringLiteral("glowBlurAddFS.glsl")));
    }
    // The threshold does not depend on the radius and is passed as a uniform, so this program is
    // built once.
    if (!_thresholdProgram)
        _thresholdProgram = makeShaderProgram(renderPassSource(QStringLiteral("glowThresholdFS.glsl")));

    const QRect viewport = portRect(_inputs[Viewport].value);
    _width = viewport.width();
    _height = viewport.height();
    // Also keeps the draw methods from dividing by zero.
    if (_width < 1 || _height < 1) {
        endFrameEarly(nullptr, normal, blur);
        return;
    }
    Texture *normalSource = normal ? normal : transparentTexel();
    Texture *blurSourceTexture = blur ? blur : transparentTexel();
    // Clamping makes blur samples beyond the border repeat the edge texel instead of wrapping
    // round to the opposite side; linear filtering allows samples between texels.
    for (Texture *texture : {normalSource, blurSourceTexture}) {
        AutoBinder binder(texture);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    prepareFramebuffer();

    Texture *target = pool.tempTexture(RGBA16F, _width, _height, 1, 1);
    Texture *source = blurSourceTexture;
    // With a threshold, the filtered image goes into the first target, which then becomes the
    // source, and a second target is taken. Without one, the blur reads the input directly. In
    // both cases the blur input is released exactly once, either here or after the next draw.
    if (_glowThreshold > 0.0f) {
        drawWithThresholdShader(blurSourceTexture, target);
        pool.releaseTempTextureRef(blurSourceTexture, 1);
        source = target;
        target = pool.tempTexture(RGBA16F, _width, _height, 1, 1);
    }
    drawWithBlurOnlyShader(source, target);
    pool.releaseTempTextureRef(source, 1);
    // Taken after the source is released, so the pool can use that texture again; the last draw
    // reads only the normal frame and target.
    Texture *combined = pool.tempTexture(RGBA16F, _width, _height, 1, 1);
    drawWithBlurAndAddShader(normalSource, target, combined);

    _outputs[0].value = textureValue(combined);
    // The users' references are added before the pass drops its own, so the result stays held
    // throughout. With three users, 3 are added and 1 is released.
    pool.addTempTextureRef(combined, _numOutputUsers.value(0));
    pool.releaseTempTextureRef(combined, 1);
    pool.releaseTempTextureRef(normalSource, 1);
    pool.releaseTempTextureRef(target, 1);
}

} // namespace Zel
} // namespace Oberline
