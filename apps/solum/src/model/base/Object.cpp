#include "model/base/Object.h"

#include <QMetaMethod>
#include <QPointer>
#include <QThread>
#include <QVector>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace Hueloom {

namespace {

// Holds an object's bubbling-parent flag; held for a load and a count only.
class BubblingParentLocker
{
public:
    explicit BubblingParentLocker(std::atomic_flag &flag)
        : m_flag(flag)
    {
        while (m_flag.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~BubblingParentLocker() { m_flag.clear(std::memory_order_release); }
    BubblingParentLocker(const BubblingParentLocker &) = delete;
    BubblingParentLocker &operator=(const BubblingParentLocker &) = delete;

private:
    std::atomic_flag &m_flag;
};

log4cplus::Logger &objectLogger()
{
    static log4cplus::Logger logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("Model.Object"));
    return logger;
}

using ObjectSignal5 = void (Object::*)(Object *, Object *, int, Object *, int);

// Method indexes of the signals every object connects. Connecting by index
// costs neither a slot object nor a search of the meta-object per call, and
// a tree of many thousand objects makes a dozen connections per object.
struct SignalIndexes
{
    int thumbnailChanged;
    int objectChanged;
    int aboutToBeMoved;
    int childAboutToBeMoved;
    int moved;
    int childMoved;
    int parentMoved;
    int relayChildThumbnailChanged;
    int relayChildChanged;
    int relayChildAboutToBeMoved;
    int relayChildMoved;
};

const SignalIndexes &signalIndexes()
{
    static const SignalIndexes indexes = [] {
        using Changed2 = void (Object::*)(Object *, const QString &);
        SignalIndexes result;
        result.thumbnailChanged = QMetaMethod::fromSignal(&Object::thumbnailChanged).methodIndex();
        result.objectChanged = QMetaMethod::fromSignal(static_cast<Changed2>(&Object::objectChanged)).methodIndex();
        result.aboutToBeMoved
            = QMetaMethod::fromSignal(static_cast<ObjectSignal5>(&Object::objectAboutToBeMoved)).methodIndex();
        result.childAboutToBeMoved
            = QMetaMethod::fromSignal(static_cast<ObjectSignal5>(&Object::objectChildAboutToBeMoved)).methodIndex();
        result.moved = QMetaMethod::fromSignal(static_cast<ObjectSignal5>(&Object::objectMoved)).methodIndex();
        result.childMoved
            = QMetaMethod::fromSignal(static_cast<ObjectSignal5>(&Object::objectChildMoved)).methodIndex();
        result.parentMoved
            = QMetaMethod::fromSignal(static_cast<ObjectSignal5>(&Object::objectParentMoved)).methodIndex();
        result.relayChildThumbnailChanged
            = Object::staticMetaObject.indexOfSlot("relayChildThumbnailChanged(Hueloom::Object*)");
        result.relayChildChanged = Object::staticMetaObject.indexOfSlot("relayChildChanged(Hueloom::Object*,QString)");
        result.relayChildAboutToBeMoved = Object::staticMetaObject.indexOfSlot(
            "relayChildAboutToBeMoved(Hueloom::Object*,Hueloom::Object*,int,Hueloom::Object*,int)");
        result.relayChildMoved = Object::staticMetaObject.indexOfSlot(
            "relayChildMoved(Hueloom::Object*,Hueloom::Object*,int,Hueloom::Object*,int)");
        Q_ASSERT(result.relayChildThumbnailChanged >= 0 && result.relayChildChanged >= 0
                 && result.relayChildAboutToBeMoved >= 0 && result.relayChildMoved >= 0);
        return result;
    }();
    return indexes;
}

// The children list's leaf lock. A QMutex hands over inside the Qt library,
// which the thread sanitizer does not see, so the hand-over is told to it.
class ChildListLocker
{
public:
    explicit ChildListLocker(QMutex &mutex)
        : m_mutex(mutex)
        , m_locker(&mutex)
    {
        tsanAcquired(m_mutex);
    }
    // Told before the locker lets go.
    ~ChildListLocker() { tsanReleasing(m_mutex); }
    ChildListLocker(const ChildListLocker &) = delete;
    ChildListLocker &operator=(const ChildListLocker &) = delete;

private:
    QMutex &m_mutex;
    QMutexLocker m_locker;
};

const char *objectKind(const void *owner)
{
    return static_cast<const Object *>(owner)->metaObject()->className();
}

bool objectInherits(const void *owner, const char *className)
{
    for (const QMetaObject *meta = static_cast<const Object *>(owner)->metaObject(); meta; meta = meta->superClass()) {
        if (std::strcmp(meta->className(), className) == 0)
            return true;
    }
    return false;
}

QString describeObject(const void *owner)
{
    const auto *object = static_cast<const Object *>(owner);
    return QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(" \"") + object->objectName()
           + QLatin1Char('"');
}

} // namespace

Object::Object()
{
    LockOrder::name(&m_mutex, this, &describeObject, &objectKind, &objectInherits);
}

Object::Object(const Object &other)
    : ILockable()
    , INamed()
    , RefCountedObject()
{
    LockOrder::name(&m_mutex, this, &describeObject, &objectKind, &objectInherits);
    {
        // One hold of the other for all it gives: every state and variant of
        // a variation's copy comes through here.
        ObjectMutexLocker locker(other.m_mutex);
        m_generatedFrom = other.m_generatedFrom;
        // Setting even an empty name gives the QObject its extra data, an
        // allocation that copies of states and variants mostly need not.
        const QString objectName = other.objectName();
        if (!objectName.isEmpty())
            QObject::setObjectName(objectName);
        m_identifier = other.m_identifier;
        m_name = other.m_name;
        m_thumbnail = other.m_thumbnail;
        m_thumbnailHash = other.m_thumbnailHash;
    }
}

const Object &Object::operator=(const Object &other)
{
    QString name;
    int identifier;
    QIcon thumbnail;
    Oberline::Base::Hash thumbnailHash;
    {
        ObjectMutexLocker locker(other.m_mutex);
        name = other.m_name;
        identifier = other.m_identifier;
        thumbnail = other.m_thumbnail;
        thumbnailHash = other.m_thumbnailHash;
    }
    {
        ObjectMutexLocker locker(m_mutex);
        QObject::setObjectName(name);
        m_name = name;
        m_identifier = identifier;
        m_thumbnail = thumbnail;
        m_thumbnailHash = thumbnailHash;
    }
    emit assetModified();
    emit nameChanged(this);
    emit assetModified();
    emit identifierChanged();
    emitThumbnailChanged(this);
    return *this;
}

Object::~Object()
{
    // Also covers an object deleted directly rather than through its last
    // reference: children leaving must not take references on it any more.
    startDestruction();

    // Raw copies: the children list itself keeps each child alive until it
    // leaves, and removeFromParent() holds the child for its own duration.
    QList<Object *> children;
    children.reserve(m_children.size());
    for (const ObjectSP &child : qAsConst(m_children))
        children.append(child.data());
    for (Object *child : qAsConst(children)) {
        // Whatever the destroying thread holds, no other thread can reach
        // this object any more to take the same locks the other way round.
        LockOrder::Exception exception("a dying object lets its children go");
        ObjectMutexLocker locker(child->m_mutex);
        if (child->numReferences() > 1) {
            // Someone else keeps the child: detach it properly.
            QObject::disconnect(child, nullptr, this, nullptr);
            child->stopBubblingWithoutConnection();
            locker.unlock();
            child->removeFromParent();
        } else {
            // Only this parent holds it; it dies with the children list.
            child->startDestruction();
        }
    }
    LockOrder::forget(&m_mutex);
}

QString Object::name() const
{
    return lockedProperty(m_name);
}

bool Object::tryLock() const
{
    return tryLockObjectMutex(m_mutex);
}

void Object::lock() const
{
    lockObjectMutex(m_mutex);
}

void Object::unlock() const
{
    unlockObjectMutex(m_mutex);
}

int Object::identifier() const
{
    return lockedProperty(m_identifier);
}

QString Object::generatedFrom() const
{
    return lockedProperty(m_generatedFrom);
}

QString Object::objectType() const
{
    return QString::fromLatin1(metaObject()->className());
}

QIcon Object::thumbnail() const
{
    return lockedProperty(m_thumbnail);
}

Oberline::Base::Hash Object::thumbnailHash() const
{
    return lockedProperty(m_thumbnailHash);
}

Oberline::Base::Hash Object::hash() const
{
    ObjectMutexLocker locker(m_mutex);
    // Identity, not content: the low 32 bits of the address.
    Oberline::Base::Hash result;
    result << static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this));
    return result;
}

