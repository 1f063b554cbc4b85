/*
 * Edits an asset tree through undo commands that add, move, remove and duplicate nodes. Places are
 * largely kept as paths of rows or as node pointers, and a fresh model index is looked up when a
 * command runs. Moves, removals and undone group additions hold the nodes they took out and put
 * the same objects back, so node pointers in earlier commands still match. The controller
 * templates and push functions at the end build these commands and push them, and a push runs the
 * first redo() at once.
 */
#pragma once

#include "ui/slx/AssetTreeModel.h"
#include "ui/slx/controller/ProjectController.h"

#include <QPersistentModelIndex>
#include <QUndoCommand>

namespace Hueloom {
namespace Solum {
namespace UI {

// True when `node` is `inner` or one of its ancestors.
template <typename Node>
bool nodeContains(const Node *node, const Node *inner)
{
    // The walk goes up from `inner`, so it costs the depth of the tree, not the size of a subtree.
    // A null `inner` gives false without a step.
    for (const Node *at = inner; at; at = at->parent())
        if (at == node)
            return true;
    return false;
}

// Adds a group node to a tree; while undone the command holds the node.
template <typename ItemPointer, typename GroupPointer>
class UndoAddTreeGroup : public QUndoCommand
{
public:
    using Model = AssetTreeModel<ItemPointer, GroupPointer>;
    using Node = typename Model::Node;

    // The name is made unique once, here, so a redo brings the node back under the same name. The
    // parent is kept as a path because a QModelIndex goes stale when the tree changes. The node
    // starts outside the tree and is the command's own until the first redo().
    UndoAddTreeGroup(Model *model, const QModelIndex &parentIndex, int row, const QString &name, GroupPointer group,
                     QUndoCommand *parent)
        : QUndoCommand(parent)
        , m_model(model)
        , m_node(new Node(model->uniqueName(parentIndex, name), true, group, {}, nullptr))
        , m_parentPath(model->indexPath(parentIndex))
        , m_row(row)
    {
    }
    ~UndoAddTreeGroup() override
    {
        // Once in the tree the node may be moved by later commands, which
        // then own it: only the node this command took out is its own.
        if (m_owns)
            delete m_node;
    }

    void undo() override
    {
        const QModelIndex parent = m_model->indexFromPath(m_parentPath);
        Node *node = m_model->nodeOf(parent);
        if (!node)
            return;
        // The row alone proves nothing, so the node is taken out just when the child at that row
        // is the very node added. value() gives null past the end of the list, and undo() then
        // changes nothing. The false argument keeps the node alive for the next redo().
        const int row = qMax(m_row, 0);
        if (node->children().value(row) == m_node && m_model->removeNodes(row, 1, parent, false))
            m_owns = true;
    }

    void redo() override
    {
        // Ownership passes to the tree when insertNode() succeeds. After a failure m_owns stays
        // true, so the destructor still frees the node and a later redo() may try again.
        const QModelIndex parent = m_model->indexFromPath(m_parentPath);
        if (m_model->nodeOf(parent) && m_owns && m_model->insertNode(m_row, m_node, parent))
            m_owns = false;
    }

private:
    Model *m_model;
    Node *m_node;
    QVector<int> m_parentPath;
    int m_row;
    bool m_owns = true;
};

// Moves nodes to a place in the tree: the tree shows copies sharing the
// objects while the command holds the moved nodes themselves.
template <typename ItemPointer, typename GroupPointer>
class UndoMoveTreeItems : public QUndoCommand
{
public:
    using Model = AssetTreeModel<ItemPointer, GroupPointer>;
    using Node = typename Model::Node;

