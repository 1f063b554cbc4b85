/*
 * Carries out canvas edits and takes them back, with one QUndoCommand subclass per kind of edit.
 * QUndoStack calls redo when a command is pushed, so the same code makes an edit and repeats it
 * after an undo; the selection commands treat that first call differently. Property edits go
 * through PropertyChange, which sets a property by name, while insertions are written as insert
 * and remove pairs on top of InsertionCommand. Property and selection commands merge with a
 * following one of the same id, keeping the oldest old value and the latest new one. Before
 * acting, commands test the object they work on and do nothing without it.
 */
#include "ui/canvas/UndoCommands.h"

#include "model/brookhold/Resource.h"
#include "model/slx/Part.h"

#include <QCoreApplication>
#include <QMetaType>

namespace Hueloom {
namespace Canvas {
namespace UI {

// A variant can carry an object as a raw pointer to a QObject class or as an ObjectSP. An invalid
// variant, one of another type and one with a null pointer all give null.
QObject *objectOfValue(const QVariant &value)
{
    if (!value.isValid())
        return nullptr;
    const int type = value.userType();
    // The flag covers pointers to any QObject-derived class, so the exact type need not be known.
    // Reading the stored pointer as QObject * relies on QObject being the first base class, as moc
    // demands.
    if (QMetaType::typeFlags(type) & QMetaType::PointerToQObject)
        return *static_cast<QObject *const *>(value.constData());
    // The type has to be exactly ObjectSP: a smart pointer to a derived class is a different
    // metatype and ends in the null below.
    if (type == qMetaTypeId<ObjectSP>())
        return value.value<ObjectSP>().data();
    return nullptr;
}

// ---- PropertyChange

PropertyChange::PropertyChange(QObject *object, const QString &propertyName, const QVariant &oldValue,
                               const QVariant &newValue, bool autoSaveBlocked)
    : m_object(object)
    , m_objectHold(qobject_cast<Object *>(object))
    , m_propertyName(propertyName)
    , m_oldValue(oldValue)
    , m_newValue(newValue)
    , m_oldHold(holdOf(oldValue))
    , m_newHold(holdOf(newValue))
    , m_autoSaveBlocked(autoSaveBlocked)
{
}

// A variant with a raw pointer does not own its object, so an ObjectSP is kept beside the value.
// Numbers, strings and QObjects that are not a Hueloom Object give an empty hold.
ObjectSP PropertyChange::holdOf(const QVariant &value)
{
    return ObjectSP(qobject_cast<Object *>(objectOfValue(value)));
}

// Value and hold change together; otherwise the hold would still refer to the object of the
// replaced value after a merge.
void PropertyChange::setNewValue(const QVariant &value)
{
    m_newValue = value;
    m_newHold = holdOf(value);
}

void PropertyChange::apply(const QVariant &value) const
{
    if (!m_object)
        return;
    // The property is found by name at run time. A name the class does not declare would become a
    // dynamic property without an error, so the recorded name has to match the declared one
    // exactly.
    m_object->setProperty(m_propertyName.toLocal8Bit().constData(), value);
    if (m_autoSaveBlocked)
        return;
    // Part edits are followed by a save, in undo and redo alike, if the part has an owning
    // resource and that resource a repository. A command with three such changes, none of them
    // blocked, calls save three times.
    auto *part = qobject_cast<Solum::Part *>(m_object);
    if (!part || !part->owningResource())
        return;
    if (const Brookhold::ResourceSP repository = part->owningResource()->repository())
        repository->save(false, Brookhold::Resource::SaveMode_Root);
}

// ---- property commands

PropertyChangeCommand::PropertyChangeCommand(int commandId, QObject *object, const QString &propertyName,
                                             const QVariant &oldValue, const QVariant &newValue, const QString &text,
                                             bool autoSaveBlocked, QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_change(object, propertyName, oldValue, newValue, autoSaveBlocked)
    , m_commandId(commandId)
{
}

void PropertyChangeCommand::undo()
{
    m_change.apply(m_change.oldValue());
}

void PropertyChangeCommand::redo()
{
    m_change.apply(m_change.newValue());
}

// Opacity 1 to 0.8 followed by 0.8 to 0.5 becomes 1 to 0.5, so one undo returns to 1. The new
// value needs no applying here, as the push has already run the other command's redo. The old
// value and the auto-save setting stay those of this command.
bool PropertyChangeCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id())
        return false;
    // The cast is valid only as long as a command id belongs to a single command class; the id
    // test above is the only check.
    const auto *command = static_cast<const PropertyChangeCommand *>(other);
    const PropertyChange &change = command->m_change;
    if (change.object() != m_change.object() || change.propertyName() != m_change.propertyName())
        return false;
    m_change.setNewValue(change.newValue());
    return true;
}

MultiObjectPropertyChangeCommand::MultiObjectPropertyChangeCommand(int commandId, QObject *object,
                                                                   const QString &propertyName,
                                                                   const QVariant &oldValue, const QVariant &newValue,
                                                                   const QString &text, bool autoSaveBlocked,
                                                                   QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_commandId(commandId)
{
    m_changes.append(PropertyChange(object, propertyName, oldValue, newValue, autoSaveBlocked));
}

// Old values go back in the order the changes joined, as they were recorded.
void MultiObjectPropertyChangeCommand::undo()
{
    for (const PropertyChange &change : qAsConst(m_changes))
        change.apply(change.oldValue());
}

void MultiObjectPropertyChangeCommand::redo()
{
    for (const PropertyChange &change : qAsConst(m_changes))
        change.apply(change.newValue());
}

bool MultiObjectPropertyChangeCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id())
        return false;
    const auto *command = static_cast<const MultiObjectPropertyChangeCommand *>(other);
    for (const PropertyChange &change : command->m_changes) {
        bool updated = false;
        for (PropertyChange &own : m_changes) {
            if (own.object() == change.object() && own.propertyName() == change.propertyName()) {
                own.setNewValue(change.newValue());
                updated = true;
                break;
            }
        }
        if (!updated) {
            m_changes.append(change);
            setText(QCoreApplication::translate("Hueloom::Canvas::UI::MultiObjectPropertyChangeCommand",
                                                "Compound Change"));
        }
    }
    return true;
}

// ---- selection

SelectSheetCommand::SelectSheetCommand(int commandId, QObject *viewport, SheetItem *oldSheet, SheetItem *newSheet,
                                       const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_viewport(viewport)
    , m_oldSheet(oldSheet)
    , m_newSheet(newSheet)
    , m_commandId(commandId)
{
}

// currentSheet and zoomToFit are reached by name, so the compiler does not notice if the viewport
// renames either of them.
void SelectSheetCommand::show(SheetItem *sheet, bool fit)
{
    if (!m_viewport)
        return;
    m_viewport->setProperty("currentSheet", QVariant::fromValue(sheet));
    // The view may still look at where a sheet the same step removes was:
    // once the whole step is done, the sheet shown is brought into view.
    if (fit)
        QMetaObject::invokeMethod(m_viewport, "zoomToFit", Qt::QueuedConnection);
}

void SelectSheetCommand::undo()
{
    show(m_oldSheet, true);
}

void SelectSheetCommand::redo()
{
    // The first redo is the push: the caller places the view itself.
    show(m_newSheet, m_pushed);
    m_pushed = true;
}

// Sheet A to B, then B to C, becomes A to C: undo goes straight back to A and never shows B.
bool SelectSheetCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id())
        return false;
    m_newSheet = static_cast<const SelectSheetCommand *>(other)->m_newSheet;
    return true;
}

