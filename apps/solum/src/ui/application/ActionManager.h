/*
 * Offers lookup of actions by id along a chain of managers, and the entry point for moving the
 * active target. Actions have to be created before they are looked up, since findAction() sees
 * only what createAction() has stored by then.
 */
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QAction;
class QUndoGroup;

namespace Hueloom {
namespace UI {

// Standard action identifiers shared by every window.
namespace Actions {
extern const char *const kApplicationNew;
extern const char *const kApplicationOpen;
extern const char *const kApplicationPreferences;
extern const char *const kApplicationAbout;
extern const char *const kApplicationQuit;
extern const char *const kApplicationFocusNextPane;
extern const char *const kApplicationFocusPreviousPane;
extern const char *const kApplicationFocusNextTab;
extern const char *const kApplicationFocusPreviousTab;
extern const char *const kApplicationSaveWorkspace;
extern const char *const kApplicationDeleteWorkspace;
extern const char *const kApplicationResetWorkspace;
extern const char *const kApplicationFullscreen;
extern const char *const kApplicationDocumentation;
extern const char *const kApplicationGoToWebSite;
extern const char *const kProjectClose;
extern const char *const kProjectSave;
extern const char *const kProjectSaveAs;
extern const char *const kProjectSaveCopyAs;
extern const char *const kFileRevert;
extern const char *const kFileExport;
extern const char *const kFileRevealInOSShell;
extern const char *const kEditUndo;
extern const char *const kEditRedo;
extern const char *const kEditCut;
extern const char *const kEditCopy;
extern const char *const kEditPaste;
extern const char *const kEditDelete;
extern const char *const kEditDuplicate;
extern const char *const kEditSelectNone;
extern const char *const kEditSelectAll;
extern const char *const kEditInvertSelection;
extern const char *const kEditZoomToActualSize;
extern const char *const kEditZoomToHalfSize;
extern const char *const kViewerZoomIn;
extern const char *const kViewerZoomOut;
extern const char *const kViewerZoomToFit;
extern const char *const kViewerZoomToFill;
extern const char *const kViewerZoomToFitWidth;
extern const char *const kViewerZoomToFitHeight;
extern const char *const kMenuFile;
extern const char *const kMenuEdit;
extern const char *const kMenuView;
extern const char *const kMenuWindow;
extern const char *const kMenuHelp;
extern const char *const kMenuRecentFiles;
} // namespace Actions

// Holds named actions and makes the target that has the keyboard focus the
// active one. Lookups that miss go on to the parent manager.
class ActionManager : public QObject
{
    Q_OBJECT
public:
    ActionManager();
    // Qt removes the event filter and deletes the child actions and the undo group along with the
    // manager.
    ~ActionManager() override;

    // The manager owns the returned action, which starts disabled. The shortcut is in the
    // platform's native notation and may be null for none.
    QAction *createAction(const QString &id, const QString &text, const char *shortcut);
    // Returns null if neither this manager nor its parents hold the id, so the result needs a
    // check.
    QAction *findAction(const QString &id) const;

    ActionManager *parentManager() const { return m_parentManager; }
    // The parent is not owned and must outlive this manager or be reset to null first. Linking
    // managers in a circle would make a failed findAction() recurse without end.
    void setParentManager(ActionManager *parent) { m_parentManager = parent; }

    QUndoGroup *undoGroup() const { return m_undoGroup; }

    // Accepts null too; nothing changes if neither the object nor its parents are a target, or if
    // the target found is already active.
    void makeTargetActive(QObject *object);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Plain pointers for lookup; deleting an action elsewhere would leave a dangling entry here.
    QMap<QString, QAction *> m_actions;
    ActionManager *m_parentManager = nullptr;
    QUndoGroup *m_undoGroup;
};

} // namespace UI
} // namespace Hueloom
