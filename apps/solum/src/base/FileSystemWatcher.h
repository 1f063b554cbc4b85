#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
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

    void addPath(const QString &path, bool findRoot);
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

    void simpleSetupRootForPath(const QString &path);
    void findAndSetupRootForPath(const QString &path, PathType type);
    void setupRootForPath(const QString &path, const QString &root, bool tracked, PathType type);
    int calculateRootsCount(const QString &root) const;
    bool containsAndTracksPath(const QString &path, PathType type) const;
    bool isWatched(const QString &path) const;
    QList<QPair<QString, PathType>> findPathsForParentDir(const QString &changed) const;
    void removeRootForPath(const QString &path);

    std::unique_ptr<FileSystemWatcherImpl> impl;
    QHash<QString, RootInfo> paths;
};

} // namespace Hueloom
