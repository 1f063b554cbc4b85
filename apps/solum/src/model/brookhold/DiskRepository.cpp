#include "model/brookhold/DiskRepository.h"

#include "base/FileSystemWatcher.h"
#include "base/Logging.h"
#include "model/brookhold/FileTimes.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"

#include "model/base/Link.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace Hueloom {
namespace Brookhold {

namespace {

// The contents of a new folder are put together with their signals held:
// nothing outside the listing can reach them yet, and each of them would
// otherwise hear every step of the assembly and every folder above it move.
struct HeldContents
{
    std::shared_ptr<bool> pending;
    std::shared_ptr<QMetaObject::Connection> connection;
    std::shared_ptr<std::vector<ResourceSP>> contents;
};

void releaseHeldContents(const HeldContents &held)
{
    *held.pending = false;
    QObject::disconnect(*held.connection);
    for (const ResourceSP &resource : *held.contents)
        resource->blockSignals(false);
    held.contents->clear();
}

// Once the new folder has its place, and before its new parent's listeners
// hear of it, its contents are let go and hear their parents' move as the
// folder's own move would have told them.
HeldContents holdContentsUntilPlaced(Resource &folder, std::vector<ResourceSP> &contents)
{
    HeldContents held{std::make_shared<bool>(true), std::make_shared<QMetaObject::Connection>(),
                      std::make_shared<std::vector<ResourceSP>>()};
    held.contents->swap(contents);
    using Moved = void (Object::*)(Object *, Object *, int, Object *, int);
    *held.connection = QObject::connect(
        &folder, static_cast<Moved>(&Object::objectMoved), &folder,
        [held](Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) {
            if (!*held.pending)
                return;
            releaseHeldContents(held);
            auto *moved = qobject_cast<Resource *>(object);
            if (!moved)
                return;
            for (const ResourceSP &child : moved->childResources()) {
                if (child)
                    child->announceParentMoved(object, oldParent, oldIndex, newParent, newIndex);
            }
        },
        Qt::DirectConnection);
    return held;
}

// By reference: the scan traces every entry it makes, and a copy of the
// logger for each of them counts.
const log4cplus::Logger &logger()
{
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.DiskRepository");
    return instance;
}

const char *const kClass = "Hueloom::Brookhold::DiskRepository::";

QString toSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The part of path below base, or a null string when path is not below it.
QString relativeBelow(const QString &path, const QString &base)
{
    if (base.isEmpty() || path.length() <= base.length() + 1 || !path.startsWith(base)
        || path.at(base.length()) != QLatin1Char('/'))
        return QString();
    return path.mid(base.length() + 1);
}

ResourceSP childByName(Resource &parent, const QString &name)
{
    for (const ResourceSP &child : parent.childResources()) {
        if (child && child->stringIdentifier() == name)
            return child;
    }
    return ResourceSP();
}

struct FolderEntry
{
    QString name;
    bool symLink = false;
    bool broken = false; // a symbolic link whose target is missing
};

// A file name as QFile::decodeName gives it. Plain ASCII, the usual case,
// reads the same in every locale encoding this system runs with, and
// skipping the codec counts when a folder holds thousands of files.
QString decodeFileName(const char *name, bool asciiIsIdentity)
{
    if (asciiIsIdentity) {
        int length = 0;
        bool ascii = true;
        for (; name[length]; ++length) {
            if (static_cast<unsigned char>(name[length]) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii)
            return QString::fromLatin1(name, length);
    }
    return QFile::decodeName(name);
}

bool localeReadsAsciiAsIs()
{
    const QTextCodec *codec = QTextCodec::codecForLocale();
    if (!codec)
        return false;
    // UTF-8, ISO 8859-1 and US-ASCII.
    const int mib = codec->mibEnum();
    return mib == 106 || mib == 4 || mib == 3;
}

// One pass over an open folder, in the order the file system gives, with
// what QDir's "Dirs | NoDotAndDotDot" and "Files" listings take: no hidden
// entries, symbolic links by their target's kind, no devices, pipes or
// sockets. A link whose target is missing is listed with the files, as a
// broken link; one that loops is not. The entry types come with the listing, so only
// links and file systems that do not report a type cost a status call.
// The entries are read straight into one buffer per thread: opendir's own
// 32 KiB buffer, taken and given back for every folder, made the allocator
// sweep its freed small blocks each time. Without decodeAll a name that is
// not plain ASCII ends the pass and it returns false.
bool listOpenFolder(int fd, bool asciiIsIdentity, bool decodeAll, std::vector<FolderEntry> &folders,
                    std::vector<FolderEntry> &files)
{
    constexpr size_t kBufferSize = 32768;
    thread_local std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    for (;;) {
        const ssize_t length = ::getdents64(fd, buffer.get(), kBufferSize);
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        for (ssize_t offset = 0; offset < length;) {
            const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer.get() + offset);
            offset += entry->d_reclen;
            const char *name = entry->d_name;
            if (name[0] == '.')
                continue;
            unsigned char type = entry->d_type;
            bool symLink = type == DT_LNK;
            if (type == DT_UNKNOWN) {
                struct stat status;
                if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                symLink = S_ISLNK(status.st_mode);
                type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            bool broken = false;
            if (symLink) {
                struct stat status;
                if (::fstatat(fd, name, &status, 0) != 0) {
                    if (errno != ENOENT && errno != ENOTDIR)
                        continue;
                    broken = true;
                    type = DT_REG;
                } else
                    type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type != DT_DIR && type != DT_REG)
                continue;
            if (!decodeAll && std::any_of(name, name + std::strlen(name), [](char c) { return c & 0x80; }))
                return false;
            auto &list = type == DT_DIR ? folders : files;
            list.push_back(FolderEntry{decodeFileName(name, asciiIsIdentity), symLink, broken});
        }
    }
}

void listFolder(const QString &directory, std::vector<FolderEntry> &folders, std::vector<FolderEntry> &files)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    listOpenFolder(fd, localeReadsAsciiAsIs(), true, folders, files);
    ::close(fd);
}

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// File systems whose times the kernel stamps from this machine's clock, to
// the nanosecond.
bool stampsLocalTimes(int fd)
{
    struct statfs status
    { };
    if (::fstatfs(fd, &status) != 0)
        return false;
    switch (static_cast<unsigned long>(status.f_type)) {
    case 0xEF53UL: // ext2/3/4
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0x01021994UL: // tmpfs
        return true;
    default:
        return false;
    }
}

} // namespace

// Lists the folders a scan is about to enter on a worker thread, while the
// scan builds the resources of the ones before. A folder must be watched
// before it is listed, and only the scan watches, in its own order; so a
// listing made ahead is taken only when the folder, looked at after it is
// watched, is the same inode with the same change and modification times
// as when the listing began, and its last change lies well before that: any
// change since would have stamped a later time. Everything else (another
// file system, a name that is not plain ASCII, a folder the worker had not
// reached yet) is listed by the scan as before.
class DiskRepository::Prefetcher
{
public:
    Prefetcher()
        : m_worker([this] { run(); })
    {
    }

