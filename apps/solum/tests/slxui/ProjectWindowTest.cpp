/*
 * Drives a project window through its actions, commands and stored settings, and checks the
 * panels, buttons, dialogs and sizes that result. The fixture fills a project, opens it in a
 * controller and hands that controller to the window, so tests reach the undo stack and the
 * selection through the window. Message boxes and file dialogs block the call that opens them; a
 * ModalAnswerer made beforehand answers them from its timer. Some tests open a further window on
 * the same project and set or clear the stored sizes before doing so. The button group is also
 * tested alone on a plain widget.
 */
#include "FileDialogAnswer.h"
#include "ModalAnswerer.h"
#include "SlxUiFixture.h"

#include "ui/application/ActionManager.h"
#include "ui/slx/FilterPanel.h"
#include "ui/slx/LightPanel.h"
#include "ui/slx/LookPanel.h"
#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/ProjectViewer.h"
#include "ui/slx/ProjectWindow.h"
#include "ui/slx/SortFilterProxyModelWithRejectingID.h"
#include "ui/slx/ViewerButtonGroup.h"
#include "ui/slx/ViewerPanel.h"
#include "ui/slx/materials/MaterialPicker.h"
#include "ui/widgets/ButtonItem.h"
#include "ui/widgets/FilteredTree.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMap>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoCommand>

#include <gtest/gtest.h>

namespace {

using namespace SlxUiTest;
using Hueloom::Solum::UI::ProjectWindow;
using Hueloom::Solum::UI::ViewerButtonGroup;
using Hueloom::Solum::UI::ViewerPanel;
using Hueloom::UI::ActionManager;

// A step that only dirties the undo stack.
struct Touch : QUndoCommand
{
    // The inherited redo and undo change nothing, so pushing this step moves the stack away from
    // its clean state and leaves the project as it was. The stack owns the step once it is pushed.
    Touch()
        : QUndoCommand(QStringLiteral("Touch"))
    {
    }
};

// Holds a window of 1000 x 640 on a project with one part, one light, three saved looks and frames
// that end at 9.
class ProjectWindowTest : public SlxUiFixture
{
protected:
    void SetUp() override
    {
        SlxUiFixture::SetUp();
        PartSP part = addPart(QStringLiteral("1"));
        // The part covers only the bottom right corner, 24 x 18 of the 64 x 48 pixels; the rest is
        // transparent. The viewer check later compares a point inside this corner with one outside
        // it.
        writePartPass(part, QStringLiteral("UV"), paintImage(QSize(64, 48), [](int x, int y) {
                          return x >= 40 && y >= 30 ? qRgba(1, 1, 0, 255) : qRgba(0, 0, 0, 0);
                      }));
        LightSP light = addLight(QStringLiteral("1"));
        // The two halves differ in colour. The part starts at x 40, so it takes its light from the
        // right half, (60, 120, 200).
        writeLightPass(light, QStringLiteral("LightPass"), paintImage(QSize(64, 48), [](int x, int) {
                           return x < 32 ? qRgba(220, 180, 60, 255) : qRgba(60, 120, 200, 255);
                       }));
        view->setEndFrame(9);
        look();
        // The order counts: the test that steps to the next look expects Cold to follow Warm. The
        // exports treat "Original" differently from the other two.
        setSavedLooks({QStringLiteral("Original"), QStringLiteral("Warm"), QStringLiteral("Cold")});
        for (const char *id :
             {"oberline.project.close", "oberline.project.save", "oberline.project.saveAs", "oberline.file.revert",
              "oberline.application.fullscreen", "oberline.edit.delete", "oberline.edit.duplicate"})
            application.createAction(QLatin1String(id), QLatin1String(id), nullptr);
        open();
        stateOf(light)->setEffectiveColor(QVector4D(1, 1, 1, 1));
        window = std::make_unique<ProjectWindow>(&application);
        // The window owns the controller from here on.
        ASSERT_TRUE(window->initialise(controller.release(), nullptr));
        // Comes after initialise(), which applies the stored or default window size and would
        // override an earlier resize.
        window->resize(1000, 640);
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture takes down the project it shows.
        window.reset();
        SlxUiFixture::TearDown();
    }

