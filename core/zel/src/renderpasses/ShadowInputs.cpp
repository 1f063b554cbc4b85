/*
 * Reads the ports shared by the shadow passes into one ShadowInputs value, so that the passes
 * treat missing or wrongly typed inputs alike. Optional inputs come with a flag, and the OrNull
 * accessors turn that flag into a null pointer for the caller.
 */
#include "renderpasses/ShadowInputs.h"

#include "core/Assert.h"
#include "gl/GPUModel.h"
#include "renderpasses/PortValues.h"

#include <QVector3D>

namespace Oberline {
namespace Zel {

namespace {

// On failure the target stays untouched, so it keeps its identity default and the returned flag is
// what tells the two apart.
bool matrixOf(const QVariant &value, QMatrix4x4 &matrix)
{
    if (value.isNull() || !value.canConvert<QMatrix4x4>())
        return false;
    matrix = value.value<QMatrix4x4>();
    return true;
}

} // namespace

ShadowInputs readShadowInputs(const QVector<RenderPassHelper::Port> &inputs, const ShadowInputPorts &ports)
{
    ShadowInputs read;
    const QVariant &modelAsQVariant = inputs[ports.geometry].value;
    read.model = portGPUModel(modelAsQVariant);
    if (!read.model) {
        ZEL_CHECK(false == modelAsQVariant.isNull(), "Input Geometry is NULL");
        // The condition is logged as written here, without a space before the star.
        // clang-format off
        ZEL_CHECK(true == modelAsQVariant.canConvert<GPUModel*>(), "Input Geometry is not a 'GPUModel*', type is '%s'",
                  modelAsQVariant.typeName() ? modelAsQVariant.typeName() : "");
        // clang-format on
    }
    const QVariant &size = inputs[ports.mapSize].value;
    // A value that is no size becomes (-1, -1), which QSize treats as invalid.
    read.size = size.canConvert<QSize>() ? size.toSize() : QSize(-1, -1);
    read.instanceData = inputs[ports.instanceData].value.toList();
    read.hasProjection = matrixOf(inputs[ports.projection].value, read.projection);
    read.hasCamera = matrixOf(inputs[ports.camera].value, read.camera);
    if (read.model)
        read.model->resetCulling();
    const QVariant &boundsMin = inputs[ports.boundsMin].value;
    const QVariant &boundsMax = inputs[ports.boundsMax].value;
    // Both corners are required; with just one connected the box falls back to the model.
    if (!boundsMin.isNull() && !boundsMax.isNull() && boundsMin.canConvert<QVector3D>()
        && boundsMax.canConvert<QVector3D>()) {
        read.bounds = {boundsMin.value<QVector3D>(), boundsMax.value<QVector3D>()};
        read.hasBounds = true;
    } else if (read.model && read.model->hasFeatureFlags(8)) {
        // Copied component by component into the vector type that SceneBox holds.
        const GPUModel::BoundingBox scene = read.model->sceneBounds();
        read.bounds = {QVector3D(scene.min[0], scene.min[1], scene.min[2]),
                       QVector3D(scene.max[0], scene.max[1], scene.max[2])};
        read.hasBounds = true;
    }
    return read;
}

} // namespace Zel
} // namespace Oberline
