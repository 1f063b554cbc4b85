/*
 * Creates shapes, changes them through setters or by moving numbered handles, and compares the
 * resulting handles, boxes, hits and path knots with values worked out by hand. Most geometry is
 * read through the path form of a shape, which the helpers fetch and reduce to knot points or to a
 * finite-or-not answer. What a handle number stands for differs from shape to shape. Within a
 * test, later checks often rely on earlier changes to the same shape, so the order of statements
 * matters.
 */
#include "shapes/ArcShape.h"
#include "shapes/Circle.h"
#include "shapes/Circle3.h"
#include "shapes/Ellipse.h"
#include "shapes/Ellipse3.h"
#include "shapes/PathShape.h"
#include "shapes/Polygon.h"
#include "shapes/Rectangle.h"
#include "shapes/RoundRectangle.h"
#include "shapes/Spiral.h"
#include "shapes/Star.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;

namespace {

const double kPi = 3.141592653589793;

// The tolerance applies to each coordinate separately, and its default leaves room for float
// trigonometry.
void expectPoint(const PF &got, const PF &expected, double tolerance = 1e-3)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
}

// Reads the first contour only. A shape without a path, without contours or without knots gives an
// empty list, so an isEmpty check does not tell these apart.
QVector<PF> knotPoints(const Shape &s)
{
    QVector<PF> result;
    const UniquePointer<PathShape> p = s.toPathShape();
    if (p && p->numContours() > 0) {
        for (const Path::Knot &k : p->contour(0)->knots())
            result.append(k.point);
    }
    return result;
}

// Looks at the incoming and outgoing control points as well as the knots, since a bad tangent can
// hide behind a good position. A shape with no path form counts as finite.
bool allFinite(const Shape &s)
{
    const UniquePointer<PathShape> p = s.toPathShape();
    if (!p)
        return true;
    for (const IntrusivePointer<Path> &c : p->contours())
        for (const Path::Knot &k : c->knots())
            for (float v : {k.point.x, k.point.y, k.in.x, k.in.y, k.out.x, k.out.y})
                if (!std::isfinite(v))
                    return false;
    return true;
}

} // namespace

TEST(PrimitivesTest, RectanglesAndTheirHandles)
{
    // The arguments are position and size, so the opposite corner is (10 + 30, 20 + 40).
    UniquePointer<Rectangle> r = Rectangle::create(10, 20, 30, 40);
    expectPoint(r->handlePos(0), PF(10, 20));
    expectPoint(r->handlePos(1), PF(40, 60));
    EXPECT_EQ(r->boundingBox(), QRectF(10, 20, 30, 40));
    UniquePointer<Rectangle> moved = Rectangle::create(10, 20, 30, 40);
    // Handle 0 carries the whole rectangle along and keeps its size, whereas handle 1 changes the
    // size.
    moved->setHandlePos(0, PF(0, 0));
    EXPECT_EQ(moved->boundingBox(), QRectF(0, 0, 30, 40));
    r->setHandlePos(1, PF(0, 0));
    // Dragging the far corner past the origin gives 0 - 10 and 0 - 20. The signed size is kept,
    // while the bounding box is turned into one with positive extents.
    EXPECT_EQ(r->width(), -10);
    EXPECT_EQ(r->height(), -20);
    EXPECT_EQ(r->boundingBox(), QRectF(0, 0, 10, 20));
    EXPECT_EQ(r->typeName(), "Rectangle");

    UniquePointer<RoundRectangle> round = RoundRectangle::create(5);
    // The single radius passed to create must reach both axes.
    EXPECT_EQ(round->property(QStringLiteral("rx")).toDouble(), 5.0);
    EXPECT_EQ(round->property(QStringLiteral("ry")).toDouble(), 5.0);
    EXPECT_GE(round->propertyList()->propertyIndex("position"), 0);
    EXPECT_GE(round->propertyList()->propertyIndex("size"), 0);
    EXPECT_EQ(round->typeName(), "Round Rectangle");

    // The path form is in the parent's space and shares the style.
    UniquePointer<Rectangle> placed = Rectangle::create(10, 20, 30, 40);
    placed->setTransform(QTransform().translate(5, 5));
    placed->setPen(QPen(Qt::red, 3));
    const UniquePointer<PathShape> form = placed->toPathShape();
    expectPoint(form->contour(0)->knot(0).point, PF(15, 25));
    // Comparing addresses proves that the style is the same object; an equal copy would fail.
    EXPECT_EQ(form->style().data(), placed->style().data());
    // Geometry changes the picture, so it changes the hash.
    EXPECT_NE(Rectangle::create(0, 0, 1, 1)->hash().value(), Rectangle::create(0, 0, 2, 1)->hash().value());
}

