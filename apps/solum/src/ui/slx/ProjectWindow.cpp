/*
 * Runs the project window: a main window around one viewer, with three side panels, a column of
 * buttons, a material picker, and the actions that drive them. initialise takes over a controller
 * and builds the viewer, the actions and the buttons; the panels wait for buildPanels, which the
 * first command or accessor needing them calls. Once setTargetActive binds the named actions to
 * this window, a command arrives as a slot call and is passed to a panel or to the controller.
 * Panel visibility, toggle actions and button positions are kept in step by showPanel and
 * layoutButtons. Saving clears the project's modified flag and the undo state together, and
 * closeEvent relies on both.
 */
#include "ProjectWindow.h"

#include "AssetListModel.h"
#include "FilterPanel.h"
#include "LightPanel.h"
#include "LookPanel.h"
#include "ProjectViewer.h"
#include "SortFilterProxyModelWithRejectingID.h"
#include "ViewerButtonGroup.h"
#include "ViewerPanel.h"
#include "batchrender/RenderDialog.h"
#include "materials/MaterialPicker.h"

#include "base/IProgressListener.h"
#include "base/SettingsNames.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "ui/application/ApplicationController.h"
#include "ui/application/ProgressListener.h"
#include "ui/models/RepositoryBrowser.h"
#include "ui/models/obrecentfiles.h"
#include "ui/widgets/ButtonItem.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QUndoGroup>
#include <QUrl>

#include <cstdlib>

namespace Hueloom {
namespace Solum {
namespace UI {

using Hueloom::UI::ButtonItem;

namespace {

// One row of the action table. A null shortcut leaves the action without a key, and a null slot
// means createActions still creates the action but binds nothing to it here. The slot is text made
// by SLOT, matched by signature at run time, so renaming a slot without its row still compiles and
// then fails to connect.
struct ActionSpec
{
    const char *id;
    const char *text;
    const char *shortcut;
    bool checkable;
    const char *slot;
};

// The editor's actions in creation order, with the slots they are bound to.
const ActionSpec kActions[] = {
    {"oberline.application.render", "Render...", "Ctrl+R", false, SLOT(render())},
    {"oberline.application.batchRender", "Batch Render...", "Ctrl+Shift+R", false, SLOT(batchRender())},
    {"oberline.application.exportToHueloom", "Export To Hueloom...", nullptr, false, nullptr},
    {"oberline.application.exportSelectedToHueloom", "Export Selected Looks To Hueloom...", nullptr, false, nullptr},
    {"oberline.application.exportTo3D", "Export To 3D...", "Ctrl+E", false, SLOT(exportTo3D())},
    {"oberline.application.exportSelectedTo3D", "Export Selected Looks To 3D...", nullptr, false,
     SLOT(exportSelectedTo3D())},
    {"oberline.application.importFromShowdeck", "Import From Showdeck...", "Ctrl+Shift+I", false,
     SLOT(importFromShowdeck())},
    {"oberline.application.importImage", "Import Image...", "Ctrl+I", false, SLOT(importTexture())},
    {"oberline.application.exportProjectTextures", "Export Textures To Disk...", nullptr, false,
     SLOT(exportProjectTextures())},
    {"oberline.application.purgeUnusedTextures", "Purge Unused Textures...", nullptr, false,
     SLOT(purgeUnusedTextures())},
    {"oberline.application.lockLight", "Lock Selected Light", "Alt+L", false, SLOT(lockLight())},
    {"oberline.application.showEffects", "Filters", "Ctrl+5", true, SLOT(showEffectsEditor(bool))},
    {"oberline.application.editMode", "View in Showdeck Mode", "E", true, SLOT(setEditMode())},
    {"oberline.application.addGroup", "Add Group", "Ctrl+G", false, nullptr},
    {"oberline.application.previousView", "Previous View", nullptr, false, SLOT(prevView())},
    {"oberline.application.nextView", "Next View", nullptr, false, SLOT(nextView())},
    {"oberline.application.previousFrame", "Previous Frame", nullptr, false, SLOT(prevFrame())},
    {"oberline.application.nextFrame", "Next Frame", nullptr, false, SLOT(nextFrame())},
    {"oberline.application.previousLight", "Previous Light", ";", false, SLOT(prevLight())},
    {"oberline.application.nextLight", "Next Light", "'", false, SLOT(nextLight())},
    {"oberline.application.previousLook", "Previous Look", "Left", false, SLOT(prevLook())},
    {"oberline.application.nextLook", "Next Look", "Right", false, SLOT(nextLook())},
    {"oberline.application.muteLight", "Mute Selected Light", "Ctrl+L", false, SLOT(muteLight())},
    {"oberline.application.soloLight", "Solo Selected Light", "Shift+L", false, SLOT(soloLight())},
    {"oberline.application.duplicateLook", "Duplicate Selected Look", "Alt+=", false, SLOT(duplicateLook())},
    {"oberline.application.updateLook", "Update Selected Look", "Shift+=", false, SLOT(updateLook())},
    {"oberline.application.addLook", "Create Look", "Ctrl+=", false, SLOT(addLook())},
    {"oberline.application.loadSelectedLook", "Load Selected Look", "/", false, SLOT(applyLook())},
    {"oberline.application.removeLook", "Delete Selected Look", "Ctrl+-", false, SLOT(removeLook())},
    {"oberline.application.selectAllLooks", "Select All Looks", "Ctrl+A", false, SLOT(selectAllLooks())},
    {"oberline.application.selectAllLights", "Select All Lights", "Ctrl+Alt+A", false, SLOT(selectAllLights())},
    {"oberline.application.helpUserGuide", "User Guide", nullptr, false, SLOT(helpUserGuide())},
    {"oberline.application.helpDemoContent", "Demo Content", nullptr, false, SLOT(helpDemoContent())},
    {"oberline.application.helpWebsite", "Hueloom Website", nullptr, false, SLOT(helpWebsite())},
    {"oberline.application.showOverlays", "Show Overlays", "O", true, SLOT(showOverlays())},
    {"oberline.application.showAlpha", "Alpha Output", "A", true, nullptr},
    {"oberline.application.showDiffuse", "Diffuse Output", "D", true, nullptr},
    {"oberline.application.showSurfaceID", "Surface ID Output", "S", true, nullptr},
    {"oberline.application.showLooks", "Looks", "Ctrl+1", true, SLOT(showLooksEditor(bool))},
    {"oberline.application.showLights", "Lights", "Ctrl+3", true, SLOT(showLightsEditor(bool))},
    {"oberline.application.escape", "Escape", "Esc", false, SLOT(escapeKeyPressed())},
    {"oberline.application.showRepositoryBrowser", "Show Repository Browser", nullptr, false,
     SLOT(showRepositoryBrowser())},
};

// The panels' commands that act on their selection.
const char *const kNeedsSelection[] = {
    "oberline.application.removeLook",       "oberline.edit.delete",           "oberline.application.duplicateLook",
    "oberline.application.loadSelectedLook", "oberline.edit.duplicate",        "oberline.application.updateLook",
    "oberline.application.muteLight",        "oberline.application.soloLight",
};

// Looks for the filter in the first column, where the model keeps each row's filter under
// Qt::UserRole. A null model or a null filter counts as not listed, which lets initialise treat a
// look without a filter like one whose filter is unknown.
bool listsFilter(QAbstractItemModel *model, const FilterSP &filter)
{
    if (!model || !filter)
        return false;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data(Qt::UserRole).value<FilterSP>() == filter)
            return true;
    return false;
}

// Gives a null filter when the model is missing or has no rows, so the caller may end up setting
// none on the look.
FilterSP firstFilter(QAbstractItemModel *model)
{
    return model && model->rowCount() > 0 ? model->index(0, 0).data(Qt::UserRole).value<FilterSP>() : FilterSP();
}

const QStringList kSaveFilters{QStringLiteral("Solumtint files (*.slx)"), QStringLiteral("All files (*.*)")};

// Drops the folder and the last suffix only: "/shows/stage.v2.slx" gives "stage.v2".
QString baseName(const ProjectSP &project)
{
    return QFileInfo(project->projectFilePath()).completeBaseName();
}

// The help pages are settings; their defaults are the product's pages.
// Without a browser to show it, the user is given the page's address.
void openHelp(QWidget *parent, const char *key, const char *fallback)
{
    const QUrl page(QSettings().value(QLatin1String(key), QLatin1String(fallback)).toString());
    if (!QDesktopServices::openUrl(page))
        QMessageBox::information(
            parent, ProjectWindow::tr("No Web Browser"),
            ProjectWindow::tr("No web browser could be opened. The page is at:\n%1").arg(page.toString()));
}

} // namespace

// The timer is single-shot because each mouse move over the viewer starts it again: the buttons go
// after 2000 ms without movement, not at fixed intervals.
ProjectWindow::ProjectWindow(Hueloom::UI::ActionManager *parentActions)
    : QMainWindow(nullptr)
    , m_windowBindings(&m_actionManager)
    , m_zoomBindings(&m_actionManager)
{
    m_actionManager.setParentManager(parentActions);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(2000);
}

// The order matters throughout. Whatever is still a child of the window when this body ends is
// deleted by the base class, which would be after the controller is gone, so everything that holds
// the controller is deleted here by hand first.
ProjectWindow::~ProjectWindow()
{
    m_hideTimer.stop();
    if (m_viewer)
        m_viewer->removeEventFilter(this);
    // The dialogs and panels go before the controller they use.
    delete m_renderDialog;
    delete m_batchRenderDialog;
    // The viewer hangs below the central widget, and the picker, the buttons and the panels hang
    // below the viewer, so this one delete takes them all.
    delete takeCentralWidget();
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
        if (m_controller->undoStack())
            m_actionManager.undoGroup()->removeStack(m_controller->undoStack());
        delete m_controller;
    }
}

QAction *ProjectWindow::findAction(const char *id) const
{
    return m_actionManager.findAction(QLatin1String(id));
}

// Takes ownership of the controller: it is deleted when another one replaces it, or with the
// window. Passing the same controller again only cuts its connections to the window first, so that
// the connects below do not make each slot run twice. The controller must be non-null and have a
// project and an undo stack, as they are used without a check.
bool ProjectWindow::initialise(ProjectController *controller, Hueloom::IProgressListener *listener)
{
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
        if (controller != m_controller) {
            if (m_controller->undoStack())
                m_actionManager.undoGroup()->removeStack(m_controller->undoStack());
            delete m_controller;
        }
    }
    m_controller = controller;
    if (Hueloom::UI::ApplicationController *application = Hueloom::UI::ApplicationController::instance())
        setParentTarget(application);

