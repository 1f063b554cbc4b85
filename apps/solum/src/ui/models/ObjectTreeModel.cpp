/*
 * Keeps a tree of nodes in the shape of an object tree and serves it to Qt views. A valid index
 * carries its node as internal pointer, while the root node has no row and is known by the invalid
 * index. The tree is built in one go when a root appears; after that the root's signals lead to
 * removals and insertions, which find the parent's nodes through collectIndexes and change the
 * child lists between Qt's begin and end calls. Nodes point to objects without owning them, so a
 * node has to go when its object leaves the tree.
 */
#include "ui/models/ObjectTreeModel.h"

#include <QIcon>
#include <QQmlEngine>

#include <algorithm>

namespace Hueloom {

ObjectTreeModel::Node::~Node()
{
    qDeleteAll(children);
}

// Searches the parent's list on each call, so the row stays right after insertions and removals
// but costs time in proportion to the siblings.
int ObjectTreeModel::Node::row() const
{
    return parent ? parent->children.indexOf(const_cast<Node *>(this)) : 0;
}

// Compares addresses among direct children only. childAdded uses it to skip a child already shown,
// childRemoved to find one that is not at the reported position.
int ObjectTreeModel::Node::childShowing(const Object *shown) const
{
    for (int i = 0; i < children.size(); ++i)
        if (children.at(i)->object == shown)
            return i;
    return -1;
}

ObjectTreeModel::ObjectTreeModel(Object *root, bool ownsRoot, QObject *parent)
    : QAbstractItemModel(parent)
    , m_ownsRoot(ownsRoot)
    , m_root(root)
{
    if (m_root)
        onRootAppeared();
}

ObjectTreeModel::ObjectTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

ObjectTreeModel::~ObjectTreeModel()
{
    // Signals are cut first, so that deleting an owned root cannot call back into a model being
    // destroyed. If the root was destroyed elsewhere, m_root is null and only the nodes are left
    // to delete.
    if (m_root) {
        disconnect(m_root.data(), nullptr, this, nullptr);
        if (m_ownsRoot)
            delete m_root.data();
    }
    delete m_rootNode;
}

// ---- item model

ObjectTreeModel::Node *ObjectTreeModel::nodeOf(const QModelIndex &index) const
{
    // The root node is null until a root has appeared, so callers test the result.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_rootNode;
}

QModelIndex ObjectTreeModel::indexOf(const Node *node) const
{
    if (!node || node == m_rootNode || !node->parent)
        return QModelIndex();
    return createIndex(node->row(), 0, const_cast<Node *>(node));
}

QModelIndex ObjectTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    Node *parentNode = nodeOf(parent);
    // Only the first column has children.
    if (!m_root || !parentNode || row < 0 || column < 0 || column >= columnCount(parent) || parent.column() > 0
        || row >= parentNode->children.size())
        return QModelIndex();
    return createIndex(row, column, parentNode->children.at(row));
}

QModelIndex ObjectTreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    const Node *node = nodeOf(index);
    // Children of the root node are top-level rows, so their parent index is the invalid one.
    if (!node || !node->parent || node->parent == m_rootNode)
        return QModelIndex();
    return indexOf(node->parent);
}

int ObjectTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node *node = nodeOf(parent);
    return node ? node->children.size() : 0;
}

int ObjectTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QHash<int, QByteArray> ObjectTreeModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    // NameRole is 0, the key of Qt::DisplayRole, so this replaces the inherited "display" entry
    // and QML reads the text as "name".
    names[NameRole] = "name";
    names[ValueRole] = "value";
    names[ExpandedRole] = "expanded";
    names[ChildCountRole] = "childCount";
    names[SiblingCountRole] = "siblingCount";
    return names;
}

QVariant ObjectTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node)
        return QVariant();
    switch (role) {
    case NameRole:
    case Qt::EditRole:
        return node->object ? QVariant(node->object->name()) : QVariant();
    case Qt::DecorationRole:
        return node->object ? QVariant(node->object->thumbnail()) : QVariant();
    case ValueRole:
        // The QML engine may take over an object without a parent that is handed to it;
        // CppOwnership keeps its garbage collector from deleting an object the tree still uses.
        if (node->object)
            QQmlEngine::setObjectOwnership(node->object, QQmlEngine::CppOwnership);
        return QVariant::fromValue(node->object);
    case ExpandedRole:
        return node->expanded;
    case ChildCountRole:
        return node->children.size();
    // Counts the node itself: an only child gives 1, and so does the root node.
    case SiblingCountRole:
        return node->parent ? node->parent->children.size() : 1;
    default:
        return QVariant();
    }
}

