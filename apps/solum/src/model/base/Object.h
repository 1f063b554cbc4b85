#pragma once

#include "model/base/ILockable.h"
#include "model/base/INamed.h"
#include "model/base/ObjectMutex.h"
#include "model/base/ObjectPointer.h"
#include "model/base/PropertySetter.h"
#include "model/base/RefCountedObject.h"

#include "Hash.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <utility>

// Lock order of the model, checked by LockOrder (ObjectMutex.h) in Debug
// builds and in tests:
// - a child object's mutex before its parent's; insertion holds the child's
//   and, one after the other, the old and the new parent's;
// - an asset's lock before its resource's;
// - an object's own lock before the memory manager's mutex, which takes no
//   object's lock while it is held;
// - a resource handle's mutex before the repository manager's, and a
//   resource's only once the manager's is let go;
// - the job manager's mutex before a job's, the performance-counter
//   manager's before a counter's.
// Locks are held by scoped lockers (ObjectMutexLocker, ObjectLocked); an
// early unlock() is for letting go before emitting or calling out.
//
// Signals go out once the sender's lock is let go: receivers lock their own
// objects, ancestors among them.
//
// Known exceptions, each marked by a LockOrder::Exception scope:
// - Manager::load and onRepositoryAdded take the parent before the child;
// - finalAsset, setStringIdentifier and saveAs hold a resource's lock while
//   its asset loads (and so take the asset's after it);
// - createResource reads children under the parent's lock;
// - a dying object locks its children.
// The pairs of kinds the model still takes both ways round (a resource and
// its asset, a handle and its resource, the item tree and the states) are
// listed with their reasons in LockOrder's allowed pairs (ObjectMutex.cpp);
// any other inversion fails the tests.

// Marks a member that a script reaches without giving up the interpreter's
// lock: it takes no lock but its own object's, emits nothing, calls out to
// nothing (no other object, singleton or script) and is not overridden. On
// an invokable method it stands after Q_INVOKABLE; properties are named in
// their class's Q_CLASSINFO("ownLockOnly", "first second").
#ifndef Q_MOC_RUN
#define HUELOOM_OWN_LOCK_ONLY
#endif

namespace Hueloom {

class Object;
class ObjectLocked;
using ObjectSP = ObjectPointer<Object>;

// Named, lockable base of every model class: a tree of counted children with
// a non-owning parent link, notified properties whose changes travel up the
// tree, and a thumbnail with its hash. Its lock order is the model's, at the
// top of this file.
class Object : public RefCountedObject, public virtual ILockable, public virtual INamed
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged)
    Q_PROPERTY(QIcon thumbnail READ thumbnail NOTIFY thumbnailChanged)
    Q_PROPERTY(QString generatedFrom READ generatedFrom WRITE setGeneratedFrom NOTIFY generatedFromChanged)
    Q_PROPERTY(QString objectType READ objectType CONSTANT)
    Q_PROPERTY(Hueloom::Object *parent READ parentObjectRaw NOTIFY objectMoved)
    Q_PROPERTY(QList<QObject *> children READ children NOTIFY childrenChanged)
    Q_PROPERTY(int childIndex READ childIndex)
    Q_CLASSINFO("ownLockOnly", "identifier")