    // This connection is to the application and is not cut when a controller is replaced. Being
    // unique, it stays single however often initialise runs.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ProjectWindow::saveGeometry, Qt::UniqueConnection);
    connect(controller, &ProjectController::projectChanged, this, qOverload<>(&ProjectWindow::projectChanged));
    // cleanChanged carries the stack's clean state, so the bool overload is the one that sets the
    // window's modified mark; qOverload picks between the two slots of the same name.
    connect(controller->undoStack(), &QUndoStack::cleanChanged, this, qOverload<bool>(&ProjectWindow::projectChanged));
    connect(controller, &ProjectController::editModeChanged, this, &ProjectWindow::editModeChanged);

    auto *central = new QWidget;
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(central);

    const ProjectSP project = controller->project();
    // Qt replaces "[*]" with an asterisk while the window is marked modified and with nothing
    // otherwise. A changed read-only project named "stage" therefore shows as "stage*
    // [Read-only]". Without the placeholder setWindowModified would have nowhere to show its mark.
    QString title = baseName(project) + QStringLiteral("[*]");
    if (project->isReadOnly())
        title += QStringLiteral(" [Read-only]");
    setWindowTitle(title);
    setWindowFilePath(project->projectFilePath());

    m_viewer = new ProjectViewer(controller);
    m_viewer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // A refusal from the listener ends the opening here with false. The window already owns the
    // controller and has its viewer, but the steps below, from the actions to the stored geometry,
    // have not run for this opening.
    if (!Hueloom::IProgressListener::CheckAndProgress(listener, 1))
        return false;
    // Focus given to the window goes on to the viewer inside it, which keeps the shortcuts working
    // that apply to the window and its children.
    setFocusProxy(m_viewer);
    createActions();

    // The panels open hidden and are built when first needed; until then
    // their commands' actions stand as the panels would leave them, with
    // nothing selected.
    m_lookPanel = nullptr;
    m_lightPanel = nullptr;
    m_filterPanel = nullptr;
    // This order fixes the panel indices used everywhere else: 0 is looks, 1 is lights, 2 is
    // filters. The client list in buildPanels, the three show slots and the filters case in
    // editModeChanged all depend on it.
    QAction *toggles[3] = {m_showLooksAction, m_showLightsAction, m_showEffectsAction};
    for (int i = 0; i < 3; ++i)
        m_panels[i] = {toggles[i], nullptr, false};
    for (const char *id : kNeedsSelection)
        if (QAction *action = findAction(id))
            action->setEnabled(false);

    m_buttonGroup = new ViewerButtonGroup(m_viewer);
    // Makes a button only when its action exists. The close action is not among those created
    // here, so it can be missing, and the button members can be null; code that uses them later
    // tests them first.
    auto addButton = [this](QAction *action, const char *icon, const char *tip) -> ButtonItem * {
        if (!action)
            return nullptr;
        auto *button = new ButtonItem(action, QIcon(QLatin1String(icon)), m_buttonGroup);
        button->setToolTip(QLatin1String(tip));
        button->setGrowOnHover(true);
        return button;
    };
    addButton(findAction("oberline.project.close"), "icons:CloseButton.png", "Exit Edit Mode");
    m_looksButton = addButton(m_showLooksAction, "icons:LooksButton.png", "Saved Lighting Setups editor.");
    m_lightsButton = addButton(m_showLightsAction, "icons:LightsButton.png", "Lights editor.");
    m_filtersButton = addButton(m_showEffectsAction, "icons:FiltersButton.png", "Filters editor.");

    // The project's materials float over the viewer, their colours edited
    // on the picker's wheel.
    m_materialPicker = new MaterialPicker(controller, m_viewer);
    // Under the panels and the buttons: an open panel covers the strip, the
    // strip never draws over the panel.
    m_materialPicker->lower();
    m_materialPicker->setMaterials(project->materials());
    if (QAbstractItemModel *materials = controller->materialModel()) {
        // Reads the material list again from the current project instead of keeping a copy from
        // the time of connecting. The connections are queued, so it runs from the event loop after
        // the model has finished its change, and the picker as context object drops them when it
        // is deleted.
        const auto refresh = [this] {
            if (m_controller && m_controller->project())
                m_materialPicker->setMaterials(m_controller->project()->materials());
        };
        connect(materials, &QAbstractItemModel::rowsInserted, m_materialPicker, refresh, Qt::QueuedConnection);
        connect(materials, &QAbstractItemModel::rowsRemoved, m_materialPicker, refresh, Qt::QueuedConnection);
        connect(materials, &QAbstractItemModel::modelReset, m_materialPicker, refresh, Qt::QueuedConnection);
    }

