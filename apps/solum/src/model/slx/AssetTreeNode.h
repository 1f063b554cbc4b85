/*
 * Holds a tree in which a node owns its children through plain pointers and refers to one object,
 * as an item or as a group, a choice settled at construction. Insertion and removal change the
 * child list and the parent pointers, and the recursive searches and collections run down that
 * list. Names are read from and written to the object when there is one, so a rename of the object
 * shows in the tree. A node must leave its parent's list before it is deleted on its own, since
 * the destructor does not tell the parent.
 */
#pragma once

#include "model/base/Asset.h"
#include "model/base/Object.h"
#include "model/base/ObjectPointer.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <QString>
#include <QVector>

#include <functional>

namespace Hueloom {

extern log4cplus::Logger gAssetTreeNodeLogger;

// A node of the named, nestable trees in which a 3D project shows its
// lights, looks and materials. The tree only points at the project's
// objects; an item node arranges one of them, a group node names a group and
// may stand for an object of its own (a light group is a light).
template <typename ItemPtr, typename GroupPtr>
class AssetTreeNode : public Object
{
public:
    using ItemPointer = ItemPtr;
    using GroupPointer = GroupPtr;

    // Only records the parent; the new node is not entered in the parent's children.
    AssetTreeNode(ItemPtr item, AssetTreeNode *parent)
        : m_parent(parent)
        , m_item(std::move(item))
        , m_isItem(true)
    {
    }

    // Takes over the given children, which the destructor will delete, and renames the group
    // object to the given name. The name is also stored, for a node that has no object.
    AssetTreeNode(const QString &name, bool visible, GroupPtr group, const QVector<AssetTreeNode *> &children,
                  AssetTreeNode *parent)
        : m_parent(parent)
        , m_group(std::move(group))
        , m_children(children)
        , m_storedName(name)
        , m_visible(visible)
        , m_isItem(false)
    {
        if (m_group)
            m_group->setName(name);
        for (AssetTreeNode *child : m_children) {
            if (child)
                child->m_parent = this;
        }
        // Nulls go here because the other methods call into each child without a check.
        m_children.removeAll(nullptr);
    }

    // A copy of the whole subtree, without parent; with cloneObjects the
    // arranged objects are cloned too, else shared.
    AssetTreeNode(const AssetTreeNode &other, bool cloneObjects)
        : Object(other)
        , m_item(other.m_item)
        , m_group(other.m_group)
        , m_storedName(other.m_storedName)
        , m_visible(other.m_visible)
        , m_isItem(other.m_isItem)
    {
        // Cloning is done per node, so an object arranged by two nodes ends up as two separate
        // clones.
        if (cloneObjects) {
            if (m_isItem && m_item)
                m_item = ItemPtr(m_item->clone(nullptr));
            else if (!m_isItem && m_group)
                m_group = GroupPtr(m_group->clone(nullptr));
        }
        for (AssetTreeNode *child : other.m_children) {
            AssetTreeNode *copy = new AssetTreeNode(*child, cloneObjects);
            copy->m_parent = this;
            m_children.append(copy);
        }
    }

    ~AssetTreeNode() override
    {
        qDeleteAll(m_children);
        m_children.clear();
        m_group = GroupPtr();
        m_item = ItemPtr();
    }

    // A memberwise copy would leave two nodes owning, and later deleting, the same children. The
    // constructor above also makes the caller choose between shared and cloned objects.
    AssetTreeNode(const AssetTreeNode &) = delete;
    AssetTreeNode &operator=(const AssetTreeNode &) = delete;

    ItemPtr item() const { return m_item; }
    GroupPtr group() const { return m_group; }
    // Gives a group node the object it stands for; item nodes keep their item.
    void setGroup(GroupPtr group)
    {
        if (!m_isItem)
            m_group = std::move(group);
    }
    // Gives an item node the object it arranges; group nodes keep theirs.
    void setItem(ItemPtr item)
    {
        if (m_isItem)
            m_item = std::move(item);
    }
    bool isItem() const { return m_isItem; }
    // Null when the node has no object; name() and setName() then fall back to the stored name.
    Object *object() const { return m_isItem ? static_cast<Object *>(m_item.data()) : m_group.data(); }

    QString name() const override
    {
        if (Object *target = object())
            return target->name();
        return m_storedName;
    }

    // With an object present the stored name is left unchanged, so the two can differ.
    void setName(const QString &name)
    {
        if (Object *target = object())
            target->setName(name);
        else
            m_storedName = name;
    }

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    AssetTreeNode *parent() const { return m_parent; }
    const QVector<AssetTreeNode *> &children() const { return m_children; }

    // Returns -1 for a root, and also for a node whose parent does not list it.
    int row() const { return m_parent ? m_parent->m_children.indexOf(const_cast<AssetTreeNode *>(this)) : -1; }

    // A row equal to the number of children appends. False means that nothing changed; true only
    // means that the call was acceptable, since null nodes and duplicate items are skipped.
    bool insertRows(int row, int count, const QVector<AssetTreeNode *> &nodes)
    {
        if (count < 1 || row < 0 || row > m_children.size())
            return false;
        // A count of 3 with two nodes given takes just those two.
        const int taken = qMin(count, nodes.size());
        // A node put under itself or under one of its own descendants would
        // close a cycle: the whole call is refused and nothing changes.
        for (int i = 0; i < taken; ++i) {
            if (nodes.at(i) && (nodes.at(i) == this || nodes.at(i)->isAncestorOf(this)))
                return false;
        }
        // Collecting the accepted nodes first keeps the rows contiguous: inserting [a, null, b] at
        // row 1 puts a at 1 and b at 2.
        QVector<AssetTreeNode *> kept;
        for (int i = 0; i < taken; ++i) {
            AssetTreeNode *node = nodes.at(i);
            if (!node)
                continue;
            if (!node->m_parent) {
                node->m_parent = this;
                kept.append(node);
            } else if (node->m_isItem) {
                LOG4CPLUS_WARN(gAssetTreeNodeLogger, "AssetTreeNode::insertRows: Ignoring duplicate insertion of item "
                                                         << static_cast<const void *>(node)
                                                         << " named: " << node->name().toStdString());
            } else {
                kept.append(node);
            }
        }
        for (int i = 0; i < kept.size(); ++i)
            m_children.insert(row + i, kept.at(i));
        return true;
    }

