/*
 * Builds a one-dimensional Gaussian kernel, compiles blur programs sized to it and draws one
 * full-screen pass with them. calculateBlurWeights fills the two lists that makeShaderProgram
 * counts and drawInto uploads, so it has to run before both. A change in the number of taps also
 * calls for a new program, since the count is compiled in. prepareFramebuffer must come before the
 * first drawInto, which uses the framebuffer and the quad unchecked.
 */
#include "renderpasses/BlurBaseRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <cmath>

namespace Oberline {
namespace Zel {

// The kernel is not computed here: both lists stay empty until calculateBlurWeights runs, and it
// has to run again after the radius changes.
BlurBaseRenderPass::BlurBaseRenderPass(float stencilMask, float blurRadius, float kernelExtent)
    : RenderPassHelper(OutputsOnCopy::Cleared)
    , _blurRadius(blurRadius)
    , _kernelExtent(kernelExtent)
    , _stencilMask(stencilMask)
{
}

void BlurBaseRenderPass::calculateBlurWeights()
{
    _weights.clear();
    _offsets.clear();
    const float sigma = _blurRadius;
    // The small addend keeps the divisions below finite for a radius of 0, where the kernel
    // becomes the single weight 1 at offset 0.
    const float s = sigma + 0.0001f;
    const float limit = sigma * _kernelExtent;
    QVector<float> raw;
    float sum = 0.0f;
    for (int i = 0;; ++i) {
        // Stopping only at an odd index leaves an odd number of taps: the centre plus complete
        // pairs. With radius 2 and extent 3 the limit is 6, so taps 0 to 6 are kept and pair up as
        // (1,2), (3,4) and (5,6).
        if (float(i) >= limit && (i % 2) == 1)
            break;
        const float w = std::exp(-float(i * i) / (2.0f * s * s)) / (std::sqrt(2.0f * float(M_PI)) * s);
        raw.append(w);
        // Taps other than the centre count twice because the kernel is mirrored, so the full
        // two-sided sum becomes 1 and the blur keeps the brightness.
        sum += i == 0 ? w : 2.0f * w;
    }
    for (float &w : raw)
        w /= sum;
    const int n = raw.size();
    _weights.append(raw[0]);
    _offsets.append(0.0f);
    for (int k = 1; 2 * k < n; ++k) {
        const int m = 2 * k - 1;
        const float w = raw[m] + raw[m + 1];
        _weights.append(w);
        // The fetch lies at the weighted mean of its two texels, where linear filtering mixes them
        // in the right ratio. Weights 0.2 and 0.1 at distances 1 and 2 give one tap of weight 0.3
        // at 1.333.
        _offsets.append((float(m) * raw[m] + float(m + 1) * raw[m + 1]) / w);
    }
}

ShaderProgram *BlurBaseRenderPass::makeShaderProgram(const QString &fragmentSource) const
{
    GLSLMacroProcessor processor;
    if (_stencilMask != 0.0f)
        processor.addDefine(QStringLiteral("STENCIL_MASK"), QStringLiteral("1"));
    // Counts merged taps, not texels; the minimum of 1 keeps the define valid while no kernel has
    // been computed.
    processor.addDefine(_samplesCountDefine, QString::number(qMax(1, _weights.size())));
    auto *program = new ShaderProgram(nullptr);
    program->setFragDataLocations({QStringLiteral("o_Output")});
    program->setMacroProcessor(&processor);
    program->addShader(GL_VERTEX_SHADER, getBaseVertexShaderSource(), QString());
    program->addShader(GL_FRAGMENT_SHADER, fragmentSource, QString());
    // The stages are processed as they are added; the processor is not kept.
    program->setMacroProcessor(nullptr);
    buildRenderPassProgram(*program, "BlurBaseRenderPass");
    return program;
}

QString BlurBaseRenderPass::getBaseVertexShaderSource() const
{
    return passThroughVertexSource();
}

QString BlurBaseRenderPass::getBaseFragmentShaderSource() const
{
    return blurSource(QStringLiteral("blurFS.glsl"));
}

QString BlurBaseRenderPass::blurSource(const QString &name)
{
    QString source = renderPassSource(name);
    source.replace(QStringLiteral("%BLUR%"), renderPassSource(QStringLiteral("blurFunctions.glsl")));
    return source;
}

Texture *BlurBaseRenderPass::transparentTexel()
{
    Texture *texel = TextureManager::Instance().tempTexture(RGBA16F, 1, 1, 1, 1);
    AutoBinder binder(texel);
    const unsigned char zero[4] = {0, 0, 0, 0};
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    return texel;
}

void BlurBaseRenderPass::endFrameEarly(Texture *handedOn, Texture *normal, Texture *blur)
{
    _outputs[0].value = handedOn ? textureValue(handedOn) : QVariant();
    // The new references are added before the inputs are released: if handedOn is one of those
    // inputs, the reverse order could drop its last reference.
    if (handedOn)
        TextureManager::Instance().addTempTextureRef(handedOn, _numOutputUsers.value(0));
    releaseInputTexture(normal);
    releaseInputTexture(blur);
}

void BlurBaseRenderPass::prepareFramebuffer()
{
    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    if (!_quad)
        _quad = OpenGLDeviceContext::current()->fullscreenQuad();
}

void BlurBaseRenderPass::drawInto(ShaderProgram *program, Texture *target, Texture *depthStencil, Texture *blurred,
                                  const QVector2D &step, const std::function<void(ShaderProgram *)> &uniforms)
{
    AutoBinder framebufferBinder(_framebuffer);
    _framebuffer->attach(target, GL_COLOR_ATTACHMENT0, 0);
    if (depthStencil)
        _framebuffer->attach(depthStencil, GL_DEPTH_STENCIL_ATTACHMENT, 0);
    _framebuffer->setDrawBuffers();
    zgl::glViewport(0, 0, target->recordedWidth(), target->recordedHeight());
    zgl::glDisable(GL_DEPTH_TEST);
    zgl::glDepthMask(GL_FALSE);
    zgl::glClear(GL_COLOR_BUFFER_BIT);
    AutoBinder programBinder(program);
    AutoBinder blurredBinder(blurred);
    // The merged offsets fall between texels: they need linear filtering.
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    {
        AutoBinder vaoBinder(_quad->VAO().data());
        _quad->VAO()->enableShaderProgramArrays(program);
    }
    // Programs without a kernel share this path, so each uniform is set only where the program has
    // it.
    if (program->hasUniform(QStringLiteral("stepVec")))
        program->setUniform(QStringLiteral("stepVec"), QVariant(step));
    if (program->hasUniform(QStringLiteral("weight")))
        program->setUniform(QStringLiteral("weight"), _weights);
    if (program->hasUniform(QStringLiteral("offset")))
        program->setUniform(QStringLiteral("offset"), _offsets);
    // Runs with the program bound and after the kernel uniforms, so the callback can also override
    // those.
    uniforms(program);
    {
        AutoBinder quadBinder(_quad.data());
        _quad->draw(program);
    }
    _framebuffer->detach(GL_COLOR_ATTACHMENT0);
}

} // namespace Zel
} // namespace Oberline
