/*
 * Keeps the placement of canvas items as rotation, pivot, position, scale and depth, and composes
 * 4x4 matrices from these parts. The local transform stores the parts under a mutex, marks its
 * matrices stale when a part changes and rebuilds them at the next read. The world transform
 * stores no parts: it converts values through the parent's matrix, which it gets from its handle,
 * and leaves the storing to the local one. Changes are announced after the lock is released, so
 * listeners can read the new values freely.
 */
#include "model/canvas/obtransform.h"

#include "base/Logging.h"
#include "model/base/ObjectMutex.h"
#include "model/base/PropertySetter.h"

#include <QtMath>

#include <cmath>

namespace Hueloom {
namespace Canvas {

namespace {

const float kRadiansToDegrees = 57.29578f;

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Canvas.Transform");
    return instance;
}

QMatrix4x4 rotationMatrix(float degrees)
{
    QMatrix4x4 m;
    m.rotate(degrees, 0.0f, 0.0f, 1.0f);
    return m;
}

QMatrix4x4 scaleMatrix(const QVector2D &scale)
{
    QMatrix4x4 m;
    m.scale(scale.x(), scale.y(), 1.0f);
    return m;
}

// Qt's inverse, or the identity (logged) when there is none.
QMatrix4x4 invertOrIdentity(const QMatrix4x4 &m, const char *method)
{
    bool invertible = false;
    const QMatrix4x4 inverse = m.inverted(&invertible);
    if (invertible)
        return inverse;
    // A zero scale on one axis is enough to get here, as the determinant is then 0.
    LOG4CPLUS_ERROR(logger(), method << "() - transform matrix is not invertible");
    return QMatrix4x4();
}

// The stored parts of a local transform as its setters see them: each reads
// as the value a setter takes, and assigning it marks the matrices stale.
struct RotationPart
{
    // A reference to the transform's own field: the part is passed by value, yet assigning to it
    // changes the transform.
    float &stored;
    bool &dirty;
    operator float() const { return stored; }
    void operator=(float value)
    {
        dirty = true;
        stored = value;
    }
};

struct PlanarPart
{
    QVector3D &stored;
    bool &dirty;
    operator QVector2D() const { return stored.toVector2D(); }
    void operator=(const QVector2D &value)
    {
        dirty = true;
        // Only x and y are written. For the position, z is the depth that DepthPart sets, so
        // moving an item in the plane leaves its depth alone.
        stored.setX(value.x());
        stored.setY(value.y());
    }
};

struct DepthPart
{
    QVector3D &stored;
    bool &dirty;
    operator float() const { return stored.z(); }
    void operator=(float value)
    {
        dirty = true;
        stored.setZ(value);
    }
};

} // namespace

Transform::Transform()
    : QObject(nullptr)
{
}

Transform::~Transform() = default;

float Transform::rotationOfMatrix(const QMatrix4x4 &m)
{
    // The first column is where the x axis ends up. For a quarter turn it is (0, 1), and atan2(1,
    // 0) gives 90 degrees.
    return std::atan2(m(1, 0), m(0, 0)) * kRadiansToDegrees;
}

// The length of a column is the size of the scale on that axis, and the sign comes from the
// diagonal: a scale of (-2, 3) has columns of length 2 and 3 and a negative first entry. A half
// turn therefore reads as (-1, -1), so a rotation meant to go with this scale must have the signs
// divided out, as LocalTransform::applyTransform() does.
QVector2D Transform::scaleOfMatrix(const QMatrix4x4 &m)
{
    float sx = QVector3D(m(0, 0), m(1, 0), m(2, 0)).length();
    float sy = QVector3D(m(0, 1), m(1, 1), m(2, 1)).length();
    if (m(0, 0) < 0.0f)
        sx = -sx;
    if (m(1, 1) < 0.0f)
        sy = -sy;
    return QVector2D(sx, sy);
}

bool Transform::fuzzyEqual(float a, float b)
{
    return FuzzyCompare()(a, b);
}

bool Transform::fuzzyEqual(const QVector2D &a, const QVector2D &b)
{
    return FuzzyCompare()(a, b);
}

bool Transform::fuzzyEqual(const QVector3D &a, const QVector3D &b)
{
    return FuzzyCompare()(a, b);
}

// Listeners of the single value hear first, then the owner, then those of objectChanged. The owner
// is reached by a plain call, which blocking signals would not stop, hence the test for it.
void Transform::announce(void (Transform::*changed)(), const QString &name)
{
    emit(this->*changed)();
    // Where its connection to objectChanged, the first one, would hear it.
    if (m_owner && !signalsBlocked())
        m_owner->ownTransformChanged(name);
    emit objectChanged(name);
}

void Transform::announceIf(bool changedValue, void (Transform::*changed)(), const QString &name)
{
    if (changedValue)
        announce(changed, name);
}

// LocalTransform

LocalTransform::LocalTransform() = default;

LocalTransform::LocalTransform(const LocalTransform &other)
    : Transform()
{
    // Only the parts are taken over. Owner, connections and matrices stay with the other
    // transform.
    ObjectMutexLocker locker(other.m_mutex);
    m_rotation = other.m_rotation;
    m_pivot = other.m_pivot;
    m_position = other.m_position;
    m_scale = other.m_scale;
}

LocalTransform::~LocalTransform() = default;

LocalTransform &LocalTransform::operator=(const LocalTransform &other)
{
    if (&other == this)
        return *this;
    float rotation;
    QVector3D pivot;
    QVector3D position;
    QVector3D scale;
    {
        // The other transform is read out completely before the own mutex is taken. As the two are
        // never held together here, assigning a to b and b to a on two threads cannot deadlock.
        ObjectMutexLocker locker(other.m_mutex);
        rotation = other.m_rotation;
        pivot = other.m_pivot;
        position = other.m_position;
        scale = other.m_scale;
    }

    bool rotationChanged = false;
    bool pivotChanged = false;
    bool positionChanged = false;
    bool scaleChanged = false;
    bool zIndexChanged = false;
    {
        ObjectMutexLocker locker(m_mutex);
        m_dirty = true;
        if (!fuzzyEqual(rotation, m_rotation)) {
            m_rotation = rotation;
            rotationChanged = true;
        }
        if (!fuzzyEqual(pivot, m_pivot)) {
            m_pivot = pivot;
            pivotChanged = true;
        }
        // Plane and depth share one vector but are compared apart, so a change of depth alone
        // announces zIndex and not position.
        if (!fuzzyEqual(position.toVector2D(), m_position.toVector2D())) {
            m_position.setX(position.x());
            m_position.setY(position.y());
            positionChanged = true;
        }
        if (!fuzzyEqual(scale, m_scale)) {
            m_scale = scale;
            scaleChanged = true;
        }
        if (!fuzzyEqual(position.z(), m_position.z())) {
            m_position.setZ(position.z());
            zIndexChanged = true;
        }
    }

    // A part that was equal within the tolerance kept its old value and is not announced.
    announceIf(rotationChanged, &Transform::rotationChanged, QStringLiteral("rotation"));
    announceIf(pivotChanged, &Transform::pivotChanged, QStringLiteral("pivot"));
    announceIf(positionChanged, &Transform::positionChanged, QStringLiteral("position"));
    announceIf(scaleChanged, &Transform::scaleChanged, QStringLiteral("scale"));
    announceIf(zIndexChanged, &Transform::zIndexChanged, QStringLiteral("zIndex"));
    return *this;
}

QMatrix4x4 LocalTransform::buildMatrix(const QVector3D &position, const QVector3D &pivot, float rotation,
                                       const QVector3D &scale)
{
    // Each call multiplies on the right, so a point goes through the steps from the last to the
    // first: pivot to the origin, scale, rotate, pivot back, then position. With pivot (10, 0) and
    // scale 2, x = 10 stays at 10 and x = 12 goes to 14.
    QMatrix4x4 m;
    m.translate(position.x(), position.y(), position.z());
    m.translate(pivot.x(), pivot.y(), 0.0f);
    m.rotate(rotation, 0.0f, 0.0f, 1.0f);
    m.scale(scale.x(), scale.y(), 1.0f);
    m.translate(-pivot.x(), -pivot.y(), 0.0f);
    return m;
}

// The caller must hold m_mutex. Both matrices are built together, so the inverse always belongs to
// the matrix beside it.
void LocalTransform::calculateTransform() const
{
    if (!m_dirty)
        return;
    m_dirty = false;
    m_transform = buildMatrix(m_position, m_pivot, m_rotation, m_scale);
    m_invertedTransform = invertOrIdentity(m_transform, "Hueloom::Canvas::LocalTransform::calculateTransform");
}

float LocalTransform::rotation() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_rotation;
}