    layout->addWidget(m_viewer);
    // editModeChanged is already connected at this point and works on the toggles, the panel slots
    // and the buttons, so these have to be set up before the mode is applied.
    controller->applyEditMode(kEditMode);

    // Connected this late so that look changes signalled earlier in the opening do not reach the
    // window.
    connect(controller, &ProjectController::lookChanged, this, &ProjectWindow::lookChanged);
    // The look edits a filter the filters panel lists: one it does not list
    // (or none) gives way to the list's first, which the panel selects.
    if (const LookSP look = project->workingLook())
        if (!listsFilter(controller->filterModel(), look->filter()))
            look->setFilter(firstFilter(controller->filterModel()));
    restoreGeometry();
    connect(&m_hideTimer, &QTimer::timeout, this, &ProjectWindow::hideGui, Qt::UniqueConnection);
    return true;
}

// Builds the three panels once. m_lookPanel is the mark that this has been done, and it is set
// before the other two are made, so a nested call returns at once instead of building a second
// set. Without a controller or a viewer nothing is built and the panel pointers stay null.
void ProjectWindow::buildPanels()
{
    if (m_lookPanel || !m_controller || !m_viewer)
        return;
    // Building a panel sets its commands' actions for its empty selection;
    // the window's own state of them since the opening stands.
    QVector<QPair<QAction *, bool>> states;
    for (const char *id : kNeedsSelection)
        if (QAction *action = findAction(id))
            states.append({action, action->isEnabled()});
    // The lock action is not in the selection list, but its enabled state follows the edit mode,
    // so it is kept across the building as well.
    if (QAction *lock = m_lockLightAction)
        states.append({lock, lock->isEnabled()});

    ProjectController *controller = m_controller;
    m_lookPanel = new LookPanel(controller, &m_actionManager);
    m_lightPanel = new LightPanel(controller, &m_actionManager);
    m_filterPanel = new FilterPanel(controller, &m_actionManager);
    // Mode changes before this moment went by without the panel, so it is told the current mode
    // here.
    m_lookPanel->editModeChanged(controller->editMode());
    QWidget *clients[3] = {m_lookPanel, m_lightPanel, m_filterPanel};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new ViewerPanel(clients[i], ViewerPanel::Right);
        m_viewer->addOverlayWidget(panel);
        // A shown panel widens to fit its rows after the buttons were placed
        // beside it: they step aside with it.
        connect(panel, &ViewerPanel::geometryChanged, this, [this, panel] {
            if (panel->isPanelVisible() && m_buttonGroup
                && m_buttonGroup->x() + m_buttonGroup->width() > width() - panel->width())
                layoutButtons();
        });
        m_panels[i].panel = panel;
    }
    m_viewer->layoutPanels();
    // The buttons stay over the panels, as when the panels came first.
    if (m_buttonGroup)
        m_buttonGroup->raise();

    m_lookPanel->setParentTarget(this);
    m_lightPanel->setParentTarget(this);
    m_filterPanel->setParentTarget(this);
    // The panel edits the look's own filter: the look keeps the backdrop
    // the canvas and the renders show for it.
    if (const LookSP look = m_controller->project()->workingLook())
        m_filterPanel->setCurrentFilter(look->filter());
    // Connected after the look's filter was set on the panel, so that nothing the panel signals
    // during that step is written back to the look.
    connect(m_filterPanel, &FilterPanel::selectionChanged, this, &ProjectWindow::filterSelectionChanged);
    connect(m_lookPanel, &LookPanel::selectionChanged, controller, &ProjectController::onLooksSelectionChanged);
    // Comes last, because any step above may have changed these actions.
    for (const auto &state : qAsConst(states))
        state.first->setEnabled(state.second);
}

// The accessors are const but build the panels on first use, hence the cast. The index is not
// checked and must be 0 to 2.
ViewerPanel *ProjectWindow::viewerPanel(int index) const
{
    const_cast<ProjectWindow *>(this)->buildPanels();
    return m_panels[index].panel;
}

// Null only while there is no controller or viewer. The panel commands below use the result
// unchecked; they rely on setTargetActive, which binds nothing until a controller is set.
LookPanel *ProjectWindow::lookPanel() const
{
    const_cast<ProjectWindow *>(this)->buildPanels();
    return m_lookPanel;
}

LightPanel *ProjectWindow::lightPanel() const
{
    const_cast<ProjectWindow *>(this)->buildPanels();
    return m_lightPanel;
}

FilterPanel *ProjectWindow::filterPanel() const
{
    const_cast<ProjectWindow *>(this)->buildPanels();
    return m_filterPanel;
}

