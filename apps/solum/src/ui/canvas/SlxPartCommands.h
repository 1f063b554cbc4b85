/*
 * Declares undoable commands that move 3D parts between groups, each class building on the one
 * before it. The base class routes redo and undo through two protected methods that take a save
 * flag. A derived command can therefore run the move or its reversal without saving and combine it
 * with its own change to the groups.
 */
#pragma once

#include "model/slx/Part.h"

#include <QList>
#include <QPointer>
#include <QUndoCommand>
#include <QVariantList>

namespace Hueloom {
namespace Canvas {
namespace UI {

struct MovedPart
{
    Solum::PartSP part;
    ObjectSP oldParent;
    // Holds -1 until a redo has looked the part up, so it is no valid position before then.
    int oldIndex = -1; // where the last redo found it
};

// Moves parts of a 3D project into a group; the project's resource is saved
// after each redo and undo.
class MoveSlxPartsCommand : public QUndoCommand
{
public:
    MoveSlxPartsCommand(Solum::PartGroup *target, int insertIndex, const QList<Solum::PartSP> &parts,
                        const QVariantList &selection, QObject *undoStack, const QString &text = QString());
    void redo() override { moveParts(true); }
    void undo() override { restoreParts(true); }

protected:
    void moveParts(bool save);
    void restoreParts(bool save);
    void saveProject() const;

    ObjectPointer<Solum::PartGroup> m_target;
    int m_insertIndex;
    QList<MovedPart> m_movedParts;
    QVariantList m_selection;
    // A QPointer turns null by itself when the object is destroyed, so it has to be tested before
    // use.
    QPointer<QObject> m_undoStack;

private:
    void finish(bool save);
};

class GroupSlxPartsCommand : public MoveSlxPartsCommand
{
public:
    GroupSlxPartsCommand(Solum::PartGroup *parentGroup, Solum::PartGroup *newGroup, const QList<Solum::PartSP> &parts,
                         const QVariantList &selection, QObject *undoStack, const QString &text = QString());
    void redo() override;
    void undo() override;

protected:
    void insertGroup(Solum::PartGroup *group, const QString &name);
    void removeGroup(Solum::PartGroup *group);

    ObjectPointer<Solum::PartGroup> m_parentGroup;
    int m_groupIndex = 0;
};

class RemoveSlxPartGroupCommand : public GroupSlxPartsCommand
{
public:
    explicit RemoveSlxPartGroupCommand(Solum::PartGroup *group);
    void redo() override;
    void undo() override;

private:
    ObjectPointer<Solum::PartGroup> m_removedGroup;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