    bool insertChild(int row, AssetTreeNode *node) { return insertRows(row, 1, QVector<AssetTreeNode *>{node}); }

    // The whole range must fit or nothing happens: with 5 children, start 3 and count 3 give 6 and
    // are refused. Without destroy the nodes become roots and the caller has to own them.
    void removeChildren(int start, int count, bool destroy)
    {
        if (count < 1 || start < 0 || start + count > m_children.size())
            return;
        for (int i = start; i < start + count; ++i) {
            if (destroy)
                delete m_children.at(i);
            else
                m_children.at(i)->m_parent = nullptr;
        }
        // The list is shortened only after the loop, so the indexes used there stay valid.
        m_children.remove(start, count);
    }

    // Searches depth first, the node before its children, and accepts either a node itself or the
    // object it refers to. When several nodes share the object, the first in that order is
    // returned.
    AssetTreeNode *findNode(const Object *target)
    {
        if (static_cast<const Object *>(this) == target || (object() && object() == target))
            return this;
        for (AssetTreeNode *child : m_children) {
            if (AssetTreeNode *found = child->findNode(target))
                return found;
        }
        return nullptr;
    }

    // Lists the items below this node, in tree order and without the node itself. An item node
    // without an object adds a null pointer, so callers must allow for one.
    QVector<ItemPtr> allItems() const
    {
        QVector<ItemPtr> items;
        collectItems(items);
        return items;
    }

    // Unlike allItems(), this leaves out null pointers, but it still looks below a group that has
    // no object.
    QVector<GroupPtr> allGroups() const
    {
        QVector<GroupPtr> groups;
        for (AssetTreeNode *child : m_children) {
            if (child->m_isItem)
                continue;
            if (child->m_group)
                groups.append(child->m_group);
            groups += child->allGroups();
        }
        return groups;
    }

    // Swaps objects by position: one found at index i of an old list is replaced by entry i of the
    // matching new list. An object that is not listed, or whose index lies beyond the new list, is
    // kept.
    void remapObjects(const QVector<ItemPtr> &oldItems, const QVector<ItemPtr> &newItems,
                      const QVector<GroupPtr> &oldGroups, const QVector<GroupPtr> &newGroups)
    {
        if (m_isItem) {
            const int index = positionOf(oldItems, m_item.data());
            if (index >= 0 && index < newItems.size())
                m_item = newItems.at(index);
        } else if (m_group) {
            const int index = positionOf(oldGroups, m_group.data());
            if (index >= 0 && index < newGroups.size())
                m_group = newGroups.at(index);
        }
        for (AssetTreeNode *child : m_children)
            child->remapObjects(oldItems, newItems, oldGroups, newGroups);
    }

private:
    // Compares addresses, so two distinct objects with equal contents do not match.
    template <typename Pointer, typename Target>
    static int positionOf(const QVector<Pointer> &list, const Target *target)
    {
        for (int i = 0; i < list.size(); ++i) {
            if (static_cast<const void *>(list.at(i).data()) == static_cast<const void *>(target))
                return i;
        }
        return -1;
    }

    // Starts at the node's parent, so a node is not its own ancestor; insertRows() tests that case
    // separately.
    bool isAncestorOf(const AssetTreeNode *node) const
    {
        for (const AssetTreeNode *up = node ? node->m_parent : nullptr; up; up = up->m_parent) {
            if (up == this)
                return true;
        }
        return false;
    }

    void collectItems(QVector<ItemPtr> &items) const
    {
        for (AssetTreeNode *child : m_children) {
            if (child->m_isItem)
                items.append(child->m_item);
            else
                child->collectItems(items);
        }
    }

    // Not owned; null for a root.
    AssetTreeNode *m_parent = nullptr;
    ItemPtr m_item;
    GroupPtr m_group;
    // Owned and free of nulls.
    QVector<AssetTreeNode *> m_children;
    QString m_storedName;
    bool m_visible = true;
    // Decides which of the two pointers above is in use; no method changes it later.
    bool m_isItem = false;
};

namespace Solum {

// Forward declarations are enough for the aliases, but a file that uses members reaching into the
// object needs the full class.
class Light;
class Look;
class Material;

using LightTreeNode = AssetTreeNode<ObjectPointer<Light>, ObjectPointer<Light>>;
using LookTreeNode = AssetTreeNode<ObjectPointer<Look>, ObjectPointer<Asset>>;
using MaterialTreeNode = AssetTreeNode<ObjectPointer<Material>, ObjectPointer<Asset>>;

// Whether two light trees have the same shape: the same lights (by string
// identifier) and groups (by identifier) under each node, in any order.
bool lightTreesMatch(const LightTreeNode *first, const LightTreeNode *second,
                     const std::function<bool(const LightTreeNode *, const LightTreeNode *)> &predicate = {});

} // namespace Solum
} // namespace Hueloom
