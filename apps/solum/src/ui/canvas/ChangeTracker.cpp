#include "ui/canvas/ChangeTracker.h"

#include "model/brookhold/ResourceHandle.h"
#include "ui/canvas/UndoCommands.h"

#include <QMetaObject>
#include <QMetaProperty>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <stdexcept>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

log4cplus::Logger &logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Undo.ChangeTracker");
    return instance;
}

// The type QMetaProperty::read gives the value: an enumeration's registered
// type or int, else the property's own.
int readType(const QMetaProperty &property)
{
    if (property.isEnumType()) {
        const QMetaEnum enumeration = property.enumerator();
        const QByteArray name = QByteArray(enumeration.scope()) + "::" + enumeration.name();
        const int type = QMetaType::type(name.constData());
        return type != QMetaType::UnknownType ? type : int(QMetaType::Int);
    }
    return property.userType();
}

// Whether a value of this type can be an object to track as well, as
// objectOfValue() would find it.
bool mayHoldObject(int type)
{
    if (type == QMetaType::UnknownType || type == QMetaType::QVariant)
        return true;
    return (QMetaType::typeFlags(type) & QMetaType::PointerToQObject) || type == qMetaTypeId<ObjectSP>();
}

int changedSlot()
{
    static const int slot = ChangeTracker::staticMetaObject.indexOfSlot("onObjectChanged(QString)");
    return slot;
}

void addReference(QObject *object)
{
    if (auto *counted = qobject_cast<Object *>(object))
        counted->incReferences();
}

void releaseReference(QObject *object)
{
    if (auto *counted = qobject_cast<Object *>(object))
        counted->decReferences();
}

int handleType()
{
    static const int type = qMetaTypeId<Brookhold::ResourceHandle>();
    return type;
}

// Handle values are recorded by their identifier, which is all that tells two
// apart: a handle kept in a QVariant is one more QObject for each value, bound
// to its resource for as long as the record lives. Each thread reads them into
// one handle of its own, left empty between reads; it is never destroyed, as
// it may outlive the manager.
Brookhold::ResourceHandle &readingHandle()
{
    thread_local Brookhold::ResourceHandle *handle = new Brookhold::ResourceHandle();
    return *handle;
}

// The value a command sets again: the handle a recorded identifier stands for.
QVariant commandValue(const QVariant &recorded, int type)
{
    if (type != handleType())
        return recorded;
    return QVariant::fromValue(Brookhold::ResourceHandle(recorded.toString()));
}

} // namespace

ChangeTracker::ChangeTracker(const TrackablePropertyTable *table)
    : m_table(table)
{
}

ChangeTracker::~ChangeTracker()
{
    for (auto it = m_tracked.constBegin(); it != m_tracked.constEnd(); ++it) {
        QObject *object = it.value()->object.data();
        if (object) {
            LOG4CPLUS_WARN(logger(), "Object '" << object->objectName().toLocal8Bit().constData() << "' "
                                                << object->metaObject()->className() << " hasn't been unregistered");
        } else {
            LOG4CPLUS_WARN(logger(), "Object '" << static_cast<const void *>(it.key())
                                                << "' (DESTROYED) hasn't been unregistered");
        }
        LOG4CPLUS_WARN(logger(), "    compile ChangeTracker with its debug mode enabled for details");
    }
    m_pending.reset();
    m_tracked.clear();
}

const ChangeTracker::ClassInfo &ChangeTracker::classOf(const QObject *object) const
{
    const QMetaObject *meta = object->metaObject();
    const auto known = m_classes.constFind(meta);
    if (known != m_classes.constEnd())
        return known.value();
    ClassInfo info;
    if (m_table) {
        for (const QMetaObject *each = meta; each && !info.list; each = each->superClass())
            info.list = trackablePropertiesOf(*m_table, QString::fromLatin1(each->className()));
    }
    if (info.list) {
        info.properties.reserve(info.list->size());
        for (const TrackableProperty &entry : *info.list) {
            ResolvedProperty resolved;
            const int index = meta->indexOfProperty(entry.name.toLatin1().constData());
            if (index >= 0) {
                resolved.property = meta->property(index);
                resolved.type = readType(resolved.property);
                const QMetaObject *declaring = resolved.property.enclosingMetaObject();
                resolved.call = declaring->d.static_metacall;
                resolved.index = index - declaring->propertyOffset();
                resolved.mayHoldObject = mayHoldObject(resolved.type);
            }
            info.properties.append(resolved);
        }
    }
    info.changedSignal = meta->indexOfSignal("objectChanged(QString)");
    return m_classes.insert(meta, info).value();
}

