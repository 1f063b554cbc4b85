#include "shapes/UVIslandClipper.h"
#include "shapes/ClipLayer.h"
#include "shapes/PathShape.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;

namespace {

IntrusivePointer<Path> rectangle(float x, float y, float w, float h)
{
    IntrusivePointer<Path> p(Path::create());
    p->addRectangle(x, y, w, h);
    p->setClosed(true);
    return p;
}

IntrusivePointer<Path> line(const QVector<PF> &points)
{
    IntrusivePointer<Path> p(Path::create());
    for (const PF &q : points)
        p->addPoint(q);
    return p;
}

// Two islands side by side, 100 apart: the right edge of A (x = 100) is glued
// to the left edge of B (x = 200), so unfolded B lies just right of A.
struct Islands
{
    Islands()
        : layer(Layer::create())
        , clipper(new UVIslandClipper)
    {
        a = IntrusivePointer<PathShape>(PathShape::create(rectangle(0, 0, 100, 100)));
        b = IntrusivePointer<PathShape>(PathShape::create(rectangle(200, 0, 100, 100)));
        layer->addShape(a);
        layer->addShape(b);
        clipper->setLayer(layer);
        clipper->addIslandEdge(a->contour(0), 1, b->contour(0), 3, true);
    }

    IntrusivePointer<Layer> layer;
    IntrusivePointer<UVIslandClipper> clipper;
    IntrusivePointer<PathShape> a;
    IntrusivePointer<PathShape> b;
};

ShapeIP shapeOf(const IntrusivePointer<Path> &p)
{
    return ShapeIP(PathShape::create(p));
}

} // namespace

TEST(UVIslandClipperTest, EdgesAndQueries)
{
    Islands is;
    ASSERT_EQ(is.clipper->numSegments(), 2);
    const QVector<const UVSegment *> records = is.clipper->segments();
    // The transform carries A's seam onto B's: (100, y) to (200, y).
    const QPointF mapped = records[0]->transform.map(QPointF(100, 30));
    EXPECT_NEAR(mapped.x(), 200, 1e-4);
    EXPECT_NEAR(mapped.y(), 30, 1e-4);
    EXPECT_EQ(records[0]->twin, records[1]);

    // Out-of-range segments add nothing.
    is.clipper->addIslandEdge(is.a->contour(0), 4, is.b->contour(0), 0, false);
    is.clipper->addIslandEdge(is.a->contour(0), 0, is.b->contour(0), -1, false);
    EXPECT_EQ(is.clipper->numSegments(), 2);

    EXPECT_EQ(is.clipper->clipPathContaining(PF(50, 50)), is.a->contour(0).data());
    EXPECT_EQ(is.clipper->clipPathContaining(PF(250, 50)), is.b->contour(0).data());
    EXPECT_EQ(is.clipper->clipPathContaining(PF(150, 50)), nullptr);

    // Just outside the seam, the point is mirrored back onto the island.
    PF p(100.1f, 50);
    EXPECT_EQ(is.clipper->catchEdgePoint(nullptr, p), is.a->contour(0).data());
    EXPECT_NEAR(p.x, 99.9, 1e-4);
    PF far(103, 50);
    EXPECT_EQ(is.clipper->catchEdgePoint(nullptr, far), nullptr);

    EXPECT_FALSE(is.clipper->crossesIslands(shapeOf(line({PF(10, 10), PF(90, 90)}))));
    EXPECT_TRUE(is.clipper->crossesIslands(shapeOf(line({PF(50, 50), PF(250, 50)}))));

    // Copies share the records; a clipper without a layer has no islands.
    const UVIslandClipper copy(*is.clipper);
    EXPECT_EQ(copy.numSegments(), 2);
    UVIslandClipper bare;
    EXPECT_EQ(bare.clipPathContaining(PF(50, 50)), nullptr);
}

