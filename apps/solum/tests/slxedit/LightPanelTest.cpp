/*
 * Exercises a LightPanel on screen against a project of four lights, two of them inside one group.
 * SetUp builds the project, the controller, the actions and the panel in that order, because the
 * panel takes pointers to the controller and the actions. Tests choose rows through the panel's
 * list, then act through the panel, its row buttons or real mouse clicks. Results are read from
 * the states of the working look, the rows of the panel's proxy model and the controller's undo
 * stack. Cases within one test share that stack, so a leftover command changes what a later undo
 * takes back.
 */
#include "SlxRenderFixture.h"

#include "ui/application/ActionManager.h"
#include "ui/slx/LightEditor.h"
#include "ui/slx/LightModel.h"
#include "ui/slx/LightPanel.h"
#include "ui/slx/LightPanelButtons.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/ToolButton.h"

#include <QAction>
#include <QDir>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SlxRenderTest;
using namespace Hueloom::Solum::UI;

// Two kinds of model index are in use: model() hands out source indexes, which selecting and
// moving take, while rowOf() hands out proxy indexes, which the views and row buttons take.
// Passing one where the other belongs addresses the wrong model.
class LightPanelTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        // Stored settings outlive a single test, so they are emptied before the panel is built.
        QSettings().clear();
        // The 2:1 shape is what the icon size test computes with.
        setSize(QSize(1000, 500));
        addPart(QStringLiteral("1"));
        for (int i = 0; i < 4; ++i)
            lights.append(addLight(QString::number(10 + i)));
        for (int i = 0; i < lights.size(); ++i)
            lights[i]->setIdentifier(10 + i);
        look();
        controller = std::make_unique<ProjectController>();
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
        // Lights 12 and 13 go into a group.
        controller->addLightGroup({model()->indexOf(lights[2].data()), model()->indexOf(lights[3].data())});
        // The call to first() below needs a group to exist. A failed ASSERT leaves SetUp and skips
        // the test body, but TearDown still runs, so it must cope with a panel that was never
        // made.
        ASSERT_EQ(project->lightGroups().size(), 1);
        group = project->lightGroups().first();
        mute = actions.createAction(QStringLiteral("oberline.application.muteLight"), QStringLiteral("Mute"), nullptr);
        solo = actions.createAction(QStringLiteral("oberline.application.soloLight"), QStringLiteral("Solo"), nullptr);
        lock = actions.createAction(QStringLiteral("oberline.application.lockLight"), QStringLiteral("Lock"), nullptr);
        panel = std::make_unique<LightPanel>(controller.get(), &actions);
        panel->resize(250, 600);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override
    {
        // The panel was given a raw pointer to the controller, so it goes first, and both go
        // before the fixture takes down the project they show.
        panel.reset();
        controller.reset();
        SlxRenderFixture::TearDown();
    }

    LightModel *model() { return controller->lightModel(); }
    LightStateSP stateOf(const LightSP &light) { return project->workingLook()->stateForLight(light); }

    // Replaces the selection with the given lights or groups. Because Select only adds, the old
    // selection has to be cleared first; an empty vector therefore leaves nothing selected.
    void select(const QVector<LightSP> &chosen)
    {
        panel->list()->currentView()->selectionModel()->clearSelection();
        for (const LightSP &light : chosen)
            panel->list()->selectSourceIndex(model()->indexOf(light.data()), QItemSelectionModel::Select);
    }

    // The proxy index of a light's row.
    QModelIndex rowOf(const LightSP &light) { return panel->proxy()->mapFromSource(model()->indexOf(light.data())); }

    // Names of the rows the list shows, depth-first.
    QStringList shown(const QModelIndex &parent = QModelIndex())
    {
        QStringList names;
        QAbstractItemModel *proxy = panel->proxy();
        for (int r = 0; r < proxy->rowCount(parent); ++r) {
            const QModelIndex index = proxy->index(r, 0, parent);
            names << index.data().toString();
            // A parent's name comes before those of its children, so a group is followed directly
            // by its lights. Rows the proxy filters out do not appear at all.
            names += shown(index);
        }
        return names;
    }

    QVector<LightSP> lights;
    LightSP group;
    // Declared ahead of the controller and the panel, so it is destroyed after them; the panel
    // holds its address.
    Hueloom::UI::ActionManager actions;
    QAction *mute = nullptr, *solo = nullptr, *lock = nullptr;
    std::unique_ptr<ProjectController> controller;
    std::unique_ptr<LightPanel> panel;
};

