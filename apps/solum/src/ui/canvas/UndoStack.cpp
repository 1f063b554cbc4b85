/*
 * Records the edits of a canvas project as steps on a wrapped QUndoStack and plays them back.
 * Property edits come in when the change tracker has a command ready; other edits arrive through
 * slots that build a command themselves. Running a command writes to the model that the tracker
 * watches, so push, undo and redo block tracking meanwhile; otherwise the replay could be recorded
 * as a new edit. Blocked tracking also makes the recording slots do nothing. registerProject() has
 * to run before property edits can be tracked, since it builds the table of trackable properties.
 */
#include "ui/canvas/UndoStack.h"

#include "model/base/AssetHelpers.h"
#include "ui/canvas/SlxPartCommands.h"
#include "ui/canvas/UndoCommands.h"


#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <typeinfo>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

// Restores the tracking flag on every way out.
class TrackingBlock
{
public:
    // setTrackingBlocked returns the earlier state, so blocks can nest: an inner one puts back
    // true and leaves the outer one in force.
    explicit TrackingBlock(ChangeTracker &tracker)
        : m_tracker(tracker)
        , m_previous(tracker.setTrackingBlocked(true))
    {
    }
    ~TrackingBlock() { m_tracker.setTrackingBlocked(m_previous); }

private:
    ChangeTracker &m_tracker;
    bool m_previous;
};

} // namespace

UndoStack::UndoStack(const ObjectPointer<Project> &project, QObject *parent)
    : QObject(parent)
    , m_project(project)
    , m_tracker(&m_table)
{
    connect(&m_stack, &QUndoStack::canUndoChanged, this, &UndoStack::canUndoChanged);
    connect(&m_stack, &QUndoStack::canRedoChanged, this, &UndoStack::canRedoChanged);
    connect(&m_stack, &QUndoStack::undoTextChanged, this, &UndoStack::undoTextChanged);
    connect(&m_stack, &QUndoStack::redoTextChanged, this, &UndoStack::redoTextChanged);
    connect(&m_tracker, &ChangeTracker::commandGenerated, this, &UndoStack::onCommandGenerated);
}

UndoStack::~UndoStack()
{
    if (m_project)
        disconnect(m_project.data(), nullptr, this, nullptr);
    unregisterDirectory();
    // The commands hold model objects; let them go while the tracker exists.
    m_stack.clear();
}

// May be called again, for instance after the project directory changed: the old directory is
// unregistered while m_projectDirectory still names it, and only then is the handle replaced.
void UndoStack::registerProject()
{
    buildTrackablePropertyTable(m_table);
    if (!m_project)
        return;
    const Brookhold::ResourceHandle directory = m_project->projectDirectory();
    // The validity test keeps an invalid handle from passing as a directory already registered.
    if (directory == m_projectDirectory && m_projectDirectory.isValid())
        return;
    unregisterDirectory();
    m_projectDirectory = directory;
    registerDirectory();
}

// ---- pushing, undo and redo

void UndoStack::push(QUndoCommand *command)
{
    if (!command)
        return;
    // The caller has given up the command, so a rejected one must be deleted here.
    if (m_tracker.isTrackingBlocked()) {
        delete command;
        return;
    }
    // QUndoStack::push calls redo() before it returns, so the block has to be in place first.
    TrackingBlock block(m_tracker);
    m_stack.push(command);
}

void UndoStack::onCommandGenerated()
{
    push(m_tracker.takePendingCommand());
}

void UndoStack::undo()
{
    TrackingBlock block(m_tracker);
    m_stack.undo();
}

void UndoStack::redo()
{
    TrackingBlock block(m_tracker);
    m_stack.redo();
}

namespace {

// A macro is a plain command whose children do the work: one whose
// children are all such empty macros undoes nothing.
bool recordsNothing(const QUndoCommand *command)
{
    // The type must match exactly, so any subclass counts as something recorded, even if its
    // effect is nil.
    if (typeid(*command) != typeid(QUndoCommand))
        return false;
    for (int i = 0; i < command->childCount(); ++i) {
        if (!recordsNothing(command->child(i)))
            return false;
    }
    return true;
}

} // namespace

void UndoStack::beginMacro(const QString &text)
{
    // endMacro() makes the same test, so tracking must be in the same state at both calls to keep
    // the macros paired.
    if (m_tracker.isTrackingBlocked())
        return;
    m_stack.beginMacro(text);
    ++m_macroDepth;
}

