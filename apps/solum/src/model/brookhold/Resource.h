#pragma once

#include "model/base/Asset.h"
#include "model/base/CallList.h"
#include "model/base/Object.h"
#include "model/base/Unloadable.h"
#include "model/brookhold/AssetLoader.h"
#include "model/brookhold/FileTimes.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>
#include <mutex>

namespace Hueloom {
class IProgressListener;

namespace Brookhold {

class Manager;
class Repository;
class ResourceFilter;
class ResourceHandle;
class ResourceLocked;
class Resource;
using ResourceSP = ObjectPointer<Resource>;

// A node of the repository tree: names a stored resource by its string
// identifier, owns its loaded asset, loads it lazily through its repository
// and may unload it again when nobody else uses it.
//
// Lock order: the asset's lock, then the resource's, then the memory
// manager's. The resource releases its own lock while its repository loads.
class Resource : public Object, public Unloadable
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::ResourceSP repository READ repository CONSTANT)
    Q_PROPERTY(QString stringIdentifier READ stringIdentifier WRITE setStringIdentifier NOTIFY stringIdentifierChanged)
    Q_PROPERTY(QString absoluteStringId READ absoluteStringId NOTIFY stringIdentifierChanged)
    Q_PROPERTY(QString repositoryStringId READ repositoryStringId NOTIFY stringIdentifierChanged)
    Q_PROPERTY(Hueloom::Brookhold::ResourceType resourceType READ resourceType CONSTANT)
    Q_PROPERTY(int resourceTypeInt READ resourceType CONSTANT)
    Q_PROPERTY(Hueloom::AssetSP asset READ asset WRITE setAssetProperty NOTIFY assetChanged)
    Q_PROPERTY(Hueloom::Asset *assetPtr READ assetPtr WRITE setAssetPtr NOTIFY assetChanged)
    Q_PROPERTY(int assetErrorCode READ assetErrorCodeInt NOTIFY assetChanged)
    Q_PROPERTY(QString assetErrorMessage READ assetErrorMessage NOTIFY assetChanged)
    Q_PROPERTY(Hueloom::AssetSP finalAsset READ finalAsset NOTIFY assetChanged)
    Q_PROPERTY(Hueloom::Asset *finalAssetPtr READ finalAssetPtr NOTIFY assetChanged)
    Q_PROPERTY(int finalAssetErrorCode READ finalAssetErrorCode NOTIFY assetChanged)
    Q_PROPERTY(QString finalAssetErrorMessage READ finalAssetErrorMessage NOTIFY assetChanged)
    Q_PROPERTY(qlonglong loadTime READ loadTime NOTIFY assetChanged)
    Q_PROPERTY(bool isModified READ isModified NOTIFY isModifiedChanged)
    Q_PROPERTY(bool isBroken READ isBroken NOTIFY assetChanged)

public:
    enum SaveMode
    {
        SaveMode_Root = 0,
        SaveMode_Tree = 1,
        SaveMode_Children = 2
    };
    Q_ENUM(SaveMode)

    enum TrackAssetChanges
    {
        TrackAssetChanges_External = 0,
        TrackAssetChanges_OwnWrite = 1
    };

    explicit Resource(Repository *repository = nullptr, int resourceType = ResourceType_Unknown);
    Resource(const Resource &other);
    ~Resource() override;


    // Reference counting: a loose resource of the temporary repository that
    // only the tree still holds leaves the tree.
    std::uint32_t decReferences() override;

    Oberline::Base::Hash thumbnailHash() const override;
    QIcon thumbnail() const override;

    // Every resource shares one table of dependent properties; a subclass
    // may still register its own.
    bool isDependentProperty(const QString &property, const QString &dependent) const override;
    QSet<QString> getDependentProperties(const QString &property) const override;

    void markUnloadable(bool unloadable) const override;
    void unloadIfNotUsed() override;

    Q_INVOKABLE virtual Hueloom::Brookhold::Resource *clone() const;
    virtual AssetSP finalAsset(QString &error, bool interactive, IProgressListener *listener);
    virtual AssetSP asset(QString &error, bool interactive, IProgressListener *listener);
    virtual void unloadAsset();
    Q_INVOKABLE virtual Hueloom::Brookhold::ResourceSP findResourceByStringId(const QString &stringId);
    virtual void replaceResource(const ResourceHandle &oldHandle, const ResourceHandle &newHandle);