QVector2D LocalTransform::pivot() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_pivot.toVector2D();
}

QVector2D LocalTransform::position() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_position.toVector2D();
}

QVector2D LocalTransform::scale() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_scale.toVector2D();
}

float LocalTransform::zIndex() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_position.z();
}

// Common path of the plain setters. The part's conversion supplies the old value for the
// comparison, and its assignment sets the dirty flag, so a value cannot be stored this way without
// marking the matrices stale.
template <typename Part, typename Value>
void LocalTransform::updateComponent(Part part, const Value &value, void (Transform::*changed)(), const QString &name)
{
    setLockedProperty<FuzzyCompare, SignalsAt::AfterUnlock>(m_mutex, part, value, [&] { announce(changed, name); });
}

void LocalTransform::setRotation(float rotation)
{
    updateComponent(RotationPart{m_rotation, m_dirty}, rotation, &Transform::rotationChanged,
                    QStringLiteral("rotation"));
}

void LocalTransform::setPivot(const QVector2D &pivot)
{
    updateComponent(PlanarPart{m_pivot, m_dirty}, pivot, &Transform::pivotChanged, QStringLiteral("pivot"));
}

void LocalTransform::setPosition(const QVector2D &position)
{
    updateComponent(PlanarPart{m_position, m_dirty}, position, &Transform::positionChanged, QStringLiteral("position"));
}

