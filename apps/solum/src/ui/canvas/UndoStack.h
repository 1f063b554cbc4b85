/*
 * Declares the QObject through which QML and C++ drive the undo history. It owns a QUndoStack, the
 * tracker that turns property edits into commands and the table the tracker works from. Recorded
 * edits end up on that one stack, whose state is forwarded as bindable properties. What has been
 * registered is remembered in member containers, and the ids last used for selection and sheet
 * steps are kept so that consecutive ones can be folded.
 */
#pragma once

#include "model/base/Swatch.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/canvas/obproject.h"
#include "model/slx/Part.h"
#include "ui/canvas/ChangeTracker.h"
#include "ui/canvas/TrackableProperty.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUndoStack>
#include <QVariant>

namespace Hueloom {
namespace Brookhold {
class Resource;
}
namespace Canvas {
class BaseItem;
class ColorAssignment;
class Document;
class EdgeAnchor;
class LinkedItemsGroup;
class LiveMaterial;
class ObjectState;
class SheetItem;
class Variation;

namespace UI {

// The undo history of one open canvas project. Property changes come from
// the change tracker, structural changes from the model's signals, and the
// rest from the slots QML calls; every push runs with tracking blocked.
class UndoStack : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoTextChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY redoTextChanged)

public:
    // Connects the stack and the tracker only; the project's directory is not registered until
    // registerProject() is called.
    UndoStack(const ObjectPointer<Project> &project, QObject *parent = nullptr);
    ~UndoStack() override;

    void registerProject();

    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    QString undoText() const { return m_stack.undoText(); }
    QString redoText() const { return m_stack.redoText(); }

    // Commands pushed here directly skip the tracking block, and macros opened here are not
    // counted in m_macroDepth.
    QUndoStack &stack() { return m_stack; }
    ChangeTracker &tracker() { return m_tracker; }
    const TrackablePropertyTable &trackablePropertyTable() const { return m_table; }

    Q_INVOKABLE void beginMacro(const QString &text);
    // With dropIfEmpty an outermost macro that recorded nothing is no step.
    Q_INVOKABLE void endMacro(bool dropIfEmpty = false);
    // Returns the state before the call. A caller that blocks should pass that value back
    // afterwards and not plain false, or it would end a block set further out.
    Q_INVOKABLE bool blockTracking(bool block);
    Q_INVOKABLE void clear();
    // The variant wraps a const QUndoCommand pointer owned by the stack; it serves as a bookmark
    // for revertToCommand().
    Q_INVOKABLE QVariant getLastCommand() const;
    Q_INVOKABLE void revertToCommand(const QVariant &commandV);
    // Undoes the last step and drops it, so that it is not offered for redo.
    Q_INVOKABLE void undoAndDiscard();

signals:
    void canUndoChanged();
    void canRedoChanged();
    void undoTextChanged();
    void redoTextChanged();
    void select(const QVariantList &current);

public slots:
    void undo();
    void redo();
    void startInteractiveChange(QObject *object);
    void stopInteractiveChange(QObject *object);
    bool isSlxAutoSaveBlocked() const { return m_tracker.isSlxAutoSaveBlocked(); }
    void disableSlxAutoSave() { m_tracker.disableSlxAutoSave(); }
    void enableSlxAutoSave() { m_tracker.enableSlxAutoSave(); }
    void startInteractiveChangeForMultipleObjects(const QList<QObject *> &list);
    void stopInteractiveChangeForMultipleObjects(const QList<QObject *> &list);
    void selectionChanged(const QVariantList &previous, const QVariantList &current);
    // The viewport is reached through its "currentSheet" property.
    void sheetChanged(QObject *canvasViewport, Hueloom::Canvas::SheetItem *previousSheet,
                      Hueloom::Canvas::SheetItem *newSheet);
    void groupParts(const QVariantList &selectionExtended);
    void moveParts(Hueloom::Solum::PartGroup *targetGroup, int targetIndex, const QVariantList &selectionExtended);
    void removePartGroup(Hueloom::Solum::PartGroup *groupToRemove);
    // Writes a property as an undoable step, or plainly while tracking is blocked. Passing one id
    // from getNextCommandId() on several calls makes those steps candidates for merging; the
    // default of -1 keeps each one separate.
    void setProperty(QObject *object, const QString &propertyName, const QVariant &newValue, const QString &stepName,
                     int commandId = -1);
    // Uses the id up, so the next call gives a different number.
    int getNextCommandId();

private slots:
    void onObjectMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                       int newIndex);
    void onResourceMoved(Hueloom::Object *object, Hueloom::Object *oldParent, int oldIndex, Hueloom::Object *newParent,
                         int newIndex);
    void tryToRegisterDocumentOfAResource(Hueloom::Object *object, const QString &property);
    void onColorAssignmentAdded(Hueloom::Canvas::SheetItem *sheet, Hueloom::Canvas::ColorAssignment *assignment,
                                int index);
    void onColorAssignmentRemoved(Hueloom::Canvas::SheetItem *sheet, Hueloom::Canvas::ColorAssignment *assignment,
                                  int index);
    void onColorAssignmentChanged(Hueloom::Canvas::ColorAssignment *colorAssignment, Hueloom::Object *object,
                                  uint assignmentPoint, Hueloom::SwatchSP oldSwatch, Hueloom::SwatchSP newSwatch);
    void onVariationAdded(Hueloom::Canvas::Variation *variation, int index);
    void onVariationRemoved(Hueloom::Canvas::Variation *variation, int index);
    void onStatesAdded(const QSet<Hueloom::Canvas::ObjectState *> &states);
    void onStatesRemoved(const QSet<Hueloom::Canvas::ObjectState *> &states);
    void onLinkedItemsGroupAdded(Hueloom::Canvas::LinkedItemsGroup *linkedItemsGroup);
    void onLinkedItemsGroupRemoved(Hueloom::Canvas::LinkedItemsGroup *linkedItemsGroup);
    void onMaterialChanged(const QString &partId, Hueloom::Canvas::LiveMaterial *oldMaterial,
                           Hueloom::Canvas::LiveMaterial *newMaterial);
    void onReferenceTargetChanged(Hueloom::Brookhold::Resource *resource, Hueloom::Brookhold::Resource *oldTarget);
    void onCommandGenerated();
    void onEdgeAnchorsChanged();

private:
    // Takes ownership of the command, and deletes it when tracking is blocked.
    void push(QUndoCommand *command);
    int drawCommandId();
    int lastCommandId() const;
    QList<Solum::PartSP> collectParts(const QVariantList &selectionExtended, Solum::Project *project) const;

