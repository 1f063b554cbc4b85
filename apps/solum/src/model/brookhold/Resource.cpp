#include "model/brookhold/Resource.h"

#include "base/Logging.h"
#include "base/SaveFile.h"
#include "model/base/LoadNotice.h"
#include "model/base/MemoryManager.h"
#include "model/base/ObjectMutex.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/TemporaryRepository.h"
#include "model/brookhold/ThumbnailProvider.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSet>
#include <QThread>

#include <atomic>
#include <optional>
#include <vector>

namespace Hueloom {
namespace Brookhold {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.Resource");
    return instance;
}

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// A counting pointer to a raw link, or null when the object is already dying:
// counting a dying object again would delete it twice.
template <typename T>
ObjectPointer<Resource> livingResource(T *resource)
{
    return ResourceSP::fromLiving(resource);
}

} // namespace

namespace {

// Method indexes of the connections every resource makes: connecting by
// index needs no slot object and no search of the meta-object, which counts
// when a folder of many thousand files is opened.
struct ResourceMethodIndexes
{
    bool valid = false;
    int referenceTargetChanged = -1;
    int relayChildReferenceTargetChanged = -1;
};

const ResourceMethodIndexes &resourceMethodIndexes()
{
    static const ResourceMethodIndexes indexes = [] {
        ResourceMethodIndexes result;
        result.referenceTargetChanged = QMetaMethod::fromSignal(&Resource::referenceTargetChanged).methodIndex();
        result.relayChildReferenceTargetChanged = Resource::staticMetaObject.indexOfSlot(
            "relayChildReferenceTargetChanged(Hueloom::Brookhold::Resource*,Hueloom::Brookhold::Resource*)");
        result.valid = result.referenceTargetChanged >= 0 && result.relayChildReferenceTargetChanged >= 0;
        return result;
    }();
    return indexes;
}

} // namespace

namespace {

// Bare names of the notified properties, shared rather than cut anew for
// every change: a folder of many thousand files notifies each of them
// several times while it is built.
enum BareName
{
    Bare_IsModified = 0,
    Bare_StringIdentifier = 1,
    Bare_Asset = 2,
    Bare_RepositoryStringId = 3
};

const QString &bareName(BareName which)
{
    static const QString names[] = {QStringLiteral("isModified"), QStringLiteral("stringIdentifier"),
                                    QStringLiteral("asset"), QStringLiteral("repositoryStringId")};
    return names[which];
}

} // namespace

Resource::Resource(Repository *repository, int resourceType)
    : m_repository(repository)
    , m_resourceType(resourceType)
{
    setUp();
}

Resource::Resource(const Resource &other)
    : Object(other)
    , Unloadable()
{
    {
        ObjectMutexLocker locker(other.mutex());
        m_resourceType = other.m_resourceType;
        m_stringIdentifier = other.m_stringIdentifier;
        m_assetErrorCode = other.m_assetErrorCode;
        m_assetErrorMessage = other.m_assetErrorMessage;
        m_loadTime = other.m_loadTime;
    }
    m_isModified = true;
    m_thumbnailDirty = true;
    setUp();

    const_cast<Resource &>(other).asset();
    Asset *copy = nullptr;
    {
        ObjectMutexLocker locker(other.mutex());
        Asset *source = other.m_asset.data();
        copy = source ? source->clone(this) : nullptr;
    }
    if (copy)
        setAsset(copy, true);
}

Resource::~Resource()
{
    // The object base removes the children after this destructor has run;
    // the child-list signals must not reach this resource's handlers then.
    disconnect(this, nullptr, this, nullptr);
    // Leave the memory manager first, while this object is still whole.
    AssetSP asset;
    std::unique_ptr<ResourceHandle> target;
    {
        ObjectMutexLocker locker(mutex());
        Unloadable::markUnloadable(false);
        asset = m_asset;
        m_asset = nullptr;
        if (asset)
            disconnectAsset(asset.data());
        unbindFromDirectTarget(false);
        target = std::move(m_directTargetHandle);
        if (target)
            disconnect(target.get(), nullptr, this, nullptr);
    }
    // Told with this resource let go: an asset's lock comes first.
    if (asset && asset->owningResource() == this)
        asset->setOwningResource(nullptr);
    target.reset();
    asset.reset();
}

void Resource::setUp()
{
    Unloadable::setCountedSelf(this);
    if (QCoreApplication *application = QCoreApplication::instance()) {
        if (thread() != application->thread())
            moveToThread(application->thread());
    }

    // Nothing is connected here but a link's handle: the reload timer and the
    // child index's watch come with their first use, and the resource's own
    // reactions to its asset and to its and its parents' moves are called
    // before the receivers of those signals. A tree of many thousand files
    // is built of these.
    if (m_resourceType == ResourceType_Link) {
        m_directTargetHandle.reset(new ResourceHandle());
        connect(m_directTargetHandle.get(), &ResourceHandle::objectAppeared, this, &Resource::onReferenceTargetAppeared,
                Qt::DirectConnection);
    }
}

void Resource::announceAssetChanged()
{
    if (!signalsBlocked()) {
        if (m_resourceType == ResourceType_Link)
            updateDirectTarget();
        onAssetChanged();
    }
    emit assetChanged();
}

void Resource::aboutToBeMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    onObjectAboutToBeMoved(object, oldParent, oldIndex, newParent, newIndex);
}

void Resource::movedFirst(Object *, Object *, int, Object *, int)
{
    onParentChanged();
}

void Resource::parentMovedFirst(Object *, Object *, int, Object *, int)
{
    onParentChanged();
}

namespace {

std::atomic<quint64> g_pathChanges{0};

void countPathChange()
{
    g_pathChanges.fetch_add(1, std::memory_order_acq_rel);
}

} // namespace

quint64 Resource::pathStamp()
{
    return g_pathChanges.load(std::memory_order_acquire);
}

void Resource::parentChanged()
{
    countPathChange();
}

quint64 Resource::moveMark() const
{
    return m_followers->mark();
}

void Resource::movedLast(quint64 mark, Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    m_followers->tellEachBefore(mark, [&](ResourceHandle *handle) {
        handle->onResourceMoved(object, oldParent, oldIndex, newParent, newIndex);
    });
}

// Each connection takes the place the first hearer's own would have had
// among the receivers; the hearers are told in the order they bound.
const std::shared_ptr<Resource::Followers> &Resource::hearers()
{
    std::call_once(m_hearersMade, [this] {
        // Held by the connections too: the resource's own members go before
        // its connections do.
        const std::shared_ptr<Followers> list = std::make_shared<Followers>();
        m_hearers = list;
        using Moved = void (Object::*)(Object *, Object *, int, Object *, int);
        connect(
            this, qOverload<Object *, const QString &>(&Object::objectChanged), this,
            [list](Object *object, const QString &property) {
                list->tellEach([&](ResourceHandle *handle) { handle->onObjectChanged(object, property); });
            },
            Qt::DirectConnection);
        connect(
            this, static_cast<Moved>(&Object::objectMoved), this,
            [list](Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) {
                list->tellEach([&](ResourceHandle *handle) {
                    handle->relayMoved(object, oldParent, oldIndex, newParent, newIndex);
                });
            },
            Qt::DirectConnection);
        connect(
            this, static_cast<Moved>(&Object::objectChildMoved), this,
            [list](Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) {
                list->tellEach([&](ResourceHandle *handle) {
                    handle->relayChildMoved(object, oldParent, oldIndex, newParent, newIndex);
                });
            },
            Qt::DirectConnection);
        connect(
            this, &Resource::referenceTargetChanged, this,
            [list](Resource *resource, Resource *oldTarget) {
                list->tellEach(
                    [&](ResourceHandle *handle) { handle->relayReferenceTargetChanged(resource, oldTarget); });
            },
            Qt::DirectConnection);
    });
    return m_hearers;
}