// Can run again for each new controller. The undo stack is added every time, while the actions,
// the bindings and the undo pair are made once and used again, each behind its own test.
void ProjectWindow::createActions()
{
    QUndoStack *stack = m_controller->undoStack();
    m_actionManager.undoGroup()->addStack(stack);
    m_actionManager.undoGroup()->setActiveStack(stack);

    // The first action stands for the whole table: if it is found, every row is taken as created.
    // Removing or renaming that row without changing this test would create the table again at
    // each opening.
    if (!findAction("oberline.application.render")) {
        for (const ActionSpec &spec : kActions) {
            QAction *action = m_actionManager.createAction(QLatin1String(spec.id), tr(spec.text), spec.shortcut);
            action->setCheckable(spec.checkable);
        }
        auto *outputs = new QActionGroup(&m_actionManager);
        // Not exclusive, so alpha, diffuse and surface ID can be checked at the same time; the
        // group serves to handle the three together.
        outputs->setExclusive(false);
        for (const char *id : {"oberline.application.showAlpha", "oberline.application.showDiffuse",
                               "oberline.application.showSurfaceID"})
            outputs->addAction(findAction(id));
        outputs->setEnabled(true);
        addAction(findAction("oberline.application.escape"));
    }
    if (!findAction("oberline.viewer.zoomIn")) {
        m_actionManager.createAction(QStringLiteral("oberline.viewer.zoomIn"), tr("Zoom In"), "=");
        m_actionManager.createAction(QStringLiteral("oberline.viewer.zoomOut"), tr("Zoom Out"), "-");
        m_actionManager.createAction(QStringLiteral("oberline.viewer.zoomToFit"), tr("Zoom To Fit"), "F");
        m_actionManager.createAction(QStringLiteral("oberline.viewer.zoomToFill"), tr("Zoom To Fill"), "H");
        m_actionManager.createAction(QStringLiteral("oberline.edit.zoomToActualSize"), tr("Actual Size"), "1");
        m_actionManager.createAction(QStringLiteral("oberline.edit.zoomToHalfSize"), tr("Half Size"), "2");
    }
    m_editModeAction = findAction("oberline.application.editMode");
    m_showLightsAction = findAction("oberline.application.showLights");
    m_showLooksAction = findAction("oberline.application.showLooks");
    m_showEffectsAction = findAction("oberline.application.showEffects");
    m_importImageAction = findAction("oberline.application.importImage");
    m_exportTexturesAction = findAction("oberline.application.exportProjectTextures");
    m_lockLightAction = findAction("oberline.application.lockLight");

    // Only names are bound here. The slots get their receiver when setTargetActive connects the
    // whole set to the window.
    if (m_windowBindings.isEmpty()) {
        for (const ActionSpec &spec : kActions)
            if (spec.slot)
                m_windowBindings.connectNamedAction(QLatin1String(spec.id), spec.slot);
        m_windowBindings.connectNamedAction(QStringLiteral("oberline.project.save"), SLOT(save()));
        m_windowBindings.connectNamedAction(QStringLiteral("oberline.project.saveAs"), SLOT(saveAs()));
        m_windowBindings.connectNamedAction(QStringLiteral("oberline.project.close"), SLOT(close()));
        m_windowBindings.connectNamedAction(QStringLiteral("oberline.file.revert"), SLOT(revertFile()));
        m_windowBindings.connectNamedAction(QStringLiteral("oberline.application.fullscreen"),
                                            SLOT(toggleFullScreen()));
    }
    if (m_zoomBindings.isEmpty()) {
        m_zoomBindings.connectNamedAction(QStringLiteral("oberline.viewer.zoomIn"), SLOT(zoomIn()));
        m_zoomBindings.connectNamedAction(QStringLiteral("oberline.viewer.zoomOut"), SLOT(zoomOut()));
        m_zoomBindings.connectNamedAction(QStringLiteral("oberline.viewer.zoomToFit"), SLOT(zoomToFit()));
        m_zoomBindings.connectNamedAction(QStringLiteral("oberline.viewer.zoomToFill"), SLOT(zoomToFill()));
        m_zoomBindings.connectNamedAction(QStringLiteral("oberline.edit.zoomToActualSize"), SLOT(zoomToActualSize()));
        m_zoomBindings.connectNamedAction(QStringLiteral("oberline.edit.zoomToHalfSize"), SLOT(zoomToHalfSize()));
    }
    // The window has no menu of its own: its actions are added to it so
    // that their shortcuts work while the focus is inside it, and only then,
    // so that a host window's own shortcuts keep theirs.
    QStringList bound;
    // An action is added only if it has both a slot and a key. "Import Image..." qualifies with
    // Ctrl+I; "Purge Unused Textures..." has no key and "Add Group" has no slot, so neither is
    // added.
    for (const ActionSpec &spec : kActions)
        if (spec.slot && spec.shortcut)
            bound << QLatin1String(spec.id);
    // The application's Quit too: the host window's own Ctrl+Q does not
    // reach a key pressed inside this one.
    bound << QStringLiteral("oberline.project.save") << QStringLiteral("oberline.project.saveAs")
          << QStringLiteral("oberline.project.close") << QStringLiteral("oberline.application.fullscreen")
          << QStringLiteral("oberline.application.quit");
    for (const QString &id : bound)
        if (QAction *action = m_actionManager.findAction(id)) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
    // Made once for the window's lifetime: both actions belong to the undo group, not to one
    // stack, and follow whichever stack is active. A new controller needs only the setActiveStack
    // call above.
    if (!m_undoAction) {
        m_undoAction = m_actionManager.undoGroup()->createUndoAction(this);
        m_undoAction->setShortcut(QKeySequence::Undo);
        m_redoAction = m_actionManager.undoGroup()->createRedoAction(this);
        m_redoAction->setShortcut(QKeySequence::Redo);
        for (QAction *action : {m_undoAction, m_redoAction}) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
    }
    m_savedMenuHeight = 0;
}

// Hands the shared commands to this window or lets them go. On activation the project's undo stack
// becomes the active one, so that Undo acts on this project, and the check marks are brought up to
// date. Does nothing before there is a controller.
void ProjectWindow::setTargetActive(bool active)
{
    if (!m_controller)
        return;
    if (!active) {
        m_windowBindings.connectTo(nullptr);
        m_zoomBindings.connectTo(nullptr);
        return;
    }
    const ProjectSP project = m_controller->project();
    m_controller->undoStack()->setActive(true);
    m_windowBindings.connectTo(this);
    if (m_editModeAction) {
        // The bindings are live by now, so the signals are blocked: setting the mark must only
        // show the lock state, not carry out the command.
        const QSignalBlocker blocker(m_editModeAction);
        m_editModeAction->setChecked(project->isLocked());
    }
    if (project->isReadOnly()) {
        for (const char *id : {"oberline.project.save", "oberline.project.saveAs"})
            if (QAction *action = findAction(id)) {
                const QSignalBlocker blocker(action);
                action->setEnabled(false);
            }
    }
    // A panel not built yet has no visibility to copy, so its toggle keeps its state.
    for (const PanelSlot &slot : m_panels)
        if (slot.toggle && slot.panel) {
            const QSignalBlocker blocker(slot.toggle);
            slot.toggle->setChecked(slot.panel->isPanelVisible());
        }
}

void ProjectWindow::projectChanged()
{
}

void ProjectWindow::projectChanged(bool clean)
{
    setWindowModified(!clean);
}

// Takes the working look from the project and ignores the argument. The panel's selection may come
// back through filterSelectionChanged, which then writes the same filter to the look again.
void ProjectWindow::lookChanged(LookSP)
{
    // Panels not built yet take the look as they are built.
    if (!m_lookPanel)
        return;
    m_lightPanel->lightSelectionChanged();
    // An applied look brings its own filter: the panel follows it.
    if (const LookSP look = m_controller->project()->workingLook())
        m_filterPanel->setCurrentFilter(look->filter());
}

// The other direction of lookChanged: a filter picked in the panel becomes the working look's
// filter.
void ProjectWindow::filterSelectionChanged()
{
    if (!m_filterPanel)
        return;
    if (const LookSP look = m_controller->project()->workingLook())
        look->setFilter(m_filterPanel->currentFilter());
}

void ProjectWindow::selectAllLooks()
{
    lookPanel()->selectAll();
}

void ProjectWindow::selectAllLights()
{
    lightPanel()->selectAll();
}

void ProjectWindow::prevLight()
{
    lightPanel()->selectPreviousLight();
}

void ProjectWindow::nextLight()
{
    lightPanel()->selectNextLight();
}

void ProjectWindow::muteLight()
{
    lightPanel()->muteSelectedLights();
}

void ProjectWindow::soloLight()
{
    lightPanel()->soloSelectedLights();
}

void ProjectWindow::lockLight()
{
    lightPanel()->lockSelectedLights();
}

void ProjectWindow::prevLook()
{
    lookPanel()->applyPreviousLook();
}

void ProjectWindow::nextLook()
{
    lookPanel()->applyNextLook();
}

void ProjectWindow::duplicateLook()
{
    lookPanel()->duplicateLook();
}

void ProjectWindow::updateLook()
{
    lookPanel()->copyLook();
}

void ProjectWindow::addLook()
{
    lookPanel()->addLook();
}

// The invalid index names no row, which leaves the choice of look to the panel.
void ProjectWindow::applyLook()
{
    lookPanel()->applyLook(QModelIndex());
}

void ProjectWindow::removeLook()
{
    lookPanel()->removeLook();
}

void ProjectWindow::selectNone()
{
}

void ProjectWindow::prevView()
{
}

void ProjectWindow::nextView()
{
}

void ProjectWindow::showOverlays()
{
}

void ProjectWindow::showDebugControls(bool)
{
}

// Steps back only while the current frame lies after the view's first. With a view from 10 to 20,
// frame 11 goes to 10 and frame 10 stays. Without a current view nothing happens, and the
// controller is told only about a real change.
void ProjectWindow::prevFrame()
{
    const ProjectSP project = m_controller->project();
    const ViewSP view = project->currentView();
    if (view && view->startFrame() < project->currentFrame()) {
        project->setCurrentFrame(project->currentFrame() - 1);
        m_controller->frameChanged();
    }
}

