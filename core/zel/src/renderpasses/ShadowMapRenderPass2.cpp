/*
 * Draws the shadow casters into an array texture of depth moments, one layer per light projection,
 * box-filters the result and publishes it through a RenderData object. All the work runs from
 * start: it reads the lights, makes whatever framebuffers, arrays and program are lacking, and
 * draws if the scene is dirty or something was just made. The filter step then reads the moment
 * array and fills a second array of the same size. _result points at whichever of the two arrays
 * was produced last and owns neither, so it has to be cleared whenever they are deleted. A GL
 * context must be current.
 */
#include "renderpasses/ShadowMapRenderPass2.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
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

namespace Oberline {
namespace Zel {

namespace {

// These values index _inputs, so their order must match the order of the addInput calls in the
// constructor.
enum Inputs
{
    Geometry = 0,
    InstanceDataInput,
    Lights,
    Dirty,
    ProjectionMatrix,
    CameraMatrix,
    SceneBoundsMin,
    SceneBoundsMax,
    FilterTypeInput,
    MapSize
};

// Kept as text because it is pasted into the fragment shader source, where it reads 0.0005.
const QString kBias = QString::number(0.0005, 'g', -1);
// This is the 0xC000000000000000 mask of the emptiness test in start with the kDoubleSided bit
// added (0xC | 0x1 = 0xD), so a draw can also select on sidedness.
constexpr quint64 kDrawMask = 0xD000000000000000ull;
constexpr quint64 kDoubleSided = 0x1000000000000000ull;

// Returns a new array texture that the caller owns. The filters must be set here because GL's
// default minifying filter expects mipmaps, and a texture without them would be incomplete when
// sampled.
Texture *makeArray(unsigned internalFormat, const QSize &size, int layers, unsigned filter)
{
    auto *texture = new Texture(nullptr);
    texture->create3D(GL_TEXTURE_2D_ARRAY, internalFormat, size.width(), size.height(), layers);
    AutoBinder binder(texture);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GLint(filter));
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GLint(filter));
    return texture;
}

// Makes lookups outside the map return moments of 1.0e9, the same value start clears the layers
// to. A point beyond a light's map is then treated like a texel where no caster was drawn.
void setBorder(Texture *texture)
{
    AutoBinder binder(texture);
    const float border[4] = {1.0e9f, 1.0e9f, 1.0e9f, 1.0f};
    zgl::glTexParameterfv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BORDER_COLOR, border);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
}

} // namespace