    // Most callers use the result at once, so the id must be one that the window's own manager
    // holds. The actions that the application's manager was given above are in a different
    // manager.
    QAction *action(const char *id) { return window->actionManager()->findAction(QLatin1String(id)); }
    // Returns the first saved look with this name, or an empty pointer when there is none.
    LookSP lookNamed(const char *name)
    {
        for (const LookSP &each : project->looks())
            if (each->name() == QLatin1String(name))
                return each;
        return LookSP();
    }
    // Selects the looks; the last one becomes the current look of the panel.
    void selectLooks(std::initializer_list<const char *> names)
    {
        QAbstractItemView *view = window->lookPanel()->tree()->currentView();
        // Starts from an empty selection, so earlier calls and clicks leave nothing behind. After
        // that each name is added with Select, which keeps the rows already selected.
        view->selectionModel()->clearSelection();
        for (const char *name : names) {
            // The look is found in the source model, but the view shows the proxy, so the index
            // has to be mapped before the selection model can use it. The names must be those of
            // saved looks.
            const QModelIndex source = window->projectController()->lookModel()->indexOf(lookNamed(name).data());
            view->selectionModel()->setCurrentIndex(window->lookPanel()->proxy()->mapFromSource(source),
                                                    QItemSelectionModel::Select);
        }
    }
    // The names of the looks a selected-look export writes, sorted.
    QStringList exportedLooks(void (ProjectWindow::*command)(), const QString &file, QStringList *messages)
    {
        // Has to exist before the command runs: the command does not return until its dialogs are
        // answered.
        ModalAnswerer answerer;
        // Capturing the file name by reference is sound because the answerer ends with this
        // function, before the caller's string does.
        answerer.setDialogHandler([&file](QDialog *dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                HueloomTest::answerFileDialog(files, file);
            } else {
                // An unexpected dialog is turned down, so that the command returns instead of
                // waiting for ever.
                dialog->reject();
            }
        });
        (window.get()->*command)();
        *messages = answerer.texts;
        QStringList names;
        // No file means that the command stopped before writing. This holds only if the name was
        // unused before, so each call passes a new one.
        if (!QFile::exists(file))
            return names;
        QString error;
        // Reads the names back from the written file, so the tests check what was exported and not
        // merely what was selected.
        const ProjectSP imported = project->importProject(file, error);
        EXPECT_TRUE(imported) << error.toStdString();
        if (imported)
            for (const LookSP &each : imported->looks())
                names << each->name();
        // Sorting frees the expected lists from the order in which the looks were written.
        names.sort();
        return names;
    }

    // Declared before the window that is given its address, so it is destroyed after it.
    ActionManager application;
    std::unique_ptr<ProjectWindow> window;
};