void UndoStack::endMacro(bool dropIfEmpty)
{
    if (m_tracker.isTrackingBlocked())
        return;
    m_stack.endMacro();
    // The depth is tested before it is lowered, so an unmatched call cannot take it below zero.
    // Closing an inner macro goes from 2 to 1 and returns; only the outermost, going from 1 to 0,
    // is a command of the stack itself and can be dropped.
    if (m_macroDepth == 0 || --m_macroDepth > 0 || !dropIfEmpty)
        return;
    // A gesture that changed nothing (a click on an item, a drag that never
    // moved) is no step: the closed macro is the newest command, and the
    // stack deletes an obsolete one in place of undoing it.
    const int index = m_stack.index();
    const QUndoCommand *closed = index > 0 ? m_stack.command(index - 1) : nullptr;
    if (!closed || !recordsNothing(closed))
        return;
    const_cast<QUndoCommand *>(closed)->setObsolete(true);
    TrackingBlock block(m_tracker);
    m_stack.undo();
}

bool UndoStack::blockTracking(bool block)
{
    return m_tracker.setTrackingBlocked(block);
}

void UndoStack::clear()
{
    m_stack.clear();
    // Clearing closes open macros too.
    m_macroDepth = 0;
}

// Ids stay non-negative because QUndoStack takes -1 to mean that a command is not merged. After
// 2147483647 the count starts again at 0 and does not overflow.
int UndoStack::drawCommandId()
{
    const int id = m_nextCommandId;
    m_nextCommandId = id == INT_MAX ? 0 : id + 1;
    return id;
}

int UndoStack::getNextCommandId()
{
    return drawCommandId();
}

// After an undo, or within an open macro, index is below count and the command at index is read;
// otherwise it is the newest one. With 3 commands, index 3 and index 2 both give the command at
// position 2. An open macro sits at index and reports -1, so no remembered id matches inside it.
int UndoStack::lastCommandId() const
{
    const int count = m_stack.count();
    if (count == 0)
        return -1;
    const int index = m_stack.index();
    return m_stack.command(index < count ? index : count - 1)->id();
}

// The index counts the commands done, so the last done one is at index - 1. With nothing done the
// variant holds a null pointer. The stack keeps ownership, and the pointer is good only while the
// command stays on it.
QVariant UndoStack::getLastCommand() const
{
    const int index = m_stack.index();
    const QUndoCommand *command = index >= 1 ? m_stack.command(index - 1) : nullptr;
    return QVariant::fromValue(command);
}

// A command that is not on the stack leaves the history as it is: going to
// index 0 would undo everything the user did.
void UndoStack::revertToCommand(const QVariant &commandV)
{
    const QUndoCommand *command
        = commandV.canConvert<const QUndoCommand *>() ? commandV.value<const QUndoCommand *>() : nullptr;
    if (!command)
        return;
    // Walks back over the done commands and compares addresses without dereferencing the given
    // one. A match at position 2 sets index 3: that command stays done and the later ones are
    // undone.
    for (int i = m_stack.index(); i >= 1; --i) {
        if (m_stack.command(i - 1) == command) {
            m_stack.setIndex(i);
            return;
        }
    }
}

void UndoStack::undoAndDiscard()
{
    const int index = m_stack.index();
    undo();
    // Nothing was undone: an empty history, or a macro is still open.
    if (index < 1 || m_stack.index() != index - 1)
        return;
    // The stack deletes an obsolete command in place of redoing it.
    const_cast<QUndoCommand *>(m_stack.command(index - 1))->setObsolete(true);
    {
        TrackingBlock block(m_tracker);
        m_stack.redo();
    }
    // The wrapped stack does not report that the redo entry went.
    emit canRedoChanged();
    emit redoTextChanged();
}

// ---- interactive changes

void UndoStack::startInteractiveChange(QObject *object)
{
    m_tracker.startInteractiveChange(object, drawCommandId());
}

void UndoStack::stopInteractiveChange(QObject *object)
{
    // A std::runtime_error from the tracker ends here, so the list version still reaches its
    // remaining objects.
    try {
        m_tracker.stopInteractiveChange(object);
    } catch (const std::runtime_error &) {
    }
}

void UndoStack::startInteractiveChangeForMultipleObjects(const QList<QObject *> &list)
{
    // One id for the whole list, where single starts would draw a different one each; equal ids
    // are what lets commands merge.
    const int id = drawCommandId();
    for (QObject *object : list)
        m_tracker.startInteractiveChange(object, id);
}

void UndoStack::stopInteractiveChangeForMultipleObjects(const QList<QObject *> &list)
{
    for (QObject *object : list)
        stopInteractiveChange(object);
}

// ---- explicit steps

void UndoStack::selectionChanged(const QVariantList &previous, const QVariantList &current)
{
    if (m_tracker.isTrackingBlocked() || previous == current)
        return;
    // The remembered id is reused only while the last step carries it. If selections use 7, the
    // next selection is 7 again; once a step with id 8 has followed, the next selection draws a
    // fresh id and starts a step of its own.
    const int last = lastCommandId();
    if (m_selectionCommandId < 0 || m_selectionCommandId != last)
        m_selectionCommandId = drawCommandId();
    push(new SelectObjectCommand(m_selectionCommandId, previous, current, this, tr("Item Selection")));
}