bool Object::hasParent() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_parent != nullptr;
}

bool Object::hasChildren() const
{
    ObjectMutexLocker locker(m_mutex);
    return !m_children.isEmpty();
}

bool Object::isBeingMoved() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_beingMoved;
}

ObjectSP Object::livingParentLocked() const
{
    return ObjectSP::fromLiving(m_parent);
}

ObjectSP Object::parentObject() const
{
    ObjectMutexLocker locker(m_mutex);
    return livingParentLocked();
}

Object *Object::parentObjectRaw() const
{
    return parentObject().data();
}

ObjectLocked Object::parentLocked() const
{
    // Our own lock is not held while the parent's is taken.
    const ObjectSP parent = parentObject();
    return ObjectLocked(parent.data());
}

int Object::indexOfChildLocked(const Object *child) const
{
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children.at(i).data() == child)
            return i;
    }
    return -1;
}

int Object::childIndex(const Object *child) const
{
    ObjectMutexLocker locker(m_mutex);
    return indexOfChildLocked(child);
}

int Object::childIndex() const
{
    const ObjectSP parent = parentObject();
    return parent ? parent->childIndex(this) : -1;
}

ObjectSP Object::childObject(int index) const
{
    ObjectMutexLocker locker(m_mutex);
    if (index < 0 || index >= m_children.size())
        return ObjectSP();
    return m_children.at(index);
}

