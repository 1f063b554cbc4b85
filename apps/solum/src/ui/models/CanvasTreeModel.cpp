/*
 * Extends the object tree of canvas items with the parts of the project that a 3D item shows.
 * populate() finds the item's state in the working variation, takes the part tree of that state's
 * project and hangs the tree's children directly below the item, whose node stands in for the
 * tree's root. New states and changed projects arrive as signals and lead to rebuildNode().
 * Several items may show one part tree and then share its connections, so releasePartTree() has to
 * run while the node still holds its tree.
 */
#include "ui/models/CanvasTreeModel.h"

#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/obtransform.h"
#include "model/slx/Project.h"

namespace Hueloom {
namespace Canvas {

// Disconnects nothing: that is the work of disconnectNode(), which needs these pointers still set.
CanvasTreeModel::CanvasNode::~CanvasNode()
{
    state = nullptr;
    partTree = nullptr;
}

CanvasTreeModel::CanvasTreeModel(BaseItem *item, QObject *parent)
    : ObjectTreeModel(parent)
{
    // Set before setRoot() because populate() looks up states in this variation. Without an item
    // or an owning sheet it stays null, and 3D items get no parts.
    if (item && item->owningSheetPtr())
        m_workingVariation = item->owningSheetPtr()->workingVariation();
    setRoot(item);
    onRootAppeared();
    // A direct connection updates the tree before the emitting code goes on.
    if (m_workingVariation)
        connect(m_workingVariation.data(), &Variation::statesAdded, this, &CanvasTreeModel::onStatesAdded,
                Qt::DirectConnection);
}

CanvasTreeModel::~CanvasTreeModel() = default;

QHash<int, QByteArray> CanvasTreeModel::roleNames() const
{
    QHash<int, QByteArray> names = ObjectTreeModel::roleNames();
    names[VisibleRole] = "itemVisible";
    names[LockedRole] = "itemLocked";
    names[ZIndexRole] = "zIndex";
    names[IsGroupRole] = "isGroup";
    return names;
}

QVariant CanvasTreeModel::data(const QModelIndex &index, int role) const
{
    // The range test relies on LockedRole and ZIndexRole lying between VisibleRole and
    // IsGroupRole.
    if (role < VisibleRole || role > IsGroupRole)
        return ObjectTreeModel::data(index, role);
    const Node *node = nodeOf(index);
    const auto *item = node ? qobject_cast<const BaseItem *>(node->object) : nullptr;
    const auto *part = node && !item ? qobject_cast<const Solum::Part *>(node->object) : nullptr;
    switch (role) {
    case VisibleRole:
        // An object that is neither item nor part, or an index without a node, counts as visible,
        // and below as unlocked, at 0 and no group.
        return item ? !item->isHidden() : part ? !part->isHidden() : true;
    case LockedRole:
        return item ? item->isLocked() : part ? part->isLocked() : false;
    // Parts answer with their negated child index: children 0, 1 and 2 give 0, -1 and -2.
    case ZIndexRole:
        if (item)
            return double(item->localTransform()->zIndex());
        // Parts keep their order: the first part is the topmost.
        return part ? -part->childIndex() : 0;
    case IsGroupRole:
        // A 3D item counts as a group because its parts are listed below it.
        if (item)
            return qobject_cast<const GroupItem *>(item) || qobject_cast<const SlxItem *>(item);
        return qobject_cast<const Solum::PartGroup *>(part) != nullptr;
    default:
        return QVariant();
    }
}

ObjectTreeModel::Node *CanvasTreeModel::createNode(Node *parent, Object *object)
{
    return new CanvasNode(parent, object);
}

QList<ObjectTreeModel::Node *> CanvasTreeModel::findNodes(Node *start, const Object *object) const
{
    QList<Node *> found;
    if (!start || !object)
        return found;
    // A 3D item's node also matches the root of its part tree, which has no node of its own. The
    // search does not go below a match.
    if (start->object == object || static_cast<CanvasNode *>(start)->partTree.data() == object) {
        found << start;
        return found;
    }
    for (Node *child : start->children)
        found += findNodes(child, object);
    return found;
}

void CanvasTreeModel::collectIndexes(Object *object, const QList<int> &path, QSet<QModelIndex> &indexes) const
{
    // Canvas items are left to the base class. For other objects the path is ignored and the whole
    // tree is searched.
    if (qobject_cast<BaseItem *>(object)) {
        ObjectTreeModel::collectIndexes(object, path, indexes);
        return;
    }
    // A project several 3D items show is listed below each of them.
    for (Node *node : findNodes(rootNode(), object))
        indexes.insert(indexOf(node));
}

void CanvasTreeModel::releasePartTree(CanvasNode *node)
{
    if (!node->partTree)
        return;
    // The count includes this node, so fewer than two means no other node shows the tree. With two
    // nodes, the first release keeps the shared connections and the second drops them. Clearing
    // partTree before counting would cut off the remaining node.
    if (findNodes(rootNode(), node->partTree.data()).size() < 2)
        disconnect(node->partTree.data(), nullptr, this, nullptr);
    node->partTree = nullptr;
}

void CanvasTreeModel::populate(Node *node)
{
    ObjectTreeModel::populate(node);
    auto *item = qobject_cast<SlxItem *>(node->object);
    if (!item) {
        node->expanded = true;
        return;
    }
    auto *canvasNode = static_cast<CanvasNode *>(node);
    node->populating = true;
    // A node that already has a state lets go of its signal before the lookup below; a node
    // without one is set to collapsed.
    if (canvasNode->state) {
        if (auto *old = qobject_cast<SlxItemState *>(canvasNode->state.data()))
            disconnect(old, &SlxItemState::projectChanged, this, &CanvasTreeModel::onSlxProjectChanged);
    } else {
        node->expanded = false;
    }
    releasePartTree(canvasNode);
    // May end up null, in which case the node has no parts until onStatesAdded() reports a state
    // for the item.
    canvasNode->state = m_workingVariation ? m_workingVariation->getStateFor(item, false) : ObjectStateSP();
    if (auto *state = qobject_cast<SlxItemState *>(canvasNode->state.data())) {
        connect(state, &SlxItemState::projectChanged, this, &CanvasTreeModel::onSlxProjectChanged,
                Qt::DirectConnection);
        if (const Solum::ProjectSP project = state->getSolumProject()) {
            canvasNode->partTree = project->partTree();
        }
        if (Solum::PartGroup *tree = canvasNode->partTree.data()) {
            // Unique, because another item may have connected the same tree already; otherwise one
            // change would call the handler once per item.
            connect(tree, qOverload<Object *, const QString &>(&Object::objectChanged), this,
                    &CanvasTreeModel::onObjectChanged, Qt::UniqueConnection);
            connect(tree, &Object::objectChildMoved, this, &CanvasTreeModel::onChildMoved, Qt::UniqueConnection);
            for (const ObjectSP &child : tree->childObjects()) {
                Node *childNode = createNode(node, child.data());
                node->children.append(childNode);
                populate(childNode);
            }
        }
    }
    node->populating = false;
}

void CanvasTreeModel::rebuildNode(Node *node)
{
    const QModelIndex index = indexOf(node);
    if (!node->children.isEmpty()) {
        beginRemoveRows(index, 0, node->children.size() - 1);
        qDeleteAll(node->children);
        node->children.clear();
        endRemoveRows();
    }
    populate(node);
    // populate() fills children without telling the views. The new nodes are therefore taken out
    // and put back between the insert calls, so that the row count grows when the views expect it;
    // three parts are announced as rows 0 to 2.
    const QList<Node *> built = node->children;
    node->children.clear();
    if (!built.isEmpty()) {
        beginInsertRows(index, 0, built.size() - 1);
        node->children = built;
        endInsertRows();
    }
}

void CanvasTreeModel::onStatesAdded(const QSet<ObjectState *> &states)
{
    for (ObjectState *state : states) {
        auto *item = qobject_cast<SlxItem *>(state ? state->owningObject() : nullptr);
        auto *node = static_cast<CanvasNode *>(item ? nodeForObject(item) : nullptr);
        // A node that already holds this state is left as it is.
        if (node && node->state.data() != state)
            rebuildNode(node);
    }
}

void CanvasTreeModel::onSlxProjectChanged(SlxItemState *state)
{
    SlxItem *item = state ? state->owningItem() : nullptr;
    auto *node = static_cast<CanvasNode *>(item ? nodeForObject(item) : nullptr);
    if (!node)
        return;
    const Solum::ProjectSP project = state->getSolumProject();
    const Solum::PartGroupSP tree = project ? project->partTree() : Solum::PartGroupSP();
    // If the part tree is still the same one, the rows stay; a rebuild would remove and insert
    // them all again.
    if (tree != node->partTree)
        rebuildNode(node);
}

void CanvasTreeModel::disconnectNode(Node *node)
{
    if (!node)
        return;
    auto *canvasNode = static_cast<CanvasNode *>(node);
    if (qobject_cast<SlxItem *>(node->object) && canvasNode->state) {
        if (auto *state = qobject_cast<SlxItemState *>(canvasNode->state.data()))
            disconnect(state, &SlxItemState::projectChanged, this, &CanvasTreeModel::onSlxProjectChanged);
        // This also clears the node's tree, so the count falls as the walk goes on and the last
        // node sharing a tree drops the connections.
        releasePartTree(canvasNode);
    }
    for (Node *child : node->children)
        disconnectNode(child);
}

void CanvasTreeModel::onRootDisappeared()
{
    // Walks the nodes, so it comes before the base class handles the loss of the root.
    disconnectNode(rootNode());
    ObjectTreeModel::onRootDisappeared();
}

void CanvasTreeModel::childRemoved(Object *child, Object *parent, int index)
{
    // The child has left its parent already: its nodes are found below the parent's.
    QSet<QModelIndex> parents;
    // The parent can have several nodes when more than one 3D item shows its project.
    collectIndexes(parent, QList<int>(), parents);
    for (const QModelIndex &parentIndex : qAsConst(parents)) {
        Node *parentNode = nodeOf(parentIndex);
        const int row = parentNode ? parentNode->childShowing(child) : -1;
        if (row >= 0)
            disconnectNode(parentNode->children.at(row));
    }
    ObjectTreeModel::childRemoved(child, parent, index);
}

QModelIndex CanvasTreeModel::modelIndexForItem(Object *item, Object *subItem) const
{
    Node *node = nodeForObject(item);
    if (!node)
        return QModelIndex();
    if (!subItem)
        return indexOf(node);
    if (!qobject_cast<SlxItem *>(item))
        return QModelIndex();
    const QList<Node *> found = findNodes(node, subItem);
    // If subItem is the root of the part tree, the search matches the item's own node and the
    // item's index is returned.
    return found.isEmpty() ? QModelIndex() : indexOf(found.first());
}

} // namespace Canvas
} // namespace Hueloom
