#pragma once

#include "ui/slx/AssetTreeModel.h"
#include "ui/slx/ProjectController.h"

#include <QPersistentModelIndex>
#include <QUndoCommand>

namespace Hueloom {
namespace Solum {
namespace UI {

// Adds a group node to a tree; while undone the command holds the node.
template <typename ItemPointer, typename GroupPointer>
class UndoAddTreeGroup : public QUndoCommand
{
public:
    using Model = AssetTreeModel<ItemPointer, GroupPointer>;
    using Node = typename Model::Node;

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
        if (!m_node->parent())
            delete m_node;
    }

    void undo() override
    {
        const QModelIndex parent = m_model->indexFromPath(m_parentPath);
        Node *node = m_model->nodeOf(parent);
        if (!node)
            return;
        const int row = qMax(m_row, 0);
        if (node->children().value(row) == m_node)
            m_model->removeNodes(row, 1, parent, false);
    }

    void redo() override
    {
        const QModelIndex parent = m_model->indexFromPath(m_parentPath);
        if (m_model->nodeOf(parent) && !m_node->parent())
            m_model->insertNode(m_row, m_node, parent);
    }

private:
    Model *m_model;
    Node *m_node;
    QVector<int> m_parentPath;
    int m_row;
};

// Moves nodes to a place in the tree: the tree shows copies sharing the
// objects while the command holds the moved nodes themselves.
template <typename ItemPointer, typename GroupPointer>
class UndoMoveTreeItems : public QUndoCommand
{
public:
    using Model = AssetTreeModel<ItemPointer, GroupPointer>;
    using Node = typename Model::Node;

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
        const QPersistentModelIndex destination(m_model->indexFromPath(m_destinationPath));
        int i = qMax(m_insertRow, 0);
        m_firstRow = i;
        for (const Source &source : m_sources) {
            Node *node = source.node;
            if (!node || !node->parent())
                continue;
            Node *target = m_model->nodeOf(destination);
            auto *copy = new Node(*node, false);
            if (!copy->isItem() && node->parent() != target)
                copy->setName(m_model->uniqueName(destination, copy->name()));
            if (target)
                m_model->insertNode(i, copy, destination);
            else
                delete copy;
            int next = i + 1;
            if (node->parent() == target) {
                const int row = node->row();
                next = i < row ? i + 1 : i;
                if (row < m_insertRow)
                    --m_firstRow;
            }
            m_model->removeNodes(node->row(), 1, m_model->indexForNode(node->parent()), false);
            i = next;
        }
        m_movedDestinationPath = m_model->indexPath(destination);
        m_done = true;
    }

    void undo() override
    {
        QUndoCommand::undo();
        const QPersistentModelIndex destination(m_model->indexFromPath(m_movedDestinationPath));
        m_model->removeNodes(m_firstRow, m_sources.size(), destination, true);
        for (const Source &source : m_sources) {
            if (!source.node || source.node->parent() || source.path.isEmpty())
                continue;
            const QModelIndex parent = m_model->indexFromPath(source.path.mid(0, source.path.size() - 1));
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
        if (m_done)
            for (const Removed &removed : m_removed)
                if (!removed.node->parent())
                    delete removed.node;
    }

    void redo() override
    {
        QUndoCommand::redo();
        m_removed.clear();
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
        Node *parent;
        int row;
    };

    ProjectController *m_controller;
    Model *m_model;
    QModelIndexList m_indexes;
    QVector<Removed> m_removed;
    bool m_done = false;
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
    m_undoStack->beginMacro(text);
    m_undoStack->push(new UndoAddTreeGroup<ItemPointer, GroupPointer>(model, parent, row, name, group, nullptr));
    for (QModelIndex &index : normalized)
        if (index.parent() == parent)
            index = index.sibling(index.row() + 1, 0);
    m_undoStack->push(new UndoMoveTreeItems<ItemPointer, GroupPointer>(model, normalized, parent, row, 0, nullptr));
    m_undoStack->endMacro();
}

template <typename ItemPointer, typename GroupPointer>
void ProjectController::removeTreeItems(AssetTreeModel<ItemPointer, GroupPointer> *model,
                                        const QModelIndexList &indexes, const QString &text)
{
    auto *command = new UndoRemoveTreeItems<ItemPointer, GroupPointer>(this, model, indexes, nullptr);
    command->setText(text);
    m_undoStack->push(command);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
