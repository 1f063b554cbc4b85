#include "renderpasses/LuminanceAverageRenderPass.h"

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

#include <QVector2D>
#include <QVector4D>

namespace Oberline {
namespace Zel {

namespace {

// Returns a texture the caller owns. The mipmap filter needs a complete chain of levels, so the
// levels are generated at once, before there is content; start() generates them again after
// drawing.
Texture *floatTarget(int width, int height, bool mipmapped)
{
    auto *texture = new Texture(nullptr);
    texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, width, height);
    AutoBinder binder(texture);
    if (mipmapped) {
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        zgl::glGenerateMipmap(GL_TEXTURE_2D);
    }
    return texture;
}

} // namespace

LuminanceAverageRenderPass::LuminanceAverageRenderPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Texture"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
    addOutput(QStringLiteral("Zel_float_averageLuminance"));
}

// Draws the source over the given viewport of the target. The program and quad must be ready, and
// the source must not be attached to the target, since reading a texture while drawing into it is
// undefined in OpenGL.
void LuminanceAverageRenderPass::reduce(FramebufferObject *target, Texture *source, int left, int top, int width,
                                        int height, float size)
{
    AutoBinder framebufferBinder(target);
    target->setDrawBuffers();
    zgl::glViewport(left, top, width, height);
    zgl::glDisable(GL_DEPTH_TEST);
    zgl::glDisable(GL_BLEND);
    zgl::glDisable(GL_CULL_FACE);
    zgl::glDisable(GL_STENCIL_TEST);
    zgl::glColorMask(1, 1, 1, 1);
    AutoBinder programBinder(_program);
    AutoBinder sourceBinder(source);
    _program->setUniform(QStringLiteral("u_SamplerTexture"), QVariant(source->unit()));
    _program->setUniform(QStringLiteral("u_RenderSize"), QVariant(QVector2D(size, size)));
    AutoBinder quadBinder(_quad.data());
    _quad->draw(_program);
}

void LuminanceAverageRenderPass::start(RenderCallbacks *)
{
    // Ports are looked up by name here, so their order is free but the strings must match the
    // constructor's exactly.
    const int viewportInput = findInput(QStringLiteral("Zel_QRect_Viewport"));
    const int textureInput = findInput(QStringLiteral("Zel_ZelTexture*_Texture"));
    const int frameOutput = findOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
    const int luminanceOutput = findOutput(QStringLiteral("Zel_float_averageLuminance"));
    const PassView view = portView(_inputs[viewportInput].value);
    Texture *input = portTexture(_inputs[textureInput].value);
    if (!input && !_fallback)
        _fallback = makeZeroTexture();
    Texture *source = input ? input : _fallback;

    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    // The target is a square whose side is an eighth of the width: 1920 gives 240, and so does
    // 1921, which therefore causes no remake. A width below 8 gives 0 and no target at all.
    const int q = qMax(0, view.width / 8);
    if (view.width / 8 != _width || view.height / 8 != _height) {
        _width = view.width / 8;
        _height = view.height / 8;
        AutoBinder binder(_framebuffer);
        if (_framebuffer->hasAttachment(GL_COLOR_ATTACHMENT0))
            delete _framebuffer->detach(GL_COLOR_ATTACHMENT0);
        if (q > 0)
            _framebuffer->attach(floatTarget(q, q, true), GL_COLOR_ATTACHMENT0, 0);
    }
    if (!_result) {
        _result = new FramebufferObject(nullptr);
        AutoBinder binder(_result);
        _result->attach(floatTarget(1, 1, false), GL_COLOR_ATTACHMENT0, 0);
    }
    if (!_program && !_programFailed) {
        _program = new ShaderProgram(nullptr);
        _program->setFragDataLocations({QStringLiteral("out_FragColor")});
        _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("luminanceReduceFS.glsl")));
        _program->addShaderFromFile(GL_FRAGMENT_SHADER, QStringLiteral("ZelUtilities.glslc"));
        _programFailed = !buildRenderPassProgram(*_program, "LuminanceAverageRenderPass");
        // The quad exists only when the build succeeded, and reduce() is reached only in that
        // case.
        if (!_programFailed) {
            _quad = OpenGLDeviceContext::current()->newFullscreenQuad();
            AutoBinder vaoBinder(_quad->VAO().data());
            _quad->VAO()->enableShaderProgramArrays(_program);
        }
    }

    // QVector4D starts at zero, so a failed program or a missing target reports a luminance of 0.
    QVector4D mean;
    Texture *intermediate = attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0);
    if (_programFailed) {
        setErrorCode(0xFFFFFFFFu);
    } else if (intermediate) {
        reduce(_framebuffer, source, view.viewport.left(), view.viewport.top(), view.width, view.height, float(q));
        {
            // Drawing changes only the base level. Without this step the smaller levels would
            // still hold an earlier frame when the second draw samples them.
            AutoBinder binder(intermediate);
            zgl::glGenerateMipmap(GL_TEXTURE_2D);
        }
        reduce(_result, intermediate, view.viewport.left(), view.viewport.top(), 1, 1, 1.0f);
        AutoBinder binder(_result);
        // The four floats land directly in the vector's x, y, z and w. Reading into client memory
        // makes the CPU wait until the GPU has finished the draws.
        zgl::glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, &mean);
    }
    // The weights add up to 1, so a white mean gives 1; a mean of (1, 0.5, 0) gives 0.2126 +
    // 0.3576 = 0.5702. As the sum is linear, weighing the mean equals averaging the weighed
    // pixels.
    const double luminance = 0.2126 * double(mean.x()) + 0.7152 * double(mean.y()) + 0.0722 * double(mean.z());
    _outputs[luminanceOutput].value = QVariant(float(luminance));
    _outputs[frameOutput].value = textureValue(attachedTarget(*_result, GL_COLOR_ATTACHMENT0));
    releaseInputTexture(input);
}

} // namespace Zel
} // namespace Oberline