    // Tree and identity.
    QString stringIdentifier() const;
    QString absoluteStringId() const;
    // absoluteStringId() == identifier, without building the identifier.
    bool hasAbsoluteStringId(QStringView identifier) const;
    // Counts every change of a resource's identifier or parent, after the
    // change: while it stays the same, so does every absolute identifier.
    static quint64 pathStamp();
    QString repositoryStringId() const;
    ResourceSP repository() const;
    // A resource made for a repository but kept out of the tree holds that
    // repository until it is inserted somewhere: no removal from the
    // repository would clear its pointer, which the repository's end would
    // leave dangling.
    void holdRepositoryWhileDetached();
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP parentResource() const;
    QList<ResourceSP> childResources() const;
    Q_INVOKABLE bool isRepository() const;
    Q_INVOKABLE bool isEmbeddedRepository() const;
    bool isAttachedToManager() const;
    bool isLoaded() const;
    bool isLoading() const;
    bool isModified() const;
    qint64 loadTime() const;
    int resourceType() const;
    AssetLoader::EErrors assetErrorCode() const;
    QString assetErrorMessage() const;
    void setStringIdentifier(const QString &stringIdentifier);
    // setStringIdentifier for a resource just made: with no parent, no
    // repository, no identifier yet and nobody listening to its changes,
    // there is nothing to check against and nobody to tell.
    void setFirstStringIdentifier(const QString &stringIdentifier);

    // Assets.
    AssetSP asset();
    AssetSP finalAsset();
    Asset *assetPtr();
    Asset *finalAssetPtr();
    int finalAssetErrorCode() const;
    QString finalAssetErrorMessage() const;
    Q_INVOKABLE void setAsset(Hueloom::Asset *asset, bool markModified = false);
    Q_INVOKABLE void setAsset(Hueloom::AssetSP asset, bool markModified = false);
    void unloadChildAssets();
    bool areChildResourcesInUse() const;

    // Saving.
    AssetLoader::EErrors save(QString &error, bool interactive, IProgressListener *listener, SaveMode saveMode);
    AssetLoader::EErrors saveAs(const QString &filePath, QString &error, bool interactive, IProgressListener *listener,
                                SaveMode saveMode);
    Q_INVOKABLE QString save(bool interactive, Hueloom::Brookhold::Resource::SaveMode saveMode);
    Q_INVOKABLE QString saveAs(QString filePath, bool interactive, Hueloom::Brookhold::Resource::SaveMode saveMode);

    TrackAssetChanges setTrackAssetChangesByRepository(TrackAssetChanges mode);
    // The file the asset was just read from or written to, as it is now: a
    // later change of it is one made by someone else, and the asset's next
    // use reads it again unless it was edited here meanwhile.
    void recordFileStamp(const QString &path);
    // For a change notice about the file at path: whether it differs from
    // what was last read or written here. Without a record of the file, a
    // change after the load time counts.
    bool fileChangedSinceRead(const QString &path) const;
    // Reads again, here and below, what changed on disk since it was read.
    void readAgainWhatChangedOnDisk();
    TrackAssetChanges trackAssetChangesByRepository() const;

    // Links.
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP referenceDirectTarget() const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP referenceFinalTarget() const;
    QList<ResourceSP> activeReferences() const;
    // A link whose chain ends in nothing, or a misconfigured repository (also
    // reached through links): what resource lists show as broken.
    bool isBroken() const;
    void collectBrokenResources(QList<ResourceHandle> &list) { collectBrokenResources(list, false); }
    void collectBrokenResources(QList<ResourceHandle> &list, bool recursive);

    // Enumeration and structure of the subtree.
    void getFilteredResources(const ResourceFilter &filter, QList<ResourceHandle> &out);
    void getFilteredResources(const ResourceFilter &filter, const QString &stringIdToThis, QList<ResourceHandle> &out);
    Q_INVOKABLE unsigned countFilteredResources(const Hueloom::Brookhold::ResourceFilter &filter);
    ResourceHandle getFilteredResource(const ResourceFilter &filter, unsigned index);
    ResourceHandle getFilteredResource(const ResourceFilter &filter, const QString &stringIdToThis, unsigned index);
    int getFilteredResourceIndex(const ResourceFilter &filter, const ResourceHandle &resourceToFind);
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP createSubDirectory(const QString &stringIdentifier, bool markModified);
    Q_INVOKABLE int removeChildrenNotInSet(const QString &stringIdPathSlashed, const QSet<QString> &existingIds);
    Q_INVOKABLE void cloneChildrenFrom(Hueloom::Brookhold::Resource *source, bool followLinks = false,
                                       bool nameIsJustHint = true);

    // Embedded data.
    void startWatchingForSubresourcesWithEmbeddedData();
    void stopWatchingForSubresourcesWithEmbeddedData();

public slots:
    void reloadAsset();
    void markModified(bool modified = true);
    void notifyChangedByRepository(bool forceClearAsset = false);

    // referenceTargetChanged goes out through this, bubbling as every
    // notice does (Object::emitBubbling).
    void emitReferenceTargetChanged(Hueloom::Brookhold::Resource *resource, Hueloom::Brookhold::Resource *oldTarget);

signals:
    void stringIdentifierChanged();
    void assetChanged();
    void isModifiedChanged();
    void referenceTargetChanged(Hueloom::Brookhold::Resource *resource, Hueloom::Brookhold::Resource *oldTarget);

protected:
    void connectBubbledSignals(QObject *parent) override;
    void connectNotify(const QMetaMethod &signal) override;
    void aboutToBeMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) override;
    void movedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) override;
    void parentMovedFirst(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex) override;
    void parentChanged() override;
    quint64 moveMark() const override;
    void movedLast(quint64 mark, Object *object, Object *oldParent, int oldIndex, Object *newParent,
                   int newIndex) override;
    bool isWatchingForSubresourcesWithEmbeddedData() const;
    // Called after the embedded-data watch count rose from 0 to 1.
    virtual void loadEmbeddedResources();