    ~Prefetcher()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }

    Prefetcher(const Prefetcher &) = delete;
    Prefetcher &operator=(const Prefetcher &) = delete;

    // Folders in the order the scan will reach them, all before any already
    // queued: the scan enters a folder's sub-folders before its siblings.
    void queueFirst(const std::vector<QString> &folders)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
                if (m_items.contains(*it))
                    continue;
                m_items.insert(*it, std::make_shared<Item>());
                m_queue.push_front(*it);
            }
        }
        m_wake.notify_all();
    }

    // The listing made ahead for a folder the scan has just watched.
    bool take(const QString &folder, std::vector<FolderEntry> &folders, std::vector<FolderEntry> &files)
    {
        std::shared_ptr<Item> item;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            item = m_items.take(folder);
            if (!item)
                return false;
            // Not done: the scan lists it itself rather than wait for the
            // worker to wake and finish.
            if (item->state != Item::Done) {
                item->state = Item::Dropped;
                return false;
            }
        }
        if (!item->usable)
            return false;
        struct stat now
        { };
        if (::stat(QFile::encodeName(folder).constData(), &now) != 0 || !S_ISDIR(now.st_mode)
            || now.st_dev != item->status.st_dev || now.st_ino != item->status.st_ino
            || !sameTime(now.st_ctim, item->status.st_ctim) || !sameTime(now.st_mtim, item->status.st_mtim))
            return false;
        // Times are stamped from a clock that may lag by a tick; a change
        // this close to the listing's start might not show as later.
        constexpr qint64 kMarginNs = 100 * 1000 * 1000;
        const qint64 changed = qint64(now.st_ctim.tv_sec) * 1000000000 + now.st_ctim.tv_nsec;
        const qint64 begun = qint64(item->begun.tv_sec) * 1000000000 + item->begun.tv_nsec;
        if (changed > begun - kMarginNs)
            return false;
        folders.swap(item->folders);
        files.swap(item->files);
        return true;
    }

private:
    struct Item
    {
        enum State
        {
            Queued,
            Listing,
            Done,
            Dropped
        };
        State state = Queued;
        bool usable = false;
        struct timespec begun
        { };
        struct stat status
        { };
        std::vector<FolderEntry> folders;
        std::vector<FolderEntry> files;
    };

    void run()
    {
        for (;;) {
            QString folder;
            std::shared_ptr<Item> item;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_stopping)
                    return;
                folder = m_queue.front();
                m_queue.pop_front();
                item = m_items.value(folder);
                if (!item || item->state != Item::Queued)
                    continue;
                item->state = Item::Listing;
            }
            // Listed without the lock: the scan goes on taking what is done.
            list(folder, *item);
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (item->state == Item::Listing)
                item->state = Item::Done;
        }
    }

    static void list(const QString &folder, Item &item)
    {
        ::clock_gettime(CLOCK_REALTIME, &item.begun);
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        item.usable = ::fstat(fd, &item.status) == 0 && stampsLocalTimes(fd)
                      && listOpenFolder(fd, true, false, item.folders, item.files);
        ::close(fd);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_queue;
    QHash<QString, std::shared_ptr<Item>> m_items;
    bool m_stopping = false;
    std::thread m_worker;
};

struct DiskRepository::Listing
{
    std::vector<FolderEntry> folders;
    std::vector<FolderEntry> files;
};

DiskRepository::DiskRepository(Resource *owningResource)
    : ResourceProvider(owningResource)
{
    connect(this, &ResourceProvider::configurationChanged, this, &DiskRepository::directoryPathChanged,
            Qt::DirectConnection);
}

DiskRepository::DiskRepository(const DiskRepository &other, Resource *owningResource)
    : ResourceProvider(other, owningResource)
    , m_folderLimit(other.m_folderLimit)
{
    connect(this, &ResourceProvider::configurationChanged, this, &DiskRepository::directoryPathChanged,
            Qt::DirectConnection);
}