    // destinationParent and destinationRow together name the group that receives the nodes;
    // insertRow is the place among that group's children. Row 0 inside the group at top-level row
    // 2 is thus (QModelIndex(), 2, 0). Paths and node pointers are read here, before anything
    // moves, so the indexes must be current when the command is built.
    UndoMoveTreeItems(Model *model, const QModelIndexList &indexes, const QModelIndex &destinationParent,
                      int destinationRow, int insertRow, QUndoCommand *parent)
        : QUndoCommand(parent)
        , m_model(model)
        , m_insertRow(insertRow)
    {
        const QModelIndex destination = model->index(destinationRow, 0, destinationParent);
        m_destinationPath = model->indexPath(destination);
        for (const QModelIndex &index : indexes)
            m_sources.append({model->indexPath(index), model->nodeOf(index)});
    }
    ~UndoMoveTreeItems() override
    {
        // After a redo the moved originals hang in no tree and belong to the command. A node that
        // redo() passed over still has a parent, and the tree keeps it.
        if (m_done)
            for (const Source &source : m_sources)
                if (!source.node->parent())
                    delete source.node;
    }

    void redo() override
    {
        QUndoCommand::redo();
        QVector<QPersistentModelIndex> sources;
        for (const Source &source : m_sources)
            sources.append(QPersistentModelIndex(m_model->indexFromPath(source.path)));
        // Persistent, because taking out nodes ahead of the destination shifts its row during the
        // loop.
        const QPersistentModelIndex destination(m_model->indexFromPath(m_destinationPath));
        // i is the row for the next copy; m_firstRow ends up as the row where the run of copies
        // begins once the originals are gone, which is what undo() needs. A negative insert row
        // counts as 0.
        int i = qMax(m_insertRow, 0);
        m_firstRow = i;
        m_moved = 0;
        for (const Source &source : m_sources) {
            Node *node = source.node;
            if (!node || !node->parent())
                continue;
            Node *target = m_model->nodeOf(destination);
            // A node never goes into itself or below itself.
            if (nodeContains(node, target))
                continue;
            // The copy goes in before the original comes out, so for a moment both stand in the
            // tree, and the row arithmetic below has to allow for that.
            auto *copy = new Node(*node, false);
            // A group is renamed just when it changes parent. Under the same parent the original
            // is still among the siblings, and its own name would look taken.
            if (!copy->isItem() && node->parent() != target)
                copy->setName(m_model->uniqueName(destination, copy->name()));
            if (target)
                m_model->insertNode(i, copy, destination);
            else
                delete copy;
            // Taking out an original that stood above its copy pulls the copy up by one, so the
            // next copy goes in at the same i. Example: A B C D, with A and B moved to row 3. A's
            // copy goes in at 3, A leaves row 0 and m_firstRow drops to 2; B's copy goes in at 3
            // again, B leaves and m_firstRow drops to 1. The result is C A B D, with the copies at
            // rows 1 and 2.
            int next = i + 1;
            if (node->parent() == target) {
                const int row = node->row();
                next = i < row ? i + 1 : i;
                if (row < m_insertRow)
                    --m_firstRow;
            }
            // The false argument takes the original out without deleting it, since undo() puts
            // this same node back. Its parent's index is looked up now because the insert may have
            // shifted it.
            m_model->removeNodes(node->row(), 1, m_model->indexForNode(node->parent()), false);
            ++m_moved;
            i = next;
        }
        // The destination's own path can change: when the group at top-level row 0 moves into the
        // one at row 2, the path {2} becomes {1}. undo() needs the new path, the next redo() the
        // old one.
        m_movedDestinationPath = m_model->indexPath(destination);
        m_done = true;
    }

    void undo() override
    {
        QUndoCommand::undo();
        const QPersistentModelIndex destination(m_model->indexFromPath(m_movedDestinationPath));
        // The copies go first, so that the rows in the source paths mean again what they meant
        // when the constructor read them.
        m_model->removeNodes(m_firstRow, m_moved, destination, true);
        for (const Source &source : m_sources) {
            // A source that has a parent was passed over by redo() and is still in its place.
            if (!source.node || source.node->parent() || source.path.isEmpty())
                continue;
            const QModelIndex parent = m_model->indexFromPath(source.path.mid(0, source.path.size() - 1));
            // The last number of a path counts the siblings before the move, so nodes return in
            // list order and a lower row has to come before a higher one of the same parent.
            m_model->insertNode(source.path.last(), source.node, parent);
        }
        m_done = false;
    }

private:
    struct Source
    {
        QVector<int> path;
        Node *node;
    };

