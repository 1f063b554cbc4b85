#include "model/canvas/obtransform.h"

#include "base/Logging.h"
#include "model/base/ObjectMutex.h"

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
    LOG4CPLUS_ERROR(logger(), method << "() - transform matrix is not invertible");
    return QMatrix4x4();
}

} // namespace

Transform::Transform()
    : QObject(nullptr)
{
}

Transform::~Transform() = default;

float Transform::rotationOfMatrix(const QMatrix4x4 &m)
{
    return std::atan2(m(1, 0), m(0, 0)) * kRadiansToDegrees;
}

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
    return qFuzzyCompare(a, b);
}

bool Transform::fuzzyEqual(const QVector2D &a, const QVector2D &b)
{
    return fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y());
}

bool Transform::fuzzyEqual(const QVector3D &a, const QVector3D &b)
{
    return fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y()) && fuzzyEqual(a.z(), b.z());
}

// LocalTransform

LocalTransform::LocalTransform() = default;

LocalTransform::LocalTransform(const LocalTransform &other)
    : Transform()
{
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

    if (rotationChanged) {
        emit this->rotationChanged();
        emit objectChanged(QStringLiteral("rotation"));
    }
    if (pivotChanged) {
        emit this->pivotChanged();
        emit objectChanged(QStringLiteral("pivot"));
    }
    if (positionChanged) {
        emit this->positionChanged();
        emit objectChanged(QStringLiteral("position"));
    }
    if (scaleChanged) {
        emit this->scaleChanged();
        emit objectChanged(QStringLiteral("scale"));
    }
    if (zIndexChanged) {
        emit this->zIndexChanged();
        emit objectChanged(QStringLiteral("zIndex"));
    }
    return *this;
}

QMatrix4x4 LocalTransform::buildMatrix(const QVector3D &position, const QVector3D &pivot, float rotation,
                                       const QVector3D &scale)
{
    QMatrix4x4 m;
    m.translate(position.x(), position.y(), position.z());
    m.translate(pivot.x(), pivot.y(), 0.0f);
    m.rotate(rotation, 0.0f, 0.0f, 1.0f);
    m.scale(scale.x(), scale.y(), 1.0f);
    m.translate(-pivot.x(), -pivot.y(), 0.0f);
    return m;
}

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

void LocalTransform::setRotation(float rotation)
{
    {
        ObjectMutexLocker locker(m_mutex);
        if (fuzzyEqual(rotation, m_rotation))
            return;
        m_dirty = true;
        m_rotation = rotation;
    }
    emit rotationChanged();
    emit objectChanged(QStringLiteral("rotation"));
}

void LocalTransform::setPivot(const QVector2D &pivot)
{
    {
        ObjectMutexLocker locker(m_mutex);
        if (fuzzyEqual(pivot, m_pivot.toVector2D()))
            return;
        m_dirty = true;
        m_pivot.setX(pivot.x());
        m_pivot.setY(pivot.y());
    }
    emit pivotChanged();
    emit objectChanged(QStringLiteral("pivot"));
}

void LocalTransform::setPosition(const QVector2D &position)
{
    {
        ObjectMutexLocker locker(m_mutex);
        if (fuzzyEqual(position, m_position.toVector2D()))
            return;
        m_dirty = true;
        m_position.setX(position.x());
        m_position.setY(position.y());
    }
    emit positionChanged();
    emit objectChanged(QStringLiteral("position"));
}

void LocalTransform::setScale(const QVector2D &scale)
{
    {
        ObjectMutexLocker locker(m_mutex);
        if (fuzzyEqual(scale, m_scale.toVector2D()))
            return;
        m_dirty = true;
        m_scale.setX(scale.x());
        m_scale.setY(scale.y());
    }
    emit scaleChanged();
    emit objectChanged(QStringLiteral("scale"));
}

void LocalTransform::setZIndex(float zIndex)
{
    {
        ObjectMutexLocker locker(m_mutex);
        if (fuzzyEqual(zIndex, m_position.z()))
            return;
        m_dirty = true;
        m_position.setZ(zIndex);
    }
    emit zIndexChanged();
    emit objectChanged(QStringLiteral("zIndex"));
}

void LocalTransform::setPivotPreserveWorldPosition(const QVector2D &pivot)
{
    {
        ObjectMutexLocker locker(m_mutex);
        if (fuzzyEqual(pivot, m_pivot.toVector2D()))
            return;
        const QVector3D origin(0.0f, 0.0f, 0.0f);
        const QVector3D before = transform().map(origin);
        const QVector3D newPivot(pivot.x(), pivot.y(), 0.0f);
        const QVector3D after = buildMatrix(m_position, newPivot, m_rotation, m_scale).map(origin);
        m_position += before - after;
        m_pivot.setX(pivot.x());
        m_pivot.setY(pivot.y());
        m_dirty = true;
    }
    emit positionChanged();
    emit objectChanged(QStringLiteral("position"));
    emit pivotChanged();
    emit objectChanged(QStringLiteral("pivot"));
}