DiskRepository::~DiskRepository()
{
    repoDisable();
}

QString DiskRepository::staticTypeId()
{
    return QStringLiteral("disk");
}

Asset *DiskRepository::clone(Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    auto *copy = new DiskRepository(*this, owningResource);
    locker.unlock();
    copy->applyConfiguration();
    return copy;
}

QString DiskRepository::typeId() const
{
    return staticTypeId();
}

bool DiskRepository::setDirectoryPath(const QString &path, bool reconnect)
{
    LOG4CPLUS_TRACE(logger(), kClass << "setDirectoryPath( " << path << " )");
    ObjectMutexLocker locker(mutex());
    ConfigurationMap copy = configuration();
    if (copy.value(QStringLiteral("path")) == path)
        return true;
    m_pendingRemovals.clear();
    m_removalsQueued.store(false, std::memory_order_release);
    copy.insert(QStringLiteral("path"), path);
    const bool result = setConfiguration(copy, reconnect);
    return result;
}

QString DiskRepository::directoryPath() const
{
    ObjectMutexLocker locker(mutex());
    const QString path = m_directoryPath;
    return path;
}

bool DiskRepository::isMisconfigured() const
{
    ObjectMutexLocker locker(mutex());
    const bool misconfigured = m_misconfigured;
    return misconfigured;
}

void DiskRepository::setMisconfigured(bool misconfigured)
{
    if (m_misconfigured == misconfigured)
        return;
    m_misconfigured = misconfigured;
    notifyPropertyChanged("_isMisconfigured");
}

QString DiskRepository::relativeIdentifierFor(const QString &absolutePath) const
{
    const QString canonical = QFileInfo(toSlashes(absolutePath)).canonicalFilePath();
    return relativeBelow(canonical, m_canonicalRoot);
}

QString DiskRepository::getStringIdForPath(const QString &path)
{
    ObjectMutexLocker locker(mutex());
    const QString id = relativeIdentifierFor(path);
    return id.isNull() ? QString("") : id;
}

ResourceSP DiskRepository::findResourceByPath(const QString &path)
{
    QString canonical;
    QString root;
    ResourceSP ownerSP;
    {
        ObjectMutexLocker locker(mutex());
        canonical = QFileInfo(toSlashes(path)).canonicalFilePath();
        root = m_canonicalRoot;
        ownerSP = ResourceSP::fromLiving(owningResource());
    }
    Resource *owner = ownerSP.data();
    if (!owner || root.isEmpty() || canonical.isEmpty())
        return ResourceSP();
    if (canonical == root)
        return ownerSP;
    const QString id = relativeBelow(canonical, root);
    if (id.isNull())
        return ResourceSP();
    return findChildByPath(*owner, id);
}

ResourceSP DiskRepository::findChildByPath(Resource &root, const QString &stringId) const
{
    ResourceSP current(&root);
    for (const QString &segment : stringId.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current = childByName(*current, segment);
        if (!current)
            return ResourceSP();
    }
    return current;
}

QString DiskRepository::resourcePath(const Resource &resource) const
{
    return directoryPath() + QLatin1Char('/') + resource.repositoryStringId();
}

AssetLoader::EErrors DiskRepository::loadAsset(Resource &resource, AssetSP &asset, QString &error, bool interactive,
                                               IProgressListener *listener)
{
    const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(resource.resourceType());
    if (!info.loader) {
        error = tr("No asset IO defined for resource type %1").arg(info.name);
        return AssetLoader::WrongAssetType;
    }
    const QString path = resourcePath(resource);
    const AssetLoader::EErrors result = info.loader->loadResource(&resource, path, asset, error, interactive, listener);
    if (asset)
        resource.recordFileStamp(path);
    return result;
}

AssetLoader::EErrors DiskRepository::saveAsset(Resource &resource, QString &error, bool interactive,
                                               IProgressListener *listener)
{
    const int type = resource.resourceType();
    const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(type);
    const QString path = resourcePath(resource);
    if (info.loader) {
        const AssetLoader::EErrors result = info.loader->saveResource(&resource, path, error, interactive, listener);
        if (result == AssetLoader::Success)
            resource.recordFileStamp(path);
        return result;
    }
    if (type == ResourceType_Directory) {
        if (QDir().mkpath(path))
            return AssetLoader::Success;
        error = tr("Cannot create directory:\n    %1").arg(path);
        return AssetLoader::WriteError;
    }
    error = tr("No asset IO defined for resource type %1").arg(info.name);
    return AssetLoader::WrongAssetType;
}

QIcon DiskRepository::loadThumbnail(const Resource &resource)
{
    const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(resource.resourceType());
    const QString path = resourcePath(resource);
    QIcon icon;
    if (info.loader)
        icon = info.loader->loadThumbnail(&resource, path);
    if (icon.isNull() && QFileInfo::exists(path)) {
        // The desktop's icon for the kind of file (there is no widget layer here).
        static const QMimeDatabase mimeDatabase;
        icon = QIcon::fromTheme(mimeDatabase.mimeTypeForFile(path).iconName());
    }
    return icon;
}

