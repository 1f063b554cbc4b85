/*
 * Rasterises one draw bundle or a list of them into normal, texture-coordinate, id and depth
 * targets that the pass keeps. start() turns the geometry port into a list, remakes the targets
 * when the viewport size changes, builds a program if none is set, then clears and draws bundle by
 * bundle. A failed build is remembered in _programFailed, which blocks drawing and raises the
 * error code on later runs too, until setShaderProgram() brings a different program.
 */
#include "renderpasses/GBufferRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/ShaderProgram.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QMatrix4x4>

namespace Oberline {
namespace Zel {

namespace {

enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    Geometry
};

// These index _outputs and follow the addOutput() calls, not the colour attachments: Id is output
// 3 but sits in colour attachment 2, because depth has an attachment point of its own.
enum Outputs
{
    Normal = 0,
    TexCoord,
    Depth,
    Id
};

// The order fixes both the attachment numbers and the fragment output locations, so a new target
// belongs at the end unless the reads in start() change too. A 32-bit float holds whole ids
// exactly up to 16777216.
RenderTargetList gbufferTargets()
{
    return {{QStringLiteral("out_Normal"), GL_RGB32F},
            {QStringLiteral("out_TexCoord"), GL_RG32F},
            {QStringLiteral("out_Id"), GL_R32F}};
}

} // namespace

GBufferRenderPass::GBufferRenderPass()
    : OwnedGLRenderPass()
    , _targets(gbufferTargets())
{
    registerPortMetaTypes();
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_ZelDrawBuffers*_Geometry"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Normal"));
    addOutput(QStringLiteral("Zel_ZelTexture*_TexCoord"));
    addOutput(QStringLiteral("Zel_ZelTexture*_Depth"));
    addOutput(QStringLiteral("Zel_ZelTexture*_Id"));
}

// A different program clears the failure flag, so drawing is tried again. Null makes the next
// start() build the pass's own program; a caller's program doesn't go through that build step.
void GBufferRenderPass::setShaderProgram(ShaderProgram *program)
{
    if (program == _program)
        return;
    _program = program;
    _programFailed = false;
}

void GBufferRenderPass::start(RenderCallbacks *)
{
    const PassView view
        = portView(_inputs[Viewport].value, _inputs[ProjectionMatrix].value, _inputs[CameraMatrix].value);
    // The viewport is context state, not framebuffer state, so it can be set before the
    // framebuffer is bound.
    zgl::glViewport(0, 0, view.width, view.height);

    // A single bundle becomes a list of one and an unset port an empty list, which leaves the
    // targets cleared with nothing drawn.
    const QVariant &geometryValue = _inputs[Geometry].value;
    QVariantList geometry;
    if (geometryValue.userType() == QMetaType::QVariantList || geometryValue.userType() == QMetaType::QStringList)
        geometry = geometryValue.toList();
    else if (geometryValue.isValid())
        geometry.append(geometryValue);

    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    if (view.width != _width || view.height != _height) {
        _width = view.width;
        _height = view.height;
        remakeRenderTargets(*_framebuffer, _targets, true, view.width, view.height, GL_FLOAT);
    }

    if (!_program) {
        _program = new ShaderProgram(nullptr);
        QStringList locations;
        for (const auto &target : qAsConst(_targets))
            locations << target.first;
        _program->setFragDataLocations(locations);
        _program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("gbufferVS.glsl")));
        _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("gbufferFS.glsl")));
        // The program object stays in place even when the build fails, so the same failing build
        // isn't repeated on each run.
        _programFailed = !buildRenderPassProgram(*_program, "GBufferRenderPass");
    }

    // Without targets (a zero-size viewport) or a program there is nothing to draw into or with.
    const bool hasTargets = view.width > 0 && view.height > 0;
    if (hasTargets && !_programFailed) {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        // An earlier pass may have left depth writes off; the clear needs them.
        zgl::glDepthMask(GL_TRUE);
        zgl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!geometry.isEmpty()) {
            zgl::glEnable(GL_DEPTH_TEST);
            AutoBinder programBinder(_program);
            _program->setUniform(QStringLiteral("u_ProjectionMatrix"), QVariant(view.projection));
            _program->setUniform(QStringLiteral("u_CameraMatrix"), QVariant(view.camera));
            for (const QVariant &element : qAsConst(geometry)) {
                DrawBuffers *bundle = portDrawBuffers(element);
                // Elements that hold no bundle, or a bundle without a vertex array, are passed
                // over and the rest still draw.
                if (!bundle || !bundle->VAO())
                    continue;
                {
                    // Attribute locations depend on the program, so each vertex array is matched
                    // to the current one before its draw. The inner scope ends this binding before
                    // the bundle itself is bound.
                    AutoBinder vaoBinder(bundle->VAO().data());
                    bundle->VAO()->enableShaderProgramArrays(_program);
                }
                AutoBinder bundleBinder(bundle);
                bundle->draw();
            }
        }
    }
    if (_programFailed)
        setErrorCode(0xFFFFFFFFu);

    _outputs[Normal].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
    _outputs[TexCoord].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT1));
    _outputs[Depth].value = textureValue(attachedTarget(*_framebuffer, GL_DEPTH_ATTACHMENT));
    _outputs[Id].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT2));
}

} // namespace Zel
} // namespace Oberline
