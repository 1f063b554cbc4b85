/*
 * Checks the tree models for lights, looks and materials that a ProjectController builds when it
 * opens a project. The fixture fills a project, opens it and puts a QAbstractItemModelTester on
 * each of the three models, so an edit made by a test is also checked for correct model signals.
 * What the testers report goes through a Qt message handler into a shared list, which has to be
 * empty when the test ends. The tests edit through a model or the controller and then compare the
 * model's rows, the undo stack and the project's own lists, since one edit has to reach them
 * together.
 */
#include "ModelTesterFindings.h"
#include "SlxRenderFixture.h"

#include "ui/slx/LightModel.h"
#include "ui/slx/LooksObjectModel.h"
#include "ui/slx/MaterialModelDataProvider.h"
#include "ui/slx/controller/ProjectController.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SlxRenderTest;

using namespace SlxEditTest;
using Hueloom::Solum::UI::LightModel;
using Hueloom::Solum::UI::LooksObjectModel;
using Hueloom::Solum::UI::MaterialTreeModel;
using Hueloom::Solum::UI::ProjectController;

class TreeModelsTest : public SlxRenderFixture
{
protected:
    void SetUp() override
    {
        SlxRenderFixture::SetUp();
        // The list is shared by the tests in the process, so leftovers of an earlier test would
        // fail this one.
        testerFindings().clear();
        // Installed before the models and testers exist, so that warnings given while they are
        // built are caught too.
        previousHandler = qInstallMessageHandler(collectFindings);
        setSize(QSize(64, 64));
        addPart(QStringLiteral("1"));
        // Identifiers in the reverse of the list order.
        for (int i = 0; i < 3; ++i) {
            // The lights made with 20, 21 and 22 get the identifiers 30, 29 and 28, which lets a
            // test tell sorting by identifier from plain list order.
            LightSP light = addLight(QString::number(20 + i));
            light->setIdentifier(30 - i);
        }
        for (const char *name : {"Red", "Green", "Blue"}) {
            MaterialSP material(new Material());
            material->setName(QLatin1String(name));
            materials.append(material);
        }
        // Red, Green and Blue become 10, 11 and 12.
        for (int i = 0; i < materials.size(); ++i)
            materials[i]->setIdentifier(10 + i);
        project->setMaterials(materials);
        LookSP original(new Look(project.data()));
        original->setName(QStringLiteral("Original"));
        // Identifier 1 makes this the original look, for which the first test expects other flags
        // than for the look with identifier 2.
        original->setIdentifier(1);
        original->initFromProject();
        LookSP other(new Look(project.data()));
        other->setName(QStringLiteral("Other"));
        other->setIdentifier(2);
        other->initFromProject();
        project->setLooks({original, other});
        look();
        controller = std::make_unique<ProjectController>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // controller that failed to open the project. TearDown still runs.
        ASSERT_TRUE(controller->openProject(project, nullptr, nullptr));
        // The three getters return different pointer types, so the list names the common base
        // class. Warning mode reports through Qt's logging instead of aborting, which is what lets
        // the message handler collect the findings.
        for (QAbstractItemModel *model : std::initializer_list<QAbstractItemModel *>{
                 controller->lightModel(), controller->lookModel(), controller->materialModel()})
            testers.emplace_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Warning));
    }
    void TearDown() override
    {
        // The testers go before the controller whose models they watch, and the old handler comes
        // back only after both, so that a finding made during destruction still counts.
        testers.clear();
        controller.reset();
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(testerFindings().isEmpty()) << testerFindings().join(QLatin1Char('\n')).toStdString();
        SlxRenderFixture::TearDown();
    }

    // Null is a valid value to put back: qInstallMessageHandler takes it as Qt's default handler.
    QtMessageHandler previousHandler = nullptr;

    MaterialTreeModel *materialModel() { return controller->materialModel(); }
    // Lists the display text of the direct children of the parent and does not descend into
    // groups. An invalid parent means the top level.
    QStringList names(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
    {
        QStringList result;
        for (int row = 0; row < model->rowCount(parent); ++row)
            result << model->index(row, 0, parent).data().toString();
        return result;
    }

    // Keeps the order Red, Green, Blue, so materials[1] is the object behind the row "Green" even
    // after that row is renamed or moved.
    QVector<MaterialSP> materials;
    std::unique_ptr<ProjectController> controller;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(TreeModelsTest, OpeningBuildsFlatTreesAndHandsThemToTheProject)
{
    ASSERT_NE(controller->lightModel(), nullptr);
    // Compares pointers: the project has to hold the very root the model works on, not an equal
    // tree.
    EXPECT_EQ(project->lightTree(), controller->lightModel()->root());
    EXPECT_EQ(project->lookTree(), controller->lookModel()->root());
    EXPECT_EQ(project->materialTree(), materialModel()->root());
    EXPECT_EQ(names(materialModel()), (QStringList{"Red", "Green", "Blue"}));
    EXPECT_EQ(names(controller->lookModel()), (QStringList{"Original", "Other"}));
    EXPECT_EQ(controller->lightModel()->rowCount(), 3);
    EXPECT_TRUE(project->lightGroups().isEmpty());
    EXPECT_EQ(materialModel()->mimeTypes(), (QStringList{"application/x.hueloom", "application/x.hueloom.treenode",
                                                         "application/x.hueloom.materials"}));

    // Flags: items 39, groups and the root 47, the original look 37.
    LooksObjectModel *looks = controller->lookModel();
    // Qt's item flags add up here: 37 is selectable 1, drag enabled 4 and enabled 32. Editable
    // adds 2 and gives 39, drop enabled adds 8 and gives 47. The original look can therefore not
    // be renamed, and just groups and the root take drops.
    EXPECT_EQ(int(looks->flags(looks->index(0, 0))), 37);
    EXPECT_EQ(int(looks->flags(looks->index(1, 0))), 39);
    EXPECT_EQ(int(looks->flags(QModelIndex())), 47);
    EXPECT_EQ(int(materialModel()->flags(materialModel()->index(0, 0))), 39);
    materialModel()->addGroup(QModelIndex());
    // The new group is appended after the three materials, which makes it row 3.
    EXPECT_EQ(int(materialModel()->flags(materialModel()->index(3, 0))), 47);
    looks->addGroup(QModelIndex());
    EXPECT_EQ(int(looks->flags(looks->index(2, 0))), 47);

    // The tree survives the controller: the project owns it.
    controller.reset();
    testers.clear();
    ASSERT_NE(project->materialTree(), nullptr);
    // Three materials and the group added above.
    EXPECT_EQ(project->materialTree()->children().size(), 4);
}

TEST_F(TreeModelsTest, RenamesAreUniqueAndUndoable)
{
    MaterialTreeModel *model = materialModel();
    QUndoStack *stack = controller->undoStack();
    const QModelIndex green = model->index(1, 0);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // The text is trimmed to "Red", which the first material already has, so the second one
    // becomes "Red (1)".
    ASSERT_TRUE(model->setData(green, QStringLiteral("  Red ")));
    EXPECT_EQ(materials[1]->name(), QStringLiteral("Red (1)"));
    EXPECT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Change Name"));
    EXPECT_GE(changed.count(), 1);
    // A number in brackets at the end is dropped when the bare name is free, so "Teal (3)" ends as
    // "Teal".
    ASSERT_TRUE(model->setData(green, QStringLiteral("Teal (3)")));
    EXPECT_EQ(materials[1]->name(), QStringLiteral("Teal"));
    // An unchanged name and a blank one are both refused without a command, which is why the stack
    // still counts 2.
    EXPECT_FALSE(model->setData(green, QStringLiteral("Teal")));
    EXPECT_FALSE(model->setData(green, QStringLiteral("   ")));
    EXPECT_EQ(stack->count(), 2);
    stack->undo();
    stack->undo();
    EXPECT_EQ(materials[1]->name(), QStringLiteral("Green"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Green"));

    // Groups: added twice under one name, renamed unique among siblings.
    model->addGroup(QModelIndex());
    model->addGroup(QModelIndex());
    EXPECT_EQ(names(model).mid(3), (QStringList{"New Group", "New Group"}));
    // Names made unique among siblings get a bare number, "Blue 1", unlike the "Red (1)" of a
    // renamed material. A free name comes back unchanged.
    EXPECT_EQ(model->uniqueName(QModelIndex(), QStringLiteral("Blue")), QStringLiteral("Blue 1"));
    EXPECT_EQ(model->uniqueName(QModelIndex(), QStringLiteral("Key")), QStringLiteral("Key"));
    // Siblings include items as well as groups: the material "Red" at row 0 turns the group's new
    // name into "Red 1".
    ASSERT_TRUE(model->setData(model->index(4, 0), QStringLiteral("Red")));
    EXPECT_EQ(model->index(4, 0).data().toString(), QStringLiteral("Red 1"));
    EXPECT_FALSE(model->setData(model->index(3, 0), QStringLiteral("New Group")));
}

TEST_F(TreeModelsTest, SelectionsNormaliseAndDragsCarryNodeCopies)
{
    MaterialTreeModel *model = materialModel();
    using Node = MaterialTreeModel::Node;
    // Red and Green go into a group at the end.
    model->addGroup(QModelIndex());
    const QModelIndex group = model->index(3, 0);
    // The node pointers are taken before the removal, because afterwards no index leads to them.
    Node *red = model->root()->children().at(0);
    Node *green = model->root()->children().at(1);
    // The last argument, false, leaves the removed nodes alive, which the insertion below depends
    // on.
    ASSERT_TRUE(model->removeNodes(0, 2, QModelIndex(), false));
    // With two rows gone before it, the group has moved from row 3 to row 1, so its index is
    // fetched again.
    const QModelIndex groupNow = model->index(1, 0);
    ASSERT_TRUE(model->insertNodes(0, {red, green}, groupNow));
    EXPECT_EQ(names(model), (QStringList{"Blue", "New Group"}));
    EXPECT_EQ(names(model, groupNow), (QStringList{"Red", "Green"}));
    Q_UNUSED(group);

    const QModelIndex blue = model->index(0, 0);
    const QModelIndex child = model->index(1, 0, groupNow);
    // Normalising sorts into tree order and drops an index whose parent is selected too: Green
    // goes because its group is there.
    EXPECT_EQ(model->normalizedIndexes({groupNow, child, blue}), (QModelIndexList{blue, groupNow}));
    EXPECT_EQ(model->normalizedIndexes({child, model->index(0, 0, groupNow)}),
              (QModelIndexList{model->index(0, 0, groupNow), child}));
    // The sibling at row 0 is Blue, not the group, so Green has no selected parent and stays.
    EXPECT_EQ(model->normalizedIndexes({child, groupNow.sibling(0, 0)}),
              (QModelIndexList{groupNow.sibling(0, 0), child}));
    EXPECT_TRUE(model->indexPath(QModelIndex()).isEmpty());
    // A path holds one row per level: row 1 at the top is the group, row 1 in it is Green.
    EXPECT_EQ(model->indexPath(child), (QVector<int>{1, 1}));
    EXPECT_EQ(model->indexFromPath({1, 1}), child);
    EXPECT_EQ(model->itemsForIndexes({groupNow}), (QVector<MaterialSP>{materials[0], materials[1]}));

    // The caller owns what mimeData returns. The nodes are normalised to the one group and the
    // objects are the two materials in it, while indexes() keeps the selection as it was passed.
    std::unique_ptr<QMimeData> drag(model->mimeData({groupNow, child}));
    auto *payload = dynamic_cast<Hueloom::TreeObjectMimeData<MaterialSP, Hueloom::AssetSP> *>(drag.get());
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->nodes().size(), 1);
    EXPECT_EQ(payload->objects(), (QVector<MaterialSP>{materials[0], materials[1]}));
    EXPECT_EQ(payload->indexes(), (QModelIndexList{groupNow, child}));
    EXPECT_EQ(payload->formats(), model->mimeTypes());
    EXPECT_EQ(payload->source(), controller.get());
    EXPECT_EQ(payload->text(), QStringLiteral("New Group\n"));
    auto *index = dynamic_cast<Hueloom::IndexList *>(drag.get());
    ASSERT_NE(index, nullptr);
}

TEST_F(TreeModelsTest, ProjectListsFollowTheTreeInIdentifierOrder)
{
    LightModel *model = controller->lightModel();
    using Node = LightModel::Node;
    // A light group with the first light in it.
    LightSP groupLight(new Light());
    groupLight->setIdentifier(5);
    auto *group = new Node(QStringLiteral("Keys"), true, groupLight, {}, nullptr);
    ASSERT_TRUE(model->insertNode(0, group, QModelIndex()));
    // The group took row 0, so the light with identifier 30 is now at row 1.
    Node *first = model->root()->children().at(1);
    ASSERT_TRUE(model->removeNodes(1, 1, QModelIndex(), false));
    ASSERT_TRUE(model->insertNode(0, first, model->index(0, 0)));
    QVector<int> identifiers;
    for (const LightSP &light : project->lights())
        identifiers << light->identifier();
    // The tree now reads 30 (in the group), 29, 28, while the project lists its lights by rising
    // identifier. The group's own light is kept apart in lightGroups().
    EXPECT_EQ(identifiers, (QVector<int>{28, 29, 30}));
    EXPECT_EQ(project->lightGroups(), (QVector<LightSP>{groupLight}));

    // Locked through the group: the group's node answers true.
    const int lockedRole = Qt::UserRole + 4;
    EXPECT_FALSE(model->index(0, 0).data(lockedRole).toBool());
    groupLight->setLockedEffective(true);
    EXPECT_TRUE(model->index(0, 0).data(lockedRole).toBool());
    // The lock of a group does not show on the light inside it.
    EXPECT_FALSE(model->index(0, 0, model->index(0, 0)).data(lockedRole).toBool());
    // Qt::UserRole + 1 answers false for a group.
    EXPECT_EQ(model->index(0, 0).data(Qt::UserRole + 1).toBool(), false);
    EXPECT_EQ(model->index(0, 0).data(Qt::UserRole).value<LightSP>(), groupLight);

    // A property change through the controller reaches the views.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // This counted pointer keeps the light alive after removeObject has taken its node away.
    const LightSP inner = first->item();
    controller->setObjectProperty({ObjectSP(inner)}, QStringLiteral("isHidden"), QStringLiteral("Hidden"), true);
    ASSERT_GE(changed.count(), 1);
    // The signal has to name the light's row inside the group, not a top-level row.
    EXPECT_EQ(changed.first().first().value<QModelIndex>(), model->index(0, 0, model->index(0, 0)));

    // Removing an object removes its node and its place in the project.
    model->removeObject(inner.data());
    EXPECT_EQ(project->lights().size(), 2);
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 0);
}

TEST_F(TreeModelsTest, SelectedLooksComeFromTheLookTree)
{
    LooksObjectModel *model = controller->lookModel();
    controller->onLooksSelectionChanged({model->index(1, 0)});
    ASSERT_EQ(controller->selectedLooks().size(), 1);
    EXPECT_EQ(controller->selectedLooks().first()->name(), QStringLiteral("Other"));
    // An invalid index stands for the root, so selecting it yields both looks.
    controller->onLooksSelectionChanged({QModelIndex()});
    EXPECT_EQ(controller->selectedLooks().size(), 2);
}

} // namespace
