/*
 * Moves parts between the groups of a project's tree as undoable commands, with two commands on
 * top that create and dissolve a group. moveParts notes each part's old place and puts it into the
 * target, and restoreParts goes back through the same notes. Grouping inserts the group before the
 * parts move in, while removal moves the children out before the group goes; undo reverses each
 * order. Both passes end in finish, and the group commands save only when the tree is complete.
 */
#include "ui/canvas/SlxPartCommands.h"

#include "model/base/AssetHelpers.h"
#include "model/brookhold/Resource.h"
#include "model/slx/Project.h"

#include <QCoreApplication>
#include <QIcon>
#include <QSet>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace

MoveSlxPartsCommand::MoveSlxPartsCommand(Solum::PartGroup *target, int insertIndex, const QList<Solum::PartSP> &parts,
                                         const QVariantList &selection, QObject *undoStack, const QString &text)
    : QUndoCommand(text.isEmpty() ? translated("Hueloom::Canvas::UI::MoveSlxPartsCommand", "Move Parts") : text)
    , m_target(target)
    , m_insertIndex(insertIndex)
    , m_selection(selection)
    , m_undoStack(undoStack)
{
    // Null parts are dropped here, so the later loops use each part unchecked. The old index stays
    // -1 until moveParts reads it.
    for (const Solum::PartSP &part : parts)
        if (part)
            m_movedParts.append(MovedPart{part, part->parentObject(), -1});
}

// The parts land side by side in list order from m_insertIndex. With children A, B, C, D and index
// 3 for A and B, A leaves index 0, the position drops to 2 and A goes in there; B does the same,
// which gives C, A, B, D. A negative index is passed on unchanged for each part.
void MoveSlxPartsCommand::moveParts(bool save)
{
    if (!m_target)
        return;
    int position = m_insertIndex;
    for (MovedPart &moved : m_movedParts) {
        // A group never goes into its own subtree.
        if (moved.part.data() == m_target.data()
            || m_target->isChildOfRecurent(static_cast<const Object *>(moved.part.data())))
            continue;
        // Read just before the removal, so it counts the moves already made: in the example both A
        // and B note index 0.
        const int current = moved.part->childIndex();
        moved.oldIndex = current;
        const bool inTarget = moved.oldParent.data() == m_target.data();
        if (!(inTarget && current == position)) {
            if (inTarget && current < position)
                --position; // the removal shifts the later children up
            moved.part->removeFromParent();
            moved.part->insertToParent(m_target.data(), position, false);
        }
        if (position >= 0)
            ++position;
    }
    finish(save);
}

void MoveSlxPartsCommand::restoreParts(bool save)
{
    if (!m_target)
        return;
    // Backwards, because each old index is valid only with the earlier moves still in place. In
    // the example B returns to 0, then A to 0, which gives A, B, C, D again.
    for (auto it = m_movedParts.rbegin(); it != m_movedParts.rend(); ++it) {
        MovedPart &moved = *it;
        if (moved.part->parentObject().data() == moved.oldParent.data() && moved.part->childIndex() == moved.oldIndex)
            continue;
        moved.part->removeFromParent();
        if (moved.oldParent)
            moved.part->insertToParent(moved.oldParent.data(), moved.oldIndex, false);
    }
    finish(save);
}

// Callers must have checked m_target, which is used here without a test.
void MoveSlxPartsCommand::finish(bool save)
{
    if (Solum::Project *project = m_target->owningProject()) {
        // The renderer draws the groups' pictures again on demand.
        for (const Solum::PartGroupSP &group : project->partGroups()) {
            group->setTextureUV(OpenGL::Texture());
            group->setTextureRefrShading(OpenGL::Texture());
            group->setThumbnail(QIcon(), Oberline::Base::Hash());
        }
        project->updateEffectiveParts();
    }
    if (save)
        saveProject();
    // Called by name, so the object needs an invokable select that takes a QVariantList. Redo and
    // undo pass the same selection.
    if (m_undoStack)
        QMetaObject::invokeMethod(m_undoStack, "select", Q_ARG(QVariantList, m_selection));
}

void MoveSlxPartsCommand::saveProject() const
{
    Solum::Project *project = m_target ? m_target->owningProject() : nullptr;
    if (project && project->owningResource())
        project->owningResource()->save(false, Brookhold::Resource::SaveMode_Root);
}

