#include "renderpasses/ModelRenderPass.h"

#include "gl/AutoBinder.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataPlan.h"
#include "gl/ShaderProgram.h"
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

enum Outputs
{
    Diffuse = 0,
    Specular,
    Normal,
    Depth,
    Id
};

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
    if (program == _program)
        return;
    _program = program;
}

void ModelRenderPass::setDiscardOnDiffuseAlpha(bool discard)
{
    _discardOnDiffuseAlpha = discard;
}

bool ModelRenderPass::buildProgram()
{
    InstanceDataPlan *instanceInfo = requireInstanceDataPlan("InstanceInfo", "ModelRenderPass");
    InstanceDataPlan *material = requireInstanceDataPlan("OBJMaterial", "ModelRenderPass");
    if (!instanceInfo || !material)
        return false;
    auto *program = new ShaderProgram(nullptr);
    QStringList locations;
    for (const auto &target : qAsConst(_targets))
        locations << target.first;
    program->setFragDataLocations(locations);
    program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("modelVS.glsl")));
    program->addShader(GL_VERTEX_SHADER, instanceInfo->glslc());
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("ZelUtilities.glslc"));
    QString fragment = renderPassSource(QStringLiteral("modelFS.glsl"));
    if (_discardOnDiffuseAlpha)
        fragment.replace(QStringLiteral("//DODA "), QString());
    program->addShader(GL_FRAGMENT_SHADER, fragment);
    program->addShader(GL_FRAGMENT_SHADER, material->glslc());
    addDrawUniformTextureManager(*program);
    program->addShaderFromFile(GL_FRAGMENT_SHADER, QStringLiteral("ZelUtilities.glslc"));
    if (!buildRenderPassProgram(*program, "ModelRenderPass")) {
        delete program;
        return false;
    }
    _program = program;
    return true;
}

void ModelRenderPass::start(RenderCallbacks *)
{
    const QRect viewport = portRect(_inputs[Viewport].value);
    const int width = qMax(0, viewport.right() - viewport.left() + 1);
    const int height = qMax(0, viewport.bottom() - viewport.top() + 1);
    const QMatrix4x4 projection = _inputs[ProjectionMatrix].value.value<QMatrix4x4>();
    const QMatrix4x4 camera = _inputs[CameraMatrix].value.value<QMatrix4x4>();
    const QMatrix4x4 normalMatrix = camera.inverted().transposed();
    GPUModel *model = portGPUModel(_inputs[Geometry].value);

    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    if (width != _width || height != _height) {
        _width = width;
        _height = height;
        remakeRenderTargets(*_framebuffer, _targets, true, width, height, GL_FLOAT);
    }

    // Tried again every frame until the plans are there; each frame without a
    // program is a failed frame.
    if (!_program && !buildProgram())
        setErrorCode(0xFFFFFFFFu);

    if (width > 0 && height > 0) {
        AutoBinder framebufferBinder(_framebuffer);
        _framebuffer->setDrawBuffers();
        // The targets are the viewport's size; an earlier pass's viewport is no guide.
        zgl::glViewport(0, 0, width, height);
        zgl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // An earlier pass may have left depth writes off; the clear needs them.
        zgl::glDepthMask(GL_TRUE);
        zgl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (model && _program) {
            zgl::glEnable(GL_DEPTH_TEST);
            AutoBinder programBinder(_program);
            _program->setUniform(QStringLiteral("u_ProjectionMatrix"), QVariant(projection));
            _program->setUniform(QStringLiteral("u_CameraMatrix"), QVariant(camera));
            _program->setUniform(QStringLiteral("u_NormalMatrix"), QVariant(normalMatrix));
            model->draw(_program, 0, 0, WindingNone, false);
        }
    }

    _outputs[Diffuse].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT0));
    _outputs[Specular].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT1));
    _outputs[Normal].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT2));
    _outputs[Depth].value = textureValue(attachedTarget(*_framebuffer, GL_DEPTH_ATTACHMENT));
    _outputs[Id].value = textureValue(attachedTarget(*_framebuffer, GL_COLOR_ATTACHMENT3));
}

} // namespace Zel
} // namespace Oberline
