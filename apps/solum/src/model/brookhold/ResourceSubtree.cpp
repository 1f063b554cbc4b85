// Subtree operations of Resource: filtered enumeration, nested directories,
// pruning, copying and embedded-data loading.

#include "model/brookhold/Resource.h"

#include "base/Logging.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceTypeInfo.h"

#include <QSet>

#include <functional>

namespace Hueloom {
namespace Brookhold {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.Resource");
    return instance;
}

typedef std::function<bool(Resource *resource, const QString &stringId)> Visitor;

// Pre-order walk of the accepted resources; the visitor returns false to stop.
// Targets already on the path are not entered again: two links that point
// into each other's folders would otherwise be followed for ever. Without
// withIds the visitor gets no identifiers: counting a tree of many thousand
// resources builds no path for each of them.
bool walkFiltered(Resource *resource, const ResourceFilter &filter, const QString &stringId, const Visitor &visit,
                  QSet<const Resource *> &path, bool withIds)
{
    if (resource->isBeingMoved())
        return true;
    if (filter.accepts(resource) && !visit(resource, stringId))
        return false;
    const ResourceSP target = resource->referenceFinalTarget();
    if (!target || (!filter.showEmbedded() && target->isEmbeddedRepository()))
        return true;
    if (path.contains(target.data()))
        return true;
    if (target->isRepository())
        target->asset();
    // Most of a tree is files: without children there is nothing to enter,
    // and the path need not hold them.
    const QList<ResourceSP> children = target->childResources();
    if (children.isEmpty())
        return true;
    path.insert(target.data());
    bool go = true;
    const QString noId;
    for (const ResourceSP &child : children) {
        if (!child)
            continue;
        const QString childId = withIds ? stringId + QLatin1Char('/') + child->stringIdentifier() : noId;
        if (!walkFiltered(child.data(), filter, childId, visit, path, withIds)) {
            go = false;
            break;
        }
    }
    path.remove(target.data());
    return go;
}

bool walkFiltered(Resource *resource, const ResourceFilter &filter, const QString &stringId, const Visitor &visit,
                  bool withIds = true)
{
    QSet<const Resource *> path;
    return walkFiltered(resource, filter, stringId, visit, path, withIds);
}

} // namespace

void Resource::getFilteredResources(const ResourceFilter &filter, QList<ResourceHandle> &out)
{
    getFilteredResources(filter, absoluteStringId(), out);
}

void Resource::getFilteredResources(const ResourceFilter &filter, const QString &stringIdToThis,
                                    QList<ResourceHandle> &out)
{
    walkFiltered(this, filter, stringIdToThis, [&out](Resource *resource, const QString &stringId) {
        out.append(ResourceHandle(stringId, resource, false));
        return true;
    });
}

unsigned Resource::countFilteredResources(const ResourceFilter &filter)
{
    unsigned count = 0;
    const auto counter = [&count](Resource *, const QString &) {
        ++count;
        return true;
    };
    walkFiltered(this, filter, QString(), counter, false);
    return count;
}

ResourceHandle Resource::getFilteredResource(const ResourceFilter &filter, unsigned index)
{
    return getFilteredResource(filter, absoluteStringId(), index);
}

ResourceHandle Resource::getFilteredResource(const ResourceFilter &filter, const QString &stringIdToThis,
                                             unsigned index)
{
    unsigned position = 0;
    ResourceSP found;
    QString foundId;
    walkFiltered(this, filter, stringIdToThis, [&](Resource *resource, const QString &stringId) {
        if (position++ != index)
            return true;
        found = resource;
        foundId = stringId;
        return false;
    });
    if (!found)
        return ResourceHandle();
    return ResourceHandle(foundId, found, false);
}

int Resource::getFilteredResourceIndex(const ResourceFilter &filter, const ResourceHandle &resourceToFind)
{
    const QString wanted = resourceToFind.stringIdentifier();
    int position = 0;
    int result = -1;
    walkFiltered(this, filter, absoluteStringId(), [&](Resource *, const QString &stringId) {
        if (stringId == wanted) {
            result = position;
            return false;
        }
        ++position;
        return true;
    });
    return result;
}

