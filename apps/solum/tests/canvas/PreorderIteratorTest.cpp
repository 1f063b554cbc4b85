/*
 * Checks the order in which a depth-first walk visits canvas items, in its plain and const forms,
 * and how it behaves at its end or when the tree changes under it. The tests build a small tree of
 * named items, drain an iterator into a list of names and compare the lists. The walk keeps its
 * own store of pending items, filled as it moves on from an item, and the results for late
 * children, removed items and copied iterators follow from that.
 */
#include "CanvasTestSupport.h"

#include "model/canvas/obpreorderiterator.h"

#include <stdexcept>

using namespace CanvasTest;

namespace {

class PreorderIteratorTest : public CanvasFixture
{
protected:
    // The result may be ignored: the parent keeps the item.
    BoxItemSP named(BaseItem *parent, const QString &name)
    {
        BoxItemSP item = addBox(parent);
        item->setName(name);
        return item;
    }

    // Starts wherever the iterator stands and uses it up. Standing on B with C pending it gives B,
    // C, and the iterator is done afterwards.
    template <typename Walk>
    static QStringList walk(Walk &it)
    {
        QStringList names;
        for (; !it.done(); it.next())
            names << it.current().name();
        return names;
    }
};

} // namespace

TEST_F(PreorderIteratorTest, YieldsItemsBeforeChildrenInChildOrder)
{
    GroupItemSP root(new GroupItem(document.data()));
    root->setName("R");
    BoxItemSP a = named(root.data(), "A");
    named(a.data(), "A1");
    named(a.data(), "A2");
    named(root.data(), "B");

    PreorderIterator it(root.data());
    EXPECT_EQ(walk(it), (QStringList{"R", "A", "A1", "A2", "B"}));
    PreorderIteratorConst constIt(*root);
    EXPECT_EQ(walk(constIt), (QStringList{"R", "A", "A1", "A2", "B"}));

    // Restarting after the end begins at the root again.
    it.first();
    EXPECT_EQ(it.currentPtr(), root.data());
    EXPECT_EQ(walk(it).size(), 5);
}

TEST_F(PreorderIteratorTest, AdvancingADoneWalkThrows)
{
    BoxItemSP single(new BoxItem(document.data()));
    PreorderIterator it(single.data());
    EXPECT_FALSE(it.done());
    it.next();
    EXPECT_TRUE(it.done());
    // Reading a finished walk gives null; only advancing it throws.
    EXPECT_EQ(it.currentPtr(), nullptr);
    EXPECT_TRUE(it.currentSP().isNull());
    try {
        it.next();
        FAIL() << "no exception";
    } catch (const std::out_of_range &error) {
        EXPECT_STREQ(error.what(), "Preorder iteration already done.");
    }
    EXPECT_TRUE(it.done());
    // The exception does no lasting harm: first() starts the walk anew.
    it.first();
    EXPECT_EQ(it.currentPtr(), single.data());

    PreorderIteratorConst constIt(single.data());
    constIt.next();
    EXPECT_THROW(constIt.next(), std::out_of_range);
}

TEST_F(PreorderIteratorTest, PendingItemsAreHeldAndLateChildrenMissed)
{
    GroupItemSP root(new GroupItem(document.data()));
    root->setName("R");
    BoxItemSP a = named(root.data(), "A");
    BoxItemSP b = named(root.data(), "B");
    // Leaves the tree and the walk as the only holders of B, so that its survival below is the
    // walk's doing.
    b.reset();

    PreorderIterator it(root.data());
    it.next(); // A is current, B is pending
    ASSERT_EQ(it.currentPtr(), a.data());
    // Added under the already visited root: not yielded.
    named(root.data(), "C");
    // B leaves the tree but stays pending, counted by the walk.
    root->childObject(1)->removeFromParent();
    it.next();
    ASSERT_FALSE(it.done());
    EXPECT_EQ(it.current().name(), QStringLiteral("B"));
    it.next();
    EXPECT_TRUE(it.done());
}

TEST_F(PreorderIteratorTest, IncrementOperatorsAndCopiesFollowTheWalk)
{
    GroupItemSP root(new GroupItem(document.data()));
    root->setName("R");
    named(root.data(), "A");
    named(root.data(), "B");
    named(root.data(), "C");

    PreorderIterator it(root.data());
    // Postfix yields the item being left, R, while the iterator moves to A; prefix yields the item
    // arrived at.
    BaseItem &before = it++;
    EXPECT_EQ(before.name(), QStringLiteral("R"));
    EXPECT_EQ(it->name(), QStringLiteral("A"));
    EXPECT_EQ((++it).name(), QStringLiteral("B"));

    // The copy has pending items of its own: moving the original on to C leaves the copy at B.
    PreorderIterator copy = it;
    it.next();
    EXPECT_EQ((*copy).name(), QStringLiteral("B"));
    EXPECT_EQ(walk(copy), (QStringList{"B", "C"}));
    EXPECT_EQ(walk(it), QStringList{"C"});
}
