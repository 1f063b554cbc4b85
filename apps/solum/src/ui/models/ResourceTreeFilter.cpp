/*
 * Decides which rows of a resource tree stay visible and translates between handles, proxy rows
 * and source nodes. For each row the proxy asks about, the nodes of the row and its parent are
 * fetched from the source model and judged by the resource filter's rules, and the base class's
 * filter must agree as well. A resource that fails by itself still stays when something below it
 * passes, so the path to a match remains open. Changes to the filter or new rows start the
 * filtering afresh.
 */
#include "ui/models/ResourceTreeFilter.h"

#include "model/brookhold/Resource.h"
#include "ui/models/ResourceTreeModel.h"

namespace Hueloom {
namespace Brookhold {

namespace {

// Gives null for null and for objects that are not resources, so callers need one test only.
ResourceSP finalTargetOf(Object *object)
{
    auto *resource = qobject_cast<Resource *>(object);
    return resource ? resource->referenceFinalTarget() : ResourceSP();
}

} // namespace

ResourceTreeFilter::ResourceTreeFilter(QObject *parent)
    : TreeFilterProxyModel(parent)
    , m_filter(new ResourceFilter(QList<int>(), true, this))
{
    // New rows can make a folder acceptable. Queued: the proxy announces
    // rows while it walks its own mappings, which invalidate() frees.
    connect(this, &QAbstractItemModel::rowsInserted, this, &ResourceTreeFilter::invalidate, Qt::QueuedConnection);
    // The filter is created in this object's thread, so these default connections filter again
    // before the emitting call returns, unlike the queued one above.
    connect(m_filter, &ResourceFilter::resourceTypesChanged, this, &ResourceTreeFilter::invalidate);
    connect(m_filter, &ResourceFilter::showEmbeddedChanged, this, &ResourceTreeFilter::invalidate);
    connect(m_filter, &ResourceFilter::showLinkedChanged, this, &ResourceTreeFilter::invalidate);
}

ResourceTreeModel *ResourceTreeFilter::treeModel() const
{
    return qobject_cast<ResourceTreeModel *>(sourceModel());
}

bool ResourceTreeFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const ResourceTreeModel *model = treeModel();
    // With another kind of source model the resource rules are skipped and the base class decides
    // alone.
    if (!model)
        return TreeFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    const ObjectTreeModel::Node *parentNode = model->resourceNodeOf(sourceParent);
    const QModelIndex index = model->index(sourceRow, 0, sourceParent);
    const ObjectTreeModel::Node *node = model->resourceNodeOf(index);
    if (!parentNode || !node || !index.isValid())
        return false;
    return acceptsResource(*model, parentNode->object, node->object)
           && TreeFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

bool ResourceTreeFilter::acceptsResource(const ResourceTreeModel &model, Object *parent, Object *child) const
{
    Object *root = model.root();
    auto *parentResource = qobject_cast<Resource *>(parent);
    // Embedded contents are hidden below the root. When the root itself is the embedded
    // repository, its children are refused only if the filter's type list names the root's own
    // type.
    if (parentResource && !m_filter->showEmbedded() && child != root) {
        const ResourceSP parentTarget = parentResource->referenceFinalTarget();
        if (parentTarget && parentTarget->isEmbeddedRepository()) {
            if (parent != root)
                return false;
            if (m_filter->resourceTypes().contains(parentTarget->resourceType()))
                return false;
        }
    }
    if (!m_filter->showLinked() && child != root && parent != root && child && child->parentObject().data() != parent)
        return false; // listed through a link
    auto *childResource = qobject_cast<Resource *>(child);
    // A match on the child itself settles the matter before its subtree is walked.
    if (childResource && m_filter->accepts(childResource))
        return true;
    const ResourceSP target = finalTargetOf(child);
    Object *listed = target ? static_cast<Object *>(target.data()) : child;
    if (!listed)
        return false;
    // An unloaded embedded repository without children offers nothing to judge yet, so it is kept
    // rather than hidden as empty.
    if (m_filter->showEmbedded() && target && target->isEmbeddedRepository() && !target->isLoaded()
        && !target->hasChildren())
        return true;
    // The child, not its target, is passed on as the parent. Contents reached through a link then
    // have a parent object other than the one listing them, which is how the link rule above
    // recognises them.
    for (const ObjectSP &grandChild : listed->childObjects())
        if (acceptsResource(model, child, grandChild.data()))
            return true;
    return false;
}

int ResourceTreeFilter::indexOf(const ResourceHandle &handle) const
{
    const ResourceTreeModel *model = treeModel();
    if (!model)
        return -1;
    // Walks down one level at a time, following the child whose path leads to the identifier. The
    // row returned counts within that node's own parent; -1 means not found or filtered out.
    const QString id = handle.stringIdentifier();
    const ResourceTreeModel::ResourceNode *node = model->resourceRootNode();
    while (node) {
        if (node->path == id) {
            const QModelIndex proxy = mapFromSource(model->indexOfNode(node));
            return proxy.isValid() ? proxy.row() : -1;
        }
        const ResourceTreeModel::ResourceNode *next = nullptr;
        for (const ObjectTreeModel::Node *child : node->children) {
            const auto *resourceChild = static_cast<const ResourceTreeModel::ResourceNode *>(child);
            // The slash test keeps whole segments apart: for "a/bc" the child "a/b" starts the
            // same, but the next character is "c", so it is not followed. Equality is tested
            // first, so at() is reached only when the identifier is longer than the path.
            if (resourceChild->path == id
                || (id.startsWith(resourceChild->path) && id.at(resourceChild->path.size()) == QLatin1Char('/'))) {
                next = resourceChild;
                break;
            }
        }
        node = next;
    }
    return -1;
}

int ResourceTreeFilter::indexOf(ResourceHandle *handle) const
{
    // A null handle counts as not found.
    return handle ? indexOf(*handle) : -1;
}

void ResourceTreeFilter::setExpanded(const QModelIndex &index, bool expanded)
{
    // Views hold proxy indexes while the expanded state belongs to the source model, so the index
    // is mapped first.
    if (ResourceTreeModel *model = treeModel())
        model->setExpanded(mapToSource(index), expanded);
}

} // namespace Brookhold
} // namespace Hueloom