    Model *m_model;
    QVector<Source> m_sources;
    QVector<int> m_destinationPath;
    int m_insertRow;
    QVector<int> m_movedDestinationPath;
    int m_firstRow = 0;
    int m_moved = 0;
    bool m_done = false;
};

// Takes nodes out of a tree; while done the command holds them.
template <typename ItemPointer, typename GroupPointer>
class UndoRemoveTreeItems : public QUndoCommand
{
public:
    using Model = AssetTreeModel<ItemPointer, GroupPointer>;
    using Node = typename Model::Node;

    UndoRemoveTreeItems(ProjectController *controller, Model *model, const QModelIndexList &indexes,
                        QUndoCommand *parent)
        : QUndoCommand(parent)
        , m_controller(controller)
        , m_model(model)
        , m_indexes(model->normalizedIndexes(indexes))
    {
    }
    ~UndoRemoveTreeItems() override
    {
        // While the removal is in force, a node without a parent belongs to this command; after
        // undo() the tree has it back.
        if (m_done)
            for (const Removed &removed : m_removed)
                if (!removed.node->parent())
                    delete removed.node;
    }

    void redo() override
    {
        QUndoCommand::redo();
        m_removed.clear();
        // Parent and row are noted for the whole list before the first removal, so the rows are
        // those of the untouched tree.
        for (const QModelIndex &index : m_indexes) {
            Node *node = index.isValid() ? m_model->nodeOf(index) : nullptr;
            if (node && node->parent())
                m_removed.append({node, node->parent(), index.row()});
        }
        m_model->removeIndexes(m_indexes, false);
        m_done = true;
        m_controller->renderProject();
    }

    void undo() override
    {
        QUndoCommand::undo();
        // Nodes return in the order they were noted, lower rows first. With rows 1 and 3 taken
        // from A B C D, A C becomes A B C and then A B C D; D first would find no row 3 to go to.
        for (const Removed &removed : m_removed) {
            m_model->insertNode(removed.row, removed.node, m_model->indexForNode(removed.parent));
        }
        m_done = false;
        m_controller->renderProject();
    }

private:
    struct Removed
    {
        Node *node;
        // Kept as a node, not an index, because rows may differ by the time undo() runs; it has to
        // be the same object then.
        Node *parent;
        int row;
    };

    ProjectController *m_controller;
    Model *m_model;
    QModelIndexList m_indexes;
    QVector<Removed> m_removed;
    bool m_done = false;
};

// Appends a node for an item to a group; undo removes the group's last
// child again.
template <typename ItemPointer, typename GroupPointer>
class UndoAddTreeItem : public QUndoCommand
{
public:
    using Model = AssetTreeModel<ItemPointer, GroupPointer>;
    using Node = typename Model::Node;

    // A null m_parentNode stands for an invalid parent index. The item is held here so that redo()
    // can wrap it in a node again after an undo.
    UndoAddTreeItem(Model *model, const QModelIndex &parentIndex, ItemPointer item, QUndoCommand *parent = nullptr)
        : QUndoCommand(parent)
        , m_model(model)
        , m_parentNode(parentIndex.isValid() ? model->nodeOf(parentIndex) : nullptr)
        , m_item(std::move(item))
    {
    }

    void redo() override
    {
        const QModelIndex parent = parentIndex();
        Node *node = m_model->nodeOf(parent);
        // A new node for each run, around the same item, because undo() gives up the old one.
        if (node)
            m_model->insertNode(node->children().size(), new Node(m_item, nullptr), parent);
    }

    void undo() override
    {
        // The undo stack runs backwards, so whatever was appended later is gone again and the last
        // child is the one redo() added. The true argument leaves the node's disposal to the
        // model, as this command keeps no pointer to it.
        const QModelIndex parent = parentIndex();
        Node *node = m_model->nodeOf(parent);
        if (node && !node->children().isEmpty())
            m_model->removeNodes(node->children().size() - 1, 1, parent, true);
    }

private:
    // The parent node's current place, found again at every run.
    QModelIndex parentIndex() const { return m_parentNode ? m_model->indexForNode(m_parentNode) : QModelIndex(); }

