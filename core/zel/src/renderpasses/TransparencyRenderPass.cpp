/*
 * Draws a model with transparent parts without sorting them, in three stages. The opaque stage
 * fills colour and depth in _framebuffer; the accumulation stage sums the transparent layers in
 * _accumulation, tested against that same depth; the composite stage blends their average over the
 * opaque colour. Both framebuffers share one depth texture, which belongs to _framebuffer, so it
 * has to be detached from _accumulation before either set of targets is remade or deleted. Targets
 * and programs are made on demand in start and kept between frames.
 */
#include "renderpasses/TransparencyRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataPlan.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QMatrix4x4>

namespace Oberline {
namespace Zel {

namespace {

// Indices into _inputs, in the order of the addInput calls.
enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    Geometry
};

const RenderTargetList kOpaqueTargets = {{QStringLiteral("out_FragColor"), GL_RGBA32F}};
// The first target holds the summed colour in RGB and the revealage in alpha; the second has only
// a red channel, which sums the weights. The name appears twice because the shader output is an
// array spanning both.
const RenderTargetList kAccumulationTargets
    = {{QStringLiteral("out_FragColor"), GL_RGBA32F}, {QStringLiteral("out_FragColor"), GL_R32F}};

// Both matrices are optional: a uniform that the linked program does not have is skipped.
void setMatrices(ShaderProgram *program, const QMatrix4x4 &projection, const QMatrix4x4 &camera)
{
    if (program->hasUniform(QStringLiteral("u_ProjectionMatrix")))
        program->setUniform(QStringLiteral("u_ProjectionMatrix"), QVariant(projection));
    if (program->hasUniform(QStringLiteral("u_CameraMatrix")))
        program->setUniform(QStringLiteral("u_CameraMatrix"), QVariant(camera));
}

} // namespace

TransparencyRenderPass::TransparencyRenderPass()
{
    registerPortMetaTypes();
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_ZelGPUModel*_Geometry"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Texture"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
    addOutput(QStringLiteral("Zel_ZelTexture*_Depth"));
}

// The depth texture is only borrowed from the opaque framebuffer. Detaching it first leaves just
// the accumulation's own colour targets for the deletion.
void TransparencyRenderPass::DeleteAccumulation::release(FramebufferObject *accumulation)
{
    if (accumulation->hasAttachment(GL_DEPTH_ATTACHMENT)) {
        AutoBinder binder(accumulation);
        accumulation->detach(GL_DEPTH_ATTACHMENT);
    }
    deleteTargetFramebuffer(accumulation);
}

// Expects both framebuffers to exist. The borrowed depth is detached first, since remaking the
// opaque targets replaces it, and the new one is attached once both sets are done. If there is no
// depth texture, the accumulation goes without.
void TransparencyRenderPass::remakeTargets(int width, int height)
{
    {
        AutoBinder binder(_accumulation);
        if (_accumulation->hasAttachment(GL_DEPTH_ATTACHMENT))
            _accumulation->detach(GL_DEPTH_ATTACHMENT);
    }
    remakeRenderTargets(*_framebuffer, kOpaqueTargets, true, width, height, GL_FLOAT);
    remakeRenderTargets(*_accumulation, kAccumulationTargets, false, width, height, GL_FLOAT);
    Texture *depth = attachedTarget(*_framebuffer, GL_DEPTH_ATTACHMENT);
    if (depth) {
        AutoBinder binder(_accumulation);
        _accumulation->attach(depth, GL_DEPTH_ATTACHMENT, 0);
    }
}

// Builds the program for one of the two model stages, which share the vertex side and differ in
// fragmentSource. The caller owns the result. Null means that a data plan was not found or the
// build failed; start then finds the pointer still null and tries again on its next call.
ShaderProgram *TransparencyRenderPass::buildModelProgram(const QString &fragmentSource)
{
    InstanceDataPlan *instanceInfo = requireInstanceDataPlan("InstanceInfo", "TransparencyRenderPass");
    InstanceDataPlan *material = requireInstanceDataPlan("OBJMaterial", "TransparencyRenderPass");
    if (!instanceInfo || !material)
        return nullptr;
    auto *program = new ShaderProgram(nullptr);
    // The accumulation stage's output array takes locations 0 and 1 from its first element.
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("forwardVS.glsl")));
    program->addShader(GL_VERTEX_SHADER, instanceInfo->glslc());
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("ZelUtilities.glslc"));
    program->addShader(GL_FRAGMENT_SHADER, fragmentSource);
    program->addShader(GL_FRAGMENT_SHADER, material->glslc());
    program->addShaderFromFile(GL_FRAGMENT_SHADER, QStringLiteral("TextureManager.glslc"));
    program->addShaderFromFile(GL_FRAGMENT_SHADER, QStringLiteral("ZelUtilities.glslc"));
    if (!buildRenderPassProgram(*program, "TransparencyRenderPass")) {
        delete program;
        return nullptr;
    }
    return program;
}

