#pragma once

#include "model/brookhold/ResourceProvider.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <list>
#include <memory>
#include <vector>

namespace Hueloom {
class FileSystemWatcher;

namespace Brookhold {

// Serves a folder on disk: mirrors its files and sub-folders as resources
// under the owning repository, follows the disk through a file-system
// watcher, and deletes files only when the removal of their resources is
// committed.
class DiskRepository : public ResourceProvider
{
    Q_OBJECT
    Q_PROPERTY(QString directoryPath READ directoryPath WRITE setDirectoryPathProperty NOTIFY directoryPathChanged)

public:
    explicit DiskRepository(Resource *owningResource = nullptr);
    DiskRepository(const DiskRepository &other, Resource *owningResource);
    ~DiskRepository() override;

    static QString staticTypeId();

    Asset *clone(Resource *owningResource) const override;
    QString typeId() const override;
    QString getStringIdForPath(const QString &path) override;
    ResourceSP findResourceByPath(const QString &path) override;
    bool isMisconfigured() const override;

    bool setDirectoryPath(const QString &path, bool reconnect);
    QString directoryPath() const;

    // At most `folders` folders are listed by one synchronisation of the whole
    // tree, all on the root's file system; 0 (the default) lists every folder.
    void setFolderLimit(int folders);

    // Brings the whole tree in line with the disk now, for callers that wrote
    // files themselves and cannot wait for the watcher's notices.
    void synchronise();

signals:
    void directoryPathChanged();

protected:
    bool repoConnect() override;
    void repoDisconnect() override;
    bool repoDisable() override;
    void repoUpdateWithoutDisabling() override;
    bool applyConfiguration() override;
    AssetLoader::EErrors loadAsset(Resource &resource, AssetSP &asset, QString &error, bool interactive,
                                   IProgressListener *listener) override;
    AssetLoader::EErrors saveAsset(Resource &resource, QString &error, bool interactive,
                                   IProgressListener *listener) override;
    QIcon loadThumbnail(const Resource &resource) override;
    void createAsset(Resource &resource) override;
    void removeAsset(Resource &resource) override;
    void commitChildRemovals(const QString &stringIdPrefix) override;

private slots:
    void onDirectoryChanged(const QString &absolutePath);
    void onFileChanged(const QString &absolutePath);

private:
    struct PendingRemoval
    {
        QString key;
        qint64 time = 0;
    };
    struct Listing;
    class Prefetcher;

    void setDirectoryPathProperty(const QString &path) { setDirectoryPath(path, true); }
    // assembling: parent is a new folder that is not yet in the tree.
    // canonical: the folder's canonical path when the caller knows it.
    bool buildHierarchy(Resource &parent, const QString &directory, const QString &stringIdPrefix,
                        bool recurseIntoExisting, bool assembling = false, const QString &canonical = QString());
    // The steps of one folder's pass, in the order buildHierarchy takes them.
    enum class FolderCheck
    {
        Listable,
        Unlistable,
        RootEmptied // the root is gone and its resources with it
    };
    struct FolderPass;
    FolderCheck checkFolder(const QString &directory, bool atRoot, quint64 &device);
    bool enterFolder(const QString &directory, const QString &knownCanonical, quint64 device, QString &canonical);
    Listing &listFolderAt(const QString &directory, bool atRoot);
    void dropUnlistedChildren(FolderPass &pass);
    void queuePrefetch(const FolderPass &pass);
    void makeFolderEntries(FolderPass &pass);
    void makeFileEntries(FolderPass &pass);
    void insertFreshBatch(FolderPass &pass);
    void fillAssembledFolders(FolderPass &pass);
    void leaveFolder(const QString &canonical);
    QString linkTargetFor(bool symLink, const QString &path) const;
    ResourceSP createEntry(const FolderPass &pass, int type, const QString &name, const QString &linkTarget);
    qint64 findRemovalDateFor(const QString &stringId) const;
    bool isFileRemovalScheduled(const QString &absolutePath, const QString &stringId) const;
    bool mayDescendInto(const QString &folder);
    QString resourcePath(const Resource &resource) const;
    // Follows repository-relative identifier segments by exact name; folder
    // names such as "@x" or "." are plain names on disk.
    ResourceSP findChildByPath(Resource &root, const QString &stringId) const;
    QString relativeIdentifierFor(const QString &absolutePath) const;
    void setMisconfigured(bool misconfigured);
    void removeFromDisk(const QString &key);

    bool m_misconfigured = false;
    QString m_directoryPath;
    QString m_canonicalRoot;
    QString m_previousDirectoryPath;
    std::unique_ptr<FileSystemWatcher> m_watcher;
    std::list<PendingRemoval> m_pendingRemovals;
    // Whether m_pendingRemovals holds any, for the check every resource
    // entering the tree makes.
    std::atomic<bool> m_removalsQueued{false};
    // Set while the tree follows the disk: resources dropped because their
    // files are gone (or cannot be listed) must not queue their files for
    // deletion.
    int m_synchronising = 0;
    // Canonical folders on the path of the running synchronisation, so that a
    // symbolic link back up the tree is not followed for ever.
    QSet<QString> m_visiting;
    // One listing per depth of the running synchronisation, kept from folder
    // to folder so that its buffers are reused.
    std::vector<std::unique_ptr<Listing>> m_listings;
    // Lists the folders the running synchronisation is about to enter.
    std::unique_ptr<Prefetcher> m_prefetcher;
    // What the new folder being put together holds, in the order it was made.
    std::vector<ResourceSP> m_heldContents;
    // The folder limit and what the running synchronisation has used of it.
    int m_folderLimit = 0;
    int m_listedFolders = 0;
    quint64 m_rootDevice = 0;
    bool m_limitReported = false;
};

} // namespace Brookhold
} // namespace Hueloom