namespace {

using DependentTable = QHash<QString, QSet<QString>>;

const DependentTable &resourceDependentProperties()
{
    static const DependentTable table{
        {QStringLiteral("asset"),
         {QStringLiteral("assetPtr"), QStringLiteral("finalAsset"), QStringLiteral("finalAssetPtr"),
          QStringLiteral("loadTime")}},
        {QStringLiteral("stringIdentifier"),
         {QStringLiteral("repositoryStringId"), QStringLiteral("absoluteStringId")}},
        {QStringLiteral("repositoryStringId"), {QStringLiteral("absoluteStringId")}},
    };
    return table;
}

} // namespace

QSet<QString> Resource::getDependentProperties(const QString &property) const
{
    // A subclass's own registration of a property replaces the shared one.
    QSet<QString> own = Object::getDependentProperties(property);
    if (!own.isEmpty())
        return own;
    return resourceDependentProperties().value(property);
}

bool Resource::isDependentProperty(const QString &property, const QString &dependent) const
{
    if (Object::isDependentProperty(property, dependent))
        return true;
    if (!Object::getDependentProperties(property).isEmpty())
        return false;
    const DependentTable &table = resourceDependentProperties();
    const auto it = table.constFind(property);
    return it != table.constEnd() && it->contains(dependent);
}

void Resource::onAssetChanged()
{
    markThumbnailDirty();
    notifyAssetChanged();
}

QTimer *Resource::reloadTimer()
{
    // Called with the lock held.
    if (!m_reloadTimer) {
        m_reloadTimer.reset(new QTimer());
        if (QCoreApplication *application = QCoreApplication::instance()) {
            if (m_reloadTimer->thread() != application->thread())
                m_reloadTimer->moveToThread(application->thread());
        }
        m_reloadTimer->setSingleShot(true);
        m_reloadTimer->setInterval(500);
        connect(m_reloadTimer.get(), &QTimer::timeout, this, &Resource::reloadAsset);
    }
    return m_reloadTimer.get();
}

std::uint32_t Resource::decReferences()
{
    if (numReferences() != 2)
        return RefCountedObject::decReferences();

    // Falling to one: when that one is the tree and the resource is a loose
    // one of the temporary repository, it leaves the tree. Our own reference
    // keeps it alive while we look.
    Repository *repository = nullptr;
    {
        ObjectMutexLocker locker(mutex());
        repository = m_repository;
    }
    Manager *manager = Manager::InstancePtr();
    const bool loose = manager && repository && static_cast<Resource *>(repository) == manager->temporaryRepositoryPtr()
                       && hasParent();
    if (loose)
        removeFromParent();
    return RefCountedObject::decReferences();
}

Oberline::Base::Hash Resource::thumbnailHash() const
{
    AssetSP asset = const_cast<Resource *>(this)->finalAsset();
    if (asset) {
        const Oberline::Base::Hash hash = asset->thumbnailHash();
        asset.reset();
        return hash;
    }
    return Object::thumbnailHash();
}

QIcon Resource::thumbnail() const
{
    bool dirty = false;
    {
        ObjectMutexLocker locker(mutex());
        dirty = m_thumbnailDirty;
        m_thumbnailDirty = false;
    }
    ThumbnailProvider *provider = ThumbnailProvider::InstancePtr();
    if (!dirty || !provider)
        return Object::thumbnail();
    const ResourceSP self(const_cast<Resource *>(this));
    const QIcon icon = provider->provideThumbnailFor(self);
    // An answer from the loaded asset itself is not stored: ask again next
    // time, so that a later change of the asset shows.
    const ResourceSP target = referenceFinalTarget();
    const Resource *final = target ? target.data() : this;
    if (final->isLoaded() && final->resourceType() != ResourceType_Directory) {
        ObjectMutexLocker locker(mutex());
        m_thumbnailDirty = true;
    }
    return icon;
}

void Resource::markUnloadable(bool unloadable) const
{
    ObjectMutexLocker locker(mutex());
    if (!unloadable) {
        Unloadable::markUnloadable(false);
        return;
    }
    bool offer = !m_isModified && m_resourceType != ResourceType_Link && m_resourceType != ResourceType_Repository
                 && m_asset && m_asset->numReferences() - std::uint32_t(m_asset->pendingUnloadOffers()) == 1
                 && m_repository && !m_repository->isEmbeddedRepository();
    if (offer && isEmbeddedRepository())
        offer = !isWatchingForSubresourcesWithEmbeddedData() && !areChildResourcesInUse();
    if (offer)
        Unloadable::markUnloadable(true);
}

void Resource::unloadIfNotUsed()
{
    if (isBeingDestroyed())
        return;
    ObjectMutexLocker locker(mutex());
    if (!m_isModified && m_asset && m_asset->numReferences() == 1)
        unloadAsset();
    Unloadable::markUnloadable(false);
}

Resource *Resource::clone() const
{
    ObjectMutexLocker locker(mutex());
    return new Resource(*this);
}

AssetSP Resource::asset(QString &error, bool interactive, IProgressListener *listener)
{
    ResourceSP repository;
    {
        ObjectMutexLocker locker(mutex());
        if (m_asset && m_resourceType != ResourceType_Directory && isFileChangedLocked()) {
            // Changed on disk by someone else since it was read, and not
            // edited here: this use reads it again.
            const AssetSP stale = m_asset;
            locker.unlock();
            LOG4CPLUS_DEBUG(logger(), "Reading again what changed on disk: '" << absoluteStringId() << "'");
            dropAssetRead(stale);
            locker.relock();
        }
        if (m_resourceType == ResourceType_Directory || m_asset || m_assetErrorCode != AssetLoader::Success)
            return m_asset;
        repository = livingResource(m_repository);
        if (!repository || m_loading)
            return AssetSP();
        m_loading = true;
    }

    LOG4CPLUS_DEBUG(logger(), "Loading '" << absoluteStringId() << "'");
    AssetSP loaded;
    const AssetLoader::EErrors result
        = static_cast<Repository *>(repository.data())->loadAsset(*this, loaded, error, interactive, listener);

    ObjectMutexLocker locker(mutex());
    const bool wasModified = m_isModified;
    AssetSP replaced = m_asset;
    m_asset = loaded;
    m_assetErrorCode = result;
    m_assetErrorMessage = error;
    bool emitAssetChanged = false;
    if (m_asset) {
        if (replaced && replaced != m_asset)
            disconnectAsset(replaced.data());
        m_isModified = m_asset->wasUpgraded();
        connectAsset(m_asset.data(), true);
        m_loadTime = now();
        emitAssetChanged = true;
    }
    m_loading = false;
    const bool modifiedChanged = wasModified != m_isModified;
    AssetSP held = m_asset;
    locker.unlock();
    // The asset's lock comes before this one's, and a project fills its
    // embedded repository when it learns its resource.
    if (emitAssetChanged)
        held->setOwningResource(this);
    replaced.reset();

    // The asset came into memory: nothing that binds the resource changed.
    const LoadNotice notice;
    if (emitAssetChanged)
        announceAssetChanged();
    if (modifiedChanged) {
        emit isModifiedChanged();
        notifyBarePropertyChanged(bareName(Bare_IsModified));
    }
    return held;
}