// Walks one window from its state before activation, through the building of its panels and the
// switching between them, to the modified mark. The steps build on each other, so their order
// matters.
TEST_F(ProjectWindowTest, TheWindowShowsViewerPanelsButtonsAndItsActions)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("project[*]"));
    EXPECT_EQ(window->windowFilePath(), path);
    EXPECT_EQ(window->focusProxy(), window->viewer());
    EXPECT_EQ(window->property("projectController").value<QObject *>(), window->projectController());
    QAction *render = action("oberline.application.render");
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->text(), QStringLiteral("Render..."));
    EXPECT_EQ(render->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_FALSE(render->isEnabled()) << "until the window is the active target";
    EXPECT_TRUE(action("oberline.application.showLooks")->isCheckable());
    ASSERT_NE(action("oberline.viewer.zoomIn"), nullptr);

    window->setTargetActive(true);
    EXPECT_TRUE(render->isEnabled());
    EXPECT_FALSE(action("oberline.viewer.zoomIn")->isEnabled()) << "zoom is never bound";
    EXPECT_FALSE(action("oberline.application.showAlpha")->isEnabled());

    // The hidden panels are built together when first asked for.
    EXPECT_TRUE(window->viewer()->overlayWidgets().isEmpty());
    // Asking for one panel builds all three, which is why the overlay count goes from none to
    // three.
    ASSERT_NE(window->viewerPanel(0), nullptr);
    ASSERT_EQ(window->viewer()->overlayWidgets().size(), 3);
    const char *names[] = {"lookPanel", "lightPanel", "filterPanel"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(window->viewerPanel(i)->client()->objectName(), QLatin1String(names[i]));
        EXPECT_EQ(window->viewerPanel(i)->side(), ViewerPanel::Right);
        EXPECT_FALSE(window->viewerPanel(i)->isPanelVisible());
    }
    const auto buttons = window->buttonGroup()->findChildren<Hueloom::UI::ButtonItem *>();
    // Four buttons: the one that leaves edit mode comes first, and the filters button is last.
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("Exit Edit Mode"));
    EXPECT_EQ(buttons[3]->toolTip(), QStringLiteral("Filters editor."));

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ViewerButtonGroup *group = window->buttonGroup();
    // With the panels closed the group sits in the top right corner: in a window 1000 wide, a
    // group of 40 stands at x 960.
    EXPECT_EQ(group->pos(), QPoint(window->width() - group->width(), 0));
    EXPECT_EQ(window->sizeHint().height(), 0);
    // Kept for the comparison below, where an open panel has to add exactly its own width to the
    // hint.
    const int closedHint = window->sizeHint().width();

    // Looks, then lights: one panel at a time, toggles follow without signals.
    QSignalSpy looksToggled(action("oberline.application.showLooks"), &QAction::toggled);
    action("oberline.application.showLooks")->setChecked(true);
    EXPECT_TRUE(window->viewerPanel(0)->isPanelVisible());
    const int panelWidth = window->viewerPanel(0)->width();
    EXPECT_GT(panelWidth, 0);
    // The group moves left by the width of the panel. With a window of 1000, a group of 40 and a
    // panel of 300 it stands at x 660.
    EXPECT_EQ(group->pos(), QPoint(window->width() - group->width() - panelWidth, 0));
    EXPECT_EQ(window->sizeHint().width(), closedHint + panelWidth);
    // Forgets the signal caused by checking the looks toggle above. What is counted after this is
    // the window's own unchecking of it, which must stay silent.
    looksToggled.clear();
    action("oberline.application.showLights")->setChecked(true);
    EXPECT_FALSE(window->viewerPanel(0)->isPanelVisible());
    EXPECT_TRUE(window->viewerPanel(1)->isPanelVisible());
    EXPECT_FALSE(action("oberline.application.showLooks")->isChecked());
    EXPECT_EQ(looksToggled.count(), 0);
    // Lets the panel change be laid out and painted before the picture is taken.
    QCoreApplication::processEvents();
    window->grab().save(QStringLiteral("slxui-project-window.png"));
    // The viewer shows the project as the renderer draws it.
    const QImage shown = window->viewer()->shownImage();
    ASSERT_FALSE(shown.isNull());
    // The viewer may scale the 64 x 48 picture but has to keep its 4 to 3 shape; the tolerance
    // allows for rounding to whole pixels.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 64.0 / 48.0, 0.01);
    // The part fills the bottom right corner of the picture.
    EXPECT_NE(shown.pixel(shown.width() * 4 / 5, shown.height() * 4 / 5),
              shown.pixel(shown.width() / 5, shown.height() / 5));
    window->viewer()->grab().save(QStringLiteral("slxui-project-viewer.png"));

    // The modified mark follows the undo stack.
    window->projectController()->undoStack()->push(new Touch);
    EXPECT_TRUE(window->isWindowModified());
    window->projectController()->undoStack()->undo();
    EXPECT_FALSE(window->isWindowModified());
}

