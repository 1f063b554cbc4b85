/*
 * Drives tree edits on a project's material and light models through the controller's undo stack
 * and compares the resulting trees, written as text, after the edit, its undo and sometimes its
 * redo. The fixture builds a small project, opens it in a ProjectController and attaches a
 * QAbstractItemModelTester to both models. The testers report through Qt's message handler, which
 * the fixture swaps for one that collects findings. So a test can match every expected tree and
 * still fail in TearDown, because a model broke the item model contract along the way.
 */
#include "ModelTesterFindings.h"
#include "SlxRenderFixture.h"

#include "ui/slx/LightModel.h"
#include "ui/slx/MaterialModelDataProvider.h"
#include "ui/slx/TreeEditCommands.h"
#include "ui/slx/controller/ProjectController.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SlxRenderTest;
using namespace Hueloom::Solum::UI;
using namespace SlxEditTest;

class TreeEditCommandsTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        testerFindings().clear();
        // Installed before the controller and testers exist, so that messages logged while the
        // project is opened are collected too.
        previousHandler = qInstallMessageHandler(collectFindings);
        setSize(QSize(64, 64));
        addPart(QStringLiteral("1"));
        for (int i = 0; i < 3; ++i)
            addLight(QString::number(20 + i))->setIdentifier(20 + i);
        QVector<MaterialSP> materials;
        for (const char *name : {"A", "B", "C", "D", "E"}) {
            MaterialSP material(new Material());
            material->setName(QLatin1String(name));
            // The size is read before the append, so A gets 10 and E gets 14, clear of the light
            // identifiers 20 to 22.
            material->setIdentifier(10 + materials.size());
            materials.append(material);
        }
        project->setMaterials(materials);
        look();
        controller = std::make_unique<ProjectController>();
        // A failure here ends SetUp and skips the test body, but TearDown still runs; resetting
        // the testers that are still null is harmless.
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
        // Warning mode logs a broken model rule instead of aborting, which is what lets the
        // message handler gather it.
        lightTester = std::make_unique<QAbstractItemModelTester>(
            controller->lightModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
        materialTester = std::make_unique<QAbstractItemModelTester>(
            controller->materialModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        // The testers watch models reached through the controller, so they go first. The
        // collecting handler stays until the controller is gone, to catch messages logged during
        // its destruction.
        lightTester.reset();
        materialTester.reset();
        controller.reset();
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(testerFindings().isEmpty()) << testerFindings().join(QLatin1Char('\n')).toStdString();
        SlxRenderFixture::TearDown();
    }

    // What qInstallMessageHandler returned in SetUp; null would put Qt's default handler back.
    QtMessageHandler previousHandler = nullptr;

    // The tree as text: names with their depth, groups marked.
    template <typename Model>
    QString shape(Model *model, const QModelIndex &parent = QModelIndex(), int depth = 0)
    {
        QString text;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            // An item whose UserRole + 1 data is false is marked as a group. A group G at the root
            // holding C and E gives "G/ .C .E ", with a space after every entry, the last
            // included.
            text += QString(depth, QLatin1Char('.')) + index.data().toString()
                    + (index.data(Qt::UserRole + 1).toBool() ? QString() : QStringLiteral("/")) + QLatin1Char(' ');
            text += shape(model, index, depth + 1);
        }
        return text;
    }

    MaterialTreeModel *materials() { return controller->materialModel(); }
    QUndoStack *stack() { return controller->undoStack(); }

    std::unique_ptr<ProjectController> controller;
    std::unique_ptr<QAbstractItemModelTester> lightTester, materialTester;
};

TEST_F(TreeEditCommandsTest, GroupingAppendsOrWrapsTheSelectionAndUndoes)
{
    MaterialTreeModel *model = materials();
    const QString before = shape(model);
    // An empty selection appends an empty group at the end of the root; the second call asks for
    // the same name and gets "New Group 1".
    controller->addTreeGroup(model, {}, QStringLiteral("Add Group"), QStringLiteral("New Group"), Hueloom::AssetSP());
    controller->addTreeGroup(model, {}, QStringLiteral("Add Group"), QStringLiteral("New Group"), Hueloom::AssetSP());
    EXPECT_EQ(shape(model), before + QStringLiteral("New Group/ New Group 1/ "));
    stack()->undo();
    stack()->undo();
    EXPECT_EQ(shape(model), before);

    // E is passed before C, yet the group takes the place of C, the topmost of the two, and its
    // children follow tree order.
    controller->addTreeGroup(model, {model->index(4, 0), model->index(2, 0)}, QStringLiteral("Group"),
                             QStringLiteral("G"), Hueloom::AssetSP());
    EXPECT_EQ(shape(model), QStringLiteral("A B G/ .C .E D "));
    EXPECT_EQ(stack()->undoText(), QStringLiteral("Group"));
    QStringList names;
    // Grouping changes only the tree: E now shows above D, while the project's own list keeps its
    // order.
    for (const MaterialSP &material : project->materials())
        names << material->name();
    EXPECT_EQ(names, (QStringList{"A", "B", "C", "D", "E"}));
    stack()->undo();
    EXPECT_EQ(shape(model), before);
    stack()->redo();
    EXPECT_EQ(shape(model), QStringLiteral("A B G/ .C .E D "));
}

