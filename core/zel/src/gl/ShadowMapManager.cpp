/*
 * Turns a list of lights into shadow-map projections and hands these to a shader. processLights()
 * walks the lights, appends the matrices of each to the transforms of the render data and records
 * where they begin and how many there are; bind() later uploads both arrays, together with the
 * texture unit and the variance clamp. Directional lights go through a ShadowMapManagerCulling
 * built anew for each call and take a fixed projection when it declines. The render data carries
 * the results from one step to the other, while the clamp and the six point-light projections are
 * shared across the process.
 */
#include "gl/ShadowMapManager.h"

#include "core/Assert.h"
#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/ShaderProgram.h"
#include "gl/ShadowMapManagerCulling.h"
#include "gl/Texture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Oberline {
namespace Zel {

namespace {

float g_varianceClamp = 0.1f;
QVector<QMatrix4x4> g_sextantProjections;

using Uniform2ivFunction = void (*)(GLint, GLsizei, const GLint *);

Uniform2ivFunction uniform2iv()
{
    // Resolved on the first call only. The result is kept from then on, a null one included, so
    // that call has to come when GL functions can be resolved.
    static const auto function = reinterpret_cast<Uniform2ivFunction>(zgl::resolveGLFunction("glUniform2iv"));
    return function;
}

// The render data behind a variant, with the report of what is wrong when
// there is none.
ShadowMapManager::RenderData *renderDataOf(const QVariant &dataVariant, bool printType)
{
    // The conditions are logged as written: keep the spelling of the casts.
    // clang-format off
    if (!ZEL_CHECK(false == dataVariant.isNull(), "NULL render data variant used"))
        return nullptr;
    if (!ZEL_CHECK(true == dataVariant.canConvert<QObject*>(), "render data is not a 'QObject*' type is '%s'",
                   dataVariant.typeName()))
        return nullptr;
    QObject *object = dataVariant.value<QObject *>();
    if (!ZEL_CHECK(NULL != dataVariant.value<QObject*>(), "NULL QObject render data"))
        return nullptr;
    // clang-format on
    auto *renderData = qobject_cast<ShadowMapManager::RenderData *>(object);
    if (!renderData && printType)
        std::printf("Type '%s'\n", object->metaObject()->className());
    ZEL_CHECK(NULL != renderData, "NULL render data used");
    return renderData;
}

// The fixed projection of a directional light the culling cannot fit: light
// space x and y in -4..4, z in -18..6.
QMatrix4x4 fallbackDirectional()
{
    QMatrix4x4 m;
    // Each call multiplies on the right, so a point meets the last one first: z = -18 moves to -12
    // and scales to -1, z = 6 moves to 12 and scales to 1, and x = 4 becomes 1.
    m.scale(0.25f, 0.25f, 1.0f);
    m.scale(1.0f, 1.0f, 0.083333336f);
    m.translate(0.0f, 0.0f, 6.0f);
    return m;
}

} // namespace

ShadowMapRenderData::Transform &ShadowMapRenderData::Transform::operator=(const QMatrix4x4 &m)
{
    std::memcpy(values, m.constData(), sizeof values);
    return *this;
}

bool ShadowMapRenderData::Transform::operator==(const QMatrix4x4 &m) const
{
    const float *other = m.constData();
    for (int i = 0; i < 16; ++i) {
        // NaN equals nothing, so an entry that has not been set yet differs from any matrix and
        // the first setTransform() on it stores and reports a change.
        if (!(values[i] == other[i]))
            return false;
    }
    return true;
}

ShadowMapRenderData::ShadowMapRenderData()
    : transforms(ShadowMapManager::kShadowMapTransformArraySizeMax)
    , projectorInfos(ShadowMapManager::kShadowMapInfoArraySizeMax)
{
    // A fresh entry must never compare equal to a real projection by chance.
    for (Transform &t : transforms)
        std::fill(std::begin(t.values), std::end(t.values), std::nanf(""));
}

bool ShadowMapRenderData::setTransform(int k, const QMatrix4x4 &m)
{
    if (k < 0 || k >= transforms.size() || transforms[k] == m)
        return false;
    transforms[k] = m;
    return true;
}

QString ShadowMapManager::getShaderFile()
{
    return QStringLiteral("ShadowMapManager.glslc");
}

void ShadowMapManager::setup(GLSLMacroProcessor *processor)
{
    if (!processor)
        return;
    processor->addDefine(QStringLiteral("SHADOW_MAP_MANAGER_USE_VARIANCE_MAPS"), QStringLiteral("1"));
    processor->addDefine(QStringLiteral("SHADOW_MAP_MANAGER_INFO_ARRAY_SIZE"),
                         QString::number(kShadowMapInfoArraySizeMax));
    processor->addDefine(QStringLiteral("SHADOW_MAP_MANAGER_TRANSFORM_ARRAY_SIZE"),
                         QString::number(kShadowMapTransformArraySizeMax));
}

void ShadowMapManager::setVarianceClamping(float clamp)
{
    g_varianceClamp = clamp;
}

bool ShadowMapManager::bind(ShaderProgram *program, const QVariant &data)
{
    RenderData *renderData = renderDataOf(data, true);
    if (!renderData)
        return false;
    Texture *texture = renderData->projectionTexture();
    if (!ZEL_CHECK(NULL != texture, "NULL render data texture used"))
        return false;
    texture->bind();
    if (!ZEL_CHECK(NULL != program, "NULL program used"))
        return false;
    program->setUniform(QStringLiteral("u_ShadowMapDepthSampler"), QVariant(int(texture->unit())));
    program->setUniform(QStringLiteral("u_VarianceClamp"), QVariant(g_varianceClamp));

    ZEL_CHECK(kShadowMapInfoArraySizeMax == renderData->projectorInfos.size(),
              "Projector Info Array size %d does not match size required by shader %d",
              int(renderData->projectorInfos.size()), kShadowMapInfoArraySizeMax);
    // glUniform2iv and glUniformMatrix4fv write to the program in use, so the given program must
    // be the bound one when this runs. A location below 0 skips the upload without making bind()
    // fail.
    const int infos = program->getUniformLocation(QStringLiteral("u_ShadowMapProjectionInfos"));
    if (infos >= 0 && uniform2iv()) {
        static_assert(sizeof(RenderData::ProjectorInfo) == 2 * sizeof(GLint), "two ints per entry");
        // The entries are read as pairs of ints in member order, count before index: a light with
        // one projection at position 6 arrives as (1, 6).
        uniform2iv()(infos, GLsizei(renderData->projectorInfos.size()),
                     reinterpret_cast<const GLint *>(renderData->projectorInfos.constData()));
    }

    ZEL_CHECK(kShadowMapTransformArraySizeMax == renderData->transforms.size(), "%d %d",
              int(renderData->transforms.size()), kShadowMapTransformArraySizeMax);
    const int transforms = program->getUniformLocation(QStringLiteral("u_ShadowMapProjectionTransforms"));
    if (transforms >= 0 && zgl::glUniformMatrix4fv) {
        static_assert(sizeof(RenderData::Transform) == 16 * sizeof(float), "sixteen floats per entry");
        zgl::glUniformMatrix4fv(transforms, GLsizei(renderData->transforms.size()), GL_FALSE,
                                reinterpret_cast<const GLfloat *>(renderData->transforms.constData()));
    }
    return true;
}

bool ShadowMapManager::unbind(ShaderProgram *, const QVariant &data)
{
    QObject *object = data.canConvert<QObject *>() ? data.value<QObject *>() : nullptr;
    auto *renderData = qobject_cast<RenderData *>(object);
    if (!ZEL_CHECK(NULL != renderData, "NULL render data used"))
        return false;
    Texture *texture = renderData->projectionTexture();
    if (!ZEL_CHECK(NULL != texture, "NULL render data texture used"))
        return false;
    return texture->unbind();
}

const QVector<QMatrix4x4> &ShadowMapManager::sextants()
{
    setupSextant();
    return g_sextantProjections;
}

void ShadowMapManager::setupSextant()
{
    // Six entries mean built: the set is filled in a local vector and assigned whole at the end,
    // so a partial one does not show here.
    if (g_sextantProjections.size() == 6)
        return;
    struct View
    {
        QVector3D centre;
        QVector3D up;
    };
    // Index s is also the offset within a point light's transforms: 0 looks along -x, 1 along +x,
    // then +y, -y, +z and -z. The views along y take their up vector from x, since up must not be
    // parallel to the view direction.
    const View views[6] = {{{-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {-1, 0, 0}},
                           {{0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}}};
    // 91 degrees, so that neighbouring sextants overlap and leave no seam.
    QMatrix4x4 perspective;
    perspective.perspective(91.0f, 1.0f, 0.1f, 100.0f);
    QVector<QMatrix4x4> projections(6);
    for (int s = 0; s < 6; ++s) {
        projections[s].lookAt(QVector3D(0, 0, 0), views[s].centre, views[s].up);
        projections[s] = perspective * projections[s];
    }
    g_sextantProjections = projections;
}

bool ShadowMapManager::processLights(const QVariant &lights, RenderData &renderData)
{
    return processLights(lights, renderData, nullptr, nullptr, nullptr);
}

bool ShadowMapManager::processLights(const QVariant &lights, RenderData &renderData, const QMatrix4x4 *projection,
                                     const QMatrix4x4 *camera, const SceneBox *sceneBox)
{
    setupSextant();
    const int infoCap = renderData.projectorInfos.size();
    const int transformCap = renderData.transforms.size();
    if (lights.isNull()) {
        // The transforms stay as they are. With projectorCount at 0, the next run that yields
        // projections reports a change even if its matrices are the same.
        renderData.lightCount = 0;
        renderData.projectorCount = 0;
        for (RenderData::ProjectorInfo &info : renderData.projectorInfos)
            info = RenderData::ProjectorInfo();
        return false;
    }

    ShadowMapManagerCulling culling;
    culling.setupCameras(projection, camera);
    culling.setupScene(sceneBox);
    culling.setupPost();

    const QVariantList list = lights.toList();
    int n = list.size();
    if (n > infoCap) {
        ZEL_LOG_DEBUG("More lights %d than shadow projection supports %d. Ignoring top most.", n, infoCap);
        n = infoCap;
    }

    int projectorIndex = 0;
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        RenderData::ProjectorInfo &projectorInfo = renderData.projectorInfos[i];
        // Comparing the start is enough: a light whose count alone changes shifts the start of the
        // next light or the final total, and either one is noticed.
        changed |= projectorInfo.index != projectorIndex;
        projectorInfo.count = 0;
        projectorInfo.index = projectorIndex;

        QObject *object = list[i].canConvert<QObject *>() ? list[i].value<QObject *>() : nullptr;
        const Light *light = qobject_cast<Light *>(object);
        if (!ZEL_CHECK(NULL != light, "Light %d is NULL", i))
            continue;
        // A skipped light keeps its slot with count 0, so that entry i belongs to light i. For a
        // point light, a light that is off and a spot, the entries (count, index) are (6, 0), (0,
        // 6) and (1, 6).
        if (projectorIndex >= transformCap || !light->on() || !light->shadowCaster())
            continue;

        const QMatrix4x4 toLight = light->transform().inverted();
        auto add = [&](const QMatrix4x4 &projectionMatrix) {
            ZEL_CHECK((projectorInfo.index + projectorInfo.count) == projectorIndex,
                      "projection Info (%d,%d) and projectorIndex %d are out of sync", projectorInfo.index,
                      projectorInfo.count, projectorIndex);
            // The |= makes setTransform() run even when changed is already true; a
            // short-circuiting || would skip the store.
            changed |= renderData.setTransform(projectorIndex, projectionMatrix);
            projectorInfo.count += 1;
            projectorIndex += 1;
        };
        switch (light->type()) {
        case Light::Point:
            // The bound can stop in the middle of a light: with 32 transforms, five point lights
            // use 30, a sixth gets only two directions and later lights get none.
            for (int s = 0; s < 6 && projectorIndex < transformCap; ++s)
                add(g_sextantProjections[s] * toLight);
            break;
        case Light::Spot: {
            QMatrix4x4 perspective;
            // perspective() wants the full angle in degrees, which is twice the half angle times
            // 180 / pi: a cutoff of pi / 4 gives 90.
            perspective.perspective(float(double(light->spotCutoff()) * 360.0 / 3.14159265358979323846), 1.0f, 0.1f,
                                    100.0f);
            add(perspective * toLight);
            break;
        }
        case Light::Directional:
            // The culling writes the transforms and the count itself, so projectorIndex has to
            // catch up here. False means that nothing was written; true may come with count 0,
            // which leaves the light without a projection.
            if (culling.processLightDirectional(renderData, projectorInfo, light, changed))
                projectorIndex += projectorInfo.count;
            else
                add(fallbackDirectional() * toLight);
            break;
        default:
            break;
        }
    }

    changed |= projectorIndex != renderData.projectorCount || n != renderData.lightCount;
    renderData.projectorCount = projectorIndex;
    renderData.lightCount = n;
    // Clears what a longer list of lights left behind in an earlier run.
    for (int i = n; i < infoCap; ++i)
        renderData.projectorInfos[i] = RenderData::ProjectorInfo();
    return changed && renderData.projectorCount != 0;
}

} // namespace Zel
} // namespace Oberline
