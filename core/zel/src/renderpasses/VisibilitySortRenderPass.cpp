/*
 * Reorders the fragment lists of a visibility buffer by drawing a fullscreen quad whose shader
 * rewrites the node texture through an image binding. The outputs carry the same textures as the
 * inputs, so the result is seen by anyone holding the node texture, not just by passes connected
 * behind this one. start() forwards the ports first and then leaves early if the context lacks the
 * extensions or the input is incomplete.
 */
#include "renderpasses/VisibilitySortRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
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

// The values index _inputs in addInput order. Outputs have no viewport, so output i forwards input
// i + 1.
enum Inputs
{
    Viewport = 0,
    HeadPointers,
    NodeBuffer,
    NodeBufferWidth
};

} // namespace

VisibilitySortRenderPass::VisibilitySortRenderPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_HeadPointers"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_NodeBuffer"), QVariant());
    addInput(QStringLiteral("Zel_int_NodeBufferWidth"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_HeadPointers"));
    addOutput(QStringLiteral("Zel_ZelTexture*_NodeBuffer"));
    addOutput(QStringLiteral("Zel_int_NodeBufferWidth"));
}

// Clears an earlier failure, so the new program gets its chance, and drops the quad, which was
// made for the former program. Passing null brings back the built-in program, which start() builds
// when _program is empty.
void VisibilitySortRenderPass::setShaderProgram(ShaderProgram *program)
{
    if (program == _program)
        return;
    _program = program;
    _programFailed = false;
    _quad.reset();
}

void VisibilitySortRenderPass::start(RenderCallbacks *)
{
    // Asked on the first start(), when a GL context is current, and remembered from then on.
    if (!_supportDecided) {
        _supportDecided = true;
        _supported = hasGLExtension("ARB_shader_atomic_counters") && hasGLExtension("ARB_shader_image_load_store")
                     && hasGLExtension("ARB_shading_language_420pack");
    }
    // Passed on whatever follows, so the pass can be left in or out of a graph.
    _outputs[0].value = _inputs[HeadPointers].value;
    _outputs[1].value = _inputs[NodeBuffer].value;
    _outputs[2].value = _inputs[NodeBufferWidth].value;
    if (!_supported)
        return;

    const PassView view = portView(_inputs[Viewport].value);
    Texture *headPointers = portTexture(_inputs[HeadPointers].value);
    Texture *nodes = portTexture(_inputs[NodeBuffer].value);
    const int nodeBufferWidth = portInt(_inputs[NodeBufferWidth].value);
    // Returning here comes before the pool texture is borrowed, so there is nothing to give back.
    if (!headPointers || !nodes || nodeBufferWidth == 0 || view.width < 1 || view.height < 1)
        return;

    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    // Stays bound to the end of the function, which the detach near the end depends on.
    AutoBinder framebufferBinder(_framebuffer);
    // The target only gives the framebuffer its size; the shader writes no colour.
    Texture *sizeTarget = TextureManager::Instance().tempTexture(RGBA16F, view.width, view.height, 1, 1);
    _framebuffer->attach(sizeTarget, GL_COLOR_ATTACHMENT0, 0);
    _framebuffer->setDrawBuffers();

    if (!_program && !_programFailed) {
        _program = new ShaderProgram(nullptr);
        _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("visibilitySortFS.glsl")));
        _programFailed = !buildRenderPassProgram(*_program, "VisibilitySortRenderPass");
    }
    if (_programFailed) {
        setErrorCode(0xFFFFFFFFu);
    } else {
        if (!_quad) {
            _quad = fullscreenQuadFor(_program);
        }
        // No depth attachment: the test rejects nothing.
        zgl::glEnable(GL_DEPTH_TEST);
        AutoBinder programBinder(_program);
        AutoBinder headBinder(headPointers);
        // Unit 1 must agree with the value given to u_NodeBufferImage. The head pointers are bound
        // as an ordinary texture and are not written through an image here.
        zgl::glBindImageTexture(1, nodes->textureID(), 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA32UI);
        // A program set from outside need not declare these uniforms, so each one is checked
        // first.
        if (_program->hasUniform(QStringLiteral("u_NodeBufferImageWidth")))
            _program->setUniform(QStringLiteral("u_NodeBufferImageWidth"), QVariant(nodeBufferWidth));
        if (_program->hasUniform(QStringLiteral("u_SamplerHeadPointer")))
            _program->setUniform(QStringLiteral("u_SamplerHeadPointer"), QVariant(headPointers->unit()));
        if (_program->hasUniform(QStringLiteral("u_NodeBufferImage")))
            _program->setUniform(QStringLiteral("u_NodeBufferImage"), QVariant(1));
        {
            AutoBinder quadBinder(_quad.data());
            _quad->draw(_program);
        }
        zgl::glBindImageTexture(1, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA32UI);
        // Makes the reordered nodes visible to later passes that sample the node texture; without
        // it they could read the old order.
        zgl::glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
    }

    // Reached after a failed build as well, so the borrowed texture goes back to the pool on that
    // path too.
    _framebuffer->detach(GL_COLOR_ATTACHMENT0);
    TextureManager::Instance().releaseTempTextureRef(sizeTarget, 1);
}

} // namespace Zel
} // namespace Oberline
