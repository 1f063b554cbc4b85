#include "model/brookhold/ResourceHandle.h"

#include "base/Logging.h"
#include "model/base/ObjectMutex.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/StringIdentifiers.h"

#include <QMetaMethod>

namespace Hueloom {
namespace Brookhold {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.ResourceHandle");
    return instance;
}

ResourceSP living(Resource *resource)
{
    return ResourceSP::fromLiving(resource);
}

QString absoluteIdOf(Resource *resource)
{
    return resource ? resource->absoluteStringId() : QString();
}

// The resource held locked and referenced for a scope, as ResourceLocked
// holds it, without making a QObject: handles are copied by the thousand, and
// most of them name no resource at all.
class ResourceHold
{
public:
    explicit ResourceHold(Resource *resource)
        : m_resource(resource)
    {
        if (!m_resource)
            return;
        lockObjectMutex(m_resource->mutex());
        m_resource->incReferences();
    }
    ~ResourceHold()
    {
        if (!m_resource)
            return;
        unlockObjectMutex(m_resource->mutex());
        m_resource->decReferences();
    }
    ResourceHold(const ResourceHold &) = delete;
    ResourceHold &operator=(const ResourceHold &) = delete;

private:
    Resource *m_resource;
};

} // namespace

QString ResourceHandle::normalised(const QString &stringIdentifier)
{
    if (!stringIdentifier.isEmpty() && !stringIdentifier.startsWith(QLatin1Char('/')))
        return QLatin1Char('/') + stringIdentifier;
    return stringIdentifier;
}

ResourceHandle::ResourceHandle(bool weak)
    : QObject(nullptr)
    , m_isWeak(weak)
{
}

ResourceHandle::ResourceHandle(const QString &stringIdentifier, Resource *resource, bool weak)
    : QObject(nullptr)
    , m_stringIdentifier(normalised(stringIdentifier))
    , m_isWeak(weak)
{
    construct(resource);
}

ResourceHandle::ResourceHandle(const QString &stringIdentifier, const ResourceSP &resource, bool weak)
    : ResourceHandle(stringIdentifier, resource.data(), weak)
{
}

ResourceHandle::ResourceHandle(const QString &stringIdentifier, const ResourceLocked &resource, bool weak)
    : ResourceHandle(stringIdentifier, resource.resource(), weak)
{
}

ResourceHandle::ResourceHandle(const QString &stringIdentifier)
    : ResourceHandle(stringIdentifier, static_cast<Resource *>(nullptr), false)
{
}

ResourceHandle::ResourceHandle(const char *stringIdentifier)
    : ResourceHandle(QString::fromUtf8(stringIdentifier), static_cast<Resource *>(nullptr), false)
{
}

ResourceHandle::ResourceHandle(Resource *resource)
    : ResourceHandle(absoluteIdOf(resource), resource, false)
{
}

ResourceHandle::ResourceHandle(const ResourceSP &resource)
    : ResourceHandle(absoluteIdOf(resource.data()), resource.data(), false)
{
}

ResourceHandle::ResourceHandle(const ResourceLocked &resource)
    : ResourceHandle(absoluteIdOf(resource.resource()), resource.resource(), false)
{
}

ResourceHandle::ResourceHandle(const ResourceHandle &other)
    : QObject(nullptr)
{
    ResourceSP resource;
    {
        ObjectMutexLocker otherLocker(other.m_mutex);
        m_stringIdentifier = other.m_stringIdentifier;
        resource = living(other.m_boundResource);
    }
    // Nothing to bind: the handle is not known to anyone yet, so there is
    // nothing to guard either.
    if (!resource && m_stringIdentifier.isEmpty())
        return;
    ResourceHold hold(resource.data());
    ObjectMutexLocker locker(m_mutex);
    m_boundResource = resource.data();
    bindToResource();
}

ResourceHandle::~ResourceHandle()
{
    // A handle that names nothing is in no list of the manager and bound to no
    // resource, so no other thread can reach it: most copies are such. Only
    // the owner writes the identifier.
    if (m_stringIdentifier.isEmpty() && !m_boundResource)
        return;
    std::shared_ptr<CallList<ResourceHandle>> followed;
    quint64 serial = 0;
    std::shared_ptr<CallList<ResourceHandle>> heard;
    quint64 hearSerial = 0;
    {
        ObjectMutexLocker locker(m_mutex);
        m_dying = true;
        followed = m_followed;
        serial = m_followSerial;
        heard = m_hearing;
        hearSerial = m_hearSerial;
        unbindFromResource();
    }
    // A move told on another thread may still be inside this handle, waiting
    // for its lock: it ends, seeing the handle dying, before the handle goes.
    if (followed)
        followed->waitForCallsTo(serial);
    // So may a notice passed on to the owner.
    if (heard)
        heard->waitForCallsTo(hearSerial);
}

