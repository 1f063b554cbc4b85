/*
 * Exercises a LookPanel on screen against a project with three saved looks: Original, Warm and
 * Cold. Tests select looks through the panel's tree, call the panel's operations or click a
 * thumbnail, and then check button states, the rows of the look model and the undo stack. The look
 * model shows the whole tree of looks and groups, while the panel's proxy shows what is left after
 * filtering by edit mode. Commands pile up on one undo stack within a test, so row counts and step
 * counts build on the cases before them.
 */
#include "SlxRenderFixture.h"

#include "ui/application/ActionManager.h"
#include "ui/slx/LookPanel.h"
#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/SortFilterProxyModelWithRejectingID.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/FilteredTree.h"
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

class LookPanelTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        QSettings().clear();
        // The 16:9 size determines the thumbnail and icon sizes expected below.
        setSize(QSize(1920, 1080));
        addPart(QStringLiteral("1"));
        addLight(QStringLiteral("10"));
        look();
        setSavedLooks({QStringLiteral("Original"), QStringLiteral("Warm"), QStringLiteral("Cold")});
        controller = std::make_unique<ProjectController>();
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
        // The ids double as titles. The actions exist before the panel is built, and tests fetch
        // them again by id.
        for (const char *id : {"oberline.application.removeLook", "oberline.application.duplicateLook",
                               "oberline.application.updateLook", "oberline.application.loadSelectedLook"})
            actions.createAction(QLatin1String(id), QLatin1String(id), nullptr);
        panel = std::make_unique<LookPanel>(controller.get(), &actions);
        panel->resize(300, 600);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override
    {
        // The panel points to the controller, so it has to go first.
        panel.reset();
        controller.reset();
        SlxRenderFixture::TearDown();
    }

    LooksObjectModel *model() { return controller->lookModel(); }
    // Returns the first look with that name, or a null pointer when there is none. Names are not
    // unique once looks are duplicated, so this finds the earliest in the project's list.
    LookSP lookNamed(const QString &name)
    {
        for (const LookSP &each : project->looks())
            if (each->name() == name)
                return each;
        return LookSP();
    }

    // Takes source indexes, not proxy ones, and replaces the old selection; an empty list selects
    // nothing.
    void select(const QModelIndexList &sources)
    {
        panel->tree()->currentView()->selectionModel()->clearSelection();
        for (const QModelIndex &source : sources)
            panel->tree()->selectSourceIndex(source, QItemSelectionModel::Select);
    }

    // Lists names depth-first as the proxy presents them, so looks filtered out by the edit mode
    // are absent.
    QStringList shown(const QModelIndex &parent = QModelIndex())
    {
        QStringList names;
        QAbstractItemModel *proxy = panel->proxy();
        for (int r = 0; r < proxy->rowCount(parent); ++r) {
            const QModelIndex index = proxy->index(r, 0, parent);
            names << index.data().toString();
            names += shown(index);
        }
        return names;
    }

    Hueloom::UI::ActionManager actions;
    std::unique_ptr<ProjectController> controller;
    std::unique_ptr<LookPanel> panel;
};

TEST_F(LookPanelTest, TheOriginalLookCanBeDuplicatedButNotRemovedOrUpdatedAlone)
{
    QDir folder(QCoreApplication::applicationDirPath());
    folder.mkpath(QStringLiteral("screenshots"));
    panel->grab().save(folder.filePath(QStringLiteral("screenshots/look-panel.png")));

    select({model()->indexOf(lookNamed("Original").data())});
    EXPECT_TRUE(panel->duplicateButton()->isEnabled());
    EXPECT_TRUE(actions.findAction(QStringLiteral("oberline.application.loadSelectedLook"))->isEnabled());
    EXPECT_FALSE(panel->removeButton()->isEnabled());
    EXPECT_FALSE(panel->updateButton()->isEnabled());
    // One removable look in the selection is enough to enable the button, even with the original
    // look beside it.
    select({model()->indexOf(lookNamed("Original").data()), model()->indexOf(lookNamed("Warm").data())});
    EXPECT_TRUE(panel->removeButton()->isEnabled());
    select({model()->indexOf(lookNamed("Warm").data())});
    EXPECT_TRUE(panel->updateButton()->isEnabled());

    // Locking hides the original look from the list; editing shows it again.
    controller->setEditMode(kLockedMode);
    EXPECT_EQ(shown(), QStringList({"Warm", "Cold"}));
    // Switching the edit mode is an undo step, so undo returns to editing.
    controller->undoStack()->undo();
    EXPECT_EQ(shown(), QStringList({"Original", "Warm", "Cold"}));
}