public:
    Object();
    Object(const Object &other);
    ~Object() override;

    const Object &operator=(const Object &other);

    // INamed / ILockable
    QString name() const override;
    bool tryLock() const override;
    void lock() const override;
    void unlock() const override;

    int identifier() const;
    QString generatedFrom() const;
    QString objectType() const;

    virtual QIcon thumbnail() const;
    virtual Oberline::Base::Hash thumbnailHash() const;
    virtual Oberline::Base::Hash hash() const;

    RecursiveMutex &mutex() const { return m_mutex; }

    bool hasParent() const;
    bool hasChildren() const;
    Q_INVOKABLE HUELOOM_OWN_LOCK_ONLY bool isBeingMoved() const;

    ObjectSP parentObject() const;
    ObjectLocked parentLocked() const;

    int childIndex(const Object *child) const;
    int childIndex() const;
    ObjectSP childObject(int index) const;
    QList<ObjectSP> childObjects() const;

    bool isChildOfRecurent(const Object *root) const;
    Q_INVOKABLE bool isChildOfRecurent(Hueloom::Object *root) const;

    virtual QVariant property(const QString &name) const;
    virtual bool setProperty(const QString &name, const QVariant &value);

    virtual bool isDependentProperty(const QString &property, const QString &dependent) const;
    virtual QSet<QString> getDependentProperties(const QString &property) const;

    void setName(const QString &name);
    void setIdentifier(int identifier);
    void setGeneratedFrom(const QString &generatedFrom);

    void setThumbnail(const QIcon &icon, const Oberline::Base::Hash &hash = Oberline::Base::Hash());
    void setThumbnail(const QPixmap &pixmap, const Oberline::Base::Hash &hash = Oberline::Base::Hash());
    void setThumbnail(const QImage &image, const Oberline::Base::Hash &hash = Oberline::Base::Hash());
    void setThumbnailHash(Oberline::Base::Hash hash);
    // A freshly drawn picture (also shown selected) with its hash. The first
    // thumbnail of an object is not announced, a redrawn one is.
    QIcon storeDrawnThumbnail(const QPixmap &pixmap, const Oberline::Base::Hash &hash) const;

    Q_INVOKABLE void insertToParent(Hueloom::Object *parent, int index, bool unlockParentTwice = false);
    Q_INVOKABLE void addToParent(Hueloom::Object *parent, bool unlockParentTwice = false);
    // Inserts objects that have no parent as consecutive children from
    // index (-1 appends), in the given order, with one round of this
    // object's lock and one childrenChanged for the whole batch. Each child
    // still hears its own objectAboutToBeMoved and objectMoved, and this
    // object and its ancestors objectChildAboutToBeMoved and objectChildMoved
    // for each child, as insertToParent announces them. Objects that have a
    // parent, are being moved, or are this object or one of its ancestors
    // are left out. Returns how many were inserted.
    int insertChildren(const QList<ObjectSP> &children, int index = -1);
    Q_INVOKABLE void removeFromParent();
    Q_INVOKABLE void removeChildren();

    // Emit objectAboutToBeMoved, objectMoved or objectParentMoved, after the
    // object's own reaction (the ...First hooks below) unless its signals are
    // blocked, then pass it on to the children as objectAboutToBeMoved or
    // objectParentMoved. Every move of the tree goes out through these.
    void announceAboutToBeMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                                Hueloom::Object *newParent, int newIndex);
    void announceMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                       int newIndex);
    void announceParentMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                             Hueloom::Object *newParent, int newIndex);

    // The bubbled signals go out through these. A parent that its child
    // reaches without a connection (see connectBubbledSignals) hears as
    // through a connection made before any other; a parent reached through
    // a connection hears in its turn. Each parent is held for as long as it
    // is called (see bubblingParent).
    //
    // Threads: moves (insertion, removal) and every other change of the tree
    // come from the object's own thread. Property notices (objectChanged,
    // from a setter) and thumbnails may come from any thread: loaders and
    // the thumbnail thread set identifiers, names and thumbnails of
    // resources. objectChanged bubbles on the notifying thread, so its
    // receivers lock what they read; a thumbnail notice hops to each
    // ancestor's thread through a queued call that holds both objects.
    void emitObjectChanged(Hueloom::Object *object, const QString &property);
    void emitThumbnailChanged(Hueloom::Object *object);
    void emitChildAboutToBeMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                                 Hueloom::Object *newParent, int newIndex);
    void emitChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                        int newIndex);
    // objectMoved for a move outside this object's tree, told to the parent
    // as its child's move and to no child.
    void emitMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                   int newIndex);

