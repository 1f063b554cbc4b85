#pragma once

#include "gl/Bounds.h"
#include "gl/ShadowMapManager.h"

namespace Oberline {
namespace Zel {

// Fits the projections of directional lights to the part of the scene box
// the camera sees, optionally split into cascade levels by depth.
class ShadowMapManagerCulling
{
public:
    struct ProcessCSMData
    {
        bool enabled = false;
        int levels = 1;
        QVector3D nearPoint;
        QVector3D farPoint;
        QVector3D splitDelta;
        QVector<QVector3D> levelPoints;
        Bounds sceneBounds;
    };

    bool setupCameras(const QMatrix4x4 *projection, const QMatrix4x4 *camera);
    bool setupScene(const ShadowMapManager::SceneBox *sceneBox);
    bool setupPost();
    bool processLightDirectional(ShadowMapManager::RenderData &renderData,
                                 ShadowMapManager::RenderData::ProjectorInfo &info,
                                 const ShadowMapManager::Light *light, bool &changed);

    const QVector<QVector3D> &visible() const { return visiblePoints; }
    const QVector<Plane> &frustumPlanes() const { return cameraFrustumPlanes; }
    const QVector<QVector3D> &frustumPoints() const { return cameraFrustumPoints; }

    static QVector<QVector3D> getWorldFrustrumPoints(const QMatrix4x4 &projection, const QMatrix4x4 &camera);
    static QVector<Plane> getWorldFrustrumPlanes(const QMatrix4x4 &projection, const QMatrix4x4 &camera);
    static QVector<QVector3D> getFrustrumPoints(const QVector<Plane> &planes);

    // The points of cascade level i (all visible points without cascades).
    QVector<QVector3D> &getSceneCameraFrustrumPointsCSM(int level, ProcessCSMData &data);
    void setupLightCSMData(const ShadowMapManager::Light *light, ProcessCSMData &data);

private:
    bool camerasSet = false;
    bool sceneSet = false;
    bool postReady = false;
    QVector<QVector3D> cameraFrustumPoints;
    QVector<Plane> cameraFrustumPlanes;
    QVector<QVector3D> sceneBoxPoints;
    QVector<QVector3D> visiblePoints;
    QVector<QVector3D> casterPoints;
};

} // namespace Zel
} // namespace Oberline