SelectObjectCommand::SelectObjectCommand(int commandId, const QVariantList &oldSelection,
                                         const QVariantList &newSelection, QObject *undoStack, const QString &text,
                                         QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_oldSelection(oldSelection)
    , m_newSelection(newSelection)
    , m_undoStack(undoStack)
    , m_commandId(commandId)
{
}

// invokeMethod matches the method's name and argument type at run time, so the receiver needs an
// invokable select that takes a QVariantList.
void SelectObjectCommand::select(const QVariantList &selection)
{
    if (m_undoStack)
        QMetaObject::invokeMethod(m_undoStack, "select", Q_ARG(QVariantList, selection));
}

void SelectObjectCommand::undo()
{
    select(m_oldSelection);
}

void SelectObjectCommand::redo()
{
    // The push records a selection its caller shows already; handing it
    // back would run every selection listener a second time.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    select(m_newSelection);
}

// The old selection stays that of the first command, so a run of selections is undone in one step.
bool SelectObjectCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id())
        return false;
    m_newSelection = static_cast<const SelectObjectCommand *>(other)->m_newSelection;
    return true;
}

// ---- tree moves

MoveObjectCommand::MoveObjectCommand(Object *object, Object *oldParent, int oldIndex, Object *newParent, int newIndex,
                                     const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_object(object)
    , m_oldParent(oldParent)
    , m_oldIndex(oldIndex)
    , m_newParent(newParent)
    , m_newIndex(newIndex)
    , m_oldName(object ? object->name() : QString())
{
}

// A null parent takes the object out of the tree, so the command can also express an insertion (no
// old parent) or a removal (no new parent). A null name leaves the object's name alone.
void MoveObjectCommand::moveTo(Object *parent, int index, const QString &name)
{
    if (!m_object)
        return;
    if (!parent) {
        m_object->removeFromParent();
    } else {
        if (auto *resource = qobject_cast<Brookhold::Resource *>(m_object.data()))
            resource->markModified(true);
        m_object->insertToParent(parent, index, false);
    }
    // The name is set after the insertion so that it has the last word over whatever name the
    // insertion left. Testing isNull and not isEmpty lets a recorded empty name be restored too.
    if (!name.isNull() && m_object->name() != name)
        m_object->setName(name);
}

void MoveObjectCommand::undo()
{
    // The name the move left behind is the one redo gives back.
    m_newName = m_object ? m_object->name() : QString();
    moveTo(m_oldParent.data(), m_oldIndex, m_oldName);
}

void MoveObjectCommand::redo()
{
    // The first run has no recorded name yet, so the object keeps the one the move gives it. If
    // "Leaf" ends up as "Leaf 1", undo stores "Leaf 1" and sets "Leaf", and the next redo sets
    // "Leaf 1" again.
    moveTo(m_newParent.data(), m_newIndex, m_done ? m_newName : QString());
    m_done = true;
}

// ---- colour assignments

InsertColorAssignmentCommand::InsertColorAssignmentCommand(SheetItem *sheet, ColorAssignment *assignment, int index,
                                                           const QString &text, QUndoCommand *parent)
    : InsertionCommand(text, parent)
    , m_sheet(sheet)
    , m_assignment(assignment)
    , m_index(index)
{
}

// The index given at construction is used each time, so an assignment that was removed is put back
// at its recorded place.
void InsertColorAssignmentCommand::insert()
{
    if (m_sheet && m_assignment)
        m_sheet->addColorAssignment(m_assignment.data(), m_index, false);
}

void InsertColorAssignmentCommand::remove()
{
    if (m_sheet && m_assignment)
        m_sheet->removeColorAssignment(m_assignment.data());
}

ChangeColorAssignmentCommand::ChangeColorAssignmentCommand(ColorAssignment *assignment, Object *object, uint colorPoint,
                                                           Swatch *oldSwatch, Swatch *newSwatch, const QString &text,
                                                           QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_assignment(assignment)
    , m_object(object)
    , m_colorPoint(colorPoint)
    , m_oldSwatch(oldSwatch)
    , m_newSwatch(newSwatch)
{
}

// Object and color point together name the place to change. Only the assignment is tested; a null
// old swatch is handed on as the value to restore.
void ChangeColorAssignmentCommand::undo()
{
    if (m_assignment)
        m_assignment->setObjectSwatch(m_object.data(), m_colorPoint, m_oldSwatch.data());
}

void ChangeColorAssignmentCommand::redo()
{
    if (m_assignment)
        m_assignment->setObjectSwatch(m_object.data(), m_colorPoint, m_newSwatch.data());
}

// ---- variations

InsertVariationCommand::InsertVariationCommand(Variation *variation, int index, const QString &text,
                                               QUndoCommand *parent)
    : InsertionCommand(text, parent)
    , m_variation(variation)
    , m_backupPalette(variation ? variation->backupPalette() : Brookhold::ResourceHandle())
    , m_index(index)
{
}

// The sheet is asked of the variation itself, so a removed variation must still name its owning
// sheet, or it cannot be put back.
void InsertVariationCommand::insert()
{
    if (!m_variation || !m_variation->owningSheet())
        return;
    // The backup palette dates from construction, while the selected one is read now. Both are set
    // before addVariation, so the variation joins the sheet with its palettes in place.
    m_variation->setPalettes(m_variation->selectedPalette(), m_backupPalette);
    m_variation->owningSheet()->addVariation(m_variation, m_index);
}

void InsertVariationCommand::remove()
{
    if (m_variation && m_variation->owningSheet())
        m_variation->owningSheet()->removeVariation(m_variation);
}

// ---- per-variation states

InsertStatesCommand::InsertStatesCommand(const QSet<ObjectState *> &states, QUndoCommand *parent)
    : InsertionCommand(parent)
{
    // The first state found with an owning variation decides for the whole command, and a QSet has
    // no defined order, so callers must pass states of a single variation.
    for (ObjectState *state : states) {
        if (!state)
            continue;
        if (!m_variation)
            m_variation = state->owningVariation();
        m_states.insert(ObjectStateSP(state));
    }
}

// Uses the variation found at construction, so it does not matter whether removed states still
// name their owner.
void InsertStatesCommand::insert()
{
    if (m_variation && !m_states.isEmpty())
        m_variation->addStates(m_states);
}

void InsertStatesCommand::remove()
{
    if (m_variation && !m_states.isEmpty())
        m_variation->removeStates(m_states);
}

// ---- linked item groups

InsertLinkedItemsGroupCommand::InsertLinkedItemsGroupCommand(Document *document, LinkedItemsGroup *group,
                                                             const QString &text, QUndoCommand *parent)
    : InsertionCommand(text, parent)
    , m_document(document)
    , m_group(group)
{
}

// No index is recorded, so the place of a returning group is up to the document.
void InsertLinkedItemsGroupCommand::insert()
{
    if (m_document && m_group)
        m_document->addLinkedItemsGroup(m_group.data());
}

void InsertLinkedItemsGroupCommand::remove()
{
    if (m_document && m_group)
        m_document->removeLinkedItemsGroup(m_group.data());
}

// ---- part materials

ChangeMaterialCommand::ChangeMaterialCommand(MultiPartItem *item, LiveMaterial *oldMaterial, LiveMaterial *newMaterial,
                                             const QString &partId, const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_item(item)
    , m_oldMaterial(oldMaterial)
    , m_newMaterial(newMaterial)
    , m_partId(partId)
{
}

// The part is named by its id, so no pointer to it is kept. A null old material is passed on as it
// is.
void ChangeMaterialCommand::undo()
{
    if (m_item)
        m_item->setMaterialForPartId(m_partId, m_oldMaterial);
}

void ChangeMaterialCommand::redo()
{
    if (m_item)
        m_item->setMaterialForPartId(m_partId, m_newMaterial);
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