TEST_F(TreeEditCommandsTest, MovesRenameClashingGroupsAndUndo)
{
    MaterialTreeModel *model = materials();
    controller->addTreeGroup(model, {model->index(0, 0)}, QStringLiteral("Group"), QStringLiteral("G"),
                             Hueloom::AssetSP());
    // Row 1 is B by now, since the first group took A's place at row 0. The clash with that group
    // makes this one "G 1".
    controller->addTreeGroup(model, {model->index(1, 0)}, QStringLiteral("Group"), QStringLiteral("G"),
                             Hueloom::AssetSP());
    ASSERT_EQ(shape(model), QStringLiteral("G/ .A G 1/ .B C D E "));
    // A group named G inside G 1 too.
    controller->addTreeGroup(model, {model->index(0, 0, model->index(1, 0))}, QStringLiteral("Group"),
                             QStringLiteral("G"), Hueloom::AssetSP());
    const QString grouped = shape(model);
    ASSERT_EQ(grouped, QStringLiteral("G/ .A G 1/ .G/ ..B C D E "));
    // Moving the root's G into G 1 clashes with its G: the moved one is renamed.
    stack()->push(
        new UndoMoveTreeItems<MaterialSP, Hueloom::AssetSP>(model, {model->index(0, 0)}, QModelIndex(), 1, 0, nullptr));
    EXPECT_EQ(shape(model), QStringLiteral("G 1/ .G 1/ ..A .G/ ..B C D E "));
    stack()->undo();
    EXPECT_EQ(shape(model), grouped);

    // Down within one parent: C ends just before the insert row, keeps its name.
    stack()->push(new UndoMoveTreeItems<MaterialSP, Hueloom::AssetSP>(model, {model->index(2, 0)}, QModelIndex(), -1, 4,
                                                                      nullptr));
    EXPECT_EQ(shape(model), QStringLiteral("G/ .A G 1/ .G/ ..B D C E "));
    stack()->undo();
    EXPECT_EQ(shape(model), grouped);
    stack()->redo();
    EXPECT_EQ(shape(model), QStringLiteral("G/ .A G 1/ .G/ ..B D C E "));
}

TEST_F(TreeEditCommandsTest, RemovingALightInAGroupAndUndoingPutsItBack)
{
    LightModel *model = controller->lightModel();
    LightSP groupLight(new Light());
    groupLight->setIdentifier(5);
    // Here the group carries an object, a Light, which the project then lists among its light
    // groups.
    controller->addTreeGroup(model, {model->index(0, 0), model->index(1, 0)}, QStringLiteral("Add Light Group"),
                             QStringLiteral("Keys"), groupLight);
    const QString grouped = shape(model);
    ASSERT_EQ(grouped, QStringLiteral("Keys/ .Light 20 .Light 21 Light 22 "));
    EXPECT_EQ(project->lightGroups(), (QVector<LightSP>{groupLight}));

    // Row 1 inside Keys is Light 21. It must leave the project's lights as well as the tree, and
    // undo must return it to the same row of the group.
    controller->removeTreeItems(model, {model->index(1, 0, model->index(0, 0))}, QStringLiteral("Remove Lights"));
    EXPECT_EQ(shape(model), QStringLiteral("Keys/ .Light 20 Light 22 "));
    EXPECT_EQ(project->lights().size(), 2);
    stack()->undo();
    EXPECT_EQ(shape(model), grouped);
    EXPECT_EQ(project->lights().size(), 3);

    // Removing the group drops its states from every look; undo gives them back.
    LookSP working = project->workingLook();
    // Run after the group was added, so the look holds a state for it. The size check keeps the
    // later comparison from passing on two empty lists.
    working->initFromProject();
    const QVector<LightStateSP> states = working->lightGroupStates();
    ASSERT_EQ(states.size(), 1);
    // The macro makes one undo step of four commands. Undo runs them backwards, so the same change
    // command stands at both ends and comes first and last in either direction.
    stack()->beginMacro(QStringLiteral("Remove Light Groups"));
    stack()->push(new UndoLightGroupChange(controller.get(), QString(), nullptr));
    controller->removeTreeItems(model, {model->index(0, 0)}, QString());
    stack()->push(new UndoRemoveLightGroupState(project, nullptr));
    stack()->push(new UndoLightGroupChange(controller.get(), QString(), nullptr));
    stack()->endMacro();
    EXPECT_TRUE(project->lightGroups().isEmpty());
    EXPECT_TRUE(working->lightGroupStates().isEmpty());
    stack()->undo();
    EXPECT_EQ(working->lightGroupStates(), states);
    EXPECT_EQ(shape(model), grouped);
}

TEST_F(TreeEditCommandsTest, CommandsDestroyedInEitherStateLeaveTheTreeWhole)
{
    MaterialTreeModel *model = materials();
    controller->addTreeGroup(model, {model->index(1, 0)}, QStringLiteral("Group"), QStringLiteral("G"),
                             Hueloom::AssetSP());
    controller->removeTreeItems(model, {model->index(3, 0)}, QStringLiteral("Remove"));
    const QString done = shape(model);
    // Row 3 was D, after A, G and C; this brings it back.
    stack()->undo();
    // Clearing destroys commands without undoing them, so the tree must stay as it stands: D
    // present and B still in its group.
    stack()->clear(); // the removal undone, the grouping done
    EXPECT_EQ(shape(model), QStringLiteral("A G/ .B C D E "));
    controller->removeTreeItems(model, {model->index(0, 0)}, QStringLiteral("Remove"));
    stack()->clear(); // done: the removed node goes with the command
    EXPECT_EQ(shape(model), QStringLiteral("G/ .B C D E "));
    Q_UNUSED(done);
}

} // namespace
