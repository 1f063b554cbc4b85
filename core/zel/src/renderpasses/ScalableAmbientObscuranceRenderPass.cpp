/*
 * Draws an ambient obscurance image into a pooled RGBA texture from a depth texture, with
 * camera-space positions and normals as optional extras. start reads the ports, sizes the target,
 * creates the framebuffer, program and quad when they are missing, draws and publishes the result.
 * The shader variant follows from which optional textures are connected when the program is built,
 * and it stays that way while the program exists. start hands its input textures to
 * releaseInputTexture on both of its return paths, so a new return path has to do the same.
 */
#include "renderpasses/ScalableAmbientObscuranceRenderPass.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/GLUtilities.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PooledTextures.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <cstddef>

#include <QMatrix4x4>
#include <QVector3D>
#include <QVector4D>

namespace Oberline {
namespace Zel {

namespace {

// Indexes into _inputs. The order must match the addInput calls in the constructor, because start
// reads the ports by these numbers and not by name.
enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    NearPlane,
    FarPlane,
    Depth,
    Radius,
    Bias,
    Intensity,
    CameraSpacePosition,
    Normal,
    NumSamples,
    LogMaxOffset,
    SpiralTurns,
    ResolutionDivider
};

} // namespace

ScalableAmbientObscuranceRenderPass::ScalableAmbientObscuranceRenderPass()
{
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    // Ports with a default work unconnected. The ones left null read as an identity matrix or as
    // no texture, and start checks the textures before it uses them.
    addInput(QStringLiteral("Zel_float_NearPlane"), QVariant(0.1f));
    addInput(QStringLiteral("Zel_float_FarPlane"), QVariant(100.0f));
    addInput(QStringLiteral("Zel_ZelTexture*_Depth"), QVariant());
    addInput(QStringLiteral("Zel_float_SAORadius"), QVariant(0.09f));
    addInput(QStringLiteral("Zel_float_SAOBias"), QVariant(0.02f));
    addInput(QStringLiteral("Zel_float_SAOIntensity"), QVariant(100.0f));
    addInput(QStringLiteral("Zel_ZelTexture*_CameraSpacePosition"), QVariant());
    addInput(QStringLiteral("Zel_ZelTexture*_Normal"), QVariant());
    addInput(QStringLiteral("Zel_float_SaoNumSamples"), QVariant(7.0f));
    addInput(QStringLiteral("Zel_float_SaoNumLogMaxOffset"), QVariant(3.0f));
    addInput(QStringLiteral("Zel_float_SaoNumSpiralTurns"), QVariant(3.0f));
    addInput(QStringLiteral("Zel_float_ResolutionDivider"), QVariant(1.0f));
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
}

void ScalableAmbientObscuranceRenderPass::setNormalProcessing(NormalProcessing processing)
{
    // The report names the program by the name its readers know.
    const ShaderProgram *const _shaderProgram = _program;
    // buildProgram turns the setting into a macro, so a change after the program exists would not
    // reach the shader.
    ZEL_CHECK(NULL == _shaderProgram, "Do not set the normal processing once a shader has been created.");
    _normalProcessing = processing;
}

// Picks the shader variant through macros. Connected normals give one of the two processing modes,
// missing normals give NORMAL_CALCULATE, and missing positions add CS_POS_CALCULATE. The uniforms
// set in start have to fit this choice.
void ScalableAmbientObscuranceRenderPass::buildProgram(bool hasNormals, bool hasPositions)
{
    GLSLMacroProcessor processor;
    if (hasNormals)
        processor.addDefine(_normalProcessing == NormalsTransposeInverse ? QStringLiteral("NORMAL_TRANSPOSE_INVERT")
                                                                         : QStringLiteral("NORMAL_SCREENSPACE"),
                            QStringLiteral("1"));
    else
        processor.addDefine(QStringLiteral("NORMAL_CALCULATE"), QStringLiteral("1"));
    if (!hasPositions)
        processor.addDefine(QStringLiteral("CS_POS_CALCULATE"), QStringLiteral("1"));
    // Both fragment sources are linked into one program. The macro processor is a local object, so
    // the program's pointer to it is cleared before this function returns.
    _program = new ShaderProgram(nullptr);
    _program->setFragDataLocations({QStringLiteral("out_FragColor")});
    _program->setMacroProcessor(&processor);
    _program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
    _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("saoAuxFS.glsl")));
    _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("saoFS.glsl")));
    _program->setMacroProcessor(nullptr);
    // A 3.2 context refuses "#version 400": said once in the log, and every
    // frame fails instead of handing on an image nobody drew.
    _programFailed = !buildRenderPassProgram(*_program, "ScalableAmbientObscuranceRenderPass");
}