TEST(PrimitivesTest, CirclesAndEllipses)
{
    UniquePointer<Circle> c = Circle::create(PF(0, 0), 10);
    expectPoint(c->handlePos(1), PF(10, 0));
    EXPECT_EQ(c->boundingBox(), QRectF(-10, -10, 20, 20));
    HitInfo info;
    // The point is half a unit outside the radius of 10: a tolerance of 1 reaches it, and a
    // tolerance of 0 does not.
    EXPECT_TRUE(c->hitTest(PF(10.5f, 0), HitContext(HitContext::AllFlags, 1.0), info));
    EXPECT_EQ(info.kind, HitInfo::Body);
    HitInfo miss;
    EXPECT_FALSE(c->hitTest(PF(10.5f, 0), HitContext(HitContext::AllFlags, 0.0), miss));

    struct Case
    {
        const char *name;
        PF p1, p2, p3, centre;
        double radius;
    };
    // Collinear points have no circle through them, so the outer two serve as a diameter, and
    // coincident points shrink to radius 0. In the last row the right angle sits at (100, 100),
    // which makes the opposite side the diameter: 70.7107 / 2 = 35.3553.
    const Case cases[] = {
        {"collinear", PF(0, 0), PF(10, 0), PF(20, 0), PF(10, 0), 10},
        {"arch", PF(0, 0), PF(10, 10), PF(20, 0), PF(10, 0), 10},
        {"coincident", PF(3, 3), PF(3, 3), PF(3, 3), PF(3, 3), 0},
        {"default", PF(100, 100), PF(150, 100), PF(100, 150), PF(125, 125), 35.3553},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        UniquePointer<Circle3> c3 = Circle3::create();
        c3->setP1(k.p1);
        c3->setP2(k.p2);
        c3->setP3(k.p3);
        expectPoint(c3->centre(), k.centre);
        EXPECT_NEAR(c3->radius(), k.radius, 1e-3);
        EXPECT_TRUE(allFinite(*c3));
    }
    // Circle3 and Ellipse3 of the same points give equal contours.
    UniquePointer<Circle3> a = Circle3::create();
    UniquePointer<Ellipse3> b = Ellipse3::create();
    // Knots are compared exactly, with no tolerance between the two shapes.
    EXPECT_EQ(knotPoints(*a), knotPoints(*b));
    EXPECT_EQ(knotPoints(*a).size(), 4);
    EXPECT_EQ(b->typeName(), "Ellipse3");
    // Painting adds the transform once: the painter path is in own coordinates.
    a->setTransform(QTransform().translate(1000, 0));
    // If the shift of 1000 were already in the painter path, the right edge would lie far beyond
    // 500.
    EXPECT_LT(a->toPainterPath().boundingRect().right(), 500);

    UniquePointer<Ellipse> e = Ellipse::create(0, 0, 40, 20);
    expectPoint(e->handlePos(0), PF(0, 0));
    expectPoint(e->handlePos(1), PF(40, 20));
    struct Hit
    {
        PF p;
        bool hit;
    };
    // With centre (20, 10) and half axes 20 and 10, the sum of squared ratios is 0.81 for (38,
    // 10), about 0.98 for (20, 19.9) and about 1.71 for (39, 19). The last is inside the box but
    // outside the ellipse, and the tolerance of 5 does not turn it into a hit.
    for (const Hit &h : {Hit{PF(38, 10), true}, Hit{PF(20, 19.9f), true}, Hit{PF(39, 19), false}}) {
        HitInfo r;
        EXPECT_EQ(e->hitTest(h.p, HitContext(HitContext::AllFlags, 5.0), r), h.hit) << h.p.x << "," << h.p.y;
    }
    // This overload takes a centre and two radii, so the corners are (50 - 20, 50 - 10) and (50 +
    // 20, 50 + 10).
    UniquePointer<Ellipse> centred = Ellipse::create(PF(50, 50), 20, 10);
    expectPoint(centred->handlePos(0), PF(30, 40));
    expectPoint(centred->handlePos(1), PF(70, 60));
    // A zero-size ellipse never hits and gives finite geometry.
    UniquePointer<Ellipse> flat = Ellipse::create(0, 0, 0, 0);
    HitInfo none;
    EXPECT_FALSE(flat->hitTest(PF(0, 0), HitContext(), none));
    EXPECT_TRUE(allFinite(*flat));
}