void LocalTransform::setScale(const QVector2D &scale)
{
    updateComponent(PlanarPart{m_scale, m_dirty}, scale, &Transform::scaleChanged, QStringLiteral("scale"));
}

void LocalTransform::setZIndex(float zIndex)
{
    // The depth is the z of the position and lands in row 2, column 3 of the matrix, where
    // WorldTransform reads it.
    updateComponent(DepthPart{m_position, m_dirty}, zIndex, &Transform::zIndexChanged, QStringLiteral("zIndex"));
}

void LocalTransform::setPreservingWorldOrigin(QVector3D LocalTransform::*part, const QVector2D &value,
                                              void (Transform::*changed)(), const QString &name)
{
    {
        ObjectMutexLocker locker(m_mutex);
        QVector3D &stored = this->*part;
        if (fuzzyEqual(value, stored.toVector2D()))
            return;
        // The origin is mapped before and after the change; the position
        // takes up the difference so that it stays in place.
        const QVector3D origin(0.0f, 0.0f, 0.0f);
        // This must run before the part changes, as it gives the old matrix. It locks m_mutex a
        // second time, so the mutex has to be recursive.
        const QVector3D before = transform().map(origin);
        stored.setX(value.x());
        stored.setY(value.y());
        // Built directly from the parts, because the cached matrix is still the old one. With
        // pivot (10, 0) and position 0, going from scale 1 to 2 sends the origin from 0 to -10, so
        // the position becomes 10 and the origin is back at 0.
        const QVector3D after = buildMatrix(m_position, m_pivot, m_rotation, m_scale).map(origin);
        m_position += before - after;
        m_dirty = true;
    }
    announce(&Transform::positionChanged, QStringLiteral("position"));
    announce(changed, name);
}

void LocalTransform::setPivotPreserveWorldPosition(const QVector2D &pivot)
{
    setPreservingWorldOrigin(&LocalTransform::m_pivot, pivot, &Transform::pivotChanged, QStringLiteral("pivot"));
}

void LocalTransform::setScalePreserveWorldPosition(const QVector2D &scale)
{
    setPreservingWorldOrigin(&LocalTransform::m_scale, scale, &Transform::scaleChanged, QStringLiteral("scale"));
}