AssetSP Resource::finalAsset(QString &error, bool interactive, IProgressListener *listener)
{
    AssetSP result;
    ResourceSP next;
    {
        ObjectMutexLocker locker(mutex());
        // Each resource of the link chain stays locked while its asset loads.
        LockOrder::Exception exception("a link chain stays locked while its assets load");
        result = asset(error, interactive, listener);
        std::vector<std::unique_ptr<ResourceLocked>> held;
        QSet<const Resource *> seen{this};
        next = referenceDirectTarget();
        while (next && !seen.contains(next.data())) {
            seen.insert(next.data());
            held.emplace_back(new ResourceLocked(next.data()));
            result = next->asset(error, interactive, listener);
            next = next->referenceDirectTarget();
        }
        held.clear();
    }
    return result;
}

AssetSP Resource::asset()
{
    QString error;
    AssetSP result = asset(error, false, nullptr);
    logMessageOfLoad(error, bool(result));
    return result;
}

AssetSP Resource::finalAsset()
{
    QString error;
    AssetSP result = finalAsset(error, false, nullptr);
    logMessageOfLoad(error, bool(result));
    return result;
}

void Resource::logMessageOfLoad(const QString &message, bool gotAsset) const
{
    if (message.isEmpty())
        return;
    if (gotAsset)
        LOG4CPLUS_WARN(logger(), message);
    else
        LOG4CPLUS_ERROR(logger(), message);
}

Asset *Resource::assetPtr()
{
    // The resource keeps holding what it hands out here.
    return asset().data();
}

Asset *Resource::finalAssetPtr()
{
    return finalAsset().data();
}

int Resource::finalAssetErrorCode() const
{
    ResourceSP target = referenceFinalTarget();
    return target ? int(target->assetErrorCode()) : int(assetErrorCode());
}

QString Resource::finalAssetErrorMessage() const
{
    ResourceSP target = referenceFinalTarget();
    return target ? target->assetErrorMessage() : assetErrorMessage();
}

void Resource::connectAsset(Asset *asset, bool loading)
{
    if (m_resourceType == ResourceType_Link)
        connect(asset, &Object::assetModified, this, &Resource::updateDirectTarget, Qt::DirectConnection);
    connect(asset, &Object::thumbnailChanged, this, &Resource::markThumbnailDirty, Qt::DirectConnection);
    connect(
        asset, &Object::assetModified, this, [this]() { markModified(true); }, Qt::DirectConnection);
    // What finishes later is still the load, not an edit of the asset.
    connect(
        asset, &Asset::asyncLoadFinished, this,
        [this, loading]() {
            const LoadNotice notice;
            if (loading)
                announceAssetChanged();
            else
                notifyAssetChanged();
        },
        Qt::QueuedConnection);
    connect(asset, qOverload<const QString &>(&Object::objectChanged), this, &Resource::notifyAssetChanged,
            Qt::DirectConnection);
}

void Resource::disconnectAsset(Asset *asset)
{
    disconnect(asset, nullptr, this, nullptr);
}

void Resource::setAsset(AssetSP asset, bool markModified)
{
    setAsset(asset.data(), markModified);
}

void Resource::setAsset(Asset *asset, bool markModifiedFlag)
{
    ObjectMutexLocker locker(mutex());
    if (m_asset == asset)
        return;
    const bool wasLoading = m_loading;
    m_loading = true;
    AssetSP old = m_asset;
    if (old)
        disconnectAsset(old.data());
    m_asset = asset;
    m_assetErrorCode = AssetLoader::Success;
    m_assetErrorMessage.clear();
    if (asset) {
        connectAsset(asset, false);
        m_loadTime = now();
    }
    Unloadable::markUnloadable(false);
    m_loading = wasLoading;
    const AssetSP held(asset);
    locker.unlock();
    // Told with this resource let go: an asset's lock comes first.
    if (old && old->owningResource() == this)
        old->setOwningResource(nullptr);
    if (held)
        held->setOwningResource(this);
    old.reset();
    markModified(markModifiedFlag);
    // An asset placed without marking the resource (by a loader, or one
    // just made) is no edit of what binds the resource either.
    std::optional<LoadNotice> notice;
    if (!markModifiedFlag)
        notice.emplace();
    announceAssetChanged();
}

void Resource::unloadAsset()
{
    ResourceSP repository = this->repository();
    if (repository && repository->isEmbeddedRepository() && repository->isLoaded())
        return;

    ObjectMutexLocker locker(mutex());
    LOG4CPLUS_TRACE(logger(), "Hueloom::Brookhold::Resource::unloadAsset"
                                  << ": " << m_stringIdentifier);
    Unloadable::markUnloadable(false);
    const bool wasLoading = m_loading;
    m_loading = true;
    AssetSP old = m_asset;
    m_asset = nullptr;
    if (old)
        disconnectAsset(old.data());
    m_assetErrorCode = AssetLoader::Success;
    m_assetErrorMessage.clear();
    m_isModified = false;
    ResourceSP target = m_directTargetHandle ? m_directTargetHandle->resource() : ResourceSP();
    locker.unlock();
    // Read and told with this resource let go: an asset's lock comes first.
    // It stays marked as loading meanwhile, so that what the asset asks of it
    // (a palette's thumbnail reads its swatches) does not load it again.
    if (old) {
        setThumbnail(old->thumbnail(), old->thumbnailHash());
        if (old->owningResource() == this)
            old->setOwningResource(nullptr);
    }
    {
        const ObjectMutexLocker relock(mutex());
        m_loading = wasLoading;
    }
    if (target)
        target->unloadAsset();
    old.reset();

    const LoadNotice notice;
    announceAssetChanged();
    emit isModifiedChanged();
    notifyBarePropertyChanged(bareName(Bare_IsModified));
}

bool Resource::isFileChangedLocked() const
{
    if (!m_fileStamp.valid || m_isModified || m_loading || m_trackAssetChanges == TrackAssetChanges_OwnWrite)
        return false;
    // A file gone is no change of its content: the folder's watch removes it.
    const FileStamp current = readFileStamp(m_stampPath);
    return current.valid && current != m_fileStamp;
}