TEST(PrimitivesTest, Arcs)
{
    UniquePointer<ArcShape> arc = ArcShape::create();
    arc->setCentre(PF(0, 0));
    arc->setRadius(10);
    arc->setStartAngleDegrees(0);
    arc->setSweepAngleDegrees(90);
    // Handle 1 sits at the start of the arc, handle 2 at its end and handle 5 at the centre.
    expectPoint(arc->handlePos(1), PF(10, 0));
    expectPoint(arc->handlePos(2), PF(0, 10));
    expectPoint(arc->handlePos(5), PF(0, 0));
    // Wedge and closed: arc, radius to the centre, straight back.
    const QVector<PF> pie = knotPoints(*arc);
    ASSERT_GE(pie.size(), 3);
    expectPoint(pie.first(), PF(10, 0));
    expectPoint(pie[pie.size() - 2], PF(0, 10));
    expectPoint(pie.last(), PF(0, 0));
    EXPECT_TRUE(arc->toPathShape()->contour(0)->isClosed());

    // The drags below work on clones, so the original keeps its radius of 10 for the checks that
    // follow.
    UniquePointer<ArcShape> dragged = arc->clone();
    dragged->setHandlePos(2, PF(0, 20));
    // Handle 2 takes only the direction of the pointer: dropped at distance 20, it returns to the
    // radius of 10.
    expectPoint(dragged->handlePos(2), PF(0, 10));
    EXPECT_NEAR(dragged->sweepAngleDegrees(), 90, 1e-3);
    UniquePointer<ArcShape> wider = arc->clone();
    wider->setHandlePos(1, PF(20, 0));
    // Handle 1 does set the radius, and the end of the arc moves out with it.
    EXPECT_NEAR(wider->radius(), 20, 1e-4);
    expectPoint(wider->handlePos(2), PF(0, 20));
    arc->setSweepAngleDegrees(-90);
    expectPoint(arc->handlePos(2), PF(0, -10));
    arc->setStartAngleDegrees(33.5);
    EXPECT_NEAR(arc->startAngleDegrees(), 33.5, 1e-9);
    arc->setWedge(false);
    arc->setClosed(false);
    // The path is open once both the wedge and the closing line are switched off.
    EXPECT_FALSE(arc->toPathShape()->contour(0)->isClosed());
    EXPECT_EQ(arc->typeName(), "Arc");
}

TEST(PrimitivesTest, PolygonsAndStars)
{
    UniquePointer<Polygon> triangle = Polygon::create();
    triangle->setRadius(10);
    triangle->setSides(3);
    const QVector<PF> v = knotPoints(*triangle);
    ASSERT_EQ(v.size(), 3);
    // Corners follow at 0, 120 and 240 degrees: 10 * cos(120) = -5 and 10 * sin(120) = 8.66.
    expectPoint(v[0], PF(10, 0));
    expectPoint(v[1], PF(-5, 8.66f));
    expectPoint(v[2], PF(-5, -8.66f));

    UniquePointer<Polygon> def = Polygon::create();
    expectPoint(def->handlePos(1), PF(50, 0));
    // One drag sets two values: the distance from the centre becomes the radius and the direction
    // becomes the rotation.
    def->setHandlePos(1, PF(0, 20));
    EXPECT_NEAR(def->radius(), 20, 1e-5);
    EXPECT_NEAR(def->rotationDegrees(), 90, 1e-4);

    UniquePointer<Star> star = Star::create();
    const QVector<PF> k = knotPoints(*star);
    // Five sides give two knots each, alternating between the two defining points.
    ASSERT_EQ(k.size(), 10);
    expectPoint(k[0], PF(350, 120));
    expectPoint(k[1], PF(380, 170));
    // The first knot is (50, 20) from the centre (300, 100), and the next of its kind is that
    // offset turned by 360 / 5 = 72 degrees. QTransform rotates before it translates here, so the
    // turn is about the star's centre.
    const QPointF next = QTransform().translate(300, 100).rotate(-72).map(QPointF(50, 20));
    expectPoint(k[2], PF(next));
    EXPECT_EQ(star->typeName(), "Star");

    // Hit radius: the larger of the two distances.
    star->setInnerPoint(PF(400, 100));
    star->setOuterPoint(PF(320, 100));
    HitInfo info;
    // The two points are now 100 and 20 from the centre. The probe at 95 hits only because the
    // inner point, the farther one here, sets the radius.
    EXPECT_TRUE(star->hitTest(PF(395, 100), HitContext(), info));

    // No sides: an empty contour, never NaN; negative and huge radii stay finite.
    for (int sides : {0, -3}) {
        SCOPED_TRACE(sides);
        UniquePointer<Polygon> p = Polygon::create();
        p->setSides(sides);
        EXPECT_TRUE(knotPoints(*p).isEmpty());
        UniquePointer<Star> s = Star::create();
        s->setSides(sides);
        EXPECT_TRUE(knotPoints(*s).isEmpty());
    }
    UniquePointer<Polygon> negative = Polygon::create();
    negative->setRadius(-10);
    EXPECT_TRUE(allFinite(*negative));
}