signals:
    void assetModified();
    void generatedFromChanged();
    void nameChanged(Hueloom::Object *object);
    void identifierChanged();
    void thumbnailChanged(Hueloom::Object *object);
    void objectChanged(Hueloom::Object *object, const QString &property);
    void objectAboutToBeMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                              Hueloom::Object *newParent, int newIndex);
    void objectChildAboutToBeMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                                   Hueloom::Object *newParent, int newIndex);
    void objectMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                     int newIndex);
    void objectChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                          int newIndex);
    void objectParentMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                           Hueloom::Object *newParent, int newIndex);
    void childrenChanged(Hueloom::Object *object);
    void objectChanged(const QString &property);

protected slots:
    // name is the property's name behind a leading underscore ("_name").
    void notifyPropertyChanged(const QString &name) const;
    void notifyThumbnailChanged();

protected:
    // notifyPropertyChanged with the bare name already at hand: frequent
    // notifications pass a shared constant instead of cutting a new string.
    void notifyBarePropertyChanged(const QString &bareName) const;
    void addDependentProperties(const QString &property, const QSet<QString> &dependents);
    // Adds a whole table; an object that has none yet shares it (many
    // thousand objects of a kind then hold one copy).
    void addDependentProperties(const QMap<QString, QSet<QString>> &table);

    // The setter sequence of a notified property: under this object's lock,
    // compare (ExactCompare or FuzzyCompare) and assign; once the lock is let
    // go, emit `changed` with `signalArguments`, then notify the property as
    // notifyPropertyChanged("_" + name) would. Receivers lock their own
    // objects, ancestors among them, so the signals never go out under this
    // object's lock. Returns whether it changed.
    //     updateProperty<FuzzyCompare>(m_width, width, &Item::widthChanged, QStringLiteral("width"));
    template <typename Compare = ExactCompare, typename Owner, typename Member, typename Value,
              typename... SignalParameters, typename... SignalArguments>
    bool updateProperty(Member &&member, const Value &value, void (Owner::*changed)(SignalParameters...),
                        const QString &name, SignalArguments &&...signalArguments)
    {
        return setLockedProperty<Compare, SignalsAt::AfterUnlock>(m_mutex, std::forward<Member>(member), value, [&] {
            emit(static_cast<Owner *>(this)->*changed)(std::forward<SignalArguments>(signalArguments)...);
            notifyBarePropertyChanged(name);
        });
    }
    // The getter beside updateProperty: a copy of the member taken under this
    // object's lock.
    //     float width() const { return lockedProperty(m_width); }
    template <typename Member>
    Member lockedProperty(const Member &member) const
    {
        ObjectMutexLocker locker(m_mutex);
        return member;
    }
    // updateProperty for a resource-handle property (HandleProperty: compared
    // by the resource named, taken in with copyFrom).
    //     updateHandleProperty(m_textureSource, handle, &LiveMaterial::textureSourceChanged,
    //                          QStringLiteral("textureSource"));
    template <typename Owner, typename Handle, typename... SignalParameters, typename... SignalArguments>
    bool updateHandleProperty(Handle &member, const Handle &value, void (Owner::*changed)(SignalParameters...),
                              const QString &name, SignalArguments &&...signalArguments)
    {
        return updateProperty(HandleProperty<Handle>{member}, value, changed, name,
                              std::forward<SignalArguments>(signalArguments)...);
    }
    // Passes this object's bubbled signals on to its new parent. A signal
    // that nothing has been connected to yet needs no connection: the
    // parent would come first among its receivers, so the emitting call
    // tells it where that connection would stand. A signal with receivers already
    // gets its connection after theirs. A tree of many thousand objects thus
    // saves seven connections an object, with their order kept.
    virtual void connectBubbledSignals(QObject *parent);
    // The bubbled signals by bit, the last one for a subclass's own.
    enum BubbledSignal : quint8
    {
        Bubbled_Changed = 1,
        Bubbled_Thumbnail = 2,
        Bubbled_AboutToBeMoved = 4,
        Bubbled_ChildAboutToBeMoved = 8,
        Bubbled_Moved = 16,
        Bubbled_ChildMoved = 32,
        Bubbled_Subclass = 64,
    };
    // Whether `signal` may reach `parent` without a connection: nothing is
    // connected to it yet. Then it is noted so.
    bool bubbleWithoutConnection(Object *parent, BubbledSignal signal);
    // The parent that `signal` reaches without a connection, held, or null;
    // none while signals are blocked or once the parent is dying.
    ObjectSP bubblingParent(BubbledSignal signal) const;
    // Notes that something was connected to `signal`.
    void noteConnected(BubbledSignal signal);
    // Whether anything was ever connected to `signal`.
    bool hasBeenConnected(BubbledSignal signal) const;
    void connectNotify(const QMetaMethod &signal) override;
    // Every bubbled sender is one call of this: `emitOwn` emits the signal,
    // and `tellParent` tells the parent that `signal` reaches without a
    // connection, held while it hears. Once anything was ever connected to
    // `signal` the parent hears first, where its connection would stand.
    // Until then it hears after the signal went out to nobody: a connection
    // made while the parent hears is not told of this emission, as one made
    // during an emission would not be.
    //     emitBubbling(Bubbled_Changed, [&] { emit objectChanged(object, property); },
    //                  [&](Object *parent) { parent->emitObjectChanged(object, property); });
    template <typename EmitOwn, typename TellParent>
    void emitBubbling(BubbledSignal signal, EmitOwn &&emitOwn, TellParent &&tellParent)
    {
        const ObjectSP parent = bubblingParent(signal);
        const bool parentFirst = parent && hasBeenConnected(signal);
        if (parentFirst)
            tellParent(parent.data());
        emitOwn();
        if (parent && !parentFirst)
            tellParent(parent.data());
    }
    // Passes objectChanged of `from` on as `to`'s own, through its emitting
    // call so that it goes on bubbling; the disconnect undoes it.
    static void connectChangedRelay(Object *from, Object *to);
    static void disconnectChangedRelay(Object *from, Object *to);
    // Told of a change ahead of every receiver of objectChanged, as the
    // first connection to it would be, unless the object's signals are
    // blocked: a relay of a kind made for each of many thousand objects
    // saves its connection.
    virtual void changedFirst(const QString &bareName) const;

    // An object's own reaction to its move or an ancestor's, run before any
    // receiver of the signal hears of it, as a connection to itself made in
    // its constructor would be: a tree of many thousand objects saves that
    // many connections.
    virtual void aboutToBeMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex);
    virtual void movedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex);
    virtual void parentMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex);
    // Told of a move of the object or of an ancestor after every receiver
    // of objectMoved or objectParentMoved and after the children, unless
    // signals were blocked as it went out: for followers of a kind that
    // must hear last and come by the thousand. `mark` is what moveMark
    // gave just before the signal went out, so that followers that came
    // meanwhile are passed over, as receivers connected meanwhile are.
    // Run just after the object's parent changed, with the tree locked and
    // whether or not signals are blocked: nothing may be locked or told.
    virtual void parentChanged();
    virtual quint64 moveMark() const;
    virtual void movedLast(quint64 mark, Object *object, Object *oldParent, int oldIndex, Object *newParent,
                           int newIndex);

