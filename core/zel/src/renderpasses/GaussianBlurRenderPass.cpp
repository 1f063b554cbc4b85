/*
 * Blurs a texture in two draws, first along x into an intermediate texture and then along y into
 * the output, both at the viewport size divided by the resolution divider. Textures come from the
 * shared pool and go back by reference counts at the end, so every path has to settle the inputs'
 * references. A small radius or an empty size leaves through endFrameEarly() before anything is
 * taken from the pool. With a stencil and a material, both draws are limited to matching pixels.
 */
#include "renderpasses/GaussianBlurRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"

namespace Oberline {
namespace Zel {

namespace {

// The values index _inputs and must match the order of the addInput() calls.
enum Inputs
{
    Viewport = 0,
    InputTexture,
    BlurRadius,
    ResolutionDivider,
    StencilTexture,
    StencilMaterial
};

} // namespace

GaussianBlurRenderPass::GaussianBlurRenderPass(float stencilMask)
    : BlurBaseRenderPass(stencilMask, 0.0f, 3.0f)
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Input"), QVariant());
    addInput(QStringLiteral("Zel_float_BlurRadius"), QVariant(2.0f));
    addInput(QStringLiteral("Zel_float_ResolutionDivider"), QVariant(1.0f));
    addInput(QStringLiteral("Zel_ZelTexture*_Stencil"), QVariant());
    addInput(QStringLiteral("Zel_int_StencilMaterial"), QVariant(-1));
    addOutput(QStringLiteral("Zel_ZelTexture*_Output"));
}

GaussianBlurRenderPass::~GaussianBlurRenderPass() = default;

void GaussianBlurRenderPass::start(RenderCallbacks *)
{
    TextureManager &pool = TextureManager::Instance();
    const float radius = portFloat(_inputs[BlurRadius].value);
    float divider = portFloat(_inputs[ResolutionDivider].value);
    // A divider of zero would make the sizes below infinite, which can't be converted to int.
    if (divider < 0.01f)
        divider = 0.01f;
    Texture *input = portTexture(_inputs[InputTexture].value);
    Texture *stencil = portTexture(_inputs[StencilTexture].value);

    // The weights follow from the radius and the program is made after them, so a change of radius
    // repeats both steps in this order. A steady radius reuses the program.
    if (radius != _blurRadius || !_blurProgram) {
        _blurRadius = radius;
        calculateBlurWeights();
        _blurProgram = makeShaderProgram(getBaseFragmentShaderSource());
    }
    // At this radius the blur is skipped and the input itself is passed as the first argument,
    // where the empty size below passes null.
    if (_blurRadius <= 1.0f) {
        endFrameEarly(input, input, stencil);
        return;
    }

    const QRect viewport = portRect(_inputs[Viewport].value);
    // The fraction is cut off: 801 pixels with a divider of 2 give 400, and 1 pixel gives 0, which
    // ends the run below.
    const int width = int(float(viewport.width()) / divider);
    const int height = int(float(viewport.height()) / divider);
    const int material = portInt(_inputs[StencilMaterial].value);
    // A negative material, the default, turns the test off even when a stencil is connected.
    const bool stencilTest = stencil && material >= 0;
    if (width < 1 || height < 1) {
        endFrameEarly(nullptr, input, stencil);
        return;
    }
    Texture *depthStencil = stencilTest ? stencil : pool.tempTexture(DEPTH24_STENCIL8, width, height, 1, 1);
    Texture *black = nullptr;
    if (!input) {
        black = pool.tempTexture(RGBA16F, 1, 1, 1, 1);
        AutoBinder binder(black);
        const unsigned char zero[3] = {0, 0, 0};
        zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, zero);
    }
    Texture *source = input ? input : black;
    prepareFramebuffer();

    if (stencilTest) {
        zgl::glEnable(GL_STENCIL_TEST);
        // Stencil values are one above the material number, so material 0 matches 1 and a stencil
        // of 0 matches no material. Eight bits leave room for materials 0 to 254.
        zgl::glStencilFunc(GL_EQUAL, material + 1, 0xFF);
        // The stencil belongs to another pass and serves both draws, so it is only read.
        zgl::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        zgl::glStencilMask(0);
    }
    Texture *intermediate = pool.tempTexture(RGBA16F, width, height, 1, 1);
    const auto inputUniforms = [source, divider](ShaderProgram *program) {
        program->setUniform(QStringLiteral("u_Input"), QVariant(source->unit()));
        if (program->hasUniform(QStringLiteral("u_ResolutionDivider")))
            program->setUniform(QStringLiteral("u_ResolutionDivider"), QVariant(divider));
    };
    // The vector steps one texel along x, (0.0025, 0) at a width of 400; the second draw steps
    // along y and reads this result.
    drawInto(_blurProgram, intermediate, depthStencil, source, QVector2D(1.0f / float(width), 0.0f), inputUniforms);
    Texture *output = pool.tempTexture(RGBA16F, width, height, 1, 1);
    zgl::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    drawInto(_blurProgram, output, depthStencil, intermediate, QVector2D(0.0f, 1.0f / float(height)),
             [intermediate, divider](ShaderProgram *program) {
                 program->setUniform(QStringLiteral("u_Input"), QVariant(intermediate->unit()));
                 if (program->hasUniform(QStringLiteral("u_ResolutionDivider")))
                     program->setUniform(QStringLiteral("u_ResolutionDivider"), QVariant(divider));
             });
    {
        AutoBinder binder(_framebuffer);
        // The framebuffer is kept, so it must let go of the depth-stencil texture before that is
        // released.
        _framebuffer->detach(GL_DEPTH_STENCIL_ATTACHMENT);
    }
    if (stencilTest) {
        zgl::glDisable(GL_STENCIL_TEST);
        zgl::glStencilMask(0);
    }

    _outputs[0].value = textureValue(output);
    pool.addTempTextureRef(output, _numOutputUsers.value(0));
    pool.releaseTempTextureRef(output, 1);
    releaseInputTexture(input);
    pool.releaseTempTextureRef(intermediate, 1);
    // The stencil's reference is given up even when the test was off. The depth-stencil texture is
    // released below only if it came from the pool, otherwise it would be this same stencil twice.
    if (stencil)
        releaseInputTexture(stencil);
    if (!stencilTest)
        pool.releaseTempTextureRef(depthStencil, 1);
    if (black)
        pool.releaseTempTextureRef(black, 1);
}

} // namespace Zel
} // namespace Oberline
