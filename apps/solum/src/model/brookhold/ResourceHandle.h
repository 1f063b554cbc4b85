#pragma once

#include "model/base/Asset.h"
#include "model/base/ObjectMutex.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceLocked.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>

namespace Hueloom {
namespace Brookhold {

class Manager;
class ResourceHandle;

// Hears a handle's appearing and vanishing before any connection to it does:
// the object that holds the handle as a member, without connections of its
// own. Neither copied nor assigned with the handle. An owner that hears the
// resource too is told of its changes, moves and reference target before
// the handle's own signals go out.
class ResourceHandleOwner
{
public:
    virtual void ownHandleAppeared(ResourceHandle *handle) = 0;
    virtual void ownHandleRemoved(ResourceHandle *handle) = 0;
    virtual void ownHandleObjectChanged(ResourceHandle *handle, Object *object, const QString &property)
    {
        Q_UNUSED(handle)
        Q_UNUSED(object)
        Q_UNUSED(property)
    }
    virtual void ownHandleMoved(ResourceHandle * /*handle*/, Object * /*object*/, Object * /*oldParent*/,
                                int /*oldIndex*/, Object * /*newParent*/, int /*newIndex*/)
    {
    }
    virtual void ownHandleChildMoved(ResourceHandle * /*handle*/, Object * /*object*/, Object * /*oldParent*/,
                                     int /*oldIndex*/, Object * /*newParent*/, int /*newIndex*/)
    {
    }
    virtual void ownHandleReferenceTargetChanged(ResourceHandle *handle) { Q_UNUSED(handle) }

protected:
    ~ResourceHandleOwner() = default;
};

// Names a resource of the repository tree by its string identifier and, while
// a resource with that identifier exists, binds to it. A handle survives its
// resource: it then dangles, and binds again by itself when a resource with
// its identifier appears. Copied and assigned like a value.
//
// Lock order: the handle's mutex, then the manager's; a resource's mutex only
// after the manager's has been released.
class ResourceHandle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY objectChanged)
    Q_PROPERTY(QString stringIdentifier READ stringIdentifierCopy NOTIFY objectChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceLocked resourceLocked READ resourceLocked NOTIFY objectChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceSP resource READ resource NOTIFY objectChanged)
    Q_PROPERTY(Hueloom::AssetSP asset READ asset NOTIFY objectChanged)
    Q_PROPERTY(Hueloom::AssetSP finalAsset READ finalAsset NOTIFY objectChanged)

public:
    explicit ResourceHandle(bool weak = false);
    ResourceHandle(const QString &stringIdentifier, Resource *resource, bool weak = false);
    ResourceHandle(const QString &stringIdentifier, const ResourceSP &resource, bool weak = false);
    ResourceHandle(const QString &stringIdentifier, const ResourceLocked &resource, bool weak = false);
    ResourceHandle(const QString &stringIdentifier);
    ResourceHandle(const char *stringIdentifier);
    explicit ResourceHandle(Resource *resource);
    explicit ResourceHandle(const ResourceSP &resource);
    explicit ResourceHandle(const ResourceLocked &resource);
    ResourceHandle(const ResourceHandle &other);
    ~ResourceHandle() override;


    ResourceHandle &operator=(const ResourceHandle &other) { return copyFrom(other, false); }
    ResourceHandle &copyFrom(const ResourceHandle &other, bool weak);
    // What ResourceHandle(stringIdentifier) would hold, in two steps that
    // make no such handle (it would bind to the resource and let go of it
    // again): the identifier's resource, found while no lock is held, then
    // assigned with it.
    static QString normalisedIdentifier(const QString &stringIdentifier) { return normalised(stringIdentifier); }
    static ResourceSP findResource(const QString &normalisedIdentifier);
    ResourceHandle &assignFound(const QString &normalisedIdentifier, const ResourceSP &found);
    // What a copy of the handle would hold, read at once, for assignFound:
    // copying a handle only to copy it again binds and lets go twice.
    void readHeld(QString &identifier, ResourceSP &resource) const;

    // Set before the handle first binds. An owner that hears the resource
    // is reached through the resource's list of hearers instead of
    // connections of the handle's own: a folder that every state of every
    // variation names would otherwise carry several connections for each.
    void setOwner(ResourceHandleOwner *owner, bool hearsResource = false)
    {
        m_owner = owner;
        m_ownerHears = hearsResource;
    }

    bool operator==(const ResourceHandle &other) const { return m_stringIdentifier == other.m_stringIdentifier; }
    bool operator!=(const ResourceHandle &other) const { return m_stringIdentifier != other.m_stringIdentifier; }
    bool operator<(const ResourceHandle &other) const { return m_stringIdentifier < other.m_stringIdentifier; }

    // Read without the mutex: must not race with an assignment to this handle.
    const QString &stringIdentifier() const { return m_stringIdentifier; }
    QString name() const;
    ResourceSP resource() const;
    AssetSP asset() const;
    AssetSP finalAsset() const;
    ResourceLocked resourceLocked() const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceLocked *resourceLockedPtr() const;

