#include "base/FileSystemWatcherImpl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include "SystemInfo.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Hueloom {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("Base.FileSystemWatcher");
    return instance;
}

const char *local8(const QString &text, QByteArray &storage)
{
    storage = text.toLocal8Bit();
    return storage.constData();
}

// Records that matter to the owner: names appearing, vanishing, being written
// or renamed; the self events only tell us that a watch went away.
constexpr quint32 kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO
                               | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// inotify watches are per folder, so a root high up the tree (a missing path
// whose nearest existing ancestor is "/") could cost a watch for every folder
// of the disk. Each root covers at most this many folders below it.
constexpr int kMaxFoldersPerRoot = 4096;

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

struct ListedEntry
{
    QString name;
    QString sortKey;
    // A folder of its own, not a symbolic link to one.
    bool folder = false;
};

// Every entry but "." and "..", hidden and special ones included, in the
// order of a default QDir listing (by name, case ignored), so that folders
// are claimed in the same order under the folder cap. The entry types come
// with the listing; only file systems that report none cost a status call.
// Without withFiles only the folders are kept.
void listEntries(const QString &folder, bool withFiles, std::vector<ListedEntry> &out)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status
            { };
            isFolder = ::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        }
        if (!isFolder && !withFiles)
            continue;
        ListedEntry listed;
        listed.name = QFile::decodeName(name);
        listed.sortKey = listed.name.toLower();
        listed.folder = isFolder;
        out.push_back(std::move(listed));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(),
              [](const ListedEntry &a, const ListedEntry &b) { return a.sortKey.compare(b.sortKey) < 0; });
}

} // namespace

FileSystemWatcher::FileSystemWatcherImpl::ThreadRunner::ThreadRunner(FileSystemWatcherImpl *impl)
    : impl(impl)
{
    moveToThread(this);
}

void FileSystemWatcher::FileSystemWatcherImpl::ThreadRunner::run()
{
    impl->monitor();
}

FileSystemWatcher::FileSystemWatcherImpl::FileSystemWatcherImpl(FileSystemWatcher *owner)
    : owner(owner)
    , thread(this)
{
    controlEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotifyFd < 0) {
        const int error = errno;
        LOG4CPLUS_ERROR(logger(), "FileSystemWatcherImpl: inotify_init1 failed, error: "
                                      << error << " " << Oberline::Base::GetErrnoText(error));
    }
    QObject::connect(&fileWatcher, &QFileSystemWatcher::fileChanged, owner, &FileSystemWatcher::onFileChanged);
    thread.start(QThread::InheritPriority);
}

FileSystemWatcher::FileSystemWatcherImpl::~FileSystemWatcherImpl()
{
    {
        std::unique_lock<std::recursive_mutex> lock(mutex);
        message = 'q';
        const quint64 one = 1;
        if (controlEvent >= 0)
            (void)!::write(controlEvent, &one, sizeof(one));
    }
    thread.wait();

    std::unique_lock<std::recursive_mutex> lock(mutex);
    for (const auto &entry : entries)
        releaseAll(*entry);
    entries.clear();
    for (auto it = watches.begin(); it != watches.end(); ++it)
        ::inotify_rm_watch(inotifyFd, it.key());
    watches.clear();
    if (inotifyFd >= 0)
        ::close(inotifyFd);
    if (controlEvent >= 0)
        ::close(controlEvent);
}

QString FileSystemWatcher::FileSystemWatcherImpl::parentPath(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return path.left(slash);
}

bool FileSystemWatcher::FileSystemWatcherImpl::isSameOrBelow(const QString &path, const QString &base)
{
    if (!path.startsWith(base))
        return false;
    if (path.size() == base.size())
        return true;
    return base.endsWith(QLatin1Char('/')) || path.at(base.size()) == QLatin1Char('/');
}

bool FileSystemWatcher::FileSystemWatcherImpl::addPath(const QString &root, bool updateThread, bool walk)
{
    std::unique_lock<std::recursive_mutex> lock(mutex);
    QByteArray s;

    const QFileInfo info(root);
    if (info.exists() && info.isFile())
        return fileWatcher.addPath(root);

    for (const auto &entry : entries) {
        if (entry->path == root) {
            LOG4CPLUS_WARN(logger(), "Path is already monitored: " << local8(root, s));
            return false;
        }
    }

    auto entry = DirectoryEntrySP::create();
    entry->path = root;
    entry->directory = info.path();

    if (!claimFolder(*entry, entry->directory)) {
        LOG4CPLUS_ERROR(logger(), "CreateFile returned error for path " << local8(root, s));
        releaseAll(*entry);
        return false;
    }
    // Checked only after the parent is watched, so a root that appears in
    // between is still caught by the parent's record.
    if (QFileInfo(root).isDir()) {
        if (!claimFolder(*entry, root)) {
            LOG4CPLUS_ERROR(logger(), "ReadDirectoryChangesW returned error for path " << local8(root, s));
            releaseAll(*entry);
            return false;
        }
        struct stat status
        { };
        if (::stat(QFile::encodeName(root).constData(), &status) == 0)
            entry->device = status.st_dev;
        if (walk)
            claimSubtree(*entry, root, nullptr);
    }

    entries.append(entry);
    if (updateThread)
        updateHandles();
    return true;
}

