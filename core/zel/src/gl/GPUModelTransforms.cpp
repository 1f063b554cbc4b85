// The transform hierarchy, cameras and lights of GPUModel.
#include "gl/GPUModel.h"

#include "gl/InstanceDataCollection.h"
#include "gl/InstanceDataPlan.h"

#include <QVector3D>
#include <QVector4D>

namespace Oberline {
namespace Zel {

namespace {

const QString kModelMatrix = QStringLiteral("ModelMatrix");
const QString kPreviousModelMatrix = QStringLiteral("PreviousModelMatrix");
const QString kInverseModelMatrix = QStringLiteral("InverseModelMatrix");
const QString kModelNormalMatrix = QStringLiteral("ModelNormalMatrix");

// 64 bytes, the size of a mat4 of 4-byte floats.
constexpr quint64 kMatrixBytes = 16 * sizeof(float);

// A user packs a drawable handle into the low 32 bits and a command index into the high 32, as
// useTransform() writes them. Handle 5 with command 2 is 2 * 2^32 + 5 = 8589934597, and the mask
// gives back 5.
int userHandle(quint64 user)
{
    return int(quint32(user & 0xFFFFFFFFu));
}

int userCommand(quint64 user)
{
    return int(quint32(user >> 32));
}

// The sign of the triple product of the rows tells whether the matrix flips handedness. For a
// scale of (-1, 1, 1), x cross y is (0, 0, -1), and its dot product with z is -1, so it is
// mirrored. A zero row gives 0, which counts as not mirrored.
bool isMirrored(const QMatrix4x4 &world)
{
    const QVector3D x = world.row(0).toVector3D().normalized();
    const QVector3D y = world.row(1).toVector3D().normalized();
    const QVector3D z = world.row(2).toVector3D().normalized();
    return QVector3D::dotProduct(QVector3D::crossProduct(x, y), z) < 0.0f;
}

} // namespace

// The per-transform arrays run in parallel and must all grow here, or the index returned would not
// fit each of them. The world matrix is only a placeholder identity until updateTransforms(),
// which is why the entry starts dirty.
int GPUModel::addTransform(int parent, const QMatrix4x4 &local)
{
    const int index = _localTransforms.size();
    _localTransforms.append(local);
    _ignoreParentRotation.append(false);
    _worldTransforms.append(QMatrix4x4());
    _normalTransforms.append(QMatrix3x3());
    _transformParents.append(parent);
    _transformMirrored.append(false);
    _transformDirty.append(true);
    _transformVisibility.append(1);
    _transformUsers.append(QVector<quint64>());
    _transformsChanged = true;
    return index;
}

void GPUModel::setLocalTransform(int t, const QMatrix4x4 &local, bool ignoreParentRotation)
{
    if (_localTransforms.at(t) == local)
        return;
    _localTransforms[t] = local;
    _transformDirty[t] = true;
    _transformsChanged = true;
    _ignoreParentRotation[t] = ignoreParentRotation;
}

// Solves world = parent * local for local, so that the next update arrives at the given matrix.
// The parent's stored world matrix has to be current for that. The rotation flag is passed as
// false because the equation holds only for the plain product.
void GPUModel::setWorldTransform(int t, const QMatrix4x4 &world)
{
    const int parent = _transformParents.at(t);
    if (!isValidTransform(parent))
        setLocalTransform(t, world, false);
    else
        setLocalTransform(t, _worldTransforms.at(parent).inverted() * world, false);
}

void GPUModel::setTransformParent(int t, int parent)
{
    _transformParents[t] = parent;
}

void GPUModel::setTransformName(int t, const QString &name)
{
    _transformNames.insert(name, t);
}

int GPUModel::findTransform(const QString &name) const
{
    return _transformNames.value(name, kInvalidTransformRef);
}

QStringList GPUModel::transformNames() const
{
    return _transformNames.keys();
}

void GPUModel::setVisibility(int t, int state)
{
    _transformVisibility[t] = state;
}

// Links both ways: the transform learns which command's instance data to write, and the command
// learns which transform the culling passes should look at.
void GPUModel::useTransform(int handle, int command, int t)
{
    _transformUsers[t].append(quint64(quint32(handle)) | (quint64(quint32(command)) << 32));
    _drawables[_handles.at(handle)].commandTransforms[command] = t;
}

GPUModel::Drawable *GPUModel::userDrawable(quint64 user)
{
    // Users name drawables by handle; a sort moves drawables, the handle table follows.
    const int handle = userHandle(user);
    // A handle above the int range turns negative in userHandle(), hence the check on both ends.
    // The pointer returned leads into _drawables and must not be kept while that list changes.
    if (handle < 0 || handle >= _handles.size())
        return nullptr;
    return &_drawables[_handles.at(handle)];
}

// Returns false when nothing has changed since the last call, so the work is skipped for a still
// scene.
bool GPUModel::updateTransforms()
{
    if (!_transformsChanged)
        return false;
    const int count = _localTransforms.size();
    // Dirtiness is spread to children before any matrix is computed. updateTransform() clears
    // flags as it goes, so a child looked at after its parent's update would otherwise seem clean
    // and keep its old world matrix.
    for (int t = 0; t < count; ++t) {
        if (!_transformDirty.at(t) && isTransformDirty(_transformParents.at(t)))
            _transformDirty[t] = true;
    }
    for (int t = 0; t < count; ++t) {
        if (_transformDirty.at(t))
            updateTransform(t);
    }
    _transformsChanged = false;
    // The scene bounds are taken in world space, so they move with the transforms.
    _boundsDirty = true;
    return true;
}

// Computes the parent first by recursion, so the order of indices does not matter. An index out of
// range, such as the parent of a root, yields identity; a clean transform yields its stored
// matrix. In a loop of A and B, B gets A's old matrix and the recursion stops there.
QMatrix4x4 GPUModel::updateTransform(int t)
{
    if (t < 0 || t >= _localTransforms.size())
        return QMatrix4x4();
    if (!_transformDirty.at(t))
        return _worldTransforms.at(t);
    // Cleared first, so that a parent loop ends instead of recursing for ever.
    _transformDirty[t] = false;

    const QMatrix4x4 parent = updateTransform(_transformParents.at(t));
    const QMatrix4x4 &local = _localTransforms.at(t);
    QMatrix4x4 world;
    if (!_ignoreParentRotation.at(t)) {
        world = parent * local;
    } else {
        // The position still follows the parent in full, rotation included; only the orientation
        // is freed from it. The parent's scale is recovered from the lengths of its columns, and a
        // negative determinant is carried as a negative x scale, since lengths alone would lose
        // the mirroring.
        const QVector4D translation = (parent * local).column(3);
        const QVector3D c0 = parent.column(0).toVector3D();
        const QVector3D c1 = parent.column(1).toVector3D();
        const QVector3D c2 = parent.column(2).toVector3D();
        float sx = c0.length();
        const float sy = c1.length();
        const float sz = c2.length();
        if (QVector3D::dotProduct(QVector3D::crossProduct(c0, c1), c2) < 0.0f)
            sx = -sx;
        // Worked on a copy: rewriting the stored local matrix would drop its
        // translation and compound the scale at every later update.
        QMatrix4x4 own = local;
        own.setColumn(3, QVector4D(0.0f, 0.0f, 0.0f, 1.0f));
        // QMatrix4x4::scale() multiplies on the right, so the parent's scale acts along the
        // transform's own axes, before its local rotation.
        own.scale(sx, sy, sz);
        world.translate(translation.toVector3D());
        world = world * own;
    }

    _worldTransforms[t] = world;
    _normalTransforms[t] = world.normalMatrix();
    _transformMirrored[t] = isMirrored(world);

    const QMatrix4x4 inverse = world.inverted();
    // The member is a mat4 in every plan that has it: the 3 x 3 normal matrix in
    // its upper left, so shaders can use it on (normal, 1) as on (normal, 0).
    QMatrix4x4 normal4x4;
    const QMatrix3x3 &normal3x3 = _normalTransforms.at(t);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            normal4x4(row, column) = normal3x3(row, column);
    for (quint64 user : _transformUsers.at(t)) {
        Drawable *drawable = userDrawable(user);
        InstanceDataCollection *objectData = drawable ? drawable->objectData : nullptr;
        if (!objectData)
            continue;
        const int instance = userCommand(user);
        // The old model matrix has to be read and stored as the previous one before the new one
        // overwrites it.
        float previous[16] = {};
        objectData->get(instance, kModelMatrix, previous);
        objectData->set(instance, kPreviousModelMatrix, previous, kMatrixBytes);
        objectData->set(instance, kModelMatrix, world.constData(), kMatrixBytes);
        objectData->set(instance, kInverseModelMatrix, inverse.constData(), kMatrixBytes);
        // Unlike the other matrices, this one is written only if the plan has a member for it.
        if (objectData->plan() && objectData->plan()->contains(kModelNormalMatrix))
            objectData->set(instance, kModelNormalMatrix, normal4x4.constData(), kMatrixBytes);
    }
    return world;
}

// updateTransform() touches instance data only for transforms that were dirty, so one that has
// stopped would keep the previous matrix of its last move. Setting previous equal to current here
// removes that leftover motion.
void GPUModel::updatePreviousMatrices()
{
    for (const QVector<quint64> &users : _transformUsers) {
        for (quint64 user : users) {
            Drawable *drawable = userDrawable(user);
            InstanceDataCollection *objectData = drawable ? drawable->objectData : nullptr;
            if (!objectData)
                continue;
            float current[16] = {};
            objectData->get(userCommand(user), kModelMatrix, current);
            objectData->set(userCommand(user), kPreviousModelMatrix, current, kMatrixBytes);
        }
    }
}

int GPUModel::addCamera(const Camera &camera, const QString &name)
{
    _cameras.append(camera);
    _cameraNames.append(name);
    return _cameras.size() - 1;
}

bool GPUModel::setCamera(int index, const Camera &camera)
{
    if (index < 0 || index >= _cameras.size())
        return false;
    _cameras[index] = camera;
    return true;
}

// With duplicate names the first camera added is found.
int GPUModel::getCameraIndex(const QString &name) const
{
    const int index = _cameraNames.indexOf(name);
    return index < 0 ? kInvalidCameraIndex : index;
}

// The result is the inverse of the camera transform's world matrix, so it takes world space to
// camera space. A bad index or a camera without a valid transform gives identity.
QMatrix4x4 GPUModel::getCameraWorldSpaceMatrix(int index) const
{
    if (index < 0 || index >= _cameras.size())
        return QMatrix4x4();
    const int t = _cameras.at(index).transform;
    return isValidTransform(t) ? _worldTransforms.at(t).inverted() : QMatrix4x4();
}

// An index out of range uses a default Camera. The aspect, focal length and vertical aperture must
// not be zero, as they are divisors.
QMatrix4x4 GPUModel::getCameraProjectionMatrix(int index, float aspect) const
{
    Camera camera;
    if (index >= 0 && index < _cameras.size())
        camera = _cameras.at(index);
    // A clip distance of 0 means unset. The default is looked up at each call, so
    // setClipPlaneDefaults() also affects cameras added earlier.
    const float nearClip = camera.nearClip == 0.0f ? _defaultNearClip : camera.nearClip;
    const float farClip = camera.farClip == 0.0f ? _defaultFarClip : camera.farClip;
    const bool ortho = camera.projection == 1;
    // Scales film measures to the near plane by similar triangles; an orthographic camera uses
    // orthoDistance in place of the near distance.
    const float s = (ortho ? camera.orthoDistance : nearClip) / camera.focalLength;
    const float filmAspect = camera.horizontalAperture / camera.verticalAperture;
    // The window is fitted inside the film aperture. For a 36 x 24 aperture (film aspect 1.5) and
    // an aspect of 16:9, the half width stays 18 * s and the half height shrinks to 10.125 * s.
    // For an aspect of 1, the half height stays 12 * s and the half width is cut from 18 * s to 12
    // * s.
    const float halfWidth = camera.horizontalAperture * 0.5f * s * aspect / qMax(filmAspect, aspect);
    const float halfHeight = halfWidth / aspect;
    const float left = camera.horizontalOffset * s - halfWidth;
    const float right = camera.horizontalOffset * s + halfWidth;
    const float bottom = camera.verticalOffset * s - halfHeight;
    const float top = camera.verticalOffset * s + halfHeight;
    QMatrix4x4 projection;
    if (ortho)
        projection.ortho(left, right, bottom, top, nearClip, farClip);
    else
        projection.frustum(left, right, bottom, top, nearClip, farClip);
    return projection;
}

void GPUModel::setClipPlaneDefaults(float nearClip, float farClip)
{
    _defaultNearClip = nearClip;
    _defaultFarClip = farClip;
}

int GPUModel::addLight(const Light &light, const QString &name)
{
    _lights.append(light);
    _lightNames.append(name);
    return _lights.size() - 1;
}

} // namespace Zel
} // namespace Oberline
