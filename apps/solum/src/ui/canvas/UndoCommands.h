/*
 * Holds the undoable steps of the canvas editor, each a QUndoCommand that remembers both sides of
 * a change so that undo and redo can put either back. QUndoStack calls redo() during push, so
 * creating a command and pushing it is enough to run it. Steps that are given a command id can be
 * folded into the step before them; the others keep the default id of -1 and stay separate.
 * Insertions and removals share one implementation, a removal being the matching insertion with
 * undo and redo swapped.
 */
#pragma once

#include "model/base/Object.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obcolorassignment.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblinkeditemsgroup.h"
#include "model/canvas/oblivematerial.h"
#include "model/canvas/obobjectstate.h"
#include "model/canvas/obvariation.h"

#include <QPointer>
#include <QSet>
#include <QUndoCommand>
#include <QVariant>
#include <QVector>

namespace Hueloom {
namespace Canvas {
namespace UI {

// The QObject a value holds, or null (plain object pointers and counted
// model pointers alike).
QObject *objectOfValue(const QVariant &value);

// One recorded property change. Model objects it names (the object and
// object values) are kept alive by it.
class PropertyChange
{
public:
    PropertyChange() = default;
    PropertyChange(QObject *object, const QString &propertyName, const QVariant &oldValue, const QVariant &newValue,
                   bool autoSaveBlocked);

    QObject *object() const { return m_object; }
    const QString &propertyName() const { return m_propertyName; }
    const QVariant &oldValue() const { return m_oldValue; }
    const QVariant &newValue() const { return m_newValue; }
    bool autoSaveBlocked() const { return m_autoSaveBlocked; }
    // Replaces only the new side; there is no setter for the old one, so undo keeps its first
    // target. A change recorded as 1 to 2 and given 5 here runs from 1 to 5.
    void setNewValue(const QVariant &value);

    // Writes the value; a 3D part's repository is saved unless saving was
    // blocked when the change was recorded.
    void apply(const QVariant &value) const;

private:
    static ObjectSP holdOf(const QVariant &value);

    QObject *m_object = nullptr;
    ObjectSP m_objectHold;
    QString m_propertyName;
    QVariant m_oldValue;
    QVariant m_newValue;
    // Counted pointers beside the variants: a value may carry a plain object pointer, which by
    // itself would not keep the object alive.
    ObjectSP m_oldHold;
    ObjectSP m_newHold;
    bool m_autoSaveBlocked = false;
};

// Sets one property of one object. QUndoStack offers a new command to the one before it only when
// both ids are equal and not -1, so a caller that wants separate steps passes -1.
class PropertyChangeCommand : public QUndoCommand
{
public:
    PropertyChangeCommand(int commandId, QObject *object, const QString &propertyName, const QVariant &oldValue,
                          const QVariant &newValue, const QString &text, bool autoSaveBlocked,
                          QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return m_commandId; }
    // Called on the older command, after the newer one has run its redo(). Returning true makes
    // the stack delete other, so whatever is needed from it has to be copied.
    bool mergeWith(const QUndoCommand *other) override;

    const PropertyChange &change() const { return m_change; }

private:
    PropertyChange m_change;
    qint32 m_commandId;
};

// Starts with the one change given to the constructor. The vector is private and changes() is
// read-only, so changes of further objects join through mergeWith(), from commands carrying the
// same id.
class MultiObjectPropertyChangeCommand : public QUndoCommand
{
public:
    MultiObjectPropertyChangeCommand(int commandId, QObject *object, const QString &propertyName,
                                     const QVariant &oldValue, const QVariant &newValue, const QString &text,
                                     bool autoSaveBlocked, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return m_commandId; }
    bool mergeWith(const QUndoCommand *other) override;

