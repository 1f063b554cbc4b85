/*
 * Checks which canvas items a point or a rectangle hits, through the canSelect, selectChild and
 * selectChildren operations. Each test builds a small tree on the fixture's sheet and then queries
 * it, with the camera left at identity unless a zoom is wanted. HalfItem supplies both a picture
 * with a known transparent half and, with its valid flag cleared, an item without content. Later
 * expectations depend on earlier changes to locking and hiding, so the order of statements within
 * a test matters.
 */
#include "OpsTestSupport.h"

using namespace OpsTest;

namespace {

// Runs with a GL context, because the alpha tests need the item's rendered picture.
class HitTestingTest : public GLOpsFixture
{
protected:
    ObjectPointer<HalfItem> addHalf(BaseItem *parent, float x, float y, const QSizeF &size)
    {
        ObjectPointer<HalfItem> item(new HalfItem(document.data()));
        item->insertToParent(parent, -1, false);
        item->setSize(size);
        item->localTransform()->setPosition(x, y);
        return item;
    }

    // Default-constructed, hence identity: one canvas unit is one screen unit.
    QMatrix4x4 camera;
};

TEST_F(HitTestingTest, PointsPickTheTopmostVisibleChild)
{
    // Inserted in the order 1, 3, 2 so that the z index, not the insertion order, must decide the
    // result.
    const BoxItemSP low = addBoxAt(sheet.data(), 1, QRectF(0, 0, 20, 20));
    const BoxItemSP high = addBoxAt(sheet.data(), 3, QRectF(0, 0, 20, 20));
    const BoxItemSP middle = addBoxAt(sheet.data(), 2, QRectF(0, 0, 20, 20));
    const BoxItemSP hidden = addBoxAt(sheet.data(), 4, QRectF(0, 0, 20, 20));
    const BoxItemSP elsewhere = addBoxAt(sheet.data(), 5, QRectF(0, 0, 20, 20));
    elsewhere->localTransform()->setPosition(100, 0);
    // At z 4 this would be the topmost hit at (5, 5), so its absence below shows that hiding
    // counts.
    hidden->setHidden(true);

    const QPointF point(5, 5);
    EXPECT_EQ(Operations::selectChildren(camera, *sheet, point, false, false),
              (QList<BaseItem *>{high.data(), middle.data(), low.data()}));
    EXPECT_EQ(Operations::selectChild(camera, *sheet, point, true, false), high.data());
    EXPECT_FALSE(Operations::canSelect(camera, *hidden, point, false));

    high->setLocked(true);
    EXPECT_EQ(Operations::selectChild(camera, *sheet, point, false, false), high.data())
        << "locked items are selectable unless ignored";
    // The last flag skips locked items: high (z 3) drops out and middle (z 2) is next.
    EXPECT_EQ(Operations::selectChild(camera, *sheet, point, false, true), middle.data());
    EXPECT_EQ(Operations::selectChild(camera, *sheet, QPointF(50, 50), false, false), nullptr);

    // A rectangle picks the lowest child it touches.
    EXPECT_EQ(Operations::selectChildren(*sheet, QRectF(15, 15, 100, 2), false),
              (QList<BaseItem *>{elsewhere.data(), high.data(), middle.data(), low.data()}));
    // The rectangle covers x 15 to 115 and y 15 to 17, so it touches the three stacked boxes and
    // also elsewhere at x 100 to 120. The list runs from the top down, yet the single pick is its
    // last entry, unlike the pick by point.
    EXPECT_EQ(Operations::selectChild(*sheet, QRectF(15, 15, 100, 2), false), low.data());
    // Ignoring locked items removes high, leaving three of the four.
    EXPECT_EQ(Operations::selectChildren(*sheet, QRectF(15, 15, 100, 2), true).size(), 3);
    EXPECT_EQ(Operations::selectChild(*sheet, QRectF(40, 40, 5, 5), false), nullptr);
    EXPECT_TRUE(Operations::canSelect(*hidden, QRectF(5, 5, 1, 1))) << "the rectangle test itself ignores hiding";
    // Corners given the other way round still make a rectangle.
    EXPECT_TRUE(Operations::canSelect(*low, QRectF(25, 25, -10, -10)));
}

TEST_F(HitTestingTest, AlphaDecidesForPicturesAndMembersForGroups)
{
    const ObjectPointer<HalfItem> picture = addHalf(sheet.data(), 0, 0, QSizeF(20, 10));
    // The opaque left half is hit; the transparent right half only by box.
    EXPECT_TRUE(Operations::canSelect(camera, *picture, QPointF(4, 5), true));
    // The picture is 20 wide with its colour edge at x = 10, so 15 is inside the box but
    // transparent, while 25 lies outside even the box.
    EXPECT_FALSE(Operations::canSelect(camera, *picture, QPointF(15, 5), true));
    EXPECT_TRUE(Operations::canSelect(camera, *picture, QPointF(15, 5), false));
    EXPECT_FALSE(Operations::canSelect(camera, *picture, QPointF(25, 5), false));
    // At another camera scale the picture is fetched larger; the same
    // places answer the same.
    QMatrix4x4 zoomed;
    zoomed.scale(3.f);
    // The points are not multiplied by the zoom: 9 and 11 still lie on either side of the edge at
    // 10.
    EXPECT_TRUE(Operations::canSelect(zoomed, *picture, QPointF(9, 2), true));
    EXPECT_FALSE(Operations::canSelect(zoomed, *picture, QPointF(11, 2), true));

    // A group of two boxes far apart: its box spans the gap.
    const GroupItemSP group = addGroup(sheet.data());
    group->localTransform()->setPosition(100, 100);
    const BoxItemSP first = addBox(group.data());
    const BoxItemSP second = addBox(group.data());
    second->localTransform()->setPosition(50, 0);
    second->setLocked(true);
    // The members start at x 100 and x 150, so 130 is in the group's box but on neither member.
    // The last flag switches from the box to the members.
    EXPECT_TRUE(Operations::canSelect(camera, *group, QPointF(130, 105), false));
    EXPECT_FALSE(Operations::canSelect(camera, *group, QPointF(130, 105), true));
    EXPECT_TRUE(Operations::canSelect(camera, *group, QPointF(105, 105), true));
    EXPECT_TRUE(Operations::canSelect(camera, *group, QPointF(155, 105), true)) << "a locked member counts";
    first->setHidden(true);
    EXPECT_FALSE(Operations::canSelect(camera, *group, QPointF(105, 105), true)) << "a hidden member does not";
}

TEST_F(HitTestingTest, ItemsWithoutContentAreHitNearTheirFrameAndDiagonals)
{
    const ObjectPointer<HalfItem> empty = addHalf(sheet.data(), 0, 0, QSizeF(100, 50));
    // Makes HalfState::isItemValid answer false, which brings the frame and diagonal test into
    // play.
    empty->valid = false;
    QMatrix4x4 zoomed;
    zoomed.scale(2.f);
    // The tolerance is 5 screen units, so zoom 2 shrinks it to 2.5 item units: 4 from the left
    // edge hits only unzoomed, 2 from the top hits in both. At (30, 40) the rising diagonal has y
    // = 35. The expected miss fits a vertical distance of 5 with a strict limit, since the
    // perpendicular distance is only about 4.47.
    struct Row
    {
        const char *name;
        QPointF point;
        bool hit;
        bool hitZoomed;
    } rows[] = {
        {"near the left edge", {4, 25}, true, false},
        {"near the top edge", {50, 2}, true, true},
        {"near the right edge", {97, 10}, true, false},
        {"near the bottom edge", {30, 46}, true, false},
        {"on the falling diagonal", {50, 25}, true, true},
        {"near the falling diagonal", {60, 33}, true, false},
        {"on the rising diagonal", {20, 40}, true, true},
        {"exactly five off the rising diagonal", {30, 40}, false, false},
        {"inside, away from all lines", {50, 10}, false, false},
        {"outside the box", {110, 25}, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Operations::canSelect(camera, *empty, row.point, true), row.hit);
        EXPECT_EQ(Operations::canSelect(zoomed, *empty, row.point, true), row.hitZoomed);
    }
}

} // namespace