void LocalTransform::applyTransform(const QMatrix4x4 &transform)
{
    bool rotationChanged = false;
    bool positionChanged = false;
    bool scaleChanged = false;
    bool zIndexChanged = false;
    {
        ObjectMutexLocker locker(m_mutex);
        // The new matrix stands on the left, so it acts after the present transform. The product
        // is then split back into the parts.
        const QMatrix4x4 composed = transform * this->transform();
        m_transform = composed;

        const QVector2D scale = scaleOfMatrix(composed);
        if (!fuzzyEqual(scale, m_scale.toVector2D())) {
            m_scale.setX(scale.x());
            m_scale.setY(scale.y());
            scaleChanged = true;
        }

        // A zero scale leaves no direction to read the rotation from: the
        // stored rotation stays.
        if (scale.x() != 0.0f && scale.y() != 0.0f) {
            // The top row holds cos times the x scale and -sin times the y scale. For 30 degrees
            // at scale 2 it is 1.732 and -1; divided by 2 this gives atan2(-0.5, 0.866), which is
            // -30 degrees, and the negative factor turns it into 30.
            const float rotation
                = std::atan2(composed(0, 1) / scale.y(), composed(0, 0) / scale.x()) * -kRadiansToDegrees;
            if (!fuzzyEqual(rotation, m_rotation)) {
                m_rotation = rotation;
                rotationChanged = true;
            }
        }

        // Pivot, rotation and scale already shift the origin by themselves, and the position is
        // what remains of the translation. With pivot (10, 0) and scale 2 they shift x by -10, so
        // a composed translation of 5 leaves a position of 15.
        QMatrix4x4 components;
        components.translate(m_pivot);
        components.rotate(m_rotation, 0.0f, 0.0f, 1.0f);
        components.scale(m_scale);
        components.translate(-m_pivot);
        const QVector3D position = composed.column(3).toVector3D() - components.column(3).toVector3D();
        if (!fuzzyEqual(position, m_position)) {
            // Compared before the position is overwritten, as the old depth is gone afterwards.
            zIndexChanged = !fuzzyEqual(position.z(), m_position.z());
            m_position = position;
            positionChanged = true;
        }

        m_invertedTransform = invertOrIdentity(composed, "Hueloom::Canvas::LocalTransform::applyTransform");
        // The product and its inverse are stored as they are, so the next read returns them
        // instead of rebuilding from the parts.
        m_dirty = false;
    }

    announceIf(rotationChanged, &Transform::rotationChanged, QStringLiteral("rotation"));
    announceIf(positionChanged, &Transform::positionChanged, QStringLiteral("position"));
    announceIf(scaleChanged, &Transform::scaleChanged, QStringLiteral("scale"));
    announceIf(zIndexChanged, &Transform::zIndexChanged, QStringLiteral("zIndex"));
}

QMatrix4x4 LocalTransform::transform() const
{
    ObjectMutexLocker locker(m_mutex);
    calculateTransform();
    return m_transform;
}

QMatrix4x4 LocalTransform::invertedTransform() const
{
    ObjectMutexLocker locker(m_mutex);
    calculateTransform();
    return m_invertedTransform;
}

// TransformHandle

TransformHandle::TransformHandle()
    : QObject(nullptr)
{
}

TransformHandle::~TransformHandle() = default;

// WorldTransform

WorldTransform::WorldTransform(LocalTransform &localTransform, TransformHandle &handle)
    : m_local(localTransform)
    , m_handle(handle)
{
}

// Qt calls this when something connects to one of this object's signals. The forwarding is thus
// set up with the first listener, and only once even if several threads connect at the same time.
void WorldTransform::connectNotify(const QMetaMethod &)
{
    std::call_once(m_forwarding, [this] { forwardNotices(); });
}

void WorldTransform::forwardNotices()
{
    // Direct connections pass a notice on at once, in the thread that changed the local transform.
    connect(&m_local, &Transform::rotationChanged, this, &Transform::rotationChanged, Qt::DirectConnection);
    connect(&m_local, &Transform::positionChanged, this, &Transform::positionChanged, Qt::DirectConnection);
    connect(&m_local, &Transform::scaleChanged, this, &Transform::scaleChanged, Qt::DirectConnection);
    connect(&m_local, &Transform::pivotChanged, this, &Transform::pivotChanged, Qt::DirectConnection);
    connect(&m_local, &Transform::zIndexChanged, this, &Transform::zIndexChanged, Qt::DirectConnection);
    connect(&m_local, &Transform::objectChanged, this, &Transform::objectChanged, Qt::DirectConnection);
    connect(&m_handle, &TransformHandle::transformChanged, this, &WorldTransform::notifyParentTransformChanged,
            Qt::DirectConnection);
}

WorldTransform::~WorldTransform() = default;

void WorldTransform::notifyParentTransformChanged()
{
    announce(&Transform::rotationChanged, QStringLiteral("rotation"));
    announce(&Transform::positionChanged, QStringLiteral("position"));
    announce(&Transform::scaleChanged, QStringLiteral("scale"));
}

void WorldTransform::checkAndSetParentTransformAndNotify(const QMatrix4x4 &parent) const
{
    ObjectMutexLocker locker(m_mutex);
    // Replaces the cached matrix only on a real difference and emits nothing.
    if (!qFuzzyCompare(parent, m_parentTransform))
        m_parentTransform = parent;
}

QMatrix4x4 WorldTransform::cachedParentTransform() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_parentTransform;
}