void ScalableAmbientObscuranceRenderPass::start(RenderCallbacks *)
{
    const QRect viewport = portRect(_inputs[Viewport].value);
    const QMatrix4x4 P = _inputs[ProjectionMatrix].value.value<QMatrix4x4>();
    const QMatrix4x4 camera = _inputs[CameraMatrix].value.value<QMatrix4x4>();
    const float n = portFloat(_inputs[NearPlane].value);
    const float f = portFloat(_inputs[FarPlane].value);
    const float r = portFloat(_inputs[Radius].value);
    const float bias = portFloat(_inputs[Bias].value);
    const float intensity = portFloat(_inputs[Intensity].value);
    const float samples = portFloat(_inputs[NumSamples].value);
    const int logMaxOffset = _inputs[LogMaxOffset].value.toInt();
    const float spiralTurns = portFloat(_inputs[SpiralTurns].value);
    float divider = portFloat(_inputs[ResolutionDivider].value);
    // Zero would divide the viewport size by zero, so it counts as full resolution.
    if (divider == 0.0f)
        divider = 1.0f;
    Texture *depth = portTexture(_inputs[Depth].value);
    Texture *positions = portTexture(_inputs[CameraSpacePosition].value);
    Texture *normals = portTexture(_inputs[Normal].value);

    // The size is truncated: a 1920 x 1080 viewport with divider 2 gives 960 x 540, while 1 x 1
    // with divider 2 gives 0 x 0 and takes the early return below.
    const int width = int(float(viewport.width()) / divider);
    const int height = int(float(viewport.height()) / divider);
    if (width < 1 || height < 1) {
        // Clears the port so that users of the output do not pick up the texture of an earlier
        // frame.
        _outputs[0].value = QVariant();
        releaseInputTexture(depth);
        releaseInputTexture(positions);
        releaseInputTexture(normals);
        return;
    }
    TextureManager &pool = TextureManager::Instance();
    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    AutoBinder framebufferBinder(_framebuffer);
    Texture *output = pool.tempTexture(RGBA, width, height, 1, 1);
    _framebuffer->attach(output, GL_COLOR_ATTACHMENT0, 0);
    // _program is set even when the build fails, so a failed build is not repeated. _programFailed
    // raises the error again on each later frame that gets here.
    if (!_program)
        buildProgram(normals != nullptr, positions != nullptr);
    if (_programFailed)
        setErrorCode(0xFFFFFFFFu);
    if (!_quad) {
        // The quad's vertex arrays are enabled for this program once, so the program has to exist
        // before this point.
        _quad = OpenGLDeviceContext::current()->newFullscreenQuad();
        AutoBinder vaoBinder(_quad->VAO().data());
        _quad->VAO()->enableShaderProgramArrays(_program);
    }

    // Kept outside the block because the detach at the end must name the same attachment point
    // that was used here.
    unsigned depthPoint = GL_DEPTH_ATTACHMENT;
    if (depth && !_programFailed) {
        // The depth texture stays bound until the draw is done, which keeps its unit valid for the
        // sampler when no positions are connected.
        AutoBinder depthBinder(depth);
        const unsigned format = formatFromInternalFormat(unsigned(depth->internalFormat(0)));
        // A packed format such as GL_DEPTH24_STENCIL8 holds stencil bits too and belongs on the
        // combined attachment point.
        if (format == GL_DEPTH_STENCIL)
            depthPoint = GL_DEPTH_STENCIL_ATTACHMENT;
        else if (format != GL_DEPTH_COMPONENT)
            ZEL_CHECK(false, "Unhandled depth format");
        _framebuffer->attach(depth, depthPoint, 0);
        _framebuffer->setDrawBuffers();
        AutoDisabler depthTest(GL_DEPTH_TEST);
        zgl::glViewport(0, 0, width, height);
        // White means unobscured. The clear colour then goes back to zero, since it is global
        // state and a pass such as ShaderRenderPass clears without setting its own.
        zgl::glClearColor(1, 1, 1, 1);
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        zgl::glClearColor(0, 0, 0, 0);

        AutoBinder programBinder(_program);
        if (positions)
            positions->bind();
        if (normals)
            normals->bind();
        // One sampler serves both variants: it reads camera-space positions when they are
        // connected and raw depth otherwise, in line with the CS_POS_CALCULATE macro.
        _program->setUniform(QStringLiteral("CS_Z_buffer"), QVariant(positions ? positions->unit() : depth->unit()));
        if (normals && _program->hasUniform(QStringLiteral("u_Normals")))
            _program->setUniform(QStringLiteral("u_Normals"), QVariant(normals->unit()));
        // Skips uniforms that the linked variant does not have. For the values below: with radius
        // 0.09, radius2 is 0.0081 and invRadius2 about 123.5. With planes 0.1 and 100, u_ClipInfo
        // is (10, -99.9, 100), and x / (d * y + z) turns depth d into distance: d = 0 gives 0.1, d
        // = 1 gives 100. Sample and turn counts are truncated, so 7.9 becomes 7.
        const auto set = [this](const char *name, const QVariant &value) {
            const QString uniform = QString::fromLatin1(name);
            if (_program->hasUniform(uniform))
                _program->setUniform(uniform, value);
        };
        set("u_Camera", camera);
        set("projScale", 0.5f * float(height) * P(1, 1));
        set("radius", r);
        set("radius2", r * r);
        set("invRadius2", 1.0f / (r * r));
        set("bias", bias);
        set("intensity", intensity);
        set("u_ClipInfo", QVector3D(n * f, n - f, f));
        set("u_ProjInfo", QVector4D(-2.0f / (float(width) * P(0, 0)), -2.0f / (float(height) * P(1, 1)),
                                    (1.0f - P(0, 2)) / P(0, 0), (1.0f + P(1, 2)) / P(1, 1)));
        set("u_NumSamples", float(int(samples)));
        set("u_LogMaxOffset", logMaxOffset);
        set("u_NumSpiralTurns", float(int(spiralTurns)));
        {
            AutoBinder quadBinder(_quad.data());
            // The depth texture is attached and may be sampled in the same draw, so depth and
            // stencil tests and writes are off and the draw leaves it unchanged.
            zgl::glDisable(GL_DEPTH_TEST);
            zgl::glDepthMask(GL_FALSE);
            zgl::glDisable(GL_STENCIL_TEST);
            zgl::glStencilFunc(GL_EQUAL, 1, 0xFF);
            zgl::glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            zgl::glStencilMask(0);
            _quad->draw(_program);
        }
        if (normals)
            normals->unbind();
        if (positions)
            positions->unbind();
    }

    _outputs[0].value = textureValue(output);
    // References for the output's users are added before this pass gives up its own. In the other
    // order the count could run out and the pool could hand the texture to someone else while it
    // is still needed.
    pool.addTempTextureRef(output, _numOutputUsers.value(0));
    _framebuffer->detach(GL_COLOR_ATTACHMENT0);
    pool.releaseTempTextureRef(output, 1);
    // Nothing was attached here when the drawing block was skipped.
    if (_framebuffer->hasAttachment(depthPoint))
        _framebuffer->detach(depthPoint);
    // Released last, after the depth texture has left the framebuffer and the draw that sampled
    // the inputs has been issued.
    releaseInputTexture(depth);
    releaseInputTexture(positions);
    releaseInputTexture(normals);
}

} // namespace Zel
} // namespace Oberline
