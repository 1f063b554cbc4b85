/*
 * Gives QML one object through which it reaches the resource tree: lists are exposed as notifying
 * properties, operations as invokable methods. Resources travel through these calls as
 * ResourceHandle, ResourceFilter or ResourceSP. Handles and filters come both by value and by
 * pointer, and some methods take one form while others take the other, so there are calls to
 * convert between them. A typical path starts from a string identifier, makes a handle from it and
 * passes that handle with a filter to the counting, lookup or model methods. The favourite and
 * filesystem locations are state of the object itself, held as links, and each of the two lists
 * has its own change signal.
 */
#pragma once

#include "model/base/ObjectPointer.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace Hueloom {
class Asset;
class Link;
class Object;
namespace Brookhold {
// Declaring these classes by name is enough here because they appear only as pointers; code that
// calls into them needs their own headers.
class Manager;
class ResourceLocked;
class ResourceProvider;

namespace Quick {

// The QML singleton "BrookholdHelper": resource handles and filters, string
// identifiers, resource creation, file-dialog filters and the favourite
// locations kept in the settings.
class Helper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Brookhold::Manager *manager READ manager CONSTANT)
    Q_PROPERTY(QList<QObject *> repositoriesP READ repositoriesP NOTIFY repositoriesChanged)
    Q_PROPERTY(QList<QObject *> editableRepositoriesP READ editableRepositoriesP NOTIFY repositoriesChanged)
    Q_PROPERTY(QList<QObject *> favouriteLocationsP READ favouriteLocationsP NOTIFY favouriteLocationsChanged)
    Q_PROPERTY(QList<QObject *> filesystemLocationsP READ filesystemLocationsP NOTIFY filesystemLocationsChanged)
    Q_PROPERTY(QVariantList resourceTypeModel READ resourceTypeModel CONSTANT)
public:
    explicit Helper(QObject *parent = nullptr);
    ~Helper() override;

    Manager *manager() const;
    // QML does not see changes made inside a returned QList. The four list getters are therefore
    // tied to signals, and a view reads the list again only when the matching signal is emitted.
    QList<QObject *> repositoriesP() const;
    QList<QObject *> editableRepositoriesP() const;
    QList<QObject *> favouriteLocationsP() const;
    QList<QObject *> filesystemLocationsP() const;
    // The property is CONSTANT, so a QML binding does not re-evaluate it and the content has to
    // stay the same after the first read. Unlike the other property getters this one is not const,
    // which allows it to write m_resourceTypeModel.
    QVariantList resourceTypeModel();

