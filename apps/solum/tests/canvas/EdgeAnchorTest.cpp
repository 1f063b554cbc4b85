/*
 * Checks how an anchor ties one edge of an item to an edge of a target item, at an offset, and
 * moves or resizes the item to fit. An anchor is built in a fixed order: its own edge, the target
 * item, the target edge, then the offset. The order matters because setting the edge clears the
 * rest and the target edge is checked against it. Positions are read as world boxes from the
 * working variation's states, so the items need states there before they are measured.
 */
#include "CanvasTestSupport.h"

#include "model/canvas/items/obrendereditemstate.h"

#include "model/canvas/items/obgroupitem.h"
#include "model/canvas/obedgeanchor.h"

#include <QSignalSpy>

#include <cmath>

using namespace CanvasTest;

namespace {

class EdgeAnchorTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        target = addBox(sheet.data(), QRectF(0, 0, 100, 50));
        // The target's world box now has left 10, right 110, top 20 and bottom 70; the expected
        // numbers in the tests follow from these.
        target->localTransform()->setPosition(QVector2D(10, 20));
        owner = addBox(sheet.data(), QRectF(0, 0, 40, 30));
        // workingState() asks for existing states only, so without this line it would return null.
        sheet->workingVariation()->addMissingObjects();
    }

    ObjectPointer<BaseItemState> workingState(BaseItem *item)
    {
        return sheet->workingVariation()->getStateFor<BaseItemState>(item, false);
    }

    // The offset is set last, when the target is complete, because its change is what places the
    // owner. The returned pointer is not an owning one.
    EdgeAnchor *anchor(EdgeAnchor::Edge edge, EdgeAnchor::Edge targetEdge, float offset)
    {
        EdgeAnchor *created = owner->createAndAddEdgeAnchor(edge);
        created->setTargetItem(target.data());
        created->setTargetEdge(targetEdge);
        created->setOffset(offset);
        return created;
    }

    BoxItemSP target;
    BoxItemSP owner;
};

} // namespace

TEST_F(EdgeAnchorTest, NewAnchorIsInactive)
{
    // Built directly, so the owner does not list this anchor among its own.
    const EdgeAnchorSP fresh(new EdgeAnchor(owner.data()));
    EXPECT_EQ(fresh->edge(), EdgeAnchor::Undefined);
    EXPECT_EQ(fresh->targetItem(), nullptr);
    EXPECT_EQ(fresh->targetEdge(), EdgeAnchor::Undefined);
    EXPECT_EQ(fresh->offset(), 0.0f);
    EXPECT_EQ(fresh->getAnchoringPoint(), 0.0f);
    fresh->setOffset(12);
    // An offset without an edge and a target moves nothing.
    EXPECT_EQ(workingState(owner.data())->worldBoundingBox(), QRectF(0, 0, 40, 30));
    EXPECT_TRUE(fresh->isDependentProperty(QStringLiteral("edge"), QStringLiteral("offset")));
}