    void registerDirectory();
    void unregisterDirectory();
    void registerDocument(Document *document);
    void unregisterDocument(Document *document);
    void registerRecursively(Object *object, QObject *parent);
    void unregisterRecursively(Object *object, QObject *parent);
    void connectKindSignals(Object *object);
    void disconnectKindSignals(Object *object);
    // An item's anchors are no children of it: they are registered beside it.
    void syncEdgeAnchors(BaseItem *item);
    void unregisterEdgeAnchors(BaseItem *item);
    bool isWithinProject(Brookhold::Resource *resource) const;
    QList<Document *> documentsOfDirectory() const;
    // Which of the classes with signals of their own an object is, found once
    // per class: registering asks it of every object.
    int kindsOf(const QObject *object);

    ObjectPointer<Project> m_project;
    // Compared by registerProject() to tell a changed directory from a repeated call.
    Brookhold::ResourceHandle m_projectDirectory;
    QList<Document *> m_registeredDocuments;
    QHash<BaseItem *, QList<EdgeAnchor *>> m_registeredAnchors;
    // Results of kindsOf(), keyed by meta-object, so that objects of one class share an entry.
    QHash<const QMetaObject *, int> m_kinds;
    // Declared before the table and the tracker and so destroyed after them, which is why the
    // destructor clears it by hand.
    QUndoStack m_stack;
    // Must stay above m_tracker, whose constructor is given its address.
    TrackablePropertyTable m_table;
    ChangeTracker m_tracker;
    // The next id to hand out; drawCommandId() keeps it between 0 and INT_MAX.
    int m_nextCommandId = 0;
    // Macros opened on the wrapped stack and not yet closed.
    int m_macroDepth = 0;
    // This and the sheet id stay at -1 until the first step of their kind, a value drawCommandId()
    // never returns. They are separate so that a sheet change between two selections ends the run
    // of selections.
    int m_selectionCommandId = -1;
    int m_sheetCommandId = -1;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom

// Lets a QVariant carry the pointer for getLastCommand() and revertToCommand(). The macro
// specialises a Qt template and so has to stand outside the namespaces.
Q_DECLARE_METATYPE(const QUndoCommand *)
