/*
 * Gives the UI one object through which to build resource models, make handles and filters,
 * translate string identifiers and create resources. It also keeps two lists of bookmarked
 * locations, one for filesystem folders and one for other identifiers. Both lists hold bare Link
 * pointers, and m_owners holds the owning pointers to the same objects. Adding or removing a
 * bookmark changes its list, writes that list to QSettings and then signals. The model builders
 * pair a filter proxy with a source model and return the proxy.
 */
#include "BrookholdHelper.h"

#include "ui/models/ResourceListFilter.h"
#include "ui/models/ResourceListModelMulti.h"
#include "ui/models/ResourceListModelRecursive.h"
#include "ui/models/ResourceListModelSimple.h"
#include "ui/models/ResourceListRulesetFilter.h"
#include "ui/models/ResourceTreeFilter.h"
#include "ui/models/ResourceTreeModel.h"

#include "model/base/AssetHelpers.h"
#include "model/base/Link.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/StringIdentifiers.h"
#include "ui/models/ResourceListFilter.h"
#include "ui/models/ResourceListModelMulti.h"
#include "ui/models/ResourceTreeFilter.h"
#include "ui/models/ResourceTreeModel.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QSettings>
#include <QStandardPaths>

namespace Hueloom {
namespace Brookhold {
namespace Quick {

namespace {

const char kFavouritesArray[] = "BrookholdFavourites";
const char kFilesystemArray[] = "FilesystemFavourites";
// Marks that the folder list has been saved at least once. Without it, a list the user has emptied
// would look like a first start and be filled with the defaults again.
const char kInitializedKey[] = "wasListInitialized";
// Used in both arrays with different content: a plain string in the favourites, a map of name and
// identifier in the filesystem folders.
const char kStringIdentifierKey[] = "stringIdentifier";

// A list of Link pointers does not convert to a list of QObject pointers, so it is rebuilt element
// by element. The objects themselves are shared, not copied.
QList<QObject *> toObjects(const QList<Link *> &links)
{
    QList<QObject *> objects;
    for (Link *link : links)
        objects.append(link);
    return objects;
}

// Looks at descendants only, never at the flag of the resource passed in. A directory's own flag
// is ignored too, but its children are still searched, so a modified file two directories down
// gives true. The search ends at the first hit.
bool isModifiedBelow(const ResourceSP &resource)
{
    for (const ResourceSP &child : resource->childResources()) {
        if (child->resourceType() != ResourceType_Directory && child->isModified())
            return true;
        if (isModifiedBelow(child))
            return true;
    }
    return false;
}

// Wider than isModifiedBelow(): it also resets the starting resource and the directories.
void clearModified(const ResourceSP &resource)
{
    resource->markModified(false);
    for (const ResourceSP &child : resource->childResources())
        clearModified(child);
}

} // namespace

Helper::Helper(QObject *parent)
    : QObject(parent)
{
    // Forwards the manager's signal as this object's own. If no manager exists yet, the connection
    // is not made later either.
    if (Manager *m = Manager::InstancePtr())
        connect(m, &Manager::repositoriesChanged, this, &Helper::repositoriesChanged);
    QSettings settings;
    const int favourites = settings.beginReadArray(QLatin1String(kFavouritesArray));
    for (int i = 0; i < favourites; ++i) {
        settings.setArrayIndex(i);
        const QString id = settings.value(QLatin1String(kStringIdentifierKey)).toString();
        if (!id.isEmpty())
            m_favourites.append(makeLink(id, id));
    }
    // The array has to be closed before the next check, because inside it contains() would look
    // for the key within the array's group.
    settings.endArray();
    if (!settings.contains(QLatin1String(kInitializedKey))) {
        // On a first start there is no saved folder array to read. The defaults are also saved by
        // this call, which sets the flag for the next start.
        fillFilesystemLocationsWithDefaults();
        return;
    }
    const int folders = settings.beginReadArray(QLatin1String(kFilesystemArray));
    for (int i = 0; i < folders; ++i) {
        settings.setArrayIndex(i);
        const QVariantMap map = settings.value(QLatin1String(kStringIdentifierKey)).toMap();
        if (!map.isEmpty())
            m_filesystem.append(makeLink(map.value(QStringLiteral("name")).toString(),
                                         map.value(QStringLiteral("stringIdentifier")).toString()));
    }
    settings.endArray();
}

Helper::~Helper() = default;

// Every bookmark is made here so that it gets an owner. The link has no QObject parent, so the QML
// engine might claim and delete it once script has seen it; C++ ownership prevents that while
// m_favourites or m_filesystem still points to it.
Link *Helper::makeLink(const QString &name, const QString &target)
{
    auto *link = new Link();
    link->setName(name);
    link->setLinkTarget(target);
    QQmlEngine::setObjectOwnership(link, QQmlEngine::CppOwnership);
    m_owners.append(ObjectPointer<Object>(link));
    return link;
}

// Gives up the owning pointer, after which the link may be gone. Callers must first take it out of
// the bookmark lists, which hold bare pointers. A link that is not found changes nothing.
void Helper::dropLink(Link *link)
{
    for (int i = 0; i < m_owners.size(); ++i) {
        if (m_owners.at(i).get() == link) {
            m_owners.removeAt(i);
            return;
        }
    }
}

Manager *Helper::manager() const
{
    return Manager::InstancePtr();
}

QList<QObject *> Helper::repositoriesP() const
{
    QList<QObject *> result;
    if (Manager *m = Manager::InstancePtr())
        for (Repository *repository : m->repositories())
            result.append(repository);
    return result;
}

QList<QObject *> Helper::editableRepositoriesP() const
{
    // Depends on the order in which the manager lists its repositories: of three, the last two are
    // returned, and of one, none.
    QList<QObject *> result = repositoriesP();
    // The temporary repository always comes first.
    if (!result.isEmpty())
        result.removeFirst();
    return result;
}

QList<QObject *> Helper::favouriteLocationsP() const
{
    return toObjects(m_favourites);
}

QList<QObject *> Helper::filesystemLocationsP() const
{
    return toObjects(m_filesystem);
}

QVariantList Helper::resourceTypeModel()
{
    // Built on the first call and kept, so a type registered after that does not show up in the
    // model.
    if (m_resourceTypeModel.isEmpty()) {
        for (const ResourceTypeInfo &info : ResourceTypeInfo::registeredResourceTypes()) {
            QVariantMap entry;
            entry.insert(QStringLiteral("text"), info.name);
            entry.insert(QStringLiteral("type"), info.id);
            m_resourceTypeModel.append(entry);
        }
    }
    return m_resourceTypeModel;
}

// Entries of roots that are not resource handles are left out silently. The proxy is created
// without a parent, so its lifetime is up to the caller, while the source model is handed the
// proxy to belong to.
QObject *Helper::createResourceListModelMulti(const QList<QObject *> &roots, ResourceFilter *filter,
                                              bool shouldCreateModelWithNullItem)
{
    if (!filter)
        return nullptr;
    QList<ResourceHandle *> handles;
    for (QObject *root : roots)
        if (auto *handle = qobject_cast<ResourceHandle *>(root))
            handles.append(handle);
    auto *proxy = new ResourceListFilter();
    auto *model = new ResourceListModelMulti(handles, shouldCreateModelWithNullItem, proxy);
    // A copy: later changes of the caller's filter do not reach the proxy.
    *proxy->resourceFilter() = *filter;
    // Set last, so the rows are filtered by the copied filter from the start and not first by the
    // default one.
    proxy->setSourceModel(model);
    return proxy;
}

// Needs both a root and a filter and returns null if either is missing. As in the list builders,
// the filter is in place before the source model is attached.
QObject *Helper::createResourceTreeModel(ResourceHandle *root, ResourceFilter *filter)
{
    if (!root || !filter)
        return nullptr;
    auto *proxy = new ResourceTreeFilter();
    auto *model = new ResourceTreeModel(*root, proxy);
    *proxy->resourceFilter() = *filter;
    proxy->setSourceModel(model);
    return proxy;
}

ResourceSP Helper::createResource(ResourceHandle *parentHandle, int resourceType, Asset *asset,
                                  const QString &assetName, bool markModified, bool nameIsJustHint)
{
    if (!parentHandle)
        return ResourceSP();
    // The local pointer keeps the parent alive during the call, which gets only a bare pointer. A
    // handle that finds no resource passes null on.
    const ResourceSP parent = parentHandle->resource();
    return createResourceUnderObject(parent.get(), resourceType, asset, assetName, markModified, nameIsJustHint);
}

ResourceSP Helper::createResourceUnderObject(Object *parent, int resourceType, Asset *asset, const QString &assetName,
                                             bool markModified, bool nameIsJustHint)
{
    const ResourceSP resource = ResourceTypeInfo::createResource(ObjectPointer<Object>(parent), resourceType, asset,
                                                                 assetName, markModified, nameIsJustHint, -1, false);
    // An asset made by script could otherwise be collected by the QML engine while the new
    // resource still uses it.
    if (asset)
        QQmlEngine::setObjectOwnership(asset, QQmlEngine::CppOwnership);
    return resource;
}

// The new repository goes under the resource of the given handle. Without a handle, or if the
// handle finds no resource, it goes under the manager, and without a manager the result is empty.
ResourceSP Helper::createDiskRepository(ResourceHandle *parentHandle, const QString &path)
{
    ObjectPointer<Object> parent;
    if (parentHandle)
        parent = ObjectPointer<Object>(parentHandle->resource().get());
    if (!parent)
        parent = ObjectPointer<Object>(Manager::InstancePtr());
    if (!parent)
        return ResourceSP();
    parent->lock();
    // The name is worked out before the repository is created, so the new child is not among the
    // names it has to differ from.
    const QString displayName = AssetHelpers::uniqueImportName(AssetHelpers::childNames(parent.get()), path);
    auto *provider = new DiskRepository();
    // The resource is created under the bare folder name, which for "/data/wood.v2" is "wood",
    // since completeBaseName() cuts at the last dot. The unique display name replaces it below.
    const ResourceSP resource = ResourceTypeInfo::createResource(
        parent, ResourceType_Repository, provider, QFileInfo(path).completeBaseName(), true, true, -1, true);
    if (resource) {
        resource->setName(displayName);
        // The directory is set before enabling, so the provider never becomes enabled without its
        // path.
        provider->setDirectoryPath(path, true);
        provider->setEnabled(true);
    }
    return resource;
}

ResourceProvider *Helper::createResourceProvider(const QString &typeId)
{
    return ResourceProvider::createByTypeId(typeId);
}

ResourceHandle Helper::createResourceHandle(const QString &stringId)
{
    // The handle is made from the identifier alone. The cast gives the null a type, which picks
    // the constructor that takes a resource pointer.
    return ResourceHandle(stringId, static_cast<Resource *>(nullptr));
}

ResourceHandle Helper::createResourceHandleFromResource(Resource *r)
{
    return r ? ResourceHandle(r) : ResourceHandle();
}

ResourceHandle Helper::createResourceHandleFromLocked(ResourceLocked *locked)
{
    return locked ? ResourceHandle(*locked) : ResourceHandle();
}

ResourceHandle *Helper::createResourceHandlePtr(const QString &stringId)
{
    return new ResourceHandle(createResourceHandle(stringId));
}

// Never returns null: a null resource gives a new default handle, unlike cloneResourceHandlePtr(),
// which answers null with null. The caller receives a heap object of its own.
ResourceHandle *Helper::createResourceHandlePtrFromResource(Resource *r)
{
    return new ResourceHandle(createResourceHandleFromResource(r));
}

ResourceHandle *Helper::createResourceHandlePtrFromLocked(ResourceLocked *locked)
{
    return new ResourceHandle(createResourceHandleFromLocked(locked));
}

ResourceHandle Helper::getResourceHandle(ResourceHandle *handle)
{
    return handle ? ResourceHandle(*handle) : ResourceHandle();
}

ResourceHandle *Helper::getResourceHandlePtr(const ResourceHandle &handle)
{
    // A handle without an identifier becomes null here, so script can test the result directly.
    return handle.stringIdentifier().isEmpty() ? nullptr : new ResourceHandle(handle);
}

ResourceHandle *Helper::cloneResourceHandlePtr(ResourceHandle *handle)
{
    return handle ? new ResourceHandle(*handle) : nullptr;
}

// Null only for a null handle. If the identifier has no parent, the result is a handle with an
// empty identifier, which isResourceHandleValid() reports as invalid.
ResourceHandle *Helper::getParentHandlePtr(ResourceHandle *handle)
{
    if (!handle)
        return nullptr;
    return new ResourceHandle(getParentResourceStringIdentifier(handle->stringIdentifier()),
                              static_cast<Resource *>(nullptr));
}

ResourceSP Helper::getResourceSPFromHandle(const ResourceHandle &h)
{
    return h.resource();
}

bool Helper::isResourceHandleValid(const ResourceHandle &handle) const
{
    return !handle.stringIdentifier().isEmpty();
}

// The part after the last slash: "a/b/c" gives "c", "a" is returned whole, and "a/b/" gives an
// empty string.
QString Helper::getLeafResourceStringIdentifier(const QString &absoluteStringIdentifier) const
{
    const int slash = absoluteStringIdentifier.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? absoluteStringIdentifier : absoluteStringIdentifier.mid(slash + 1);
}

QString Helper::getParentResourceStringIdentifier(const QString &absoluteStringIdentifier) const
{
    if (isStringIdentifierAFilesystemPath(absoluteStringIdentifier)) {
        // The conversion drops trailing slashes, which matters here: for "/home/art/" QFileInfo
        // would name "/home/art" as the parent, while for "/home/art" it names "/home". The root
        // is its own parent, so code that climbs upwards must stop when the identifier no longer
        // changes.
        const QString path = stringIdentifierToFilesystemPath(absoluteStringIdentifier);
        return kStringIdPrefix_LocalFile + QFileInfo(path).absolutePath();
    }
    const int slash = absoluteStringIdentifier.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : absoluteStringIdentifier.left(slash);
}

// Rewrites an identifier that was relative to oldParent so that it names the same resource from
// newParent. Identifiers that are empty or start with a slash do not depend on the parent and come
// back unchanged, as does everything when either parent is null.
QString Helper::fixupRelativeStringId(Resource *oldParent, Resource *newParent, const QString &stringId) const
{
    if (oldParent == newParent || stringId.isEmpty() || stringId.startsWith(QLatin1Char('/')))
        return stringId;
    if (!oldParent || !newParent)
        return stringId;
    // A parent that is itself a repository is compared directly with the repository of the other
    // one; two ordinary resources compare the repositories they lie in.
    bool sameRepository = false;
    if (!oldParent->isRepository() && !newParent->isRepository())
        sameRepository = oldParent->repository().get() == newParent->repository().get();
    else if (oldParent->isRepository())
        sameRepository = oldParent == newParent->repository().get();
    else
        sameRepository = newParent == oldParent->repository().get();
    // A leading "@" means relative to the repository, not to the parent, so such an identifier
    // stays right for as long as the repository stays the same.
    const bool repositoryRelative = stringId.startsWith(QLatin1Char('@'));
    if (repositoryRelative && sameRepository)
        return stringId;
    // With oldParent "/lib/wood", newParent "/lib/metal/steel" and "grain", the absolute form is
    // "/lib/wood/grain" and the result "../../wood/grain". For "@grain" the "@" is cut and the
    // base becomes the repository, here "/lib", which gives "/lib/grain" as the absolute form.
    QString base = oldParent->absoluteStringId();
    QString id = stringId;
    if (repositoryRelative) {
        id = stringId.mid(1);
        if (!oldParent->isRepository() && oldParent->repository())
            base = oldParent->repository()->absoluteStringId();
    }
    const QString absolute = QDir::cleanPath(base + QLatin1Char('/') + id);
    const QString relative = QDir(newParent->absoluteStringId()).relativeFilePath(absolute);
    return relative.isEmpty() ? absolute : relative;
}

bool Helper::isStringIdentifierAFilesystemPath(const QString &absoluteStringIdentifier) const
{
    return absoluteStringIdentifier.startsWith(kStringIdPrefix_LocalFile);
}

// Identifiers outside the filesystem are not refused but get the kFileProtocol_Brookhold prefix,
// which stringIdentifierFromFilesystemPath() takes off again.
QString Helper::stringIdentifierToFilesystemPath(const QString &absoluteStringIdentifier) const
{
    if (!isStringIdentifierAFilesystemPath(absoluteStringIdentifier))
        return kFileProtocol_Brookhold + absoluteStringIdentifier;
    // "/home/art//" becomes "/home/art". Stripping turns "/" into nothing and "C:/" into "C:",
    // which on Windows means the current folder of that drive, so both get their slash back.
    QString path = absoluteStringIdentifier.mid(kStringIdPrefix_LocalFile.size());
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The root (or a bare drive) keeps one slash.
    if (path.isEmpty() || (path.size() == 2 && path.at(1) == QLatin1Char(':')))
        path += QLatin1Char('/');
    return path;
}

QString Helper::stringIdentifierFromFilesystemPath(const QString &path) const
{
    if (path.startsWith(kFileProtocol_Brookhold))
        return path.mid(kFileProtocol_Brookhold.size());
    return kStringIdPrefix_LocalFile + path;
}

// Joins without looking at the parts: an empty first part gives a leading slash, and slashes
// already present are kept.
QString Helper::joinStringIdentifiers(const QString &id1, const QString &id2) const
{
    return id1 + QLatin1Char('/') + id2;
}

QString Helper::getResourceErrorString(const ResourceHandle &handle) const
{
    // Tested first, since an empty identifier means that nothing was chosen and not that a
    // resource is missing. A resource that is found supplies its own message.
    if (handle.stringIdentifier().isEmpty())
        return tr("No variant is selected");
    if (const ResourceSP resource = handle.resource())
        return resource->finalAssetErrorMessage();
    return tr("Resource is missing:\n%1").arg(handle.stringIdentifier());
}

bool Helper::isAnyResourceModified(const ResourceHandle &handle) const
{
    const ResourceSP resource = handle.resource();
    return resource && isModifiedBelow(resource);
}

void Helper::clearResourceModifiedRecursive(const ResourceHandle &handle)
{
    if (const ResourceSP resource = handle.resource())
        clearModified(resource);
}

ResourceFilter Helper::createResourceFilter() const
{
    return ResourceFilter(QList<int>(), true);
}

ResourceFilter Helper::createResourceFilterArgs(const QList<int> &types, bool showEmbedded) const
{
    return ResourceFilter(types, showEmbedded);
}

ResourceFilter *Helper::createResourceFilterPtr() const
{
    return new ResourceFilter(QList<int>(), true);
}

ResourceFilter *Helper::createResourceFilterArgsPtr(const QList<int> &types, bool showEmbedded) const
{
    return new ResourceFilter(types, showEmbedded);
}

ResourceFilter Helper::getResourceFilter(ResourceFilter *filter) const
{
    // A null filter stands for the default one from createResourceFilter().
    return filter ? ResourceFilter(*filter) : createResourceFilter();
}

ResourceFilter *Helper::getResourceFilterPtr(const ResourceFilter &filter) const
{
    return new ResourceFilter(filter);
}

unsigned Helper::countFilteredResources(const ResourceHandle &handle, ResourceFilter *filter) const
{
    const ResourceSP resource = handle.resource();
    return resource && filter ? resource->countFilteredResources(*filter) : 0u;
}

int Helper::getFilteredResourceIndex(const ResourceHandle &handle, const ResourceHandle &resourceToFind,
                                     ResourceFilter *filter) const
{
    const ResourceSP resource = handle.resource();
    // The searched handle must lead to an existing resource; an identifier alone is not enough.
    // The result is -1 if any of the three is missing.
    if (!resource || !filter || !resourceToFind.resource())
        return -1;
    return resource->getFilteredResourceIndex(*filter, resourceToFind);
}

ResourceHandle Helper::getFilteredResourceHandle(const ResourceHandle &handle, ResourceFilter *filter,
                                                 unsigned index) const
{
    const ResourceSP resource = handle.resource();
    if (!resource || !filter)
        return ResourceHandle();
    return resource->getFilteredResource(*filter, index);
}

// Never null: if the resource or filter is missing, the new object wraps a default handle, so
// callers have to check its identifier.
ResourceHandle *Helper::getFilteredResourceHandlePtr(const ResourceHandle &handle, ResourceFilter *filter,
                                                     unsigned index) const
{
    return new ResourceHandle(getFilteredResourceHandle(handle, filter, index));
}

QList<QObject *> Helper::getFilteredResourceHandlePtrs(const ResourceHandle &handle, ResourceFilter *filter) const
{
    QList<QObject *> result;
    const ResourceSP resource = handle.resource();
    if (!resource || !filter)
        return result;
    QList<ResourceHandle> handles;
    resource->getFilteredResources(*filter, handles);
    for (const ResourceHandle &h : handles) {
        auto *copy = new ResourceHandle(h);
        // The engine deletes each copy once script no longer refers to it, so C++ callers must not
        // keep these pointers.
        QQmlEngine::setObjectOwnership(copy, QQmlEngine::JavaScriptOwnership);
        result.append(copy);
    }
    return result;
}

QString Helper::getResourceTypeId(int type) const
{
    return ResourceTypeInfo::getResourceTypeInfo(type).typeId;
}

QString Helper::getResourceTypeName(int type) const
{
    return ResourceTypeInfo::getResourceTypeInfo(type).name;
}

QStringList Helper::getResourceTypeExtensions(int type) const
{
    return QStringList(ResourceTypeInfo::getResourceTypeInfo(type).fileExtensions);
}

int Helper::getResourceTypeById(const QString &typeId) const
{
    return ResourceTypeInfo::getResourceTypeById(typeId);
}

int Helper::getResourceTypeIntById(const QString &typeId) const
{
    return ResourceTypeInfo::getResourceTypeById(typeId);
}

int Helper::getResourceTypeByFileExtension(const QString &fileName) const
{
    return ResourceTypeInfo::getResourceTypeByFileExtension(fileName);
}

int Helper::getResourceTypeIntByFileExtension(const QString &fileName) const
{
    return ResourceTypeInfo::getResourceTypeByFileExtension(fileName);
}

// Builds name filters in the form Qt's file dialogs take. A type named "Image" with png and jpg
// gives "Image files (*.png *.jpg)". The combined entry goes in front, so a dialog offers it
// first, and is left out if no type qualifies.
QStringList Helper::fileFilters(const QString &allText, bool onlyEmbeddable) const
{
    QStringList filters;
    QStringList all;
    for (const ResourceTypeInfo &info : ResourceTypeInfo::registeredResourceTypes()) {
        // A type without extensions would yield the meaningless pattern "*.", so it gets no entry.
        if (info.fileExtensions.isEmpty() || (onlyEmbeddable && !info.isContainer))
            continue;
        const QStringList extensions(info.fileExtensions);
        filters.append(tr("%1 files").arg(info.name) + QStringLiteral(" (*.") + extensions.join(QStringLiteral(" *."))
                       + QLatin1Char(')'));
        all.append(extensions);
    }
    if (!all.isEmpty())
        filters.prepend(allText + QStringLiteral(" (*.") + all.join(QStringLiteral(" *.")) + QLatin1Char(')'));
    return filters;
}

QStringList Helper::getAllResourcesFileFilters() const
{
    return fileFilters(tr("All resources"), false);
}

// The types whose resources hold resources of their own: those are the
// ones a resource can be embedded in.
QStringList Helper::getEmbeddedResourcesFileFilters() const
{
    return fileFilters(tr("All embedded resources"), true);
}

bool Helper::isFavouriteLocation(const QString &absoluteStringIdentifier) const
{
    // Compares identifiers as plain text, so two spellings of one folder, such as with and without
    // a final slash, count as different locations.
    for (const Link *link : m_favourites + m_filesystem)
        if (link->linkTarget() == absoluteStringIdentifier)
            return true;
    return false;
}

// The identifier's prefix decides which list it joins, and a location found in either list is not
// added again. A folder is shown under its last path part, "art" for "/home/art", anything else
// under its full identifier.
void Helper::addFavouriteLocation(const QString &absoluteStringIdentifier)
{
    if (isFavouriteLocation(absoluteStringIdentifier))
        return;
    if (isStringIdentifierAFilesystemPath(absoluteStringIdentifier)) {
        m_filesystem.append(makeLink(QDir(absoluteStringIdentifier).dirName(), absoluteStringIdentifier));
        // Saved before the signal, so a listener that reads the settings finds the new entry.
        saveFilesystemLocations();
        emit filesystemLocationsChanged();
    } else {
        m_favourites.append(makeLink(absoluteStringIdentifier, absoluteStringIdentifier));
        saveFavourites();
        emit favouriteLocationsChanged();
    }
}

// Removes the first match, looking through the folders before the favourites. An unknown
// identifier changes nothing, and neither saves nor signals.
void Helper::removeFavouriteLocation(const QString &absoluteStringIdentifier)
{
    for (Link *link : m_filesystem) {
        if (link->linkTarget() == absoluteStringIdentifier) {
            // This changes the list being looped over, so the loop must not go on afterwards; the
            // return below sees to that.
            m_filesystem.removeAll(link);
            saveFilesystemLocations();
            emit filesystemLocationsChanged();
            // Released only after the signal, so views can read the shortened list before the link
            // they were showing goes away.
            dropLink(link);
            return;
        }
    }
    for (Link *link : m_favourites) {
        if (link->linkTarget() == absoluteStringIdentifier) {
            m_favourites.removeAll(link);
            saveFavourites();
            emit favouriteLocationsChanged();
            dropLink(link);
            return;
        }
    }
}

void Helper::fillFilesystemLocationsWithDefaults()
{
    const struct
    {
        const char *name;
        QStandardPaths::StandardLocation location;
    } defaults[] = {
        {QT_TR_NOOP("Home"), QStandardPaths::HomeLocation},
        {QT_TR_NOOP("Documents"), QStandardPaths::DocumentsLocation},
        {QT_TR_NOOP("Desktop"), QStandardPaths::DesktopLocation},
        {QT_TR_NOOP("Pictures"), QStandardPaths::PicturesLocation},
        {QT_TR_NOOP("Download"), QStandardPaths::DownloadLocation},
        {QT_TR_NOOP("Temp"), QStandardPaths::TempLocation},
    };
    // The names are translated now and saved as text, so folders keep them even if the language
    // changes later.
    for (const auto &entry : defaults)
        m_filesystem.append(makeLink(
            tr(entry.name), stringIdentifierFromFilesystemPath(QStandardPaths::writableLocation(entry.location))));
    saveFilesystemLocations();
    emit filesystemLocationsChanged();
}

void Helper::saveFavourites() const
{
    QSettings settings;
    // Writing a shorter array does not delete the old surplus: going from five favourites to three
    // would leave two stale entries in the settings.
    settings.remove(QLatin1String(kFavouritesArray));
    settings.beginWriteArray(QLatin1String(kFavouritesArray), m_favourites.size());
    for (int i = 0; i < m_favourites.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QLatin1String(kStringIdentifierKey), m_favourites.at(i)->linkTarget());
    }
    settings.endArray();
}

void Helper::saveFilesystemLocations() const
{
    QSettings settings;
    // Written outside the array and also when the list is empty, since the constructor looks for
    // it at the top level.
    if (!settings.contains(QLatin1String(kInitializedKey)))
        settings.setValue(QLatin1String(kInitializedKey), true);
    settings.remove(QLatin1String(kFilesystemArray));
    settings.beginWriteArray(QLatin1String(kFilesystemArray), m_filesystem.size());
    for (int i = 0; i < m_filesystem.size(); ++i) {
        settings.setArrayIndex(i);
        QVariantMap map;
        map.insert(QStringLiteral("name"), m_filesystem.at(i)->name());
        map.insert(QStringLiteral("stringIdentifier"), m_filesystem.at(i)->linkTarget());
        settings.setValue(QLatin1String(kStringIdentifierKey), map);
    }
    settings.endArray();
}

// Lists the properties declared by the asset's class and its base classes, base classes first.
// Properties added at run time are not part of the meta object and do not appear. A missing
// resource or asset gives an empty list.
QStringList Helper::getAssetPropertyList(const ResourceHandle &handle) const
{
    QStringList names;
    const ResourceSP resource = handle.resource();
    if (!resource)
        return names;
    const AssetSP asset = resource->asset();
    if (!asset)
        return names;
    const QMetaObject *meta = asset->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        names.append(QString::fromLatin1(meta->property(i).name()));
    return names;
}

// Two independent choices: variantFilter picks the proxy class, recursive picks the source model.
// Only the recursive model is told whether to show embedded resources; the simple one gets false
// whatever the filter says.
QObject *Helper::createResourceListModel(ResourceHandle *root, ResourceFilter *filter, bool recursive,
                                         bool variantFilter, bool shouldCreateModelWithNullItem)
{
    if (!root || !filter)
        return nullptr;
    ResourceListFilter *proxy = variantFilter ? new ResourceListRulesetFilter() : new ResourceListFilter();
    ResourceListModel *model
        = recursive ? static_cast<ResourceListModel *>(
              new ResourceListModelRecursive(*root, filter->showEmbedded(), shouldCreateModelWithNullItem, proxy))
                    : new ResourceListModelSimple(*root, false, shouldCreateModelWithNullItem, proxy);
    *proxy->resourceFilter() = *filter;
    proxy->setSourceModel(model);
    return proxy;
}

} // namespace Quick
} // namespace Brookhold
} // namespace Hueloom
