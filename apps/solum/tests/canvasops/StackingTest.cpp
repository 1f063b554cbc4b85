/*
 * Checks stacking depth and placement of canvas items: stepping past a neighbour, moving to front
 * or back, renumbering, sort comparisons, moving next to a target, reparenting and bounding boxes.
 * Each test builds a small tree through the fixture's helpers, sets depths on the items' local
 * transforms, calls one of the static operations and reads the local or world depth back. Local
 * depth counts within the parent, world depth across the document, so a group needs room for its
 * members before its next sibling. The move tests use Scene, which names its items and can list
 * the resulting stack as text.
 */
#include "OpsTestSupport.h"

using namespace OpsTest;

namespace {

class StackingTest : public OpsFixture
{ };

TEST_F(StackingTest, StepsSwapWithTheNearestSiblingAndClearItsSubtree)
{
    // z 1, 2 (a group whose members reach local z 5) and 3.
    const BoxItemSP low = addBoxAt(sheet.data(), 1);
    const GroupItemSP middle = addGroup(sheet.data());
    middle->localTransform()->setZIndex(2);
    addBoxAt(middle.data(), 5);
    addBoxAt(middle.data(), 2);
    const BoxItemSP high = addBoxAt(sheet.data(), 3);

    // Neighbours are looked up by depth among the children of the same parent. The group's
    // members, at local z 2 and 5, are no candidates although their numbers lie near those of low
    // and high.
    EXPECT_EQ(Operations::getNextSiblingWithHigherZ(*low), middle.data());
    EXPECT_EQ(Operations::getNextSiblingWithLowerZ(*high), middle.data());
    EXPECT_EQ(Operations::getNextSiblingWithLowerZ(*low), nullptr);
    EXPECT_EQ(Operations::getNextSiblingWithHigherZ(*high), nullptr);
    EXPECT_EQ(Operations::getNextSiblingWithLowerZ(*sheet), nullptr) << "a sheet has no siblings";
    // The range is the largest local z found below an item, here 5 from the deeper member. The
    // item's own z is not part of it, and an item without children gives 0.
    EXPECT_EQ(Operations::localZIndexRangeMax(*middle), 5.f);
    EXPECT_EQ(Operations::localZIndexRangeMax(*low), 0.f);

    // The extremes stay where they are.
    Operations::moveForward(*high);
    Operations::moveBackward(*low);
    EXPECT_EQ(localZ(*low), 1.f);
    EXPECT_EQ(localZ(*middle), 2.f);
    EXPECT_EQ(localZ(*high), 3.f);

    // The two items trade places: middle takes low's 1, and low goes one above middle's range, 1 +
    // 5 + 1 = 7. Taking over middle's old 2 would have put low among the group's members. At 7 it
    // also passes high, which is not renumbered.
    Operations::moveForward(*low);
    EXPECT_EQ(localZ(*middle), 1.f);
    EXPECT_EQ(localZ(*low), 7.f) << "above the group's whole subtree";
    EXPECT_EQ(localZ(*high), 3.f) << "others keep their depth";

    // Backward: the lower neighbour goes above the item's subtree.
    Operations::moveBackward(*high);
    // After the step above, middle at 1 is the nearest sibling below high. High takes that 1 and,
    // having no children, has a range of 0, so middle goes to 1 + 0 + 1 = 2.
    EXPECT_EQ(localZ(*high), 1.f);
    EXPECT_EQ(localZ(*middle), 2.f);
}

TEST_F(StackingTest, TiesPickTheEarliestSibling)
{
    const BoxItemSP item = addBoxAt(sheet.data(), 1);
    const BoxItemSP first = addBoxAt(sheet.data(), 4);
    const BoxItemSP second = addBoxAt(sheet.data(), 4);
    addBoxAt(sheet.data(), 9);
    // Both candidates stand at 4, and the one inserted first wins. The box at 9 shows that the
    // search takes the nearest higher depth and not the topmost sibling.
    EXPECT_EQ(Operations::getNextSiblingWithHigherZ(*item), first.data());
    EXPECT_NE(Operations::getNextSiblingWithHigherZ(*item), second.data());
}

TEST_F(StackingTest, FrontAndBackRenumberAllSiblings)
{
    const BoxItemSP a = addBoxAt(sheet.data(), 1);
    const GroupItemSP b = addGroup(sheet.data());
    b->localTransform()->setZIndex(2);
    // This member gives b a range of 3, so whichever sibling follows b has to start four units
    // above it.
    addBoxAt(b.data(), 3);
    const BoxItemSP c = addBoxAt(sheet.data(), 8);

    struct Row
    {
        const char *name;
        BaseItem *moved;
        bool front;
        // Expected local depths after the move. For a to the front the order is b, c, a: b gets 0,
        // c gets 0 + 3 + 1 = 4 and a gets 5. For a to the back, a gets 0, b gets 1 and c gets 1 +
        // 3 + 1 = 5. When b ends up on top its range pushes nobody, so the numbers are simply 0,
        // 1, 2.
        float a, b, c;
    } rows[] = {
        // Bottom up, each one unit above the range of the one below.
        {"a to the front", a.data(), true, 5, 0, 4},
        {"a to the back", a.data(), false, 0, 1, 5},
        {"b to the front", b.data(), true, 0, 2, 1},
        {"c to the back", c.data(), false, 1, 2, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The siblings are shared by the rows and each move renumbers them, so their depths are
        // put back first. The member of b needs no reset: front and back moves renumber siblings
        // only and leave the inside of a group alone.
        a->localTransform()->setZIndex(1);
        b->localTransform()->setZIndex(2);
        c->localTransform()->setZIndex(8);
        Operations::moveToExtremity(*row.moved, row.front);
        EXPECT_EQ(localZ(*a), row.a);
        EXPECT_EQ(localZ(*b), row.b);
        EXPECT_EQ(localZ(*c), row.c);
    }

    sheet->localTransform()->setZIndex(7);
    Operations::moveToExtremity(*sheet, true);
    EXPECT_EQ(localZ(*sheet), 7.f) << "a sheet has no parent item";
}

// Siblings of one depth (older files, or items never numbered) keep the
// order they have among their parent's children: many of them too.
TEST_F(StackingTest, RenumberingKeepsTheChildOrderOfSiblingsOfOneDepth)
{
    // Forty items are enough to show a sort that does not keep equal elements in order; with a
    // handful, such a sort may keep them by chance. The one box at -1 makes sure that sorting
    // really takes place.
    QList<BoxItemSP> boxes;
    for (int i = 0; i < 40; ++i)
        boxes << addBoxAt(sheet.data(), i == 20 ? -1.f : 0.f);
    // The return value is the number of items that were numbered, and numbering starts at 1 for
    // children.
    EXPECT_EQ(Operations::reindexChildrenZ(*sheet), 40);
    EXPECT_EQ(localZ(*boxes.at(20)), 1.f);
    for (int i = 0; i < 40; ++i) {
        if (i != 20) {
            // Box 20 moves to the bottom and takes 1, which shifts the boxes before it by one: box
            // 0 gets 2 and box 19 gets 21. Boxes after it keep their rank, so box 21 gets 22 and
            // box 39 gets 40.
            EXPECT_EQ(localZ(*boxes.at(i)), float(i < 20 ? i + 2 : i + 1)) << i;
        }
    }
}

TEST_F(StackingTest, RenumberingGivesConsecutiveWorldDepthsInPreOrder)
{
    const BoxItemSP leaf = addBoxAt(sheet.data(), 4);
    // An item without children has nothing to number. The item passed in is only the parent of the
    // range, so its own depth stays at 4.
    EXPECT_EQ(Operations::reindexChildrenZ(*leaf), 0);
    EXPECT_EQ(localZ(*leaf), 4.f);

    const GroupItemSP group = addGroup(sheet.data());
    group->localTransform()->setZIndex(2);
    const BoxItemSP x = addBoxAt(group.data(), 30);
    const BoxItemSP y = addBoxAt(group.data(), -1);
    const BoxItemSP z = addBoxAt(group.data(), 7);
    // Sorted by depth the members are y (-1), z (7) and x (30). They become 1, 2 and 3, which
    // closes the gaps and removes the negative depth.
    EXPECT_EQ(Operations::reindexChildrenZ(*group), 3);
    EXPECT_EQ(localZ(*y), 1.f);
    EXPECT_EQ(localZ(*z), 2.f);
    EXPECT_EQ(localZ(*x), 3.f);

    const SheetItemSP second = newSheet();
    const GroupItemSP nested = addGroup(second.data());
    addBoxAt(nested.data(), 1);
    addBoxAt(second.data(), 0);
    addBoxAt(nested.data(), 2);
    // The count includes the item itself: the sheet, leaf, the group and its three members make 6,
    // and a childless item makes 1.
    EXPECT_EQ(Operations::countAllItems(*sheet), 6);
    EXPECT_EQ(Operations::countAllItems(*leaf), 1);

    // Six items of the first sheet and five of the second: the sheet, the nested group with two
    // members, and one box.
    EXPECT_EQ(Operations::reindexDocumentZ(*document), 11);
    // Depths run 1..11 and every subtree takes the range just above its root,
    // in depth order rather than child order.
    const QList<BaseItem *> all = Operations::getAllItems(*document);
    // Fatal on purpose, since the checks below are only complete if the walk returns each item of
    // both sheets.
    ASSERT_EQ(all.size(), 11);
    QList<float> depths;
    for (BaseItem *item : all) {
        depths << worldZ(*item);
        for (BaseItem *member : Operations::getAllItems(*item)) {
            // A subtree fills the half-open range from its root's depth to that depth plus its
            // item count. The group at 2 counts four items, so they lie in 2 to 5 and the next
            // sibling starts at 6. The lower bound admits equality so that the root may be in the
            // list too.
            EXPECT_GE(worldZ(*member), worldZ(*item));
            EXPECT_LT(worldZ(*member), worldZ(*item) + Operations::countAllItems(*item));
        }
    }
    // Once sorted, the depths must read 1, 2, 3 and so on, which rules out gaps and duplicates in
    // one pass.
    std::sort(depths.begin(), depths.end());
    for (int i = 0; i < depths.size(); ++i)
        EXPECT_EQ(depths.at(i), float(i + 1));
    // The first sheet gets 1, the group 2, then y, z and x get 3, 4 and 5. Leaf was added before
    // the group but stands above it, at 4 against 2, and so comes last with 6.
    EXPECT_EQ(worldZ(*y), 3.f);
    EXPECT_EQ(worldZ(*leaf), 6.f);

    // Where the children already stand in depth order, depth follows the
    // pre-order walk itself, as after reading a document.
    const SheetItemSP third = newSheet();
    const GroupItemSP outer = addGroup(third.data());
    outer->localTransform()->setZIndex(1);
    addBoxAt(outer.data(), 1);
    addBoxAt(outer.data(), 2);
    addBoxAt(third.data(), 9);
    // The third sheet adds five items to the eleven. Numbering again must leave the earlier sheets
    // where they were, which the last line of this test confirms for the second one.
    EXPECT_EQ(Operations::reindexDocumentZ(*document), 16);
    const QList<BaseItem *> walk = Operations::getAllItems(*document);
    // Only the third sheet's items, at positions 11 to 15 with depths 12 to 16, are compared with
    // the walk. In the first sheet the two orders differ: leaf is second in the walk but sixth in
    // depth.
    for (int i = 11; i < walk.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(worldZ(*walk.at(i)), float(i + 1));
    }
    // Sheets are numbered along with their contents: the first sheet's subtree uses 1 to 6, so
    // this one starts at 7.
    EXPECT_EQ(localZ(*second), 7.f);
}

TEST_F(StackingTest, BlendModesGroupBeforeDepth)
{
    const SheetItemSP other = newSheet();
    // Groups are rendered items; boxes are not.
    const GroupItemSP n1 = addGroup(sheet.data());
    const GroupItemSP n2 = addGroup(sheet.data());
    const GroupItemSP m1 = addGroup(sheet.data());
    const GroupItemSP m2 = addGroup(sheet.data());
    const BoxItemSP box = addBoxAt(sheet.data(), 0);
    n1->localTransform()->setZIndex(1);
    n2->localTransform()->setZIndex(2);
    m1->localTransform()->setZIndex(3);
    m2->localTransform()->setZIndex(4);
    box->localTransform()->setZIndex(9);
    n1->setBlendMode(RenderedItem::NoBlend);
    n2->setBlendMode(RenderedItem::NoBlend);
    m1->setBlendMode(RenderedItem::BlendMultiply);
    m2->setBlendMode(RenderedItem::BlendMultiply);
    struct Row
    {
        const char *name;
        BaseItem *a;
        BaseItem *b;
        // Whether a sorts before b. Two rendered items are compared by blend mode first. Within
        // one mode depth decides, ascending for NoBlend and descending for BlendMultiply, so m2 at
        // 4 comes before m1 at 3. As soon as one side is not a rendered item, the mode is ignored
        // and only depth counts: m2 at 4 against the box at 9.
        bool less;
    } rows[] = {
        {"unblended bottom up", n1.data(), n2.data(), true},
        {"unblended bottom up, reversed", n2.data(), n1.data(), false},
        {"blended top down", m2.data(), m1.data(), true},
        {"blended top down, reversed", m1.data(), m2.data(), false},
        {"smaller mode first", m2.data(), n1.data(), false},
        {"smaller mode first, reversed", n1.data(), m2.data(), true},
        {"a plain item compares by depth", m2.data(), box.data(), true},
        {"equal is not less", n1.data(), n1.data(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Comparisons::compareByBlendModeAndWorldZIndex(row.a, row.b), row.less);
    }
    // Comparisons with NaN are false, so neither item is less than the other and the comparator
    // treats them as equals.
    n2->localTransform()->setZIndex(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(Comparisons::compareByWorldZIndexAsc(n1.data(), n2.data()));
    EXPECT_FALSE(Comparisons::compareByWorldZIndexAsc(n2.data(), n1.data()));
}

// A sheet holding a (1), a group g (2) with g1 (1) and g2 (2), b (3) and
// c (4), in a document of its own.
struct Scene
{
    // The document has to exist before the sheet that is built on it, which the order of the
    // member declarations ensures. The group must be added before g1 and g2, because their parent
    // is looked up by name in the document.
    explicit Scene(Project *project)
        : document(new Document(project))
        , sheet(new SheetItem(document.data()))
    {
        sheet->insertToParent(document.data(), -1, false);
        add(QStringLiteral("a"), new BoxItem(document.data()), sheet.data(), 1);
        add(QStringLiteral("g"), new GroupItem(document.data()), sheet.data(), 2);
        add(QStringLiteral("g1"), new BoxItem(document.data()), item("g"), 1);
        add(QStringLiteral("g2"), new BoxItem(document.data()), item("g"), 2);
        add(QStringLiteral("b"), new BoxItem(document.data()), sheet.data(), 3);
        add(QStringLiteral("c"), new BoxItem(document.data()), sheet.data(), 4);
    }

    // Takes over a freshly created item. The reference is taken before the item is inserted, and
    // the list then keeps it for the life of the scene. Name and depth are set before insertion.
    void add(const QString &name, BaseItem *created, BaseItem *parent, float z)
    {
        const BaseItemSP held(created);
        held->setName(name);
        held->localTransform()->setZIndex(z);
        held->insertToParent(parent, -1, false);
        items.append(held);
    }

    BaseItem *item(const char *name) const { return Operations::findItemWithName(*document, QLatin1String(name)); }

    // The result follows the order of the names, not the stacking order, so a test can hand items
    // over in an order of its choice.
    QList<BaseItem *> named(const QStringList &names) const
    {
        QList<BaseItem *> list;
        for (const QString &name : names)
            list << Operations::findItemWithName(*document, name);
        return list;
    }

    // Names bottom up by world depth, each with its parent after a colon.
    QStringList stack() const
    {
        // The sort does not keep equal depths in order, so a stable answer relies on the items
        // having distinct world depths.
        QList<BaseItem *> all = Operations::getAllItems(*document);
        std::sort(all.begin(), all.end(), &Comparisons::compareByWorldZIndexAsc);
        QStringList names;
        for (BaseItem *entry : all) {
            // The sheet has no parent item to ask for a name and is left out. Its direct children
            // show nothing after the colon, since the scene never names the sheet.
            if (entry != sheet.data())
                names << entry->name() + QLatin1Char(':') + entry->parentItem()->name();
        }
        return names;
    }

    DocumentSP document;
    SheetItemSP sheet;
    QList<BaseItemSP> items;
};

TEST_F(StackingTest, MovingNextToATargetPlacesItemsBesideOrInside)
{
    struct Row
    {
        const char *name;
        QStringList moved;
        const char *target;
        // Zero drops the items onto the target, a negative value puts them below it and a positive
        // one above it; the size does not matter. Dropped onto a group, items become its lowest
        // members. Dropped onto a plain item, they land beside it.
        int direction;
        // The order in which the user's list shows the stack. With a descending list, above
        // becomes below: direction 1 puts c under g. Dropping into a group is not affected, while
        // dropping onto a plain item lands above it when ascending and below it when descending.
        Qt::SortOrder order;
        // The full stack bottom up. It shows the new parents as well as the order, as for c beside
        // g1, which becomes c:g. For the list c, a the result has a below c: the items keep their
        // stacking order, not that of the list.
        QStringList expected;
    } rows[] = {
        {"into the group at its bottom", {"c"}, "g", 0, Qt::AscendingOrder, {"a:", "g:", "c:g", "g1:g", "g2:g", "b:"}},
        {"into the group, descending too",
         {"c"},
         "g",
         0,
         Qt::DescendingOrder,
         {"a:", "g:", "c:g", "g1:g", "g2:g", "b:"}},
        {"above the group's subtree", {"c"}, "g", 1, Qt::AscendingOrder, {"a:", "g:", "g1:g", "g2:g", "c:", "b:"}},
        {"only the sign counts", {"c"}, "g", 7, Qt::AscendingOrder, {"a:", "g:", "g1:g", "g2:g", "c:", "b:"}},
        {"directly below", {"c"}, "g", -1, Qt::AscendingOrder, {"a:", "c:", "g:", "g1:g", "g2:g", "b:"}},
        {"descending swaps above for below",
         {"c"},
         "g",
         1,
         Qt::DescendingOrder,
         {"a:", "c:", "g:", "g1:g", "g2:g", "b:"}},
        {"onto a plain item, ascending", {"a"}, "b", 0, Qt::AscendingOrder, {"g:", "g1:g", "g2:g", "b:", "a:", "c:"}},
        {"onto a plain item, descending", {"c"}, "b", 0, Qt::DescendingOrder, {"a:", "g:", "g1:g", "g2:g", "c:", "b:"}},
        {"above a member joins its group",
         {"c"},
         "g1",
         1,
         Qt::AscendingOrder,
         {"a:", "g:", "g1:g", "c:g", "g2:g", "b:"}},
        {"out of a group below it", {"g2"}, "a", -1, Qt::AscendingOrder, {"g2:", "a:", "g:", "g1:g", "b:", "c:"}},
        {"several keep their order", {"c", "a"}, "b", -1, Qt::AscendingOrder, {"g:", "g1:g", "g2:g", "a:", "c:", "b:"}},
        {"the target itself and its container stay",
         {"g", "g1"},
         "g1",
         1,
         Qt::AscendingOrder,
         {"a:", "g:", "g1:g", "g2:g", "b:", "c:"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new scene for each row, so that no row starts from the result of the one before.
        Scene scene(project.data());
        Operations::moveNextTo(scene.named(row.moved), scene.item(row.target), row.direction, row.order);
        EXPECT_EQ(scene.stack(), row.expected);
    }

    Scene scene(project.data());
    scene.item("c")->setLocked(true);
    Operations::moveNextTo(scene.named({"c"}), scene.item("a"), -1, Qt::AscendingOrder);
    EXPECT_EQ(scene.stack(), (QStringList{"a:", "g:", "g1:g", "g2:g", "b:", "c:"})) << "locked items stay";
    Operations::moveNextTo(scene.named({"c"}), nullptr, -1, Qt::AscendingOrder);
    EXPECT_EQ(scene.stack(), (QStringList{"a:", "g:", "g1:g", "g2:g", "b:", "c:"}));
}

TEST_F(StackingTest, ReparentingKeepsTheDrawnPlaceAndBakesTheScaleIntoTheSize)
{
    const GroupItemSP from = addGroup(sheet.data());
    const GroupItemSP to = addGroup(sheet.data());
    from->localTransform()->setPosition(40, 30);
    const ObjectPointer<HalfItem> item(new HalfItem(document.data()));
    item->insertToParent(from.data(), -1, false);
    item->setSize(10, 10);
    item->localTransform()->setPosition(5, 6);
    item->localTransform()->setScale(QVector2D(2, 3));
    const auto state = sheet->workingVariation()->getStateFor<BaseItemState>(item.data(), false);
    ASSERT_TRUE(state);
    // Copied as values now, because the state is read again after the move and will then give the
    // new placement.
    const QMatrix4x4 before = state->worldTransform()->transform();
    const QRectF boxBefore = state->worldBoundingBox();

    // Into a parent placed elsewhere: the world placement is kept.
    to->localTransform()->setPosition(-15, 70);
    // Read after the new parent was positioned, so the matrix handed to reparentItem already
    // contains that position.
    const auto toState = sheet->workingVariation()->getStateFor<BaseItemState>(to.data(), false);
    Operations::reparentItem(*item, *to, toState->worldTransform()->transform(), true);
    EXPECT_EQ(item->parentItem(), BaseItemSP(to.data()));
    EXPECT_EQ(item->localTransform()->scale(), QVector2D(1, 1));
    // The scale of 2 by 3 goes into the size, 10 x 10 becoming 20 x 30, and the scale returns to
    // 1, so the drawn box keeps its extent.
    EXPECT_EQ(item->size(), QSizeF(20, 30));
    const QRectF boxAfter = state->worldBoundingBox();
    // Matrices hold single precision floats, so the placement is compared with a tolerance.
    EXPECT_NEAR(boxAfter.left(), boxBefore.left(), 1e-3);
    EXPECT_NEAR(boxAfter.top(), boxBefore.top(), 1e-3);
    EXPECT_NEAR(boxAfter.width(), boxBefore.width(), 1e-3);
    EXPECT_NEAR(boxAfter.height(), boxBefore.height(), 1e-3);
    // Equal boxes alone would not show a shifted local origin, so the origin is mapped and
    // compared as well.
    const QPointF origin = state->worldTransform()->transform().map(QPointF(0, 0));
    EXPECT_NEAR(origin.x(), before.map(QPointF(0, 0)).x(), 1e-3);
    EXPECT_NEAR(origin.y(), before.map(QPointF(0, 0)).y(), 1e-3);

    // Into its own subtree: the tree refuses, and the item stays put.
    const BoxItemSP member = addBox(item.data());
    const QMatrix4x4 placed = state->worldTransform()->transform();
    // The identity matrix is not the member's real placement. Had the item's transform or size
    // been rewritten before the tree refused, the checks below would show it.
    Operations::reparentItem(*item, *member, QMatrix4x4(), true);
    EXPECT_EQ(item->parentItem(), BaseItemSP(to.data()));
    EXPECT_EQ(state->worldTransform()->transform(), placed);
    EXPECT_EQ(item->size(), QSizeF(20, 30));

    // Without keeping, the local placement is kept instead.
    const QVector2D local = item->localTransform()->position();
    // With the last argument false, the local position is left as it is, so the item is drawn
    // relative to its new parent and may jump on the canvas.
    Operations::reparentItem(*item, *from, QMatrix4x4(), false);
    EXPECT_EQ(item->parentItem(), BaseItemSP(from.data()));
    EXPECT_EQ(item->localTransform()->position(), local);
}

TEST_F(StackingTest, BoundingBoxIsTheUnionOfTheItemsBoxes)
{
    // No items give a null rectangle, and a null variation is accepted.
    EXPECT_TRUE(Operations::getBoundingBox({}, nullptr).isNull());
    const BoxItemSP left = addBox(sheet.data(), QRectF(0, 0, 10, 10));
    const BoxItemSP right = addBox(sheet.data(), QRectF(0, 0, 5, 5));
    right->localTransform()->setPosition(30, 20);
    const VariationSP other = addVariation(sheet, 1, QStringLiteral("Other"));
    // The null entry is skipped. The boxes span 0 to 10 and, after the move to (30, 20), 30 to 35
    // by 20 to 25, which together give 35 x 25.
    EXPECT_EQ(Operations::getBoundingBox({left.data(), nullptr, right.data()}, other.data()), QRectF(0, 0, 35, 25))
        << "a variation without its own states falls back to the working one";
    EXPECT_EQ(Operations::getBoundingBox({right.data()}, nullptr), QRectF(30, 20, 5, 5));
}

} // namespace