TEST(UVIslandClipperTest, SplitWeldAndClip)
{
    Islands is;
    const ShapeIP inside = shapeOf(line({PF(10, 10), PF(90, 90)}));
    EXPECT_EQ(is.clipper->splitShapeAtSeams(inside, false), inside);

    // Crossing the seam: cut at x = 100, the far part carried onto B.
    const ShapeIP crossing = shapeOf(line({PF(50, 50), PF(250, 50)}));
    const IntrusivePointer<PathShape> split = is.clipper->splitShapeAtSeams(crossing, false)->asPathShape();
    ASSERT_TRUE(split);
    ASSERT_EQ(split->numContours(), 2);
    const IntrusivePointer<Path> left = split->contour(0), right = split->contour(1);
    EXPECT_NEAR(left->lastKnot().point.x, 100.1, 1e-3);
    EXPECT_NEAR(right->firstKnot().point.x, 199.9, 1e-3);
    EXPECT_NEAR(right->lastKnot().point.x, 250, 1e-3);
    EXPECT_EQ(split->style(), crossing->style());

    // Seams too far from the segment are not used: the segment stays whole.
    const ShapeIP wide = shapeOf(line({PF(20, 50), PF(280, 50)}));
    const IntrusivePointer<PathShape> whole = is.clipper->splitShapeAtSeams(wide, false)->asPathShape();
    ASSERT_EQ(whole->numContours(), 1);
    EXPECT_EQ(whole->contour(0)->numKnots(), 2);

    // Marking seams keeps one path with two seam knots; welding merges them again.
    const IntrusivePointer<PathShape> marked = is.clipper->splitShapeAtSeams(crossing, true)->asPathShape();
    ASSERT_EQ(marked->numContours(), 1);
    const IntrusivePointer<Path> m = marked->contour(0);
    ASSERT_EQ(m->numKnots(), 4);
    EXPECT_EQ(m->knot(1).type(), Path::Knot::Seam);
    EXPECT_EQ(m->knot(2).type(), Path::Knot::Seam);
    const IntrusivePointer<PathShape> welded = is.clipper->weldShapeAtSeams(marked)->asPathShape();
    ASSERT_EQ(welded->numContours(), 1);
    EXPECT_EQ(welded->contour(0)->numKnots(), 2);
    EXPECT_EQ(is.clipper->weldShapeAtSeams(crossing), crossing);

    // A closed contour cut at two seams gives two open pieces, the second
    // running through the start knot.
    const ShapeIP loop = shapeOf(rectangle(50, 20, 100, 60)); // (50..150) x (20..80), right half beyond A
    const IntrusivePointer<PathShape> pieces = is.clipper->splitShapeAtSeams(loop, false)->asPathShape();
    EXPECT_EQ(pieces, IntrusivePointer<PathShape>(loop->asPathShape())); // its knots never reach B
    const ShapeIP onB = shapeOf(rectangle(70, 30, 160, 40)); // from A across to B and back
    const IntrusivePointer<PathShape> cut = is.clipper->splitShapeAtSeams(onB, false)->asPathShape();
    ASSERT_EQ(cut->numContours(), 2);
    for (const IntrusivePointer<Path> &c : cut->contours())
        EXPECT_FALSE(c->isClosed());

    // A fill clipped to the islands keeps only what lies on them.
    const IntrusivePointer<PathShape> fill = is.clipper->clipShapeToSeams(onB)->asPathShape();
    ASSERT_EQ(fill->numContours(), 2);
    QRectF boxes[2] = {fill->contour(0)->boundingBox(), fill->contour(1)->boundingBox()};
    if (boxes[0].left() > boxes[1].left())
        std::swap(boxes[0], boxes[1]);
    EXPECT_NEAR(boxes[0].left(), 70, 1e-3);
    EXPECT_NEAR(boxes[0].right(), 100, 1e-3);
    EXPECT_NEAR(boxes[1].left(), 200, 1e-3);
    EXPECT_NEAR(boxes[1].right(), 230, 1e-3);
    // A straight two-knot line is never clipped.
    const ShapeIP straight = shapeOf(line({PF(50, 50), PF(250, 50)}));
    EXPECT_EQ(is.clipper->clipShapeToSeams(straight), straight);
    // closeShape closes copies and leaves the input alone.
    const ShapeIP open = shapeOf(line({PF(0, 0), PF(5, 0), PF(5, 5)}));
    EXPECT_TRUE(is.clipper->closeShape(open)->asPathShape()->contour(0)->isClosed());
    EXPECT_FALSE(open->asPathShape()->contour(0)->isClosed());
}

