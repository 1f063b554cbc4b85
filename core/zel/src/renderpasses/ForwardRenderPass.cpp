/*
 * Draws one GPU model into a colour and an id target that the pass keeps between runs. start()
 * reads the ports, brings targets and programs up to date, clears, and draws with either the
 * general program or a variant for models that use only the plain white map. Both variants come
 * from buildProgram(), which differs only in the fragment source. Without a model or a program the
 * targets are still cleared and handed out.
 */
#include "renderpasses/ForwardRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataPlan.h"
#include "gl/ShaderProgram.h"
#include "gl/TextureManager.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QColor>
#include <QMatrix4x4>

namespace Oberline {
namespace Zel {

namespace {

// The values index _inputs and must keep the order of the addInput() calls.
enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    Geometry
};

// The names are also the shader's outputs. Colour is read back from attachment 0 and id from
// attachment 1, so this order, the one in buildProgram() and the outputs in start() belong
// together.
const RenderTargetList kTargets = {{QStringLiteral("out_FragColor"), GL_RGBA}, {QStringLiteral("out_Id"), GL_RGBA}};

} // namespace

ForwardRenderPass::ForwardRenderPass()
{
    registerPortMetaTypes();
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_ZelGPUModel*_Geometry"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Frame"));
    addOutput(QStringLiteral("Zel_ZelTexture*_Id"));
}

// The plain variant goes along with the old program: if it stayed, start() would choose it over
// the caller's program for models with plain maps. Passing the current program again changes
// nothing and keeps the variant.
void ForwardRenderPass::setShaderProgram(ShaderProgram *program)
{
    if (program == _program)
        return;
    _program = program;
    _plainProgram = nullptr;
}

// Returns a new program that the caller owns, or null when an instance-data plan is missing or the
// build fails. The plans are checked first, so nothing has to be freed on that path.
ShaderProgram *ForwardRenderPass::buildProgram(bool plainMaps)
{
    InstanceDataPlan *instanceInfo = requireInstanceDataPlan("InstanceInfo", "ForwardRenderPass");
    InstanceDataPlan *material = requireInstanceDataPlan("OBJMaterial", "ForwardRenderPass");
    if (!instanceInfo || !material)
        return nullptr;
    auto *program = new ShaderProgram(nullptr);
    program->setFragDataLocations({QStringLiteral("out_FragColor"), QStringLiteral("out_Id")});
    // The material is read in the vertex stage, the maps' slots looked up there
    // too; the fragments only sample.
    program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("forwardMaterialVS.glsl")));
    program->addShader(GL_VERTEX_SHADER, instanceInfo->glslc());
    program->addShader(GL_VERTEX_SHADER, material->glslc());
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("TextureManager.glslc"));
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("ZelUtilities.glslc"));
    QString fragment = renderPassSource(QStringLiteral("forwardFS.glsl"));
    // Removing the marker turns the commented-out shader lines into live ones: "//PLAIN x" becomes
    // "x". The marker's trailing space is part of the match.
    if (plainMaps)
        fragment.replace(QStringLiteral("//PLAIN "), QString());
    program->addShader(GL_FRAGMENT_SHADER, fragment);
    addDrawUniformTextureManager(*program);
    if (!buildRenderPassProgram(*program, "ForwardRenderPass")) {
        delete program;
        return nullptr;
    }
    return program;
}

void ForwardRenderPass::start(RenderCallbacks *)
{
    const PassView view
        = portView(_inputs[Viewport].value, _inputs[ProjectionMatrix].value, _inputs[CameraMatrix].value);
    GPUModel *model = portGPUModel(_inputs[Geometry].value);

    ensureTargets(kTargets, true, view.width, view.height, GL_FLOAT);
    ensureProgramPair(_plainProgram, [this](bool plainMaps) { return buildProgram(plainMaps); });

    if (view.width > 0 && view.height > 0) {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        // The targets are the viewport's size; an earlier pass's viewport is no guide.
        zgl::glViewport(0, 0, view.width, view.height);
        zgl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // An earlier pass may have left depth writes off; the clear needs them.
        zgl::glDepthMask(GL_TRUE);
        zgl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (model && _program) {
            const TextureToken plain = TextureManager::Instance().tokenForColor(QColor(Qt::white));
            ShaderProgram *program = _program;
            // One material with another map is enough to need the general program, as the plain
            // one samples nothing.
            if (_plainProgram && model->materialsUseNoTextureBut(plain))
                program = _plainProgram;
            AutoEnabler depthTest(GL_DEPTH_TEST);
            AutoBinder programBinder(program);
            program->setUniform(QStringLiteral("u_ProjectionMatrix"), QVariant(view.projection));
            program->setUniform(QStringLiteral("u_CameraMatrix"), QVariant(view.camera));
            // The inverse transpose keeps normals perpendicular to their surfaces even when the
            // camera matrix scales unevenly.
            program->setUniform(QStringLiteral("u_NormalMatrix"), QVariant(view.camera.inverted().transposed()));
            // The 64-bit token travels as two 32-bit halves, low half first: 0x0000000500000007
            // arrives as (7, 5).
            zgl::glUniform2ui(program->getUniformLocation(QStringLiteral("u_PlainMapToken")),
                              GLuint(plain.token & 0xFFFFFFFFu), GLuint(plain.token >> 32));
            model->draw(program, 0, 0, WindingNone, false);
        }
    }

    _outputs[0].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
    _outputs[1].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT1));
}

} // namespace Zel
} // namespace Oberline
