/*
 * Smooths the edges of a finished frame by drawing one full-screen quad into a texture borrowed
 * from the shared pool. The constructor declares the ports and start() does the rest. The
 * framebuffer, program and quad are made on first need and kept between runs, while the output
 * texture is asked for anew each time and passed on by reference counts. The input frame has its
 * filters changed for the draw and put back before one of its references is given up.
 */
#include "renderpasses/FastApproximateAntiAliasingRenderPass.h"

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

namespace Oberline {
namespace Zel {

namespace {

// These values index _inputs, so they must follow the order of the addInput() calls in the
// constructor.
enum Inputs
{
    Viewport = 0,
    Frame,
    SubPixelQuality,
    RcpFrameQuality,
    EdgeThresholdQuality,
    EdgeThresholdMinQuality
};

// An unconnected port reads as the fallback, a value that is no number as 0.
float qualityValue(const QVariant &value, float fallback)
{
    return value.isValid() ? portFloat(value) : fallback;
}

} // namespace

FastApproximateAntiAliasingRenderPass::FastApproximateAntiAliasingRenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Frame"), QVariant());
    addInput(QStringLiteral("Zel_float_SubPixelQuality"), QVariant(1.0f));
    addInput(QStringLiteral("Zel_float_RcpFrameQuality"), QVariant(1.1f));
    addInput(QStringLiteral("Zel_float_EdgeThresholdQuality"), QVariant(0.125f));
    addInput(QStringLiteral("Zel_float_EdgeThresholdMinQuality"), QVariant(0.0625f));
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void FastApproximateAntiAliasingRenderPass::start(RenderCallbacks *)
{
    const PassView view = portView(_inputs[Viewport].value);
    // The fallbacks differ from the constructor's defaults and count only once a port's value has
    // become invalid. An untouched sub-pixel port gives 1.0, one reset to an empty QVariant gives
    // 0.75.
    const float subPixel = qualityValue(_inputs[SubPixelQuality].value, 0.75f);
    const float rcpFrame = qualityValue(_inputs[RcpFrameQuality].value, 1.0f);
    const float edgeThreshold = qualityValue(_inputs[EdgeThresholdQuality].value, 0.166f);
    const float edgeThresholdMin = qualityValue(_inputs[EdgeThresholdMinQuality].value, 0.0f);
    Texture *frame = portTexture(_inputs[Frame].value);
    // Leaving here keeps a zero-sized texture from being requested and stops a missing frame from
    // being bound; users of the output see an invalid value.
    if (!frame || view.width < 1 || view.height < 1) {
        _outputs[0].value = QVariant();
        return;
    }
    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    _width = quint32(view.width);
    _height = quint32(view.height);
    // Both fragment sources go into one program. The quad is set up for that program, so replacing
    // the program means making the quad again.
    if (!_program) {
        _program = new ShaderProgram(nullptr);
        _program->setFragDataLocations({QStringLiteral("out_FragColor")});
        _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("fxaaFS.glsl")));
        _program->addShaderFromFile(GL_FRAGMENT_SHADER, QStringLiteral("FXAA.glslc"));
        buildRenderPassProgram(*_program, "FastApproximateAntiAliasingRenderPass");
        _quad = fullscreenQuadFor(_program);
    }

    TextureManager &pool = TextureManager::Instance();
    AutoBinder framebufferBinder(_framebuffer);
    Texture *output = pool.tempTexture(RGBA, view.width, view.height, 1, 1);
    _framebuffer->attach(output, GL_COLOR_ATTACHMENT0, 0);
    _framebuffer->setDrawBuffers();
    zgl::glDisable(GL_DEPTH_TEST);
    zgl::glViewport(0, 0, view.width, view.height);
    zgl::glClear(GL_COLOR_BUFFER_BIT);
    {
        AutoBinder programBinder(_program);
        AutoBinder frameBinder(frame);
        // The edge search needs linear fetches; the caller's filters come back after.
        GLint magFilter = GL_NEAREST;
        GLint minFilter = GL_NEAREST;
        zgl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        zgl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // The sampler gets the texture unit the frame is bound to, so this has to stay inside the
        // scope of frameBinder.
        _program->setUniform(QStringLiteral("u_FrameSampler"), QVariant(frame->unit()));
        _program->setUniform(QStringLiteral("u_Width"), QVariant(view.width));
        _program->setUniform(QStringLiteral("u_Height"), QVariant(view.height));
        _program->setUniform(QStringLiteral("u_SubPixelQuality"), QVariant(subPixel));
        _program->setUniform(QStringLiteral("u_RcpFrameQuality"), QVariant(rcpFrame));
        _program->setUniform(QStringLiteral("u_EdgeThresholdQuality"), QVariant(edgeThreshold));
        _program->setUniform(QStringLiteral("u_EdgeThresholdMinQuality"), QVariant(edgeThresholdMin));
        {
            AutoBinder quadBinder(_quad.data());
            _quad->draw(_program);
        }
        // glTexParameteri acts on the bound texture, so the filters must be put back before
        // frameBinder goes out of scope.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    }
    _outputs[0].value = textureValue(output);
    // References for the users are added before the pass drops its own, so the count can't reach
    // zero in between. With two users the texture gains two and then loses one.
    pool.addTempTextureRef(output, _numOutputUsers.value(0));
    // The framebuffer outlives this run but the texture belongs to the pool, so it must not stay
    // attached once others may draw into it.
    _framebuffer->detach(GL_COLOR_ATTACHMENT0);
    pool.releaseTempTextureRef(output, 1);
    pool.releaseTempTextureRef(frame, 1);
}

} // namespace Zel
} // namespace Oberline