TEST_F(LookPanelTest, LooksAreAddedWhereTheSelectionSaysWithAThumbnailOfTheScene)
{
    // No selection: at the end of the root.
    select({});
    panel->addLook();
    ASSERT_EQ(model()->rowCount(), 4);
    // Row 3 is the last after three existing looks. The model hands out the look itself under
    // Qt::UserRole.
    const LookSP added = model()->index(3, 0).data(Qt::UserRole).value<LookSP>();
    ASSERT_TRUE(added);
    // The height follows the project: 360 * 1080 / 1920 = 202.5, cut to 202. If the icon had no
    // sizes, value(0) would give an invalid QSize and the check would fail without reading past
    // the end.
    EXPECT_EQ(added->thumbnail().availableSizes().value(0), QSize(360, 202));
    EXPECT_EQ(controller->undoStack()->text(0), QStringLiteral("Add Look"));

    // A group of Warm and Cold; one selected group takes the new look inside.
    select({model()->indexOf(lookNamed("Warm").data()), model()->indexOf(lookNamed("Cold").data())});
    panel->addGroup();
    // The group takes the place of Warm at row 1, leaving the root with Original, the group and
    // the added look. This index is not persistent, so it holds only while the group stays in that
    // row; later additions to the root go to its end.
    const QModelIndex group = model()->index(1, 0);
    ASSERT_FALSE(group.data(257).toBool());
    EXPECT_EQ(group.data().toString(), QStringLiteral("New Group"));
    select({group});
    panel->addLook();
    // Warm, Cold and the new look.
    EXPECT_EQ(model()->rowCount(group), 3);

    // One selected look: after the last child of its parent.
    select({model()->indexOf(lookNamed("Original").data())});
    panel->addLook();
    // Original lies in the root, so the root grows from three rows to four.
    EXPECT_EQ(model()->rowCount(), 4);

    // Duplicate, remove and undo, each one step.
    const int steps = controller->undoStack()->count();
    select({model()->indexOf(lookNamed("Warm").data())});
    panel->duplicateLook();
    EXPECT_EQ(model()->rowCount(group), 4);
    // No new selection is made here; the removal works on whatever duplicating left selected.
    panel->removeLook();
    EXPECT_EQ(controller->undoStack()->count(), steps + 2);
    controller->undoStack()->undo();
    controller->undoStack()->undo();
    EXPECT_EQ(model()->rowCount(group), 3);
}

TEST_F(LookPanelTest, ApplyingFollowsTheCurrentLookAndWrapsAround)
{
    select({model()->indexOf(lookNamed("Cold").data())});
    // Applying starts from the current index, which is separate from the selection, so it is set
    // explicitly.
    panel->tree()->setCurrentIndex(model()->indexOf(lookNamed("Cold").data()), QItemSelectionModel::ClearAndSelect);
    lookNamed("Cold")->setName(QStringLiteral("Cold"));
    panel->applyNextLook();
    // Cold is the last look, so the next one is the first. Going back from there wraps to Cold
    // again.
    EXPECT_EQ(panel->currentLook(), lookNamed("Original"));
    // index() is the position after the last command done, so that command's text is at index() -
    // 1.
    EXPECT_EQ(controller->undoStack()->text(controller->undoStack()->index() - 1), QStringLiteral("Apply Look"));
    panel->applyPreviousLook();
    EXPECT_EQ(panel->currentLook(), lookNamed("Cold"));

    // Icon sizes from the width and the project's aspect, and none divided by zero.
    panel->setFixedWidth(300);
    panel->resizeIcons();
    // A third of the width is 300 / 3 = 100, and 100 * 1080 / 1920 = 56.25 is cut to 56.
    EXPECT_EQ(panel->tree()->treeView()->iconSize(), QSize(100, 56));
    if (!panel->tree()->sectionView()->verticalScrollBar()->isVisible()) {
        // 286 is 14 less than the panel's width, and 286 * 1080 / 1920 = 160.875 is cut to 160.
        EXPECT_EQ(panel->tree()->sectionView()->iconSize(), QSize(286, 160));
    }
    // With no width there is no aspect to compute, so the icons become square.
    project->setSize(QSize(0, 1080));
    panel->resizeIcons();
    EXPECT_EQ(panel->tree()->treeView()->iconSize(), QSize(100, 100));
    select({});
    // Adding a look also has to work for a project of zero width; the root goes from three looks
    // to four.
    panel->addLook();
    EXPECT_EQ(model()->rowCount(), 4);
}

} // namespace

namespace {

// A click on a look's thumbnail chooses it; loading the chosen look then
// applies that look.
TEST_F(LookPanelTest, AClickedLookIsTheOneLoaded)
{
    QAbstractItemView *view = panel->tree()->currentView();
    QModelIndex warm;
    for (int r = 0; r < panel->proxy()->rowCount(); ++r)
        if (panel->proxy()->index(r, 0).data().toString() == QLatin1String("Warm"))
            warm = panel->proxy()->index(r, 0);
    ASSERT_TRUE(warm.isValid());
    const QRect rect = view->visualRect(warm);
    ASSERT_FALSE(rect.isEmpty());
    // Whatever child widget covers the thumbnail receives the click, as it would from a real
    // pointer. The viewport is used when nothing covers it.
    QWidget *under = view->viewport()->childAt(rect.center());
    QWidget *target = under ? under : view->viewport();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(view->viewport(), rect.center()));
    ASSERT_EQ(panel->selectedLooks(), QVector<LookSP>({lookNamed("Warm")}));
    // The click alone makes Warm the current look, before anything is applied.
    EXPECT_EQ(panel->currentLook(), lookNamed("Warm"));
    EXPECT_EQ(view->currentIndex(), warm);
    const int steps = controller->undoStack()->index();
    panel->applyLook();
    ASSERT_EQ(controller->undoStack()->index(), steps + 1);
    // The stack stood at this index before applying, so the new command occupies exactly that
    // slot.
    EXPECT_EQ(controller->undoStack()->text(steps), QStringLiteral("Apply Look"));
}

} // namespace
