#pragma once

#include "model/base/Object.h"

#include <QString>
#include <QVariant>

namespace Hueloom {

class PropertyReference;
using PropertyReferenceSP = ObjectPointer<PropertyReference>;

// Mirrors one named property of another model object as currentValue and
// writes values back into it. Subclasses may resolve a different actual
// object (an item's state, for example) than the one they were given.
// Its lock comes after every lock of the objects it follows: it never calls
// out while holding it.
class PropertyReference : public Object
{
    Q_OBJECT
    Q_PROPERTY(bool isValid READ isValid NOTIFY isValidChanged)
    Q_PROPERTY(QString trackedObjectFullName READ trackedObjectFullName NOTIFY trackedObjectChanged)
    Q_PROPERTY(QString trackedObjectName READ trackedObjectName NOTIFY trackedObjectChanged)
    Q_PROPERTY(Hueloom::ObjectSP trackedObject READ trackedObject WRITE setTrackedObject NOTIFY trackedObjectChanged)
    Q_PROPERTY(
        Hueloom::Object *trackedObjectPtr READ trackedObjectPtr WRITE setTrackedObjectPtr NOTIFY trackedObjectChanged)
    Q_PROPERTY(QString trackedProperty READ trackedProperty WRITE setTrackedProperty NOTIFY trackedPropertyChanged)
    Q_PROPERTY(QVariant currentValue READ currentValue WRITE setCurrentValue NOTIFY currentValueChanged)

public:
    PropertyReference();
    PropertyReference(const PropertyReference &other);
    ~PropertyReference() override;

    const PropertyReference &operator=(const PropertyReference &other);

    virtual PropertyReference *clone() const;
    virtual QString trackedObjectFullName() const;
    virtual QString trackedObjectName() const;

    ObjectSP trackedObject() const;
    Object *trackedObjectPtr() const;
    QString trackedProperty() const;
    QVariant currentValue() const;
    bool isValid() const;

    void setTrackedObject(const ObjectSP &object);
    void setTrackedObjectPtr(Object *object);
    void setTrackedProperty(const QString &property);
    void setCurrentValue(const QVariant &value);

signals:
    void isValidChanged();
    void trackedObjectChanged();
    void trackedPropertyChanged();
    void currentValueChanged();
    void currentValueObjectChanged();

protected slots:
    virtual void updateCurrentValue(const QString &property);
    void updateCurrentValue();

protected:
    virtual QVariant getPropertyValue(const ObjectSP &object, const QString &property);
    virtual void getActualTrackedObjectAndProperty(ObjectSP &object, QString &property);
    void registerDependentProperties();

private:
    void connectSelfSignals();
    // Resolves the actual object from the given starting object; returns
    // whether it changed. The caller does not hold the lock.
    bool reResolve(const ObjectSP &start);

    ObjectSP m_trackedObject;
    QString m_trackedProperty;
    ObjectSP m_actualTrackedObject;
    QString m_actualTrackedProperty;
    QVariant m_currentValue;
};

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::PropertyReferenceSP)