bool Resource::dropAssetRead(const AssetSP &expected)
{
    ObjectMutexLocker locker(mutex());
    if (!m_asset || (expected && m_asset != expected))
        return false;
    m_loading = true;
    AssetSP old = m_asset;
    disconnectAsset(old.data());
    m_asset = nullptr;
    m_assetErrorCode = AssetLoader::Success;
    m_assetErrorMessage.clear();
    m_loadTime = 0;
    m_fileStamp = FileStamp();
    m_loading = false;
    locker.unlock();
    // Told with this resource let go: an asset's lock comes first.
    if (old->owningResource() == this)
        old->setOwningResource(nullptr);
    old.reset();
    return true;
}

void Resource::reloadAsset()
{
    {
        ObjectMutexLocker locker(mutex());
        // A notice of our own write, or a change already read again at a use.
        if (m_fileStamp.valid && !isFileChangedLocked())
            return;
    }
    if (!dropAssetRead(AssetSP()))
        return;
    if (!asset()) {
        const LoadNotice notice;
        announceAssetChanged();
    }
}

void Resource::recordFileStamp(const QString &path)
{
    const FileStamp stamp = readFileStamp(path);
    ObjectMutexLocker locker(mutex());
    m_stampPath = path;
    m_fileStamp = stamp;
}

bool Resource::fileChangedSinceRead(const QString &path) const
{
    qint64 loaded = 0;
    {
        ObjectMutexLocker locker(mutex());
        if (m_fileStamp.valid) {
            const FileStamp current = readFileStamp(m_stampPath);
            return current.valid && current != m_fileStamp;
        }
        loaded = m_loadTime;
    }
    return loaded != 0 && isFileNewerThan(path, loaded);
}

void Resource::readAgainWhatChangedOnDisk()
{
    bool stamped = false;
    {
        ObjectMutexLocker locker(mutex());
        stamped = m_asset && m_fileStamp.valid;
    }
    if (stamped)
        asset();
    for (const ResourceSP &child : childResources()) {
        if (child)
            child->readAgainWhatChangedOnDisk();
    }
}

void Resource::restampLoadedTree()
{
    QString path;
    {
        ObjectMutexLocker locker(mutex());
        if (m_asset && !m_stampPath.isEmpty())
            path = m_stampPath;
    }
    if (!path.isEmpty())
        recordFileStamp(path);
    for (const ResourceSP &child : childResources()) {
        if (child)
            child->restampLoadedTree();
    }
}

void Resource::unloadChildAssets()
{
    for (const ResourceSP &child : childResources()) {
        if (!child)
            continue;
        child->unloadChildAssets();
        child->unloadAsset();
    }
}

bool Resource::areChildResourcesInUse() const
{
    for (const ResourceSP &child : childResources()) {
        if (!child)
            continue;
        // The tree holds one reference and this walk another.
        if (child->numReferences() > 2 || child->areChildResourcesInUse())
            return true;
    }
    return false;
}

void Resource::markModified(bool modified)
{
    ResourceSP repository;
    {
        ObjectMutexLocker locker(mutex());
        repository = livingResource(m_repository);
        if (modified && repository && repository->isEmbeddedRepository()) {
            // What gets saved is the project that contains the resource.
            locker.unlock();
            repository->markModified(true);
            return;
        }
        if (m_isModified == modified)
            return;
        m_isModified = modified;
    }
    emit isModifiedChanged();
    notifyBarePropertyChanged(bareName(Bare_IsModified));
    // Swatches and their folders below a palette are stored in the palette's
    // file: a change of one is a change of the palette, which is what saves.
    if (modified) {
        for (ResourceSP parent = parentResource(); parent; parent = parent->parentResource()) {
            if (parent->resourceType() == ResourceType_Palette) {
                parent->markModified(true);
                break;
            }
        }
    }
}

void Resource::notifyChangedByRepository(bool forceClearAsset)
{
    ResourceSP repository;
    ObjectMutexLocker locker(mutex());
    repository = livingResource(m_repository);
    if (repository && repository->isEmbeddedRepository())
        return;
    if (!m_asset) {
        m_assetErrorCode = AssetLoader::Success;
        m_assetErrorMessage.clear();
        return;
    }
    if (trackAssetChangesByRepository() == TrackAssetChanges_OwnWrite) {
        m_loadTime = now();
        m_isModified = false;
        locker.unlock();
        emit isModifiedChanged();
        notifyBarePropertyChanged(bareName(Bare_IsModified));
        return;
    }
    // A notice of a write of ours, or of nothing that changed the file.
    if (!forceClearAsset && m_fileStamp.valid && !isFileChangedLocked())
        return;
    if (!m_isModified || forceClearAsset) {
        // A burst of changes leads to one reload after the last of them. The
        // timer lives on the GUI thread; changes come from any thread.
        QTimer *timer = reloadTimer();
        if (QThread::currentThread() == timer->thread())
            timer->start();
        else
            QMetaObject::invokeMethod(timer, "start", Qt::QueuedConnection);
    }
}

QString Resource::stringIdentifier() const
{
    return lockedProperty(m_stringIdentifier);
}

QString Resource::absoluteStringId() const
{
    QString identifier;
    ObjectSP parent;
    {
        ObjectMutexLocker locker(mutex());
        identifier = m_stringIdentifier;
        parent = parentObject();
    }
    if (auto *parentResource = qobject_cast<Resource *>(parent.data()))
        return parentResource->absoluteStringId() + QLatin1Char('/') + identifier;
    return QLatin1Char('/') + identifier;
}

bool Resource::hasAbsoluteStringId(QStringView identifier) const
{
    // Compared under the lock rather than copied out: a reading pass checks
    // every kept resource this way, once for each state naming it.
    QStringView rest;
    ObjectSP parent;
    {
        ObjectMutexLocker locker(mutex());
        if (!identifier.endsWith(m_stringIdentifier))
            return false;
        rest = identifier.chopped(m_stringIdentifier.size());
        if (!rest.endsWith(QLatin1Char('/')))
            return false;
        parent = parentObject();
    }
    rest.chop(1);
    if (auto *parentResource = qobject_cast<Resource *>(parent.data()))
        return parentResource->hasAbsoluteStringId(rest);
    return rest.isEmpty();
}

QString Resource::repositoryStringId() const
{
    QString identifier;
    ObjectSP parent;
    {
        ObjectMutexLocker locker(mutex());
        identifier = m_stringIdentifier;
        parent = parentObject();
    }
    auto *parentResource = qobject_cast<Resource *>(parent.data());
    if (!parentResource || parentResource->isRepository())
        return identifier;
    return parentResource->repositoryStringId() + QLatin1Char('/') + identifier;
}

ResourceSP Resource::repository() const
{
    ObjectMutexLocker locker(mutex());
    return livingResource(m_repository);
}

Repository *Resource::repositoryLocked() const
{
    return m_repository;
}

ResourceSP Resource::parentResource() const
{
    ObjectSP parent = parentObject();
    return ResourceSP(qobject_cast<Resource *>(parent.data()));
}