QVariant ChangeTracker::read(QObject *object, const ResolvedProperty &resolved)
{
    if (!resolved.property.isValid())
        return QVariant();
    if (!resolved.call || resolved.type == QMetaType::UnknownType)
        return resolved.property.read(object);
    if (resolved.type == handleType()) {
        Brookhold::ResourceHandle &handle = readingHandle();
        int status = -1;
        void *argv[] = {&handle, nullptr, &status};
        resolved.call(object, QMetaObject::ReadProperty, resolved.index, argv);
        const QString identifier = handle.stringIdentifier();
        // Let go of the resource at once: a record must not keep it.
        if (!identifier.isEmpty() || !handle.isDangling())
            handle.assignFound(QString(), Brookhold::ResourceSP());
        return identifier;
    }
    // As QMetaProperty::read does, with the type and the declaring class's
    // accessor found once.
    // The value is made here and shared with nobody: its storage is written
    // in place, without the detach that data() would check for.
    QVariant value;
    int status = -1;
    void *argv[] = {nullptr, &value, &status};
    void *storage = &value;
    if (resolved.type != QMetaType::QVariant) {
        value = QVariant(resolved.type, nullptr);
        storage = const_cast<void *>(value.constData());
    }
    argv[0] = storage;
    resolved.call(object, QMetaObject::ReadProperty, resolved.index, argv);
    if (status != -1)
        return value;
    if (argv[0] != storage)
        return QVariant(resolved.type, argv[0]);
    return value;
}

void ChangeTracker::registerObject(QObject *object, QObject *parent)
{
    if (!object)
        return;
    // A tracked object's class always has a list and a signal: asking the
    // class first finds or makes the record with one look-up.
    const ClassInfo &info = classOf(object);
    if (!info.list || info.changedSignal < 0)
        return;
    QSharedPointer<TrackedObject> &slot = m_tracked[object];
    if (slot) {
        ++slot->registrationCount;
        return;
    }

    addReference(object);
    // Stored before the properties are read, so that an object reached again
    // through its own values counts a registration instead of recursing.
    slot = QSharedPointer<TrackedObject>::create();
    TrackedObject *record = slot.data();
    record->object = object;
    const int count = info.list->size();
    record->snapshot.reserve(count);
    for (int i = 0; i < count; ++i) {
        const ResolvedProperty &property = info.properties.at(i);
        record->snapshot.append(read(object, property));
        if (!property.mayHoldObject)
            continue;
        if (QObject *held = objectOfValue(record->snapshot.at(i)))
            registerObject(held, object);
    }
    QMetaObject::connect(object, info.changedSignal, this, changedSlot());
    Q_UNUSED(parent)
}

void ChangeTracker::unregisterObject(QObject *object, QObject *parent)
{
    Q_UNUSED(parent)
    const auto it = m_tracked.find(object);
    if (!object || it == m_tracked.end())
        return;
    const QSharedPointer<TrackedObject> record = it.value();
    if (--record->registrationCount > 0)
        return;
    const ClassInfo &info = classOf(object);
    QMetaObject::disconnect(object, info.changedSignal, this, changedSlot());
    m_tracked.erase(it);
    if (record->interactiveNesting > 0)
        --m_interactiveCount;
    const int count = qMin(record->snapshot.size(), info.properties.size());
    for (int i = 0; i < count; ++i) {
        if (!info.properties.at(i).mayHoldObject)
            continue;
        if (QObject *held = objectOfValue(record->snapshot.at(i)))
            unregisterObject(held, object);
    }
    releaseReference(object);
}

QList<QObject *> ChangeTracker::heldObjects(QObject *object) const
{
    QList<QObject *> held;
    const TrackablePropertyList *list = listOf(object);
    if (!list)
        return held;
    const ClassInfo &info = classOf(object);
    for (const ResolvedProperty &property : info.properties) {
        if (!property.property.isValid() || property.type < QMetaType::User)
            continue;
        if (QObject *value = objectOfValue(read(object, property)))
            held.append(value);
    }
    return held;
}