TEST_F(LightPanelTest, SelectionDecidesWhatTheActionsAndButtonsOffer)
{
    QDir folder(QCoreApplication::applicationDirPath());
    folder.mkpath(QStringLiteral("screenshots"));
    panel->grab().save(folder.filePath(QStringLiteral("screenshots/light-panel.png")));

    select({});
    EXPECT_FALSE(mute->isEnabled());
    EXPECT_FALSE(solo->isEnabled());
    // Locking stays on offer with nothing selected, unlike mute and solo.
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_FALSE(panel->removeButton()->isEnabled());

    select({lights[0], lights[1]});
    EXPECT_TRUE(mute->isEnabled());
    // Removing applies to groups: two plain lights leave the button off, and a light together with
    // a group turns it on.
    EXPECT_FALSE(panel->removeButton()->isEnabled());
    select({lights[0], group});
    EXPECT_TRUE(panel->removeButton()->isEnabled());

    // A group and one of its lights: the group's state alone.
    select({group, lights[2]});
    EXPECT_EQ(panel->list()->selectedLightStates(), QVector<LightStateSP>({stateOf(group)}));

    // Mute and solo of the selection, each light its own toggle.
    select({lights[0], lights[1]});
    panel->muteSelectedLights();
    EXPECT_TRUE(stateOf(lights[0])->isMute() && stateOf(lights[1])->isMute());
    panel->soloSelectedLights();
    EXPECT_TRUE(stateOf(lights[0])->isSolo() && !stateOf(lights[0])->isMute());
    // Index 1 keeps the first command and rolls back the mute and the solo. Going to 0 would also
    // take back the group made in SetUp, which the next block selects.
    controller->undoStack()->setIndex(1);

    // Removing the group keeps its lights.
    select({group});
    QTest::mouseClick(panel->removeButton(), Qt::LeftButton);
    EXPECT_TRUE(project->lightGroups().isEmpty());
    // Only top-level rows are counted: Light 10, Light 11 and the group made three, and with the
    // group gone its two lights move up, giving four.
    EXPECT_EQ(model()->rowCount(), 4);
}

TEST_F(LightPanelTest, RowButtonsActOnTheClickedLightTheSelectionOrEveryLight)
{
    // The buttons are built on the panel's list and called directly, with no mouse involved; the
    // first argument of clicked() stands for the Alt key.
    LightMuteButton muteButton(panel->list());
    LightSoloButton soloButton(panel->list());
    LightLockButton lockButton(panel->list());

    // A light outside the selection: only that light.
    select({lights[0], lights[1]});
    muteButton.clicked(false, rowOf(lights[2]));
    EXPECT_TRUE(stateOf(lights[2])->isMute());
    EXPECT_FALSE(stateOf(lights[0])->isMute() || stateOf(lights[1])->isMute());
    controller->undoStack()->undo();

    // Three selected, two muted: the clicked one is muted, the others unmuted.
    stateOf(lights[0])->setMute(true);
    // These flags are set on the states themselves and leave no command on the undo stack.
    stateOf(lights[1])->setMute(true);
    select({lights[0], lights[1], lights[2]});
    muteButton.clicked(false, rowOf(lights[2]));
    EXPECT_TRUE(stateOf(lights[2])->isMute());
    EXPECT_FALSE(stateOf(lights[0])->isMute() || stateOf(lights[1])->isMute());
    // The tooltip names what a click would do next, so a muted light offers to unmute.
    EXPECT_EQ(muteButton.toolTip(rowOf(lights[2])), QStringLiteral("Unmute this light"));
    EXPECT_EQ(muteButton.toolTip(rowOf(group)), QStringLiteral("Mute this lights' group"));
    // Brings back the flags as set by hand, with lights 10 and 11 muted. They are then cleared by
    // hand too, because an Alt click on a light that is already muted would start from the
    // opposite state.
    controller->undoStack()->undo();

    // Alt: every light and group follows the clicked one.
    stateOf(lights[0])->setMute(false);
    stateOf(lights[1])->setMute(false);
    muteButton.clicked(true, rowOf(lights[1]));
    for (const LightSP &light : lights)
        EXPECT_TRUE(stateOf(light)->isMute()) << light->name().toStdString();
    EXPECT_TRUE(stateOf(group)->isMute());

    // Soloing a muted light clears its mute.
    soloButton.clicked(false, rowOf(lights[0]));
    // Light 10 was muted by the Alt click above, which is what gives this check its meaning.
    EXPECT_TRUE(stateOf(lights[0])->isSolo());
    EXPECT_FALSE(stateOf(lights[0])->isMute());

    // The lock: a light locked through its group shows an open padlock.
    lockButton.clicked(false, rowOf(group));
    EXPECT_TRUE(group->isLocked());
    EXPECT_EQ(lockButton.toolTip(rowOf(group)), QStringLiteral("Unlock this group"));
    EXPECT_EQ(lockButton.toolTip(rowOf(lights[2])), QStringLiteral("Lock this light"));
    LightsGridViewDelegate grid(panel->list(), panel->list()->sectionView());
    // Light 12 sits in the locked group, so its tile is dimmed although its own tooltip still
    // offers to lock it. Light 10 is outside the group and stays bright.
    EXPECT_TRUE(grid.isItemDimmed(rowOf(lights[2])));
    EXPECT_FALSE(grid.isItemDimmed(rowOf(lights[0])));

    // Outside edit mode 2 the lock button is gone.
    controller->setEditMode(kLockedMode);
    EXPECT_FALSE(lockButton.isVisible(rowOf(lights[0])));
    // Counted after the mode switch, which is an undo step of its own; neither lock call may add
    // another.
    const int steps = controller->undoStack()->count();
    lockButton.clicked(false, rowOf(lights[0]));
    panel->lockSelectedLights();
    EXPECT_EQ(controller->undoStack()->count(), steps);
}

