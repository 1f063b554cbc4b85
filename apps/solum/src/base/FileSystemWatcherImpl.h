#pragma once

#include "base/FileSystemWatcher.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QThread>

#include <mutex>

namespace Hueloom {

// The monitor behind a FileSystemWatcher: file roots go to Qt's own watcher,
// folder roots to an inotify thread of our own.
class FileSystemWatcher::FileSystemWatcherImpl
{
public:
    explicit FileSystemWatcherImpl(FileSystemWatcher *owner);
    ~FileSystemWatcherImpl();

    FileSystemWatcherImpl(const FileSystemWatcherImpl &) = delete;
    FileSystemWatcherImpl &operator=(const FileSystemWatcherImpl &) = delete;

    // With walk false only the root itself is watched; the caller claims the
    // folders below as its own walk lists them (claimListedFolder).
    bool addPath(const QString &root, bool updateThread, bool walk = true);
    void claimListedFolder(const QString &folder);
    bool removePath(const QString &root, bool updateThread);
    void updateHandles();
    void monitor();
    void notifyChanged(const QString &path);

    static QString parentPath(const QString &path);
    // True when path is base itself or lies below it. A plain text prefix is
    // not enough: "/data/repo2" is not below "/data/repo".
    static bool isSameOrBelow(const QString &path, const QString &base);

private:
    class ThreadRunner : public QThread
    {
    public:
        explicit ThreadRunner(FileSystemWatcherImpl *impl);

    protected:
        void run() override;

    private:
        FileSystemWatcherImpl *impl;
    };

    // One registered folder root: watched through its parent folder (for
    // changes of the root itself) and through every folder of its subtree.
    struct DirectoryEntry
    {
        QString path;
        QString directory;
        QSet<int> watches;
        quint64 device = 0;
        bool capped = false;
    };
    using DirectoryEntrySP = QSharedPointer<DirectoryEntry>;

    // One inotify watch, shared by all entries that need its folder.
    struct Watch
    {
        QString folder;
        int users = 0;
    };

    enum Action
    {
        Added = 1,
        Removed = 2,
        Modified = 3,
        RenamedOld = 4,
        RenamedNew = 5,
        Other = 0
    };

    bool claimFolder(DirectoryEntry &entry, const QString &folder);
    void claimSubtree(DirectoryEntry &entry, const QString &folder, QStringList *found);
    bool mayDescend(DirectoryEntry &entry, const QString &folder);
    void releaseWatch(DirectoryEntry &entry, int wd);
    void releaseBelow(DirectoryEntry &entry, const QString &folder);
    void releaseAll(DirectoryEntry &entry);
    void drainEvents();
    void processEvent(int wd, quint32 mask, const QString &name);
    void decode(const DirectoryEntry &entry, const QString &changed, Action action);

    FileSystemWatcher *owner;
    // Recursive: registering calls updateHandles with the lock held. A standard
    // mutex, so that the thread checker sees the hand-overs.
    std::recursive_mutex mutex;
    ThreadRunner thread;
    QList<DirectoryEntrySP> entries;
    char message = 0;
    int controlEvent = -1;
    int inotifyFd = -1;
    QHash<int, Watch> watches;
    QFileSystemWatcher fileWatcher;
};

} // namespace Hueloom