QList<ResourceSP> Resource::childResources() const
{
    QList<ResourceSP> result;
    const QList<ObjectSP> children = childObjects();
    result.reserve(children.size());
    for (const ObjectSP &child : children)
        result.append(ResourceSP(qobject_cast<Resource *>(child.data())));
    return result;
}

bool Resource::isRepository() const
{
    return qobject_cast<const Repository *>(this) != nullptr;
}

bool Resource::isEmbeddedRepository() const
{
    // Asked on every move of every resource: a plain one answers at once.
    const QMetaObject *meta = metaObject();
    if (meta == &Resource::staticMetaObject || meta == &Repository::staticMetaObject)
        return false;
    return inherits("Hueloom::Brookhold::EmbeddedRepository");
}

bool Resource::isAttachedToManager() const
{
    ObjectSP current = parentObject();
    while (current) {
        if (qobject_cast<Manager *>(current.data()))
            return true;
        current = current->parentObject();
    }
    return false;
}

bool Resource::isLoaded() const
{
    ObjectMutexLocker locker(mutex());
    return m_resourceType == ResourceType_Directory || m_asset;
}

bool Resource::isLoading() const
{
    bool loading = false;
    ResourceSP repository;
    {
        ObjectMutexLocker locker(mutex());
        loading = m_loading;
        repository = livingResource(m_repository);
    }
    if (!loading && repository && repository->isEmbeddedRepository())
        loading = repository->isLoading();
    return loading;
}

bool Resource::isModified() const
{
    return lockedProperty(m_isModified);
}

qint64 Resource::loadTime() const
{
    return lockedProperty(m_loadTime);
}

int Resource::resourceType() const
{
    return lockedProperty(m_resourceType);
}

AssetLoader::EErrors Resource::assetErrorCode() const
{
    return lockedProperty(m_assetErrorCode);
}

QString Resource::assetErrorMessage() const
{
    return lockedProperty(m_assetErrorMessage);
}

void Resource::setStringIdentifier(const QString &stringIdentifier)
{
    ObjectMutexLocker locker(mutex());
    // The asset is loaded and stored again under this resource's lock.
    LockOrder::Exception exception("a renamed resource holds its lock while its asset loads");
    const QString old = m_stringIdentifier;
    if (old == stringIdentifier)
        return;
    const char *const method = "Hueloom::Brookhold::Resource::setStringIdentifier";
    if (stringIdentifier.isEmpty()) {
        LOG4CPLUS_ERROR(logger(),
                        method << "(): '" << absoluteStringId() << "' cannot change stringIdentifier to empty value");
        return;
    }
    if (stringIdentifier.contains(QLatin1Char('/'))) {
        LOG4CPLUS_ERROR(logger(),
                        method << "(): '" << absoluteStringId() << "' string identifier cannot contain '/' character");
        return;
    }
    // "." and ".." would name this resource's parent or itself wherever they
    // are resolved, and a path built from them would leave its folder; they
    // are refused also before the resource has a parent.
    bool taken = stringIdentifier == QLatin1String(".") || stringIdentifier == kPathParentResource;
    if (!taken) {
        ObjectSP parent = parentObject();
        if (auto *parentResource = qobject_cast<Resource *>(parent.data()))
            taken = bool(parentResource->findResourceByStringId(stringIdentifier));
        else if (auto *manager = qobject_cast<Manager *>(parent.data()))
            taken = bool(manager->findRepository(stringIdentifier));
    }
    if (taken) {
        LOG4CPLUS_ERROR(logger(), method << "(): '" << absoluteStringId()
                                         << "' cannot change stringIdentifier to value in use by sibling ('"
                                         << stringIdentifier << "')");
        return;
    }

    ResourceSP repository = livingResource(m_repository);
    if (!old.isEmpty()) {
        LOG4CPLUS_DEBUG(logger(),
                        method << "(): '" << absoluteStringId() << "' changing to '" << stringIdentifier << "'");
        if (repository) {
            asset();
            static_cast<Repository *>(repository.data())->removeAsset(*this);
        }
    }
    const bool nameFollows = name() == old;
    m_stringIdentifier = stringIdentifier;
    countPathChange();
    if (auto parent = parentResource())
        parent->invalidateChildIndex();
    if (!old.isEmpty() && repository) {
        static_cast<Repository *>(repository.data())->createAsset(*this);
        markModified(true);
    }
    if (nameFollows)
        setName(stringIdentifier);
    emit stringIdentifierChanged();
    notifyBarePropertyChanged(bareName(Bare_StringIdentifier));
}

void Resource::setFirstStringIdentifier(const QString &stringIdentifier)
{
    using Changed1 = void (Object::*)(const QString &);
    using Changed2 = void (Object::*)(Object *, const QString &);
    static const QMetaMethod identifierChanged = QMetaMethod::fromSignal(&Resource::stringIdentifierChanged);
    static const QMetaMethod changed1 = QMetaMethod::fromSignal(static_cast<Changed1>(&Object::objectChanged));
    static const QMetaMethod changed2 = QMetaMethod::fromSignal(static_cast<Changed2>(&Object::objectChanged));
    bool first = isPlainStringIdentifier(stringIdentifier) && !hasParent() && !isSignalConnected(identifierChanged)
                 && !isSignalConnected(changed1) && !isSignalConnected(changed2);
    if (first) {
        ObjectMutexLocker locker(mutex());
        first = m_stringIdentifier.isEmpty() && !m_repository;
        if (first) {
            m_stringIdentifier = stringIdentifier;
            countPathChange();
        }
    }
    if (!first) {
        setStringIdentifier(stringIdentifier);
        return;
    }
    // The name follows the identifier while it is the old one, as setStringIdentifier does.
    if (name().isEmpty())
        setName(stringIdentifier);
}

ResourceSP Resource::findResourceByStringId(const QString &stringId)
{
    if (stringId.isEmpty())
        return isBeingMoved() ? ResourceSP() : ResourceSP(this);

    const QChar first = stringId.at(0);
    if (first == QLatin1Char('/')) {
        Manager *manager = Manager::InstancePtr();
        return manager ? manager->findResourceByStringId(stringId) : ResourceSP();
    }
    if (first == QLatin1Char('@')) {
        ResourceSP base = repository();
        if (!base)
            base = this;
        return base->findResourceByStringId(stringId.mid(1));
    }

    const int slash = stringId.indexOf(QLatin1Char('/'));
    const QString head = slash < 0 ? stringId : stringId.left(slash);
    const bool hasRest = slash >= 0;
    const QString rest = hasRest ? stringId.mid(slash + 1) : QString();

    if (head == QLatin1String(".")) {
        if (isBeingMoved())
            return ResourceSP();
        return hasRest ? findResourceByStringId(rest) : ResourceSP(this);
    }
    if (head == kPathParentResource) {
        ResourceSP parent = parentResource();
        if (!parent) {
            // Resolution never climbs above the top of the tree.
            LOG4CPLUS_WARN(logger(), "Hueloom::Brookhold::Resource::findResourceByStringId"
                                         << "(): '" << absoluteStringId() << "' cannot find resource '" << stringId
                                         << "' - we are a root resource");
            return ResourceSP();
        }
        return hasRest ? parent->findResourceByStringId(rest) : parent;
    }

    if (isBeingMoved())
        return ResourceSP();
    if (resourceType() == ResourceType_Link) {
        // A link is transparent: its target resolves the whole identifier.
        asset();
        if (ResourceSP target = referenceDirectTarget())
            return target->findResourceByStringId(stringId);
    }
    ResourceSP child = findChildByStringId(head);
    if (!child)
        return ResourceSP();
    return hasRest ? child->findResourceByStringId(rest) : child;
}