    // The argument types of the invokable methods are spelled with their full namespaces because
    // moc records them as text, and a shortened name can fail to match the registered type at run
    // time. The default argument makes moc register two callable forms, so QML may leave out the
    // last parameter.
    Q_INVOKABLE QObject *createResourceListModelMulti(const QList<QObject *> &roots,
                                                      Hueloom::Brookhold::ResourceFilter *filter,
                                                      bool shouldCreateModelWithNullItem = false);
    Q_INVOKABLE QObject *createResourceTreeModel(Hueloom::Brookhold::ResourceHandle *root,
                                                 Hueloom::Brookhold::ResourceFilter *filter);
    // The result is a ResourceSP and not a plain pointer, so the caller holds a counted reference
    // to the new resource for as long as it keeps the value.
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP createResource(Hueloom::Brookhold::ResourceHandle *parentHandle,
                                                              int resourceType, Hueloom::Asset *asset,
                                                              const QString &assetName, bool markModified,
                                                              bool nameIsJustHint);
    // Takes the same arguments as createResource except for the parent, which is given as an
    // object instead of a handle.
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP createResourceUnderObject(Hueloom::Object *parent, int resourceType,
                                                                         Hueloom::Asset *asset,
                                                                         const QString &assetName, bool markModified,
                                                                         bool nameIsJustHint);
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP createDiskRepository(Hueloom::Brookhold::ResourceHandle *parentHandle,
                                                                    const QString &path);
    Q_INVOKABLE Hueloom::Brookhold::ResourceProvider *createResourceProvider(const QString &typeId);
    // This and the next two methods return a handle by value, each from a different source: a
    // string identifier, a resource or a locked resource. The three Ptr methods below take the
    // same sources for QML code that has to pass a ResourceHandle pointer on, for example to
    // createResourceTreeModel.
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle createResourceHandle(const QString &stringId);
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle createResourceHandleFromResource(Hueloom::Brookhold::Resource *r);
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle
    createResourceHandleFromLocked(Hueloom::Brookhold::ResourceLocked *locked);
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle *createResourceHandlePtr(const QString &stringId);
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle *
    createResourceHandlePtrFromResource(Hueloom::Brookhold::Resource *r);
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle *
    createResourceHandlePtrFromLocked(Hueloom::Brookhold::ResourceLocked *locked);
    // Turns the pointer form into the value form; getResourceHandlePtr goes the other way. The
    // value form is what isResourceHandleValid and the filtered lookups expect.
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle getResourceHandle(Hueloom::Brookhold::ResourceHandle *handle);
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle *
    getResourceHandlePtr(const Hueloom::Brookhold::ResourceHandle &handle);
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle *cloneResourceHandlePtr(Hueloom::Brookhold::ResourceHandle *handle);
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle *getParentHandlePtr(Hueloom::Brookhold::ResourceHandle *handle);
    Q_INVOKABLE Hueloom::Brookhold::ResourceSP getResourceSPFromHandle(const Hueloom::Brookhold::ResourceHandle &h);
    Q_INVOKABLE bool isResourceHandleValid(const Hueloom::Brookhold::ResourceHandle &handle) const;
    Q_INVOKABLE QString getLeafResourceStringIdentifier(const QString &absoluteStringIdentifier) const;
    Q_INVOKABLE QString getParentResourceStringIdentifier(const QString &absoluteStringIdentifier) const;
    // Takes both the old and the new parent because a relative identifier has meaning only
    // together with the resource it is relative to.
    Q_INVOKABLE QString fixupRelativeStringId(Hueloom::Brookhold::Resource *oldParent,
                                              Hueloom::Brookhold::Resource *newParent, const QString &stringId) const;
    Q_INVOKABLE bool isStringIdentifierAFilesystemPath(const QString &absoluteStringIdentifier) const;
    Q_INVOKABLE QString stringIdentifierToFilesystemPath(const QString &absoluteStringIdentifier) const;
    Q_INVOKABLE QString stringIdentifierFromFilesystemPath(const QString &path) const;
    Q_INVOKABLE QString joinStringIdentifiers(const QString &id1, const QString &id2) const;
    Q_INVOKABLE QString getResourceErrorString(const Hueloom::Brookhold::ResourceHandle &handle) const;
    Q_INVOKABLE bool isAnyResourceModified(const Hueloom::Brookhold::ResourceHandle &handle) const;
    Q_INVOKABLE void clearResourceModifiedRecursive(const Hueloom::Brookhold::ResourceHandle &handle);
    Q_INVOKABLE Hueloom::Brookhold::ResourceFilter createResourceFilter() const;
    // The types are plain ints because QML passes enum values as numbers; a QML array of numbers
    // converts to QList<int>.
    Q_INVOKABLE Hueloom::Brookhold::ResourceFilter createResourceFilterArgs(const QList<int> &types,
                                                                            bool showEmbedded) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceFilter *createResourceFilterPtr() const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceFilter *createResourceFilterArgsPtr(const QList<int> &types,
                                                                                bool showEmbedded) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceFilter getResourceFilter(Hueloom::Brookhold::ResourceFilter *filter) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceFilter *
    getResourceFilterPtr(const Hueloom::Brookhold::ResourceFilter &filter) const;
    // The handle is taken by value form and the filter by pointer, so a filter made with
    // createResourceFilter has to go through getResourceFilterPtr first.
    Q_INVOKABLE unsigned countFilteredResources(const Hueloom::Brookhold::ResourceHandle &handle,
                                                Hueloom::Brookhold::ResourceFilter *filter) const;
    // Returns a signed int, while the count and the index parameters of the lookups are unsigned.
    // A negative result must be checked before it is passed on: -1 converted to a 32-bit unsigned
    // is 4294967295.
    Q_INVOKABLE int getFilteredResourceIndex(const Hueloom::Brookhold::ResourceHandle &handle,
                                             const Hueloom::Brookhold::ResourceHandle &resourceToFind,
                                             Hueloom::Brookhold::ResourceFilter *filter) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle
    getFilteredResourceHandle(const Hueloom::Brookhold::ResourceHandle &handle,
                              Hueloom::Brookhold::ResourceFilter *filter, unsigned index) const;
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle *
    getFilteredResourceHandlePtr(const Hueloom::Brookhold::ResourceHandle &handle,
                                 Hueloom::Brookhold::ResourceFilter *filter, unsigned index) const;
    // Typed as a list of QObject pointers because QML accepts such a list directly as a model,
    // which it would not do for a list of a custom pointer type.
    Q_INVOKABLE QList<QObject *> getFilteredResourceHandlePtrs(const Hueloom::Brookhold::ResourceHandle &handle,
                                                               Hueloom::Brookhold::ResourceFilter *filter) const;
    Q_INVOKABLE QString getResourceTypeId(int type) const;
    Q_INVOKABLE QString getResourceTypeName(int type) const;
    Q_INVOKABLE QStringList getResourceTypeExtensions(int type) const;
    Q_INVOKABLE int getResourceTypeById(const QString &typeId) const;
    Q_INVOKABLE int getResourceTypeIntById(const QString &typeId) const;
    Q_INVOKABLE int getResourceTypeByFileExtension(const QString &fileName) const;
    Q_INVOKABLE int getResourceTypeIntByFileExtension(const QString &fileName) const;
    Q_INVOKABLE QStringList getAllResourcesFileFilters() const;
    Q_INVOKABLE QStringList getEmbeddedResourcesFileFilters() const;
    Q_INVOKABLE bool isFavouriteLocation(const QString &absoluteStringIdentifier) const;
    Q_INVOKABLE void addFavouriteLocation(const QString &absoluteStringIdentifier);
    Q_INVOKABLE void removeFavouriteLocation(const QString &absoluteStringIdentifier);
    Q_INVOKABLE void fillFilesystemLocationsWithDefaults();
    Q_INVOKABLE QStringList getAssetPropertyList(const Hueloom::Brookhold::ResourceHandle &handle) const;
    // Filtered list and tree models; the caller owns the proxy, which owns
    // the model. Null when the root or the filter is null.
    Q_INVOKABLE QObject *createResourceListModel(Hueloom::Brookhold::ResourceHandle *root,
                                                 Hueloom::Brookhold::ResourceFilter *filter, bool recursive,
                                                 bool variantFilter, bool shouldCreateModelWithNullItem = false);

signals:
    // Notifies for both repositoriesP and editableRepositoriesP, so one emission makes QML read
    // both lists again.
    void repositoriesChanged();
    void favouriteLocationsChanged();
    void filesystemLocationsChanged();

private:
    // Links are made and disposed of through this pair of methods, as the lists below hold them as
    // plain pointers.
    Link *makeLink(const QString &name, const QString &target);
    void dropLink(Link *link);
    QStringList fileFilters(const QString &allText, bool onlyEmbeddable) const;
    // Const because saving only reads the list; callers change the list first and save afterwards.
    void saveFavourites() const;
    void saveFilesystemLocations() const;

    // Plain pointers, which keep nothing alive by themselves: a link must leave its list before it
    // is destroyed, or the list getters would hand QML a dangling pointer.
    QList<Link *> m_favourites;
    QList<Link *> m_filesystem;
    // Counting pointers, so an object listed here lives at least as long as its entry.
    QList<ObjectPointer<Object>> m_owners;
    QVariantList m_resourceTypeModel;
};

} // namespace Quick
} // namespace Brookhold
} // namespace Hueloom