    Model *m_model;
    Node *m_parentNode;
    ItemPointer m_item;
};

// Puts a duplicate of each item right after it; undo drops the duplicates.
template <typename ItemPointer, typename GroupPointer>
class UndoDuplicateTreeItems : public QUndoCommand
{
public:
    using Model = AssetTreeModel<ItemPointer, GroupPointer>;
    using Node = typename Model::Node;

    UndoDuplicateTreeItems(ProjectController *controller, Model *model, const QModelIndexList &indexes,
                           QUndoCommand *parent = nullptr)
        : QUndoCommand(parent)
        , m_controller(controller)
        , m_model(model)
    {
        // An index is listed just when its data for role 257 is true, so the command may hold
        // fewer entries than were passed in, or none.
        for (const QModelIndex &index : indexes)
            if (index.data(257).toBool())
                m_paths.append(model->indexPath(index));
    }

    void redo() override
    {
        // The places become persistent indexes before the first insert, because a new node shifts
        // the rows below it. With A B both duplicated, A's copy takes row 1, B moves to row 2 and
        // its copy goes to row 3.
        QVector<QPersistentModelIndex> sources;
        for (const QVector<int> &path : m_paths)
            sources.append(QPersistentModelIndex(m_model->indexFromPath(path)));
        m_duplicates.clear();
        ProjectSP project = m_controller->project();
        const QString nameTemplate = ProjectController::tr("%1 copy");
        for (const QPersistentModelIndex &source : sources) {
            const ItemPointer item = source.data(Qt::UserRole).template value<ItemPointer>();
            if (!source.isValid() || !item)
                continue;
            // A redo duplicates anew, so these are other objects than in the former run;
            // m_duplicates lists the ones now in the tree.
            const ItemPointer duplicate = item->duplicate(project.data(), nameTemplate);
            m_model->insertNode(source.row() + 1, new Node(duplicate, nullptr), source.parent());
            m_duplicates.append(duplicate);
        }
    }

    void undo() override
    {
        // Looked up by object, not by row, so removing one duplicate cannot mislead the search for
        // the next.
        for (const ItemPointer &duplicate : m_duplicates) {
            const QModelIndex index = m_model->indexOf(duplicate.data());
            if (index.isValid())
                m_model->removeIndex(index, true);
        }
        m_duplicates.clear();
    }

private:
    ProjectController *m_controller;
    Model *m_model;
    QVector<QVector<int>> m_paths;
    QVector<ItemPointer> m_duplicates;
};

// Recomputes what depends on the light tree, after a change in either
// direction.
class UndoLightGroupChange : public QUndoCommand
{
public:
    UndoLightGroupChange(ProjectController *controller, const QString &text, QUndoCommand *parent);
    void undo() override;
    void redo() override;

private:
    void refresh();

    ProjectController *m_controller;
};

// Drops the light group states of groups the project no longer has.
class UndoRemoveLightGroupState : public QUndoCommand
{
public:
    UndoRemoveLightGroupState(ProjectSP project, QUndoCommand *parent);
    void undo() override;
    void redo() override;

protected:
    void pruneLightGroupStates(const LookSP &look);