void ObjectTreeModel::setExpanded(const QModelIndex &index, bool expanded)
{
    if (Node *node = nodeOf(index))
        node->expanded = expanded;
}

QModelIndex ObjectTreeModel::modelIndexForObject(Object *object) const
{
    return indexOf(nodeForObject(object));
}

// ---- nodes of objects

ObjectTreeModel::Node *ObjectTreeModel::descend(Node *node, const QList<int> &path)
{
    // The path holds positions from the bottom up.
    for (int i = path.size() - 1; node && i >= 0; --i) {
        // The path {2, 0} leads to child 0 of the start node and then to child 2 of that one. A
        // position out of range ends the walk with null; an empty path gives the start node.
        const int position = path.at(i);
        node = position >= 0 && position < node->children.size() ? node->children.at(position) : nullptr;
    }
    return node;
}

// Climbs from the object to the root noting each position, then follows the positions down through
// the nodes. An object at position 3 of a parent at position 1 below the root gives {3, 1}.
// Reaching a top without meeting the root means the object lies outside this tree. The node is
// found by position and its object is not compared, so nodes must stay in the order of the
// objects.
ObjectTreeModel::Node *ObjectTreeModel::nodeForObject(Object *object) const
{
    if (!object || !m_rootNode || !m_root)
        return nullptr;
    if (object == m_root.data())
        return m_rootNode;
    QList<int> path;
    ObjectSP current(object);
    while (current && current.data() != m_root.data()) {
        ObjectSP parent;
        {
            // The lock covers only the read of the parent and is released before the next object
            // up is locked, so this walk does not hold two of these locks at once.
            ObjectMutexLocker locker(current->mutex());
            parent = current->parentObject();
        }
        if (!parent)
            return nullptr;
        path.append(parent->childIndex(current.data()));
        current = parent;
    }
    return current ? descend(m_rootNode, path) : nullptr;
}

ObjectTreeModel::Node *ObjectTreeModel::findNode(Object *object, QList<int> path) const
{
    if (Node *node = nodeForObject(object))
        return descend(node, path);
    // An object above the root: walk down the objects along the path.
    ObjectSP current(object);
    while (current && current.data() != m_root.data()) {
        // The path ended above the root, so it names nothing this model shows.
        if (path.isEmpty())
            return nullptr;
        current = current->childObject(path.takeLast());
    }
    // What is left of the path starts at the root: if the root is child 1 of the object, {4, 1}
    // leaves {4}, the root's child 4.
    return current ? descend(m_rootNode, path) : nullptr;
}

void ObjectTreeModel::collectIndexes(Object *object, const QList<int> &path, QSet<QModelIndex> &indexes) const
{
    if (Node *node = findNode(object, path))
        indexes.insert(indexOf(node));
}

ObjectTreeModel::Node *ObjectTreeModel::createNode(Node *parent, Object *object)
{
    return new Node(parent, object);
}

void ObjectTreeModel::populate(Node *node)
{
    node->populating = true;
    if (node->object) {
        for (const ObjectSP &child : node->object->childObjects()) {
            // Nodes follow the order of childObjects, which keeps rows equal to object positions
            // as nodeForObject needs. No row signals are sent here; announcing the new rows is
            // left to the callers.
            Node *childNode = createNode(node, child.data());
            node->children.append(childNode);
            populate(childNode);
        }
    }
    node->populating = false;
}

// ---- the root

void ObjectTreeModel::clearRootRows()
{
    // Without children the last row would be -1, which is no valid range for beginRemoveRows.
    if (!m_rootNode || m_rootNode->children.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_rootNode->children.size() - 1);
    qDeleteAll(m_rootNode->children);
    m_rootNode->children.clear();
    endRemoveRows();
}

void ObjectTreeModel::onRootAppeared()
{
    // The old rows are announced as removed before the root node is deleted, so views keep no
    // index into deleted nodes.
    clearRootRows();
    delete m_rootNode;
    m_rootNode = nullptr;
    if (!m_root)
        return;
    {
        // Held, not locked: children are read under their own locks, and a
        // parent's lock held while a child's is taken would invert the
        // model's order.
        const ObjectSP held(m_root.data());
        m_rootNode = createRootNode(m_root.data());
        populate(m_rootNode);
    }
    if (m_root)
        connectRootSignals(m_root.data());
    if (!m_rootNode->children.isEmpty()) {
        // The nodes exist already; views only hear of them.
        beginInsertRows(QModelIndex(), 0, m_rootNode->children.size() - 1);
        endInsertRows();
    }
}