// The last frame is included: with a view from 10 to 20, frame 19 goes to 20 and frame 20 stays.
void ProjectWindow::nextFrame()
{
    const ProjectSP project = m_controller->project();
    const ViewSP view = project->currentView();
    if (view && project->currentFrame() < view->endFrame()) {
        project->setCurrentFrame(project->currentFrame() + 1);
        m_controller->frameChanged();
    }
}

// Turns round the project's own lock state and does not look at whether the action is checked, so
// the result is the same however the command was triggered.
void ProjectWindow::setEditMode()
{
    const bool lock = !m_controller->project()->isLocked();
    if (m_editModeAction)
        m_editModeAction->setChecked(lock);
    m_controller->setEditMode(lock ? kLockedMode : kEditMode);
    if (QAction *overlays = findAction("oberline.application.showOverlays"))
        overlays->setEnabled(!lock);
}

// Brings the window in line with the mode. Looks and lights stay available in both modes, while
// filters, image import and light locking need edit mode.
void ProjectWindow::editModeChanged(Mode mode)
{
    const bool editing = mode == kEditMode;
    for (QAction *action : {m_showLightsAction, m_showLooksAction})
        if (action)
            action->setEnabled(true);
    for (QAction *action : {m_showEffectsAction, m_importImageAction, m_lockLightAction})
        if (action)
            action->setEnabled(editing);
    if (mode == kLockedMode) {
        // The toggles are remembered before the filters one is cleared, because that state is what
        // the return to edit mode puts back. With the filters open the saved marks are off, off,
        // on; locking clears the third, and unlocking checks it again. Signals stay on for these
        // changes, so what is bound to the toggles can follow them.
        for (PanelSlot &slot : m_panels)
            if (slot.toggle)
                slot.savedChecked = slot.toggle->isChecked();
        if (m_panels[2].toggle)
            m_panels[2].toggle->setChecked(false);
    } else {
        for (PanelSlot &slot : m_panels)
            if (slot.toggle)
                slot.toggle->setChecked(slot.savedChecked);
    }
    if (m_lightsButton)
        m_lightsButton->show();
    if (m_looksButton)
        m_looksButton->show();
    if (m_filtersButton)
        m_filtersButton->setVisible(editing);
    if (m_editModeAction) {
        const QSignalBlocker blocker(m_editModeAction);
        m_editModeAction->setChecked(mode == kLockedMode);
    }
    layoutButtons();
}

// Puts the button column at the right edge, or directly left of the open panel. With a window 1000
// wide, buttons 40 wide and a panel of 300 it goes to x 660, and with no panel open to x 960. It
// takes the width of one panel, which is enough because the panels share the right side and
// showPanel leaves one of them open at most.
void ProjectWindow::layoutButtons()
{
    if (!m_buttonGroup)
        return;
    ViewerButtonGroup::stackChildren(m_buttonGroup);
    m_buttonGroup->resize(m_buttonGroup->sizeHint());
    int panelWidth = 0;
    for (const PanelSlot &slot : m_panels)
        if (slot.panel && slot.panel->isPanelVisible())
            panelWidth = slot.panel->width();
    m_buttonGroup->move(width() - m_buttonGroup->width() - panelWidth, 0);
}

// The single place where a panel is opened or closed. Hiding does not build the panels, as an
// unbuilt one is already hidden. Opening one first closes the others docked on the same side, then
// the toggles, the hidden flag, the buttons and the automatic hiding are worked out again from
// what is really visible.
void ProjectWindow::showPanel(int index, bool show)
{
    if (index < 0 || index > 2 || !m_viewer)
        return;
    if (show)
        buildPanels();
    // A panel not built yet is hidden already.
    ViewerPanel *panel = m_panels[index].panel;
    if (show && !panel)
        return;
    if (show)
        for (int i = 0; i < 3; ++i)
            if (i != index && m_panels[i].panel && m_panels[i].panel->side() == panel->side())
                m_panels[i].panel->setPanelVisible(false);
    if (panel)
        panel->setPanelVisible(show);
    m_allPanelsHidden = true;
    for (const PanelSlot &slot : m_panels) {
        const bool shown = slot.panel && slot.panel->isPanelVisible();
        if (slot.toggle) {
            // Without the blocker, correcting a toggle could call its show slot and come back into
            // this function halfway through.
            const QSignalBlocker blocker(slot.toggle);
            slot.toggle->setChecked(shown);
        }
        m_allPanelsHidden = m_allPanelsHidden && !shown;
    }
    layoutButtons();
    // The buttons hide by themselves only in full screen with no panel open. In every other case
    // this call also brings them back.
    setAutoHide(isFullScreen() && m_allPanelsHidden);
    // sizeHint depends on the open panel, so a surrounding layout has to be told to ask for it
    // again.
    updateGeometry();
}

// Needs a viewer. Watching can be switched on repeatedly, since Qt keeps one registration of the
// same filter object on a widget. Switching it off shows the buttons, so they cannot stay hidden
// after the timer has stopped.
void ProjectWindow::setAutoHide(bool on)
{
    m_autoHide = on;
    if (on) {
        m_viewer->installEventFilter(this);
        m_hideTimer.start();
    } else {
        m_viewer->removeEventFilter(this);
        m_hideTimer.stop();
        if (m_buttonGroup)
            m_buttonGroup->setShown(true);
    }
}

void ProjectWindow::hideGui()
{
    if (m_buttonGroup)
        m_buttonGroup->setShown(false);
    m_hideTimer.stop();
}

// Only watches: the event goes on to the base class, so the viewer still gets its mouse moves.
// Movement shows the buttons and, while automatic hiding is on, starts the two seconds afresh.
bool ProjectWindow::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::HoverMove || (object == m_viewer && event->type() == QEvent::MouseMove)) {
        if (m_buttonGroup)
            m_buttonGroup->setShown(true);
        if (m_autoHide)
            m_hideTimer.start();
    }
    return QMainWindow::eventFilter(object, event);
}

// The menu widget, if a host has set one, is folded by giving it a maximum height of 0. Its former
// maximum is stored on the way in and restored on the way out, so it must be read before it is
// overwritten.
void ProjectWindow::toggleFullScreen()
{
    QWidget *menu = menuWidget();
    if (isFullScreen()) {
        showNormal();
        if (menu)
            menu->setMaximumHeight(m_savedMenuHeight);
        m_autoHide = false;
        m_viewer->removeEventFilter(this);
        m_hideTimer.stop();
        if (m_buttonGroup)
            m_buttonGroup->setShown(true);
    } else {
        showFullScreen();
        if (menu) {
            m_savedMenuHeight = menu->maximumHeight();
            menu->setMaximumHeight(0);
        }
        setAutoHide(m_allPanelsHidden);
    }
    layoutButtons();
}

void ProjectWindow::escapeKeyPressed()
{
    if (isFullScreen())
        toggleFullScreen();
}

void ProjectWindow::showLooksEditor(bool show)
{
    showPanel(0, show);
}

void ProjectWindow::showLightsEditor(bool show)
{
    showPanel(1, show);
}

void ProjectWindow::showEffectsEditor(bool show)
{
    showPanel(2, show);
}

// Asks for the width of the buttons plus the widest visible panel, for example 40 + 300 = 340, and
// expresses no wish about the height. The viewer's own size plays no part, which is why
// restoreGeometry supplies a first size for a window of its own.
QSize ProjectWindow::sizeHint() const
{
    int width = m_buttonGroup ? m_buttonGroup->width() : 0;
    if (!m_allPanelsHidden) {
        int widest = 0;
        for (const PanelSlot &slot : m_panels)
            if (slot.panel && slot.panel->isPanelVisible())
                widest = std::max(widest, slot.panel->width());
        width += widest;
    }
    return QSize(width, 0);
}

void ProjectWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutButtons();
    if (!m_materialPicker)
        return;
    // Placed once the viewer has its size, and kept inside it afterwards.
    QTimer::singleShot(0, m_materialPicker, [this] {
        // A viewer narrower than two pickers leaves things as they are: a picker 200 wide needs a
        // viewer of at least 400.
        if (m_viewer->width() < 2 * m_materialPicker->width())
            return;
        // Turned off first so that turning it on is a real change even when the picker was already
        // shown.
        if (m_materialPicker->isShown())
            m_materialPicker->setShown(false);
        m_materialPicker->setShown(true);
    });
}

// Saving and file commands.

bool ProjectWindow::saveProjectTo(ProjectSP project, const QString &path)
{
    // Writes the project through its owning resource and reports problems to the user. It leaves
    // the modified flag and the undo state alone; a caller for whom the project now counts as
    // saved has to reset both.
    Hueloom::UI::ProgressListener listener(QStringLiteral("Saving"), QString());
    // The locked scope covers only the reading of the pointer and ends before the save, which can
    // take long.
    Brookhold::Resource *resource = nullptr;
    {
        const ObjectLocked locked(project.data());
        resource = project->owningResource();
    }
    QString message;
    // Starts as a failure, so a project without a resource takes the same error path as a save
    // that went wrong.
    int code = -1;
    if (resource)
        code = resource->saveAs(path, message, true, &listener, Brookhold::Resource::SaveMode_Tree);
    else
        message = QStringLiteral("The project has no resource to save through.");
    // Zero is the only success. A message that comes with zero is shown as a warning further down,
    // and the save still counts.
    if (code != 0) {
        if (message.isEmpty())
            message = QStringLiteral("Error %1 occured during save").arg(code);
        QMessageBox::critical(nullptr, QStringLiteral("Error"), message);
        return false;
    }
    const QString temporary = project->projectFilePath() + QStringLiteral("~tmp");
    const QFileInfo info(temporary);
    if (info.exists() && info.isReadable())
        QFile::remove(temporary);
    if (!message.isEmpty())
        QMessageBox::warning(nullptr, QStringLiteral("Warning"), message);
    return true;
}

// Tells the user when the project's file is gone. Only save asks this; saveProjectAs goes on
// without the file on purpose.
bool ProjectWindow::projectFileExists()
{
    const QString path = m_controller->project()->projectFilePath();
    if (QFile::exists(path))
        return true;
    QMessageBox::critical(nullptr, QStringLiteral("Error"),
                          QStringLiteral("Unable to locate project file %1\n").arg(path));
    return false;
}

// Returns nothing, so closeEvent learns the outcome from the modified flag and the undo stack.
// Both are changed only after a successful write.
void ProjectWindow::save()
{
    if (!projectFileExists())
        return;
    const ProjectSP project = m_controller->project();
    if (saveProjectTo(project, project->projectFilePath())) {
        // The project's own flag goes with its file: left set, the next
        // change would not mark the resource again and the next save would
        // write nothing.
        project->setModified(false);
        m_controller->markSaved();
    }
}

void ProjectWindow::saveAs()
{
    saveProjectAs(true);
}

void ProjectWindow::saveCopyAs()
{
    saveProjectAs(false);
}

// Serves both Save As and Save a Copy. A copy ends right after the write, leaving the project's
// path, title and modified state as they were; otherwise the project moves over to the new file.
void ProjectWindow::saveProjectAs(bool switchToSavedFile)
{
    const ProjectSP project = m_controller->project();
    const QString current = project->projectFilePath();
    // Saving to a new file is what rescues a project whose file has gone,
    // so a missing file does not stop it; the dialog starts in its folder.
    const QString start = QFile::exists(current) ? QFileInfo(current).absoluteFilePath() : project->projectPath();
    QString selected = kSaveFilters.first();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Project"), start,
                                                      kSaveFilters.join(QStringLiteral(";;")), &selected);
    // A cancelled dialog gives a null string.
    if (path.isNull())
        return;
    // Compared as files and not as text, so a different spelling of the same path still counts as
    // the same file and is treated like a plain save.
    const bool sameFile = QFileInfo(path) == QFileInfo(current);
    // Read before the save and the reopening so that it still tells whether the user had unsaved
    // changes; the handling of the former resource depends on it.
    const bool wasModified = project->isModified();
    if (!saveProjectTo(project, path) || !switchToSavedFile)
        return;
    if (sameFile) {
        project->setModified(false);
        m_controller->markSaved();
        return;
    }
    QString error;
    if (!project->open(path, error, false)) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"),
                              QStringLiteral("Cannot switch to the newly saved project"));
        return;
    }
    // Events that are waiting run here, in the middle of the switch, including queued slots such
    // as the refresh of the material picker.
    QCoreApplication::processEvents();
    Brookhold::Resource *old = nullptr;
    {
        const ObjectLocked locked(project.data());
        old = project->owningResource();
    }
    if (old) {
        if (wasModified)
            old->notifyChangedByRepository(true);
        else
            old->unloadAsset();
    }
    if (Brookhold::Manager *manager = Brookhold::Manager::InstancePtr())
        if (const Brookhold::ResourceSP resource = manager->findResourceByPath(path, true))
            resource->setAsset(AssetSP(project.data()), false);
    project->setName(QFileInfo(path).fileName());
    project->setModified(false);
    setWindowFilePath(project->projectFilePath());
    setWindowTitle(project->name() + QStringLiteral("[*]"));
    if (RecentFiles *recent = RecentFiles::InstancePtr())
        recent->addRecentFile(path);
    m_controller->markSaved();
}