QList<ObjectSP> Object::childObjects() const
{
    return lockedProperty(m_children);
}

QList<QObject *> Object::children() const
{
    ObjectMutexLocker locker(m_mutex);
    QList<QObject *> result;
    result.reserve(m_children.size());
    for (const ObjectSP &child : m_children)
        result.append(child.data());
    return result;
}

bool Object::isChildOfRecurent(const Object *root) const
{
    if (!root)
        return false;
    ObjectSP current = parentObject();
    while (current) {
        if (current.data() == root)
            return true;
        current = current->parentObject();
    }
    return false;
}

bool Object::isChildOfRecurent(Object *root) const
{
    return isChildOfRecurent(static_cast<const Object *>(root));
}

QVariant Object::property(const QString &name) const
{
    ObjectMutexLocker locker(m_mutex);
    return QObject::property(name.toLocal8Bit().constData());
}

bool Object::setProperty(const QString &name, const QVariant &value)
{
    // Not under this object's lock: the setter locks for itself and
    // announces the change once it has let go.
    return QObject::setProperty(name.toLocal8Bit().constData(), value);
}

bool Object::isDependentProperty(const QString &property, const QString &dependent) const
{
    if (property == dependent)
        return true;
    const auto it = m_dependentProperties.constFind(property);
    return it != m_dependentProperties.constEnd() && it->contains(dependent);
}

QSet<QString> Object::getDependentProperties(const QString &property) const
{
    return m_dependentProperties.value(property);
}

void Object::addDependentProperties(const QString &property, const QSet<QString> &dependents)
{
    m_dependentProperties.insert(property, dependents);
}

void Object::addDependentProperties(const QMap<QString, QSet<QString>> &table)
{
    if (m_dependentProperties.isEmpty()) {
        m_dependentProperties = table;
        return;
    }
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        m_dependentProperties.insert(it.key(), it.value());
}

void Object::setName(const QString &name)
{
    ObjectMutexLocker locker(m_mutex);
    if (m_name == name)
        return;
    m_name = name;
    QObject::setObjectName(name);
    locker.unlock();
    // Emitted here, and first, rather than through a self-connection of each
    // change signal: that is three connections less for every object of a
    // tree of many thousand.
    emit assetModified();
    emit nameChanged(this);
    static const QString bare = QStringLiteral("name");
    notifyBarePropertyChanged(bare);
}

void Object::setIdentifier(int identifier)
{
    setLockedProperty<ExactCompare, SignalsAt::AfterUnlock>(m_mutex, m_identifier, identifier, [this] {
        emit assetModified();
        emit identifierChanged();
        notifyBarePropertyChanged(QStringLiteral("identifier"));
    });
}

void Object::setGeneratedFrom(const QString &generatedFrom)
{
    setLockedProperty<ExactCompare, SignalsAt::AfterUnlock>(m_mutex, m_generatedFrom, generatedFrom, [this] {
        emit assetModified();
        emit generatedFromChanged();
        notifyBarePropertyChanged(QStringLiteral("generatedFrom"));
    });
}

void Object::setThumbnail(const QIcon &icon, const Oberline::Base::Hash &hash)
{
    {
        ObjectMutexLocker locker(m_mutex);
        m_thumbnail = icon;
        m_thumbnailHash = hash.value() == 0 ? this->hash() : hash;
    }
    emitThumbnailChanged(this);
}

