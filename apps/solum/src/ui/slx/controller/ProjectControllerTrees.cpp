/*
 * Deletes looks, adds and deletes light groups and reorders lights, all as undoable work on the
 * controller's undo stack. The methods build commands and push them; the tree and the look states
 * change when the stack runs a command, at once on push and again on redo. A light group has to
 * match in two places: the tree, and the group states of every look including the working one.
 * States therefore go in before their group and are dropped after it, and undo, which runs
 * backwards, keeps the same rule.
 */
#include "model/base/AssetHelpers.h"
#include "ui/slx/LightModel.h"
#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/TreeEditCommands.h"

#include <QCoreApplication>

#include <functional>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

// Gives a new light group a state in every look; undone, the states of
// groups the project no longer has are dropped again.
class UndoAddLightGroupState : public UndoRemoveLightGroupState
{
public:
    UndoAddLightGroupState(ProjectSP project, const LightSP &group, QUndoCommand *parent)
        : UndoRemoveLightGroupState(std::move(project), parent)
    {
        // One list is saved per look in the order of looks(), and the working look's list comes
        // last. Each is the look's present list with the new state at its end.
        for (const LookSP &look : m_project->looks()) {
            QVector<LightStateSP> states = look->lightGroupStates();
            states.append(LightStateSP(new LightState(group, look.data())));
            m_savedStates.append(states);
        }
        LookSP working = m_project->workingLook();
        QVector<LightStateSP> states = working->lightGroupStates();
        states.append(LightStateSP(new LightState(group, working.data())));
        m_savedStates.append(states);
    }
    // The base class restores the saved lists on undo and drops states on redo. As the saved lists
    // already hold the new state, swapping the two directions turns a removal into an addition.
    void redo() override { UndoRemoveLightGroupState::undo(); }
    void undo() override { UndoRemoveLightGroupState::redo(); }
};

} // namespace

void ProjectController::removeLooks(const QModelIndexList &indexes)
{
    if (!m_project || !m_lookModel)
        return;
    using Move = UndoMoveTreeItems<LookSP, AssetSP>;
    // A copy, because the original look is taken out of it. If that look was the whole selection,
    // the list ends up empty and nothing is pushed.
    QModelIndexList list = indexes;
    bool macro = false;
    if (LookSP original = Look::getOriginalLook(m_project->looks())) {
        const QModelIndex originalIndex = m_lookModel->indexOf(original.data());
        if (originalIndex.isValid()) {
            const int at = list.indexOf(originalIndex);
            if (at >= 0)
                list.removeAt(at);
            // A selected group would take the original look with it, so dropping the look from the
            // list is not enough. One move will do however deep it sits: at the top level it is
            // outside all of its groups, hence the break.
            for (QModelIndex up = originalIndex.parent(); up.isValid(); up = up.parent()) {
                if (!list.contains(up))
                    continue;
                // The original look never goes: it leaves the group first.
                m_undoStack->beginMacro(tr("Remove Looks"));
                macro = true;
                // The invalid parent and row -1 stand for the top level, and rowCount() places the
                // look behind the last row there.
                auto *move = new Move(m_lookModel, m_lookModel->normalizedIndexes({originalIndex}), QModelIndex(), -1,
                                      m_lookModel->rowCount(), nullptr);
                move->setText(tr("Reorder Looks"));
                m_undoStack->push(move);
                break;
            }
        }
    }
    if (!list.isEmpty())
        removeTreeItems(m_lookModel, m_lookModel->normalizedIndexes(list), tr("Remove Looks"));
    // The macro makes the move and the removal one undo step. It must be closed here, or later
    // commands would be swallowed by it.
    if (macro)
        m_undoStack->endMacro();
}

void ProjectController::addLightGroup(const QModelIndexList &indexes)
{
    if (!m_project || !m_lightModel)
        return;
    LightSP group(new Light());
    QSet<int> identifiers;
    for (const LightSP &existing : m_project->lightGroups())
        if (existing)
            identifiers.insert(existing->identifier());
    group->setIdentifier(AssetHelpers::uniqueIdentifier(identifiers));
    m_undoStack->beginMacro(tr("Add Light Group"));
    // The same kind of command opens and closes the macro, so one of the pair runs after the tree
    // has changed in either direction: the last one on redo, this one on undo.
    m_undoStack->push(new UndoLightGroupChange(this, QString(), nullptr));
    // Pushed before the group itself. Undo then takes the group out of the project first, which is
    // what lets this command find its states without a group and drop them.
    m_undoStack->push(new UndoAddLightGroupState(m_project, group, nullptr));
    addTreeGroup<LightSP, LightSP>(m_lightModel, indexes, QString(), QStringLiteral("New Group"), group);
    m_undoStack->push(new UndoLightGroupChange(this, QString(), nullptr));
    m_undoStack->endMacro();
}

void ProjectController::removeLightGroups(const QModelIndexList &indexes)
{
    if (!m_project || !m_lightModel)
        return;
    using Node = LightTreeModel::Node;
    const QVector<Node *> groups = m_lightModel->groupNodesForIndexes(indexes);
    if (groups.isEmpty())
        return;
    // The commands below name this one as parent and are owned by it. None runs before the push at
    // the end, so all indexes are read from the unchanged tree.
    auto *command = new UndoLightGroupChange(this, tr("Remove Light Groups"), nullptr);
    QModelIndexList removals;
    for (Node *group : groups) {
        const QModelIndex index = m_lightModel->indexForNode(group);
        removals.append(index);
        QModelIndexList lights;
        // The lambda calls itself for subgroups, whose lights must be rescued too; that needs a
        // declared type, which auto could not give.
        std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &parent) {
            for (int row = 0; row < m_lightModel->rowCount(parent); ++row) {
                const QModelIndex child = m_lightModel->index(row, 0, parent);
                if (m_lightModel->nodeOf(child)->isItem())
                    lights.append(child);
                else
                    collect(child);
            }
        };
        collect(index);
        if (lights.isEmpty())
            continue;
        // The lights stay: they go to the end of the group's parent.
        const QModelIndex parent = index.parent();
        // The target is named by grandparent and row. For a group inside the top-level group at
        // row 3 that is an invalid index and 3; for a top-level group it is an invalid index and
        // -1.
        new UndoMoveTreeItems<LightSP, LightSP>(m_lightModel, lights, parent.parent(),
                                                parent.isValid() ? parent.row() : -1, m_lightModel->rowCount(parent),
                                                command);
    }
    new UndoRemoveTreeItems<LightSP, LightSP>(this, m_lightModel, m_lightModel->normalizedIndexes(removals), command);
    // Comes after the removal, since it drops the states of groups that are gone by then. On undo
    // it runs first and the states are back before the groups.
    new UndoRemoveLightGroupState(m_project, command);
    m_undoStack->push(command);
}

void ProjectController::moveLights(const QModelIndexList &indexes, const QModelIndex &parent, int groupRow, int row)
{
    if (!m_lightModel)
        return;
    auto *command = new UndoLightGroupChange(this, tr("Reorder Lights"), nullptr);
    new UndoMoveTreeItems<LightSP, LightSP>(m_lightModel, m_lightModel->normalizedIndexes(indexes), parent, groupRow,
                                            row, command);
    m_undoStack->push(command);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
