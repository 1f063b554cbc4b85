/*
 * Fits the projection of a directional light to what the camera sees and to the part of the scene
 * that can throw shadows into it. setupCameras() and setupScene() store the frustum and the scene
 * box, in either order; setupPost() must follow, as it derives the visible and the casting points
 * from them. processLightDirectional() then runs once per light and cuts the view into depth
 * slices when the light asks for two or more levels.
 */
#include "gl/ShadowMapManagerCulling.h"

#include <algorithm>

namespace Oberline {
namespace Zel {

namespace {

QVector3D unprojectCorner(const QMatrix4x4 &inverseProjection, const QMatrix4x4 &inverseCamera, const QVector3D &ndc)
{
    const QVector4D h = inverseProjection * QVector4D(ndc, 1.0f);
    // A perspective inverse yields a w other than 1, hence the division. The camera matrix is
    // taken as affine, so the step to world space needs none.
    const QVector3D eye = h.toVector3D() / h.w();
    return (inverseCamera * QVector4D(eye, 1.0f)).toVector3D();
}

// The light-space box of the points, without division by w; the default
// (null) box for no points.
Bounds transformedBounds(const QMatrix4x4 &matrix, const QVector<QVector3D> &points)
{
    if (points.isEmpty())
        return Bounds();
    QVector<QVector3D> mapped;
    mapped.reserve(points.size());
    for (const QVector3D &p : points)
        mapped.append((matrix * QVector4D(p, 1.0f)).toVector3D());
    return Bounds(mapped);
}

QVector3D footOf(const Plane &plane)
{
    return plane.normal * plane.constant;
}

QVector3D nearestScenePoint(const Plane &a, const Plane &b, const QVector<QVector3D> &points)
{
    if (points.isEmpty())
        return footOf(a);
    QVector3D best(0, 0, 0);
    float bestDistance = a.DistanceTo(footOf(b));
    for (const QVector3D &p : points) {
        const float d = a.DistanceTo(p);
        // A point at distance 0 or more settles it: the plane keeps its place. Otherwise the
        // distances are negative and the one closest to 0 wins, so -2 beats -5.
        if (d >= 0.0f)
            return footOf(a);
        if (d >= bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

QVector3D intersectThreePlanes(const Plane &x, const Plane &y, const Plane &z)
{
    const QVector3D u = QVector3D::crossProduct(y.normal, z.normal).normalized();
    const float k = QVector3D::dotProduct(y.normal, z.normal);
    // q lies on both y and z, and t moves it along their common line u until it meets x. For the
    // axis planes x = 5, y = 2 and z = 3, q is (0, 2, 3), t is 5 and the result (5, 2, 3). Normals
    // must have unit length, and parallel y and z would divide by zero.
    const float cy = (y.constant - z.constant * k) / (1.0f - k * k);
    const float cz = (z.constant - y.constant * k) / (1.0f - k * k);
    const QVector3D q = cy * y.normal + cz * z.normal;
    const float t = (x.constant * QVector3D::dotProduct(x.normal, x.normal) - QVector3D::dotProduct(x.normal, q))
                    / QVector3D::dotProduct(x.normal, u);
    return q + t * u;
}

// Bit 0 of the index selects x, bit 1 y and bit 2 z. getWorldFrustrumPlanes() picks corners by
// these indices, and getFrustrumPoints() returns its points in the same order.
const QVector3D kNdcCorners[8]
    = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};

// An extent that cannot divide by zero, for degenerate boxes.
float extent(float low, float high)
{
    return std::max(high - low, 1e-6f);
}

} // namespace

QVector<QVector3D> ShadowMapManagerCulling::getWorldFrustrumPoints(const QMatrix4x4 &projection,
                                                                   const QMatrix4x4 &camera)
{
    const QMatrix4x4 inverseProjection = projection.inverted();
    const QMatrix4x4 inverseCamera = camera.inverted();
    QVector<QVector3D> points;
    for (const QVector3D &corner : kNdcCorners)
        points.append(unprojectCorner(inverseProjection, inverseCamera, corner));
    return points;
}

QVector<Plane> ShadowMapManagerCulling::getWorldFrustrumPlanes(const QMatrix4x4 &projection, const QMatrix4x4 &camera)
{
    const QVector<QVector3D> c = getWorldFrustrumPoints(projection, camera);
    // The order is near, far, left, top, right, bottom. The slicing replaces entries 0 and 1, and
    // getFrustrumPoints() relies on all six positions.
    return {Plane(c[0], c[1], c[3]), Plane(c[4], c[6], c[7]), Plane(c[6], c[4], c[0]),
            Plane(c[7], c[6], c[2]), Plane(c[5], c[7], c[3]), Plane(c[4], c[5], c[1])};
}

QVector<QVector3D> ShadowMapManagerCulling::getFrustrumPoints(const QVector<Plane> &planes)
{
    QVector<QVector3D> points;
    for (int k = 0; k < 8; ++k) {
        // For k = 5 this takes planes 4, 5 and 1, that is right, bottom and far, which meet in the
        // corner (1, -1, 1).
        const Plane &x = planes[(k & 1) ? 4 : 2];
        const Plane &y = planes[(k & 2) ? 3 : 5];
        const Plane &z = planes[k < 4 ? 0 : 1];
        points.append(intersectThreePlanes(x, y, z));
    }
    return points;
}

bool ShadowMapManagerCulling::setupCameras(const QMatrix4x4 *projection, const QMatrix4x4 *camera)
{
    if (!projection || !camera)
        return false;
    cameraFrustumPlanes = getWorldFrustrumPlanes(*projection, *camera);
    cameraFrustumPoints = getWorldFrustrumPoints(*projection, *camera);
    camerasSet = true;
    return true;
}

bool ShadowMapManagerCulling::setupScene(const ShadowMapManager::SceneBox *sceneBox)
{
    if (!sceneBox)
        return false;
    sceneBoxPoints = Bounds(sceneBox->first, sceneBox->second).corners();
    sceneSet = true;
    return true;
}

bool ShadowMapManagerCulling::setupPost()
{
    if (camerasSet && sceneSet) {
        const Bounds scene(sceneBoxPoints);
        visiblePoints = scene.frustrumClipped(cameraFrustumPlanes, cameraFrustumPoints);
        // Not clipped to the view, since something outside it can still throw a shadow into it.
        casterPoints = sceneBoxPoints;
        postReady = true;
        return true;
    }
    if (sceneSet) {
        visiblePoints = casterPoints = sceneBoxPoints;
        postReady = true;
        return true;
    }
    if (camerasSet) {
        // postReady is not raised for a camera alone, so processLightDirectional() declines and
        // the caller uses its fixed projection.
        visiblePoints = casterPoints = cameraFrustumPoints;
        return true;
    }
    return false;
}

void ShadowMapManagerCulling::setupLightCSMData(const ShadowMapManager::Light *light, ProcessCSMData &data)
{
    data.enabled = false;
    data.levels = 1;
    if (light->csmLevels() >= 2 && sceneSet && camerasSet) {
        data.enabled = true;
        data.levels = light->csmLevels();
        data.nearPoint = nearestScenePoint(cameraFrustumPlanes[0], cameraFrustumPlanes[1], sceneBoxPoints);
        data.farPoint = nearestScenePoint(cameraFrustumPlanes[1], cameraFrustumPlanes[0], sceneBoxPoints);
        data.splitDelta = data.farPoint - data.nearPoint;
        data.sceneBounds = Bounds(sceneBoxPoints);
    }
}

QVector<QVector3D> &ShadowMapManagerCulling::getSceneCameraFrustrumPointsCSM(int level, ProcessCSMData &data)
{
    if (!data.enabled)
        return visiblePoints;
    const float a = float(level) / float(data.levels);
    const float b = float(level + 1) / float(data.levels);
    // Squaring makes the slices thinner towards the near point: with 4 levels they end at 1/16,
    // 1/4, 9/16 and 1 of the way, each starting where the one before ended.
    const QVector3D p0 = data.nearPoint + (a * a) * data.splitDelta;
    const QVector3D p1 = data.nearPoint + (b * b) * data.splitDelta;
    QVector<Plane> slice = cameraFrustumPlanes;
    slice[0] = Plane(cameraFrustumPlanes[0].normal, p0);
    slice[1] = Plane(cameraFrustumPlanes[1].normal, p1);
    data.levelPoints = data.sceneBounds.frustrumClipped(slice, getFrustrumPoints(slice));
    return data.levelPoints;
}

bool ShadowMapManagerCulling::processLightDirectional(ShadowMapManager::RenderData &renderData,
                                                      ShadowMapManager::RenderData::ProjectorInfo &info,
                                                      const ShadowMapManager::Light *light, bool &changed)
{
    if (!postReady)
        return false;
    ProcessCSMData data;
    setupLightCSMData(light, data);
    const QMatrix4x4 lightToWorld = light->transform();
    const QMatrix4x4 worldToLight = lightToWorld.inverted();
    for (int level = 0; level < data.levels; ++level) {
        const QVector<QVector3D> &points = getSceneCameraFrustrumPointsCSM(level, data);
        // An empty slice takes no entry, so later levels move up and count can end below
        // data.levels.
        if (points.isEmpty())
            continue;
        const Bounds visible = transformedBounds(worldToLight, points);
        const QVector3D lo = visible.boxLowerBounds();
        const QVector3D hi = visible.boxUpperBounds();

        // Every caster under the level's footprint, however far behind it.
        const Bounds footprint(QVector3D(lo.x(), lo.y(), -1e20f), hi);
        const QVector<QVector3D> casters
            = transformedBounds(worldToLight, casterPoints).frustrumClipped(footprint.planes(), footprint.corners());
        const float zMin = casters.isEmpty() ? lo.z() : Bounds(casters).boxLowerBounds().z();

        // Centred first, then pulled in by 0.99, so that every level keeps its
        // whole footprint inside the map.
        QMatrix4x4 m;
        // With the flip, m * worldToLight has a negative determinant whether or not the light
        // transform mirrors, so both kinds keep the same handedness.
        if (lightToWorld.determinant() > 0.0)
            m.scale(1.0f, -1.0f, 1.0f);
        m.scale(0.99f, 0.99f, 1.0f);
        m.scale(2.0f / extent(lo.x(), hi.x()), 2.0f / extent(lo.y(), hi.y()), 1.0f);
        // Points meet the last call first. For x from 2 to 6, this step gives -2..2, the scale by
        // 2 / 4 gives -1..1 and the 0.99 gives -0.99..0.99.
        m.translate(-(lo.x() + hi.x()) / 2.0f, -(lo.y() + hi.y()) / 2.0f, 0.0f);
        // Depth runs from 0 at zMin to 1 at hi.z: with -10 and 10, a point at z = 0 lands on 0.5.
        m.scale(1.0f, 1.0f, 1.0f / extent(zMin, hi.z()));
        m.translate(0.0f, 0.0f, -zMin);

        const int entry = info.index + info.count;
        // When the transforms run out, the levels already stored are kept and the result is still
        // true.
        if (entry >= renderData.transforms.size())
            break;
        changed |= renderData.setTransform(entry, m * worldToLight);
        info.count += 1;
    }
    return true;
}

} // namespace Zel
} // namespace Oberline