void ResourceHandle::construct(Resource *resource)
{
    ResourceSP target(resource);
    if (!target && !m_stringIdentifier.isEmpty()) {
        if (Manager *manager = Manager::InstancePtr())
            target = manager->findResourceByStringId(m_stringIdentifier);
    }
    ResourceHold hold(target.data());
    ObjectMutexLocker locker(m_mutex);
    m_boundResource = target.data();
    bindToResource();
}

namespace {

// The slots of m_connections.
enum BoundConnection
{
    Bound_PassMoved,
    Bound_PassChildMoved,
    Bound_Changed,
    Bound_PassReferenceTarget,
    Bound_PassAsset,
    Bound_Destroyed
};

// Each slot's signal of the resource and what it reaches in the handle, as
// method indexes: a connection by index makes no slot object and looks up no
// member pointer, and every handle bound to a shared resource makes some.
struct BoundIndexes
{
    int signal[Bound_Destroyed + 1];
    int method[Bound_Destroyed + 1];
};

const BoundIndexes &boundIndexes()
{
    static const BoundIndexes indexes = [] {
        using Moved = void (Object::*)(Object *, Object *, int, Object *, int);
        using HandleMoved = void (ResourceHandle::*)(Object *, Object *, int, Object *, int);
        using Changed = void (Object::*)(Object *, const QString &);
        const auto slot = [](const char *signature) {
            const int index = ResourceHandle::staticMetaObject.indexOfSlot(signature);
            Q_ASSERT(index >= 0);
            return index;
        };
        const int moved = QMetaMethod::fromSignal(static_cast<Moved>(&Object::objectMoved)).methodIndex();
        BoundIndexes result;
        result.signal[Bound_PassMoved] = moved;
        result.method[Bound_PassMoved]
            = QMetaMethod::fromSignal(static_cast<HandleMoved>(&ResourceHandle::objectMoved)).methodIndex();
        result.signal[Bound_PassChildMoved]
            = QMetaMethod::fromSignal(static_cast<Moved>(&Object::objectChildMoved)).methodIndex();
        result.method[Bound_PassChildMoved]
            = QMetaMethod::fromSignal(static_cast<HandleMoved>(&ResourceHandle::objectChildMoved)).methodIndex();
        result.signal[Bound_Changed]
            = QMetaMethod::fromSignal(static_cast<Changed>(&Object::objectChanged)).methodIndex();
        result.method[Bound_Changed] = slot("onObjectChanged(Hueloom::Object*,QString)");
        result.signal[Bound_PassReferenceTarget]
            = QMetaMethod::fromSignal(&Resource::referenceTargetChanged).methodIndex();
        result.method[Bound_PassReferenceTarget]
            = QMetaMethod::fromSignal(&ResourceHandle::referenceTargetChanged).methodIndex();
        result.signal[Bound_PassAsset] = QMetaMethod::fromSignal(&Resource::assetChanged).methodIndex();
        result.method[Bound_PassAsset] = QMetaMethod::fromSignal(&ResourceHandle::assetChanged).methodIndex();
        result.signal[Bound_Destroyed] = QMetaMethod::fromSignal(&QObject::destroyed).methodIndex();
        result.method[Bound_Destroyed] = slot("onBoundResourceDestroyed()");
        return result;
    }();
    return indexes;
}

} // namespace

void ResourceHandle::connectToBound(int slot)
{
    if (slot < Bound_PassMoved || slot > Bound_Destroyed)
        return;
    const BoundIndexes &indexes = boundIndexes();
    m_connections[slot]
        = QMetaObject::connect(m_boundResource, indexes.signal[slot], this, indexes.method[slot], Qt::DirectConnection);
}