void DiskRepository::createAsset(Resource &resource)
{
    // Every resource that enters the tree comes here; with nothing queued
    // there is nothing to cancel and no identifier to build.
    // Asked without the lock: a removal queued while we look is one queued
    // after this resource came.
    if (!m_removalsQueued.load(std::memory_order_acquire))
        return;
    const QString id = resource.repositoryStringId() + QLatin1Char('/');
    ObjectMutexLocker locker(mutex());
    for (auto it = m_pendingRemovals.begin(); it != m_pendingRemovals.end();) {
        if (id.startsWith(it->key))
            it = m_pendingRemovals.erase(it);
        else
            ++it;
    }
    m_removalsQueued.store(!m_pendingRemovals.empty(), std::memory_order_release);
}

void DiskRepository::removeAsset(Resource &resource)
{
    ObjectMutexLocker locker(mutex());
    if (status() == Status_Disabled || m_synchronising > 0)
        return;
    const QString id = resource.repositoryStringId();
    const QString path = m_directoryPath + QLatin1Char('/') + id;
    LOG4CPLUS_TRACE(logger(), "Queue file for removal: " << path);
    const QFileInfo info(path);
    if (!id.isEmpty() && (info.exists() || info.isSymLink())) {
        m_pendingRemovals.push_back(PendingRemoval{id + QLatin1Char('/'), qint64(std::time(nullptr))});
        m_removalsQueued.store(true, std::memory_order_release);
    }
}

void DiskRepository::commitChildRemovals(const QString &stringIdPrefix)
{
    ObjectMutexLocker locker(mutex());
    const QString prefix = stringIdPrefix.isEmpty() ? QString() : stringIdPrefix + QLatin1Char('/');
    for (auto it = m_pendingRemovals.begin(); it != m_pendingRemovals.end();) {
        if (!prefix.isEmpty() && !it->key.startsWith(prefix)) {
            ++it;
            continue;
        }
        removeFromDisk(it->key);
        it = m_pendingRemovals.erase(it);
    }
    m_removalsQueued.store(!m_pendingRemovals.empty(), std::memory_order_release);
}

void DiskRepository::removeFromDisk(const QString &key)
{
    const QString id = key.left(key.length() - 1);
    const QString path = m_directoryPath + QLatin1Char('/') + id;
    LOG4CPLUS_TRACE(logger(), "Removing from disk: " << path);

    // Only ever inside the root: no empty, "." or ".." segment, and the folder
    // holding the entry must resolve inside the root (a symbolic link on the
    // way may lead anywhere).
    const QStringList segments = id.split(QLatin1Char('/'));
    if (!std::all_of(segments.cbegin(), segments.cend(), isPlainStringIdentifier)) {
        LOG4CPLUS_WARN(logger(), "Refusing to remove a path outside the repository: " << path);
        return;
    }
    const QString root = QFileInfo(m_directoryPath).canonicalFilePath();
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (root.isEmpty() || folder.isEmpty() || (folder != root && relativeBelow(folder, root).isNull())) {
        LOG4CPLUS_WARN(logger(), "Refusing to remove a path outside the repository: " << path);
        return;
    }

    bool removed = false;
    if (info.isSymLink() || !info.isDir())
        removed = QFile::remove(path);
    else
        // A folder goes only when it is empty; its contents are never deleted
        // wholesale.
        removed = QDir(folder).rmdir(info.fileName());
    if (!removed && (info.exists() || info.isSymLink()))
        LOG4CPLUS_WARN(logger(), "Could not remove from disk: " << path);
}

qint64 DiskRepository::findRemovalDateFor(const QString &stringId) const
{
    const QString id = stringId + QLatin1Char('/');
    for (const PendingRemoval &removal : m_pendingRemovals) {
        if (id.startsWith(removal.key))
            return removal.time;
    }
    return 0;
}

bool DiskRepository::isFileRemovalScheduled(const QString &absolutePath, const QString &stringId) const
{
    if (m_pendingRemovals.empty())
        return false;
    const qint64 queued = findRemovalDateFor(stringId);
    if (queued == 0)
        return false;
    FileTimes times;
    if (readFileTimes(absolutePath, times) && queued >= times.modified && queued >= times.created) {
        LOG4CPLUS_TRACE(logger(), "File is queued for removal: " << absolutePath);
        return true;
    }
    LOG4CPLUS_TRACE(logger(), "File is being recreated: " << absolutePath);
    return false;
}

// The state one folder's pass shares between its steps.
struct DiskRepository::FolderPass
{
    struct NewFolder
    {
        ResourceSP resource;
        QString path;
        QString id;
        QString canonical;
    };

    FolderPass(Resource &parent, const QString &stringIdPrefix, bool recurseIntoExisting, bool assembling)
        : parent(parent)
        , atRoot(stringIdPrefix.isEmpty())
        , recurseIntoExisting(recurseIntoExisting)
        , assembling(assembling)
    {
    }

    void setPrefixes(const QString &directory, const QString &stringIdPrefix)
    {
        idPrefix = atRoot ? QString() : stringIdPrefix + QLatin1Char('/');
        pathPrefix = directory + QLatin1Char('/');
        canonicalPrefix = canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
    }

    QString canonicalOf(const FolderEntry &entry) const
    {
        return entry.symLink || canonicalPrefix.isEmpty() ? QString() : canonicalPrefix + entry.name;
    }

