#include "CanvasTestSupport.h"

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/obtransform.h"
#include "ui/models/CanvasTreeModel.h"

#include <QAbstractItemModelTester>

namespace {

using namespace CanvasTest;

class CanvasTreeModelTest : public CanvasFixture
{ };

TEST_F(CanvasTreeModelTest, ItemsCarryVisibilityLockOrderAndGroupRoles)
{
    const BoxItemSP first = addBox(sheet.data());
    first->setName(QStringLiteral("first"));
    first->localTransform()->setZIndex(3.5f);
    const GroupItemSP group(new GroupItem(document.data()));
    group->setName(QStringLiteral("group"));
    group->insertToParent(sheet.data(), -1, false);
    const BoxItemSP inner = addBox(group.data());

    CanvasTreeModel model(sheet.data());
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
    EXPECT_FALSE(model.modelIndexForItem(group.data(), inner.data()).isValid());
    EXPECT_EQ(model.roleNames().value(CanvasTreeModel::VisibleRole), QByteArray("itemVisible"));

    first->setHidden(true);
    first->setLocked(true);
    EXPECT_FALSE(firstIndex.data(CanvasTreeModel::VisibleRole).toBool());
    EXPECT_TRUE(firstIndex.data(CanvasTreeModel::LockedRole).toBool());

    inner->insertToParent(sheet.data(), 0, false);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowCount(model.modelIndexForItem(group.data(), nullptr)), 0);
}

} // namespace