TEST_F(EdgeAnchorTest, TargetEdgeMustLieOnTheSameAxis)
{
    const EdgeAnchorSP unset(new EdgeAnchor(owner.data()));
    QSignalSpy unsetChanged(unset.data(), &EdgeAnchor::targetEdgeChanged);
    // While the anchor has no edge of its own, a target edge is refused without a signal.
    unset->setTargetEdge(EdgeAnchor::Top);
    EXPECT_EQ(unsetChanged.count(), 0);
    EXPECT_EQ(unset->targetEdge(), EdgeAnchor::Undefined);

    struct Row
    {
        EdgeAnchor::Edge edge;
        EdgeAnchor::Edge offered;
        EdgeAnchor::Edge stored;
    };
    const Row rows[] = {
        {EdgeAnchor::Top, EdgeAnchor::Right, EdgeAnchor::Undefined},
        {EdgeAnchor::Top, EdgeAnchor::Bottom, EdgeAnchor::Bottom},
        {EdgeAnchor::Bottom, EdgeAnchor::Top, EdgeAnchor::Top},
        {EdgeAnchor::Left, EdgeAnchor::Right, EdgeAnchor::Right},
        {EdgeAnchor::Right, EdgeAnchor::Top, EdgeAnchor::Undefined},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QStringLiteral("edge %1 offered %2").arg(row.edge).arg(row.offered).toStdString());
        const EdgeAnchorSP anchor(new EdgeAnchor(owner.data()));
        anchor->setEdge(row.edge);
        QSignalSpy changed(anchor.data(), &EdgeAnchor::targetEdgeChanged);
        anchor->setTargetEdge(row.offered);
        EXPECT_EQ(anchor->targetEdge(), row.stored);
        // Once the edge is set, one signal is sent even for a refused target edge, which is stored
        // as Undefined.
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST_F(EdgeAnchorTest, SettingTheEdgeClearsTheRestInDeclarationOrder)
{
    // Each property starts with a real value, so each reset is a change that can be heard.
    EdgeAnchor *top = anchor(EdgeAnchor::Top, EdgeAnchor::Bottom, 5);
    QStringList order;
    // Declared last: its connections end before the captured locals go.
    QObject listening;
    QObject::connect(top, &EdgeAnchor::edgeChanged, &listening, [&] { order << "edge"; });
    QObject::connect(top, &EdgeAnchor::targetItemChanged, &listening, [&] { order << "targetItem"; });
    QObject::connect(top, &EdgeAnchor::targetEdgeChanged, &listening, [&] { order << "targetEdge"; });
    QObject::connect(top, &EdgeAnchor::offsetChanged, &listening, [&] { order << "offset"; });
    top->setEdge(EdgeAnchor::Left);
    EXPECT_EQ(order, (QStringList{"edge", "targetItem", "targetEdge", "offset"}));
    EXPECT_EQ(top->targetItem(), nullptr);
    EXPECT_EQ(top->targetEdge(), EdgeAnchor::Undefined);
    EXPECT_EQ(top->offset(), 0.0f);
}

TEST_F(EdgeAnchorTest, AnchoringPointsFollowTheTargetBox)
{
    struct Row
    {
        EdgeAnchor::Edge edge;
        EdgeAnchor::Edge targetEdge;
        float expected;
    };
    // The offset is added for Top and Left and subtracted for Bottom and Right: 70 + 5 = 75 and
    // 110 + 5 = 115, but 20 - 5 = 15 and 10 - 5 = 5.
    const Row rows[] = {
        {EdgeAnchor::Top, EdgeAnchor::Bottom, 75},
        {EdgeAnchor::Bottom, EdgeAnchor::Top, 15},
        {EdgeAnchor::Left, EdgeAnchor::Right, 115},
        {EdgeAnchor::Right, EdgeAnchor::Left, 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(QStringLiteral("edge %1").arg(row.edge).toStdString());
        const EdgeAnchorSP probe(new EdgeAnchor(owner.data()));
        probe->setEdge(row.edge);
        probe->setTargetItem(target.data());
        probe->setTargetEdge(row.targetEdge);
        probe->setOffset(5);
        EXPECT_FLOAT_EQ(probe->getAnchoringPoint(), row.expected);
    }
}

TEST_F(EdgeAnchorTest, TopEdgeMovesOrResizesWhenTheBottomIsAnchoredToo)
{
    const EdgeAnchorSP probe(new EdgeAnchor(owner.data()));
    probe->setEdge(EdgeAnchor::Top);
    probe->setTargetItem(target.data());
    probe->setTargetEdge(EdgeAnchor::Bottom);
    probe->setOffset(5);
    const QRectF rect(0, 0, 40, 30);
    EXPECT_EQ(probe->calculateNewWorldRectForTopEdge(rect), QRectF(0, 75, 40, 30));
    // Having a bottom anchor is enough, even without a target, to turn the move into a resize. The
    // bottom stays at 30 and the top wants 75, so it stops at 30 and the height becomes 0.
    owner->createAndAddEdgeAnchor(EdgeAnchor::Bottom);
    EXPECT_EQ(probe->calculateNewWorldRectForTopEdge(rect), QRectF(0, 30, 40, 0));
    // The top is already at 75, so nothing is left to do and the height stays at 30.
    EXPECT_EQ(probe->calculateNewWorldRectForTopEdge(QRectF(0, 75, 40, 30)), QRectF(0, 75, 40, 30));
}

TEST_F(EdgeAnchorTest, OffsetChangesReplaceTheItemAtOnce)
{
    EdgeAnchor *top = anchor(EdgeAnchor::Top, EdgeAnchor::Bottom, 5);
    EXPECT_EQ(workingState(owner.data())->worldBoundingBox(), QRectF(0, 75, 40, 30));
    QSignalSpy offset(top, &EdgeAnchor::offsetChanged);
    top->setOffset(5);
    EXPECT_EQ(offset.count(), 0);
    top->setOffset(10);
    EXPECT_EQ(workingState(owner.data())->worldBoundingBox(), QRectF(0, 80, 40, 30));
    // NaN never equals itself: every such set counts, and the item stays
    // where it was rather than taking a position of NaN.
    top->setOffset(std::nanf(""));
    top->setOffset(std::nanf(""));
    // One signal for the change to 10 and one for each NaN.
    EXPECT_EQ(offset.count(), 3);
    EXPECT_EQ(workingState(owner.data())->worldBoundingBox(), QRectF(0, 80, 40, 30));
    // Back to a finite offset, which the target's move below relies on.
    top->setOffset(10);

    // Moving the target moves the anchored item with it, in every variation.
    target->localTransform()->setPosition(QVector2D(10, 120));
    // The target's bottom is now at 120 + 50 = 170, and the offset of 10 puts the owner's top at
    // 180.
    EXPECT_EQ(workingState(owner.data())->worldBoundingBox(), QRectF(0, 180, 40, 30));
    EXPECT_EQ(owner->localTransform()->position(), QVector2D(0, 180));
}

TEST_F(EdgeAnchorTest, BothEdgesAnchoredScaleAPlainItem)
{
    anchor(EdgeAnchor::Top, EdgeAnchor::Top, 0);
    // An offset of 0 is no change on a new anchor, so neither call has placed the owner and its
    // top is still at 0.
    EdgeAnchor *bottom = anchor(EdgeAnchor::Bottom, EdgeAnchor::Bottom, 0);
    // The bottom goes to 80 while the top is kept: 80 high from a 30 high
    // box, scaled evenly.
    bottom->setOffset(-10);
    const QRectF box = workingState(owner.data())->worldBoundingBox();
    EXPECT_NEAR(box.height(), 80, 1e-3);
    // The width grows by the same factor although only the height is anchored.
    EXPECT_NEAR(owner->localTransform()->scale().x(), 80.0 / 30.0, 1e-4);
    EXPECT_NEAR(owner->localTransform()->scale().y(), 80.0 / 30.0, 1e-4);
}

// A rendered item whose box is its size.
class SizedItem : public RenderedItem
{
public:
    explicit SizedItem(Document *document)
        : RenderedItem(ResourceFilter(), document)
    {
    }
    // Each call makes a new state bound to this item and the given variation.
    ObjectState *createState(Variation *variation) override { return new RenderedItemState(this, variation); }
};

TEST_F(EdgeAnchorTest, RenderedItemsDivideBothSidesByTheXScale)
{
    ObjectPointer<SizedItem> rendered(new SizedItem(document.data()));
    rendered->insertToParent(sheet.data(), -1, false);
    // The pivot stays at the corner, so the placement below reads simply.
    rendered->setFixPivotToCenter(false);
    rendered->setSize(QSizeF(50, 20));
    rendered->localTransform()->setScale(QVector2D(2, 4));
    // The item joined the sheet after SetUp had added the missing states, so it has to be added by
    // hand before it is anchored.
    sheet->workingVariation()->addObject(rendered.data());
    EdgeAnchor *left = rendered->createAndAddEdgeAnchor(EdgeAnchor::Left);
    left->setTargetItem(target.data());
    left->setTargetEdge(EdgeAnchor::Right);
    left->setOffset(1);
    // Moved to x 111; its world box 100 x 80 gives the size 50 x 40.
    EXPECT_EQ(rendered->localTransform()->position(), QVector2D(111, 0));
    // The size is the world box divided by the x scale on both sides: 100 / 2 = 50 and 80 / 2 =
    // 40. The y scale of 4 does not enter.
    EXPECT_EQ(rendered->size(), QSizeF(50, 40));
}

TEST_F(EdgeAnchorTest, DestroyedTargetReadsAsNone)
{
    EdgeAnchor *top = anchor(EdgeAnchor::Top, EdgeAnchor::Bottom, 5);
    // The variation, the sheet and the test let go of the target in turn; after the last one it is
    // destroyed and the anchor reads no target.
    sheet->workingVariation()->removeObject(target.data());
    target->removeFromParent();
    target = nullptr;
    EXPECT_EQ(top->targetItem(), nullptr);
    EXPECT_EQ(top->getAnchoringPoint(), 0.0f);
    // No expectation follows: the point is that setting an offset without a target returns
    // normally.
    top->setOffset(7);
}
