/*
 * Keeps a table that maps registered paths to roots, a root being the path handed to the impl for
 * monitoring, and turns the impl's notifications into directoryChanged and fileChanged. A path
 * that exists is its own root; a missing tracked one borrows its nearest existing ancestor. Both
 * slots resolve a tracked path again before they emit, so its root moves up when the path vanishes
 * and back down when it reappears. The impl's thread only queues calls to this object, so the
 * table is used without a lock.
 */
#include "base/FileSystemWatcher.h"

#include "base/FileSystemWatcherImpl.h"

#include <QFileInfo>

namespace Hueloom {

FileSystemWatcher::FileSystemWatcher()
    : impl(new FileSystemWatcherImpl(this))
{
}

FileSystemWatcher::~FileSystemWatcher()
{
    // The monitor thread is joined here, before any slot target goes away;
    // notifications still queued for us are dropped with this object.
    impl.reset();
}

void FileSystemWatcher::addPath(const QString &path, bool findRoot, bool walk)
{
    if (findRoot)
        findAndSetupRootForPath(path, NoType, walk);
    else
        simpleSetupRootForPath(path, walk);
}

// Adds nothing to the table, so files() and directories() don't list the folder; only the impl's
// watches under an existing root grow.
void FileSystemWatcher::watchListedFolder(const QString &folder)
{
    impl->claimListedFolder(folder);
}

void FileSystemWatcher::addPaths(const QStringList &list, bool findRoot)
{
    for (const QString &path : list)
        addPath(path, findRoot);
}

void FileSystemWatcher::removePath(const QString &path)
{
    removeRootForPath(path);
}

void FileSystemWatcher::removePaths(const QStringList &list)
{
    for (const QString &path : list)
        removeRootForPath(path);
}

QStringList FileSystemWatcher::files() const
{
    QStringList result;
    for (auto it = paths.constBegin(); it != paths.constEnd(); ++it) {
        if (it->type == File)
            result.append(it.key());
    }
    return result;
}

QStringList FileSystemWatcher::directories() const
{
    QStringList result;
    for (auto it = paths.constBegin(); it != paths.constEnd(); ++it) {
        if (it->type == Directory)
            result.append(it.key());
    }
    return result;
}

FileSystemWatcher::PathType FileSystemWatcher::findPathType(const QString &path, bool &exists)
{
    const QFileInfo info(path);
    exists = info.exists();
    if (exists)
        return info.isFile() ? File : Directory;
    // Nothing on disk to ask, so the name decides: a missing "notes.txt" counts as File, a missing
    // "notes" as Directory.
    return info.completeSuffix().isEmpty() ? Directory : File;
}

void FileSystemWatcher::simpleSetupRootForPath(const QString &path, bool walk)
{
    bool exists = false;
    const PathType type = findPathType(path, exists);
    // The path is its own root even when missing. Being untracked, it is never given another root
    // by the slots.
    setupRootForPath(path, path, false, type, walk);
}

void FileSystemWatcher::findAndSetupRootForPath(const QString &path, PathType type, bool walk)
{
    const QFileInfo info(path);
    if (info.exists()) {
        setupRootForPath(path, path, true, info.isFile() ? File : Directory, walk);
        return;
    }

    // Climbs until something exists: for "/a/b/c.txt" with only "/a" present, root goes from
    // "/a/b" to "/a". The climb also ends where a path is its own parent, as "/" is.
    QString root = info.path();
    for (;;) {
        if (QFileInfo::exists(root))
            break;
        const QString up = QFileInfo(root).path();
        if (up == root)
            break;
        root = up;
    }
    if (type == NoType)
        type = info.completeSuffix().isEmpty() ? Directory : File;
    setupRootForPath(path, root, true, type, walk);
}

void FileSystemWatcher::setupRootForPath(const QString &path, const QString &root, bool tracked, PathType type,
                                         bool walk)
{
    const QString oldRoot = paths.value(path).root;
    // Roots can be shared. The path's old entry is still in the table here, so a count of 1 means
    // no other path needs the old root; counting after the insert would miss that.
    if (!oldRoot.isEmpty() && oldRoot != root && calculateRootsCount(oldRoot) == 1)
        impl->removePath(oldRoot, true);

    paths.insert(path, RootInfo{tracked, type, root});

    if (oldRoot != root)
        impl->addPath(root, true, walk);
}

int FileSystemWatcher::calculateRootsCount(const QString &root) const
{
    int count = 0;
    for (const auto &info : paths) {
        if (info.root == root)
            ++count;
    }
    return count;
}

bool FileSystemWatcher::containsAndTracksPath(const QString &path, PathType type) const
{
    const auto it = paths.constFind(path);
    return it != paths.constEnd() && it->tracked && it->type == type;
}

bool FileSystemWatcher::isWatched(const QString &path) const
{
    // Covers tracked and untracked folders alike, and everything below them at any depth.
    for (auto it = paths.constBegin(); it != paths.constEnd(); ++it) {
        if (it->type == Directory && FileSystemWatcherImpl::isSameOrBelow(path, it.key()))
            return true;
    }
    return false;
}

// Every waiting path below the changed folder, not just the first: with two
// missing paths on one ancestor, the change may concern either of them.
QList<QPair<QString, FileSystemWatcher::PathType>>
FileSystemWatcher::findPathsForParentDir(const QString &changed) const
{
    QList<QPair<QString, PathType>> result;
    for (auto it = paths.constBegin(); it != paths.constEnd(); ++it) {
        // A root that differs from its key marks a path still waiting to appear. With "/a/b/c"
        // rooted at "/a", changes to "/a" and "/a/b" both match, "/ab" does not.
        if (it->tracked && it->root != it.key() && FileSystemWatcherImpl::isSameOrBelow(changed, it->root))
            result.append(qMakePair(it.key(), it->type));
    }
    return result;
}

void FileSystemWatcher::removeRootForPath(const QString &path)
{
    const auto it = paths.constFind(path);
    if (it == paths.constEnd())
        return;
    const QString root = it->root;
    // Counted before the entry is removed, so 1 stands for this path alone.
    if (calculateRootsCount(root) == 1)
        impl->removePath(root, true);
    paths.remove(path);
}

// The impl invokes this slot by its name as a string, also for paths that no longer exist; a
// rename here must be repeated there.
void FileSystemWatcher::onDirectoryChanged(const QString &path)
{
    if (containsAndTracksPath(path, Directory)) {
        findAndSetupRootForPath(path, Directory);
        emit directoryChanged(path);
        return;
    }
    if (isWatched(path)) {
        emit directoryChanged(path);
        return;
    }
    // Iterates over a returned list, not the table, because the setup below and the receivers may
    // change the table meanwhile.
    for (const auto &waiting : findPathsForParentDir(path)) {
        // A receiver of an earlier signal may have removed it.
        if (!paths.contains(waiting.first))
            continue;
        findAndSetupRootForPath(waiting.first, waiting.second);
        if (waiting.second == File)
            emit fileChanged(waiting.first);
        else
            emit directoryChanged(waiting.first);
    }
}

void FileSystemWatcher::onFileChanged(const QString &path)
{
    if (containsAndTracksPath(path, File)) {
        // If the file was deleted, this moves its root to an existing ancestor, whose next change
        // then leads back here through the waiting paths.
        findAndSetupRootForPath(path, File);
        emit fileChanged(path);
        return;
    }
    // A file watched as itself reports its changes too, not only the files
    // inside watched folders.
    const auto it = paths.constFind(path);
    if (isWatched(path) || (it != paths.constEnd() && it->type == File))
        emit fileChanged(path);
}

} // namespace Hueloom