void ChangeTracker::startInteractiveChange(QObject *object, int commandId)
{
    if (!object)
        return;
    QList<QObject *> objects{object};
    objects += heldObjects(object);
    for (QObject *each : qAsConst(objects)) {
        const QSharedPointer<TrackedObject> record = m_tracked.value(each);
        if (!record)
            continue;
        if (record->interactiveNesting++ == 0)
            ++m_interactiveCount;
        record->commandId = commandId;
    }
}

void ChangeTracker::stopInteractiveChange(QObject *object)
{
    if (!object)
        return;
    QList<QObject *> objects{object};
    objects += heldObjects(object);
    for (QObject *each : qAsConst(objects)) {
        const QSharedPointer<TrackedObject> record = m_tracked.value(each);
        if (!record)
            continue;
        if (record->interactiveNesting == 0)
            throw std::runtime_error("Tracked object has interactive mode off already.");
        if (--record->interactiveNesting == 0) {
            --m_interactiveCount;
            record->commandId = -1;
        }
    }
}

bool ChangeTracker::setTrackingBlocked(bool blocked)
{
    const bool previous = m_trackingBlocked;
    m_trackingBlocked = blocked;
    return previous;
}

QUndoCommand *ChangeTracker::takePendingCommand()
{
    return m_pending.release();
}

void ChangeTracker::onObjectChanged(const QString &property)
{
    QObject *changed = sender();
    const QSharedPointer<TrackedObject> record = m_tracked.value(changed);
    // Thrown inside a Qt slot: the exception must not leave it.
    if (!record) {
        LOG4CPLUS_ERROR(logger(), "Cannot find tracked object.");
        return;
    }
    const TrackablePropertyList *list = listOf(changed);
    if (!list)
        return;
    const bool multi = m_interactiveCount > 1;
    const TrackableProperty &entry = findTrackableProperty(*list, property);
    if (!entry.name.isEmpty())
        handle(*record, changed, entry, multi);
    if (auto *object = qobject_cast<Object *>(changed)) {
        for (const QString &dependent : object->getDependentProperties(property)) {
            const TrackableProperty &dependentEntry = findTrackableProperty(*list, dependent);
            if (!dependentEntry.name.isEmpty())
                handle(*record, changed, dependentEntry, multi);
        }
    }
}

namespace {

// Resource handles have no comparison of their own in QVariant, which would
// compare their bytes: a handle read again is then a change of nothing.
bool sameValue(const QVariant &oldValue, const QVariant &newValue)
{
    const int handleType = qMetaTypeId<Brookhold::ResourceHandle>();
    if (oldValue.userType() == handleType && newValue.userType() == handleType)
        return oldValue.value<Brookhold::ResourceHandle>() == newValue.value<Brookhold::ResourceHandle>();
    return oldValue == newValue;
}

} // namespace

void ChangeTracker::handle(TrackedObject &record, QObject *sender, const TrackableProperty &entry, bool multi)
{
    const ClassInfo &info = classOf(sender);
    const int position = int(&entry - info.list->constData());
    if (position < 0 || position >= record.snapshot.size())
        return;
    const ResolvedProperty &property = info.properties.at(position);
    const QVariant oldValue = record.snapshot.at(position);
    const QVariant newValue = read(sender, property);
    if (sameValue(oldValue, newValue))
        return;
    if (entry.trackOnly == 0 && !m_trackingBlocked && property.property.isWritable()) {
        const bool autoSaveBlocked = m_autoSaveBlock > 0;
        const QVariant oldCommandValue = commandValue(oldValue, property.type);
        const QVariant newCommandValue = commandValue(newValue, property.type);
        if (multi)
            m_pending.reset(new MultiObjectPropertyChangeCommand(record.commandId, sender, entry.name, oldCommandValue,
                                                                 newCommandValue, entry.label, autoSaveBlocked));
        else
            m_pending.reset(new PropertyChangeCommand(record.commandId, sender, entry.name, oldCommandValue,
                                                      newCommandValue, entry.label, autoSaveBlocked));
        emit commandGenerated();
    }
    QObject *oldObject = objectOfValue(oldValue);
    QObject *newObject = objectOfValue(newValue);
    if (oldObject != newObject) {
        if (oldObject)
            unregisterObject(oldObject, sender);
        if (newObject)
            registerObject(newObject, sender);
    }
    record.snapshot[position] = newValue;
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