void UndoStack::sheetChanged(QObject *canvasViewport, SheetItem *previousSheet, SheetItem *newSheet)
{
    if (m_tracker.isTrackingBlocked() || previousSheet == newSheet)
        return;
    const int last = lastCommandId();
    if (m_sheetCommandId < 0 || m_sheetCommandId != last)
        m_sheetCommandId = drawCommandId();
    push(new SelectSheetCommand(m_sheetCommandId, canvasViewport, previousSheet, newSheet, tr("Sheet Selection")));
}

void UndoStack::setProperty(QObject *object, const QString &propertyName, const QVariant &newValue,
                            const QString &stepName, int commandId)
{
    if (!object)
        return;
    auto *modelObject = qobject_cast<Object *>(object);
    const QVariant current
        = modelObject ? modelObject->property(propertyName) : object->property(propertyName.toLatin1().constData());
    if (current == newValue)
        return;
    // Nothing is written directly on this path, since the push runs the command's redo(). With
    // tracking blocked, push() would delete the command and lose the edit, so the value is written
    // below without a step.
    if (!m_tracker.isTrackingBlocked()) {
        push(new PropertyChangeCommand(commandId, object, propertyName, current, newValue, stepName,
                                       m_tracker.isSlxAutoSaveBlocked()));
        return;
    }
    if (modelObject)
        modelObject->setProperty(propertyName, newValue);
    else
        object->setProperty(propertyName.toLatin1().constData(), newValue);
}

// ---- 3D part groups

QList<Solum::PartSP> UndoStack::collectParts(const QVariantList &selectionExtended, Solum::Project *project) const
{
    QList<Solum::PartSP> parts;
    for (const QVariant &element : selectionExtended) {
        auto *part = qobject_cast<Solum::Part *>(objectOfValue(element.toMap().value(QStringLiteral("subItem"))));
        if (!part)
            continue;
        // With no project given, the first part found decides it. Parts of other projects are then
        // left out, and a part selected twice is taken once.
        if (!project)
            project = part->owningProject();
        if (part->owningProject() != project)
            continue;
        if (std::none_of(parts.cbegin(), parts.cend(), [part](const Solum::PartSP &p) { return p.data() == part; }))
            parts.append(Solum::PartSP(part));
    }
    // In the order of the part tree.
    std::sort(parts.begin(), parts.end(), [](const Solum::PartSP &a, const Solum::PartSP &b) {
        int aIndex = -1;
        int bIndex = -1;
        AssetHelpers::commonParentAndIndices(a.data(), b.data(), aIndex, bIndex);
        return aIndex < bIndex;
    });
    return parts;
}

void UndoStack::groupParts(const QVariantList &selectionExtended)
{
    if (m_tracker.isTrackingBlocked() || selectionExtended.isEmpty())
        return;
    const QList<Solum::PartSP> parts = collectParts(selectionExtended, nullptr);
    if (parts.isEmpty())
        return;
    QList<ObjectSP> objects;
    for (const Solum::PartSP &part : parts)
        objects.append(ObjectSP(part.data()));
    // The new group needs a PartGroup above all the parts to go into; without one nothing happens.
    const ObjectPointer<Solum::PartGroup> parent(
        qobject_cast<Solum::PartGroup *>(AssetHelpers::commonParent(objects).data()));
    if (!parent)
        return;
    const ObjectPointer<Solum::PartGroup> group(new Solum::PartGroup(parent->owningProject()));
    // Tracking was not blocked on entry, so setting false afterwards restores the earlier state.
    // The command goes to m_stack directly because push() deletes what it is given while tracking
    // is blocked.
    m_tracker.setTrackingBlocked(true);
    m_stack.push(new GroupSlxPartsCommand(parent.data(), group.data(), parts, selectionExtended, this));
    m_tracker.setTrackingBlocked(false);
}

void UndoStack::moveParts(Solum::PartGroup *targetGroup, int targetIndex, const QVariantList &selectionExtended)
{
    if (m_tracker.isTrackingBlocked() || !targetGroup || selectionExtended.isEmpty())
        return;
    // Passing the target's project leaves out selected parts that belong to another one.
    const QList<Solum::PartSP> parts = collectParts(selectionExtended, targetGroup->owningProject());
    if (parts.isEmpty())
        return;
    m_tracker.setTrackingBlocked(true);
    m_stack.push(new MoveSlxPartsCommand(targetGroup, targetIndex, parts, selectionExtended, this));
    m_tracker.setTrackingBlocked(false);
}

void UndoStack::removePartGroup(Solum::PartGroup *groupToRemove)
{
    if (m_tracker.isTrackingBlocked() || !groupToRemove)
        return;
    m_tracker.setTrackingBlocked(true);
    m_stack.push(new RemoveSlxPartGroupCommand(groupToRemove));
    m_tracker.setTrackingBlocked(false);
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