// Opens and closes each panel in turn, then checks that the window's look commands act on the
// looks panel and are heard by the controller.
TEST_F(ProjectWindowTest, TheEditorPanelsFloatOverTheViewerAndFollowTheirToggles)
{
    window->setTargetActive(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget *clients[3] = {window->lookPanel(), window->lightPanel(), window->filterPanel()};
    const char *toggles[3]
        = {"oberline.application.showLooks", "oberline.application.showLights", "oberline.application.showEffects"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(toggles[i]);
        ASSERT_NE(clients[i], nullptr);
        EXPECT_EQ(window->viewerPanel(i)->client(), clients[i]);
        // The panel lies inside the viewer as an overlay, not beside it in the window's layout.
        EXPECT_TRUE(window->viewer()->isAncestorOf(clients[i]));
        action(toggles[i])->setChecked(true);
        EXPECT_TRUE(window->viewerPanel(i)->isPanelVisible());
        EXPECT_TRUE(clients[i]->isVisible());
        // A closed panel is moved outside the viewer's rectangle, so the geometry tells the two
        // states apart as well as the visibility does.
        EXPECT_TRUE(window->viewer()->rect().intersects(window->viewerPanel(i)->geometry()));
        action(toggles[i])->setChecked(false);
        EXPECT_FALSE(window->viewerPanel(i)->isPanelVisible());
        EXPECT_FALSE(window->viewer()->rect().intersects(window->viewerPanel(i)->geometry()));
    }

    // The window's look and light commands reach the panels.
    EXPECT_EQ(window->lookPanel()->tree()->currentView()->model()->rowCount(), 3);
    window->selectAllLooks();
    EXPECT_EQ(window->lookPanel()->selectedLooks().size(), 3);
    EXPECT_EQ(window->projectController()->selectedLooks().size(), 3) << "the controller hears the selection";
    // Makes Warm the current look. applyLook() then announces Warm, and nextLook() announces Cold,
    // the look after it.
    selectLooks({"Warm"});
    QSignalSpy looks(window->projectController(), &ProjectController::lookChanged);
    window->applyLook();
    ASSERT_EQ(looks.count(), 1);
    EXPECT_EQ(looks.at(0).at(0).value<LookSP>(), lookNamed("Warm"));
    window->nextLook();
    ASSERT_EQ(looks.count(), 2);
    EXPECT_EQ(looks.at(1).at(0).value<LookSP>(), lookNamed("Cold"));
    const int before = project->looks().size();
    window->addLook();
    EXPECT_EQ(project->looks().size(), before + 1);
    // Adding a look is an undoable step: a single undo removes it and restores the count.
    window->projectController()->undoStack()->undo();
    EXPECT_EQ(project->looks().size(), before);

    action("oberline.application.showLooks")->setChecked(true);
    QCoreApplication::processEvents();
    window->grab().save(QStringLiteral("slxui-project-window-looks.png"));
    // Opening the filters closes the looks, so the second picture shows the filters panel alone.
    action("oberline.application.showEffects")->setChecked(true);
    QCoreApplication::processEvents();
    window->grab().save(QStringLiteral("slxui-project-window-filters.png"));
}

// Panels are built late, at the first toggle. This checks that such a panel gets its place, its
// stacking and its action states as if it had been there from the start.
TEST_F(ProjectWindowTest, APanelBuiltAtItsFirstShowingIsPlacedAndBoundAsAtTheOpening)
{
    // The commands on a panel's selection start disabled, nothing selected.
    const char *selectionCommands[] = {
        "oberline.application.removeLook",       "oberline.edit.delete",          "oberline.application.duplicateLook",
        "oberline.application.loadSelectedLook", "oberline.edit.duplicate",       "oberline.application.updateLook",
        "oberline.application.muteLight",        "oberline.application.soloLight"};
    for (const char *id : selectionCommands) {
        SCOPED_TRACE(id);
        ASSERT_NE(action(id), nullptr);
        EXPECT_FALSE(action(id)->isEnabled());
    }
    window->setTargetActive(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The states are recorded once the window is active but before a panel is opened. They are
    // compared again at the end, so a change caused by building the panels shows up.
    QMap<QString, bool> active;
    for (const char *id : selectionCommands)
        active[QLatin1String(id)] = action(id)->isEnabled();
    // Kept apart from the list above, whose commands are expected to start disabled; for this one
    // only the lack of change matters.
    const bool lockable = action("oberline.application.lockLight")->isEnabled();

    action("oberline.application.showLights")->setChecked(true);
    ViewerPanel *lights = window->viewerPanel(1);
    ASSERT_TRUE(lights->isPanelVisible());
    auto *viewer = window->viewer();
    // The open panel fills the right edge from top to bottom: in a viewer of 1000 x 600, a panel
    // 300 wide lies at (700, 0).
    EXPECT_EQ(lights->geometry(), QRect(viewer->width() - lights->width(), 0, lights->width(), viewer->height()));
    // The buttons stay over the panels, the material picker under them.
    const QObjectList stacking = viewer->children();
    // Among sibling widgets a later child is drawn over an earlier one, so a higher index in
    // children() means nearer to the user.
    EXPECT_GT(stacking.indexOf(window->buttonGroup()), stacking.indexOf(lights));
    EXPECT_LT(stacking.indexOf(window->materialPicker()), stacking.indexOf(window->viewerPanel(0)));
    // The hidden ones are parked off the viewer.
    EXPECT_FALSE(viewer->rect().intersects(window->viewerPanel(0)->geometry()));
    EXPECT_FALSE(viewer->rect().intersects(window->viewerPanel(2)->geometry()));
    for (const char *id : selectionCommands) {
        SCOPED_TRACE(id);
        EXPECT_EQ(action(id)->isEnabled(), active.value(QLatin1String(id)));
    }
    EXPECT_EQ(action("oberline.application.lockLight")->isEnabled(), lockable);
}

// A working look must use a filter that the project lists. With none, or with one from outside the
// list, it gets the first listed filter, Warm; a listed one such as Cold is kept.
TEST_F(ProjectWindowTest, TheOpeningGivesTheWorkingLookAFilterTheFiltersPanelLists)
{
    FilterSP warm(new Filter());
    warm->setName(QStringLiteral("Warm"));
    FilterSP cold(new Filter());
    cold->setName(QStringLiteral("Cold"));
    project->setFilters({warm, cold});
    const struct
    {
        const char *name;
        FilterSP before;
        FilterSP after;
    } cases[] = {{"none", FilterSP(), warm}, {"listed", cold, cold}, {"not listed", FilterSP(new Filter()), warm}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the opening, since the opening is what checks the filter and replaces it
        // where needed.
        project->workingLook()->setFilter(c.before);
        auto *controller = new ProjectController();
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
        // A window of its own for each case, gone at the end of the round together with the
        // controller it was given.
        ProjectWindow other(&application);
        ASSERT_TRUE(other.initialise(controller, nullptr));
        EXPECT_EQ(project->workingLook()->filter(), c.after);
        EXPECT_EQ(other.filterPanel()->currentFilter(), c.after);
    }
}

// The first trigger also builds the panels. A panel that hooked itself to the action during that
// trigger could run the command a second time, so the count must rise by exactly one, both then
// and on the next trigger.
TEST_F(ProjectWindowTest, ACommandBeforeAnyPanelIsBuiltActsOnce)
{
    window->setTargetActive(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const int before = project->looks().size();
    action("oberline.application.addLook")->trigger();
    EXPECT_EQ(project->looks().size(), before + 1);
    action("oberline.application.addLook")->trigger();
    EXPECT_EQ(project->looks().size(), before + 2);
}

TEST_F(ProjectWindowTest, SelectedLookExportsTakeTheLookPanelsSelection)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QStringList messages;
    // Only the original selected: nothing to export, no dialog.
    selectLooks({"Original"});
    // The command is passed as a member pointer, so the same helper serves both kinds of export.
    // Each call overwrites the messages.
    EXPECT_TRUE(exportedLooks(&ProjectWindow::exportSelectedTo3D, out.filePath(QStringLiteral("none.lks")), &messages)
                    .isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Select at least one non original look for export.")});

    // The original goes with a 3D export and stays out of the other.
    selectLooks({"Original", "Cold"});
    EXPECT_EQ(exportedLooks(&ProjectWindow::exportSelectedTo3D, out.filePath(QStringLiteral("two.lks")), &messages),
              (QStringList{"Cold", "Original"}));
    EXPECT_EQ(
        messages,
        QStringList{
            QStringLiteral("The file %1 was successfully exported.").arg(out.filePath(QStringLiteral("two.lks")))});
    EXPECT_EQ(
        exportedLooks(&ProjectWindow::exportSelectedToHueloom, out.filePath(QStringLiteral("one.lkd")), &messages),
        (QStringList{"Cold"}));
    // Both exports record their path, so the last one, "one.lkd", is what remains.
    EXPECT_EQ(window->lastExportLocation(), out.filePath(QStringLiteral("one.lkd")));
}

// Leaving edit mode locks the project and puts the filters away; returning unlocks it and reopens
// the panel that was open before.
TEST_F(ProjectWindowTest, ShowdeckModeHidesTheFiltersAndEditingBringsThemBack)
{
    window->setTargetActive(true);
    window->show();
    action("oberline.application.showEffects")->setChecked(true);
    ASSERT_TRUE(window->viewerPanel(2)->isPanelVisible());
    // The action is a switch: this first trigger leaves edit mode, the second one further down
    // returns to it.
    action("oberline.application.editMode")->trigger();
    EXPECT_TRUE(window->projectController()->project()->isLocked());
    EXPECT_FALSE(window->viewerPanel(2)->isPanelVisible());
    EXPECT_FALSE(action("oberline.application.showEffects")->isEnabled());
    EXPECT_FALSE(action("oberline.application.importImage")->isEnabled());
    EXPECT_TRUE(action("oberline.application.showLooks")->isEnabled());
    // The action is checked while the project is locked, that is, while editing is off.
    EXPECT_TRUE(action("oberline.application.editMode")->isChecked());
    EXPECT_FALSE(action("oberline.application.showOverlays")->isEnabled());

    action("oberline.application.editMode")->trigger();
    EXPECT_FALSE(window->projectController()->project()->isLocked());
    EXPECT_TRUE(window->viewerPanel(2)->isPanelVisible());
    EXPECT_TRUE(action("oberline.application.showEffects")->isChecked());
    EXPECT_FALSE(window->viewerPanel(0)->isPanelVisible());

    // Frames stay inside the view's range.
    const ProjectSP p = window->projectController()->project();
    // The project stands at its first frame, 7, so a step back changes nothing. The three steps
    // forward then give 8, 9 and 9 again, as the view ends at 9.
    window->prevFrame();
    EXPECT_EQ(p->currentFrame(), 7);
    window->nextFrame();
    window->nextFrame();
    window->nextFrame();
    EXPECT_EQ(p->currentFrame(), 9);
}

TEST_F(ProjectWindowTest, ASecondControllerReplacesTheFirstWithoutNewActions)
{
    // A QPointer turns null when its object is deleted, which shows that the window disposes of
    // the old controller when it takes the new one.
    QPointer<ProjectController> first = window->projectController();
    QAction *render = action("oberline.application.render");
    auto second = new ProjectController();
    ASSERT_TRUE(second->openProject(project, nullptr, nullptr));
    ASSERT_TRUE(window->initialise(second, nullptr));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(window->projectController(), second);
    // The same action object is still in use, so menus and shortcuts tied to it survive the change
    // of controller.
    EXPECT_EQ(action("oberline.application.render"), render);
}

TEST_F(ProjectWindowTest, TheSavedSizeIsCappedToTheScreenAndCentred)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    // Larger than the screen in both directions, and stored before the second window is
    // initialised, which is when the size is read.
    QSettings().setValue(QStringLiteral("windowSize"), QSize(20000, 20000));
    auto second = new ProjectController();
    ASSERT_TRUE(second->openProject(project, nullptr, nullptr));
    ProjectWindow other(&application);
    ASSERT_TRUE(other.initialise(second, nullptr));
    EXPECT_EQ(other.frameGeometry().size(), available.size());
    // A window as large as the available area can be centred in one place only, with both top left
    // corners together.
    EXPECT_EQ(other.frameGeometry().topLeft(), available.topLeft());

    // Closing writes the sizes; an embedded window writes nothing.
    QSettings().clear();
    // The settings are emptied first, so the values found after saveGeometry() were written by it
    // and are not left from the start of the test.
    other.resize(800, 500);
    other.saveGeometry();
    EXPECT_EQ(QSettings().value(QStringLiteral("windowSize")).toSize(), other.frameGeometry().size());
    EXPECT_TRUE(QSettings().contains(QStringLiteral("lookPanel/geometry")));
    QSettings().clear();
    QWidget host;
    // With a parent the window is an ordinary child widget, the embedded case, and must leave the
    // stored size alone.
    window->setParent(&host);
    window->saveGeometry();
    EXPECT_FALSE(QSettings().contains(QStringLiteral("windowSize")));
    // Has to happen before the host goes out of scope. The host would delete the window as its
    // child, and the fixture's unique_ptr would then delete it again.
    window->setParent(nullptr);
}

// A first opening has no stored size: the window opens large enough for
// its viewer and panels, not at the width of its button column.
TEST_F(ProjectWindowTest, WithoutAStoredSizeTheWindowOpensAtItsDefaultSize)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    // Removes just the one key, so that initialise() falls back to its default size.
    QSettings().remove(QStringLiteral("windowSize"));
    auto second = new ProjectController();
    ASSERT_TRUE(second->openProject(project, nullptr, nullptr));
    ProjectWindow other(&application);
    ASSERT_TRUE(other.initialise(second, nullptr));
    // The default of 1280 x 800 is cut to the screen in each direction: 1920 x 1040 leaves it
    // whole, 1024 x 768 reduces it to that size.
    const QSize expected = QSize(1280, 800).boundedTo(available.size());
    EXPECT_EQ(other.frameGeometry().size(), expected);
    EXPECT_EQ(other.frameGeometry().center(), available.center());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Gives a window manager time to change the size after the window appears; the check would
    // otherwise see the size that was asked for.
    QTest::qWait(200);
    // Leaves a tenth for frames and adjustments: of 1280 at least 1152 must remain.
    EXPECT_GE(other.width(), expected.width() * 9 / 10) << "the window manager kept the size";
    const QImage shot = other.grab().toImage();
    saveScreenshot(QPixmap::fromImage(shot), QStringLiteral("slxui-project-window-default"));
    // The black icons stand on a light plate over the dark viewer.
    const QRect buttons(other.buttonGroup()->mapTo(&other, QPoint(0, 0)), other.buttonGroup()->size());
    // Looks at every second pixel in both directions. The inner loop's step counts the samples,
    // and light counts those with a lightness above 180 out of 255.
    int light = 0, all = 0;
    for (int y = buttons.top(); y <= buttons.bottom(); y += 2)
        for (int x = buttons.left(); x <= buttons.right(); x += 2, ++all)
            light += shot.pixelColor(x, y).lightness() > 180 ? 1 : 0;
    // More than half of the samples must be light; the dark icons take up the rest.
    EXPECT_GT(light, all / 2) << light << " of " << all;
}

// Closes a modified window twice, first answering Cancel and then Discard. The same answerer
// serves both questions and stays alive until the test ends.
TEST_F(ProjectWindowTest, ClosingAsksAboutUnsavedChanges)
{
    QSignalSpy closed(window.get(), &ProjectWindow::windowClosed);
    window->show();
    ModalAnswerer answerer(QMessageBox::Cancel);
    window->projectController()->undoStack()->push(new Touch);
    // close() returns false when the window refuses. Here it must also stay visible and send no
    // windowClosed signal.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(answerer.titles, QStringList{"Unsaved Changes"});
    EXPECT_EQ(answerer.texts, QStringList{"Save changes to 'project' before closing?"});
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(window->isVisible());

    // A leftover temporary file next to the project, made by hand so that the second close has
    // something to remove.
    const QString temporary = path + QStringLiteral("~tmp");
    QFile tmp(temporary);
    ASSERT_TRUE(tmp.open(QIODevice::WriteOnly));
    tmp.close();
    // The undo stack is still modified, so the question comes up again and gets the other answer
    // this time.
    answerer.setButton(QMessageBox::Discard);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(QFile::exists(temporary));
}

TEST_F(ProjectWindowTest, SaveAsRescuesAProjectWhoseFileIsGone)
{
    // The file disappears while the project is still open in the window, so the data exists only
    // in memory.
    ASSERT_TRUE(QFile::remove(path));
    ModalAnswerer answerer;
    QStringList dialogs;
    // Records the title as proof that the dialog was offered, then turns it down, so nothing is
    // saved.
    answerer.setDialogHandler([&dialogs](QDialog *dialog) {
        dialogs << dialog->windowTitle();
        dialog->reject();
    });
    // Saving in place has nothing to save to.
    window->save();
    EXPECT_EQ(answerer.texts, QStringList{QStringLiteral("Unable to locate project file %1\n").arg(path)});
    // Saving in place must end with the message and not move on to a file dialog by itself.
    EXPECT_TRUE(dialogs.isEmpty());
    // Saving under a new name is offered.
    answerer.texts.clear();
    window->saveAs();
    EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs, QStringList{"Save Project"});
}

} // namespace