void Object::setThumbnail(const QPixmap &pixmap, const Oberline::Base::Hash &hash)
{
    {
        ObjectMutexLocker locker(m_mutex);
        const bool wasBlocked = blockSignals(true);
        setThumbnail(QIcon(pixmap), hash);
        blockSignals(wasBlocked);
        m_thumbnail.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
    }
    emitThumbnailChanged(this);
}

void Object::setThumbnail(const QImage &image, const Oberline::Base::Hash &hash)
{
    setThumbnail(QPixmap::fromImage(image), hash);
}

QIcon Object::storeDrawnThumbnail(const QPixmap &pixmap, const Oberline::Base::Hash &hash) const
{
    const bool hadThumbnail = !Object::thumbnail().isNull();
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::Off);
    Object *self = const_cast<Object *>(this);
    const bool wasBlocked = self->blockSignals(true);
    self->setThumbnail(icon, hash);
    self->blockSignals(wasBlocked);
    if (hadThumbnail)
        self->notifyThumbnailChanged();
    return icon;
}

void Object::setThumbnailHash(Oberline::Base::Hash hash)
{
    ObjectMutexLocker locker(m_mutex);
    m_thumbnailHash = hash;
}

void Object::notifyThumbnailChanged()
{
    emitThumbnailChanged(this);
}

void Object::notifyPropertyChanged(const QString &name) const
{
    notifyBarePropertyChanged(name.mid(1));
}

void Object::notifyBarePropertyChanged(const QString &bareName) const
{
    Object *self = const_cast<Object *>(this);
    // A receiver may let go of the last other reference to this object: it
    // stays until every receiver has heard.
    const ObjectSP hold = ObjectSP::fromLiving(self);
    if (!signalsBlocked())
        changedFirst(bareName);
    self->emitObjectChanged(self, bareName);
    emit self->objectChanged(bareName);
}

void Object::changedFirst(const QString &) const
{
}

// Thumbnails are made on worker threads: a queued copy of the notice would
// carry a pointer to an object that may be gone on arrival, so every relay
// is direct.
struct Object::BubbledRelay
{
    BubbledSignal bit;
    int signal;
    int relay;
};

const QVector<Object::BubbledRelay> &Object::bubbledRelays()
{
    static const QVector<BubbledRelay> relays = [] {
        const SignalIndexes &index = signalIndexes();
        return QVector<BubbledRelay>{
            {Bubbled_Changed, index.objectChanged, index.relayChildChanged},
            {Bubbled_AboutToBeMoved, index.aboutToBeMoved, index.relayChildAboutToBeMoved},
            {Bubbled_ChildAboutToBeMoved, index.childAboutToBeMoved, index.relayChildAboutToBeMoved},
            {Bubbled_Moved, index.moved, index.relayChildMoved},
            {Bubbled_ChildMoved, index.childMoved, index.relayChildMoved},
            {Bubbled_Thumbnail, index.thumbnailChanged, index.relayChildThumbnailChanged},
        };
    }();
    return relays;
}

void Object::connectBubbledSignals(QObject *parentObject)
{
    Object *parent = qobject_cast<Object *>(parentObject);
    if (!parent)
        return;
    for (const BubbledRelay &relay : bubbledRelays()) {
        if (!bubbleWithoutConnection(parent, relay.bit))
            QMetaObject::connect(this, relay.signal, parent, relay.relay, Qt::DirectConnection);
    }
}

bool Object::bubbleWithoutConnection(Object *parent, BubbledSignal signal)
{
    if (m_connectedSignals.load(std::memory_order_acquire) & signal)
        return false;
    const BubblingParentLocker lock(m_bubblingParentLock);
    m_bubblingParent.store(parent, std::memory_order_release);
    m_bubbledWithoutConnection.fetch_or(signal, std::memory_order_acq_rel);
    return true;
}

ObjectSP Object::bubblingParent(BubbledSignal signal) const
{
    if (!(m_bubbledWithoutConnection.load(std::memory_order_acquire) & signal) || signalsBlocked())
        return ObjectSP();
    // Counted under the lock that taking the child out clears the link
    // under, which a dying parent does before it is freed: a notice from
    // another thread then holds the parent or finds none.
    const BubblingParentLocker lock(m_bubblingParentLock);
    Object *parent = m_bubblingParent.load(std::memory_order_acquire);
    if (!parent)
        return ObjectSP();
    if (ObjectSP held = ObjectSP::fromLiving(parent))
        return held;
    // No pointer counts a parent made on the stack, so none can let it go;
    // a dying one is not called.
    if (parent->isBeingDestroyed())
        return ObjectSP();
    return ObjectSP(parent, [](Object *) {});
}