    Q_INVOKABLE bool isValid() const { return !m_stringIdentifier.isEmpty(); }
    Q_INVOKABLE bool isDangling() const;
    bool isWeak() const;
    Q_INVOKABLE bool isChildOf(const Hueloom::Brookhold::ResourceHandle &resourceHandle) const;
    Q_INVOKABLE bool isParentOf(const Hueloom::Brookhold::ResourceHandle &resourceHandle) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle replaceParent(const QString &oldParent,
                                                                 const QString &newParent) const;

signals:
    void objectAppeared();
    void objectRemoved();
    void objectChanged(const QString &property);
    void assetChanged();
    void objectChanged(Hueloom::Object *object, const QString &property);
    void objectMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                     int newIndex);
    void objectChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                          int newIndex);
    void referenceTargetChanged(Hueloom::Brookhold::Resource *resource, Hueloom::Brookhold::Resource *oldTarget);
    void resourceChanged(Hueloom::Brookhold::ResourceHandle *handle);

private slots:
    void onObjectChanged(Hueloom::Object *resource, const QString &property);
    void onResourceMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                         int newIndex);
    // A weak handle takes no reference; if its resource dies before the
    // removal reached the handle, the handle must not keep the address.
    void onBoundResourceDestroyed();
    // What the resource tells its hearers: the owner, then the handle's
    // signals.
    void relayMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                    int newIndex);
    void relayChildMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                         int newIndex);
    void relayReferenceTargetChanged(Hueloom::Brookhold::Resource *resource, Hueloom::Brookhold::Resource *oldTarget);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    friend class Manager;
    friend class Resource;

    static QString normalised(const QString &stringIdentifier);
    QString stringIdentifierCopy() const;
    void construct(Resource *resource);
    ResourceHandle &assign(const QString &identifier, const ResourceSP &resource, bool weak);
    // The caller holds m_mutex (and the resource locked, when there is one).
    void bindToResource();
    // The caller holds m_mutex and a bound resource.
    void connectToBound(int slot);
    void unbindFromResource();
    // The caller holds m_mutex.
    void stopFollowing();
    // Whether the slot's notices come through the bound resource's hearers.
    bool isHeardThroughResource(int slot) const;
    // Reserved to the manager.
    void resourceAppeared(const ResourceLocked &locked);
    void resourceRemoved();

    mutable RecursiveMutex m_mutex;
    const LockOrder::Named m_mutexName{&m_mutex, "resource handle"};
    Resource *m_boundResource = nullptr;
    // The connections to the bound resource, let go one by one on unbinding.
    QMetaObject::Connection m_connections[6];
    // The bound resource's followers, which this handle is one of, and its
    // serial there.
    std::shared_ptr<CallList<ResourceHandle>> m_followed;
    quint64 m_followSerial = 0;
    // The bound resource's hearers, when the owner hears it, and the
    // handle's serial there.
    std::shared_ptr<CallList<ResourceHandle>> m_hearing;
    quint64 m_hearSerial = 0;
    // Set by the destructor under the lock: a move told meanwhile leaves the
    // handle as it is.
    bool m_dying = false;
    QString m_stringIdentifier;
    bool m_isWeak = false;
    // The connections that pass the resource's notices on, made only once
    // someone listens to the handle's signal (a bit per slot of m_connections): most
    // handles are heard only for appearing and vanishing, and a resource
    // that thousands of handles name would carry thousands of connections.
    quint8 m_heard = 0;
    ResourceHandleOwner *m_owner = nullptr;
    bool m_ownerHears = false;
    // The handle's slot among the manager's bound handles; guarded by the
    // manager's mutex.
    int m_activeSlot = -1;
};

inline uint qHash(const ResourceHandle &handle, uint seed = 0)
{
    Q_UNUSED(seed)
    return ::qHash(handle.stringIdentifier(), 0);
}

// The handle that does not keep its resource alive; copying or assigning it
// into a plain handle gives a strong one.
class ResourceHandleWeak : public ResourceHandle
{
    Q_OBJECT

public:
    ResourceHandleWeak()
        : ResourceHandle(true)
    {
    }
    ResourceHandleWeak(const ResourceHandleWeak &other)
        : ResourceHandle(other.stringIdentifier(), other.resource(), true)
    {
    }
    ResourceHandleWeak(const ResourceHandle &other)
        : ResourceHandle(other.stringIdentifier(), other.resource(), true)
    {
    }
    ResourceHandleWeak(const QString &stringIdentifier, Resource *resource)
        : ResourceHandle(stringIdentifier, resource, true)
    {
    }
    ResourceHandleWeak(const QString &stringIdentifier, const ResourceSP &resource)
        : ResourceHandle(stringIdentifier, resource, true)
    {
    }
    ResourceHandleWeak(const QString &stringIdentifier, const ResourceLocked &resource)
        : ResourceHandle(stringIdentifier, resource, true)
    {
    }
    explicit ResourceHandleWeak(Resource *resource);
    explicit ResourceHandleWeak(const ResourceSP &resource);
    explicit ResourceHandleWeak(const ResourceLocked &resource);
    ~ResourceHandleWeak() override = default;


    ResourceHandleWeak &operator=(const ResourceHandleWeak &other)
    {
        copyFrom(other, true);
        return *this;
    }
    ResourceHandleWeak &operator=(const ResourceHandle &other)
    {
        copyFrom(other, true);
        return *this;
    }
};

} // namespace Brookhold
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Brookhold::ResourceHandle)
Q_DECLARE_METATYPE(Hueloom::Brookhold::ResourceHandleWeak)