    Resource &parent;
    const bool atRoot;
    const bool recurseIntoExisting;
    const bool assembling;
    QString canonical;
    QString idPrefix;
    QString pathPrefix;
    QString canonicalPrefix;
    Listing *listing = nullptr;
    // The known children that are still listed, by name.
    QHash<QString, ResourceSP> children;
    // Held for the whole pass, as the children dropped from the tree go
    // only once it is over.
    QList<ResourceSP> existingChildren;
    // New entries enter the parent in one batch, folders first, each new
    // folder with its whole subtree: the tree announces a folder once, and
    // not every file again for every folder above it that is still being
    // put together.
    QList<ObjectSP> fresh;
    std::vector<NewFolder> toAssemble;
    std::vector<std::pair<ResourceSP, HeldContents>> held;
    bool changed = false;
};

bool DiskRepository::buildHierarchy(Resource &parent, const QString &directory, const QString &stringIdPrefix,
                                    bool recurseIntoExisting, bool assembling, const QString &knownCanonical)
{
    FolderPass pass(parent, stringIdPrefix, recurseIntoExisting, assembling);
    quint64 device = 0;
    switch (checkFolder(directory, pass.atRoot, device)) {
    case FolderCheck::Unlistable:
        return false;
    case FolderCheck::RootEmptied:
        return true;
    case FolderCheck::Listable:
        break;
    }
    if (!enterFolder(directory, knownCanonical, device, pass.canonical))
        return false;
    pass.listing = &listFolderAt(directory, pass.atRoot);
    pass.setPrefixes(directory, stringIdPrefix);

    dropUnlistedChildren(pass);
    queuePrefetch(pass);
    makeFolderEntries(pass);
    makeFileEntries(pass);
    insertFreshBatch(pass);
    fillAssembledFolders(pass);

    leaveFolder(pass.canonical);
    return pass.changed;
}

DiskRepository::FolderCheck DiskRepository::checkFolder(const QString &directory, bool atRoot, quint64 &device)
{
    // What QFileInfo's isDir, isReadable and isExecutable would tell, in one
    // status call and one access check per folder.
    const QByteArray encodedDirectory = QFile::encodeName(directory);
    struct stat directoryStatus
    { };
    const bool isDirectory
        = ::stat(encodedDirectory.constData(), &directoryStatus) == 0 && S_ISDIR(directoryStatus.st_mode);
    if (!isDirectory) {
        LOG4CPLUS_WARN(logger(), "Directory not found:  " << directory);
        if (!atRoot)
            return FolderCheck::Unlistable;
        setMisconfigured(true);
        Resource *owner = owningResource();
        if (!owner || !owner->hasChildren())
            return FolderCheck::Unlistable;
        if (m_watcher) {
            QStringList watched = m_watcher->files() + m_watcher->directories();
            watched.removeAll(m_directoryPath);
            m_watcher->removePaths(watched);
        }
        ++m_synchronising;
        owner->removeChildren();
        --m_synchronising;
        return FolderCheck::RootEmptied;
    }
    if (atRoot)
        setMisconfigured(false);

    if (::access(encodedDirectory.constData(), R_OK | X_OK) != 0) {
        // Keep what is known: an unreadable folder is not an empty one.
        LOG4CPLUS_WARN(logger(), "Directory cannot be read:  " << directory);
        return FolderCheck::Unlistable;
    }
    device = quint64(directoryStatus.st_dev);
    return FolderCheck::Listable;
}

bool DiskRepository::enterFolder(const QString &directory, const QString &knownCanonical, quint64 device,
                                 QString &canonical)
{
    // A folder listed under its canonical parent by its own name (not
    // through a link) is canonical already: only the others need resolving.
    canonical = knownCanonical.isEmpty() ? QFileInfo(directory).canonicalFilePath() : knownCanonical;
    if (m_visiting.contains(canonical)) {
        LOG4CPLUS_WARN(logger(), "Symbolic link loop not followed:  " << directory);
        return false;
    }
    if (m_visiting.isEmpty()) {
        // A new synchronisation: its folder budget starts here.
        m_rootDevice = device;
        m_listedFolders = 0;
        m_limitReported = false;
    }
    ++m_listedFolders;
    m_visiting.insert(canonical);
    return true;
}

void DiskRepository::leaveFolder(const QString &canonical)
{
    m_visiting.remove(canonical);
    // The synchronisation is over: what was listed ahead and not taken goes.
    if (m_visiting.isEmpty())
        m_prefetcher.reset();
}

DiskRepository::Listing &DiskRepository::listFolderAt(const QString &directory, bool atRoot)
{
    // Watched before it is listed: what appears after the listing is reported.
    if (m_watcher && !atRoot)
        m_watcher->watchListedFolder(directory);
    const size_t depth = size_t(m_visiting.size() - 1);
    if (m_listings.size() <= depth)
        m_listings.resize(depth + 1);
    if (!m_listings[depth])
        m_listings[depth].reset(new Listing());
    Listing &listing = *m_listings[depth];
    listing.folders.clear();
    listing.files.clear();
    if (!m_prefetcher || !m_prefetcher->take(directory, listing.folders, listing.files))
        listFolder(directory, listing.folders, listing.files);
    return listing;
}