void Object::noteConnected(BubbledSignal signal)
{
    m_connectedSignals.fetch_or(signal, std::memory_order_acq_rel);
}

void Object::stopBubblingWithoutConnection()
{
    m_bubbledWithoutConnection.store(0, std::memory_order_release);
    const BubblingParentLocker lock(m_bubblingParentLock);
    m_bubblingParent.store(nullptr, std::memory_order_release);
}

void Object::connectNotify(const QMetaMethod &signal)
{
    RefCountedObject::connectNotify(signal);
    if (signal.enclosingMetaObject() != &Object::staticMetaObject)
        return;
    const int method = signal.methodIndex();
    for (const BubbledRelay &relay : bubbledRelays()) {
        if (relay.signal == method)
            noteConnected(relay.bit);
    }
}

void Object::connectChangedRelay(Object *from, Object *to)
{
    const SignalIndexes &index = signalIndexes();
    QMetaObject::connect(from, index.objectChanged, to, index.relayChildChanged, Qt::DirectConnection);
}

void Object::disconnectChangedRelay(Object *from, Object *to)
{
    const SignalIndexes &index = signalIndexes();
    QMetaObject::disconnect(from, index.objectChanged, to, index.relayChildChanged);
}

bool Object::hasBeenConnected(BubbledSignal signal) const
{
    return m_connectedSignals.load(std::memory_order_acquire) & signal;
}

void Object::emitObjectChanged(Object *object, const QString &property)
{
    emitBubbling(
        Bubbled_Changed, [&] { emit objectChanged(object, property); },
        [&](Object *parent) { parent->emitObjectChanged(object, property); });
}

void Object::emitThumbnailChanged(Object *object)
{
    emitBubbling(
        Bubbled_Thumbnail, [&] { emit thumbnailChanged(object); },
        [&](Object *parent) { parent->relayChildThumbnailChanged(object); });
}

void Object::emitChildAboutToBeMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    emitBubbling(
        Bubbled_ChildAboutToBeMoved,
        [&] { emit objectChildAboutToBeMoved(object, oldParent, oldIndex, newParent, newIndex); },
        [&](Object *parent) { parent->emitChildAboutToBeMoved(object, oldParent, oldIndex, newParent, newIndex); });
}

void Object::emitChildMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    emitBubbling(
        Bubbled_ChildMoved, [&] { emit objectChildMoved(object, oldParent, oldIndex, newParent, newIndex); },
        [&](Object *parent) { parent->emitChildMoved(object, oldParent, oldIndex, newParent, newIndex); });
}

void Object::emitMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    emitBubbling(
        Bubbled_Moved, [&] { emit objectMoved(object, oldParent, oldIndex, newParent, newIndex); },
        [&](Object *parent) { parent->emitChildMoved(object, oldParent, oldIndex, newParent, newIndex); });
}

void Object::relayChildChanged(Object *object, const QString &property)
{
    emitObjectChanged(object, property);
}

void Object::relayChildAboutToBeMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    emitChildAboutToBeMoved(object, oldParent, oldIndex, newParent, newIndex);
}

void Object::relayChildMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    emitChildMoved(object, oldParent, oldIndex, newParent, newIndex);
}

void Object::announceAboutToBeMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    if (!signalsBlocked())
        aboutToBeMovedFirst(object, oldParent, oldIndex, newParent, newIndex);
    emitMoveTellingChildren(&Object::objectAboutToBeMoved, &Object::announceAboutToBeMoved, object, oldParent, oldIndex,
                            newParent, newIndex);
}

void Object::announceMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    const bool blocked = signalsBlocked();
    if (!blocked)
        movedFirst(object, oldParent, oldIndex, newParent, newIndex);
    const quint64 mark = blocked ? 0 : moveMark();
    emitMoveTellingChildren(&Object::objectMoved, &Object::announceParentMoved, object, oldParent, oldIndex, newParent,
                            newIndex);
    if (!blocked)
        movedLast(mark, object, oldParent, oldIndex, newParent, newIndex);
}

void Object::announceParentMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    const bool blocked = signalsBlocked();
    if (!blocked)
        parentMovedFirst(object, oldParent, oldIndex, newParent, newIndex);
    const quint64 mark = blocked ? 0 : moveMark();
    emitMoveTellingChildren(&Object::objectParentMoved, &Object::announceParentMoved, object, oldParent, oldIndex,
                            newParent, newIndex);
    if (!blocked)
        movedLast(mark, object, oldParent, oldIndex, newParent, newIndex);
}

