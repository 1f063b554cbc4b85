/*
 * Blends each incoming frame into a texture that the pass keeps between calls, so that a still
 * view converges on the mean of its frames. A reset hands the input frame straight through;
 * otherwise start compares size, projection and camera with the stored ones and either begins anew
 * or blends with a weight taken from _count. The accumulation texture comes from the pool, stays
 * attached to _framebuffer until the size changes, and is also the output.
 */
#include "renderpasses/TemporalAARenderPass.h"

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

namespace Oberline {
namespace Zel {

namespace {

enum Inputs
{
    Viewport = 0,
    Frame,
    ProjectionMatrix,
    CameraMatrix,
    ResetTemporal,
    ViewportScale,
    ViewportScaleEnable
};

} // namespace

TemporalAARenderPass::TemporalAARenderPass()
    : RenderPassHelper(OutputsOnCopy::Cleared)
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Frame"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_bool_ResetTemporal"), QVariant(true));
    addInput(QStringLiteral("Zel_Float_ViewportScale"), QVariant(1.0f));
    addInput(QStringLiteral("Zel_Bool_ViewportScale_Enable"), QVariant(true));
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void TemporalAARenderPass::start(RenderCallbacks *)
{
    const QRect viewport = portRect(_inputs[Viewport].value);
    Texture *frame = portTexture(_inputs[Frame].value);
    const QMatrix4x4 projection = portMatrix(_inputs[ProjectionMatrix].value);
    const QMatrix4x4 camera = portMatrix(_inputs[CameraMatrix].value);
    const bool reset = portBool(_inputs[ResetTemporal].value);
    const float scale = portBool(_inputs[ViewportScaleEnable].value) ? portFloat(_inputs[ViewportScale].value) : 1.0f;
    TextureManager &pool = TextureManager::Instance();

    // The old accumulation stays in place, but a zero count gives the next blended frame the full
    // weight, so nothing from before the reset survives in it. The frame is input and output at
    // once: references for its readers are added before the input is released.
    if (reset) {
        _outputs[0].value = textureValue(frame);
        _count = 0;
        if (frame)
            pool.addTempTextureRef(frame, _numOutputUsers.value(0));
        releaseInputTexture(frame);
        return;
    }

    // The scale divides the size and the fraction is cut off: 801 pixels at scale 2 give 400, at
    // scale 0.5 they give 1602.
    const int width = int(float(viewport.width()) / scale);
    const int height = int(float(viewport.height()) / scale);
    const bool sizeChanged = width != _width || height != _height;
    // The comparison has to come before the members are overwritten below. The matrices are
    // compared element by element, so a small change in the projection is enough to restart.
    const bool restart = sizeChanged || projection != _projection || camera != _camera;
    _projection = projection;
    _camera = camera;
    _width = width;
    _height = height;
    // The empty size has already been stored, so going from 800 to 0 and back to 800 counts as a
    // size change and gets a new target.
    if (width < 1 || height < 1) {
        _outputs[0].value = QVariant();
        releaseInputTexture(frame);
        return;
    }

    if (!_framebuffer || sizeChanged) {
        if (!_framebuffer)
            _framebuffer = new FramebufferObject(nullptr);
        AutoBinder binder(_framebuffer);
        // The pass holds one reference on its target; it goes back to the pool before a target of
        // the new size is attached. A new framebuffer has nothing to detach.
        if (_framebuffer->hasAttachment(GL_COLOR_ATTACHMENT0))
            pool.releaseTempTextureRef(_framebuffer->detach(GL_COLOR_ATTACHMENT0), 1);
        _framebuffer->attach(pool.tempTexture(RGBA, width, height, 1, 1), GL_COLOR_ATTACHMENT0, 0);
        _framebuffer->setDrawBuffers();
    }
    if (!_program) {
        _program = new ShaderProgram(nullptr);
        _program->setFragDataLocations({QStringLiteral("out_FragColor")});
        _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("temporalAAFS.glsl")));
        buildRenderPassProgram(*_program, "TemporalAARenderPass");
        _quad = fullscreenQuadFor(_program);
    }

    {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        zgl::glViewport(0, 0, width, height);
        if (frame) {
            zgl::glDisable(GL_DEPTH_TEST);
            zgl::glDepthMask(GL_FALSE);
            if (restart) {
                zgl::glClearColor(0, 0, 0, 0);
                zgl::glClear(GL_COLOR_BUFFER_BIT);
                zgl::glDisable(GL_BLEND);
                _count = 0;
            } else {
                // new x (1 - k) + accumulation x k: frame j after a restart weighs 1 / j.
                const float k = float(_count) / float(_count + 1);
                // On the first blended frame _count is still 0, so k is 0 and that frame replaces
                // the one drawn at the restart. The next ones get k = 1/2 and 2/3, which leaves
                // three frames at a third each.
                zgl::glEnable(GL_BLEND);
                zgl::glBlendEquation(GL_FUNC_ADD);
                zgl::glBlendFunc(GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_COLOR);
                zgl::glBlendColor(k, k, k, k);
                ++_count.get();
            }
            AutoBinder programBinder(_program);
            AutoBinder quadBinder(_quad.data());
            AutoBinder frameBinder(frame);
            _program->setUniform(QStringLiteral("u_newFrame"), QVariant(frame->unit()));
            _quad->draw(_program);
            zgl::glDepthMask(GL_TRUE);
            if (!restart)
                zgl::glDisable(GL_BLEND);
        } else {
            zgl::glClearColor(0, 0, 0, 0);
            zgl::glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    Texture *accumulation = _framebuffer->attachment(GL_COLOR_ATTACHMENT0);
    _outputs[0].value = textureValue(accumulation);
    // These references are for the readers only. The pass keeps its own, so that the texture is
    // still there to blend into on the next call.
    pool.addTempTextureRef(accumulation, _numOutputUsers.value(0));
    releaseInputTexture(frame);
}

} // namespace Zel
} // namespace Oberline
