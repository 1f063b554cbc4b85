#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace Hueloom {

// Watches files and folders, including paths that do not exist yet: those are
// watched through their nearest existing ancestor folder and set up again when
// that folder changes.
class FileSystemWatcher : public QObject
{
    Q_OBJECT

public:
    enum PathType : qint32
    {
        NoType = 0,
        File = 1,
        Directory = 2
    };

    class FileSystemWatcherImpl;

    FileSystemWatcher();
    ~FileSystemWatcher() override;

    // With walk false the folders below a new root are not watched until
    // watchListedFolder names them: for a caller that walks the tree anyway.
    void addPath(const QString &path, bool findRoot, bool walk = true);
    // Watches a folder below a root, to be called before the folder is listed.
    void watchListedFolder(const QString &folder);
    void addPaths(const QStringList &paths, bool findRoot);
    void removePath(const QString &path);
    void removePaths(const QStringList &paths);

    QStringList files() const;
    QStringList directories() const;

    static PathType findPathType(const QString &path, bool &exists);

signals:
    void directoryChanged(const QString &path);
    void fileChanged(const QString &path);

private slots:
    void onDirectoryChanged(const QString &path);
    void onFileChanged(const QString &path);

private:
    struct RootInfo
    {
        bool tracked = false;
        PathType type = NoType;
        QString root;
    };

    void simpleSetupRootForPath(const QString &path, bool walk = true);
    void findAndSetupRootForPath(const QString &path, PathType type, bool walk = true);
    void setupRootForPath(const QString &path, const QString &root, bool tracked, PathType type, bool walk = true);
    int calculateRootsCount(const QString &root) const;
    bool containsAndTracksPath(const QString &path, PathType type) const;
    bool isWatched(const QString &path) const;
    QList<QPair<QString, PathType>> findPathsForParentDir(const QString &changed) const;
    void removeRootForPath(const QString &path);

    std::unique_ptr<FileSystemWatcherImpl> impl;
    QHash<QString, RootInfo> paths;
};

} // namespace Hueloom