ResourceSP Resource::findChildByStringId(const QString &stringIdentifier) const
{
    {
        ObjectMutexLocker locker(m_childIndexMutex);
        if (m_childIndexValid) {
            const int position = m_childIndex.value(stringIdentifier, -1);
            if (position < 0)
                return ResourceSP();
            locker.unlock();
            // The index may lag a change that is under way on another thread:
            // trust a hit only when the live list agrees.
            ObjectSP child = childObject(position);
            auto *resource = qobject_cast<Resource *>(child.data());
            if (resource && resource->stringIdentifier() == stringIdentifier)
                return ResourceSP(resource);
        }
    }

    // From here on every change of the children drops the index.
    watchChildIndex();
    quint64 generation;
    {
        ObjectMutexLocker locker(m_childIndexMutex);
        generation = m_childIndexGeneration;
    }
    const QList<ObjectSP> children = childObjects();
    QHash<QString, int> index;
    index.reserve(children.size());
    ResourceSP found;
    for (int i = 0; i < children.size(); ++i) {
        auto *resource = qobject_cast<Resource *>(children.at(i).data());
        if (!resource)
            continue;
        const QString identifier = resource->stringIdentifier();
        if (index.contains(identifier))
            continue; // the first child of that name wins
        index.insert(identifier, i);
        if (!found && identifier == stringIdentifier)
            found = resource;
    }
    ObjectMutexLocker locker(m_childIndexMutex);
    if (generation == m_childIndexGeneration) {
        m_childIndex.swap(index);
        m_childIndexValid = true;
    }
    return found;
}

void Resource::invalidateChildIndex() const
{
    ObjectMutexLocker locker(m_childIndexMutex);
    m_childIndexValid = false;
    ++m_childIndexGeneration;
    if (!m_childIndex.isEmpty())
        m_childIndex.clear();
}

void Resource::watchChildIndex() const
{
    std::call_once(m_childIndexWatched, [this]() {
        auto *self = const_cast<Resource *>(this);
        connect(self, &Object::objectChildAboutToBeMoved, self, &Resource::onChildAboutToBeMoved, Qt::DirectConnection);
        connect(self, &Object::objectChildMoved, self, &Resource::onChildAboutToBeMoved, Qt::DirectConnection);
        connect(self, &Object::childrenChanged, self, &Resource::onChildrenChanged, Qt::DirectConnection);
    });
}

void Resource::onChildAboutToBeMoved(Object *, Object *oldParent, int, Object *newParent, int)
{
    if (oldParent == this || newParent == this)
        invalidateChildIndex();
}

void Resource::onChildrenChanged()
{
    invalidateChildIndex();
}

void Resource::replaceResource(const ResourceHandle &oldHandle, const ResourceHandle &newHandle)
{
    AssetSP held;
    {
        ObjectMutexLocker locker(mutex());
        held = m_asset;
    }
    if (held)
        held->replaceResource(oldHandle, newHandle);
    for (const ResourceSP &child : childResources()) {
        if (child)
            child->replaceResource(oldHandle, newHandle);
    }
}

AssetLoader::EErrors Resource::save(QString &error, bool interactive, IProgressListener *listener, SaveMode saveMode)
{
    if (saveMode == SaveMode_Root)
        return saveInPass(error, interactive, listener, saveMode, SavePass::Everything);
    // A document names entries of the palettes and pictures beside it: those
    // are written first, so that a save cut short never leaves a document on
    // disk pointing at entries that are not.
    const AssetLoader::EErrors result = saveInPass(error, interactive, listener, saveMode, SavePass::AllButDocuments);
    if (result != AssetLoader::Success)
        return result;
    return saveInPass(error, interactive, listener, saveMode, SavePass::DocumentsOnly);
}

AssetLoader::EErrors Resource::saveInPass(QString &error, bool interactive, IProgressListener *listener,
                                          SaveMode saveMode, SavePass pass)
{
    ResourceSP repository;
    ObjectMutexLocker locker(mutex());
    // A repository at the top of the tree saves through itself.
    repository = livingResource(m_repository);
    if (!repository && isRepository())
        repository = this;
    if (!repository) {
        error = tr("Cannot save resource that does not belong to any repository");
        return AssetLoader::WrongAssetType;
    }
    auto *repo = static_cast<Repository *>(repository.data());

    const bool isDocument = m_resourceType == ResourceType_CanvasDocument;
    const bool ownPass = pass == SavePass::Everything || (pass == SavePass::DocumentsOnly) == isDocument;
    if (saveMode != SaveMode_Children && ownPass && m_isModified) {
        bool changedMeanwhile = false;
        // A folder made in memory has no asset: saving it makes the folder,
        // or the repository's next look at the disk would take it away.
        if (m_asset || m_resourceType == ResourceType_Directory) {
            // The asset locks itself while it is written, and an asset's lock
            // comes before its resource's: the write runs with this resource
            // let go. The mark goes first, so that a change made meanwhile
            // marks it again and is not taken as saved.
            m_trackAssetChanges = TrackAssetChanges_OwnWrite;
            m_isModified = false;
            locker.unlock();
            const AssetLoader::EErrors result = repo->saveAsset(*this, error, interactive, listener);
            locker.relock();
            m_trackAssetChanges = TrackAssetChanges_External;
            if (result != AssetLoader::Success) {
                m_isModified = true;
                return result;
            }
            m_loadTime = now();
            changedMeanwhile = m_isModified;
        }
        if (!changedMeanwhile) {
            m_isModified = false;
            emit isModifiedChanged();
            notifyBarePropertyChanged(bareName(Bare_IsModified));
        }
    }

    if (saveMode != SaveMode_Root) {
        if (pass != SavePass::DocumentsOnly) {
            if (repository.data() == this)
                repo->commitChildRemovals(QString());
            else
                repo->commitChildRemovals(repositoryStringId());
        }
        const QList<ResourceSP> children = childResources();
        locker.unlock();
        for (const ResourceSP &child : children) {
            if (!child)
                continue;
            const AssetLoader::EErrors result = child->saveInPass(error, interactive, listener, SaveMode_Tree, pass);
            if (result != AssetLoader::Success)
                return result;
        }
        return AssetLoader::Success;
    }
    return AssetLoader::Success;
}