    ProjectSP m_project;
    QVector<QVector<LightStateSP>> m_savedStates;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom

namespace Hueloom {
namespace Solum {
namespace UI {

template <typename ItemPointer, typename GroupPointer>
void ProjectController::addTreeGroup(AssetTreeModel<ItemPointer, GroupPointer> *model, const QModelIndexList &indexes,
                                     const QString &text, const QString &name, GroupPointer group)
{
    // Without a selection the group goes to the end of the top level, and one command is enough.
    if (indexes.isEmpty()) {
        auto *command = new UndoAddTreeGroup<ItemPointer, GroupPointer>(model, QModelIndex(), model->rowCount(), name,
                                                                        group, nullptr);
        command->setText(text);
        m_undoStack->push(command);
        return;
    }
    QModelIndexList normalized = model->normalizedIndexes(indexes);
    const QModelIndex first = normalized.first();
    const QModelIndex parent = first.parent();
    const int row = first.row();
    // Adding the group and moving the nodes into it form one macro, so a single undo reverts both.
    // push() runs the first command right away, so the group already stands at `row` when the move
    // is built.
    m_undoStack->beginMacro(text);
    m_undoStack->push(new UndoAddTreeGroup<ItemPointer, GroupPointer>(model, parent, row, name, group, nullptr));
    // The new group took the first node's row and pushed its siblings down by one, while these
    // indexes were read before that. With B at row 1 and D at row 3 selected, the group sits at 1
    // and the indexes become rows 2 and 4. This counts on the first index being the topmost of its
    // siblings.
    for (QModelIndex &index : normalized)
        if (index.parent() == parent)
            index = index.sibling(index.row() + 1, 0);
    // (parent, row) is the new group, and 0 places the nodes from its first row on.
    m_undoStack->push(new UndoMoveTreeItems<ItemPointer, GroupPointer>(model, normalized, parent, row, 0, nullptr));
    m_undoStack->endMacro();
}

template <typename ItemPointer, typename GroupPointer>
void ProjectController::removeTreeItems(AssetTreeModel<ItemPointer, GroupPointer> *model,
                                        const QModelIndexList &indexes, const QString &text)
{
    auto *command = new UndoRemoveTreeItems<ItemPointer, GroupPointer>(this, model, indexes, nullptr);
    command->setText(text);
    // The stack owns the command from here, and the nodes are already out of the tree when this
    // returns.
    m_undoStack->push(command);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom

namespace Hueloom {
namespace Solum {
namespace UI {

template <typename ItemPointer, typename GroupPointer>
void pushUndoAddTreeItem(ProjectController *controller, AssetTreeModel<ItemPointer, GroupPointer> *model,
                         const QModelIndex &parent, ItemPointer item, const QString &text)
{
    auto *command = new UndoAddTreeItem<ItemPointer, GroupPointer>(model, parent, std::move(item));
    command->setText(text);
    controller->undoStack()->push(command);
}

template <typename ItemPointer, typename GroupPointer>
void pushUndoAddTreeGroup(ProjectController *controller, AssetTreeModel<ItemPointer, GroupPointer> *model,
                          const QModelIndexList &indexes, const QString &text, const QString &name, GroupPointer group)
{
    controller->addTreeGroup(model, indexes, text, name, std::move(group));
}

template <typename ItemPointer, typename GroupPointer>
void pushUndoDuplicateTreeItems(ProjectController *controller, AssetTreeModel<ItemPointer, GroupPointer> *model,
                                const QModelIndexList &indexes, const QString &text)
{
    auto *command = new UndoDuplicateTreeItems<ItemPointer, GroupPointer>(controller, model, indexes);
    command->setText(text);
    controller->undoStack()->push(command);
}

// Refuses, and pushes nothing, when the destination lies in a moved node.
template <typename ItemPointer, typename GroupPointer>
bool pushUndoMoveTreeItems(ProjectController *controller, AssetTreeModel<ItemPointer, GroupPointer> *model,
                           const QModelIndexList &indexes, const QModelIndex &grandparent, int parentRow,
                           int destinationRow, const QString &text)
{
    using Node = typename AssetTreeModel<ItemPointer, GroupPointer>::Node;
    const QModelIndexList normalized = model->normalizedIndexes(indexes);
    const QModelIndex destination = model->index(parentRow, 0, grandparent);
    Node *target = model->nodeOf(destination);
    // Here one bad node turns down the whole move, while the same test in redo() just passes over
    // that node. nodeContains() is true for the node itself, so a group dropped onto itself is
    // refused too. A null target is refused by none of the nodes.
    for (const QModelIndex &index : normalized) {
        Node *node = model->nodeOf(index);
        if (index.isValid() && node && nodeContains(node, target))
            return false;
    }
    auto *command = new UndoMoveTreeItems<ItemPointer, GroupPointer>(model, normalized, grandparent, parentRow,
                                                                     destinationRow, nullptr);
    command->setText(text);
    controller->undoStack()->push(command);
    return true;
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
