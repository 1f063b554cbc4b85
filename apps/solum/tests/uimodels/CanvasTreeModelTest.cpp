/*
 * Checks how the items of a canvas sheet appear as rows of a tree model, and how those rows follow
 * later changes. Each test fills the fixture's sheet first, builds a CanvasTreeModel on it, then
 * changes the items or parts themselves and reads the outcome through the model's roles, so a
 * change the model fails to notice shows up as a stale row. The 3D test lists the parts of
 * in-memory projects under the items that refer to them. The last test puts a sorting proxy on top
 * and follows the stacking order through it.
 */
#include "CanvasTestSupport.h"

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/items/obslxitem.h"
#include "model/canvas/items/obslxitemstate.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obtransform.h"
#include "model/slx/Part.h"
#include "model/slx/Project.h"
#include "ui/models/CanvasTreeModel.h"
#include "ui/models/TreeFilterProxyModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

using namespace CanvasTest;

class CanvasTreeModelTest : public CanvasFixture
{ };

TEST_F(CanvasTreeModelTest, ItemsCarryVisibilityLockOrderAndGroupRoles)
{
    const BoxItemSP first = addBox(sheet.data());
    first->setName(QStringLiteral("first"));
    // 3.5 is exact in a float, so the comparison as a double further down needs no tolerance.
    first->localTransform()->setZIndex(3.5f);
    const GroupItemSP group(new GroupItem(document.data()));
    group->setName(QStringLiteral("group"));
    group->insertToParent(sheet.data(), -1, false);
    const BoxItemSP inner = addBox(group.data());

    CanvasTreeModel model(sheet.data());
    // In fatal mode the tester aborts the run as soon as the model's signals and its rows
    // disagree, so it also guards the steps that have no check of their own.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex firstIndex = model.modelIndexForItem(first.data(), nullptr);
    const QModelIndex groupIndex = model.modelIndexForItem(group.data(), nullptr);
    EXPECT_EQ(firstIndex.row(), 0);
    EXPECT_DOUBLE_EQ(firstIndex.data(CanvasTreeModel::ZIndexRole).toDouble(), 3.5);
    EXPECT_FALSE(firstIndex.data(CanvasTreeModel::IsGroupRole).toBool());
    EXPECT_TRUE(groupIndex.data(CanvasTreeModel::IsGroupRole).toBool());
    EXPECT_TRUE(groupIndex.data(CanvasTreeModel::ExpandedRole).toBool());
    EXPECT_EQ(model.rowCount(groupIndex), 1);
    // The second argument names a part inside a 3D item, and null asks for the item's own row. A
    // child of a group is not such a part, so no index is found.
    EXPECT_FALSE(model.modelIndexForItem(group.data(), inner.data()).isValid());
    EXPECT_EQ(model.roleNames().value(CanvasTreeModel::VisibleRole), QByteArray("itemVisible"));

    first->setHidden(true);
    first->setLocked(true);
    EXPECT_FALSE(firstIndex.data(CanvasTreeModel::VisibleRole).toBool());
    EXPECT_TRUE(firstIndex.data(CanvasTreeModel::LockedRole).toBool());

    // Inserting under the sheet also takes the item out of its group: the top level grows from 2
    // to 3 and the group drops to 0. Row 0 is now the moved item, so the group's index is asked
    // for anew.
    inner->insertToParent(sheet.data(), 0, false);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowCount(model.modelIndexForItem(group.data(), nullptr)), 0);
}

// A 3D project of named parts, kept in memory, in a folder of its own.
Solum::ProjectSP addProject(const ResourceSP &parent, const QString &folderName, const QStringList &partNames,
                            ResourceSP &folder)
{
    const Solum::ProjectSP project(new Solum::Project());
    QList<Solum::PartSP> parts;
    for (int i = 0; i < partNames.size(); ++i) {
        const Solum::PartSP part(new Solum::Part(project.data()));
        // Identifiers start at 1, so the part at position 0 gets 1.
        part->setIdentifier(i + 1);
        part->setStringIdentifier(QString::number(i + 1));
        part->setName(partNames.at(i));
        part->insertToParent(project->partTree().data(), -1);
        parts << part;
    }
    // The parts are both hung in the part tree above and set as a flat list here; the test below
    // reads the project both ways.
    project->setParts(parts);
    // The project file goes into a folder of its own, handed back through the reference, because
    // the items are given the folder and not the file.
    folder = ResourceTypeInfo::createLoadedResource(ResourceType_Directory, nullptr, folderName, folderName,
                                                    parent.data(), -1);
    const QString file = folderName + QStringLiteral(".slx");
    ResourceTypeInfo::createLoadedResource(ResourceType_Slx, project.data(), file, file, folder.data(), -1);
    return project;
}