namespace {

TEST(ViewerButtonGroupTest, TheGroupStacksItsVisibleButtonsAndStaysInsideTheViewer)
{
    QWidget viewer;
    viewer.resize(600, 400);
    auto *group = new ViewerButtonGroup(&viewer);
    // With no buttons there is just the margin of 4 on each side: 4 + 4 = 8.
    EXPECT_EQ(group->sizeHint(), QSize(8, 8)) << "no buttons";
    auto *button = new QWidget(group);
    button->resize(24, 24);
    auto *hidden = new QWidget(group);
    hidden->resize(30, 30);
    hidden->hide();
    // The hidden button does not count: the width is 24 + 8 = 32, where the hidden one would have
    // made it 38.
    EXPECT_EQ(group->sizeHint(), QSize(32, 27));
    auto *second = new QWidget(group);
    second->resize(20, 10);
    // Places the visible buttons one below the other from (4, 4). The second lands at y 4 + 24 =
    // 28, with no gap left for the hidden one.
    ViewerButtonGroup::stackChildren(group);
    EXPECT_EQ(button->pos(), QPoint(4, 4));
    EXPECT_EQ(second->pos(), QPoint(4, 28));
    group->resize(group->sizeHint());
    // Move events reach shown widgets only.
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    struct Case
    {
        QPoint to, expected;
    };
    // Read after the second button was added and the group resized, so the expected positions fit
    // the group's final size.
    const QSize size = group->sizeHint();
    // One case for each edge of the viewer and one that crosses two edges at once. A group 32 wide
    // sent to x 590 would reach 622, so it stops at 568.
    const Case cases[] = {
        {QPoint(-20, 50), QPoint(0, 50)},
        {QPoint(50, -5), QPoint(50, 0)},
        {QPoint(590, 60), QPoint(600 - size.width(), 60)},
        {QPoint(70, 395), QPoint(70, 400 - size.height())},
        {QPoint(-10, -10), QPoint(0, 0)},
    };
    for (const Case &c : cases) {
        // The group corrects its own position while it is being moved, so pos() already holds the
        // corrected point when the call returns.
        group->move(c.to);
        EXPECT_EQ(group->pos(), c.expected) << c.to.x() << "," << c.to.y();
    }
    group->setShown(false);
    EXPECT_FALSE(group->isVisibleTo(&viewer));
    EXPECT_FALSE(group->isShown());
}

} // namespace

