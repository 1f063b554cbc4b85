/*
 * Draws the geometry from each light projection into its own layer of a two-channel float texture
 * array, filters the array and publishes it through _renderData. start has processLights fill
 * _renderData, recreates textures whose size or layer count no longer fits, draws the layers and
 * calls _gaussBlurShadowMapArray. That method returns whichever of the two arrays holds the final
 * image, so its result must be used and not _momentArray. Drawing and filtering share one
 * framebuffer, and each step detaches what it attached before the next begins.
 */
#include "renderpasses/ShadowMapRenderPass.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataCollection.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/RenderPassShaders.h"
#include "renderpasses/ShadowInputs.h"

#include <QMatrix4x4>
#include <QVector3D>

#include <cmath>

namespace Oberline {
namespace Zel {

namespace {

// Port numbers in the order of the addInput calls in the constructor; a new port has to be added
// at the same place in both.
enum Inputs
{
    Geometry = 0,
    InstanceDataInput,
    Lights,
    ProjectionMatrix,
    CameraMatrix,
    SceneBoundsMin,
    SceneBoundsMax,
    FilterTypeInput,
    MapSize
};

// Kept as text because it is pasted into the fragment shader source, where it reads 0.0005.
const QString kBias = QString::number(0.0005, 'g', -1);
// The top digit D is binary 1101, so this mask includes the bit of kDoubleSided. Drawing with
// value 0 therefore excludes double-sided geometry, and drawing with kDoubleSided selects it.
constexpr quint64 kDrawMask = 0xD000000000000000ull;
constexpr quint64 kDoubleSided = 0x1000000000000000ull;

void setClampedBorder(Texture *texture)
{
    AutoBinder binder(texture);
    // Lookups outside the map return the same huge value that start uses as clear colour, so they
    // look like texels where nothing was drawn. The float format stores 1.0e9 without clamping it
    // to 1.
    const float border[4] = {1.0e9f, 1.0e9f, 1.0e9f, 1.0f};
    zgl::glTexParameterfv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BORDER_COLOR, border);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
}

// Returns a new texture that the caller has to own. The linear minification filter is set because
// OpenGL's default one expects mipmaps. border chooses between the far border of a finished map
// and edge clamping for an intermediate target.
Texture *makeMomentArray(const QSize &size, int layers, bool border)
{
    auto *texture = new Texture(nullptr);
    texture->create3D(GL_TEXTURE_2D_ARRAY, GL_RG32F, size.width(), size.height(), layers);
    AutoBinder binder(texture);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (border) {
        setClampedBorder(texture);
    } else {
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return texture;
}

// The Gaussian filter's source with its constants, completed once per process.
QString gaussSource(bool edgeAware)
{
    static const QString plain = [] {
        // With sigma 4.5, g0 is about 0.0887, g1 about 0.9756 and g1 * g1 about 0.9518. These are
        // enough to step along the curve by multiplication: the weight at distance 1 is g0 * g1,
        // and for each further texel the factor g1 is itself multiplied by g1 * g1 first. Distance
        // 2 gives g0 * g1^4, about 0.0803.
        const double sigma = 4.5;
        const double g0 = 1.0 / (std::sqrt(2.0 * M_PI) * sigma);
        const double g1 = std::exp(-1.0 / (2.0 * sigma * sigma));
        QString source = renderPassSource(QStringLiteral("shadowGaussFS.glsl"));
        source.replace(QStringLiteral("%G0"), QString::number(g0, 'g', 6));
        source.replace(QStringLiteral("%G1"), QString::number(g1, 'g', 6));
        source.replace(QStringLiteral("%G2"), QString::number(g1 * g1, 'g', 6));
        source.replace(QStringLiteral("%N"), QStringLiteral("4"));
        return source;
    }();
    if (!edgeAware)
        return plain;
    // replace edits in place, so it works on a copy and the cached text stays plain. The define
    // goes behind the version line because GLSL wants #version first; if that exact line is
    // absent, nothing is inserted.
    QString source = plain;
    return source.replace(QStringLiteral("#version 150\n"), QStringLiteral("#version 150\n#define EDGE_AWARE 1\n"));
}

} // namespace

ShadowMapRenderPass::ShadowMapRenderPass()
    : _macroProcessor(new GLSLMacroProcessor)
{
    _macroProcessor->addIncludePath(QStringLiteral(":/Media/Shaders"));
    registerPortMetaTypes();
    addInput(QStringLiteral("Zel_ZelGPUModel*_Geometry"), QVariant());
    addInput(QStringLiteral("Zel_QList_InstanceData"), QVariant());
    addInput(QStringLiteral("Zel_QList_ZelShadowMapManagerLight*_Lights"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QVector3D_SceneBoundsMin"), QVariant());
    addInput(QStringLiteral("Zel_QVector3D_SceneBoundsMax"), QVariant());
    addInput(QStringLiteral("Zel_int_FilterType"), QVariant(1));
    addInput(QStringLiteral("Zel_QSize_MapSize"), QVariant(QSize(512, 512)));
    addOutput(QStringLiteral("Zel_QVariant_ShadowMapData"));
}

// The name is used when the program is built, so it has to be set before the first start.
void ShadowMapRenderPass::setInstanceDataPlanName(const QString &name)
{
    _planName = name;
}

void ShadowMapRenderPass::teardownContextData(RenderCallbacks *)
{
    // Framebuffers and vertex array objects are not shared between OpenGL contexts, so these two
    // go with the context. start and the blur create them again when they find them missing.
    _framebuffer.reset();
    _blurQuad.reset();
}

// Returns false when the plan is unknown or the shaders do not compile and link. Either way
// _programFailed is set, which keeps start from trying again.
bool ShadowMapRenderPass::buildProgram()
{
    _program = new ShaderProgram(nullptr);
    InstanceDataPlan *plan = InstanceDataRegistry::Instance().getPlan(_planName.toLatin1().constData());
    if (!plan) {
        _programFailed = true;
        return false;
    }
    _program->setMacroProcessor(_macroProcessor);
    // The vertex stage is linked from three sources: the pass's own shader with the plan name
    // filled in, the code generated by the plan, and the shared utilities.
    _program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("shadowMapVS.glsl")).arg(_planName));
    _program->addShader(GL_VERTEX_SHADER, plan->glslc());
    _program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("ZelUtilities.glslc"));
    _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("shadowMapFS.glsl")).arg(kBias));
    _program->setFragDataLocations({QStringLiteral("out_fragDepth")});
    // The macro processor is needed while sources are added and is taken off again before
    // compiling.
    _program->setMacroProcessor(nullptr);
    if (!_program->compile() || !_program->link()) {
        ZEL_LOG_DEBUG("%s", qPrintable(_program->log()));
        _programFailed = true;
        return false;
    }
    plan->assertShaderProgram(_program);
    return true;
}

