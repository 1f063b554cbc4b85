/*
 * Builds a filter editor, a filter panel, a light panel and a look panel over one project and one
 * ProjectController, thirty rounds in a row, to show that closing one panel leaves the next able
 * to work. Each panel goes through run(), which shows it, lets a callback drive it and then
 * deletes it, at once in even rounds and through deleteLater in odd ones. The look panel comes
 * last in a round. Its callback undoes the shared undo stack to the bottom, so the next round
 * starts from the same looks.
 */
#include "SlxRenderFixture.h"

#include "io/slx/XMLEffectReader.h"
#include "model/slx/EffectRegistry.h"
#include "ui/application/ActionManager.h"
#include "ui/slx/FilterEditor.h"
#include "ui/slx/FilterPanel.h"
#include "ui/slx/LightModel.h"
#include "ui/slx/LightPanel.h"
#include "ui/slx/LookPanel.h"
#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/SortFilterProxyModelWithRejectingID.h"
#include "ui/slx/controller/ProjectController.h"
#include "ui/widgets/FilteredTree.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/GridViewBranch.h"

#include <QAction>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace SlxRenderTest;
using namespace Hueloom::Solum::UI;

// One project whose panels are built, shown, used and closed one after
// another in a single process, as the 3D window opens and closes them; the
// look panel's grid view is shown while the panel before it is still going.
class PanelSequenceTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        // The effect registry is shared by the whole process, so the definitions are read once,
        // however many tests run this SetUp. They must be there before createEffect is called
        // below.
        static const bool read = [] {
            XMLEffectReader::readFolder(QStringLiteral(":/Effects"));
            return true;
        }();
        Q_UNUSED(read);
        QSettings().clear();
        setSize(QSize(640, 360));
        addPart(QStringLiteral("1"));
        for (int i = 0; i < 3; ++i)
            addLight(QString::number(10 + i))->setIdentifier(10 + i);
        look();
        setSavedLooks({QStringLiteral("Original"), QStringLiteral("Warm"), QStringLiteral("Cold")});
        filter = FilterSP(new Filter());
        filter->setName(QStringLiteral("Grade"));
        QVector<EffectSP> effects;
        // Two effects are the least that lets the editor move the first one down and up again.
        for (const char *id : {"color-correct", "vignette"})
            effects.append(EffectRegistry::Instance()->createEffect(QLatin1String(id)));
        filter->setEffects(effects);
        project->setFilters({filter});
        controller = std::make_unique<ProjectController>();
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
        // The panels get this manager in their constructors, so the actions exist before the first
        // panel is built.
        for (const char *id : {"oberline.application.removeLook", "oberline.application.duplicateLook",
                               "oberline.application.updateLook", "oberline.application.loadSelectedLook",
                               "oberline.application.muteLight", "oberline.application.soloLight",
                               "oberline.application.lockLight", "oberline.edit.delete"})
            actions.createAction(QLatin1String(id), QLatin1String(id), nullptr);
    }
    void TearDown() override
    {
        // Round 29 is odd and leaves its panels to deleteLater. They hold the controller they were
        // built with, so they must be gone before it is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controller.reset();
        SlxRenderFixture::TearDown();
    }

    // Shows the panel, lets `use` work on it, closes it and lets it go: at
    // once, or later from the event loop while the next panel shows.
    void run(QWidget *panel, const QSize &size, bool later, const std::function<void()> &use)
    {
        // Turns null when the panel is destroyed, which makes the immediate delete checkable
        // below.
        QPointer<QWidget> guard(panel);
        panel->resize(size);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        use();
        panel->close();
        if (later)
            panel->deleteLater();
        else
            delete panel;
        // After deleteLater the panel may still exist here, so only the immediate case can be
        // checked.
        if (!later) {
            EXPECT_TRUE(guard.isNull());
        }
    }

    FilterSP filter;
    Hueloom::UI::ActionManager actions;
    std::unique_ptr<ProjectController> controller;
};

TEST_F(PanelSequenceTest, EachPanelShownUsedAndClosedInTurnLeavesTheNextOneWhole)
{
    LooksObjectModel *looks = controller->lookModel();
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const bool later = round % 2 == 1;

        auto *editor = new FilterEditor(controller.get());
        editor->setFilter(filter);
        run(editor, QSize(320, 480), later, [&] {
            editor->selectEffect(filter->effects().first(), true, true);
            editor->moveEffectDown();
            editor->moveEffectUp();
        });

        auto *filters = new FilterPanel(controller.get(), &actions);
        run(filters, QSize(320, 480), later, [&] {
            filters->setTargetActive(true);
            filters->filterEditor()->selectEffect(filter->effects().last(), true, true);
            filters->setTargetActive(false);
        });

        auto *lights = new LightPanel(controller.get(), &actions);
        run(lights, QSize(250, 500), later, [&] {
            lights->setTargetActive(true);
            lights->list()->selectSourceIndex(controller->lightModel()->index(0, 0), QItemSelectionModel::Select);
            lights->setTargetActive(false);
        });

        auto *lookPanel = new LookPanel(controller.get(), &actions);
        run(lookPanel, QSize(300, 600), later, [&] {
            Hueloom::UI::GridView *grid = lookPanel->tree()->sectionView();
            ASSERT_TRUE(grid->rootBranch());
            EXPECT_EQ(grid->rootBranch()->width(), grid->viewport()->width());
            // The look tree's commands: a group, a new look, one removed, undone.
            const int rows = looks->rowCount();
            lookPanel->addGroup();
            // addGroup has just changed the tree, so the row count is read afresh to pick the last
            // top-level row.
            lookPanel->tree()->selectSourceIndex(looks->index(looks->rowCount() - 1, 0),
                                                 QItemSelectionModel::ClearAndSelect);
            lookPanel->addLook();
            lookPanel->duplicateLook();
            lookPanel->removeLook();
            lookPanel->resize(340, 560);
            QCoreApplication::processEvents();
            // This also undoes what the filter editor pushed earlier in the round, not only the
            // look commands.
            while (controller->undoStack()->canUndo())
                controller->undoStack()->undo();
            EXPECT_EQ(looks->rowCount(), rows);
            ASSERT_TRUE(grid->rootBranch());
            EXPECT_EQ(grid->rootBranch()->width(), grid->viewport()->width());
        });
        // A failed ASSERT inside run() or a callback leaves only that function, so the loop has to
        // stop itself.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