TEST_F(LightPanelTest, ALockedProjectHidesLockedLightsAndTheGroupButtons)
{
    // Light 11 is hidden and so missing in both modes; the other three are locked, which matters
    // only in locked mode.
    lights[1]->setHidden(true);
    lights[0]->setLocked(true);
    lights[2]->setLocked(true);
    lights[3]->setLocked(true);
    // The flags were changed directly on the lights, so the panel is told the mode again before
    // its rows are read.
    panel->editModeChanged(kEditMode);
    EXPECT_EQ(shown(), QStringList({"Light 10", "New Group", "Light 12", "Light 13"}));
    controller->setEditMode(kLockedMode);
    // The group is not locked itself, but it disappears once none of its lights can be shown.
    EXPECT_TRUE(shown().isEmpty()) << shown().join(',').toStdString();
    EXPECT_FALSE(panel->addButton()->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->list()->treeView()->editTriggers(), QAbstractItemView::NoEditTriggers);
    lights[3]->setLocked(false);
    // Light 13 was unlocked without the controller, so the proxy gets its mode again. The group
    // comes back with it, as the parent of a visible light.
    panel->proxy()->setEditMode(kLockedMode);
    EXPECT_EQ(shown(), QStringList({"New Group", "Light 13"}));

    // Drops while locked change nothing.
    const int steps = controller->undoStack()->count();
    // Asks to move Light 13 out of its group to the top of the root.
    panel->moveItems(QModelIndex(), 0, {model()->indexOf(lights[3].data())});
    EXPECT_EQ(controller->undoStack()->count(), steps);

    // The mode switch is the last step on the stack, as the refused drop added none, so one undo
    // returns to editing.
    controller->undoStack()->undo();
    EXPECT_EQ(shown(), QStringList({"Light 10", "New Group", "Light 12", "Light 13"}));
    EXPECT_TRUE(panel->addButton()->isVisibleTo(panel.get()));
}

TEST_F(LightPanelTest, IconSizesFollowThePanelWidthAndTheProjectAspect)
{
    panel->setFixedWidth(250);
    panel->resizeIcons();
    // A third of the width, 250 / 3 = 83, and half of that for the 2:1 project, 41.5 cut to 41.
    EXPECT_EQ(panel->list()->treeView()->iconSize(), QSize(83, 41));
    // A visible scroll bar takes width from the tiles, so the exact size is checked only without
    // one. Here 236 is 14 less than the panel's width, and 118 is half of it.
    if (!panel->list()->sectionView()->verticalScrollBar()->isVisible()) {
        EXPECT_EQ(panel->list()->sectionView()->iconSize(), QSize(236, 118));
    }
    // A project without a width: square icons, no division by zero.
    project->setSize(QSize(0, 500));
    panel->resizeIcons();
    EXPECT_EQ(panel->list()->treeView()->iconSize(), QSize(83, 83));
}

} // namespace

namespace {

// With no light chosen the property area below the list shows nothing: no
// fields and nothing to scroll, however short the panel is.
TEST_F(LightPanelTest, WithoutALightThePropertyAreaHasNothingToScroll)
{
    // Each height first shows a light and then drops it, so the check covers fields that were laid
    // out and had to go away. Layout and scroll bar changes arrive as events, hence processEvents
    // before reading visibility.
    LightEditor *editor = panel->editor();
    for (const int height : {600, 360, 240}) {
        SCOPED_TRACE(height);
        panel->resize(250, height);
        select({lights[0]});
        QCoreApplication::processEvents();
        EXPECT_TRUE(editor->widget()->isVisible());
        select({});
        QCoreApplication::processEvents();
        EXPECT_FALSE(editor->widget()->isVisible());
        EXPECT_FALSE(editor->verticalScrollBar()->isVisible()) << editor->height();
        EXPECT_FALSE(editor->horizontalScrollBar()->isVisible());
    }
}

} // namespace

// A click on a light's tile in the section view, where the pointer reaches
// the tile's own list, chooses that light: its editor shows it.
TEST_F(LightPanelTest, AClickOnALightsTileChoosesTheLight)
{
    Hueloom::UI::GridView *sections = panel->list()->sectionView();
    ASSERT_TRUE(sections->isVisible());
    const QModelIndex row = rowOf(lights[0]);
    const QRect tile = sections->visualRect(row);
    ASSERT_TRUE(tile.isValid());
    // The tile may be covered by a child widget, and a click sent to the viewport would bypass it.
    // The deepest child at the tile's centre gets the click, or the viewport if there is none.
    QWidget *target = sections->viewport()->childAt(tile.center());
    if (!target)
        target = sections->viewport();
    // The rectangle is in viewport coordinates, while mouseClick expects those of the widget it is
    // given.
    const QPoint at = target->mapFrom(sections->viewport(), tile.center());
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(panel->list()->selectedLightStates(), QVector<LightStateSP>({stateOf(lights[0])}))
        << target->metaObject()->className();
}
