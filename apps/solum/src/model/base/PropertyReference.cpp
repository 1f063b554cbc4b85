/*
 * Follows one property of another object and keeps a copy of its value. The requested target
 * (m_trackedObject, m_trackedProperty) is resolved by reResolve() into the actual one, whose
 * objectChanged() signal drives updateCurrentValue(). That method reads the property again and
 * emits currentValueChanged() when the value differs, while setCurrentValue() writes the other
 * way, to the tracked object. The mutex guards the fields, but is released before the tracked
 * object is read or written, because that object's lock comes first.
 */
#include "model/base/PropertyReference.h"

namespace Hueloom {

namespace {

// The QObject inside a variant, if the variant holds one whose class can
// tell about its own changes.
QObject *notifyingObject(const QVariant &value)
{
    QObject *object = nullptr;
    // The temporary ObjectSP gives up its reference at the end of the statement, so the raw
    // pointer relies on the variant still holding the object.
    if (value.userType() == qMetaTypeId<ObjectSP>())
        object = value.value<ObjectSP>().data();
    else if (value.canConvert<QObject *>())
        object = value.value<QObject *>();
    if (!object)
        return nullptr;
    // The string-based connections in updateCurrentValue() are resolved at run time, so a class
    // without exactly this signal has to be sorted out here.
    if (object->metaObject()->indexOfSignal("objectChanged(QString)") < 0)
        return nullptr;
    return object;
}

} // namespace

PropertyReference::PropertyReference()
{
    registerDependentProperties();
    connectSelfSignals();
}

PropertyReference::PropertyReference(const PropertyReference &other)
    : Object(other)
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_trackedObject = other.m_trackedObject;
        m_trackedProperty = other.m_trackedProperty;
        m_actualTrackedObject = other.m_actualTrackedObject;
        m_actualTrackedProperty = other.m_actualTrackedProperty;
        m_currentValue = other.m_currentValue;
    }
    registerDependentProperties();
    connectSelfSignals();
    // QObject connections do not come along with copied members, so the copy must subscribe to the
    // tracked object itself.
    if (m_actualTrackedObject) {
        connect(m_actualTrackedObject.data(), qOverload<const QString &>(&Object::objectChanged), this,
                qOverload<const QString &>(&PropertyReference::updateCurrentValue));
    }
}

PropertyReference::~PropertyReference() = default;

const PropertyReference &PropertyReference::operator=(const PropertyReference &other)
{
    Object::operator=(other);
    // The values pass through locals so that this body never holds both locks; two references
    // assigned to each other on different threads would otherwise wait for one another.
    ObjectSP trackedObject;
    QString trackedProperty;
    ObjectSP actualObject;
    QString actualProperty;
    QVariant currentValue;
    {
        ObjectMutexLocker locker(other.mutex());
        trackedObject = other.m_trackedObject;
        trackedProperty = other.m_trackedProperty;
        actualObject = other.m_actualTrackedObject;
        actualProperty = other.m_actualTrackedProperty;
        currentValue = other.m_currentValue;
    }
    ObjectMutexLocker locker(mutex());
    m_trackedObject = trackedObject;
    m_trackedProperty = trackedProperty;
    m_actualTrackedObject = actualObject;
    m_actualTrackedProperty = actualProperty;
    m_currentValue = currentValue;
    return *this;
}

void PropertyReference::registerDependentProperties()
{
    // trackedObjectPtr exposes the same field as a raw pointer, so it changes whenever
    // trackedObject does.
    addDependentProperties(QStringLiteral("trackedObject"), {QStringLiteral("trackedObjectPtr")});
}

// isValid() is computed from the object and the property name, so a change of either is passed on
// as a possible change of validity.
void PropertyReference::connectSelfSignals()
{
    connect(this, &PropertyReference::trackedObjectChanged, this, &PropertyReference::isValidChanged);
    connect(this, &PropertyReference::trackedPropertyChanged, this, &PropertyReference::isValidChanged);
}

PropertyReference *PropertyReference::clone() const
{
    // The copying constructor takes the lock itself.
    return new PropertyReference(*this);
}

QString PropertyReference::trackedObjectFullName() const
{
    return trackedObjectName();
}

QString PropertyReference::trackedObjectName() const
{
    const ObjectSP object = trackedObject();
    return object ? object->name() : QString();
}

ObjectSP PropertyReference::trackedObject() const
{
    return lockedProperty(m_trackedObject);
}

// The pointer is returned without a reference; a caller that keeps it needs its own ObjectSP, or
// should use trackedObject().
Object *PropertyReference::trackedObjectPtr() const
{
    ObjectMutexLocker locker(mutex());
    return m_trackedObject.data();
}

QString PropertyReference::trackedProperty() const
{
    return lockedProperty(m_trackedProperty);
}

QVariant PropertyReference::currentValue() const
{
    return lockedProperty(m_currentValue);
}

// Judges the requested target alone: an object and a non-empty name are enough, even if the object
// has no such property.
bool PropertyReference::isValid() const
{
    ObjectMutexLocker locker(mutex());
    return m_trackedObject && !m_trackedProperty.isEmpty();
}