void ResourceHandle::bindToResource()
{
    Manager *manager = Manager::InstancePtr();
    if (Resource *resource = m_boundResource) {
        if (!m_isWeak)
            resource->incReferences();
        for (int slot = Bound_PassMoved; slot < Bound_Destroyed; ++slot) {
            if ((m_heard & (1u << slot)) && !isHeardThroughResource(slot))
                connectToBound(slot);
        }
        if (m_ownerHears) {
            m_hearing = resource->hearers();
            m_hearSerial = m_hearing->add(this);
        }
        if (m_isWeak)
            connectToBound(Bound_Destroyed);
        // Follows the resource's moves after their receivers, so listeners of
        // the handle's objectMoved hear of a move before it re-resolves.
        m_followed = resource->m_followers;
        m_followSerial = m_followed->add(this);
        if (manager)
            manager->addActiveResourceHandle(*this);
    } else if (!m_stringIdentifier.isEmpty()) {
        LOG4CPLUS_TRACE(logger(), "Hueloom::Brookhold::ResourceHandle::bindToResource"
                                      << "(): addDanglingResourceHandle: '" << m_stringIdentifier << "'");
        if (manager)
            manager->addDanglingResourceHandle(*this);
    }
}

void ResourceHandle::connectNotify(const QMetaMethod &signal)
{
    static const QMetaMethod movedSignal = QMetaMethod::fromSignal(&ResourceHandle::objectMoved);
    static const QMetaMethod childMovedSignal = QMetaMethod::fromSignal(&ResourceHandle::objectChildMoved);
    static const QMetaMethod changedSignal
        = QMetaMethod::fromSignal(qOverload<const QString &>(&ResourceHandle::objectChanged));
    static const QMetaMethod objectChangedSignal
        = QMetaMethod::fromSignal(qOverload<Object *, const QString &>(&ResourceHandle::objectChanged));
    static const QMetaMethod resourceChangedSignal = QMetaMethod::fromSignal(&ResourceHandle::resourceChanged);
    static const QMetaMethod referenceTargetSignal = QMetaMethod::fromSignal(&ResourceHandle::referenceTargetChanged);
    static const QMetaMethod assetSignal = QMetaMethod::fromSignal(&ResourceHandle::assetChanged);
    int slot = -1;
    if (signal == movedSignal)
        slot = Bound_PassMoved;
    else if (signal == childMovedSignal)
        slot = Bound_PassChildMoved;
    else if (signal == changedSignal || signal == objectChangedSignal || signal == resourceChangedSignal)
        slot = Bound_Changed;
    else if (signal == referenceTargetSignal)
        slot = Bound_PassReferenceTarget;
    else if (signal == assetSignal)
        slot = Bound_PassAsset;
    if (slot < 0)
        return;
    ObjectMutexLocker locker(m_mutex);
    if (m_heard & (1u << slot))
        return;
    m_heard |= quint8(1u << slot);
    if (!m_boundResource || isHeardThroughResource(slot))
        return;
    connectToBound(slot);
}

void ResourceHandle::unbindFromResource()
{
    Manager *manager = Manager::InstancePtr();
    if (Resource *resource = m_boundResource) {
        if (manager)
            manager->removeActiveResourceHandle(*this);
        // Disconnecting is safe without the resource's lock; taking it here
        // would invert the order against the manager, which locks the
        // resource before it hands it to a handle.
        // Each connection by itself: a disconnect by sender and receiver
        // walks every connection of the resource, and a resource that many
        // handles name (a folder, a shared image) has thousands.
        for (QMetaObject::Connection &connection : m_connections) {
            if (connection)
                disconnect(connection);
            connection = QMetaObject::Connection();
        }
        stopFollowing();
        m_boundResource = nullptr;
        if (!m_isWeak)
            resource->decReferences();
    } else if (!m_stringIdentifier.isEmpty()) {
        LOG4CPLUS_TRACE(logger(), "Hueloom::Brookhold::ResourceHandle::unbindFromResource"
                                      << "(): removeDanglingResourceHandle: '" << m_stringIdentifier << "'");
        if (manager)
            manager->removeDanglingResourceHandle(*this);
    }
}

ResourceHandle &ResourceHandle::copyFrom(const ResourceHandle &other, bool weak)
{
    QString identifier;
    ResourceSP resource;
    {
        ObjectMutexLocker otherLocker(other.m_mutex);
        identifier = other.m_stringIdentifier;
        resource = living(other.m_boundResource);
    }
    return assign(identifier, resource, weak);
}

void ResourceHandle::readHeld(QString &identifier, ResourceSP &resource) const
{
    ObjectMutexLocker locker(m_mutex);
    identifier = m_stringIdentifier;
    resource = living(m_boundResource);
}