GroupSlxPartsCommand::GroupSlxPartsCommand(Solum::PartGroup *parentGroup, Solum::PartGroup *newGroup,
                                           const QList<Solum::PartSP> &parts, const QVariantList &selection,
                                           QObject *undoStack, const QString &text)
    : MoveSlxPartsCommand(newGroup, -1, parts, selection, undoStack,
                          text.isEmpty() ? translated("Hueloom::Canvas::UI::GroupSlxPartsCommand", "Group Parts")
                                         : text)
    , m_parentGroup(parentGroup)
{
    // Identifier 0 counts as not yet set; a group that has one keeps it. The new one avoids those
    // of all groups in the project.
    if (newGroup && newGroup->identifier() == 0) {
        QSet<int> used;
        if (Solum::Project *project = newGroup->owningProject())
            for (const Solum::PartGroupSP &group : project->partGroups())
                used.insert(group->identifier());
        newGroup->setIdentifier(AssetHelpers::uniqueIdentifier(used));
    }
}

// The project keeps its groups in a list besides the tree, so the group is entered in both;
// removeGroup takes it out of both.
void GroupSlxPartsCommand::insertGroup(Solum::PartGroup *group, const QString &name)
{
    Solum::Project *project = group->owningProject();
    if (project) {
        QList<Solum::PartGroupSP> groups = project->partGroups();
        groups.append(Solum::PartGroupSP(group));
        project->setPartGroups(groups);
    }
    group->insertToParent(m_parentGroup.data(), m_groupIndex, false);
    if (project)
        project->renamePart(group, name);
}

void GroupSlxPartsCommand::removeGroup(Solum::PartGroup *group)
{
    if (Solum::Project *project = group->owningProject()) {
        QList<Solum::PartGroupSP> groups = project->partGroups();
        for (int i = 0; i < groups.size(); ++i) {
            if (groups.at(i).data() == group) {
                groups.removeAt(i);
                break;
            }
        }
        project->setPartGroups(groups);
    }
    // Noted before the removal, so that the next insertGroup puts the group back in the same
    // place.
    m_groupIndex = group->childIndex();
    group->removeFromParent();
}

void GroupSlxPartsCommand::redo()
{
    if (!m_parentGroup || !m_target)
        return;
    // The group has to be in the tree before the parts move into it.
    insertGroup(m_target.data(), translated("Hueloom::Canvas::UI::GroupSlxPartsCommand", "New Group"));
    moveParts(true);
}

void GroupSlxPartsCommand::undo()
{
    if (!m_parentGroup || !m_target)
        return;
    // The project is saved once the group is gone.
    const ObjectPointer<Solum::PartGroup> group = m_target;
    // The parts leave first, or they would go out of the tree along with the group.
    restoreParts(false);
    removeGroup(group.data());
    saveProject();
}

// The parent is both the target of the children and the home of the group, so the children move up
// one level.
RemoveSlxPartGroupCommand::RemoveSlxPartGroupCommand(Solum::PartGroup *group)
    : GroupSlxPartsCommand(group ? group->parentGroup() : nullptr, group ? group->parentGroup() : nullptr,
                           group ? group->childParts() : QList<Solum::PartSP>(), QVariantList(), nullptr,
                           translated("Hueloom::Canvas::UI::RemoveSlxPartGroupCommand", "Delete Group"))
    , m_removedGroup(group)
{
    // The children take the group's place. With X, G, Y in the parent and a, b in G, the index is
    // 1 and the move gives X, a, b, G, Y; G is then removed from index 3, where undo inserts it
    // again.
    m_insertIndex = group ? group->childIndex() : -1;
}

void RemoveSlxPartGroupCommand::redo()
{
    if (!m_parentGroup || !m_removedGroup)
        return;
    // Not saved yet, as the emptied group is still in the tree; saveProject follows its removal.
    moveParts(false);
    removeGroup(m_removedGroup.data());
    saveProject();
}

void RemoveSlxPartGroupCommand::undo()
{
    if (!m_parentGroup || !m_removedGroup)
        return;
    // The group must be back before restoreParts, which returns the children to it as their old
    // parent.
    insertGroup(m_removedGroup.data(), m_removedGroup->name());
    restoreParts(true);
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