namespace {

bool hasModifiedDescendant(const Resource &resource)
{
    for (const ResourceSP &child : resource.childResources()) {
        if (child && (child->isModified() || hasModifiedDescendant(*child)))
            return true;
    }
    return false;
}

// The file an unchanged resource was read from, or an empty text when it has
// none of its own: a copy of it is then the file as it is, not as the loader
// would write it again.
QString unchangedSourceFile(const Resource &resource)
{
    const int type = resource.resourceType();
    if (type == ResourceType_Directory || type == ResourceType_Link || type == ResourceType_Repository
        || resource.isModified() || (resource.isEmbeddedRepository() && hasModifiedDescendant(resource)))
        return QString();
    const ResourceSP parent = resource.parentResource();
    QString path;
    if (parent && qobject_cast<TemporaryRepository *>(parent.data())) {
        if (resource.identifier() != 0)
            path = resource.name();
    } else if (auto *repository = qobject_cast<Repository *>(resource.repository().data())) {
        const ResourceProviderSP provider = repository->resourceProvider();
        if (auto *disk = qobject_cast<DiskRepository *>(provider.data()))
            path = disk->directoryPath() + QLatin1Char('/') + resource.repositoryStringId();
    }
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && !info.isSymLink() ? path : QString();
}

AssetLoader::EErrors copyFileBytes(const QString &source, const QString &target, QString &error)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        error = QCoreApplication::translate("Hueloom::Brookhold::AssetLoader",
                                            "Cannot open target file for reading:\n    %1")
                    .arg(source);
        return AssetLoader::kErrorRead;
    }
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QCoreApplication::translate("Hueloom::Brookhold::AssetLoader",
                                            "Cannot create directory hierarchy:\n    %1")
                    .arg(folder);
        return AssetLoader::kErrorWrite;
    }
    bool opened = false;
    bool read = true;
    QString reason;
    const bool saved = saveFile(
        target,
        [&](QIODevice &file) {
            opened = true;
            char buffer[65536];
            for (;;) {
                const qint64 length = input.read(buffer, sizeof buffer);
                if (length < 0) {
                    read = false;
                    return false;
                }
                if (length == 0)
                    return true;
                if (file.write(buffer, length) != length)
                    return false;
            }
        },
        &reason);
    if (saved)
        return AssetLoader::kNoError;
    if (!read) {
        error = QCoreApplication::translate("Hueloom::Brookhold::AssetLoader",
                                            "Cannot open target file for reading:\n    %1")
                    .arg(source);
        return AssetLoader::kErrorRead;
    }
    error = opened
                ? QCoreApplication::translate("Hueloom::Brookhold::AssetLoader", "Target is not writeable:\n    '%1'")
                      .arg(target)
                : QCoreApplication::translate("Hueloom::Brookhold::AssetLoader",
                                              "Cannot open target file for writing:\n    %1")
                      .arg(target);
    // The system's reason (a full disk, say) with the file it concerns.
    if (opened && !reason.isEmpty())
        error += QLatin1Char('\n') + reason;
    return AssetLoader::kErrorWrite;
}

} // namespace

AssetLoader::EErrors Resource::saveAs(const QString &filePath, QString &error, bool interactive,
                                      IProgressListener *listener, SaveMode saveMode)
{
    if (Manager *manager = Manager::InstancePtr()) {
        if (manager->findResourceByPath(filePath, false).data() == this)
            return save(error, interactive, listener, saveMode);
    }
    // Looked up before this resource is locked: it asks its repository.
    const QString source = saveMode == SaveMode_Children ? QString() : unchangedSourceFile(*this);

    ObjectMutexLocker locker(mutex());
    if (saveMode != SaveMode_Children) {
        // The asset loads and is written while this resource stays locked.
        LockOrder::Exception exception("a resource saved to a new file holds its lock while its asset loads");
        AssetSP held = asset();
        if (held) {
            const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(m_resourceType);
            if (!info.loader) {
                error = tr("No asset IO defined for resource type %1").arg(info.name);
                return AssetLoader::WrongAssetType;
            }
            const AssetLoader::EErrors result
                = source.isEmpty() ? info.loader->saveResource(this, filePath, error, interactive, listener)
                                   : copyFileBytes(source, filePath, error);
            if (result != AssetLoader::Success)
                return result;
        }
    }
    if (saveMode == SaveMode_Root || isEmbeddedRepository())
        return AssetLoader::Success;
    const QList<ResourceSP> children = childResources();
    locker.unlock();
    for (const ResourceSP &child : children) {
        if (!child)
            continue;
        const QString identifier = child->stringIdentifier();
        // Child files stay inside the target folder.
        if (!isPlainStringIdentifier(identifier)) {
            LOG4CPLUS_ERROR(logger(), "Hueloom::Brookhold::Resource::saveAs"
                                          << "(): skipping child '" << identifier << "' of '" << absoluteStringId()
                                          << "'");
            continue;
        }
        const AssetLoader::EErrors result
            = child->saveAs(filePath + QLatin1Char('/') + identifier, error, interactive, listener,
                            child->isRepository() ? SaveMode_Root : SaveMode_Tree);
        if (result != AssetLoader::Success)
            return result;
    }
    return AssetLoader::Success;
}

QString Resource::save(bool interactive, SaveMode saveMode)
{
    QString error;
    save(error, interactive, nullptr, saveMode);
    return error;
}

QString Resource::saveAs(QString filePath, bool interactive, SaveMode saveMode)
{
    QString error;
    saveAs(filePath, error, interactive, nullptr, saveMode);
    return error;
}

Resource::TrackAssetChanges Resource::setTrackAssetChangesByRepository(TrackAssetChanges mode)
{
    TrackAssetChanges previous;
    {
        ObjectMutexLocker locker(mutex());
        previous = m_trackAssetChanges;
        m_trackAssetChanges = mode;
    }
    // What was written meanwhile is ours: it is what the files hold now.
    if (previous == TrackAssetChanges_OwnWrite && mode == TrackAssetChanges_External)
        restampLoadedTree();
    return previous;
}

Resource::TrackAssetChanges Resource::trackAssetChangesByRepository() const
{
    TrackAssetChanges own;
    {
        ObjectMutexLocker locker(mutex());
        own = m_trackAssetChanges;
    }
    if (own == TrackAssetChanges_OwnWrite)
        return own;
    for (ResourceSP parent = parentResource(); parent; parent = parent->parentResource()) {
        TrackAssetChanges mode;
        {
            ObjectMutexLocker locker(parent->mutex());
            mode = parent->m_trackAssetChanges;
        }
        if (mode == TrackAssetChanges_OwnWrite)
            return mode;
    }
    return TrackAssetChanges_External;
}

ResourceSP Resource::referenceDirectTarget() const
{
    // A link binds its target when its asset arrives: an unloaded link loads
    // first, so that it does not look broken.
    if (m_resourceType == ResourceType_Link && !isLoaded())
        const_cast<Resource *>(this)->asset();
    ObjectMutexLocker locker(mutex());
    return livingResource(m_boundDirectTarget);
}

