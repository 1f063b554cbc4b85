/*
 * Mirrors a resource hierarchy as a tree of nodes in which a link shows its target's contents, so
 * one resource can stand in several places. The root handle supplies the root, and populate() then
 * builds the nodes below a given one recursively. Signals from the root lead to collectIndexes(),
 * which finds the places where an object is shown, and the slots then refresh paths and handles or
 * rebuild children there. data() answers from the node and from the shared role value functions.
 * Nodes own their handles, so a handle pointer given out lives no longer than its node.
 */
#include "ui/models/ResourceTreeModel.h"

#include "ui/models/ResourceRoleValues.h"

#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"

#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QQmlEngine>
#include <QThread>

namespace Hueloom {
namespace Brookhold {

namespace {

Resource *asResource(Object *object)
{
    return qobject_cast<Resource *>(object);
}

// A link lists what its final target holds.
ObjectSP listedObject(Object *object)
{
    // A link without a target stands for itself, as does an object that is not a resource.
    if (Resource *resource = asResource(object)) {
        const ResourceSP target = resource->referenceFinalTarget();
        return target ? ObjectSP(target.data()) : ObjectSP(object);
    }
    return ObjectSP(object);
}

} // namespace

ResourceTreeModel::ResourceTreeModel(const ResourceHandle &root, QObject *parent)
    : ObjectTreeModel(parent)
    , m_rootHandle(root)
{
    // The signals are connected before the direct call below, which fills the tree when the root
    // is there already; later appearances arrive through the signal.
    connect(&m_rootHandle, &ResourceHandle::objectAppeared, this, &ResourceTreeModel::onRootAppeared);
    connect(&m_rootHandle, &ResourceHandle::resourceChanged, this, &ResourceTreeModel::onRootResourceChanged);
    onRootAppeared();
}

ResourceTreeModel::~ResourceTreeModel() = default;

int ResourceTreeModel::columnCount(const QModelIndex &) const
{
    // The columns hold the name, the state and the type, in the order data() tests them.
    return 3;
}

QHash<int, QByteArray> ResourceTreeModel::roleNames() const
{
    QHash<int, QByteArray> names = ObjectTreeModel::roleNames();
    names[TargetNameRole] = "targetName";
    names[ShortNameRole] = "shortName";
    names[ShortTargetNameRole] = "shortTargetName";
    names[HandleRole] = "handle";
    names[HandlePtrRole] = "handlePtr";
    names[TypeNameRole] = "typeName";
    names[TypeIntRole] = "typeInt";
    names[TargetTypeIntRole] = "targetTypeInt";
    names[StatusRole] = "status";
    names[StringIdentifierRole] = "stringIdentifier";
    names[StringIdentifierBaseRole] = "stringIdentifierBase";
    names[StringIdentifierExtensionRole] = "stringIdentifierExtension";
    names[AssetPtrRole] = "assetPtr";
    names[IsBrokenRole] = "isBroken";
    names[AssetErrorMessageRole] = "assetErrorMessage";
    return names;
}

QString ResourceTreeModel::stateText(Resource *resource) const
{
    return ResourceRoleValues::stateText(*resource, "Hueloom::Brookhold::ResourceTreeModel");
}

QString ResourceTreeModel::typeText(Resource *resource) const
{
    return ResourceRoleValues::typeText(*resource, "Hueloom::Brookhold::ResourceTreeModel");
}

QString ResourceTreeModel::targetName(Resource *resource) const
{
    return ResourceRoleValues::targetName(*resource);
}

bool ResourceTreeModel::isBroken(Resource *resource) const
{
    // Marks the resource for the length of the check. If the check itself announces a change,
    // onObjectChanged() sends no dataChanged for it, since a view would answer by reading this
    // role again and start another check.
    m_objectUnderTest = resource;
    const bool broken = ResourceRoleValues::isBroken(*resource);
    m_objectUnderTest = nullptr;
    return broken;
}

ResourceHandleWeak &ResourceTreeModel::boundHandle(ResourceNode *node) const
{
    // The handle is made on first use and kept in the node, so repeated reads give the same
    // object. After onObjectChanged() has cleared it, the next read binds a new one to the current
    // path.
    if (!node->handle.isValid())
        node->handle = ResourceHandleWeak(node->path, asResource(node->object));
    return node->handle;
}

QVariant ResourceTreeModel::data(const QModelIndex &index, int role) const
{
    auto *node = static_cast<ResourceNode *>(nodeOf(index));
    if (!node)
        return QVariant();
    Resource *resource = asResource(node->object);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The name column works for every kind of object; the others need a resource.
        if (index.column() == 0)
            return node->object ? QVariant(node->object->name()) : QVariant();
        if (!resource)
            return QVariant();
        if (index.column() == 1) {
            const QString state = stateText(resource);
            // An empty state is returned as an invalid variant, so a view sees no value rather
            // than an empty text.
            return state.isEmpty() ? QVariant() : QVariant(state);
        }
        return index.column() == 2 ? QVariant(typeText(resource)) : QVariant();
    case Qt::DecorationRole:
        // Icons come from the base class and belong to the first column alone.
        return index.column() == 0 ? ObjectTreeModel::data(index, role) : QVariant();
    case TargetNameRole:
        return resource ? targetName(resource) : QString();
    case ShortNameRole:
        return resource ? ResourceRoleValues::shortText(resource->name()) : tr("None");
    case ShortTargetNameRole:
        return resource ? ResourceRoleValues::shortText(targetName(resource)) : tr("None");
    case HandleRole:
        // Hands out a handle by value, which does not depend on how long the node lives, unlike
        // the pointer in the next case.
        return QVariant::fromValue(static_cast<ResourceHandle>(boundHandle(node)));
    case HandlePtrRole: {
        // The node owns the handle: a script that reads it through data()
        // must never collect it.
        ResourceHandle *handle = &boundHandle(node);
        QQmlEngine::setObjectOwnership(handle, QQmlEngine::CppOwnership);
        return QVariant::fromValue(handle);
    }
    case TypeNameRole:
        return resource ? QVariant(typeText(resource)) : QVariant(ResourceType_Unknown);
    case TypeIntRole:
        return resource ? resource->resourceType() : ResourceType_Unknown;
    case TargetTypeIntRole: {
        const ResourceSP target = resource ? resource->referenceFinalTarget() : ResourceSP();
        // Differs from the role above for links: that one gives the link's own type, this one the
        // type at the end of the chain, or unknown if the chain leads nowhere.
        return target ? target->resourceType() : ResourceType_Unknown;
    }
    case StatusRole:
        return resource ? QVariant(stateText(resource)) : QVariant();
    case StringIdentifierRole:
        return resource ? resource->stringIdentifier() : QString();
    case StringIdentifierBaseRole:
        // Only the last suffix is cut off: "maps/oak.v2.png" gives the base "oak.v2" here and the
        // extension "png" in the next case.
        return resource ? QFileInfo(resource->stringIdentifier()).completeBaseName() : QString();
    case StringIdentifierExtensionRole:
        return resource ? QFileInfo(resource->stringIdentifier()).suffix() : QString();
    case AssetPtrRole: {
        // This is the asset of the resource itself, not of a link's target.
        Asset *asset = resource ? resource->asset().data() : nullptr;
        if (asset)
            QQmlEngine::setObjectOwnership(asset, QQmlEngine::CppOwnership);
        // Without an asset the variant still holds a null Asset pointer, so a script reads null
        // rather than undefined.
        return QVariant::fromValue(asset);
    }
    case IsBrokenRole:
        return resource ? isBroken(resource) : false;
    case AssetErrorMessageRole:
        return resource ? resource->finalAssetErrorMessage() : QString();
    default:
        return ObjectTreeModel::data(index, role);
    }
}

ResourceHandle ResourceTreeModel::handleForIndex(const QModelIndex &index) const
{
    const auto *node = static_cast<const ResourceNode *>(nodeOf(index));
    // Builds a fresh handle from the node's path and object and leaves the cached one alone. An
    // index without a node gives an empty handle.
    return node ? ResourceHandle(node->path, asResource(node->object)) : ResourceHandle();
}

// ---- the tree

ObjectTreeModel::Node *ResourceTreeModel::createNode(Node *parent, Object *object)
{
    // The path follows the place in the tree, not the owner: "oak" below a link with the path
    // "/lib/link" becomes "/lib/link/oak", whatever folder the target lives in. Paths therefore
    // differ between the places that show one resource.
    const auto *parentNode = static_cast<const ResourceNode *>(parent);
    const Resource *resource = asResource(object);
    const QString id = resource ? resource->stringIdentifier() : QString();
    return new ResourceNode(parent, object, (parentNode ? parentNode->path : QString()) + QLatin1Char('/') + id);
}

ObjectTreeModel::Node *ResourceTreeModel::createRootNode(Object *root)
{
    // For the repository manager the identifier is empty, so paths below it start with a slash.
    return new ResourceNode(nullptr, root, m_rootHandle.stringIdentifier());
}

void ResourceTreeModel::populate(Node *node)
{
    // While the flag is set, onReferenceTargetChanged() leaves this node alone, so a link bound
    // again during the walk cannot clear the children being appended here. No row signals are sent
    // from here; a caller changing a visible tree has to send them.
    node->populating = true;
    const ObjectSP listed = listedObject(node->object);
    // A link to one of its own ancestors would list itself without end.
    bool cycle = false;
    // Compares what the nodes above list, not the nodes themselves. If folder A holds a link back
    // to A, the link lists A and so does the node above it, so the link stays without children and
    // the recursion ends.
    for (const Node *above = node->parent; listed && above && !cycle; above = above->parent)
        cycle = listedObject(above->object) == listed;
    if (listed && !cycle) {
        for (const ObjectSP &child : listed->childObjects()) {
            Node *childNode = createNode(node, child.data());
            node->children.append(childNode);
            populate(childNode);
        }
    }
    node->populating = false;
}

void ResourceTreeModel::connectRootSignals(Object *root)
{
    ObjectTreeModel::connectRootSignals(root);
    // Resources and the repository manager both bubble re-bound links up.
    if (root->metaObject()->indexOfSignal(
            "referenceTargetChanged(Hueloom::Brookhold::Resource*,Hueloom::Brookhold::Resource*)")
        >= 0)
        connect(root, SIGNAL(referenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)),
                this, SLOT(onReferenceTargetChanged(Hueloom::Brookhold::Resource *, Hueloom::Brookhold::Resource *)));
    // Announced on the thread that made the picture: handed over guarded,
    // so a resource gone by then is not looked at.
    connect(
        root, &Object::thumbnailChanged, this,
        [this](Object *object) {
            // The direct connection runs this on the emitting thread. On the model's own thread
            // the change is handled at once; from any other it is queued, since nodes and views
            // may be touched only on the model's thread.
            if (QThread::currentThread() == thread()) {
                onThumbnailChanged(object);
                return;
            }
            const QPointer<Object> guarded(object);
            QMetaObject::invokeMethod(
                this,
                [this, guarded] {
                    // The guard is read only when the queued call runs, and it is null if the
                    // object was destroyed in between.
                    if (Object *alive = guarded.data())
                        onThumbnailChanged(alive);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void ResourceTreeModel::onRootAppeared()
{
    // A handle without an identifier stands for the manager, whose children are the repositories.
    if (!m_rootHandle.stringIdentifier().isEmpty()) {
        // Held, not locked: reading the children locks each of them, and the
        // parent's lock is taken after a child's.
        setRoot(m_rootHandle.resource().data());
    } else {
        setRoot(Manager::InstancePtr());
    }
    ObjectTreeModel::onRootAppeared();
}

void ResourceTreeModel::onRootResourceChanged()
{
    // The handle may report a change while still naming the resource already shown; the tree is
    // then kept, and with it the views' indexes.
    if (m_rootHandle.resource().data() != root()) {
        onRootDisappeared();
        onRootAppeared();
    }
}

// The path holds child indexes with the next step down at its end, as collectIndexes() builds it
// going up. {2, 0} means child 0 of the object, then child 2 of that.
ObjectTreeModel::Node *ResourceTreeModel::findNode(Object *object, QList<int> path) const
{
    if (Node *node = nodeForObject(object))
        return descend(node, path);
    ObjectSP current(object);
    // An object without a node may still lead into the tree. Its path is followed, through links,
    // until the root is met, and the steps left over are then taken from the root node. If the
    // path runs out or a child is missing first, the result is null.
    while (current && current.data() != root()) {
        if (path.isEmpty())
            return nullptr;
        current = listedObject(current.data());
        current = current->childObject(path.takeLast());
    }
    return current ? descend(rootNode(), path) : nullptr;
}

void ResourceTreeModel::collectIndexes(Object *object, const QList<int> &path, QSet<QModelIndex> &indexes) const
{
    // The base class adds the direct places; the rest of the method adds those seen through links.
    // A resource listed among its own references is skipped, as it would call this again with the
    // same arguments without end.
    ObjectTreeModel::collectIndexes(object, path, indexes);
    // Every link to the object, or to one of its ancestors, shows it too.
    if (Resource *resource = asResource(object))
        for (const ResourceSP &reference : resource->activeReferences())
            if (reference.data() != object)
                collectIndexes(reference.data(), path, indexes);
    // Grows by one step per ancestor. For child 1 of F, where F is child 0 of P, links to F are
    // searched with {1} and links to P with {1, 0}. An index found by more than one route is kept
    // once by the set.
    QList<int> upPath = path;
    ObjectSP current(object);
    while (current) {
        const ObjectSP parent = current->parentObject();
        if (!parent)
            break;
        upPath.append(parent->childIndex(current.data()));
        if (Resource *parentResource = asResource(parent.data()))
            for (const ResourceSP &reference : parentResource->activeReferences())
                if (reference.data() != parent.data())
                    collectIndexes(reference.data(), upPath, indexes);
        current = parent;
    }
}

void ResourceTreeModel::onObjectChanged(Object *object, const QString &)
{
    Resource *resource = asResource(object);
    QSet<QModelIndex> indexes;
    // A changed identifier affects every place that shows the resource, and each place has its own
    // path to compute.
    collectIndexes(object, QList<int>(), indexes);
    for (const QModelIndex &index : qAsConst(indexes)) {
        auto *node = static_cast<ResourceNode *>(nodeOf(index));
        if (!node || !resource)
            continue;
        const auto *parentNode = static_cast<const ResourceNode *>(node->parent);
        // Below a parent node the path is joined from that node's path, so a place inside a link
        // keeps the link's path. The root has no parent node and takes the absolute identifier.
        const QString path = parentNode ? joinResourceStringIdentifiers(parentNode->path, resource->stringIdentifier())
                                        : resource->absoluteStringId();
        if (path != node->path) {
            node->path = path;
            // The old handle names the old path. Assigning an empty one makes boundHandle() bind
            // again, while the member stays at the same address for scripts that hold a pointer to
            // it.
            node->handle = ResourceHandleWeak();
        }
        // The path is brought up to date even for the resource under test; only the signal is held
        // back. One signal covers the whole row.
        if (resource != m_objectUnderTest && index.isValid())
            emit dataChanged(index, index.sibling(index.row(), columnCount() - 1));
    }
}

void ResourceTreeModel::onReferenceTargetChanged(Resource *resource, Resource *)
{
    QSet<QModelIndex> indexes;
    collectIndexes(resource, QList<int>(), indexes);
    // The link is not shown anywhere, so its target is not even looked up.
    if (indexes.isEmpty())
        return;
    const ResourceSP target = resource->referenceFinalTarget();
    const QList<ResourceSP> targetChildren = target ? target->childResources() : QList<ResourceSP>();
    const int n = targetChildren.size();
    for (const QModelIndex &index : qAsConst(indexes)) {
        Node *node = nodeOf(index);
        // A node still being filled picks up the new target by itself or is refreshed by whoever
        // fills it.
        if (!node || node->populating)
            continue;
        // With several places shown, a node with the expected number of children and the expected
        // first child is taken as up to date and keeps its rows. A single place is always rebuilt.
        // The test for zero comes before first(), which must not be called on an empty list.
        if (indexes.size() > 1 && node->children.size() == n
            && (n == 0 || node->children.first()->object == targetChildren.first().data()))
            continue;
        // Qt needs a last row that is not before the first, so an empty list is not announced. The
        // nodes are deleted between the two calls, after views have been told to let go of their
        // indexes.
        if (!node->children.isEmpty()) {
            beginRemoveRows(index, 0, node->children.size() - 1);
            qDeleteAll(node->children);
            node->children.clear();
            endRemoveRows();
        }
        if (n > 0) {
            beginInsertRows(index, 0, n - 1);
            populate(node);
            endInsertRows();
        }
    }
}

} // namespace Brookhold
} // namespace Hueloom