// One move signal going out on this thread, with the children still to be
// told: the connection to this object picks it up when its turn comes.
struct Object::MoveTelling
{
    const Object *teller;
    MoveSignal signal;
    MoveAnnouncement announce;
    const QList<ObjectSP> *children;
    bool told;
    MoveTelling *outer;
};

thread_local Object::MoveTelling *Object::s_moveTelling = nullptr;

void Object::emitMoveTellingChildren(MoveSignal signal, MoveAnnouncement announce, Object *object, Object *oldParent,
                                     int oldIndex, Object *newParent, int newIndex)
{
    // Taken before the signal goes out: a child that comes meanwhile is not
    // told, as a connection made meanwhile would not be.
    const QList<ObjectSP> children = childrenToTell();
    MoveTelling telling{this, signal, announce, &children, children.isEmpty(), s_moveTelling};
    s_moveTelling = &telling;
    // objectParentMoved does not bubble: no parent is reached for it.
    const BubbledSignal bubbled = signal == &Object::objectAboutToBeMoved ? Bubbled_AboutToBeMoved
                                  : signal == &Object::objectMoved        ? Bubbled_Moved
                                                                          : BubbledSignal(0);
    emitBubbling(
        bubbled, [&] { emit(this->*signal)(object, oldParent, oldIndex, newParent, newIndex); },
        [&](Object *parent) {
            if (bubbled == Bubbled_AboutToBeMoved)
                parent->emitChildAboutToBeMoved(object, oldParent, oldIndex, newParent, newIndex);
            else
                parent->emitChildMoved(object, oldParent, oldIndex, newParent, newIndex);
        });
    s_moveTelling = telling.outer;
    if (!telling.told)
        tellChildrenOfMove(children, announce, object, oldParent, oldIndex, newParent, newIndex);
}

void Object::tellChildrenHere(MoveSignal signal, Object *object, Object *oldParent, int oldIndex, Object *newParent,
                              int newIndex)
{
    for (MoveTelling *telling = s_moveTelling; telling; telling = telling->outer) {
        if (telling->teller != this || telling->signal != signal)
            continue;
        if (!telling->told) {
            telling->told = true;
            tellChildrenOfMove(*telling->children, telling->announce, object, oldParent, oldIndex, newParent, newIndex);
        }
        return;
    }
}

void Object::tellChildrenAboutToBeMovedHere(Object *object, Object *oldParent, int oldIndex, Object *newParent,
                                            int newIndex)
{
    tellChildrenHere(&Object::objectAboutToBeMoved, object, oldParent, oldIndex, newParent, newIndex);
}

void Object::tellChildrenMovedHere(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    tellChildrenHere(&Object::objectMoved, object, oldParent, oldIndex, newParent, newIndex);
}

void Object::tellChildrenParentMovedHere(Object *object, Object *oldParent, int oldIndex, Object *newParent,
                                         int newIndex)
{
    tellChildrenHere(&Object::objectParentMoved, object, oldParent, oldIndex, newParent, newIndex);
}

void Object::connectChildTelling()
{
    if (m_childTellingConnected.exchange(true))
        return;
    connect(this, &Object::objectAboutToBeMoved, this, &Object::tellChildrenAboutToBeMovedHere, Qt::DirectConnection);
    connect(this, &Object::objectMoved, this, &Object::tellChildrenMovedHere, Qt::DirectConnection);
    connect(this, &Object::objectParentMoved, this, &Object::tellChildrenParentMovedHere, Qt::DirectConnection);
}

// The list's own lock, not the object's: a move announced with this object
// locked reaches the whole subtree, which must not lock itself under its
// ancestor.
QList<ObjectSP> Object::childrenToTell() const
{
    if (signalsBlocked())
        return QList<ObjectSP>();
    const ChildListLocker listLocker(m_childListMutex);
    return m_children;
}

// As connections made when each child came in would: a tree of many
// thousand objects saves three connections a child. As with connections,
// the children are those at the start of the announcement, less those taken
// out meanwhile.
void Object::tellChildrenOfMove(const QList<ObjectSP> &children, MoveAnnouncement announce, Object *object,
                                Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    for (int i = 0; i < children.size(); ++i) {
        Object *child = children.at(i).data();
        bool stillChild;
        {
            const ChildListLocker listLocker(m_childListMutex);
            stillChild = (i < m_children.size() && m_children.at(i).data() == child) || indexOfChildLocked(child) >= 0;
        }
        if (stillChild)
            (child->*announce)(object, oldParent, oldIndex, newParent, newIndex);
    }
}