// Returns true only when the actual object changed. A new property name is stored in either case
// but does not affect the result, so callers interested in the name must not rely on it.
bool PropertyReference::reResolve(const ObjectSP &start)
{
    // Resolving reaches other objects, so it runs without the lock.
    ObjectSP resolved = start;
    QString resolvedProperty;
    getActualTrackedObjectAndProperty(resolved, resolvedProperty);
    ObjectMutexLocker locker(mutex());
    m_actualTrackedProperty = resolvedProperty;
    if (resolved == m_actualTrackedObject)
        return false;
    // Moves the subscription along with the object. The equality check above keeps an unchanged
    // object from being connected twice, which would run the update twice per change.
    if (m_actualTrackedObject) {
        disconnect(m_actualTrackedObject.data(), qOverload<const QString &>(&Object::objectChanged), this,
                   qOverload<const QString &>(&PropertyReference::updateCurrentValue));
    }
    m_actualTrackedObject = resolved;
    if (m_actualTrackedObject) {
        connect(m_actualTrackedObject.data(), qOverload<const QString &>(&Object::objectChanged), this,
                qOverload<const QString &>(&PropertyReference::updateCurrentValue));
    }
    return true;
}

// The new object is stored before resolving, because getActualTrackedObjectAndProperty() reads it
// from the member. If the actual object stays the same, no value is read and no signal is emitted.
void PropertyReference::setTrackedObject(const ObjectSP &object)
{
    {
        ObjectMutexLocker locker(mutex());
        if (object != m_trackedObject)
            m_trackedObject = object;
    }
    if (!reResolve(object))
        return;
    updateCurrentValue(QString());
    emit trackedObjectChanged();
    notifyPropertyChanged(QStringLiteral("_trackedObject"));
}

void PropertyReference::setTrackedObjectPtr(Object *object)
{
    setTrackedObject(ObjectSP(object));
}

void PropertyReference::setTrackedProperty(const QString &property)
{
    ObjectSP actual;
    {
        ObjectMutexLocker locker(mutex());
        if (property == m_trackedProperty)
            return;
        m_trackedProperty = property;
        actual = m_actualTrackedObject;
    }
    // The result is ignored on purpose: the object usually stays the same here, yet another
    // property has to be read and announced.
    reResolve(actual);
    updateCurrentValue(QString());
    emit trackedPropertyChanged();
    notifyPropertyChanged(QStringLiteral("_trackedProperty"));
}

void PropertyReference::updateCurrentValue()
{
    updateCurrentValue(QString());
}

void PropertyReference::updateCurrentValue(const QString &property)
{
    // The reference's lock comes after the tracked object's (whose changes
    // reach it with that object held), so the value is read without it.
    ObjectSP object;
    QString actualProperty;
    {
        ObjectMutexLocker locker(mutex());
        object = m_actualTrackedObject;
        actualProperty = m_actualTrackedProperty;
    }
    // An empty property name means "read regardless", as the setters ask for. Otherwise a change
    // of an unrelated property ends here without a read. With no object the update goes on, so
    // that the old value gets replaced.
    const bool refresh = !object || property.isEmpty() || object->isDependentProperty(property, actualProperty);
    if (!refresh)
        return;
    const QVariant value = getPropertyValue(object, actualProperty);
    ObjectMutexLocker locker(mutex());
    if (value == m_currentValue)
        return;
    // The old object must be disconnected before m_currentValue is overwritten, since the variant
    // may hold the last reference to it.
    if (QObject *old = notifyingObject(m_currentValue))
        disconnect(old, SIGNAL(objectChanged(QString)), this, SIGNAL(currentValueObjectChanged()));
    m_currentValue = value;
    if (QObject *current = notifyingObject(m_currentValue))
        connect(current, SIGNAL(objectChanged(QString)), this, SIGNAL(currentValueObjectChanged()));
    // Unlocked first, so that slots can call currentValue() and other locking getters.
    locker.unlock();
    emit currentValueChanged();
}

// Both names are answered from the requested object, not from the one passed in; other properties
// come from the passed object. Without an object they yield an invalid variant, whereas the two
// names yield an empty string.
QVariant PropertyReference::getPropertyValue(const ObjectSP &object, const QString &property)
{
    if (property == QLatin1String("name"))
        return QVariant(trackedObjectName());
    if (property == QLatin1String("fullName"))
        return QVariant(trackedObjectFullName());
    return object ? object->property(property) : QVariant();
}

// Overwrites both arguments, under one lock, so that object and property name belong together.
void PropertyReference::getActualTrackedObjectAndProperty(ObjectSP &object, QString &property)
{
    ObjectMutexLocker locker(mutex());
    object = m_trackedObject;
    property = m_trackedProperty;
}

// Writes through to the tracked object and leaves m_currentValue alone; the cached value follows
// when the object reports the change. Without an actual object or property name the value is
// dropped.
void PropertyReference::setCurrentValue(const QVariant &value)
{
    ObjectMutexLocker locker(mutex());
    if (!m_actualTrackedObject || m_actualTrackedProperty.isEmpty())
        return;
    // The local copies stay usable after unlocking, even if another thread changes the target. The
    // write must run unlocked, as its change signal can lead straight back into
    // updateCurrentValue().
    const ObjectSP object = m_actualTrackedObject;
    const QString property = m_actualTrackedProperty;
    locker.unlock();
    object->setProperty(property, value);
}

} // namespace Hueloom