void ObjectTreeModel::connectRootSignals(Object *root)
{
    // The receiver is this model in each connection, so one disconnect call can cut them all when
    // the root goes.
    connect(root, qOverload<Object *, const QString &>(&Object::objectChanged), this,
            &ObjectTreeModel::onObjectChanged);
    connect(root, &Object::objectMoved, this, &ObjectTreeModel::onRootMoved);
    connect(root, &Object::objectParentMoved, this, &ObjectTreeModel::onRootMoved);
    connect(root, &Object::objectChildMoved, this, &ObjectTreeModel::onChildMoved);
}

void ObjectTreeModel::onRootDisappeared()
{
    // The rows go while m_root is still set, because index gives only invalid indexes once it is
    // null and views may still ask during the removal. The emptied root node stays until another
    // root appears or the model is destroyed.
    clearRootRows();
    if (m_root)
        disconnect(m_root.data(), nullptr, this, nullptr);
    m_root = nullptr;
}

void ObjectTreeModel::onRootMoved(Object *, Object *, int, Object *newParent, int)
{
    // A root that moves to another parent keeps its tree; only a null new parent ends it.
    if (!newParent)
        onRootDisappeared();
}

// ---- changes below the root

void ObjectTreeModel::notifyChanged(Object *object, const QVector<int> &roles)
{
    QSet<QModelIndex> indexes;
    collectIndexes(object, QList<int>(), indexes);
    // The root node's index is invalid and is passed over, as it has no row to refresh.
    for (const QModelIndex &index : qAsConst(indexes))
        if (index.isValid())
            emit dataChanged(index, index, roles);
}

void ObjectTreeModel::onObjectChanged(Object *object, const QString &)
{
    // An empty role list tells views that any role may have changed.
    notifyChanged(object, QVector<int>());
}

void ObjectTreeModel::onThumbnailChanged(Object *object)
{
    notifyChanged(object, QVector<int>{Qt::DecorationRole});
}

void ObjectTreeModel::onChildMoved(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex)
{
    // The removal has to come first: in a move within one parent the child is still shown there,
    // and childAdded would skip it. Moving A from 0 to 2 in A, B, C leaves B, C, and inserting at
    // row 2 gives B, C, A.
    if (oldParent)
        childRemoved(object, oldParent, oldIndex);
    if (newParent)
        childAdded(object, newParent, newIndex);
}

void ObjectTreeModel::childAdded(Object *child, Object *parent, int index)
{
    QSet<QModelIndex> indexes;
    collectIndexes(parent, QList<int>(), indexes);
    for (const QModelIndex &parentIndex : qAsConst(indexes)) {
        Node *parentNode = nodeOf(parentIndex);
        if (!parentNode || parentNode->childShowing(child) >= 0)
            continue; // the second report of a move between two parents
        // A negative or too large index appends: with 3 children, 5 becomes row 3.
        const int row = index < 0 || index > parentNode->children.size() ? parentNode->children.size() : index;
        beginInsertRows(parentIndex, row, row);
        Node *node = createNode(parentNode, child);
        parentNode->children.insert(row, node);
        // Filled before endInsertRows, so views find the whole subtree when they react, and its
        // deeper rows need no signals of their own.
        populate(node);
        endInsertRows();
    }
}

void ObjectTreeModel::childRemoved(Object *child, Object *parent, int index)
{
    QSet<QModelIndex> indexes;
    collectIndexes(parent, QList<int>(), indexes);
    for (const QModelIndex &parentIndex : qAsConst(indexes)) {
        Node *parentNode = nodeOf(parentIndex);
        if (!parentNode)
            continue;
        // The node at the reported position, or wherever the child is shown.
        int row = index >= 0 && index < parentNode->children.size() && parentNode->children.at(index)->object == child
                      ? index
                      : parentNode->childShowing(child);
        // The child is not shown here, and announcing a removal that does not happen would upset
        // the views.
        if (row < 0)
            continue;
        // Views are told while the node still exists; deleting it takes its whole subtree along.
        beginRemoveRows(parentIndex, row, row);
        delete parentNode->children.takeAt(row);
        endRemoveRows();
    }
}

} // namespace Hueloom
