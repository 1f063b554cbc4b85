/*
 * Undo commands for edits to light groups. One runs its child commands and then refreshes what
 * depends on the lights; the other drops look states whose light has left the project and puts
 * them back on undo.
 */
#include "ui/slx/TreeEditCommands.h"

namespace Hueloom {
namespace Solum {
namespace UI {

UndoLightGroupChange::UndoLightGroupChange(ProjectController *controller, const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_controller(controller)
{
}

void UndoLightGroupChange::undo()
{
    // Children are undone first, in reverse order, so the refresh sees their finished result.
    QUndoCommand::undo();
    refresh();
}

void UndoLightGroupChange::redo()
{
    QUndoCommand::redo();
    refresh();
}

void UndoLightGroupChange::refresh()
{
    // Without a project the updates are skipped, but the render call and both signals still go
    // out.
    if (ProjectSP project = m_controller->project()) {
        project->updateEffectiveLights();
        LookSP working = project->workingLook();
        working->updateEnabledState();
        working->updateEffectiveColors();
    }
    m_controller->renderProject();
    emit m_controller->lightPropertyChanged();
    emit m_controller->lightLockChanged();
}

UndoRemoveLightGroupState::UndoRemoveLightGroupState(ProjectSP project, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_project(std::move(project))
{
}

void UndoRemoveLightGroupState::pruneLightGroupStates(const LookSP &look)
{
    const QVector<LightStateSP> states = look->lightGroupStates();
    // Saves the whole list before pruning, one entry per look, even if nothing is dropped; undo
    // relies on these positions.
    m_savedStates.append(states);
    const QVector<LightSP> &groups = m_project->lightGroups();
    QVector<LightStateSP> kept;
    for (const LightStateSP &state : states) {
        const LightSP light = state->light();
        for (const LightSP &group : groups)
            if (group.data() == light.data()) {
                kept.append(state);
                break;
            }
    }
    look->setLightGroupStates(kept);
}

void UndoRemoveLightGroupState::redo()
{
    // Run this after the groups have left the project, since states are kept by comparing against
    // its current list. Clearing stops a repeated redo from piling up entries.
    m_savedStates.clear();
    for (const LookSP &look : m_project->looks())
        pruneLightGroupStates(look);
    m_project->handleLooksChange();
    // Pruned last, so the working look's states are the final entry.
    pruneLightGroupStates(m_project->workingLook());
}

void UndoRemoveLightGroupState::undo()
{
    // Looks added since the redo keep what they have.
    const QVector<LookSP> &looks = m_project->looks();
    // Three looks give four entries: indices 0 to 2 are restored here, and entry 3 is left for the
    // working look.
    for (int i = 0; i < looks.size() && i + 1 < m_savedStates.size(); ++i)
        looks[i]->setLightGroupStates(m_savedStates[i]);
    m_project->handleLooksChange();
    if (!m_savedStates.isEmpty())
        m_project->workingLook()->setLightGroupStates(m_savedStates.last());
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