// Follows the hiding of the buttons through full screen, mouse movement, an open panel and Escape.
// Each step starts from the state that the one before it left.
TEST_F(ProjectWindowTest, FullScreenHidesTheButtonsOnlyWhileNoPanelIsOpen)
{
    window->setTargetActive(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->toggleFullScreen();
    EXPECT_TRUE(window->isAutoHideActive());
    // Called directly, so the test need not wait for the hiding to happen by itself.
    window->hideGui();
    EXPECT_FALSE(window->buttonGroup()->isShown());
    // Movement over the viewer brings the buttons back.
    QEvent hover(QEvent::HoverMove);
    // Hands the event straight to the window's filter, so no real mouse is needed. The call goes
    // through QObject, where eventFilter is public.
    static_cast<QObject *>(window.get())->eventFilter(window->viewer(), &hover);
    EXPECT_TRUE(window->buttonGroup()->isShown());
    // An open panel stops the hiding.
    window->showPanel(1, true);
    EXPECT_FALSE(window->isAutoHideActive());
    window->showPanel(1, false);
    // Hiding becomes active again as soon as the panel closes, since the window is still in full
    // screen.
    EXPECT_TRUE(window->isAutoHideActive());
    // Escape leaves full screen and shows the group for good.
    window->hideGui();
    // The group was hidden again just above, so its return after this call is the work of Escape
    // and not left over from the mouse movement.
    window->escapeKeyPressed();
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_FALSE(window->isAutoHideActive());
    EXPECT_TRUE(window->buttonGroup()->isShown());
}