void Object::aboutToBeMovedFirst(Object *, Object *, int, Object *, int)
{
}

void Object::movedFirst(Object *, Object *, int, Object *, int)
{
}

void Object::parentChanged()
{
}

quint64 Object::moveMark() const
{
    return 0;
}

void Object::movedLast(quint64, Object *, Object *, int, Object *, int)
{
}

void Object::parentMovedFirst(Object *, Object *, int, Object *, int)
{
}

void Object::relayChildThumbnailChanged(Object *object)
{
    if (QThread::currentThread() == thread()) {
        emitThumbnailChanged(object);
        return;
    }
    // The caller holds this object while it posts; a dying one posts
    // nothing. The call holds no reference while it waits: one let go when
    // the queue is cleared at exit would destroy an object under the queue's
    // lock. Guarded instead: a call to an object destroyed meanwhile is
    // dropped with it, and a child destroyed meanwhile is not announced.
    if (isBeingDestroyed())
        return;
    const QPointer<Object> child(object);
    QMetaObject::invokeMethod(
        this,
        [this, child] {
            const ObjectSP self = ObjectSP::fromLiving(this);
            if (!self && isBeingDestroyed())
                return;
            if (Object *alive = child.data())
                emitThumbnailChanged(alive);
        },
        Qt::QueuedConnection);
}

void Object::addToParent(Object *parent, bool unlockParentTwice)
{
    insertToParent(parent, -1, unlockParentTwice);
}

void Object::insertToParent(Object *parent, int index, bool unlockParentTwice)
{
    ObjectSP oldParent;
    // A null parent, a move already under way, or a parent inside our own
    // subtree (which would make the tree a cycle) are ignored. The new
    // parent's ancestors are walked before this object is locked: when it
    // lies inside our subtree they are our own descendants.
    if (!parent || parent == this || parent->isChildOfRecurent(this))
        return;
    ObjectMutexLocker locker(m_mutex);
    if (m_beingMoved)
        return;

    oldParent = livingParentLocked();
    const int oldIndex = oldParent ? oldParent->childIndex(this) : -1;
    const bool sameParent = oldParent.data() == parent;

    if (index < 0) {
        {
            ObjectMutexLocker parentLocker(parent->m_mutex);
            index = parent->m_children.size();
        }
        if (sameParent)
            index -= 1;
    }

    if (sameParent && index == oldIndex) {
        oldParent.reset();
        return;
    }

    LOG4CPLUS_TRACE(objectLogger(), "Hueloom::Object::insertToParent " << m_name.toLocal8Bit().constData() << " "
                                                                       << static_cast<const void *>(this));

    m_beingMoved = true;

    announceAboutToBeMoved(this, oldParent.data(), oldIndex, parent, index);
    if (!sameParent)
        parent->emitChildAboutToBeMoved(this, oldParent.data(), oldIndex, parent, index);

    if (oldParent) {
        ObjectMutexLocker oldParentLocker(oldParent->m_mutex);
        if (!sameParent) {
            QObject::disconnect(this, nullptr, oldParent.data(), nullptr);
            stopBubblingWithoutConnection();
        }
        ObjectSP self(this);
        const int at = oldParent->indexOfChildLocked(this);
        if (at >= 0) {
            const ChildListLocker listLocker(oldParent->m_childListMutex);
            oldParent->m_children.removeAt(at);
        }
        self.reset();
    }

    {
        // With unlockParentTwice the caller's hold on the parent is the one
        // let go here.
        ObjectMutexLocker parentLocker(parent->m_mutex, unlockParentTwice ? ObjectMutexLocker::Hold::Adopt
                                                                          : ObjectMutexLocker::Hold::Take);

        m_parent = parent;
        parentChanged();
        {
            const ChildListLocker listLocker(parent->m_childListMutex);
            if (index < 0 || index >= parent->m_children.size())
                parent->m_children.append(ObjectSP(this));
            else
                parent->m_children.insert(index, ObjectSP(this));
        }

        if (!sameParent) {
            connectBubbledSignals(parent);
            parent->connectChildTelling();
        }
    }

    locker.unlock();
    m_beingMoved = false;

    if (oldParent && !sameParent)
        oldParent->emitChildMoved(this, oldParent.data(), oldIndex, parent, index);
    announceMoved(this, oldParent.data(), oldIndex, parent, index);
    emit parent->childrenChanged(parent);

    LOG4CPLUS_TRACE(objectLogger(), "Hueloom::Object::insertToParent - END");

    oldParent.reset();
}