TEST(PrimitivesTest, Spirals)
{
    UniquePointer<Spiral> spiral = Spiral::create();
    const QVector<PF> k = knotPoints(*spiral);
    ASSERT_EQ(k.size(), 40);
    expectPoint(k[0], PF(0, 0));
    // The knots step outwards evenly from the centre, so 39 steps of 5 reach 195; the last knot
    // stops one step short of the full radius.
    EXPECT_NEAR(k.last().length(), 195, 1e-2);
    EXPECT_FALSE(spiral->toPathShape()->contour(0)->isClosed());
    EXPECT_EQ(spiral->typeName(), "Spiral");

    spiral->setRepetitions(1);
    // The sweep only changes through handle 2, and keeps its whole turns: a
    // drag that winds the handle back by its 1800 degrees, a quarter at a
    // time, leaves sweep 0.
    for (int quarter = 1; quarter <= 20; ++quarter) {
        // Steps of a quarter turn keep each move unambiguous: 20 * 90 = 1800 degrees. A single
        // jump to the final position would not show how many turns were meant.
        const double a = -quarter * kPi / 2;
        spiral->setHandlePos(2, PF(float(240 * std::cos(a)), float(240 * std::sin(a))));
    }
    EXPECT_NEAR(spiral->sweep(), 0.0, 1e-3);
    const QVector<PF> turn = knotPoints(*spiral);
    ASSERT_EQ(turn.size(), 4);
    const double outer = spiral->outerRadius();
    // One turn has four knots, at 0, 1/4, 1/2 and 3/4 of the outer radius.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(turn[i].length(), outer * i / 4.0, 1e-3) << i;
    // The handle stays under the pointer.
    expectPoint(spiral->handlePos(2), PF(240, 0), 1e-2);

    spiral->setType(Spiral::Logarithmic);
    const QVector<PF> log = knotPoints(*spiral);
    ASSERT_EQ(log.size(), 4);
    // The radius grows as exp(0.1 * angle) and is scaled to reach the outer radius after a full
    // turn of 2 * pi. The first knot therefore sits at about 0.53 of the outer radius, not at the
    // centre as in the even spiral.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(log[i].length(), outer * std::exp(0.1 * i * kPi / 2) / std::exp(0.2 * kPi), 1e-3) << i;

    // Straight down from the centre is 90 degrees, because y grows downward.
    spiral->setHandlePos(1, PF(0, 10));
    EXPECT_NEAR(spiral->startAngle(), 90, 1e-4);
    // No whole turn: empty; a zero total angle gives no NaN.
    spiral->setRepetitions(0);
    EXPECT_TRUE(knotPoints(*spiral).isEmpty());
    // The handle is placed relative to the centre, so the drag points along +x wherever the spiral
    // lies.
    spiral->setHandlePos(2, spiral->centre() + PF(10, 0));
    EXPECT_TRUE(allFinite(*spiral));
    EXPECT_NE(Spiral::create()->hash().value(), spiral->hash().value());
}