TEST_F(CanvasTreeModelTest, ThreeDItemsListTheirProjectsPartsInTheWorkingVariation)
{
    ResourceSP carFolder;
    ResourceSP vanFolder;
    const Solum::ProjectSP car = addProject(projectFolder, QStringLiteral("car"), {"Door", "Roof"}, carFolder);
    const Solum::ProjectSP van = addProject(projectFolder, QStringLiteral("van"), {"Bonnet"}, vanFolder);
    QList<SlxItemSP> items;
    for (const char *name : {"left", "right"}) {
        const SlxItemSP item(new SlxItem(document.data()));
        item->setName(QString::fromLatin1(name));
        // Both items refer to the same folder and so show the same project.
        item->setBrookhold(ResourceHandle(carFolder));
        item->insertToParent(sheet.data(), -1, false);
        items << item;
    }
    sheet->workingVariation()->addMissingObjects();

    CanvasTreeModel model(sheet.data());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto partNames = [&model](const QModelIndex &parent) {
        QStringList names;
        for (int row = 0; row < model.rowCount(parent); ++row)
            names << model.index(row, 0, parent).data(ObjectTreeModel::NameRole).toString();
        return names;
    };
    const QModelIndex left = model.modelIndexForItem(items.at(0).data(), nullptr);
    const QModelIndex right = model.modelIndexForItem(items.at(1).data(), nullptr);
    EXPECT_EQ(partNames(left), (QStringList{"Door", "Roof"}));
    EXPECT_EQ(partNames(right), (QStringList{"Door", "Roof"}));
    EXPECT_FALSE(left.data(ObjectTreeModel::ExpandedRole).toBool()) << "3D items start collapsed";
    EXPECT_TRUE(left.data(CanvasTreeModel::IsGroupRole).toBool());
    // One part object stands behind two rows, so finding a row takes the item as well as the part.
    const Solum::PartSP roof = car->parts().at(1);
    const QModelIndex roofLeft = model.modelIndexForItem(items.at(0).data(), roof.data());
    const QModelIndex roofRight = model.modelIndexForItem(items.at(1).data(), roof.data());
    ASSERT_TRUE(roofLeft.isValid());
    ASSERT_TRUE(roofRight.isValid());
    EXPECT_NE(roofLeft, roofRight);
    // A part has no stacking depth of its own and reports -1.
    EXPECT_EQ(roofLeft.data(CanvasTreeModel::ZIndexRole).toInt(), -1);
    EXPECT_FALSE(roofLeft.data(CanvasTreeModel::IsGroupRole).toBool());
    // The root of the part tree gets no row; asking for it leads to the item that shows the
    // project.
    EXPECT_EQ(model.modelIndexForItem(items.at(0).data(), car->partTree().data()), left);
    EXPECT_FALSE(model.modelIndexForItem(items.at(0).data(), van->parts().first().data()).isValid());

    // A part's change shows under every item that lists it.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    roof->setHidden(true);
    EXPECT_FALSE(roofLeft.data(CanvasTreeModel::VisibleRole).toBool());
    // Just the first corner of each reported range is collected, so a range that starts at Door
    // and merely covers Roof would not count. A set, because a row may be reported more than once.
    QSet<QModelIndex> reported;
    for (const QList<QVariant> &arguments : changed)
        reported << arguments.at(0).toModelIndex();
    EXPECT_TRUE(reported.contains(roofLeft) && reported.contains(roofRight));

    // Another project for one item in the working variation: its parts follow.
    items.at(1)->setBrookhold(ResourceHandle(vanFolder));
    // The item's state in the working variation has a source of its own, which is set as well
    // before the rows are read again.
    sheet->workingVariation()->getStateFor<SlxItemState>(items.at(1).data(), false)->source()->setVariantIndex(0);
    EXPECT_EQ(partNames(model.modelIndexForItem(items.at(1).data(), nullptr)), QStringList{"Bonnet"});
    EXPECT_EQ(partNames(left), (QStringList{"Door", "Roof"}));

    // An item that leaves lets go of the project the other still lists.
    items.at(0)->removeFromParent();
    EXPECT_EQ(model.rowCount(), 1);
    // No check follows: a crash or a complaint from the fatal tester is what would fail here, if
    // the change reached for a row of the removed item.
    roof->setHidden(false);
}

// The layers panel sorts by depth: a restacked item moves to its new row,
// and a re-sorted top level is also announced as a layout change naming no
// parents, the only form Qt Quick's tree adaptor re-reads the top level on.
TEST_F(CanvasTreeModelTest, ASortingProxyFollowsAChangedStackingOrder)
{
    QList<BoxItemSP> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes << addBox(sheet.data());
        boxes.last()->setName(QStringLiteral("box %1").arg(i));
        boxes.last()->localTransform()->setZIndex(float(i));
    }
    CanvasTreeModel model(sheet.data());
    TreeFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(CanvasTreeModel::ZIndexRole);
    // Makes the proxy sort again when the depth of a row changes; the initial order comes from the
    // sort call below.
    sorted.setDynamicSortFilter(true);
    sorted.sort(0, Qt::DescendingOrder);
    const auto names = [&sorted] {
        QStringList list;
        for (int row = 0; row < sorted.rowCount(); ++row)
            list << sorted.index(row, 0).data(ObjectTreeModel::NameRole).toString();
        return list;
    };
    ASSERT_EQ(names(), (QStringList{"box 2", "box 1", "box 0"}));
    // The spy has to store the arguments of layoutChanged, which needs both types known to the
    // meta-type system.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    QSignalSpy layouts(&sorted, &QAbstractItemModel::layoutChanged);
    // The depths are now 5, 1 and 2 for boxes 0, 1 and 2. The order is read without running the
    // event loop, so the proxy must have sorted within the call.
    boxes.at(0)->localTransform()->setZIndex(5.f);
    EXPECT_EQ(names(), (QStringList{"box 0", "box 2", "box 1"}));
    // Puts box 1 in the row before box 0 as seen in descending order, which means above it in
    // depth.
    Operations::moveNextTo({boxes.at(1).data()}, boxes.at(0).data(), -1, Qt::DescendingOrder);
    EXPECT_EQ(names(), (QStringList{"box 1", "box 0", "box 2"}));
    // Counted before events are processed, which separates the announcements of the sorts
    // themselves from the one that is delivered later.
    const int sorts = layouts.count();
    ASSERT_GT(sorts, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(layouts.count(), sorts + 1) << "one repeat for the changes of one turn of the event loop";
    EXPECT_TRUE(layouts.last().at(0).value<QList<QPersistentModelIndex>>().isEmpty());
}

} // namespace