ResourceSP ResourceHandle::findResource(const QString &normalisedIdentifier)
{
    if (normalisedIdentifier.isEmpty())
        return ResourceSP();
    Manager *manager = Manager::InstancePtr();
    return manager ? manager->findResourceByStringId(normalisedIdentifier) : ResourceSP();
}

ResourceHandle &ResourceHandle::assignFound(const QString &normalisedIdentifier, const ResourceSP &found)
{
    return assign(normalisedIdentifier, found, false);
}

ResourceHandle &ResourceHandle::assign(const QString &identifier, const ResourceSP &resource, bool weak)
{
    ResourceHold hold(resource.data());
    ObjectMutexLocker locker(m_mutex);
    if (m_boundResource && (m_boundResource == resource.data() || m_stringIdentifier == identifier)) {
        m_stringIdentifier = identifier;
        return *this;
    }
    // Unbound and staying unbound under the same identifier: letting go and
    // binding again would leave everything as it is.
    if (!m_boundResource && !resource && m_stringIdentifier == identifier) {
        m_stringIdentifier = identifier;
        m_isWeak = weak;
    } else {
        unbindFromResource();
        m_boundResource = resource.data();
        m_stringIdentifier = identifier;
        m_isWeak = weak;
        bindToResource();
    }
    emit objectChanged(QStringLiteral("stringIdentifier"));
    emit objectChanged(QStringLiteral("resource"));
    emit resourceChanged(this);
    emit assetChanged();
    return *this;
}

QString ResourceHandle::stringIdentifierCopy() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_stringIdentifier;
}

QString ResourceHandle::name() const
{
    ResourceSP bound = resource();
    if (!bound)
        return stringIdentifierCopy();
    return bound->referenceFinalTarget()->name();
}

ResourceSP ResourceHandle::resource() const
{
    ObjectMutexLocker locker(m_mutex);
    return living(m_boundResource);
}

AssetSP ResourceHandle::asset() const
{
    ResourceSP bound = resource();
    return bound ? bound->asset() : AssetSP();
}

AssetSP ResourceHandle::finalAsset() const
{
    ResourceSP bound = resource();
    return bound ? bound->finalAsset() : AssetSP();
}

ResourceLocked ResourceHandle::resourceLocked() const
{
    return ResourceLocked(resource());
}

ResourceLocked *ResourceHandle::resourceLockedPtr() const
{
    return new ResourceLocked(resource());
}

bool ResourceHandle::isDangling() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_boundResource == nullptr;
}

bool ResourceHandle::isWeak() const
{
    ObjectMutexLocker locker(m_mutex);
    return m_isWeak;
}

bool ResourceHandle::isChildOf(const ResourceHandle &resourceHandle) const
{
    return isStringIdentifierParentOf(resourceHandle.m_stringIdentifier, m_stringIdentifier);
}

bool ResourceHandle::isParentOf(const ResourceHandle &resourceHandle) const
{
    return isStringIdentifierParentOf(m_stringIdentifier, resourceHandle.m_stringIdentifier);
}

ResourceHandle ResourceHandle::replaceParent(const QString &oldParent, const QString &newParent) const
{
    const QString identifier = stringIdentifierCopy();
    if (!isStringIdentifierParentOf(oldParent, identifier))
        return ResourceHandle(*this);
    return ResourceHandle(newParent + identifier.mid(oldParent.size()), static_cast<Resource *>(nullptr), false);
}

void ResourceHandle::resourceAppeared(const ResourceLocked &locked)
{
    {
        ObjectMutexLocker locker(m_mutex);
        LOG4CPLUS_DEBUG(logger(), "Hueloom::Brookhold::ResourceHandle::resourceAppeared"
                                      << "(): '" << m_stringIdentifier << "'");
        if (m_boundResource || !locked.resource())
            return;
        m_boundResource = locked.resource();
        bindToResource();
    }
    if (m_owner && !signalsBlocked())
        m_owner->ownHandleAppeared(this);
    emit objectAppeared();
    emit objectChanged(QStringLiteral("resource"));
    emit resourceChanged(this);
    emit assetChanged();
}

