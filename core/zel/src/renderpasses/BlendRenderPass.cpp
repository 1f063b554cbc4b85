/*
 * Blends two frames in a shader and publishes the result as a pooled texture. The constructor
 * registers the ports by name, and start looks them up again, fills in defaults for unset values,
 * builds the program on first use and draws one full-screen quad. The framebuffer, program and
 * quad are kept between calls, while the target texture is taken from the pool each time.
 */
#include "renderpasses/BlendRenderPass.h"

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

#include <QColor>

namespace Oberline {
namespace Zel {

namespace {

// The same constants serve registration and lookup, so a port name changed here stays consistent
// between the constructor and start.
const QString kViewport = QStringLiteral("Zel_QRect_Viewport");
const QString kFrameA = QStringLiteral("Zel_ZelTexture*_FrameA");
const QString kFrameB = QStringLiteral("Zel_ZelTexture*_FrameB");
const QString kBlendMode = QStringLiteral("Int_BlendMode");
const QString kBrightness = QStringLiteral("brightness");
const QString kFrame = QStringLiteral("Zel_ZelTexture*_Frame");

} // namespace

BlendRenderPass::BlendRenderPass(BlendMode mode)
    : _blendMode(mode)
{
    addInput(kViewport, QVariant());
    addInput(kFrameA, QVariant());
    addInput(kFrameB, QVariant());
    addInput(kBlendMode, QVariant());
    addInput(kBrightness, QVariant());
    addOutput(kFrame);
}

void BlendRenderPass::start(RenderCallbacks *)
{
    // The lookups give positions in _inputs and _outputs, so kNoPort has to be ruled out before
    // they are used as such.
    const int viewportIndex = findInput(kViewport);
    const int frameAIndex = findInput(kFrameA);
    const int frameBIndex = findInput(kFrameB);
    const int modeIndex = findInput(kBlendMode);
    const int brightnessIndex = findInput(kBrightness);
    const int frameIndex = findOutput(kFrame);
    if (viewportIndex == kNoPort || frameAIndex == kNoPort || frameBIndex == kNoPort || modeIndex == kNoPort
        || brightnessIndex == kNoPort || frameIndex == kNoPort)
        return;

    const PassView view = portView(_inputs[viewportIndex].value);
    // GL has no storage below 1 x 1; an empty viewport gives the smallest target.
    const int width = qMax(1, view.width);
    const int height = qMax(1, view.height);

    // An unset brightness means 1, which leaves frame B unscaled, so validity is tested before the
    // conversion.
    const QVariant &brightnessValue = _inputs[brightnessIndex].value;
    const float brightness = brightnessValue.isValid() ? portFloat(brightnessValue) : 1.0f;

    // A mode from the port replaces the stored one and stays in force: if the port is unset on a
    // later start, the last mode is used, not the constructor's.
    const QVariant &modeValue = _inputs[modeIndex].value;
    if (modeValue.isValid())
        _blendMode = portInt(modeValue);

    Texture *frameA = portTexture(_inputs[frameAIndex].value);
    Texture *frameB = portTexture(_inputs[frameBIndex].value);
    // The transparent texture is fetched when an input is first missing and then kept. frameA and
    // frameB themselves stay null, so the releases at the end never concern it.
    if ((!frameA || !frameB) && !_transparent)
        _transparent = TextureManager::Instance().textureForColor(QColor(Qt::transparent));
    Texture *samplerA = frameA ? frameA : _transparent;
    Texture *samplerB = frameB ? frameB : _transparent;

    // The flag is set before the build, so a program that fails is not compiled again on each
    // start; _programFailed keeps the outcome.
    if (!_programBuilt) {
        _programBuilt = true;
        _program = new ShaderProgram(nullptr);
        _program->setFragDataLocations({QStringLiteral("out_FragColor")});
        _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        // GLSL requires the version directive ahead of other code, so it is put in front of the
        // loaded source.
        _program->addShader(GL_FRAGMENT_SHADER,
                            QStringLiteral("#version 150\n") + renderPassSource(QStringLiteral("blendFS.glsl")));
        _programFailed = !buildRenderPassProgram(*_program, "BlendRenderPass");
    }
    // Taken on each start after a failed build: the output is emptied and the inputs are given
    // back, so the pass holds no textures of other passes.
    if (_programFailed) {
        _outputs[frameIndex].value = QVariant();
        releaseInputTexture(frameA);
        releaseInputTexture(frameB);
        setErrorCode(0xFFFFFFFFu);
        return;
    }

    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    {
        AutoBinder framebufferBinder(_framebuffer);
        Texture *target = TextureManager::Instance().tempTexture(RGBA16F, width, height, 1, 1);
        _framebuffer->attach(target, GL_COLOR_ATTACHMENT0, 0);

        // Made here rather than in the constructor because it needs the built program.
        if (!_quad) {
            _quad = fullscreenQuadFor(_program);
        }

        _framebuffer->setDrawBuffers();
        // GL blending is off because the shader computes the mix itself from u_BlendMode; its
        // result must replace the target's content, not be mixed with it again.
        zgl::glDisable(GL_DEPTH_TEST);
        zgl::glDisable(GL_BLEND);
        // The target is the viewport's size, so the whole of it is drawn from its origin.
        zgl::glViewport(0, 0, width, height);
        zgl::glClear(GL_COLOR_BUFFER_BIT);

        {
            AutoBinder programBinder(_program);
            AutoBinder bindA(samplerA);
            AutoBinder bindB(samplerB);
            // A sampler is null only if its frame is missing and no transparent texture was
            // obtained; its uniform is then left alone.
            if (samplerA)
                _program->setUniform(QStringLiteral("u_SamplerA"), QVariant(samplerA->unit()));
            if (samplerB)
                _program->setUniform(QStringLiteral("u_SamplerB"), QVariant(samplerB->unit()));
            _program->setUniform(QStringLiteral("u_BlendMode"), QVariant(_blendMode));
            _program->setUniform(QStringLiteral("brightness"), QVariant(brightness));
            AutoBinder quadBinder(_quad.data());
            _quad->draw(_program);
        }

        // Runs inside the scope of framebufferBinder, while the framebuffer is still bound and the
        // target attached.
        publishAttachment(*_framebuffer, GL_COLOR_ATTACHMENT0, _outputs[frameIndex].value,
                          _numOutputUsers.value(frameIndex));
    }
    // Released after the draw that samples them, and through the port pointers rather than the
    // samplers, so _transparent stays with the pass.
    releaseInputTexture(frameA);
    releaseInputTexture(frameB);
}

} // namespace Zel
} // namespace Oberline