void TransparencyRenderPass::start(RenderCallbacks *)
{
    const PassView view
        = portView(_inputs[Viewport].value, _inputs[ProjectionMatrix].value, _inputs[CameraMatrix].value);
    GPUModel *model = portGPUModel(_inputs[Geometry].value);

    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    if (!_accumulation)
        _accumulation = new FramebufferObject(nullptr);
    // This runs before the programs are checked, so the output textures do not depend on a
    // successful build.
    if (view.width != _width || view.height != _height) {
        _width = view.width;
        _height = view.height;
        remakeTargets(view.width, view.height);
    }

    if (!_program)
        _program = buildModelProgram(renderPassSource(QStringLiteral("transparencyOpaqueFS.glsl")));
    if (!_accumulationProgram)
        _accumulationProgram = buildModelProgram(renderPassSource(QStringLiteral("transparencyAccumFS.glsl")));
    if (!_compositeProgram && !_compositeFailed) {
        _compositeProgram = new ShaderProgram(nullptr);
        _compositeProgram->setFragDataLocations({QStringLiteral("out_FragColor")});
        _compositeProgram->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        _compositeProgram->addShader(GL_FRAGMENT_SHADER,
                                     renderPassSource(QStringLiteral("transparencyCompositeFS.glsl")));
        // A failed composite program is remembered and not built again, unlike the model programs,
        // which are retried on each start while they are null.
        _compositeFailed = !buildRenderPassProgram(*_compositeProgram, "TransparencyRenderPass");
    }
    const bool ready = _program && _accumulationProgram && !_compositeFailed;
    if (!ready)
        setErrorCode(0xFFFFFFFFu);
    // The quad is made for the composite program, so it has to wait until that program has been
    // built.
    if (ready && !_quad) {
        _quad = fullscreenQuadFor(_compositeProgram);
    }

    // An empty viewport skips the drawing, but the outputs are still set below.
    if (view.width > 0 && view.height > 0) {
        // The targets are the viewport's size; an earlier pass's viewport is no guide.
        zgl::glViewport(0, 0, view.width, view.height);
        {
            AutoBinder binder(_framebuffer);
            _framebuffer->setDrawBuffers();
            // An earlier pass may have left depth writes off; the clear needs them.
            zgl::glDepthMask(GL_TRUE);
            zgl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (model && ready) {
                AutoEnabler depthTest(GL_DEPTH_TEST);
                AutoBinder programBinder(_program);
                setMatrices(_program, view.projection, view.camera);
                model->draw(_program, 0, 0, WindingNone, false);
            }
        }
        {
            AutoBinder binder(_accumulation);
            _accumulation->setDrawBuffers();
            // Alpha holds the revealage and starts at 1, meaning that the background shows in
            // full; the colour and weight sums start at 0.
            zgl::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            // Only colour is cleared: the depth here is the one the opaque stage has just written,
            // and it must go on hiding the transparent parts behind it.
            zgl::glClear(GL_COLOR_BUFFER_BIT);
            // The opaque stage clears with whatever clear colour is current, so it is put back to
            // zero for the next frame.
            zgl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            if (model && ready) {
                AutoEnabler depthTest(GL_DEPTH_TEST);
                AutoEnabler blend(GL_BLEND);
                // Colours add up; the revealage multiplies by 1 - alpha.
                zgl::glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
                // With depth writes on, a near transparent layer drawn first would keep the ones
                // behind it out of the sums. The depth output also stays that of the opaque parts.
                zgl::glDepthMask(GL_FALSE);
                AutoBinder programBinder(_accumulationProgram);
                setMatrices(_accumulationProgram, view.projection, view.camera);
                model->draw(_accumulationProgram, 0, 0, WindingNone, false);
                zgl::glDepthMask(GL_TRUE);
            }
        }
        if (model && ready) {
            AutoDisabler depthTest(GL_DEPTH_TEST);
            AutoEnabler blend(GL_BLEND);
            // average * (1 - revealage) + opaque * revealage; the composite writes the revealage as alpha.
            zgl::glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
            AutoBinder binder(_framebuffer);
            _framebuffer->setDrawBuffers();
            AutoBinder programBinder(_compositeProgram);
            // The accumulation targets are read only now that _framebuffer is the one being drawn
            // to, since sampling a texture while rendering into it is undefined.
            Texture *accumulated = attachedTarget(*_accumulation, GL_COLOR_ATTACHMENT0);
            Texture *weights = attachedTarget(*_accumulation, GL_COLOR_ATTACHMENT1);
            AutoBinder bindA(accumulated);
            AutoBinder bindB(weights);
            _compositeProgram->setUniform(QStringLiteral("u_SamplerA"), QVariant(accumulated->unit()));
            _compositeProgram->setUniform(QStringLiteral("u_SamplerB"), QVariant(weights->unit()));
            AutoBinder quadBinder(_quad.data());
            _quad->draw(_compositeProgram);
        }
    }

    // Both outputs are the pass's own attachments, not pooled textures, so no references are
    // counted for their readers. They are replaced when the viewport size changes.
    _outputs[0].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
    _outputs[1].value = textureValue(attachedTarget(*_framebuffer, GL_DEPTH_ATTACHMENT));
}

} // namespace Zel
} // namespace Oberline
