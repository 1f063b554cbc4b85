/*
 * Renders a model into four float colour textures and a depth texture, and publishes all five as
 * outputs. On each frame, start sizes the targets, gets the programs through ensureProgramPair,
 * clears, and draws with either the general program or a variant for models without maps. The list
 * in _targets drives both the fragment output locations and the colour attachments, so shader and
 * framebuffer agree by position. The outputs are set even when nothing was drawn.
 */
#include "renderpasses/ModelRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataPlan.h"
#include "gl/ShaderProgram.h"
#include "gl/TextureManager.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"

#include <QColor>
#include <QMatrix4x4>

namespace Oberline {
namespace Zel {

namespace {

// Index into _inputs; the order is that of the addInput calls in the constructor.
enum Inputs
{
    Viewport = 0,
    ProjectionMatrix,
    CameraMatrix,
    Geometry
};

// Order of the output ports, which is not the order of the attachments: Id is output 4 but colour
// attachment 3, because depth has an attachment point of its own.
enum Outputs
{
    Diffuse = 0,
    Specular,
    Normal,
    Depth,
    Id
};

// The names must be those of the outputs in modelFS.glsl, and a change of order here also moves
// the attachments read at the end of start. Depth is not listed, since ensureTargets adds it. A
// 32-bit float holds whole numbers exactly up to 16777216, which bounds the exact values in
// out_Id.
RenderTargetList modelTargets()
{
    return {{QStringLiteral("out_Kd"), GL_RGBA32F},
            {QStringLiteral("out_Ks"), GL_RGBA32F},
            {QStringLiteral("out_Normal"), GL_RGB32F},
            {QStringLiteral("out_Id"), GL_R32F}};
}

} // namespace

ModelRenderPass::ModelRenderPass()
    : OwnedGLRenderPass()
    , _targets(modelTargets())
{
    registerPortMetaTypes();
    addInput(QStringLiteral("Zel_QRect_Viewport"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_ZelGPUModel*_Geometry"), QVariant());
    addOutput(QStringLiteral("Zel_ZelTexture*_Diffuse"));
    addOutput(QStringLiteral("Zel_ZelTexture*_Specular"));
    addOutput(QStringLiteral("Zel_ZelTexture*_Normal"));
    addOutput(QStringLiteral("Zel_ZelTexture*_Depth"));
    addOutput(QStringLiteral("Zel_ZelTexture*_Id"));
}

void ModelRenderPass::setShaderProgram(ShaderProgram *program)
{
    // Setting the program already held must not drop the plain variant that goes with it.
    if (program == _program)
        return;
    _program = program;
    // Without this, start could pick the built-in variant in place of the caller's program. After
    // a null program both are empty, and the next frame builds the built-in pair again.
    _plainProgram = nullptr;
}

void ModelRenderPass::setDiscardOnDiffuseAlpha(bool discard)
{
    _discardOnDiffuseAlpha = discard;
}

// Returns a new program that the caller owns, or null when a plan is missing or the build fails.
ShaderProgram *ModelRenderPass::buildProgram(bool plainMaps)
{
    InstanceDataPlan *instanceInfo = requireInstanceDataPlan("InstanceInfo", "ModelRenderPass");
    InstanceDataPlan *material = requireInstanceDataPlan("OBJMaterial", "ModelRenderPass");
    if (!instanceInfo || !material)
        return nullptr;
    auto *program = new ShaderProgram(nullptr);
    QStringList locations;
    for (const auto &target : qAsConst(_targets))
        locations << target.first;
    program->setFragDataLocations(locations);
    // The forward pass's vertex stage: the material is read once per vertex and
    // the maps' slots looked up there; the fragments only sample.
    program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("forwardMaterialVS.glsl")));
    program->addShader(GL_VERTEX_SHADER, instanceInfo->glslc());
    program->addShader(GL_VERTEX_SHADER, material->glslc());
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("TextureManager.glslc"));
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("ZelUtilities.glslc"));
    QString fragment = renderPassSource(QStringLiteral("modelFS.glsl"));
    // Removing a marker turns the commented-out shader code behind it into live code. Both
    // replacements have to come before the source is added to the program.
    if (plainMaps)
        fragment.replace(QStringLiteral("//PLAIN "), QString());
    if (_discardOnDiffuseAlpha)
        fragment.replace(QStringLiteral("//DODA "), QString());
    program->addShader(GL_FRAGMENT_SHADER, fragment);
    addDrawUniformTextureManager(*program);
    if (!buildRenderPassProgram(*program, "ModelRenderPass")) {
        delete program;
        return nullptr;
    }
    return program;
}

void ModelRenderPass::start(RenderCallbacks *)
{
    const PassView view
        = portView(_inputs[Viewport].value, _inputs[ProjectionMatrix].value, _inputs[CameraMatrix].value);
    // The inverse transpose keeps normals perpendicular under uneven scaling. If the camera matrix
    // doubles x, the direction (1, 1, 0) becomes (2, 1, 0) and its normal (1, -1, 0) becomes (0.5,
    // -1, 0); their dot product is still 0. A matrix that cannot be inverted gives the identity.
    const QMatrix4x4 normalMatrix = view.camera.inverted().transposed();
    GPUModel *model = portGPUModel(_inputs[Geometry].value);

    ensureTargets(_targets, true, view.width, view.height, GL_FLOAT);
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
        // The clear above has already run, so without a model or program the colour targets hold
        // zeros and not the last frame's image.
        if (model && _program) {
            const TextureToken plain = TextureManager::Instance().tokenForColor(QColor(Qt::white));
            ShaderProgram *program = _program;
            if (_plainProgram && model->materialsUseNoTextureBut(plain))
                program = _plainProgram;
            zgl::glEnable(GL_DEPTH_TEST);
            AutoBinder programBinder(program);
            program->setUniform(QStringLiteral("u_ProjectionMatrix"), QVariant(view.projection));
            program->setUniform(QStringLiteral("u_CameraMatrix"), QVariant(view.camera));
            program->setUniform(QStringLiteral("u_NormalMatrix"), QVariant(normalMatrix));
            // The 64-bit token goes over as two 32-bit words, low word first: 0x0000000200000005
            // arrives as (5, 2). The call acts on the bound program, so it needs programBinder; GL
            // ignores it if the location is -1.
            zgl::glUniform2ui(program->getUniformLocation(QStringLiteral("u_PlainMapToken")),
                              GLuint(plain.token & 0xFFFFFFFFu), GLuint(plain.token >> 32));
            model->draw(program, 0, 0, WindingNone, false);
        }
    }

    // These textures still belong to the pass, and a change of size deletes them, so consumers
    // must take the pointers afresh on each frame. With an empty viewport they are null.
    _outputs[Diffuse].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
    _outputs[Specular].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT1));
    _outputs[Normal].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT2));
    _outputs[Depth].value = textureValue(attachedTarget(*_framebuffer, GL_DEPTH_ATTACHMENT));
    _outputs[Id].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT3));
}

} // namespace Zel
} // namespace Oberline