private slots:
    // A child's new thumbnail, passed on as this object's own notice on this
    // object's thread.
    void relayChildThumbnailChanged(Hueloom::Object *object);
    // A child's notices, passed on through the emitting calls: the
    // receivers of the connections made when the child already had others.
    void relayChildChanged(Hueloom::Object *object, const QString &property);
    void relayChildAboutToBeMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                                  Hueloom::Object *newParent, int newIndex);
    void relayChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                         int newIndex);
    // Where the children hear a move of this object or of an ancestor: in
    // the receivers' order, as connections made when the first child came.
    void tellChildrenAboutToBeMovedHere(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                                        Hueloom::Object *newParent, int newIndex);
    void tellChildrenMovedHere(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                               Hueloom::Object *newParent, int newIndex);
    void tellChildrenParentMovedHere(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                                     Hueloom::Object *newParent, int newIndex);

private:
    // Qt's parent ownership is never used for model objects.
    QObject *parent() const { return nullptr; }
    void setParent(QObject *) { }

    QList<QObject *> children() const;
    Object *parentObjectRaw() const;
    // A counting pointer to the parent, or null when there is none or it is
    // dying. The caller holds this object's mutex.
    ObjectSP livingParentLocked() const;
    int indexOfChildLocked(const Object *child) const;
    // Each bubbled signal of this class with its bit and the parent's relay
    // slot, in the order the relays are connected: what connectNotify notes
    // and connectBubbledSignals connects.
    struct BubbledRelay;
    static const QVector<BubbledRelay> &bubbledRelays();
    using MoveAnnouncement = void (Object::*)(Object *, Object *, int, Object *, int);
    // A move of this object, or of an ancestor, is passed on to the
    // children as their ancestor's move: those taken before the move's
    // signal goes out, unless signals are blocked, and still children after.
    QList<ObjectSP> childrenToTell() const;
    void tellChildrenOfMove(const QList<ObjectSP> &children, MoveAnnouncement announce, Object *object,
                            Object *oldParent, int oldIndex, Object *newParent, int newIndex);
    // Emits one of the three move signals with the children told where
    // their connections would stand among its receivers: one connection per
    // parent, made when its first child comes, instead of three a child. A
    // parent without it (children came with signals blocked) tells them
    // after the receivers.
    using MoveSignal = void (Object::*)(Object *, Object *, int, Object *, int);
    struct MoveTelling;
    void emitMoveTellingChildren(MoveSignal signal, MoveAnnouncement announce, Object *object, Object *oldParent,
                                 int oldIndex, Object *newParent, int newIndex);
    void tellChildrenHere(MoveSignal signal, Object *object, Object *oldParent, int oldIndex, Object *newParent,
                          int newIndex);
    // Made once, when the first child comes in.
    void connectChildTelling();
    // The parent is left: it no longer hears the signals bubbled to it
    // without a connection.
    void stopBubblingWithoutConnection();
    static thread_local MoveTelling *s_moveTelling;

    mutable RecursiveMutex m_mutex;
    int m_identifier = 0;
    QString m_name;
    QString m_generatedFrom;
    QMap<QString, QSet<QString>> m_dependentProperties;
    Object *m_parent = nullptr;
    QList<ObjectSP> m_children;
    // Held while m_children changes (under m_mutex too) or is read for
    // passing on a move; nothing else is taken while it is held.
    mutable QMutex m_childListMutex;
    // Cleared after the mutex is released, so it is atomic.
    std::atomic<bool> m_beingMoved{false};
    std::atomic<bool> m_childTellingConnected{false};
    // BubbledSignal bits: those that something was ever connected to, and
    // those that reach m_bubblingParent without a connection.
    std::atomic<quint8> m_connectedSignals{0};
    std::atomic<quint8> m_bubbledWithoutConnection{0};
    // Held for the few instructions that set, clear or count
    // m_bubblingParent; nothing else is taken while it is held. A flag, as
    // every object of a tree of many thousand carries one.
    mutable std::atomic_flag m_bubblingParentLock = ATOMIC_FLAG_INIT;
    std::atomic<Object *> m_bubblingParent{nullptr};
    QIcon m_thumbnail;
    Oberline::Base::Hash m_thumbnailHash;
};

} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::ObjectSP)

#include "model/base/ObjectLocked.h"