protected slots:
    void markThumbnailDirty();
    void notifyAssetChanged();

private slots:
    // A child's referenceTargetChanged, passed on through the emitting call.
    void relayChildReferenceTargetChanged(Hueloom::Brookhold::Resource *resource,
                                          Hueloom::Brookhold::Resource *oldTarget);
    // assetChanged, after the resource's own reaction to it (a link follows
    // its target, the thumbnail goes stale) unless its signals are blocked:
    // the reaction comes before every receiver without a connection to itself.
    void announceAssetChanged();
    void onParentChanged();
    void onObjectAboutToBeMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                                Hueloom::Object *newParent, int newIndex);
    void updateDirectTarget();
    void onReferenceTargetAppeared();
    void onReferencedResourceMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                                   Hueloom::Object *newParent, int newIndex);
    void onChildAboutToBeMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex,
                               Hueloom::Object *newParent, int newIndex);
    void onChildrenChanged();
    void onAssetChanged();

private:
    // Which resources one walk over a tree writes.
    enum class SavePass
    {
        Everything,
        AllButDocuments,
        DocumentsOnly
    };
    AssetLoader::EErrors saveInPass(QString &error, bool interactive, IProgressListener *listener, SaveMode saveMode,
                                    SavePass pass);
    friend class Manager;
    friend class Repository;
    friend class ResourceHandle;
    friend class ThumbnailLoaderThread;

    using Followers = CallList<ResourceHandle>;

    void setUp();
    // The handles whose owners hear this resource, made with the one
    // connection for each notice that passes it on to all of them.
    const std::shared_ptr<Followers> &hearers();
    void connectAsset(Asset *asset, bool loading);
    void disconnectAsset(Asset *asset);
    Repository *repositoryLocked() const;
    void setAssetProperty(const AssetSP &asset) { setAsset(asset.data(), false); }
    void setAssetPtr(Asset *asset) { setAsset(asset, false); }
    int assetErrorCodeInt() const { return int(assetErrorCode()); }
    ResourceSP findChildByStringId(const QString &stringIdentifier) const;
    void invalidateChildIndex() const;
    void watchChildIndex() const;
    QTimer *reloadTimer();
    // Called with the lock held.
    bool isFileChangedLocked() const;
    bool dropAssetRead(const AssetSP &expected);
    void restampLoadedTree();
    void logMessageOfLoad(const QString &message, bool gotAsset) const;
    void bindToDirectTarget(const ResourceLocked &target, const ResourceSP &oldTarget);
    void unbindFromDirectTarget(bool notify);

    Repository *m_repository = nullptr;
    ObjectPointer<Resource> m_heldRepository;
    int m_resourceType = ResourceType_Unknown;
    QString m_stringIdentifier;
    AssetSP m_asset;
    AssetLoader::EErrors m_assetErrorCode = AssetLoader::Success;
    QString m_assetErrorMessage;
    qint64 m_loadTime = 0;
    bool m_isModified = false;
    mutable bool m_thumbnailDirty = true;
    bool m_loading = false;
    // Made on the first outside change: most resources never see one.
    std::unique_ptr<QTimer> m_reloadTimer;
    QString m_appliedLinkTarget;
    // Only links have a direct target; other resources keep no handle.
    std::unique_ptr<ResourceHandle> m_directTargetHandle;
    Resource *m_boundDirectTarget = nullptr;
    QList<Resource *> m_activeReferenceList;
    int m_embeddedDataWatchCount = 0;
    TrackAssetChanges m_trackAssetChanges = TrackAssetChanges_External;
    QString m_stampPath;
    FileStamp m_fileStamp;

    // Index of the children by identifier: identifier to the position of the
    // first child carrying it. Guarded by its own leaf mutex (never held
    // while taking another lock); rebuilt lazily after any change of the
    // children, and every hit is checked against the live child list. The
    // index follows the children only once it has been built.
    mutable std::once_flag m_childIndexWatched;
    mutable QMutex m_childIndexMutex;
    mutable QHash<QString, int> m_childIndex;
    mutable bool m_childIndexValid = false;
    mutable quint64 m_childIndexGeneration = 0;
    // The handles bound to this resource, which follow its moves after the
    // receivers of its signals: a shared image has one per state naming it.
    // Shared with them, since a weak handle may outlive the resource.
    const std::shared_ptr<Followers> m_followers = std::make_shared<Followers>();
    // Made when the first hearer binds: most resources have none.
    std::once_flag m_hearersMade;
    std::shared_ptr<Followers> m_hearers;
};

} // namespace Brookhold
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Brookhold::ResourceSP)