void ResourceHandle::resourceRemoved()
{
    QString identifier;
    {
        ObjectMutexLocker locker(m_mutex);
        if (m_dying)
            return;
        unbindFromResource();
        identifier = m_stringIdentifier;
    }

    // Resolve without holding the handle: the manager locks resources.
    ResourceSP found;
    if (Manager *manager = Manager::InstancePtr()) {
        if (isStringIdentifierAFilesystemPath(identifier))
            found = manager->findResourceByPath(stringIdentifierToFilesystemPath(identifier), true);
        else if (!identifier.isEmpty())
            found = manager->findResourceByStringId(identifier);
    }

    bool unbound;
    {
        ResourceHold hold(found.data());
        ObjectMutexLocker locker(m_mutex);
        if (m_dying)
            return;
        if (!m_boundResource && m_stringIdentifier == identifier) {
            if (found) {
                m_boundResource = found.data();
                bindToResource();
            } else if (!identifier.isEmpty()) {
                LOG4CPLUS_TRACE(logger(), "Hueloom::Brookhold::ResourceHandle::resourceRemoved"
                                              << "(): addDanglingResourceHandle: '" << identifier << "'");
                if (Manager *manager = Manager::InstancePtr())
                    manager->addDanglingResourceHandle(*this);
            }
        }
        unbound = m_boundResource == nullptr;
    }
    if (unbound) {
        if (m_owner && !signalsBlocked())
            m_owner->ownHandleRemoved(this);
        emit objectRemoved();
    }
    emit objectChanged(QStringLiteral("resource"));
    emit resourceChanged(this);
    emit assetChanged();
}

void ResourceHandle::onObjectChanged(Object *resource, const QString &property)
{
    bool isBound;
    {
        ObjectMutexLocker locker(m_mutex);
        isBound = resource && resource == m_boundResource;
    }
    if (isBound) {
        emit objectChanged(QStringLiteral("resource"));
        emit resourceChanged(this);
    }
    // Only the resource's hearers reach this with an owner that hears.
    if (m_ownerHears && m_owner && !signalsBlocked())
        m_owner->ownHandleObjectChanged(this, resource, property);
    emit objectChanged(resource, property);
}

void ResourceHandle::onResourceMoved(Object *, Object *oldParent, int, Object *newParent, int)
{
    if (oldParent != newParent)
        resourceRemoved();
}

// Under the handle's lock, which a move being told takes too: only unlisted
// here, never waited for (the destructor waits once it has let go).
void ResourceHandle::stopFollowing()
{
    if (m_hearing) {
        m_hearing->unlist(m_hearSerial);
        m_hearing.reset();
    }
    if (!m_followed)
        return;
    m_followed->unlist(m_followSerial);
    m_followed.reset();
}

bool ResourceHandle::isHeardThroughResource(int slot) const
{
    return m_ownerHears
           && (slot == Bound_PassMoved || slot == Bound_PassChildMoved || slot == Bound_Changed
               || slot == Bound_PassReferenceTarget);
}

void ResourceHandle::relayMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    if (m_owner && !signalsBlocked())
        m_owner->ownHandleMoved(this, object, oldParent, oldIndex, newParent, newIndex);
    emit objectMoved(object, oldParent, oldIndex, newParent, newIndex);
}

void ResourceHandle::relayChildMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    if (m_owner && !signalsBlocked())
        m_owner->ownHandleChildMoved(this, object, oldParent, oldIndex, newParent, newIndex);
    emit objectChildMoved(object, oldParent, oldIndex, newParent, newIndex);
}

void ResourceHandle::relayReferenceTargetChanged(Resource *resource, Resource *oldTarget)
{
    if (m_owner && !signalsBlocked())
        m_owner->ownHandleReferenceTargetChanged(this);
    emit referenceTargetChanged(resource, oldTarget);
}

void ResourceHandle::onBoundResourceDestroyed()
{
    ObjectMutexLocker locker(m_mutex);
    if (!m_boundResource)
        return;
    if (Manager *manager = Manager::InstancePtr())
        manager->removeActiveResourceHandle(*this);
    stopFollowing();
    m_boundResource = nullptr;
    if (!m_stringIdentifier.isEmpty()) {
        if (Manager *manager = Manager::InstancePtr())
            manager->addDanglingResourceHandle(*this);
    }
}

ResourceHandleWeak::ResourceHandleWeak(Resource *resource)
    : ResourceHandle(absoluteIdOf(resource), resource, true)
{
}

ResourceHandleWeak::ResourceHandleWeak(const ResourceSP &resource)
    : ResourceHandle(absoluteIdOf(resource.data()), resource.data(), true)
{
}

ResourceHandleWeak::ResourceHandleWeak(const ResourceLocked &resource)
    : ResourceHandle(absoluteIdOf(resource.resource()), resource.resource(), true)
{
}

} // namespace Brookhold
} // namespace Hueloom