void DiskRepository::dropUnlistedChildren(FolderPass &pass)
{
    // A fresh folder has no children to compare with; only a known one needs
    // the sets of listed names.
    pass.existingChildren = pass.parent.childResources();
    const QList<ResourceSP> &existingChildren = pass.existingChildren;
    if (existingChildren.isEmpty())
        return;
    const Listing &listing = *pass.listing;
    QSet<QString> listed;
    listed.reserve(int(listing.folders.size() + listing.files.size()));
    for (const FolderEntry &entry : listing.folders)
        listed.insert(entry.name);
    for (const FolderEntry &entry : listing.files)
        listed.insert(entry.name);
    pass.children.reserve(existingChildren.size());
    for (const ResourceSP &child : existingChildren) {
        if (!child)
            continue;
        const QString name = child->stringIdentifier();
        if (listed.contains(name)) {
            if (!pass.children.contains(name))
                pass.children.insert(name, child);
            continue;
        }
        pass.changed = true;
        LOG4CPLUS_TRACE(logger(), "Removed:  " << m_directoryPath << "/" << child->repositoryStringId() << " type: "
                                               << ResourceTypeInfo::getResourceTypeInfo(child->resourceType()).name);
        if (!child->isModified()) {
            ++m_synchronising;
            child->removeFromParent();
            --m_synchronising;
        }
    }
}

void DiskRepository::queuePrefetch(const FolderPass &pass)
{
    // The sub-folders this pass will enter: new ones, and known ones when
    // it recurses. Those reached through links are looked at on their own;
    // a folder limit means the scan may stop anywhere, with nothing to list
    // ahead for.
    const std::vector<FolderEntry> &folders = pass.listing->folders;
    if (m_folderLimit > 0 || folders.empty() || !localeReadsAsciiAsIs())
        return;
    std::vector<QString> ahead;
    ahead.reserve(folders.size());
    for (const FolderEntry &folder : folders) {
        if (!folder.symLink && (pass.recurseIntoExisting || !pass.children.contains(folder.name)))
            ahead.push_back(pass.pathPrefix + folder.name);
    }
    // One folder alone is not worth a thread.
    if (!m_prefetcher && ahead.size() > 1) {
        try {
            m_prefetcher.reset(new Prefetcher());
        } catch (const std::system_error &) {
            // No thread to be had: the scan lists every folder itself.
        }
    }
    if (m_prefetcher && !ahead.empty())
        m_prefetcher->queueFirst(ahead);
}

QString DiskRepository::linkTargetFor(bool symLink, const QString &path) const
{
    // Only symbolic links can be links into the repository.
    if (!symLink || m_canonicalRoot.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (!info.isSymLink())
        return QString();
    const QString target = info.canonicalFilePath();
    const QString rootPrefix = m_canonicalRoot + QLatin1Char('/');
    if (!target.startsWith(rootPrefix))
        return QString();
    return QStringLiteral("@") + target.mid(rootPrefix.length());
}

ResourceSP DiskRepository::createEntry(const FolderPass &pass, int type, const QString &name, const QString &linkTarget)
{
    Asset *asset = nullptr;
    if (!linkTarget.isEmpty()) {
        auto *link = new Link(nullptr);
        link->setLinkTarget(linkTarget);
        asset = link;
    }
    ResourceSP resource = ResourceTypeInfo::createLoadedResource(type, asset, name, name, nullptr, -1);
    if (resource && pass.assembling) {
        resource->blockSignals(true);
        m_heldContents.push_back(resource);
    }
    return resource;
}

void DiskRepository::makeFolderEntries(FolderPass &pass)
{
    for (const FolderEntry &folder : pass.listing->folders) {
        const QString &name = folder.name;
        const QString path = pass.pathPrefix + name;
        const QString id = pass.idPrefix + name;
        const QString linkTarget = linkTargetFor(folder.symLink, path);
        const ResourceSP existing = pass.children.value(name);
        if (!existing) {
            if (isFileRemovalScheduled(path, id))
                continue;
            ResourceSP resource;
            if (!linkTarget.isEmpty()) {
                resource = createEntry(pass, ResourceType_Link, name, linkTarget);
                LOG4CPLUS_TRACE(logger(), "New link: " << path << " to: " << linkTarget << " directory");
            } else {
                resource = createEntry(pass, ResourceType_Directory, name, QString());
                LOG4CPLUS_TRACE(logger(), "New dir:  " << path);
                // Below a folder that is itself being put together, a new
                // folder is filled once it has its place: its files then hear
                // of their parents' move once. The folder limit is asked
                // right before each folder is listed, as the listing goes.
                if (pass.assembling)
                    pass.toAssemble.push_back(FolderPass::NewFolder{resource, path, id, pass.canonicalOf(folder)});
                else if (mayDescendInto(path)) {
                    buildHierarchy(*resource, path, id, true, true, pass.canonicalOf(folder));
                    // After the contents' own connections to the folder's
                    // move, which skip them while they are held.
                    pass.held.emplace_back(resource, holdContentsUntilPlaced(*resource, m_heldContents));
                }
            }
            pass.fresh.append(resource);
            pass.changed = true;
        } else if (linkTarget.isEmpty() && pass.recurseIntoExisting
                   && existing->resourceType() == ResourceType_Directory && mayDescendInto(path)) {
            if (buildHierarchy(*existing, path, id, true, false, pass.canonicalOf(folder)))
                pass.changed = true;
        }
    }
}

void DiskRepository::makeFileEntries(FolderPass &pass)
{
    const std::vector<FolderEntry> &files = pass.listing->files;
    // A folder's files mostly share a few extensions: the type of the last
    // one asked for is kept with the extension as spelled.
    QString lastExtension;
    int lastExtensionType = ResourceType_Unknown;
    auto typeByExtension = [&](const QString &name) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QStringRef extension = dot < 0 ? QStringRef(&name) : name.midRef(dot + 1);
        if (lastExtension.isNull() || extension != lastExtension) {
            lastExtension = extension.toString();
            lastExtensionType = ResourceTypeInfo::getResourceTypeByFileExtension(name);
        }
        return lastExtensionType;
    };
    pass.fresh.reserve(pass.fresh.size() + int(files.size()));
    for (const FolderEntry &file : files) {
        const QString &name = file.name;
        const ResourceSP existing = pass.children.isEmpty() ? ResourceSP() : pass.children.value(name);
        // Most new plain files never need their path: it is built only for
        // the checks and records that use it.
        QString path;
        if (existing || file.symLink)
            path = pass.pathPrefix + name;
        auto fullPath = [&]() -> const QString & {
            if (path.isNull())
                path = pass.pathPrefix + name;
            return path;
        };
        if (existing) {
            if (existing->fileChangedSinceRead(path)) {
                LOG4CPLUS_TRACE(logger(), "File updated: " << path);
                existing->notifyChangedByRepository(false);
            }
            continue;
        }
        QString linkTarget;
        int type = ResourceType_Unknown;
        if (file.broken) {
            // Listed as the link it is, so that it shows as broken: its target
            // kept as the link names it, relative to the root when inside.
            const QString target = QFileInfo(path).symLinkTarget();
            const QString inside = relativeBelow(target, m_canonicalRoot).isNull()
                                       ? relativeBelow(target, m_directoryPath)
                                       : relativeBelow(target, m_canonicalRoot);
            linkTarget = inside.isNull() ? target : QStringLiteral("@") + inside;
            if (!linkTarget.isEmpty())
                type = ResourceType_Link;
        } else if (!(linkTarget = linkTargetFor(file.symLink, path)).isEmpty()) {
            const QFileInfo target(QFileInfo(path).canonicalFilePath());
            if (target.isDir() || ResourceTypeInfo::getResourceTypeByFileExtension(target.fileName()) != 0)
                type = ResourceType_Link;
        } else
            type = typeByExtension(name);
        if (type == ResourceType_Unknown)
            continue;
        if (!m_pendingRemovals.empty() && isFileRemovalScheduled(fullPath(), pass.idPrefix + name))
            continue;
        ResourceSP resource = createEntry(pass, type, name, type == ResourceType_Link ? linkTarget : QString());
        if (type == ResourceType_Link)
            LOG4CPLUS_TRACE(logger(), "New link: " << fullPath() << " to: " << linkTarget);
        else
            LOG4CPLUS_TRACE(logger(), "New file: " << fullPath()
                                                   << " type: " << ResourceTypeInfo::getResourceTypeInfo(type).name);
        pass.fresh.append(resource);
        pass.changed = true;
    }
}

