/*
 * Checks ObjectTreeModel against a small live tree of Object nodes by changing the tree directly
 * and comparing the rows the model reports. The fixture builds the tree before the model and then
 * attaches a QAbstractItemModelTester, which checks the model's consistency as its signals arrive.
 * The tests read names through rows() and count signals with QSignalSpy. The root has no row of
 * its own: the invalid index stands for it.
 */
#include "ui/models/ObjectTreeModel.h"

#include "model/base/Object.h"

#include <QAbstractItemModelTester>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Hueloom;

namespace {

// Index -1 puts the object behind the children already there, so the order of calls is the order
// of rows. Without a parent the returned pointer is what holds the object.
ObjectSP named(const QString &name, Object *parent = nullptr)
{
    ObjectSP object(new Object());
    object->setName(name);
    if (parent)
        object->insertToParent(parent, -1, false);
    return object;
}

// top > root > (a > (a1, a2), b); the model mirrors root.
class ObjectTreeModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        top = named("top");
        root = named("root", top.data());
        a = named("a", root.data());
        a1 = named("a1", a.data());
        a2 = named("a2", a.data());
        b = named("b", root.data());
        model = std::make_unique<ObjectTreeModel>(root.data(), false);
        // In Fatal mode an inconsistency found by the tester ends the process through qFatal.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    QStringList rows(const QModelIndex &parent = QModelIndex()) const
    {
        QStringList names;
        for (int r = 0; r < model->rowCount(parent); ++r)
            names << model->index(r, 0, parent).data(ObjectTreeModel::NameRole).toString();
        return names;
    }

    // Members are destroyed in reverse order, so the tester goes before the model it watches and
    // the model before the objects it mirrors.
    ObjectSP top, root, a, a1, a2, b;
    std::unique_ptr<ObjectTreeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(ObjectTreeModelTest, MirrorsTheTreeWithItsRoles)
{
    EXPECT_EQ(rows(), QStringList({"a", "b"}));
    const QModelIndex aIndex = model->modelIndexForObject(a.data());
    EXPECT_EQ(rows(aIndex), QStringList({"a1", "a2"}));
    EXPECT_EQ(model->modelIndexForObject(a2.data()).parent(), aIndex);
    EXPECT_FALSE(model->modelIndexForObject(root.data()).isValid());
    EXPECT_FALSE(model->modelIndexForObject(top.data()).isValid());
    // Rows are 0 and 1 here, so row 2 is one past the end and must give an invalid index.
    EXPECT_FALSE(model->index(2, 0).isValid());

    EXPECT_EQ(aIndex.data(ObjectTreeModel::ChildCountRole).toInt(), 2);
    EXPECT_EQ(aIndex.data(ObjectTreeModel::SiblingCountRole).toInt(), 2);
    // The invalid index answers for root, which is the one child of top, hence 1.
    EXPECT_EQ(model->data(QModelIndex(), ObjectTreeModel::SiblingCountRole).toInt(), 1);
    Object *value = aIndex.data(ObjectTreeModel::ValueRole).value<Object *>();
    EXPECT_EQ(value, a.data());
    // CppOwnership keeps the QML garbage collector from deleting an object that the tree still
    // holds.
    EXPECT_EQ(QQmlEngine::objectOwnership(value), QQmlEngine::CppOwnership);
    const QHash<int, QByteArray> names = model->roleNames();
    EXPECT_EQ(names.value(0), QByteArray("name"));
    EXPECT_EQ(names.value(256), QByteArray("value"));
    EXPECT_EQ(names.value(259), QByteArray("siblingCount"));

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setExpanded(aIndex, true);
    EXPECT_TRUE(aIndex.data(ObjectTreeModel::ExpandedRole).toBool());
    // Expansion is stored without a dataChanged; the rename below must send one.
    EXPECT_EQ(changed.count(), 0);
    a1->setName("first");
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(rows(aIndex).first(), QStringLiteral("first"));
}

TEST_F(ObjectTreeModelTest, MovesAreARemovalAndAnInsertionAppliedOnce)
{
    QSignalSpy moved(model.get(), &QAbstractItemModel::rowsAboutToBeMoved);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);

    // Within one parent: a2 leaves row 1 and comes back at row 0, giving one removal and one
    // insertion.
    a2->insertToParent(a.data(), 0, false);
    EXPECT_EQ(rows(model->modelIndexForObject(a.data())), QStringList({"a2", "a1"}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);

    a1->insertToParent(b.data(), -1, false); // reported from both parents
    EXPECT_EQ(rows(model->modelIndexForObject(a.data())), QStringList({"a2"}));
    EXPECT_EQ(rows(model->modelIndexForObject(b.data())), QStringList({"a1"}));
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(moved.count(), 0);

    // This tree is not below root, so its insertion must leave the count at 2.
    const ObjectSP outside = named("outside");
    named("child", outside.data());
    EXPECT_EQ(inserted.count(), 2);

    const ObjectSP added = named("c", root.data());
    named("c1", added.data());
    EXPECT_EQ(rows(), QStringList({"a", "b", "c"}));
    a->removeFromParent();
    EXPECT_EQ(rows(), QStringList({"b", "c"}));
}

TEST_F(ObjectTreeModelTest, TakingTheRootOutEmptiesTheModel)
{
    root->removeFromParent();
    EXPECT_EQ(model->rowCount(), 0);
    // The fixture's pointer still keeps the object alive, yet the model has let go of it, so the
    // child added next makes no row.
    EXPECT_EQ(model->root(), nullptr);
    named("late", root.data());
    EXPECT_EQ(model->rowCount(), 0);
}

TEST(ObjectTreeModel, ANullRootHasNoRows)
{
    ObjectTreeModel model(nullptr, false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.index(0, 0).isValid());
}