void LocalTransform::setScalePreserveWorldPosition(const QVector2D &scale)
{
    {
        ObjectMutexLocker locker(m_mutex);
        if (fuzzyEqual(scale, m_scale.toVector2D()))
            return;
        const QVector3D origin(0.0f, 0.0f, 0.0f);
        const QVector3D before = transform().map(origin);
        const QVector3D newScale(scale.x(), scale.y(), 1.0f);
        const QVector3D after = buildMatrix(m_position, m_pivot, m_rotation, newScale).map(origin);
        m_position += before - after;
        m_scale.setX(scale.x());
        m_scale.setY(scale.y());
        m_dirty = true;
    }
    emit positionChanged();
    emit objectChanged(QStringLiteral("position"));
    emit scaleChanged();
    emit objectChanged(QStringLiteral("scale"));
}

void LocalTransform::applyTransform(const QMatrix4x4 &transform)
{
    bool rotationChanged = false;
    bool positionChanged = false;
    bool scaleChanged = false;
    bool zIndexChanged = false;
    {
        ObjectMutexLocker locker(m_mutex);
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
            const float rotation = std::atan2(composed(0, 1) / scale.y(), composed(0, 0) / scale.x()) * -kRadiansToDegrees;
            if (!fuzzyEqual(rotation, m_rotation)) {
                m_rotation = rotation;
                rotationChanged = true;
            }
        }

        QMatrix4x4 components;
        components.translate(m_pivot);
        components.rotate(m_rotation, 0.0f, 0.0f, 1.0f);
        components.scale(m_scale);
        components.translate(-m_pivot);
        const QVector3D position = composed.column(3).toVector3D() - components.column(3).toVector3D();
        if (!fuzzyEqual(position, m_position)) {
            zIndexChanged = !fuzzyEqual(position.z(), m_position.z());
            m_position = position;
            positionChanged = true;
        }

        m_invertedTransform = invertOrIdentity(composed, "Hueloom::Canvas::LocalTransform::applyTransform");
        m_dirty = false;
    }

    if (rotationChanged) {
        emit this->rotationChanged();
        emit objectChanged(QStringLiteral("rotation"));
    }
    if (positionChanged) {
        emit this->positionChanged();
        emit objectChanged(QStringLiteral("position"));
    }
    if (scaleChanged) {
        emit this->scaleChanged();
        emit objectChanged(QStringLiteral("scale"));
    }
    if (zIndexChanged) {
        emit this->zIndexChanged();
        emit objectChanged(QStringLiteral("zIndex"));
    }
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
    emit rotationChanged();
    emit objectChanged(QStringLiteral("rotation"));
    emit positionChanged();
    emit objectChanged(QStringLiteral("position"));
    emit scaleChanged();
    emit objectChanged(QStringLiteral("scale"));
}

void WorldTransform::checkAndSetParentTransformAndNotify(const QMatrix4x4 &parent) const
{
    ObjectMutexLocker locker(m_mutex);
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
    return cachedParentTransform() * local;
}

void WorldTransform::setRotation(float rotation)
{
    if (m_handle.isRoot()) {
        m_local.setRotation(rotation);
        return;
    }
    m_local.setRotation(rotationOfMatrix(m_handle.parentInvertedTransform() * rotationMatrix(rotation)));
}

float WorldTransform::rotation() const
{
    if (m_handle.isRoot())
        return m_local.rotation();
    return rotationOfMatrix(m_handle.parentTransform() * rotationMatrix(m_local.rotation()));
}

void WorldTransform::setPivot(const QVector2D &pivot)
{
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
    if (m_handle.isRoot()) {
        m_local.setPosition(position);
        return;
    }
    const QVector3D local = m_handle.parentTransform().inverted().map(QVector3D(position.x(), position.y(), 0.0f));
    m_local.setPosition(local.toVector2D());
}

QVector2D WorldTransform::position() const
{
    if (m_handle.isRoot())
        return m_local.position();
    const QVector2D local = m_local.position();
    return m_handle.parentTransform().map(QVector3D(local.x(), local.y(), 0.0f)).toVector2D();
}

void WorldTransform::setScale(const QVector2D &scale)
{
    if (m_handle.isRoot()) {
        m_local.setScale(scale);
        return;
    }
    m_local.setScale(scaleOfMatrix(m_handle.parentInvertedTransform() * scaleMatrix(scale)));
}

void WorldTransform::setScalePreserveWorldPosition(const QVector2D &scale)
{
    if (m_handle.isRoot()) {
        m_local.setScalePreserveWorldPosition(scale);
        return;
    }
    m_local.setScalePreserveWorldPosition(scaleOfMatrix(m_handle.parentInvertedTransform() * scaleMatrix(scale)));
}

QVector2D WorldTransform::scale() const
{
    if (m_handle.isRoot())
        return m_local.scale();
    return scaleOfMatrix(transform());
}

void WorldTransform::setZIndex(float zIndex)
{
    if (m_handle.isRoot()) {
        m_local.setZIndex(zIndex);
        return;
    }
    m_local.setZIndex(zIndex - m_handle.parentTransform()(2, 3));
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
    m_local.applyTransform(invertOrIdentity(parent, "Hueloom::Canvas::WorldTransform::applyTransform") * transform * parent);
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
    return invertOrIdentity(calculateTransform(), "Hueloom::Canvas::WorldTransform::invertedTransform");
}

} // namespace Canvas
} // namespace Hueloom