ShadowMapRenderPass2::ShadowMapRenderPass2()
    : _macroProcessor(new GLSLMacroProcessor)
{
    _macroProcessor->addIncludePath(QStringLiteral(":/Media/Shaders"));
    registerPortMetaTypes();
    addInput(QStringLiteral("Zel_ZelGPUModel*_Geometry"), QVariant());
    addInput(QStringLiteral("Zel_QList_InstanceData"), QVariant());
    addInput(QStringLiteral("Zel_QList_ZelShadowMapManagerLight*_Lights"), QVariant());
    addInput(QStringLiteral("Zel_bool_Dirty"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_ProjectionMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QMatrix4x4_CameraMatrix"), QVariant());
    addInput(QStringLiteral("Zel_QVector3D_SceneBoundsMin"), QVariant());
    addInput(QStringLiteral("Zel_QVector3D_SceneBoundsMax"), QVariant());
    addInput(QStringLiteral("Zel_int_FilterType"), QVariant(3));
    addInput(QStringLiteral("Zel_QSize_MapSize"), QVariant(QSize(512, 512)));
    addOutput(QStringLiteral("Zel_QVariant_ShadowMapData"));
}

// The inner scope ends the binding before the framebuffer is deleted. Detaching comes first
// because the attached arrays belong to the pass and are deleted separately.
void ShadowMapRenderPass2::DeleteDetached::release(FramebufferObject *framebuffer)
{
    {
        AutoBinder binder(framebuffer);
        framebuffer->detachAll();
    }
    deletePassObject(framebuffer);
}

// The name is read when buildProgram runs, and start runs that just once, so it has to be set
// before the first start.
void ShadowMapRenderPass2::setInstanceDataPlanName(const QString &name)
{
    _planName = name;
}

void ShadowMapRenderPass2::teardownContextData(RenderCallbacks *)
{
    _renderFramebuffer.reset();
    _blurFramebuffer.reset();
    _points.reset();
}

// Detach the arrays from both framebuffers before calling this, as start does; GL keeps the
// storage of a deleted texture alive while an unbound framebuffer still refers to it. _result is
// cleared too, since it points at one of these arrays.
void ShadowMapRenderPass2::deleteArrays()
{
    _momentArray.reset();
    _blurTarget.reset();
    _depthArray.reset();
    _result = nullptr;
}

// Assembles the layered program from the pass's own shaders and the GLSL of the instance data
// plan. An unknown plan, a compile error or a link error sets _programFailed, which start checks
// so that a broken program is neither rebuilt nor drawn with on later frames.
bool ShadowMapRenderPass2::buildProgram()
{
    InstanceDataPlan *plan = InstanceDataRegistry::Instance().getPlan(_planName.toLatin1().constData());
    _program = new ShaderProgram(nullptr);
    if (!plan) {
        _programFailed = true;
        return false;
    }
    // The macro processor is lent to the program just while the shaders are added, and taken away
    // again before compiling.
    _program->setMacroProcessor(_macroProcessor);
    _program->setFragDataLocations({QStringLiteral("out_fragDepth")});
    _program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("layeredShadowVS.glsl")).arg(_planName));
    _program->addShader(GL_VERTEX_SHADER, plan->glslc());
    _program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("ZelUtilities.glslc"));
    _program->addShader(GL_GEOMETRY_SHADER, renderPassSource(QStringLiteral("layeredShadowGS.glsl")));
    _program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("layeredShadowFS.glsl")).arg(kBias));
    _program->setMacroProcessor(nullptr);
    if (!_program->compile()) {
        ZEL_LOG_DEBUG("%s", qPrintable(_program->log()));
        _programFailed = true;
        return false;
    }
    if (!_program->link()) {
        ZEL_LOG_DEBUG("%s", qPrintable(_program->log()));
        _programFailed = true;
        return false;
    }
    // Comes after linking, since the plan is checked against the finished program.
    plan->assertShaderProgram(_program);
    return true;
}

// Filters _momentArray into _blurTarget and returns the array to publish. It falls back to the
// unfiltered moments for NoFilter or when the filter program could not be built. The type serves
// as a key for the program cache; the shaders are the same for any type. start passes NoFilter for
// an input of 0 and BoxFilter for any other number, so 1 or 2 also gives the box filter.
Texture *ShadowMapRenderPass2::_blurShadowMapArray(const QSize &size, FilterType type)
{
    if (type == NoFilter)
        return _momentArray;
    // Made on first use, so an unfiltered pass never pays for a second array. A change of size or
    // layer count drops it through deleteArrays, and the next filtered frame makes it anew.
    if (!_blurTarget) {
        _blurTarget = makeArray(GL_RG32F, size, _layers, GL_LINEAR);
        AutoBinder texture(_blurTarget);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        AutoBinder framebuffer(_blurFramebuffer);
        _blurFramebuffer->attachLayers(_blurTarget, GL_COLOR_ATTACHMENT0, 0);
    }
    PassOwned<ShaderProgram> &program = _blurPrograms[int(type)];
    // A program that failed stays in the map, so this test is false next time and the failure is
    // not repeated every frame; the set of failed types then stops it from being used.
    if (!program) {
        program = new ShaderProgram(nullptr);
        program->setFragDataLocations({QStringLiteral("out_FragColor")});
        program->addShader(GL_VERTEX_SHADER, renderPassSource(QStringLiteral("layeredShadowBlurVS.glsl")));
        program->addShader(GL_GEOMETRY_SHADER, renderPassSource(QStringLiteral("layeredShadowBlurGS.glsl")));
        program->addShader(GL_FRAGMENT_SHADER, renderPassSource(QStringLiteral("layeredShadowBlurFS.glsl")));
        if (!program->compile() || !program->link()) {
            ZEL_LOG_DEBUG("%s", qPrintable(program->log()));
            _failedBlurPrograms.insert(int(type));
        }
    }
    if (_failedBlurPrograms.contains(int(type)))
        return _momentArray;
    if (!_points) {
        _points = new DrawBuffers;
        _points->setVAO(OpenGLDeviceContext::current()->newVAO());
        // The draw below passes its own count, _layers, in place of this 1.
        _points->setVertexCount(1);
        _points->setPrimitiveType(GL_POINTS);
        AutoBinder vaoBinder(_points->VAO().data());
        _points->VAO()->enableShaderProgramArrays(program);
    }
    AutoBinder momentBinder(_momentArray);
    // Without edge clamping, filter samples that fall outside the map would read the 1.0e9 border
    // and swamp the real moments along the map's rim.
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    zgl::glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    AutoBinder programBinder(program);
    AutoBinder pointsBinder(_points);
    AutoBinder framebufferBinder(_blurFramebuffer);
    _blurFramebuffer->setDrawBuffers();
    program->setUniform(QStringLiteral("u_FrameSampler"), QVariant(_momentArray->unit()));
    zgl::glClear(GL_COLOR_BUFFER_BIT);
    // One point is sent per layer, so 3 layers take 3 points in a single call.
    zgl::glDrawArrays(GL_POINTS, 0, _layers);
    // The target is ready for its consumers now, so it gets the same far border as the unfiltered
    // array.
    setBorder(_blurTarget);
    return _blurTarget;
}