namespace {

// One level of createSubDirectory: the child folder `name` of `parent`,
// created when missing. The parent is held from the search through the
// creation, so that two callers cannot create the same folder twice; the
// insertion lets go of it.
ResourceSP childDirectory(Resource &parent, const QString &name, bool markModified)
{
    ObjectMutexLocker locker(parent.mutex());
    for (const ResourceSP &child : parent.childResources()) {
        if (child && child->stringIdentifier() == name)
            return child;
    }
    locker.release();
    return ResourceTypeInfo::createResource(ObjectSP(&parent), ResourceType_Directory, nullptr, name, markModified,
                                            false, -1, true);
}

} // namespace

ResourceSP Resource::createSubDirectory(const QString &stringIdentifier, bool markModified)
{
    // Level by level rather than by recursion: a path of many segments must
    // not cost a stack frame each.
    ResourceSP current(this);
    int from = 0;
    while (from <= stringIdentifier.size()) {
        const int slash = stringIdentifier.indexOf(QLatin1Char('/'), from);
        const int end = slash < 0 ? stringIdentifier.size() : slash;
        const QStringRef head = stringIdentifier.midRef(from, end - from);
        const int next = end + 1;
        if (head.isEmpty()) {
            from = next;
            continue;
        }
        // Identifiers come from stored files: a folder may not step out of the tree.
        if (head == QLatin1String(".") || head == QLatin1String("..")) {
            LOG4CPLUS_WARN(logger(), "Hueloom::Brookhold::Resource::createSubDirectory"
                                         << "(): '" << current->absoluteStringId() << "' refusing directory '"
                                         << stringIdentifier.mid(from) << "'");
            return ResourceSP();
        }
        current = childDirectory(*current, head.toString(), markModified);
        if (!current)
            return current;
        from = next;
    }
    return current;
}

int Resource::removeChildrenNotInSet(const QString &stringIdPathSlashed, const QSet<QString> &existingIds)
{
    int removed = 0;
    for (const ResourceSP &child : childResources()) {
        if (!child)
            continue;
        const QString id = stringIdPathSlashed + child->stringIdentifier();
        const int type = child->resourceType();
        int remaining = 0;
        if (type != ResourceType_Link && type != ResourceType_Repository) {
            child->removeChildrenNotInSet(id + QLatin1Char('/'), existingIds);
            remaining = child->childResources().size();
        }
        if (!existingIds.contains(id) && remaining == 0) {
            child->removeFromParent();
            ++removed;
        }
    }
    return removed;
}

void Resource::cloneChildrenFrom(Resource *source, bool followLinks, bool nameIsJustHint)
{
    if (!source || ResourceTypeInfo::getResourceTypeInfo(resourceType()).skipChildrenOnClone)
        return;
    for (const ResourceSP &sourceChild : source->childResources()) {
        if (!sourceChild)
            continue;
        const ResourceSP child = followLinks ? sourceChild->referenceFinalTarget() : sourceChild;
        if (!child)
            continue;
        const AssetSP asset = child->asset();
        AssetSP copy;
        if (asset)
            copy = asset->clone(nullptr);
        const ResourceSP created
            = ResourceTypeInfo::createResource(ObjectSP(this), child->resourceType(), copy.data(),
                                               child->stringIdentifier(), true, nameIsJustHint, -1, false);
        if (created && !(created->isRepository() && !created->isEmbeddedRepository()))
            created->cloneChildrenFrom(child.data(), followLinks, true);
    }
}

void Resource::loadEmbeddedResources()
{
    // Links may lead back into a folder being loaded; each resource once.
    static thread_local QSet<const Resource *> *visiting = nullptr;
    QSet<const Resource *> local;
    const bool outermost = !visiting;
    if (outermost)
        visiting = &local;
    if (!visiting->contains(this)) {
        visiting->insert(this);
        if (resourceType() == ResourceType_Link) {
            if (const ResourceSP target = referenceDirectTarget())
                target->loadEmbeddedResources();
        }
        if (isEmbeddedRepository())
            asset();
        for (const ResourceSP &child : childResources()) {
            if (child)
                child->loadEmbeddedResources();
        }
    }
    if (outermost)
        visiting = nullptr;
}

} // namespace Brookhold
} // namespace Hueloom