    const QVector<PropertyChange> &changes() const { return m_changes; }

private:
    QVector<PropertyChange> m_changes;
    qint32 m_commandId;
};

// The viewport is reached through its "currentSheet" property; no references.
class SelectSheetCommand : public QUndoCommand
{
public:
    SelectSheetCommand(int commandId, QObject *viewport, SheetItem *oldSheet, SheetItem *newSheet, const QString &text,
                       QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return m_commandId; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void show(SheetItem *sheet, bool fit);

    // Becomes null by itself when the viewport is destroyed, which can happen while the step is
    // still in the history.
    QPointer<QObject> m_viewport;
    SheetItem *m_oldSheet;
    SheetItem *m_newSheet;
    qint32 m_commandId;
    bool m_pushed = false;
};

// Selections are kept as whole lists, old and new, so neither direction has to work out a
// difference.
class SelectObjectCommand : public QUndoCommand
{
public:
    SelectObjectCommand(int commandId, const QVariantList &oldSelection, const QVariantList &newSelection,
                        QObject *undoStack, const QString &text, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return m_commandId; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void select(const QVariantList &selection);

    QVariantList m_oldSelection;
    QVariantList m_newSelection;
    QPointer<QObject> m_undoStack;
    qint32 m_commandId;
    bool m_pushed = false;
};

// Keeps parent and index for both places, so each direction knows its full destination. It has no
// id() of its own and is therefore never merged: two moves in a row are two steps.
class MoveObjectCommand : public QUndoCommand
{
public:
    MoveObjectCommand(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex,
                      const QString &text, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;

private:
    void moveTo(Object *parent, int index, const QString &name);

    ObjectSP m_object;
    ObjectSP m_oldParent;
    int m_oldIndex;
    ObjectSP m_newParent;
    int m_newIndex;
    // A move may come with a new name (unique in the new place); undo and
    // redo put back the name of each side.
    QString m_oldName;
    QString m_newName;
    bool m_done = false;
};

// A command that puts something into the model and takes it out again: redo
// inserts, undo removes. Its removing twin swaps the two.
class InsertionCommand : public QUndoCommand
{
public:
    using QUndoCommand::QUndoCommand;
    // Neither override calls the QUndoCommand version, which is what runs child commands, so
    // children attached to such a step would not be run.
    void undo() override { remove(); }
    void redo() override { insert(); }

protected:
    virtual void insert() = 0;
    virtual void remove() = 0;
};

// Inherits the constructors, so a removal is built with the same arguments as its insertion; an
// index then names the place the object was taken from.
template <class Insertion>
class RemovalCommand : public Insertion
{
public:
    using Insertion::Insertion;
    void undo() override { this->insert(); }
    void redo() override { this->remove(); }
};

class InsertColorAssignmentCommand : public InsertionCommand
{
public:
    InsertColorAssignmentCommand(SheetItem *sheet, ColorAssignment *assignment, int index, const QString &text,
                                 QUndoCommand *parent = nullptr);

protected:
    void insert() override;
    void remove() override;

private:
    ObjectPointer<SheetItem> m_sheet;
    ObjectPointer<ColorAssignment> m_assignment;
    int m_index;
};

using RemoveColorAssignmentCommand = RemovalCommand<InsertColorAssignmentCommand>;

// One colour point of one object changes its swatch within an assignment. Both swatches are
// counted, so the replaced one still exists for undo even if nothing else holds it.
class ChangeColorAssignmentCommand : public QUndoCommand
{
public:
    ChangeColorAssignmentCommand(ColorAssignment *assignment, Object *object, uint colorPoint, Swatch *oldSwatch,
                                 Swatch *newSwatch, const QString &text, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;

private:
    ObjectPointer<ColorAssignment> m_assignment;
    ObjectSP m_object;
    uint m_colorPoint;
    SwatchSP m_oldSwatch;
    SwatchSP m_newSwatch;
};

class InsertVariationCommand : public InsertionCommand
{
public:
    InsertVariationCommand(Variation *variation, int index, const QString &text, QUndoCommand *parent = nullptr);

protected:
    void insert() override;
    void remove() override;

private:
    VariationSP m_variation;
    Brookhold::ResourceHandle m_backupPalette;
    int m_index;
};

using RemoveVariationCommand = RemovalCommand<InsertVariationCommand>;

// Takes plain pointers but stores counted ones, so states taken out of the model live on in the
// step. Being a set, it records no order.
class InsertStatesCommand : public InsertionCommand
{
public:
    explicit InsertStatesCommand(const QSet<ObjectState *> &states, QUndoCommand *parent = nullptr);

protected:
    void insert() override;
    void remove() override;

private:
    VariationSP m_variation;
    QSet<ObjectStateSP> m_states;
};

using RemoveStatesCommand = RemovalCommand<InsertStatesCommand>;

class InsertLinkedItemsGroupCommand : public InsertionCommand
{
public:
    InsertLinkedItemsGroupCommand(Document *document, LinkedItemsGroup *group, const QString &text,
                                  QUndoCommand *parent = nullptr);

protected:
    void insert() override;
    void remove() override;

private:
    ObjectPointer<Document> m_document;
    ObjectPointer<LinkedItemsGroup> m_group;
};

using RemoveLinkedItemsGroupCommand = RemovalCommand<InsertLinkedItemsGroupCommand>;

// The part is named by id and not by pointer, so the step does not hold on to a part object. Both
// materials are counted, so the one not in use survives until the step is dropped.
class ChangeMaterialCommand : public QUndoCommand
{
public:
    ChangeMaterialCommand(MultiPartItem *item, LiveMaterial *oldMaterial, LiveMaterial *newMaterial,
                          const QString &partId, const QString &text, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;

private:
    ObjectPointer<MultiPartItem> m_item;
    LiveMaterialSP m_oldMaterial;
    LiveMaterialSP m_newMaterial;
    QString m_partId;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
