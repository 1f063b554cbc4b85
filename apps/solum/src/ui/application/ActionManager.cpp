/*
 * Keeps actions by id and moves activation between targets as the keyboard focus moves. An
 * application-wide event filter passes the focused object to makeTargetActive(), which climbs its
 * parents to an IActionTarget, switches off targets of the old chain and switches on those of the
 * new one. The active target is held by IActionTarget, not by a manager, so several managers share
 * it. Actions start disabled and wait for something such as ActionConnectionList::connectTo() to
 * enable them.
 */
#include "ActionManager.h"

#include "IActionTarget.h"
#include "base/Logging.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QKeySequence>
#include <QUndoGroup>
#include <QWidget>

#include <vector>

namespace Hueloom {
namespace UI {

namespace Actions {
// The extern declarations in the header give these constants external linkage; without them each
// const would be private to this file. The text is the lookup key, so it has to match exactly,
// case included.
const char *const kApplicationNew = "oberline.application.new";
const char *const kApplicationOpen = "oberline.application.open";
const char *const kApplicationPreferences = "oberline.application.preferences";
const char *const kApplicationAbout = "oberline.application.about";
const char *const kApplicationQuit = "oberline.application.quit";
const char *const kApplicationFocusNextPane = "oberline.application.focusNextPane";
const char *const kApplicationFocusPreviousPane = "oberline.application.focusPreviousPane";
const char *const kApplicationFocusNextTab = "oberline.application.focusNextTab";
const char *const kApplicationFocusPreviousTab = "oberline.application.focusPreviousTab";
const char *const kApplicationSaveWorkspace = "oberline.application.saveWorkspace";
const char *const kApplicationDeleteWorkspace = "oberline.application.deleteWorkspace";
const char *const kApplicationResetWorkspace = "oberline.application.resetWorkspace";
const char *const kApplicationFullscreen = "oberline.application.fullscreen";
const char *const kApplicationDocumentation = "oberline.application.documentation";
const char *const kApplicationGoToWebSite = "oberline.application.goToWebSite";
const char *const kProjectClose = "oberline.project.close";
const char *const kProjectSave = "oberline.project.save";
const char *const kProjectSaveAs = "oberline.project.saveAs";
const char *const kProjectSaveCopyAs = "oberline.project.saveCopyAs";
const char *const kFileRevert = "oberline.file.revert";
const char *const kFileExport = "oberline.file.export";
const char *const kFileRevealInOSShell = "oberline.file.revealInOSShell";
const char *const kEditUndo = "oberline.edit.undo";
const char *const kEditRedo = "oberline.edit.redo";
const char *const kEditCut = "oberline.edit.cut";
const char *const kEditCopy = "oberline.edit.copy";
const char *const kEditPaste = "oberline.edit.paste";
const char *const kEditDelete = "oberline.edit.delete";
const char *const kEditDuplicate = "oberline.edit.duplicate";
const char *const kEditSelectNone = "oberline.edit.selectNone";
const char *const kEditSelectAll = "oberline.edit.selectAll";
const char *const kEditInvertSelection = "oberline.edit.invertSelection";
const char *const kEditZoomToActualSize = "oberline.edit.zoomToActualSize";
const char *const kEditZoomToHalfSize = "oberline.edit.zoomToHalfSize";
const char *const kViewerZoomIn = "oberline.viewer.zoomIn";
const char *const kViewerZoomOut = "oberline.viewer.zoomOut";
const char *const kViewerZoomToFit = "oberline.viewer.zoomToFit";
const char *const kViewerZoomToFill = "oberline.viewer.zoomToFill";
const char *const kViewerZoomToFitWidth = "oberline.viewer.zoomToFitWidth";
const char *const kViewerZoomToFitHeight = "oberline.viewer.zoomToFitHeight";
const char *const kMenuFile = "oberline.menu.file";
const char *const kMenuEdit = "oberline.menu.edit";
const char *const kMenuView = "oberline.menu.view";
const char *const kMenuWindow = "oberline.menu.window";
const char *const kMenuHelp = "oberline.menu.help";
const char *const kMenuRecentFiles = "oberline.menu.recentFiles";
} // namespace Actions

namespace {

log4cplus::Logger logger()
{
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.ActionManager");
    return instance;
}

void debug(const QString &text)
{
    const log4cplus::Logger log = logger();
    if (log.isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
        LOG4CPLUS_DEBUG(log, text);
}

QString describe(const QObject *object)
{
    if (!object)
        return QStringLiteral("0");
    return QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(" - ") + object->objectName();
}

QString describeTarget(IActionTarget *target)
{
    if (!target)
        return QStringLiteral("None");
    // Crosses from the interface to QObject, which works only if the concrete class derives from
    // both; otherwise the fixed name is used.
    const QObject *object = dynamic_cast<QObject *>(target);
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("IActionTarget");
}

// Lists the target first and its outermost parent last; a null target gives an empty chain. The
// walk ends only where parentTarget() returns null, so the parents must not form a loop.
std::vector<IActionTarget *> chainOf(IActionTarget *target)
{
    std::vector<IActionTarget *> chain;
    for (IActionTarget *t = target; t; t = t->parentTarget())
        chain.push_back(t);
    return chain;
}

bool contains(const std::vector<IActionTarget *> &chain, IActionTarget *target)
{
    for (IActionTarget *t : chain)
        if (t == target)
            return true;
    return false;
}

} // namespace

ActionManager::ActionManager()
    : m_undoGroup(new QUndoGroup(this))
{
    // A filter on the application object also sees events sent to other objects. The application
    // has to exist first: a manager made earlier gets no filter and follows no focus.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ActionManager::~ActionManager() = default;

QAction *ActionManager::createAction(const QString &id, const QString &text, const char *shortcut)
{
    QAction *action = new QAction(text, this);
    action->setObjectName(id);
    if (shortcut)
        action->setShortcut(QKeySequence(QString::fromUtf8(shortcut), QKeySequence::NativeText));
    action->setEnabled(false);
    // A second action with the same id replaces the first in the map, but the first stays alive as
    // a child of the manager.
    m_actions.insert(id, action);
    return action;
}

QAction *ActionManager::findAction(const QString &id) const
{
    QAction *action = m_actions.value(id, nullptr);
    if (action)
        return action;
    // An own action hides the parent's one with the same id; the recursion ends at a manager
    // without a parent.
    return m_parentManager ? m_parentManager->findAction(id) : nullptr;
}

bool ActionManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        QObject *object = watched;
        // For a widget embedded in a graphics scene the event may arrive at the proxy, whose
        // parents do not lead through the embedded widgets. The search then starts at the inner
        // widget with focus, or at the proxy if there is none.
        if (auto *proxy = qobject_cast<QGraphicsProxyWidget *>(watched)) {
            if (proxy->widget() && proxy->widget()->focusWidget())
                object = proxy->widget()->focusWidget();
        }
        debug(QStringLiteral("FocusIn: focusWidget = ") + describe(QApplication::focusWidget())
              + QStringLiteral(" watched = ") + describe(watched));
        makeTargetActive(object);
    } else if (event->type() == QEvent::FocusOut) {
        // Losing focus is only logged, so the active target stays active while no other target
        // gets the focus.
        const QWidget *focus = QApplication::focusWidget();
        debug(QStringLiteral("FocusOut: focusWidget = ")
              + (focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("0")));
    }
    // False lets the event go on to its receiver; true would swallow it.
    return false;
}

void ActionManager::makeTargetActive(QObject *object)
{
    debug(QStringLiteral("makeTargetActive: ") + describe(object));
    IActionTarget *target = nullptr;
    // The object itself is tried first, then its parents, so among nested targets the innermost
    // wins.
    for (QObject *o = object; o && !target; o = o->parent())
        target = dynamic_cast<IActionTarget *>(o);
    // Focus on something outside any target leaves the current one active.
    if (!target)
        return;
    IActionTarget *active = IActionTarget::activeTarget();
    if (target == active)
        return;

    const std::vector<IActionTarget *> newChain = chainOf(target);
    IActionTarget *common = nullptr;
    for (IActionTarget *t : chainOf(active))
        if (contains(newChain, t))
            common = t;
    debug(QStringLiteral(" - common parent: ") + describeTarget(common));

    // Switching off has to come before switching on, as two targets may bind the same action:
    // ActionConnectionList::connectTo(nullptr) cuts and disables it whoever holds it, and run last
    // it would undo the new binding.
    for (IActionTarget *t = active; t && t != common; t = t->parentTarget())
        t->setTargetActive(false);
    IActionTarget::setActiveTarget(target);
    for (IActionTarget *t = target; t && t != common; t = t->parentTarget())
        t->setTargetActive(true);
}

} // namespace UI
} // namespace Hueloom
