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
    enum PathType : qint32 {
        NoType = 0,
        File = 1,
        Directory = 2
    };

    class FileSystemWatcherImpl;

    FileSystemWatcher();
    ~FileSystemWatcher() override;

    void addPath(QString const& path, bool findRoot);
    void addPaths(QStringList const& paths, bool findRoot);
    void removePath(QString const& path);
    void removePaths(QStringList const& paths);

    QStringList files() const;
    QStringList directories() const;

    static PathType findPathType(QString const& path, bool& exists);

signals:
    void directoryChanged(QString const& path);
    void fileChanged(QString const& path);

private slots:
    void onDirectoryChanged(QString const& path);
    void onFileChanged(QString const& path);

private:
    struct RootInfo {
        bool tracked = false;
        PathType type = NoType;
        QString root;
    };

    void simpleSetupRootForPath(QString const& path);
    void findAndSetupRootForPath(QString const& path, PathType type);
    void setupRootForPath(QString const& path, QString const& root, bool tracked, PathType type);
    int calculateRootsCount(QString const& root) const;
    bool containsAndTracksPath(QString const& path, PathType type) const;
    bool isWatched(QString const& path) const;
    QList<QPair<QString, PathType>> findPathsForParentDir(QString const& changed) const;
    void removeRootForPath(QString const& path);

    std::unique_ptr<FileSystemWatcherImpl> impl;
    QHash<QString, RootInfo> paths;
};

} // namespace Hueloom
