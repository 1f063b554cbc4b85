/*
 * Checks path construction from shapes and point lists, then the queries that read the finished
 * knots: sub-paths, lengths, directions, winding, containment, intersection and joining. Two local
 * helpers supply most inputs, so expected values follow from plain coordinates, with y growing
 * downward on screen. A path parameter combines a segment index with a position inside that
 * segment, so 1.5 is halfway through the parameter range of segment 1. The tests share no state;
 * each builds its own paths.
 */
#include "geometry/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using Knot = Path::Knot;

namespace {

// Knots run (x, y), (x + w, y), (x + w, y + h), (x, y + h), which is clockwise on screen for
// positive sizes. Reversing flips the sign of the winding number, which is how the tests below
// make a hole.
IntrusivePointer<Path> rectangle(double x, double y, double w, double h, bool reversed = false)
{
    IntrusivePointer<Path> p(Path::create());
    p->addRectangle(x, y, w, h);
    p->setClosed(true);
    if (reversed)
        p->reverse();
    return p;
}

// Points become knots with retracted handles, so edges are straight but run at uneven speed: at t
// the fraction covered is 3t^2 - 2t^3. Midpoints still fall at t = 0.5.
IntrusivePointer<Path> polyline(std::initializer_list<PF> points, bool closed = false)
{
    IntrusivePointer<Path> p(Path::create());
    for (const PF &q : points)
        p->addPoint(q);
    if (closed)
        p->setClosed(true);
    return p;
}

} // namespace

TEST(PathBuilderTest, CircleEllipseRectangle)
{
    UniquePointer<Path> c = Path::create();
    c->addCircle(PF(0, 0), 10);
    // Keeping the closing curve matters here: otherwise closing straightens segment 3, and its
    // midpoint would sit about 7.07 from the centre, not 10.
    c->setClosed(true, Path::KeepClosingCurve);
    ASSERT_EQ(c->numSegments(), 4);
    EXPECT_EQ(c->knot(0).point, PF(0, -10));
    EXPECT_EQ(c->knot(1).point, PF(10, 0)); // clockwise on screen
    // Closing retypes the first knot; recalculation never yields Symmetric.
    EXPECT_EQ(c->knot(0).type(), Knot::Smooth);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c->knot(i).type(), i == 0 ? Knot::Smooth : Knot::Symmetric);
        // The centre is the origin, so length() is the radius at mid-arc. With handles of 5.519
        // both midpoint coordinates are about 7.07 in size, which puts it at 9.998, hence the 0.01
        // tolerance.
        EXPECT_NEAR(c->segment(i).pointAtParameter(0.5).length(), 10.0, 0.01);
    }
    EXPECT_TRUE(c->isClockwise());

    UniquePointer<Path> e = Path::create();
    e->addEllipse(10, 10, -20, 10); // normalized to (-10, 10, 20, 10)
    EXPECT_EQ(e->knot(0).point, PF(0, 10));
    EXPECT_EQ(e->knot(1).point, PF(10, 15));
    EXPECT_NEAR(e->knot(0).out.x, 10 * 0.551915024494, 1e-5);

    UniquePointer<Path> r = Path::create();
    r->addRectangle(0, 0, -10, 5); // kept as given
    const PF expected[] = {PF(0, 0), PF(-10, 0), PF(-10, 5), PF(0, 5)};
    ASSERT_EQ(r->numKnots(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r->knot(i).point, expected[i]);
        EXPECT_EQ(r->knot(i).type(), Knot::Corner);
    }
    EXPECT_FALSE(r->isClosed());

    UniquePointer<Path> poly = Path::create();
    poly->addPolygon(PF(0, 0), PF(10, 0), 4);
    ASSERT_EQ(poly->numKnots(), 4);
    EXPECT_NEAR(poly->knot(1).point.x, 0.0, 1e-5);
    EXPECT_NEAR(poly->knot(1).point.y, 10.0, 1e-5); // clockwise on screen
    poly->addPolygon(PF(0, 0), PF(10, 0), 0);
    EXPECT_EQ(poly->numKnots(), 4);
}

