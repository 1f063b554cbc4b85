/*
 * Keeps the table of resource types and creates resources from it. A type's id is its index in the
 * table, and three maps lead from a type id, a name or a file extension, each in lower case, to
 * that index. Registration fills the table and maps; the lookups fall back to the unknown type.
 * The create functions pick the class through the type's factory, then set asset and names, and
 * insert the child into its parent last, so that it joins its siblings complete.
 */
#include "model/brookhold/ResourceTypeInfo.h"

#include "model/base/AssetHelpers.h"
#include "model/brookhold/AssetLoader.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/StringIdentifiers.h"

#include <QFileInfo>

#include <optional>

namespace Hueloom {
namespace Brookhold {

// These numbers are indexes into s_types and must stay in step with s_highestId: it starts at 16,
// so the first type registered at run time gets 17.
const int ResourceType_Unknown = 0;
const int ResourceType_Repository = 1;
const int ResourceType_Directory = 2;
const int ResourceType_Link = 3;
const int ResourceType_CanvasDocument = 4;
const int ResourceType_CanvasProject = 5;
const int ResourceType_Collection = 6;
const int ResourceType_Slx = 7;
const int ResourceType_SlxLook = 8;
const int ResourceType_SlxPart = 9;
const int ResourceType_Font = 10;
const int ResourceType_Image = 11;
const int ResourceType_Palette = 12;
const int ResourceType_RuleSet = 13;
const int ResourceType_Swatch = 14;
const int ResourceType_Table = 15;
const int ResourceType_Text = 16;

QVector<ResourceTypeInfo> ResourceTypeInfo::s_types;
int ResourceTypeInfo::s_highestId = 16;
QMap<QString, int> ResourceTypeInfo::s_byTypeId;
QMap<QString, int> ResourceTypeInfo::s_byName;
QMap<QString, int> ResourceTypeInfo::s_byExtension;

ResourceTypeInfo::ResourceTypeInfo() = default;

ResourceTypeInfo::ResourceTypeInfo(int id_, const QString &typeId_, const QString &name_, bool isContainer_,
                                   const QSharedPointer<AssetLoader> &loader_, ResourceFactory resourceFactory_)
    : id(id_)
    , typeId(typeId_)
    , name(name_)
    , isContainer(isContainer_)
    , loader(loader_)
    , resourceFactory(resourceFactory_)
{
}

const QVector<ResourceTypeInfo> &ResourceTypeInfo::registeredResourceTypes()
{
    return s_types;
}

// Keys are lowered here and again in getResourceTypeById(), which makes the lookup ignore case.
// Registering the same key again redirects it to the later type.
void ResourceTypeInfo::enterNames(const ResourceTypeInfo &info)
{
    s_byTypeId.insert(info.typeId.toLower(), info.id);
    s_byName.insert(info.name.toLower(), info.id);
}

int ResourceTypeInfo::registerResourceType(const QString &typeId, const QString &name, bool isContainer,
                                           const QSharedPointer<AssetLoader> &loader, ResourceFactory resourceFactory)
{
    const int id = ++s_highestId;
    // Grows the table up to the new index: id 17 needs 18 entries, and slots not yet filled hold
    // default records.
    if (s_types.size() < id + 1)
        s_types.resize(id + 1);
    s_types[id] = ResourceTypeInfo(id, typeId, name, isContainer, loader, resourceFactory);
    enterNames(s_types[id]);
    return id;
}

// The extension is given without its dot, since the lookup cuts the dot off and createResource()
// adds it. An extension leads to one type, the last registered for it. The order within a type
// matters: its first extension is the default for new files.
void ResourceTypeInfo::registerResourceTypeFileExtension(int type, const QString &extension)
{
    if (type < 0 || type >= s_types.size())
        return;
    s_byExtension.insert(extension.toLower(), type);
    s_types[type].fileExtensions.append(extension);
}

void ResourceTypeInfo::registerResourceTypeEditor(int type, Editor editor)
{
    if (type < 0 || type >= s_types.size())
        return;
    s_types[type].editor = editor;
}

// An id outside the table gets the record of type 0, so callers need no check. Do not keep the
// reference across a registration, which may move the table.
const ResourceTypeInfo &ResourceTypeInfo::getResourceTypeInfo(int type)
{
    if (type >= 0 && type < s_types.size())
        return s_types.at(type);
    if (!s_types.isEmpty())
        return s_types.at(0);
    // Before the table is filled there is no record of type 0 to hand out.
    static const ResourceTypeInfo empty;
    return empty;
}

int ResourceTypeInfo::getResourceTypeById(const QString &key)
{
    const QString lower = key.toLower();
    // Type ids come before names, so a key that is one type's id and another's name yields the
    // former.
    auto byKey = s_byTypeId.constFind(lower);
    if (byKey != s_byTypeId.constEnd())
        return byKey.value();
    auto byName = s_byName.constFind(lower);
    if (byName != s_byName.constEnd())
        return byName.value();
    return ResourceType_Unknown;
}

int ResourceTypeInfo::getResourceTypeByFileExtension(const QString &text)
{
    // Accepts a file name or a bare extension: "Logo.PNG" and "png" both look up "png", and
    // "a.tar.gz" looks up "gz".
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const QString extension = (dot < 0 ? text : text.mid(dot + 1)).toLower();
    return s_byExtension.value(extension, ResourceType_Unknown);
}

int ResourceTypeInfo::getResourceTypeByFilesystemPath(const QString &path)
{
    const QFileInfo info(path);
    // The disk is asked first, so an existing folder called "photos.png" is a directory. A path
    // that does not exist is judged by its extension.
    if (info.isDir())
        return ResourceType_Directory;
    return getResourceTypeByFileExtension(path);
}

ResourceSP ResourceTypeInfo::createDetachedResource(int type, Repository *repository)
{
    const ResourceTypeInfo &info = getResourceTypeInfo(type);
    // The range check is needed because info is the record of type 0 for an unknown id, whose
    // factory must not be called for it. Such ids get a plain Resource that keeps the given type
    // number.
    if (info.resourceFactory && type >= 0 && type < s_types.size())
        return ResourceSP(info.resourceFactory(repository, type));
    return ResourceSP(new Resource(repository, type));
}

// For content that already exists: name and identifier are taken as given, with no search for a
// free name, and the asset is set without marking it modified.
ResourceSP ResourceTypeInfo::createLoadedResource(int type, Asset *asset, const QString &stringIdentifier,
                                                  const QString &name, Object *parent, int index)
{
    ResourceSP resource = createDetachedResource(type, nullptr);
    resource->setAsset(asset, false);
    resource->setName(name);
    resource->setFirstStringIdentifier(stringIdentifier);
    if (parent)
        resource->insertToParent(parent, index, false);
    return resource;
}

ResourceSP ResourceTypeInfo::createResource(const ObjectPointer<Object> &parent, int type, Asset *asset,
                                            const QString &name, bool markModified, bool uniqueFileName, int index,
                                            bool parentLocked)
{
    // With parentLocked the caller's hold on the parent is taken over here;
    // the new child is named and inserted while the parent stays locked.
    LockOrder::Exception exception("createResource reads the children under the parent's lock");
    // Optional because the hold can begin here, begin later when a unique name is chosen, or not
    // be needed.
    std::optional<ObjectMutexLocker> parentHold;
    if (parent && parentLocked)
        parentHold.emplace(parent->mutex(), ObjectMutexLocker::Hold::Adopt);

    // A parent that is itself a repository is the one the child belongs to; otherwise the child
    // shares its parent's. With no Resource as parent this stays null.
    Repository *repository = nullptr;
    if (auto *parentResource = qobject_cast<Resource *>(parent.data())) {
        if (auto *parentRepository = qobject_cast<Repository *>(parentResource))
            repository = parentRepository;
        else
            repository = qobject_cast<Repository *>(parentResource->repository().data());
    }

    ResourceSP resource = createDetachedResource(type, repository);
    if (asset)
        resource->setAsset(asset, markModified);
    else if (markModified)
        resource->markModified(true);

    // A name chosen here becomes a new file's name: it keeps no control
    // characters. Names of existing files are taken as they are.
    const QString fileName = uniqueFileName ? withoutControlCharacters(name) : name;
    // Without a name the resource is returned outside the parent, even if one was passed. With
    // uniqueFileName this also happens to a name made up of control characters.
    if (fileName.isEmpty()) {
        resource->holdRepositoryWhileDetached();
        return resource;
    }

    QString identifier = fileName;
    if (uniqueFileName) {
        // Splits at the last dot, so that a suffix foreign to the type can be replaced: for a type
        // with the one extension "png", "a.b.txt" gives base "a.b" and suffix ".png". A type
        // without extensions keeps the suffix as it is.
        const QFileInfo info(fileName);
        const QString base = info.completeBaseName();
        QString suffix = info.suffix();
        const ResourceTypeInfo &typeInfo = getResourceTypeInfo(type);
        if (!typeInfo.fileExtensions.isEmpty() && (suffix.isEmpty() || !typeInfo.fileExtensions.contains(suffix)))
            suffix = typeInfo.fileExtensions.first();
        if (!suffix.isEmpty())
            suffix = QLatin1Char('.') + suffix;
        if (parent) {
            // Held from the choice of the name to the insertion, so that two
            // creations under one parent cannot pick the same identifier.
            if (!parentHold)
                parentHold.emplace(parent->mutex());
            identifier
                = AssetHelpers::uniqueFileName(AssetHelpers::childStringIdentifiers(parent.data()), base, suffix);
        } else {
            // Without a parent there are no siblings to collide with.
            identifier = base + suffix;
        }
    }

    resource->setName(identifier);
    resource->setStringIdentifier(identifier);
    if (parent) {
        // True if the lock was adopted from the caller or taken for the unique name. The release
        // below makes parentHold forget a lock that the insertion has already given up, which
        // would otherwise be unlocked twice.
        const bool handOver = bool(parentHold);
        resource->insertToParent(parent.data(), index, handOver);
        // Once the child is in, the insertion has let go of the hold.
        if (handOver && resource->parentObject() == parent)
            parentHold->release();
    }
    return resource;
}

} // namespace Brookhold
} // namespace Hueloom
