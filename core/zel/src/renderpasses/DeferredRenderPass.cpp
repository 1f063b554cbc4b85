/*
 * Lights a G-buffer in one full-screen draw and publishes the colour target attached to its own
 * framebuffer. start swaps missing textures for a zero texture, makes sure that targets and
 * program exist, draws, and then gives the input frames back. The output texture belongs to the
 * pass rather than the pool, so a later frame may draw over it.
 */
#include "renderpasses/DeferredRenderPass.h"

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

#include <QMatrix4x4>

namespace Oberline {
namespace Zel {

namespace {

// Indexes _inputs, so the order must match the addInput calls in the constructor.
enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    NormalInput,
    TexCoordInput,
    DepthInput
};

// Pairs the fragment shader's output name with the format of the single colour target.
const RenderTargetList kFrameTarget = {{QStringLiteral("out_FragColor"), GL_RGBA}};

} // namespace

DeferredRenderPass::DeferredRenderPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Normal"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_TexCoord"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Depth"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void DeferredRenderPass::start(RenderCallbacks *)
{
    const PassView view
        = portView(_inputs[Viewport].value, _inputs[ProjectionMatrix].value, _inputs[CameraMatrix].value);
    Texture *normal = portTexture(_inputs[NormalInput].value);
    Texture *texCoord = portTexture(_inputs[TexCoordInput].value);
    Texture *depth = portTexture(_inputs[DepthInput].value);
    // Remembers the textures as they arrived, because the pointers below may be redirected to the
    // fallback, which is the pass's own and must not be released as an input.
    const Texture *read[3] = {normal, texCoord, depth};
    if (!normal || !texCoord || !depth) {
        // Made on first need and kept for later frames; one zero texture can stand in for several
        // inputs at once.
        if (!_fallback)
            _fallback = makeZeroTexture();
        normal = normal ? normal : _fallback;
        texCoord = texCoord ? texCoord : _fallback;
        depth = depth ? depth : _fallback;
    }

    ensureTargets(kFrameTarget, false, view.width, view.height, GL_UNSIGNED_BYTE);
    const bool drawable = ensureQuadProgram(QStringLiteral("deferredFS.glsl"), "DeferredRenderPass");

    // When the draw is skipped, the code after this block still runs: the output is published with
    // whatever the target held, and the inputs are released.
    if (view.width > 0 && view.height > 0 && drawable) {
        // (2u - 1, 2v - 1, window depth) back to world space: undo the depth
        // range, then projection and camera.
        QMatrix4x4 depthToNdc;
        // Together these map depth z to 2z - 1: 0 becomes -1, 0.5 becomes 0 and 1 becomes 1. The
        // scale is applied to the point first, although it is written second.
        depthToNdc.translate(0.0f, 0.0f, -1.0f);
        depthToNdc.scale(1.0f, 1.0f, 2.0f);
        // Despite the uniform's name, the camera is inverted as well, so the shader gets world
        // positions, not camera-space ones.
        const QMatrix4x4 inverseProjection = (view.projection * view.camera).inverted() * depthToNdc;

        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        // The target is the viewport's size; the previous pass's viewport is no guide.
        zgl::glViewport(0, 0, view.width, view.height);
        zgl::glDisable(GL_DEPTH_TEST);
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        AutoBinder programBinder(_program);
        AutoBinder normalBinder(normal);
        AutoBinder texCoordBinder(texCoord);
        AutoBinder depthBinder(depth);
        _program->setUniform(QStringLiteral("u_SamplerNormal"), QVariant(normal->unit()));
        _program->setUniform(QStringLiteral("u_SamplerDepth"), QVariant(depth->unit()));
        _program->setUniform(QStringLiteral("u_CameraMatrix"), QVariant(view.camera));
        // The inverse transpose keeps normals perpendicular to their surfaces even if the camera
        // matrix scales unevenly.
        _program->setUniform(QStringLiteral("u_NormalMatrix"), QVariant(view.camera.inverted().transposed()));
        _program->setUniform(QStringLiteral("u_InvProjMatrix"), QVariant(inverseProjection));
        AutoBinder quadBinder(_quad.data());
        _quad->draw(_program);
    }

    _outputs[0].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
    // Pooled inputs go back to their producer's pool; the G-buffer's own targets are unaffected.
    for (const Texture *texture : read)
        releaseInputTexture(const_cast<Texture *>(texture));
}

} // namespace Zel
} // namespace Oberline