QMatrix4x4 WorldTransform::calculateTransform() const
{
    checkAndSetParentTransformAndNotify(m_handle.parentTransform());
    const QMatrix4x4 local = m_local.transform();
    // The parent stands on the left: a point goes through the local transform first and then
    // through the parent's.
    return cachedParentTransform() * local;
}

// A root's local transform is its world transform; any other's setters take
// the value into the parent's space first.
void WorldTransform::setRotation(float rotation)
{
    // With the parent turned by 30 degrees, a world rotation of 50 is stored as 20, and rotation()
    // adds the 30 again.
    m_local.setRotation(
        m_handle.isRoot() ? rotation : rotationOfMatrix(m_handle.parentInvertedTransform() * rotationMatrix(rotation)));
}

float WorldTransform::rotation() const
{
    if (m_handle.isRoot())
        return m_local.rotation();
    return rotationOfMatrix(m_handle.parentTransform() * rotationMatrix(m_local.rotation()));
}

void WorldTransform::setPivot(const QVector2D &pivot)
{
    // The pivot lies in the item's own coordinates, so it needs no conversion for the parent.
    m_local.setPivot(pivot);
}

void WorldTransform::setPivotPreserveWorldPosition(const QVector2D &pivot)
{
    m_local.setPivotPreserveWorldPosition(pivot);
}

QVector2D WorldTransform::pivot() const
{
    return m_local.pivot();
}

void WorldTransform::setPosition(const QVector2D &position)
{
    // If the parent scales by 2 and moves by (100, 0), the world position (120, 0) is stored as
    // (10, 0). For a parent matrix without an inverse, inverted() gives the identity and the value
    // is stored as it came.
    m_local.setPosition(
        m_handle.isRoot()
            ? position
            : m_handle.parentTransform().inverted().map(QVector3D(position.x(), position.y(), 0.0f)).toVector2D());
}

QVector2D WorldTransform::position() const
{
    if (m_handle.isRoot())
        return m_local.position();
    const QVector2D local = m_local.position();
    // Only the parent's matrix is applied, to the stored position, so the item's own pivot and
    // scale have no part in it. This is the reverse of setPosition().
    return m_handle.parentTransform().map(QVector3D(local.x(), local.y(), 0.0f)).toVector2D();
}

QVector2D WorldTransform::localScale(const QVector2D &scale) const
{
    // Under a parent of scale 2, a wanted world scale of 6 becomes a local 3.
    return m_handle.isRoot() ? scale : scaleOfMatrix(m_handle.parentInvertedTransform() * scaleMatrix(scale));
}

void WorldTransform::setScale(const QVector2D &scale)
{
    m_local.setScale(localScale(scale));
}

void WorldTransform::setScalePreserveWorldPosition(const QVector2D &scale)
{
    m_local.setScalePreserveWorldPosition(localScale(scale));
}

QVector2D WorldTransform::scale() const
{
    if (m_handle.isRoot())
        return m_local.scale();
    return scaleOfMatrix(transform());
}

void WorldTransform::setZIndex(float zIndex)
{
    // Depths add up along the tree: with the parent at 4, a world depth of 7 is stored as 3.
    m_local.setZIndex(m_handle.isRoot() ? zIndex : zIndex - m_handle.parentTransform()(2, 3));
}

float WorldTransform::zIndex() const
{
    if (m_handle.isRoot())
        return m_local.zIndex();
    return transform()(2, 3);
}

void WorldTransform::applyTransform(const QMatrix4x4 &transform)
{
    if (m_handle.isRoot()) {
        m_local.applyTransform(transform);
        return;
    }
    const QMatrix4x4 parent = cachedParentTransform();
    // Rewrites a change in world space as one in the parent's space, so that parent times new
    // local equals the change times the old world matrix. Under a parent of scale 2, a world shift
    // of 10 becomes a local shift of 5.
    m_local.applyTransform(invertOrIdentity(parent, "Hueloom::Canvas::WorldTransform::applyTransform") * transform
                           * parent);
}

QMatrix4x4 WorldTransform::transform() const
{
    if (m_handle.isRoot())
        return m_local.transform();
    return calculateTransform();
}

QMatrix4x4 WorldTransform::invertedTransform() const
{
    if (m_handle.isRoot())
        return m_local.invertedTransform();
    // Inverted anew on each call, since the parent can change without the local transform
    // noticing.
    return invertOrIdentity(calculateTransform(), "Hueloom::Canvas::WorldTransform::invertedTransform");
}

} // namespace Canvas
} // namespace Hueloom