TEST(PathBuilderTest, RoundRectangleKnots)
{
    UniquePointer<Path> p = Path::create();
    // Two horizontal radii of 50 use up the whole width of 100, leaving no straight run on top or
    // bottom; the sides keep 50 - 2 * 10 = 30.
    p->addRoundRectangle(0, 0, 100, 50, 50, 10);
    ASSERT_EQ(p->numKnots(), 6); // top and bottom arcs meet: one knot each
    EXPECT_EQ(p->knot(0).point, PF(50, 0));
    EXPECT_EQ(p->knot(1).point, PF(100, 10));
    EXPECT_EQ(p->knot(2).point, PF(100, 40));
    EXPECT_EQ(p->knot(3).point, PF(50, 50));
    EXPECT_EQ(p->knot(4).point, PF(0, 40));
    EXPECT_EQ(p->knot(5).point, PF(0, 10));
    for (const Knot &k : p->knots())
        EXPECT_EQ(k.type(), Knot::Symmetric);

    UniquePointer<Path> q = Path::create();
    // Radii of 10 leave straight runs of 80 and 30, so each corner needs two knots. Segment 0 is
    // the top edge and segment 1 the arc around (90, 10).
    q->addRoundRectangle(0, 0, 100, 50, 10, 10);
    ASSERT_EQ(q->numKnots(), 8);
    q->setClosed(true, Path::KeepClosingCurve);
    EXPECT_TRUE(q->segment(0).isStraight());
    EXPECT_FALSE(q->segment(1).isStraight());
    EXPECT_NEAR(q->segment(1).pointAtParameter(0.5).distanceTo(PF(90, 10)), 10.0, 0.01);
}

