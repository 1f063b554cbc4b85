/*
 * Shades a full-screen quad from the diffuse, specular and normal textures on the input ports and
 * publishes the result as a texture. On each frame, start reads the ports, has the base class
 * provide target and program, draws if it can, then sets the output and gives the inputs back. The
 * colour target stays with the pass, while the input textures are held only for the frame.
 */
#include "renderpasses/ModelDeferredPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

namespace Oberline {
namespace Zel {

namespace {

// The values index _inputs, so their order must match the addInput calls in the constructor.
enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    DiffuseInput,
    SpecularInput,
    NormalInput,
    DepthInput
};

const RenderTargetList kFrameTarget = {{QStringLiteral("out_FragColor"), GL_RGBA}};

} // namespace

ModelDeferredPass::ModelDeferredPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Diffuse"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Specular"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Normal"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Depth"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void ModelDeferredPass::start(RenderCallbacks *)
{
    const PassView view = portView(_inputs[Viewport].value);
    Texture *inputs[3] = {portTexture(_inputs[DiffuseInput].value), portTexture(_inputs[SpecularInput].value),
                          portTexture(_inputs[NormalInput].value)};
    Texture *samplers[3];
    for (int k = 0; k < 3; ++k) {
        // One zero texture stands in for whichever of the three inputs are missing. It is made
        // when first needed and kept for later frames.
        if (!inputs[k] && !_fallback)
            _fallback = makeZeroTexture();
        samplers[k] = inputs[k] ? inputs[k] : _fallback;
    }

    ensureTargets(kFrameTarget, false, view.width, view.height, GL_UNSIGNED_BYTE);
    const bool drawable = ensureQuadProgram(QStringLiteral("modelDeferredFS.glsl"), "ModelDeferredPass");

    if (view.width > 0 && view.height > 0 && drawable) {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        // The target has the viewport's size but its own origin: a viewport of 800 x 600 at (10,
        // 20) still fills it from (0, 0).
        zgl::glViewport(0, 0, view.width, view.height);
        zgl::glDisable(GL_DEPTH_TEST);
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        AutoBinder programBinder(_program);
        AutoBinder diffuseBinder(samplers[0]);
        AutoBinder specularBinder(samplers[1]);
        AutoBinder normalBinder(samplers[2]);
        _program->setUniform(QStringLiteral("u_SamplerDiffuse"), QVariant(samplers[0]->unit()));
        _program->setUniform(QStringLiteral("u_SamplerSpecular"), QVariant(samplers[1]->unit()));
        _program->setUniform(QStringLiteral("u_SamplerNormal"), QVariant(samplers[2]->unit()));
        AutoBinder quadBinder(_quad.data());
        _quad->draw(_program);
    }

    _outputs[0].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
    // Runs whether or not anything was drawn, so the input references are given back on each
    // frame. It walks inputs and not samplers, because the fallback belongs to the pass.
    for (Texture *texture : inputs)
        releaseInputTexture(texture);
}

} // namespace Zel
} // namespace Oberline