// Takes the changes back through the undo stack and does not read the file again. With nothing to
// undo the question is not asked.
void ProjectWindow::revertFile()
{
    if (!m_controller->undoStack()->canUndo())
        return;
    if (QMessageBox::question(nullptr, QString(),
                              QStringLiteral("This will revert all changes made on the project. Are you sure you want "
                                             "to revert?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        == QMessageBox::Yes)
        m_controller->undoAll();
}

// The remembered location can be a folder or the last exported file. "/shows/out/Export.lks" is
// not a folder, so the dialog starts in "/shows/out"; a folder is used as it stands. The default
// name is then appended. An empty result means the user cancelled.
QString ProjectWindow::getExportFileName(const char *title, const QString &defaultName, const QStringList &filters)
{
    if (m_lastExportLocation.isEmpty())
        m_lastExportLocation = m_controller->project()->projectPath();
    const QFileInfo location(m_lastExportLocation);
    const QString folder = location.isDir() ? location.absoluteFilePath() : location.absolutePath();
    QString selected = filters.value(0);
    return QFileDialog::getSaveFileName(this, tr(title), folder + QLatin1Char('/') + defaultName,
                                        filters.join(QStringLiteral(";;")), &selected);
}

// The common path of the four look exports. The failure text must contain %1, which is replaced by
// the chosen path.
void ProjectWindow::exportLooks(const char *title, const QString &defaultName, const QStringList &filters,
                                const QVector<LookSP> &looks, bool toHueloom, const char *failure)
{
    const QString path = getExportFileName(title, defaultName, filters);
    if (path.isEmpty())
        return;
    const bool ok = toHueloom ? m_controller->exportToHueloom(path, looks) : m_controller->exportTo3D(path, looks);
    if (ok)
        QMessageBox::information(nullptr, QStringLiteral("Success"),
                                 QStringLiteral("The file %1 was successfully exported.").arg(path));
    else
        QMessageBox::critical(nullptr, QStringLiteral("Error"), QString::fromLatin1(failure).arg(path));
    // Kept after a failed export as well, so the next dialog opens where the user last tried.
    m_lastExportLocation = path;
}

// Leaves out the original look, so that a selection of nothing but the original comes back empty
// and the callers can refuse it. Order is otherwise kept.
QVector<LookSP> ProjectWindow::selectedNonOriginalLooks() const
{
    QVector<LookSP> looks = lookPanel()->selectedLooks();
    const LookSP original = Look::getOriginalLook(m_controller->project()->looks());
    const int at = looks.indexOf(original);
    if (at >= 0)
        looks.removeAt(at);
    return looks;
}

void ProjectWindow::exportTo3D()
{
    exportLooks("Export to 3D", QStringLiteral("Export.lks"), {QStringLiteral("Look files (*.lks)")}, {}, false,
                "Failed to export to the file %1");
}

void ProjectWindow::exportSelectedTo3D()
{
    QVector<LookSP> looks = selectedNonOriginalLooks();
    if (looks.isEmpty()) {
        QMessageBox::warning(nullptr, QStringLiteral("Warning"),
                             QStringLiteral("Select at least one non original look for export."));
        return;
    }
    // The original was taken out for the check above and is now added at the end, so it is in this
    // export exactly once whether or not the user had selected it.
    looks << Look::getOriginalLook(m_controller->project()->looks());
    exportLooks("Export selected looks to 3D", QStringLiteral("Export.lks"), {QStringLiteral("Look files (*.lks)")},
                looks, false, "Failed to export to the file %1");
}

void ProjectWindow::exportToHueloom()
{
    exportLooks("Export to Hueloom", QStringLiteral("Export.lkd"), {QStringLiteral("Showdeck Look files (*.lkd)")}, {},
                true, "Failed to export to the file %1");
}

void ProjectWindow::exportSelectedToHueloom()
{
    const QVector<LookSP> looks = selectedNonOriginalLooks();
    if (looks.isEmpty()) {
        QMessageBox::warning(nullptr, QStringLiteral("Warning"),
                             QStringLiteral("Select at least one non original look for export."));
        return;
    }
    exportLooks("Export selected looks to Hueloom", QStringLiteral("Export.lkd"),
                {QStringLiteral("Showdeck Look files (*.lkd)")}, looks, true,
                "Can't write file %1\nCheck the permissions on the folder.");
}

void ProjectWindow::importFromShowdeck()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Import from Showdeck"), m_controller->project()->projectPath(), tr("Hueloom Looks (*.lkd)"));
    for (const QString &file : files) {
        if (file.isEmpty())
            continue;
        QString message;
        // Each file is handled and reported by itself, so a failure does not stop the ones after
        // it. A success without a message passes silently.
        const bool ok = m_controller->importFromShowdeck(file, message);
        if (!ok)
            QMessageBox::critical(nullptr, QStringLiteral("Error"), message);
        else if (!message.isEmpty())
            QMessageBox::information(nullptr, QStringLiteral("Success"), message);
    }
}

void ProjectWindow::importTexture()
{
    const QString key = QLatin1String(SettingsNamesUI::kPreviousTextureImportPath);
    QSettings settings;
    const QString start
        = settings.contains(key) ? settings.value(key).toString() : m_controller->project()->projectPath();
    const QStringList files = QFileDialog::getOpenFileNames(nullptr, QStringLiteral("Choose Texture Files"), start);
    m_controller->importTextures(files);
    // A cancelled dialog gives an empty list and leaves the remembered folder unchanged.
    if (!files.isEmpty())
        settings.setValue(key, QFileInfo(files.first()).absolutePath());
}

void ProjectWindow::exportProjectTextures()
{
    if (m_lastExportLocation.isEmpty())
        m_lastExportLocation = m_controller->project()->projectPath();
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Export Project Textures"), m_lastExportLocation,
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    m_controller->exportProjectTextures(folder);
    m_lastExportLocation = folder;
}

// Lists the textures by name and removes them only after the user agrees. The macro gathers the
// undo commands pushed during the removals into one step, so a single Undo takes back the whole
// purge.
void ProjectWindow::purgeUnusedTextures()
{
    const QVector<TextureSP> textures = m_controller->unusedTextures();
    if (textures.isEmpty()) {
        QMessageBox::information(nullptr, QString(), QStringLiteral("There are no textures to remove."));
        return;
    }
    QStringList lines;
    for (const TextureSP &texture : textures)
        lines << QStringLiteral(" - ") + texture->name();
    const QString list = QStringLiteral("\n") + lines.join(QLatin1Char('\n'));
    if (QMessageBox::warning(nullptr, QStringLiteral("Warning"),
                             QStringLiteral("You are going to remove following textures:\n") + list,
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton)
        != QMessageBox::Ok)
        return;
    QUndoStack *stack = m_controller->undoStack();
    stack->beginMacro(QStringLiteral("Purge unused textures"));
    for (const TextureSP &texture : textures)
        m_controller->removeTexture(texture);
    stack->endMacro();
}

// Gives each part of the working look a material drawn at random, preferably from the part's own
// list. The changes are one undo step, and the project is rendered once after the last of them.
void ProjectWindow::randomLook()
{
    const ProjectSP project = m_controller->project();
    QUndoStack *stack = m_controller->undoStack();
    stack->beginMacro(QStringLiteral("Random look"));
    const QVector<PartStateSP> states = project->workingLook()->partStates();
    for (const PartStateSP &state : states) {
        const PartSP part = state->part();
        QVector<MaterialSP> candidates;
        if (part)
            for (const MaterialSP &material : part->materials())
                if (material)
                    candidates << material;
        // Reached when the part is null or has no usable material; the project's whole list serves
        // instead. For a part with A, null and B the candidates are A and B, and a random number 7
        // gives 7 % 2 = 1, which is B.
        if (candidates.isEmpty())
            candidates = project->materials();
        // Skips only this part, which also avoids a division by zero in the draw. Returning here
        // would leave the undo macro open.
        if (candidates.isEmpty())
            continue;
        const MaterialSP chosen = candidates.at(std::rand() % candidates.size());
        m_controller->setPartProperty({state}, QStringLiteral("material"), QStringLiteral("Material"),
                                      QVariant::fromValue(chosen), false, nullptr);
        state->setMaterial(chosen);
    }
    stack->endMacro();
    m_controller->renderProject();
}

void ProjectWindow::showRenderDialog(bool single)
{
    // A reference to the member pointer, so that the new dialog is stored in the right member.
    // Each of the two dialogs is made at first use and shown again later.
    RenderDialog *&dialog = single ? m_renderDialog : m_batchRenderDialog;
    if (!dialog)
        dialog = new RenderDialog(m_controller, single, this);
    dialog->raise();
    dialog->exec();
}

void ProjectWindow::render()
{
    showRenderDialog(true);
}

void ProjectWindow::batchRender()
{
    showRenderDialog(false);
}

// Each call opens another browser. No pointer to it is kept, so deleting on close is what frees
// it.
void ProjectWindow::showRepositoryBrowser()
{
    auto *browser = new Brookhold::UI::RepositoryBrowser(
        nullptr, QString(), QString(), Brookhold::ResourceHandle(), QAbstractItemView::ExtendedSelection,
        QDialogButtonBox::NoButton, true, Brookhold::ResourceType_Unknown, true);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->show();
}

void ProjectWindow::helpUserGuide()
{
    openHelp(this, "help/userGuide", "https://www.hueloom.example/guide");
}

void ProjectWindow::helpDemoContent()
{
    openHelp(this, "help/demoContent", "https://www.hueloom.example/learn");
}

void ProjectWindow::helpWebsite()
{
    openHelp(this, "help/website", "https://www.hueloom.example/");
}

// Geometry and closing.

namespace {
// The frame of a window of its own opened for the first time.
const QSize kDefaultSize(1280, 800);
} // namespace

// Sizes and centres the window on the screen it was last closed on. Stored sizes include the
// frame, so the frame is subtracted before resize, which sets the inside only.
void ProjectWindow::restoreGeometry()
{
    QSettings settings;
    const QSize saved = settings.value(QStringLiteral("windowSize")).toSize();
    const int number = settings.value(QStringLiteral("startupScreen"), -1).toInt();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // A missing entry reads as -1, and a screen that has been unplugged is out of range; both fall
    // back to the primary screen. With one screen left, a stored 1 fails the test 1 < 1.
    QScreen *screen = number >= 0 && number < screens.size() ? screens.at(number) : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    // With nothing stored the size is invalid and fails this test. A stored size larger than the
    // screen is cut down: 1400 by 900 on an area of 1280 by 770 gives an outer size of 1280 by
    // 770.
    if (saved.width() >= 1 && saved.height() >= 1)
        resize(std::min(saved.width(), available.width()) - frame.width(),
               std::min(saved.height(), available.height()) - frame.height());
    else if (!parentWidget())
        // Without a stored size a window of its own would open at its size
        // hint, the width of its button column.
        resize(std::min(kDefaultSize.width(), available.width()) - frame.width(),
               std::min(kDefaultSize.height(), available.height()) - frame.height());
    const QSize frameSize = frameGeometry().size();
    // Centred within the available area, whose corner need not be at zero. A frame of 1280 by 800
    // in an area of 1920 by 1040 starting at 0, 0 goes to 320, 120.
    move(available.left() + (available.width() - frameSize.width()) / 2,
         available.top() + (available.height() - frameSize.height()) / 2);
}

// Runs on closing and again when the application quits; the later run overwrites the same keys. A
// window embedded in another one stores nothing, as its size is decided by its host.
void ProjectWindow::saveGeometry()
{
    if (parentWidget())
        return;
    QSettings settings;
    settings.setValue(QStringLiteral("startupScreen"), QGuiApplication::screens().indexOf(screen()));
    settings.setValue(QStringLiteral("windowSize"), frameGeometry().size());
    // The keys are made from the panels' object names, so the panels must exist even if the user
    // never opened them. Without a controller or viewer they stay null, hence the test in the
    // loop.
    buildPanels();
    for (QWidget *panel : {static_cast<QWidget *>(m_lookPanel), static_cast<QWidget *>(m_lightPanel),
                           static_cast<QWidget *>(m_filterPanel)})
        if (panel)
            settings.setValue(panel->objectName() + QStringLiteral("/geometry"), panel->geometry());
}

// Decides whether the window may close. The event starts out accepted and is refused where the
// user cancels or the save does not go through. windowClosed is emitted once on each path that
// lets the window close and not at all on the others.
void ProjectWindow::closeEvent(QCloseEvent *event)
{
    saveGeometry();
    event->accept();
    if (!m_controller) {
        emit windowClosed();
        return;
    }
    const ProjectSP project = m_controller->project();
    if (!m_controller->hasUnsavedChanges()) {
        emit windowClosed();
        return;
    }
    const QString name = baseName(project);
    // No saving is offered for a read-only project: the user is told that the changes are dropped
    // and the window closes.
    if (project->isReadOnly()) {
        QMessageBox::information(nullptr, QStringLiteral("Read-only file"),
                                 QStringLiteral("The file %1 was opened in read-only mode.\n Changes made during this "
                                                "session will be discarded.")
                                     .arg(name),
                                 QMessageBox::Ok);
        emit windowClosed();
        return;
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("Unsaved Changes"),
                    QStringLiteral("Save changes to '%1' before closing?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Don't Save"));
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
    const int answer = box.exec();
    // Escape is handled like Cancel: the window stays open and nothing is changed.
    if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape) {
        event->ignore();
        return;
    }
    if (answer == QMessageBox::Discard) {
        project->removeTmpFile();
        emit windowClosed();
        return;
    }

    // From here on refusing is the default, and only a completed save accepts the event again.
    // Cancelling the next question or a failed write therefore keeps the window open.
    event->ignore();
    // Null means that the current working state equals none of the stored looks and would be lost
    // as a look. Answering No leaves it null, and the saving goes on without it.
    LookSP match = project->getMatchingLook(project->workingLook());
    if (!match) {
        const QMessageBox::StandardButton store = QMessageBox::question(
            nullptr, QStringLiteral("Store current state?"),
            QStringLiteral("Do you want to store the current state in the Hueloom Asset?\nOtherwise it will be "
                           "discarded!"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (store == QMessageBox::Cancel || store == QMessageBox::Escape)
            return;
        if (store == QMessageBox::Yes) {
            match = project->createLook();
            // The list is a copy, so the new look has to be handed back with setLooks. It is also
            // put at the end of the look tree, which is kept separately from the list.
            QVector<LookSP> looks = project->looks();
            looks << match;
            project->setLooks(looks);
            if (LookTreeNode *root = project->lookTree())
                root->insertChild(root->children().size(), new LookTreeNode(match, nullptr));
        }
    }
    // When the project belongs to an item on a canvas, the item's look setting is pointed at the
    // look that was just matched or stored. An item using minimal looks gets the matching minimal
    // one if there is one, and otherwise keeps the full look.
    if (Canvas::SlxItemState *state = m_controller->itemState(); state && match) {
        Canvas::SlxItem *item = state->owningItem();
        if (item && item->useMinimalLooks())
            if (const LookSP minimal = project->getMatchingMinimalLook(match))
                match = minimal;
        const Brookhold::ResourceSP resource(match->owningResource());
        Brookhold::Variant *looks = state->looks();
        if (resource && looks) {
            QList<QString> identifiers;
            Brookhold::getValidStringIdentifiersToResource(resource, identifiers, QString());
            const QString source = looks->brookhold().stringIdentifier();
            for (const QString &identifier : identifiers)
                if (Brookhold::isStringIdentifierParentOf(source, identifier)) {
                    looks->setVariant(Brookhold::ResourceHandle(identifier, resource));
                    break;
                }
        }
    }
    Brookhold::Resource *owner = nullptr;
    {
        const ObjectLocked locked(project.data());
        owner = project->owningResource();
    }
    const Brookhold::ResourceSP repository = owner ? owner->repository() : Brookhold::ResourceSP();
    if (repository && repository->isEmbeddedRepository()) {
        // A project in an embedded repository is not written out here. Its owner is marked
        // modified instead, so that the change is carried on by what contains it, and the project
        // itself counts as saved.
        project->setModified(false);
        owner->markModified();
        m_controller->markSaved();
        event->accept();
    } else {
        save();
        // save gives no result, so success is read from the two states it resets. If the file was
        // missing or the write failed, they still show changes and the window stays open.
        if (!project->isModified() && m_controller->undoStack()->isClean())
            event->accept();
    }
    if (event->isAccepted()) {
        // The temporary file goes only when the window really closes; after a failed save it is
        // left in place.
        project->removeTmpFile();
        emit windowClosed();
    }
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