TEST(PathQueryTest, SubPaths)
{
    IntrusivePointer<Path> open = polyline({PF(0, 0), PF(10, 0), PF(10, 10), PF(0, 10)});
    // The cut runs from (5, 0) over the corner (10, 0) to (10, 5). Swapped bounds on an open path
    // give the same piece with its knots in opposite order.
    UniquePointer<Path> forward = open->subPath(0.5, 1.5);
    UniquePointer<Path> backward = open->subPath(1.5, 0.5);
    ASSERT_EQ(forward->numKnots(), 3);
    ASSERT_EQ(backward->numKnots(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(backward->knot(i).point, forward->knot(2 - i).point);
    EXPECT_EQ(forward->knot(1).point, PF(10, 0));
    EXPECT_FALSE(forward->isClosed());

    UniquePointer<Path> single = open->subPath(2, 2);
    ASSERT_EQ(single->numKnots(), 1);
    EXPECT_EQ(single->knot(0).point, PF(10, 10));

    // Both cuts fall inside segment 1, so no original knot lies between them and just the two cut
    // ends remain. The first is at y = 10 * (3 * 0.0625 - 2 * 0.015625) = 1.5625.
    UniquePointer<Path> piece = open->subPath(1.25, 1.75);
    ASSERT_EQ(piece->numKnots(), 2);
    EXPECT_NEAR(piece->knot(0).point.y, open->pointAtParameter(1.25).y, 1e-5);

    // Forward across the start of a closed path.
    IntrusivePointer<Path> closed = polyline({PF(0, 0), PF(10, 0), PF(10, 10), PF(0, 10)}, true);
    UniquePointer<Path> wrap = closed->forwardSubPath(3.5, 0.5);
    ASSERT_EQ(wrap->numKnots(), 3);
    EXPECT_EQ(wrap->knot(1).point, PF(0, 0));
    EXPECT_NEAR(wrap->knot(0).point.y, 5.0f, 1e-5);
    // Negative parameters count back from the end.
    UniquePointer<Path> negative = closed->subPath(-0.5, 0.5);
    EXPECT_EQ(negative->knot(1).point, PF(0, 0));

    // Bad parameters give an empty or bounded result, never a hang.
    EXPECT_EQ(closed->subPath(std::numeric_limits<double>::quiet_NaN(), 1)->numKnots(), 0);
    EXPECT_EQ(closed->subPath(-std::numeric_limits<double>::infinity(), 1)->numKnots(), 0);
    EXPECT_LE(closed->subPath(-1e15, 1e15)->numKnots(), 6);
    EXPECT_EQ(closed->subPath(1e30, 2e30)->numKnots(), 0); // beyond any segment index
    EXPECT_EQ(Path::create()->subPath(0, 1)->numKnots(), 0);
}

TEST(PathQueryTest, PositionsLengthsAndClosestPoint)
{
    IntrusivePointer<Path> open = polyline({PF(0, 0), PF(10, 0), PF(10, 10)});
    EXPECT_NEAR(open->length(), 20.0, 1e-4);
    EXPECT_EQ(open->lengthAtParameter(0), 0.0);
    EXPECT_NEAR(open->lengthAtParameter(1), 10.0, 1e-4);
    EXPECT_NEAR(open->lengthAtParameter(2), 20.0, 1e-4);
    EXPECT_NEAR(open->lengthAtParameter(1e12), 20.0, 1e-4); // no walk past the end
    // Tiny lengths snap to exactly 0. Solving 30t^2 = 0.00005 instead would give t near 0.0013.
    EXPECT_EQ(open->parameterAtLength(0.00005), 0.0);
    EXPECT_EQ(open->parameterAtLength(100), 2.0);
    const double t = open->parameterAtLength(15);
    EXPECT_NEAR(open->pointAtParameter(t).y, 5.0, 1e-3);

    EXPECT_EQ(open->pointAtParameter(1.0), PF(10, 0));
    EXPECT_EQ(open->tangentAtParameter(1.5), PF(0, 1));
    EXPECT_EQ(open->normalAtParameter(0.5), PF(0, 1));

    double param = -1;
    const PF c = open->closestPointTo(PF(12, 4), &param);
    EXPECT_NEAR(c.x, 10.0, 1e-3);
    EXPECT_NEAR(c.y, 4.0, 1e-2);
    // Retracted handles: y = 10 (3t^2 - 2t^3) = 4 near t = 0.433 on segment 1.
    EXPECT_NEAR(param, 1.433, 1e-3);
    EXPECT_LT(open->pointAtParameter(param).distanceTo(c), 1e-4);
    EXPECT_EQ(Path::create()->closestPointTo(PF(3, 3), &param), PF(0, 0));
    EXPECT_EQ(param, 0.0);
    EXPECT_EQ(Path::create()->pointAtParameter(1.5), PF(0, 0));
}

TEST(PathQueryTest, Directions)
{
    // First knot with both handles retracted: from knot 1's in handle toward knot 0.
    UniquePointer<Path> p = Path::create();
    p->addPoint(PF(0, 0));
    Knot k;
    k.setPoints(PF(3, 4), PF(10, 0), PF(10, 0));
    k.setSelection(0);
    k.setType(Knot::Cusp);
    p->addKnot(k);
    // Directions at the ends point out of the path, as an extension would run. At the end that is
    // (10, 0) - (3, 4) = (7, -4).
    EXPECT_EQ(p->directionAtStart(), PF(-3, -4).normalized());
    EXPECT_EQ(p->directionAtEnd(), PF(7, -4).normalized());
    // Here the direction follows the path instead, so it is the opposite of directionAtStart().
    // The retracted out handle is skipped in favour of the next control point, (3, 4).
    EXPECT_EQ(p->outDirectionAt(0), PF(3, 4).normalized());
    EXPECT_EQ(p->outDirectionAt(1), PF(0, 0)); // open end
    EXPECT_EQ(p->inDirectionAt(0), PF(0, 0));
    EXPECT_EQ(Path::create()->directionAtStart(), PF(0, 0));

    IntrusivePointer<Path> turn = polyline({PF(0, 0), PF(10, 0), PF(10, 10)});
    EXPECT_EQ(turn->turningAngle(0), 0.0);
    EXPECT_NEAR(std::abs(turn->turningAngle(1)), 3.141592653589793 / 2, 1e-6);
    IntrusivePointer<Path> straight = polyline({PF(0, 0), PF(10, 0), PF(20, 0)});
    EXPECT_NEAR(straight->turningAngle(1), 0.0, 1e-6);
}

TEST(PathQueryTest, WindingAndContainment)
{
    IntrusivePointer<Path> outer = rectangle(0, 0, 100, 100);
    IntrusivePointer<Path> innerReversed = rectangle(25, 25, 50, 50, true);
    IntrusivePointer<Path> innerSame = rectangle(25, 25, 50, 50);
    const PF centre(50, 50);

    // Edges running toward larger y count +1: a clockwise (on screen) outline gives -1.
    EXPECT_EQ(outer->windingNumber(centre), -1);
    // The edge to the left of the point decides the sign. A clockwise outline runs up it, toward
    // smaller y, and gives -1; the reversed one runs down it and gives 1.
    EXPECT_EQ(innerReversed->windingNumber(centre), 1);
    EXPECT_TRUE(outer->contains(centre, Qt::OddEvenFill));
    EXPECT_FALSE(outer->contains(PF(150, 50), Qt::WindingFill));

    // Windings add up across paths: -1 + 1 = 0 makes a hole under both fill rules. With equal
    // directions the sum is -2, so the winding rule fills the centre while odd-even, with two
    // crossings, does not.
    const QVector<IntrusivePointer<Path>> holed = {outer, innerReversed};
    EXPECT_FALSE(contains(holed, centre, Qt::OddEvenFill));
    EXPECT_FALSE(contains(holed, centre, Qt::WindingFill));
    const QVector<IntrusivePointer<Path>> doubled = {outer, innerSame};
    EXPECT_TRUE(contains(doubled, centre, Qt::WindingFill));
    EXPECT_FALSE(contains(doubled, centre, Qt::OddEvenFill));
    EXPECT_TRUE(contains(holed, PF(10, 10), Qt::OddEvenFill));
    EXPECT_EQ(windingNumber(doubled, centre), -2);

    // A point on a horizontal edge's level does not count that edge.
    IntrusivePointer<Path> tri = polyline({PF(0, 0), PF(10, 0), PF(5, 10)}, true);
    // The edge from (5, 10) to (0, 0) still counts at y = 0, so its smaller-y end is included;
    // just above, no edge spans the level.
    EXPECT_EQ(tri->windingNumber(PF(5, 0)), -1);
    EXPECT_EQ(tri->windingNumber(PF(5, -0.001f)), 0);

    // Curved outlines, and an open path closed by its chord.
    IntrusivePointer<Path> circle(Path::create());
    circle->addCircle(PF(0, 0), 10);
    circle->setClosed(true, Path::KeepClosingCurve);
    EXPECT_TRUE(circle->contains(PF(0, 0), Qt::WindingFill));
    // (6.5, 6.5) is 9.19 from the centre but beyond the chord x + y = 10, so testing against
    // straight chords would miss it. (7.5, 7.5) is at 10.6.
    EXPECT_TRUE(circle->contains(PF(6.5f, 6.5f), Qt::WindingFill));
    EXPECT_FALSE(circle->contains(PF(7.5f, 7.5f), Qt::WindingFill));
    IntrusivePointer<Path> openTri = polyline({PF(0, 0), PF(10, 0), PF(5, 10)});
    EXPECT_TRUE(openTri->contains(PF(5, 3), Qt::WindingFill));

    EXPECT_TRUE(contains(outer, innerSame, Qt::WindingFill));
    EXPECT_FALSE(contains(innerSame, outer, Qt::WindingFill));
    EXPECT_FALSE(contains(outer, IntrusivePointer<Path>(Path::create()), Qt::WindingFill));
    EXPECT_TRUE(contains(QVector<IntrusivePointer<Path>>{outer}, innerSame.data(), Qt::WindingFill));
    EXPECT_FALSE(polyline({PF(1, 1)})->contains(PF(1, 1), Qt::WindingFill));
}

TEST(PathQueryTest, IntersectsNeedsOverlappingBoxes)
{
    IntrusivePointer<Path> a = rectangle(0, 0, 10, 10);
    EXPECT_FALSE(intersects(a, rectangle(10.5, 0, 10, 10), false));
    IntrusivePointer<Path> crossing = rectangle(5, 5, 10, 10);
    EXPECT_TRUE(intersects(a, crossing, false));
    IntrusivePointer<Path> inside = rectangle(2, 2, 5, 5);
    EXPECT_FALSE(intersects(a, inside, false));

    // Open paths meet only through their closing chords when closeBoth is set.
    IntrusivePointer<Path> u = polyline({PF(0, 10), PF(0, 0), PF(20, 0), PF(20, 10)});
    IntrusivePointer<Path> bar = polyline({PF(10, 5), PF(10, 20)});
    EXPECT_FALSE(intersects(u, bar, false));
    // The chord of u runs along y = 10 from (20, 10) to (0, 10), and the bar crosses it at (10,
    // 10).
    EXPECT_TRUE(intersects(u, bar, true));
}

TEST(PathQueryTest, AppendJoinsNearEnds)
{
    IntrusivePointer<Path> a = polyline({PF(0, 0), PF(10, 0)});
    IntrusivePointer<Path> far = polyline({PF(10.2f, 0), PF(20, 0)});
    IntrusivePointer<Path> near = polyline({PF(10.05f, 0), PF(20, 0)});
    IntrusivePointer<Path> b = a->clone();
    b->append(far, true);
    EXPECT_EQ(b->numKnots(), 4);
    IntrusivePointer<Path> c = a->clone();
    c->append(near, true);
    ASSERT_EQ(c->numKnots(), 3);
    EXPECT_EQ(c->knot(1).point, PF(10.05f, 0));
    EXPECT_EQ(near->numKnots(), 2); // the other path is untouched

    near->setKnotType(0, Knot::Seam);
    IntrusivePointer<Path> d = a->clone();
    d->append(near, true);
    EXPECT_EQ(d->knot(1).type(), Knot::Seam);

    IntrusivePointer<Path> self = a->clone();
    // Source and target are the same object, so the two knots must be taken once, as they stood
    // before the list grew.
    self->append(self, false);
    EXPECT_EQ(self->numKnots(), 4);

    IntrusivePointer<Path> r = a->clone();
    r->appendReversed(polyline({PF(20, 0), PF(30, 5)}));
    EXPECT_EQ(r->knot(2).point, PF(30, 5));
    r->prepend(polyline({PF(-5, 0)}));
    EXPECT_EQ(r->knot(0).point, PF(-5, 0));

    a->setClosed(true);
    IntrusivePointer<Path> sum = a + far;
    EXPECT_EQ(sum->numKnots(), 4);
    EXPECT_TRUE(sum->isClosed());
    EXPECT_EQ(a->numKnots(), 2);
}