bool FileSystemWatcher::FileSystemWatcherImpl::removePath(const QString &root, bool updateThread)
{
    std::unique_lock<std::recursive_mutex> lock(mutex);
    if (fileWatcher.files().contains(root) && fileWatcher.removePath(root))
        return true;

    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i)->path == root) {
            const DirectoryEntrySP entry = entries.takeAt(i);
            releaseAll(*entry);
            if (updateThread)
                updateHandles();
            return true;
        }
    }
    return false;
}

void FileSystemWatcher::FileSystemWatcherImpl::updateHandles()
{
    std::unique_lock<std::recursive_mutex> lock(mutex);
    // inotify watches are live as soon as they are added; the thread only
    // needs to hear that its view changed.
    message = '@';
    const quint64 one = 1;
    if (controlEvent >= 0)
        (void)!::write(controlEvent, &one, sizeof(one));
}

bool FileSystemWatcher::FileSystemWatcherImpl::claimFolder(DirectoryEntry &entry, const QString &folder)
{
    if (inotifyFd < 0 || folder.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(folder);
    const int wd = ::inotify_add_watch(inotifyFd, native.constData(), kWatchMask);
    if (wd < 0)
        return false;
    Watch &watch = watches[wd];
    // The same folder reached under a new name (after a rename) keeps its watch.
    watch.folder = folder;
    if (!entry.watches.contains(wd)) {
        entry.watches.insert(wd);
        ++watch.users;
    }
    return true;
}

void FileSystemWatcher::FileSystemWatcherImpl::claimSubtree(DirectoryEntry &entry, const QString &folder,
                                                            QStringList *found)
{
    if (!claimFolder(entry, folder)) {
        QByteArray s;
        LOG4CPLUS_ERROR(logger(), "ReadDirectoryChangesW returned error for path " << local8(folder, s));
        return;
    }
    // Listed after the watch exists: whatever was created before it is found
    // here, whatever comes after is reported by the watch.
    std::vector<ListedEntry> children;
    listEntries(folder, found != nullptr, children);
    for (const ListedEntry &child : children) {
        const QString childPath = joinPath(folder, child.name);
        if (found)
            found->append(childPath);
        if (child.folder && mayDescend(entry, childPath))
            claimSubtree(entry, childPath, found);
    }
}

void FileSystemWatcher::FileSystemWatcherImpl::claimListedFolder(const QString &folder)
{
    std::unique_lock<std::recursive_mutex> lock(mutex);
    // The deepest root the folder lies below; outside every root it is not ours.
    DirectoryEntry *owner = nullptr;
    for (const auto &entry : entries) {
        if (isSameOrBelow(folder, entry->path) && (!owner || entry->path.size() > owner->path.size()))
            owner = entry.data();
    }
    if (!owner || folder == owner->path || !mayDescend(*owner, folder))
        return;
    if (!claimFolder(*owner, folder)) {
        QByteArray s;
        LOG4CPLUS_ERROR(logger(), "ReadDirectoryChangesW returned error for path " << local8(folder, s));
    }
}

bool FileSystemWatcher::FileSystemWatcherImpl::mayDescend(DirectoryEntry &entry, const QString &folder)
{
    // Stay on the root's file system: no /proc, /sys or other mounts below it.
    struct stat status
    { };
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    if (entry.device != 0 && quint64(status.st_dev) != entry.device)
        return false;
    if (entry.watches.size() < kMaxFoldersPerRoot)
        return true;
    if (!entry.capped) {
        entry.capped = true;
        QByteArray s;
        LOG4CPLUS_WARN(logger(), "FileSystemWatcherImpl: too many folders below " << local8(entry.path, s)
                                                                                  << ", deeper ones are not watched");
    }
    return false;
}

void FileSystemWatcher::FileSystemWatcherImpl::releaseWatch(DirectoryEntry &entry, int wd)
{
    if (!entry.watches.remove(wd))
        return;
    auto it = watches.find(wd);
    if (it == watches.end())
        return;
    if (--it->users <= 0) {
        ::inotify_rm_watch(inotifyFd, wd);
        watches.erase(it);
    }
}

void FileSystemWatcher::FileSystemWatcherImpl::releaseBelow(DirectoryEntry &entry, const QString &folder)
{
    QList<int> doomed;
    for (int wd : qAsConst(entry.watches)) {
        auto it = watches.constFind(wd);
        if (it != watches.constEnd() && isSameOrBelow(it->folder, folder))
            doomed.append(wd);
    }
    for (int wd : qAsConst(doomed))
        releaseWatch(entry, wd);
}

void FileSystemWatcher::FileSystemWatcherImpl::releaseAll(DirectoryEntry &entry)
{
    const QList<int> all = entry.watches.values();
    for (int wd : all)
        releaseWatch(entry, wd);
}

void FileSystemWatcher::FileSystemWatcherImpl::monitor()
{
    std::unique_lock<std::recursive_mutex> lock(mutex);
    for (;;) {
        pollfd fds[2] = {{controlEvent, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
        lock.unlock();
        const int result = ::poll(fds, inotifyFd >= 0 ? 2 : 1, -1);
        const int error = errno;
        lock.lock();

        if (result < 0) {
            if (error != EINTR)
                LOG4CPLUS_ERROR(logger(), "FileSystemWatcherImpl: WaitForMultipleObjects failed, result: " << error);
            continue;
        }
        if (fds[0].revents & POLLIN) {
            quint64 value = 0;
            (void)!::read(controlEvent, &value, sizeof(value));
            const char m = message;
            message = 0;
            if (m == 'q')
                break;
            if (m != '@' && m != 0)
                LOG4CPLUS_ERROR(logger(), "FileSystemWatcherImpl: unknown message '" << m << "' send to thread");
        }
        if (inotifyFd >= 0 && (fds[1].revents & POLLIN))
            drainEvents();
    }
    LOG4CPLUS_DEBUG(logger(), "FileSystemWatcherImpl: exit monitor thread");
}

void FileSystemWatcher::FileSystemWatcherImpl::drainEvents()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(inotifyFd, buffer, sizeof(buffer));
        if (length <= 0)
            return;
        for (const char *p = buffer; p < buffer + length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(p);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            processEvent(event->wd, event->mask, name);
            p += sizeof(inotify_event) + event->len;
        }
    }
}

void FileSystemWatcher::FileSystemWatcherImpl::processEvent(int wd, quint32 mask, const QString &name)
{
    if (mask & IN_IGNORED) {
        // The folder is gone (or its watch was removed): forget it everywhere.
        watches.remove(wd);
        for (const auto &entry : qAsConst(entries))
            entry->watches.remove(wd);
        return;
    }
    if (mask & IN_Q_OVERFLOW) {
        // Records were lost: every root may have changed, so its owner rescans.
        for (const auto &entry : qAsConst(entries))
            notifyChanged(entry->path);
        return;
    }

    const auto it = watches.constFind(wd);
    // Self records carry no name; the parent's record reports the same change.
    if (it == watches.constEnd() || name.isEmpty())
        return;
    const QString changed = joinPath(it->folder, name);

    Action action = Other;
    if (mask & IN_CREATE)
        action = Added;
    else if (mask & IN_DELETE)
        action = Removed;
    else if (mask & (IN_MODIFY | IN_ATTRIB))
        action = Modified;
    else if (mask & IN_MOVED_FROM)
        action = RenamedOld;
    else if (mask & IN_MOVED_TO)
        action = RenamedNew;

    // Entries may be unregistered by the slots we queue, never while we hold the lock.
    const QList<DirectoryEntrySP> current = entries;
    const bool isDir = mask & IN_ISDIR;
    for (const auto &entry : current) {
        if (!isSameOrBelow(changed, entry->path))
            continue;
        QStringList found;
        if (isDir && action == RenamedOld)
            releaseBelow(*entry, changed);
        else if (isDir && (action == Added || action == RenamedNew)
                 && (changed == entry->path || mayDescend(*entry, changed)))
            claimSubtree(*entry, changed, action == Added ? &found : nullptr);

        decode(*entry, changed, action);
        // What appeared in a new folder before its watch existed.
        for (const QString &path : qAsConst(found))
            decode(*entry, path, Added);
    }
}

void FileSystemWatcher::FileSystemWatcherImpl::decode(const DirectoryEntry &entry, const QString &changed,
                                                      Action action)
{
    QByteArray s;
    if (changed == entry.path) {
        LOG4CPLUS_TRACE(logger(), "Watched path is modified: " << local8(changed, s));
        notifyChanged(entry.path);
        return;
    }
    if (!isSameOrBelow(changed, entry.path))
        return;

    switch (action) {
    case Added:
        LOG4CPLUS_TRACE(logger(), "File is added:    " << local8(changed, s));
        notifyChanged(parentPath(changed));
        break;
    case Removed:
        LOG4CPLUS_TRACE(logger(), "File is removed:  " << local8(changed, s));
        notifyChanged(parentPath(changed));
        break;
    case Modified:
        LOG4CPLUS_TRACE(logger(), "File is modified: " << local8(changed, s));
        notifyChanged(changed);
        break;
    case RenamedOld:
        LOG4CPLUS_TRACE(logger(), "File old name:    " << local8(changed, s));
        break;
    case RenamedNew:
        LOG4CPLUS_TRACE(logger(), "File new name:    " << local8(changed, s));
        notifyChanged(parentPath(changed));
        break;
    case Other:
        notifyChanged(changed);
        break;
    }
}

void FileSystemWatcher::FileSystemWatcherImpl::notifyChanged(const QString &path)
{
    const QFileInfo info(path);
    const char *slot = (!info.exists() || info.isDir()) ? "onDirectoryChanged" : "onFileChanged";
    QMetaObject::invokeMethod(owner, slot, Qt::AutoConnection, Q_ARG(QString, path));
}

} // namespace Hueloom