void DiskRepository::insertFreshBatch(FolderPass &pass)
{
    if (!pass.fresh.isEmpty())
        pass.parent.insertChildren(pass.fresh);
    // A folder that did not find its place still lets its contents go.
    for (const auto &folder : pass.held) {
        if (*folder.second.pending)
            releaseHeldContents(folder.second);
    }
}

void DiskRepository::fillAssembledFolders(FolderPass &pass)
{
    for (const FolderPass::NewFolder &folder : pass.toAssemble) {
        if (mayDescendInto(folder.path))
            buildHierarchy(*folder.resource, folder.path, folder.id, true, true, folder.canonical);
    }
}

void DiskRepository::setFolderLimit(int folders)
{
    ObjectMutexLocker locker(mutex());
    m_folderLimit = qMax(folders, 0);
}

// A folder opened by path may be "/" or a home folder: like the watcher, its
// listing stays on the root's file system and stops after the folder limit.
bool DiskRepository::mayDescendInto(const QString &folder)
{
    if (m_folderLimit <= 0)
        return true;
    struct stat status
    { };
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    if (m_rootDevice != 0 && quint64(status.st_dev) != m_rootDevice)
        return false;
    if (m_listedFolders < m_folderLimit)
        return true;
    if (!m_limitReported) {
        m_limitReported = true;
        LOG4CPLUS_WARN(logger(), "More than " << m_folderLimit << " folders below " << m_directoryPath
                                              << ", deeper ones are not listed");
    }
    return false;
}

void DiskRepository::onDirectoryChanged(const QString &absolutePath)
{
    LOG4CPLUS_TRACE(logger(), kClass << "onDirectoryChanged( " << absolutePath << " )");
    ResourceSP ownerSP;
    ObjectMutexLocker locker(mutex());
    Resource *owner = owningResource();
    if (!owner || status() == Status_Disabled)
        return;
    ownerSP = ResourceSP::fromLiving(owner);
    if (!ownerSP)
        return;
    const QString path = toSlashes(absolutePath);
    QString id = path == m_directoryPath ? QString() : relativeBelow(path, m_directoryPath);
    if (id.isNull() && path != m_directoryPath)
        return;
    ResourceSP resource;
    for (;;) {
        resource = id.isEmpty() ? ownerSP : findChildByPath(*owner, id);
        if (resource && (resource == ownerSP || resource->resourceType() == ResourceType_Directory))
            break;
        if (id.isEmpty())
            break;
        const int slash = id.lastIndexOf(QLatin1Char('/'));
        id = slash < 0 ? QString() : id.left(slash);
    }
    const QString folder = id.isEmpty() ? m_directoryPath : m_directoryPath + QLatin1Char('/') + id;
    const bool changed = buildHierarchy(*resource, folder, id, false);
    locker.unlock();
    if (changed)
        emit resourcesChanged();
}