// Brings the GL objects up to date, redraws if needed and publishes _renderData. Each object made
// along the way sets dirty, because a new array holds no picture yet even if the scene has not
// changed.
void ShadowMapRenderPass2::start(RenderCallbacks *)
{
    const ShadowInputs inputs = readShadowInputs(_inputs, {Geometry, InstanceDataInput, ProjectionMatrix, CameraMatrix,
                                                           SceneBoundsMin, SceneBoundsMax, MapSize});
    GPUModel *model = inputs.model;
    const QSize size = inputs.size;
    const QVariantList &instanceData = inputs.instanceData;

    const QVariant &dirtyValue = _inputs[Dirty].value;
    // An unconnected Dirty input counts as dirty. When it is false the lights are not read, and
    // _renderData keeps the projectors and transforms of the last dirty frame.
    bool dirty = !dirtyValue.isValid() || (dirtyValue.canConvert<bool>() && dirtyValue.toBool());
    if (dirty)
        dirty = ShadowMapManager::processLights(_inputs[Lights].value, _renderData, inputs.projectionOrNull(),
                                                inputs.cameraOrNull(), inputs.boundsOrNull())
                || dirty;

    if (!_renderFramebuffer) {
        _renderFramebuffer = new FramebufferObject(nullptr);
        dirty = true;
    }
    if (!_blurFramebuffer) {
        _blurFramebuffer = new FramebufferObject(nullptr);
        dirty = true;
    }
    const int layers = _renderData.projectorCount;
    // _layers starts at -1, so the first frame always takes this branch.
    if (layers != _layers || size != _size) {
        for (FramebufferObject *framebuffer : {_renderFramebuffer.get(), _blurFramebuffer.get()}) {
            AutoBinder binder(framebuffer);
            framebuffer->detachAll();
        }
        deleteArrays();
        dirty = true;
        _layers = layers;
        _size = size;
    }
    // With no projections there is nothing to allocate; a texture array of 0 layers would have no
    // storage to attach.
    if (!_depthArray && layers > 0) {
        _depthArray = makeArray(GL_DEPTH_COMPONENT32F, size, layers, GL_NEAREST);
        AutoBinder binder(_renderFramebuffer);
        _renderFramebuffer->attachLayers(_depthArray, GL_DEPTH_ATTACHMENT, 0);
        dirty = true;
    }
    if (!_momentArray && layers > 0) {
        _momentArray = makeArray(GL_RG32F, size, layers, GL_LINEAR);
        setBorder(_momentArray);
        AutoBinder binder(_renderFramebuffer);
        _renderFramebuffer->attachLayers(_momentArray, GL_COLOR_ATTACHMENT0, 0);
        _result = _momentArray;
        dirty = true;
    }
    if (!_program && !_programFailed) {
        dirty = true;
        if (!buildProgram())
            return;
    }

    if (dirty && layers > 0 && !_programFailed) {
        bool drew = false;
        GLint viewport[4] = {0, 0, 0, 0};
        // The maps have their own size, so the caller's viewport is saved here and put back after
        // the filter step, which also draws at map size.
        zgl::glGetIntegerv(GL_VIEWPORT, viewport);
        zgl::glViewport(0, 0, size.width(), size.height());
        {
            AutoBinder framebufferBinder(_renderFramebuffer);
            _renderFramebuffer->setDrawBuffers();
            zgl::glClearColor(1.0e9f, 1.0e9f, 1.0e9f, 1.0f);
            // glClear obeys the depth mask, so depth writes have to be on or the old depths would
            // stay.
            zgl::glDepthMask(GL_TRUE);
            zgl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            int used = 0;
            // Finds the end of the highest range of layers in use: ranges with index 0, count 1
            // and index 1, count 4 give max(1, 5) = 5.
            for (const ShadowMapManager::RenderData::ProjectorInfo &info : _renderData.projectorInfos)
                used = qMax(used, info.index + info.count);
            if (model && !model->isDrawEmpty(0, 0xC000000000000000ull) && used > 0) {
                const bool doubleSided = !model->isDrawEmpty(kDoubleSided, kDoubleSided);
                const bool singleSided = !model->isDrawEmpty(0, kDoubleSided);
                AutoBinder programBinder(_program);
                AutoEnabler depthTest(GL_DEPTH_TEST);
                // Moments must be stored as written; blending would mix them with the clear value.
                zgl::glDisable(GL_BLEND);
                zgl::glDepthMask(GL_TRUE);
                // Casters in front of a light's near plane or behind its far plane are clamped in
                // depth rather than clipped away, so they still cast shadows.
                zgl::glEnable(GL_DEPTH_CLAMP);
                const GLint location = _program->getUniformLocation(QStringLiteral("modelViewProjectionMatrix[0]"));
                QVector<InstanceDataCollection *> collections;
                // Elements that are not instance data collections are skipped. The bound ones are
                // remembered so that exactly those are unbound after the draws.
                for (const QVariant &element : instanceData)
                    if (auto *collection = qobject_cast<InstanceDataCollection *>(element.value<QObject *>())) {
                        collection->bind(_program, nullptr);
                        collections << collection;
                    }
                // Works through the layers in groups of up to four. With 6 in use, the first round
                // has base 0 and n 4, the second base 4 and n 2.
                for (int base = 0; base < used; base += 4) {
                    const int n = qMin(used - base, 4);
                    // Uploads n matrices from one pointer, so the elements of transforms must lie
                    // back to back as 16 floats each.
                    zgl::glUniformMatrix4fv(location, n, GL_FALSE, _renderData.transforms[base].values);
                    _program->setUniform(QStringLiteral("u_layerBase"), QVariant(base));
                    _program->setUniform(QStringLiteral("u_layerCount"), QVariant(n));
                    if (singleSided) {
                        // Culling applies to single-sided parts alone and is switched off again at
                        // once, so that the double-sided draw below keeps both faces.
                        zgl::glEnable(GL_CULL_FACE);
                        model->draw(_program, nullptr, 0, kDrawMask);
                        zgl::glDisable(GL_CULL_FACE);
                    }
                    if (doubleSided)
                        model->draw(_program, nullptr, kDoubleSided, kDrawMask);
                }
                for (InstanceDataCollection *collection : collections)
                    collection->unbind(_program, nullptr);
                zgl::glDisable(GL_DEPTH_CLAMP);
                drew = true;
            }
        }
        // Filtered once the render framebuffer is let go.
        _result = drew ? _blurShadowMapArray(size, _inputs[FilterTypeInput].value.toInt() == 0 ? NoFilter : BoxFilter)
                       : _momentArray;
        zgl::glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    // A frame that does not redraw hands on what the last one made, filtered or not,
    // so the consumers see the same maps frame after frame.
    _renderData.setProjectionTexture(_result ? _result : _momentArray);
    // The output is a pointer to this pass's member, not a copy, so consumers see later updates in
    // place and must not outlive the pass.
    _outputs[0].value = QVariant::fromValue(static_cast<QObject *>(&_renderData));
}

} // namespace Zel
} // namespace Oberline