ResourceSP Resource::referenceFinalTarget() const
{
    ResourceSP current(const_cast<Resource *>(this));
    ResourceSP first = current->referenceDirectTarget();
    // Most resources are no links: no chain to guard.
    if (!first)
        return current;
    QSet<const Resource *> seen{this};
    for (ResourceSP next = first; next && !seen.contains(next.data()); next = current->referenceDirectTarget()) {
        seen.insert(next.data());
        current = next;
    }
    return current;
}

bool Resource::isBroken() const
{
    const ResourceSP target = referenceFinalTarget();
    if (auto *repository = qobject_cast<Repository *>(target.data()))
        return repository->isMisconfigured();
    return target && target->resourceType() == ResourceType_Link;
}

QList<ResourceSP> Resource::activeReferences() const
{
    QList<ResourceSP> result;
    {
        ObjectMutexLocker locker(mutex());
        for (Resource *link : m_activeReferenceList) {
            if (ResourceSP counted = livingResource(link))
                result.append(counted);
        }
    }
    return result;
}

void Resource::startWatchingForSubresourcesWithEmbeddedData()
{
    bool first = false;
    {
        ObjectMutexLocker locker(mutex());
        first = ++m_embeddedDataWatchCount == 1;
    }
    if (first)
        loadEmbeddedResources();
}

void Resource::stopWatchingForSubresourcesWithEmbeddedData()
{
    ObjectMutexLocker locker(mutex());
    if (m_embeddedDataWatchCount > 0)
        --m_embeddedDataWatchCount;
}

bool Resource::isWatchingForSubresourcesWithEmbeddedData() const
{
    // A watch on a folder above, or on a link to this resource, covers it too.
    bool watching = false;
    {
        ObjectMutexLocker locker(mutex());
        watching = m_embeddedDataWatchCount > 0;
    }
    if (watching)
        return true;
    if (ResourceSP parent = parentResource()) {
        if (parent->isWatchingForSubresourcesWithEmbeddedData())
            return true;
    }
    for (const ResourceSP &link : activeReferences()) {
        if (link->isWatchingForSubresourcesWithEmbeddedData())
            return true;
    }
    return false;
}

void Resource::connectBubbledSignals(QObject *parent)
{
    // Our own signal, the last in the table, goes first: Qt grows a sender's
    // table of connected signals to the highest one connected so far, so in
    // this order it is allocated once rather than once more for it.
    // Connections of different signals do not order each other's calls.
    // The usual parents are connected by index: the textual form costs more
    // than all the other bubbling together.
    if (auto *resource = qobject_cast<Resource *>(parent)) {
        if (!bubbleWithoutConnection(resource, Bubbled_Subclass)) {
            const ResourceMethodIndexes &index = resourceMethodIndexes();
            QMetaObject::connect(this, index.referenceTargetChanged, resource, index.relayChildReferenceTargetChanged,
                                 Qt::DirectConnection);
        }
    } else if (auto *manager = qobject_cast<Manager *>(parent)) {
        if (!bubbleWithoutConnection(manager, Bubbled_Subclass))
            QObject::connect(this, &Resource::referenceTargetChanged, manager, &Manager::referenceTargetChanged,
                             Qt::DirectConnection);
    } else {
        const char *const signature
            = "referenceTargetChanged(Hueloom::Brookhold::Resource*,Hueloom::Brookhold::Resource*)";
        if (parent && parent->metaObject()->indexOfSignal(signature) >= 0)
            QObject::connect(
                this, SIGNAL(referenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)),
                parent, SIGNAL(referenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)),
                Qt::DirectConnection);
    }
    Object::connectBubbledSignals(parent);
}

void Resource::connectNotify(const QMetaMethod &signal)
{
    Object::connectNotify(signal);
    if (signal.methodIndex() == resourceMethodIndexes().referenceTargetChanged
        && signal.enclosingMetaObject() == &Resource::staticMetaObject)
        noteConnected(Bubbled_Subclass);
}

void Resource::emitReferenceTargetChanged(Resource *resource, Resource *oldTarget)
{
    emitBubbling(
        Bubbled_Subclass, [&] { emit referenceTargetChanged(resource, oldTarget); },
        [&](Object *parent) {
            if (auto *parentResource = qobject_cast<Resource *>(parent))
                parentResource->emitReferenceTargetChanged(resource, oldTarget);
            else if (auto *manager = qobject_cast<Manager *>(parent))
                emit manager->referenceTargetChanged(resource, oldTarget);
        });
}

void Resource::relayChildReferenceTargetChanged(Resource *resource, Resource *oldTarget)
{
    emitReferenceTargetChanged(resource, oldTarget);
}

void Resource::markThumbnailDirty()
{
    {
        ObjectMutexLocker locker(mutex());
        m_thumbnailDirty = true;
    }
    notifyThumbnailChanged();
}

void Resource::notifyAssetChanged()
{
    notifyBarePropertyChanged(bareName(Bare_Asset));
}

void Resource::holdRepositoryWhileDetached()
{
    if (hasParent())
        return;
    ObjectMutexLocker locker(mutex());
    if (m_repository)
        m_heldRepository = ResourceSP(m_repository);
}

void Resource::onParentChanged()
{
    ObjectSP parent = parentObject();
    if (parent) {
        Repository *repository = qobject_cast<Repository *>(parent.data());
        if (!repository) {
            if (auto *parentResource = qobject_cast<Resource *>(parent.data()))
                repository = qobject_cast<Repository *>(parentResource->repository().data());
        }
        // In the tree the parent keeps the repository; let go outside the lock.
        ResourceSP held;
        {
            ObjectMutexLocker locker(mutex());
            m_repository = repository;
            m_appliedLinkTarget.clear();
            held = m_heldRepository;
            m_heldRepository.reset();
        }
        if (repository)
            repository->createAsset(*this);
        // The type never changes: only links have a target to follow.
        if (m_resourceType == ResourceType_Link)
            updateDirectTarget();
        if (isEmbeddedRepository() && isWatchingForSubresourcesWithEmbeddedData())
            asset();
    }
    emit stringIdentifierChanged();
    notifyBarePropertyChanged(bareName(Bare_RepositoryStringId));
}

void Resource::onObjectAboutToBeMoved(Object *object, Object *oldParent, int, Object *newParent, int)
{
    if (!oldParent || oldParent == newParent)
        return;
    if (resourceType() == ResourceType_Link) {
        auto *oldResource = qobject_cast<Resource *>(oldParent);
        const bool attached = qobject_cast<Manager *>(oldParent) || (oldResource && oldResource->isAttachedToManager());
        Manager *manager = Manager::InstancePtr();
        if (attached && manager) {
            QList<QString> identifiers;
            getValidStringIdentifiersToResource(ResourceSP(this), identifiers, QString());
            for (const QString &identifier : identifiers)
                manager->notifyParentChangedForChildHandlesOf(identifier);
        }
    }
    ResourceSP repository = this->repository();
    if (object == this && repository)
        static_cast<Repository *>(repository.data())->removeAsset(*this);
    ObjectMutexLocker locker(mutex());
    m_repository = nullptr;
}

} // namespace Brookhold
} // namespace Hueloom
