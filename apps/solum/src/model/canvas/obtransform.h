#pragma once

#include "model/base/ObjectMutex.h"

#include <QMatrix4x4>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include <mutex>

namespace Hueloom {
namespace Canvas {

// Hears a local transform's changes before any connection to it does: the
// state or item that holds the transform as a member, without a connection
// per transform.
class TransformOwner
{
public:
    virtual void ownTransformChanged(const QString &property) = 0;

protected:
    ~TransformOwner() = default;
};

// The placement of an item: pivot, rotation (degrees about z), position,
// scale and stacking depth (zIndex). Not a model object: no reference count,
// no object mutex.
class Transform : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    Q_PROPERTY(QVector2D pivot READ pivot WRITE setPivot NOTIFY pivotChanged)
    Q_PROPERTY(QVector2D position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(QVector2D scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(float zIndex READ zIndex WRITE setZIndex NOTIFY zIndexChanged)
    Q_PROPERTY(QMatrix4x4 transform READ transform NOTIFY objectChanged)
    Q_PROPERTY(QMatrix4x4 invertedTransform READ invertedTransform NOTIFY objectChanged)

public:
    Transform();
    ~Transform() override;

    virtual void setRotation(float rotation) = 0;
    virtual float rotation() const = 0;
    virtual void setPivot(const QVector2D &pivot) = 0;
    Q_INVOKABLE virtual void setPivotPreserveWorldPosition(const QVector2D &pivot) = 0;
    virtual QVector2D pivot() const = 0;
    virtual void setPosition(const QVector2D &position) = 0;
    virtual QVector2D position() const = 0;
    virtual void setScale(const QVector2D &scale) = 0;
    Q_INVOKABLE virtual void setScalePreserveWorldPosition(const QVector2D &scale) = 0;
    virtual QVector2D scale() const = 0;
    virtual void setZIndex(float zIndex) = 0;
    virtual float zIndex() const = 0;
    Q_INVOKABLE virtual void applyTransform(const QMatrix4x4 &transform) = 0;
    virtual QMatrix4x4 transform() const = 0;
    virtual QMatrix4x4 invertedTransform() const = 0;

    void setPivot(float x, float y) { setPivot(QVector2D(x, y)); }
    void setPosition(float x, float y) { setPosition(QVector2D(x, y)); }
    void setScale(float x, float y) { setScale(QVector2D(x, y)); }
    Q_INVOKABLE void setPivotPreserveWorldPosition(float x, float y) { setPivotPreserveWorldPosition(QVector2D(x, y)); }
    Q_INVOKABLE void setScalePreserveWorldPosition(float x, float y) { setScalePreserveWorldPosition(QVector2D(x, y)); }

    // The rotation of the x axis under m, in degrees.
    static float rotationOfMatrix(const QMatrix4x4 &m);
    // Column lengths of the upper 2x3 block, signed by the diagonal.
    static QVector2D scaleOfMatrix(const QMatrix4x4 &m);
    // Qt's fuzzy comparison per component.
    static bool fuzzyEqual(float a, float b);
    static bool fuzzyEqual(const QVector2D &a, const QVector2D &b);
    static bool fuzzyEqual(const QVector3D &a, const QVector3D &b);

signals:
    void rotationChanged();
    void pivotChanged();
    void positionChanged();
    void scaleChanged();
    void zIndexChanged();
    void objectChanged(QString property);

protected:
    void notifyPropertyChanged(const QString &name)
    {
        const QString bare = name.mid(1);
        if (m_owner && !signalsBlocked())
            m_owner->ownTransformChanged(bare);
        emit objectChanged(bare);
    }
    // Emits `changed`, then tells the owner and emits objectChanged(name).
    void announce(void (Transform::*changed)(), const QString &name);
    void announceIf(bool changedValue, void (Transform::*changed)(), const QString &name);

    TransformOwner *m_owner = nullptr;
};

// The transform an item or a state stores: its placement in its parent.
class LocalTransform : public Transform
{
    Q_OBJECT

public:
    LocalTransform();
    LocalTransform(const LocalTransform &other);
    ~LocalTransform() override;

    // Neither copied nor assigned: the owner is the holder's own.
    LocalTransform &operator=(const LocalTransform &other);
    void setOwner(TransformOwner *owner) { m_owner = owner; }

    void setRotation(float rotation) override;
    float rotation() const override;
    void setPivot(const QVector2D &pivot) override;
    void setPivotPreserveWorldPosition(const QVector2D &pivot) override;
    QVector2D pivot() const override;
    void setPosition(const QVector2D &position) override;
    QVector2D position() const override;
    void setScale(const QVector2D &scale) override;
    void setScalePreserveWorldPosition(const QVector2D &scale) override;
    QVector2D scale() const override;
    void setZIndex(float zIndex) override;
    float zIndex() const override;
    void applyTransform(const QMatrix4x4 &transform) override;
    QMatrix4x4 transform() const override;
    QMatrix4x4 invertedTransform() const override;

    using Transform::setPivot;
    using Transform::setPivotPreserveWorldPosition;
    using Transform::setPosition;
    using Transform::setScale;
    using Transform::setScalePreserveWorldPosition;

private:
    // The simple setters' sequence; the signals go out after the lock is let go.
    template <typename Part, typename Value>
    void updateComponent(Part part, const Value &value, void (Transform::*changed)(), const QString &name);
    // Sets the pivot or the scale and moves the position so that the origin
    // keeps its place in the parent.
    void setPreservingWorldOrigin(QVector3D LocalTransform::*part, const QVector2D &value, void (Transform::*changed)(),
                                  const QString &name);
    // The caller holds the mutex.
    void calculateTransform() const;
    static QMatrix4x4 buildMatrix(const QVector3D &position, const QVector3D &pivot, float rotation,
                                  const QVector3D &scale);

    mutable bool m_dirty = true;
    mutable QMatrix4x4 m_transform;
    mutable QMatrix4x4 m_invertedTransform;
    // Recursive: the preserving setters and applyTransform read transform()
    // while holding it.
    mutable RecursiveMutex m_mutex;
    float m_rotation = 0.0f;
    QVector3D m_pivot{0.0f, 0.0f, 0.0f};
    QVector3D m_position{0.0f, 0.0f, 0.0f};
    QVector3D m_scale{1.0f, 1.0f, 1.0f};
};

// Tells a world transform where its parent lies.
class TransformHandle : public QObject
{
    Q_OBJECT

public:
    TransformHandle();
    ~TransformHandle() override;

    virtual bool isRoot() = 0;
    virtual QMatrix4x4 parentTransform() = 0;
    virtual QMatrix4x4 parentInvertedTransform() = 0;

signals:
    void transformChanged();
};

// A local transform seen in the sheet's space. Owns neither the local
// transform nor the handle; its owner destroys it first.
class WorldTransform : public Transform
{
    Q_OBJECT

public:
    WorldTransform(LocalTransform &localTransform, TransformHandle &handle);
    ~WorldTransform() override;

    void setRotation(float rotation) override;
    float rotation() const override;
    void setPivot(const QVector2D &pivot) override;
    void setPivotPreserveWorldPosition(const QVector2D &pivot) override;
    QVector2D pivot() const override;
    void setPosition(const QVector2D &position) override;
    QVector2D position() const override;
    void setScale(const QVector2D &scale) override;
    void setScalePreserveWorldPosition(const QVector2D &scale) override;
    QVector2D scale() const override;
    void setZIndex(float zIndex) override;
    float zIndex() const override;
    void applyTransform(const QMatrix4x4 &transform) override;
    QMatrix4x4 transform() const override;
    QMatrix4x4 invertedTransform() const override;

    using Transform::setPivot;
    using Transform::setPivotPreserveWorldPosition;
    using Transform::setPosition;
    using Transform::setScale;
    using Transform::setScalePreserveWorldPosition;

protected:
    void connectNotify(const QMetaMethod &signal) override;

private slots:
    void notifyParentTransformChanged();

private:
    // Passes the local transform's and the handle's notices on; made when
    // the first listener comes, as most states' world transforms have none.
    void forwardNotices();
    // A scale given in the sheet's space, in the parent's.
    QVector2D localScale(const QVector2D &scale) const;
    QMatrix4x4 calculateTransform() const;
    void checkAndSetParentTransformAndNotify(const QMatrix4x4 &parent) const;
    QMatrix4x4 cachedParentTransform() const;

    LocalTransform &m_local;
    TransformHandle &m_handle;
    mutable QMatrix4x4 m_parentTransform;
    // Guards the cached parent matrix only; never held while calling out.
    mutable QMutex m_mutex;
    std::once_flag m_forwarding;
};

} // namespace Canvas
} // namespace Hueloom