TEST(UVIslandClipperTest, SpaceMapping)
{
    Islands is;
    // From island space on B to single space next to A, and back.
    Path::Knot k(PF(250, 50));
    is.clipper->mapKnotToSingleUVSpace(k, PF(50, 50));
    EXPECT_NEAR(k.point.x, 150, 1e-3);
    EXPECT_NEAR(k.point.y, 50, 1e-3);
    is.clipper->mapKnotToIslandUVSpace(k, PF(50, 50));
    EXPECT_NEAR(k.point.x, 250, 1e-3);
    // Points on the reference's own island stay.
    PF same(60, 60);
    is.clipper->mapPointToSingleUVSpace(same, PF(50, 50));
    EXPECT_EQ(same, PF(60, 60));
    // Paths kept counted by the records stay valid when the islands are replaced.
    is.layer->removeAllShapes();
    is.a.reset();
    is.b.reset();
    EXPECT_EQ(is.clipper->numSegments(), 2);
    EXPECT_EQ(is.clipper->segments()[0]->path->numKnots(), 4);
}

TEST(ClipLayerTest, PaintsPerIsland)
{
    Islands is;
    is.a->setStyle(IntrusivePointer<Style>(Style::create(QPen(Qt::NoPen), QBrush(QColor(200, 200, 200)))));
    is.b->setStyle(is.a->style());
    IntrusivePointer<PathShape> art(PathShape::create(rectangle(50, 20, 200, 60)));
    art->setStyle(IntrusivePointer<Style>(Style::create(QPen(Qt::NoPen), QBrush(QColor(255, 0, 0)))));
    IntrusivePointer<PathShape> hidden(PathShape::create(rectangle(10, 85, 280, 10)));
    hidden->setStyle(IntrusivePointer<Style>(Style::create(QPen(Qt::NoPen), QBrush(QColor(0, 0, 255)))));
    hidden->setVisible(false);

    auto render = [&](ClipLayer &layer, bool viaPaintShape) {
        QImage image(300, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (viaPaintShape)
            layer.paintShape(painter, hidden, QPen(), QBrush());
        else
            layer.paint(painter);
        painter.end();
        return image;
    };
    IntrusivePointer<ClipLayer> layer(ClipLayer::create(is.clipper.data()));
    layer->addShape(art);
    layer->addShape(hidden);
    EXPECT_EQ(layer->typeName(), QStringLiteral("Clipping Layer"));
    EXPECT_EQ(layer->clippedShapes(true).size(), 2);
    EXPECT_EQ(layer->snappableShapes().size(), layer->Layer::snappableShapes().size() + 2);

    const QImage clipped = render(*layer, false);
    clipped.save(QCoreApplication::applicationDirPath() + QStringLiteral("/lwscene-cliplayer.png"));
    EXPECT_EQ(clipped.pixelColor(75, 50), QColor(255, 0, 0));
    EXPECT_EQ(clipped.pixelColor(225, 50), QColor(255, 0, 0));
    EXPECT_EQ(clipped.pixelColor(150, 50), QColor(Qt::white)); // between the islands
    EXPECT_EQ(clipped.pixelColor(20, 10), QColor(200, 200, 200)); // island, no art
    EXPECT_EQ(clipped.pixelColor(20, 90), QColor(200, 200, 200)); // the hidden child is not painted
    // paintShape draws a hidden shape too, clipped to the islands.
    const QImage single = render(*layer, true);
    EXPECT_EQ(single.pixelColor(20, 90), QColor(0, 0, 255));
    EXPECT_EQ(single.pixelColor(150, 90), QColor(Qt::white));
    // The styles hold their pens and brushes as before.
    EXPECT_EQ(art->style()->storedBrush().color(), QColor(255, 0, 0));
    EXPECT_EQ(art->style()->storedPen().style(), Qt::NoPen);

    // Without a clipper: a plain layer.
    layer->setClipper(nullptr);
    EXPECT_TRUE(layer->clippedShapes(false).isEmpty());
    const QImage plain = render(*layer, false);
    EXPECT_EQ(plain.pixelColor(150, 50), QColor(255, 0, 0));
    EXPECT_EQ(plain.pixelColor(20, 10), QColor(Qt::white));

    // Copies share the clipper.
    layer->setClipper(is.clipper.data());
    EXPECT_EQ(layer->clone()->clipper(), is.clipper.data());
}