void DiskRepository::onFileChanged(const QString &absolutePath)
{
    LOG4CPLUS_TRACE(logger(), kClass << "onFileChanged( " << absolutePath << " )");
    ObjectMutexLocker locker(mutex());
    Resource *owner = owningResource();
    if (!owner || status() == Status_Disabled)
        return;
    const QString path = toSlashes(absolutePath);
    const QString id = relativeBelow(path, m_directoryPath);
    const ResourceSP resource = id.isEmpty() ? ResourceSP() : findChildByPath(*owner, id);
    if (!resource) {
        locker.unlock();
        onDirectoryChanged(QFileInfo(path).absolutePath());
        return;
    }
    bool updated = false;
    if (resource->fileChangedSinceRead(path)) {
        LOG4CPLUS_TRACE(logger(), "File updated: " << path);
        resource->notifyChangedByRepository(false);
        updated = true;
    }
    locker.unlock();
    if (updated)
        emit resourcesChanged();
}

bool DiskRepository::applyConfiguration()
{
    LOG4CPLUS_TRACE(logger(), kClass << "applyConfiguration()");
    ObjectMutexLocker locker(mutex());
    m_previousDirectoryPath = m_directoryPath;
    QString path = toSlashes(configuration().value(QStringLiteral("path")));
    if (path.isEmpty()) {
        LOG4CPLUS_ERROR(logger(), kClass << "applyConfiguration"
                                         << "(): expected non-empty 'path' configuration key not found");
        return false;
    }
    m_directoryPath = QDir::cleanPath(path);
    m_canonicalRoot = QFileInfo(m_directoryPath).canonicalFilePath();
    return true;
}

bool DiskRepository::repoConnect()
{
    LOG4CPLUS_TRACE(logger(), kClass << "repoConnect()");
    ObjectMutexLocker locker(mutex());
    if (!m_watcher) {
        m_watcher.reset(new FileSystemWatcher());
        connect(m_watcher.get(), &FileSystemWatcher::directoryChanged, this, &DiskRepository::onDirectoryChanged);
        connect(m_watcher.get(), &FileSystemWatcher::fileChanged, this, &DiskRepository::onFileChanged);
    }
    bool changed = false;
    if (!m_directoryPath.isEmpty()) {
        if (m_canonicalRoot.isEmpty())
            m_canonicalRoot = QFileInfo(m_directoryPath).canonicalFilePath();
        // The listing below claims each folder for the watcher as it goes.
        m_watcher->addPath(m_directoryPath, true, false);
        if (Resource *owner = owningResource())
            changed = buildHierarchy(*owner, m_directoryPath, QString(), true);
    }
    setStatus(Status_Connected);
    locker.unlock();
    if (changed)
        emit resourcesChanged();
    return true;
}

void DiskRepository::synchronise()
{
    LOG4CPLUS_TRACE(logger(), kClass << "synchronise()");
    ObjectMutexLocker locker(mutex());
    Resource *owner = owningResource();
    // A folder that is not there leaves the tree as it is: its resources may
    // still be waiting to be written.
    if (!owner || m_directoryPath.isEmpty() || status() != Status_Connected || !QFileInfo(m_directoryPath).isDir())
        return;
    const ResourceSP ownerSP = ResourceSP::fromLiving(owner);
    if (!ownerSP)
        return;
    const bool changed = buildHierarchy(*owner, m_directoryPath, QString(), true);
    locker.unlock();
    if (changed)
        emit resourcesChanged();
}

void DiskRepository::repoDisconnect()
{
    LOG4CPLUS_TRACE(logger(), kClass << "repoDisconnect()");
    ObjectMutexLocker locker(mutex());
    if (status() == Status_Connected) {
        m_watcher.reset();
        setStatus(Status_Disconnected);
    }
}

bool DiskRepository::repoDisable()
{
    LOG4CPLUS_TRACE(logger(), kClass << "repoDisable()");
    ObjectMutexLocker locker(mutex());
    if (status() == Status_Disabled)
        return true;
    repoDisconnect();
    m_watcher.reset();
    setStatus(Status_Disabled);
    bool changed = false;
    if (Resource *owner = owningResource()) {
        ++m_synchronising;
        changed = owner->hasChildren();
        owner->removeChildren();
        --m_synchronising;
    }
    locker.unlock();
    if (changed)
        emit resourcesChanged();
    return true;
}

void DiskRepository::repoUpdateWithoutDisabling()
{
    LOG4CPLUS_TRACE(logger(), kClass << "repoUpdateWithoutDisabling()");
    ObjectMutexLocker locker(mutex());
    if (m_watcher && !m_previousDirectoryPath.isEmpty()) {
        const QStringList watched = m_watcher->files() + m_watcher->directories();
        QStringList rebased;
        for (const QString &path : watched) {
            if (path == m_previousDirectoryPath)
                rebased.append(m_directoryPath);
            else if (!relativeBelow(path, m_previousDirectoryPath).isNull())
                rebased.append(m_directoryPath + path.mid(m_previousDirectoryPath.length()));
            else
                rebased.append(path);
        }
        m_watcher->removePaths(watched);
        m_watcher->addPaths(rebased, false);
        m_watcher->addPath(m_directoryPath, true);
    }
    bool changed = false;
    if (Resource *owner = owningResource())
        changed = buildHierarchy(*owner, m_directoryPath, QString(), true);
    locker.unlock();
    if (changed)
        emit resourcesChanged();
}

} // namespace Brookhold
} // namespace Hueloom