// Filters the layers and returns the array with the result: _momentArray unchanged for NoFilter,
// for fewer than one pass or after a failed build, _blurTarget for the box filter, and
// _momentArray again for the Gaussian ones. size must be the size of the current arrays.
Texture *ShadowMapRenderPass::_gaussBlurShadowMapArray(const QSize &size, FilterType type, int passes)
{
    if (passes < 1 || type == NoFilter)
        return _momentArray;
    // Created on first use and kept until start sees another size or layer count.
    if (!_blurTarget)
        _blurTarget = makeMomentArray(size, _layers, false);
    const int key = int(type);
    // A reference into the container, so the program assigned below is stored there and reused for
    // this filter type.
    PassOwned<ShaderProgram> &program = _blurPrograms[key];
    if (!program) {
        program = new ShaderProgram(nullptr);
        program->setFragDataLocations({QStringLiteral("out_FragColor")});
        program->addShader(GL_VERTEX_SHADER, passThroughVertexSource());
        program->addShader(GL_FRAGMENT_SHADER, type == BoxFilter ? renderPassSource(QStringLiteral("shadowBoxFS.glsl"))
                                                                 : gaussSource(type == EdgeAwareGaussianFilter));
        if (!program->compile() || !program->link()) {
            ZEL_LOG_DEBUG("%s", qPrintable(program->log()));
            // The program object stays in place after a failure, so it is not built again; this
            // set is what makes later calls fall back to the unfiltered array.
            _failedBlurPrograms.insert(key);
        }
    }
    if (_failedBlurPrograms.contains(key))
        return _momentArray;
    if (!_blurQuad) {
        QSharedPointer<OpenGLDeviceContext> device = OpenGLDeviceContext::current();
        QSharedPointer<VertexArrayObject> vao = device->newVAO();
        // Two triangles covering the screen, with corner (-1, -1) at texture coordinate (0, 0) and
        // (1, 1) at (1, 1). They wind in opposite directions, so face culling has to be off or
        // half of the quad would vanish.
        const QVector<float> positions = {-1, -1, -1, -1, 1, -1, 1, -1, -1, -1, 1, -1, 1, -1, -1, 1, 1, -1};
        const QVector<float> coords = {0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1};
        QSharedPointer<BufferObject> vertices = device->newBuffer();
        vertices->setTarget(GL_ARRAY_BUFFER);
        vao->upload(QStringLiteral("va_Vertex"), vertices, positions, 3, GL_STATIC_DRAW);
        QSharedPointer<BufferObject> texCoords = device->newBuffer();
        texCoords->setTarget(GL_ARRAY_BUFFER);
        vao->upload(QStringLiteral("va_TexCoord"), texCoords, coords, 2, GL_STATIC_DRAW);
        _blurQuad = new DrawBuffers;
        _blurQuad->setVAO(vao);
        _blurQuad->setVertexCount(6);
        _blurQuad->setPrimitiveType(GL_TRIANGLES);
    }
    {
        // Repeated on each call because the quad is shared by the programs of the different filter
        // types.
        AutoBinder vaoBinder(_blurQuad->VAO().data());
        _blurQuad->VAO()->enableShaderProgramArrays(program);
    }
    {
        AutoBinder binder(_momentArray);
        // While filtering, the edge texels are repeated outwards. With the far border still
        // active, its 1.0e9 would be averaged into the texels along the rim of the map.
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    Texture *result = _momentArray;
    AutoBinder programBinder(program);
    AutoBinder framebufferBinder(_framebuffer);
    if (type == BoxFilter) {
        AutoBinder momentBinder(_momentArray);
        program->setUniform(QStringLiteral("u_FrameSampler"), QVariant(_momentArray->unit()));
        AutoBinder quadBinder(_blurQuad);
        // The box filter needs one draw per layer, read from _momentArray and written to the same
        // layer of _blurTarget.
        for (int i = 0; i < _layers; ++i) {
            program->setUniform(QStringLiteral("u_Index"), QVariant(i));
            _framebuffer->attach3D(_blurTarget, GL_COLOR_ATTACHMENT0, i, 0);
            _framebuffer->setDrawBuffers();
            zgl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            _blurQuad->draw(program);
            _framebuffer->detach(GL_COLOR_ATTACHMENT0);
        }
        result = _blurTarget;
    } else {
        // Both arrays stay bound on their own units, so the loop changes its source just by
        // setting another unit on the sampler.
        AutoBinder momentBinder(_momentArray);
        AutoBinder blurBinder(_blurTarget);
        AutoBinder quadBinder(_blurQuad);
        _framebuffer->attach(_depthTexture, GL_DEPTH_ATTACHMENT, 0);
        // One texel along x, then one along y; at 512 x 512 that is about 0.00195 in texture
        // coordinates.
        const QVector3D steps[2]
            = {QVector3D(1.0f / float(size.width()), 0, 0), QVector3D(0, 1.0f / float(size.height()), 0)};
        // Even steps blur along x from _momentArray into _blurTarget, odd steps along y and back
        // again, so a step does not read the array it writes. The number of steps is even, which
        // is why the result ends in _momentArray: for one pass, k = 0 goes out and k = 1 returns.
        for (int k = 0; k < 2 * passes; ++k) {
            const int r = k % 2;
            Texture *source = r == 0 ? _momentArray : _blurTarget;
            Texture *destination = r == 0 ? _blurTarget : _momentArray;
            program->setUniform(QStringLiteral("u_Step"), QVariant(steps[r]));
            program->setUniform(QStringLiteral("u_FrameSampler"), QVariant(source->unit()));
            for (int j = 0; j < _layers; ++j) {
                program->setUniform(QStringLiteral("u_Index"), QVariant(j));
                _framebuffer->attach3D(destination, GL_COLOR_ATTACHMENT0, j, 0);
                _framebuffer->setDrawBuffers();
                zgl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                _blurQuad->draw(program);
                _framebuffer->detach(GL_COLOR_ATTACHMENT0);
            }
        }
        _framebuffer->detach(GL_DEPTH_ATTACHMENT);
    }
    // Puts the far border back on the array that is handed out, after the edge clamping used for
    // filtering.
    setClampedBorder(result);
    return result;
}

void ShadowMapRenderPass::start(RenderCallbacks *)
{
    // The braces fill ShadowInputPorts by position, so their order has to follow the fields of
    // that struct and not the enum above.
    const ShadowInputs inputs = readShadowInputs(_inputs, {Geometry, InstanceDataInput, ProjectionMatrix, CameraMatrix,
                                                           SceneBoundsMin, SceneBoundsMax, MapSize});
    GPUModel *model = inputs.model;
    const QSize size = inputs.size;
    const QVariantList &instanceData = inputs.instanceData;
    // Fills _renderData with the projectors and transforms used below. Missing matrices or bounds
    // arrive as null pointers.
    ShadowMapManager::processLights(_inputs[Lights].value, _renderData, inputs.projectionOrNull(),
                                    inputs.cameraOrNull(), inputs.boundsOrNull());

    const int layers = _renderData.projectorCount;
    // The arrays depend on size and layer count, the depth texture on size alone. Going from two
    // to three layers at 512 x 512 replaces the arrays and keeps the depth texture.
    if (_momentArray && (layers != _layers || size != _size)) {
        _momentArray.reset();
        _blurTarget.reset();
        if (size != _size)
            _depthTexture.reset();
    }
    // Stored after the comparison above and before the blur, which takes its layer count from
    // here.
    _layers = layers;
    _size = size;
    if (!_framebuffer)
        _framebuffer = new FramebufferObject(nullptr);
    if (!_depthTexture) {
        _depthTexture = new Texture(nullptr);
        // One depth texture serves the layers in turn, which works because it is cleared before
        // each of them.
        _depthTexture->create2D(GL_TEXTURE_2D, GL_DEPTH_COMPONENT32F, size.width(), size.height());
    }
    if (!_momentArray)
        _momentArray = makeMomentArray(size, layers, true);
    // The first failed build returns here; later frames return at the next check, since _program
    // may be set although it is unusable. In both cases the output port is not written.
    if (!_program && !_programFailed && !buildProgram())
        return;
    if (_programFailed)
        return;

    Texture *result = _momentArray;
    // The mask leaves out the double-sided bit, so this covers single-sided and double-sided
    // geometry together. With nothing to draw, the layers just get the far value, and filtering is
    // skipped because it would not change a uniform image.
    if (!model || model->isDrawEmpty(0, 0xC000000000000000ull)) {
        zgl::glClearColor(1.0e9f, 1.0e9f, 1.0e9f, 1.0f);
        AutoBinder framebufferBinder(_framebuffer);
        for (const ShadowMapManager::RenderData::ProjectorInfo &info : _renderData.projectorInfos)
            for (int layer = info.index; layer < info.index + info.count; ++layer) {
                _framebuffer->attach3D(_momentArray, GL_COLOR_ATTACHMENT0, layer, 0);
                _framebuffer->setDrawBuffers();
                zgl::glClear(GL_COLOR_BUFFER_BIT);
                _framebuffer->detach(GL_COLOR_ATTACHMENT0);
            }
    } else {
        zgl::glViewport(0, 0, size.width(), size.height());
        bool drew = false;
        {
            AutoBinder programBinder(_program);
            AutoEnabler depthTest(GL_DEPTH_TEST);
            zgl::glClearColor(1.0e9f, 1.0e9f, 1.0e9f, 1.0f);
            // The targets hold depth data and not colours, so blending would corrupt them.
            zgl::glDisable(GL_BLEND);
            zgl::glDepthMask(GL_TRUE);
            // Geometry in front of the near plane or behind the far plane is clamped in depth
            // instead of being clipped, so it still reaches the map.
            zgl::glEnable(GL_DEPTH_CLAMP);
            // Remembers what was bound, so that the same collections are unbound after the last
            // layer. List elements of another type are skipped.
            QVector<InstanceDataCollection *> collections;
            for (const QVariant &element : instanceData)
                if (auto *collection = qobject_cast<InstanceDataCollection *>(element.value<QObject *>())) {
                    collection->bind(_program, nullptr);
                    collections << collection;
                }
            // Asked once before the loop and reused for the layers, so a kind of geometry that is
            // absent costs no draw call per layer.
            const bool singleSided = !model->isDrawEmpty(0, kDoubleSided);
            const bool doubleSided = !model->isDrawEmpty(kDoubleSided, kDoubleSided);
            // Looked up once for use in the loop. OpenGL ignores an upload to location -1, so a
            // missing uniform raises no error.
            const GLint location = _program->getUniformLocation(QStringLiteral("modelViewProjectionMatrix"));
            AutoBinder framebufferBinder(_framebuffer);
            _framebuffer->attach(_depthTexture, GL_DEPTH_ATTACHMENT, 0);
            for (const ShadowMapManager::RenderData::ProjectorInfo &info : _renderData.projectorInfos)
                for (int layer = info.index; layer < info.index + info.count; ++layer) {
                    // transforms is indexed by the same layer number as the texture array, which
                    // ties a light's matrix to its slice of the map.
                    _framebuffer->attach3D(_momentArray, GL_COLOR_ATTACHMENT0, layer, 0);
                    _framebuffer->setDrawBuffers();
                    zgl::glUniformMatrix4fv(location, 1, GL_FALSE, _renderData.transforms[layer].values);
                    zgl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    if (singleSided) {
                        // Back faces are culled for single-sided geometry and switched on again
                        // before the double-sided draw, which needs both sides. This also leaves
                        // culling off for the quad of the blur.
                        zgl::glEnable(GL_CULL_FACE);
                        model->draw(_program, nullptr, 0, kDrawMask);
                        zgl::glDisable(GL_CULL_FACE);
                    }
                    if (doubleSided)
                        model->draw(_program, nullptr, kDoubleSided, kDrawMask);
                    _framebuffer->detach(GL_COLOR_ATTACHMENT0);
                    drew = true;
                }
            for (InstanceDataCollection *collection : collections)
                collection->unbind(_program, nullptr);
            // Taken off here because the blur attaches the depth texture itself when it needs it.
            _framebuffer->detach(GL_DEPTH_ATTACHMENT);
            zgl::glDisable(GL_DEPTH_CLAMP);
        }
        // Skipped when there were no projector layers. The single pass means one horizontal and
        // one vertical step for the Gaussian filters.
        if (drew)
            result = _gaussBlurShadowMapArray(size, FilterType(_inputs[FilterTypeInput].value.toInt()), 1);
    }
    // Set on each frame because the filter type decides which of the two arrays holds the result,
    // and the arrays may have been recreated above.
    _renderData.setProjectionTexture(result);
    // The port carries a pointer to a member of this pass, not a copy. It stays valid as long as
    // the pass does, and the next start overwrites what it points to.
    _outputs[0].value = QVariant::fromValue(static_cast<QObject *>(&_renderData));
}

} // namespace Zel
} // namespace Oberline