int Object::insertChildren(const QList<ObjectSP> &children, int index)
{
    // This object's ancestors, once: none of them may become its child.
    QVector<const Object *> ancestors{this};
    for (ObjectSP current = parentObject(); current; current = current->parentObject())
        ancestors.append(current.data());

    QVector<Object *> batch;
    batch.reserve(children.size());
    for (const ObjectSP &child : children) {
        if (!child || ancestors.contains(child.data()))
            continue;
        ObjectMutexLocker locker(child->m_mutex);
        // Being moved also covers a child listed twice.
        if (child->m_parent || child->m_beingMoved)
            continue;
        child->m_beingMoved = true;
        batch.append(child.data());
    }
    if (batch.isEmpty())
        return 0;

    {
        ObjectMutexLocker locker(m_mutex);
        if (index < 0 || index > m_children.size())
            index = m_children.size();
    }

    LOG4CPLUS_TRACE(objectLogger(), "Hueloom::Object::insertChildren " << batch.size() << " into "
                                                                       << m_name.toLocal8Bit().constData() << " "
                                                                       << static_cast<const void *>(this));

    for (int i = 0; i < batch.size(); ++i) {
        batch.at(i)->announceAboutToBeMoved(batch.at(i), nullptr, -1, this, index + i);
        emitChildAboutToBeMoved(batch.at(i), nullptr, -1, this, index + i);
    }

    {
        ObjectMutexLocker locker(m_mutex);
        // A listener may have changed the children meanwhile.
        index = qMin(index, m_children.size());
        const ChildListLocker listLocker(m_childListMutex);
        m_children.reserve(m_children.size() + batch.size());
        for (int i = 0; i < batch.size(); ++i)
            m_children.insert(index + i, ObjectSP(batch.at(i)));
    }
    for (Object *child : qAsConst(batch)) {
        ObjectMutexLocker locker(child->m_mutex);
        child->m_parent = this;
        child->parentChanged();
        child->connectBubbledSignals(this);
        connectChildTelling();
    }

    for (int i = 0; i < batch.size(); ++i) {
        Object *child = batch.at(i);
        child->m_beingMoved = false;
        child->announceMoved(child, nullptr, -1, this, index + i);
    }
    emit childrenChanged(this);
    return batch.size();
}

void Object::removeFromParent()
{
    ObjectMutexLocker locker(m_mutex);
    if (!m_parent || m_beingMoved)
        return;
    m_beingMoved = true;

    LOG4CPLUS_TRACE(objectLogger(), "Hueloom::Object::removeFromParent " << m_name.toLocal8Bit().constData() << " "
                                                                         << static_cast<const void *>(this));

    Object *oldParent = m_parent;
    // A parent that is dying takes no new references.
    const bool parentReferenced = oldParent->tryIncReferences();
    incReferences();
    const int oldIndex = oldParent->childIndex(this);

    // Announced with only our own lock held, as insertion does: the
    // announcement reaches our whole subtree, whose objects lock themselves,
    // and the parent's lock comes after its children's.
    announceAboutToBeMoved(this, oldParent, oldIndex, nullptr, -1);

    ObjectMutexLocker parentLocker(oldParent->m_mutex);
    QObject::disconnect(this, nullptr, oldParent, nullptr);
    stopBubblingWithoutConnection();
    {
        ObjectSP self(this);
        // A listener may have changed the children meanwhile.
        const int at = oldParent->indexOfChildLocked(this);
        if (at >= 0) {
            const ChildListLocker listLocker(oldParent->m_childListMutex);
            oldParent->m_children.removeAt(at);
        }
    }

    m_parent = nullptr;
    parentChanged();
    parentLocker.unlock();
    locker.unlock();

    announceMoved(this, oldParent, oldIndex, nullptr, -1);
    emit oldParent->childrenChanged(oldParent);
    oldParent->emitChildMoved(this, oldParent, oldIndex, nullptr, -1);

    if (parentReferenced)
        oldParent->decReferences();

    m_beingMoved = false;

    LOG4CPLUS_TRACE(objectLogger(), "Hueloom::Object::removeFromParent - END");

    // May delete this object when nothing else holds it.
    decReferences();
}

void Object::removeChildren()
{
    const QList<ObjectSP> children = childObjects();
    for (const ObjectSP &child : children)
        child->removeFromParent();
}

} // namespace Hueloom
