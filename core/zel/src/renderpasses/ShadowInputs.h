#pragma once

// The inputs both shadow-map passes read, read alike: the geometry with its
// two checks, the map size, the instance data, the matrices and the scene box.
#include "core/RenderPassHelper.h"
#include "gl/ShadowMapManager.h"

#include <QMatrix4x4>
#include <QSize>
#include <QVariantList>
#include <QVector>

namespace Oberline {
namespace Zel {

class GPUModel;

// Where each input sits in a pass's port list.
struct ShadowInputPorts
{
    int geometry;
    int instanceData;
    int projection;
    int camera;
    int boundsMin;
    int boundsMax;
    int mapSize;
};

struct ShadowInputs
{
    GPUModel *model = nullptr;
    QSize size;
    QVariantList instanceData;
    QMatrix4x4 projection;
    QMatrix4x4 camera;
    ShadowMapManager::SceneBox bounds;
    bool hasProjection = false;
    bool hasCamera = false;
    bool hasBounds = false;

    const QMatrix4x4 *projectionOrNull() const { return hasProjection ? &projection : nullptr; }
    const QMatrix4x4 *cameraOrNull() const { return hasCamera ? &camera : nullptr; }
    const ShadowMapManager::SceneBox *boundsOrNull() const { return hasBounds ? &bounds : nullptr; }
};

// Logs the geometry checks when there is no model and resets the model's
// culling for the frame. The scene box comes from the bounds inputs, else from
// a model that knows its scene bounds.
ShadowInputs readShadowInputs(const QVector<RenderPassHelper::Port> &inputs, const ShadowInputPorts &ports);

} // namespace Zel
} // namespace Oberline
