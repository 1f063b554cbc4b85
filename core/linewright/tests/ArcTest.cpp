/*
 * Checks that an arc gets the same geometry whichever way it is described, and that a path turns
 * it into the right cubic segments. A construction call fills in the arc's centre, radius, sweep,
 * end points and tangents; addArc on a path then splits the sweep into pieces of about a quarter
 * turn at most. Angles are in radians, and a positive sweep runs from the x axis towards the y
 * axis. The tests share no state, so they can run in any order.
 */
#include "geometry/Arc.h"
#include "geometry/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;

namespace {

const double kPi = 3.141592653589793;

int segmentsForSweep(double sweep)
{
    UniquePointer<Path> p = Path::create();
    p->addArc(Arc().fromCentreRadiusAndAngles(PF(0, 0), 10, 0, sweep));
    return p->numSegments();
}

} // namespace

TEST(ArcTest, SegmentCountFollowsTheSweep)
{
    EXPECT_EQ(segmentsForSweep(kPi / 2), 1);
    // A sweep may exceed a quarter turn slightly and still be one segment: 0.05 percent over is
    // accepted, 0.2 percent over is split. This keeps rounding in a computed quarter circle from
    // adding a sliver segment.
    EXPECT_EQ(segmentsForSweep(kPi / 2 * 1.0005), 1);
    EXPECT_EQ(segmentsForSweep(kPi / 2 * 1.002), 2);
    EXPECT_EQ(segmentsForSweep(-kPi), 2);
    EXPECT_EQ(segmentsForSweep(0), 0);
    // Absurd sweeps are bounded, NaN adds nothing.
    EXPECT_LE(segmentsForSweep(1e12), 1024);
    EXPECT_EQ(segmentsForSweep(std::numeric_limits<double>::quiet_NaN()), 0);

    // A full circle: four segments with the handle constant (4/3) tan(pi/8).
    UniquePointer<Path> circle = Path::create();
    circle->addArc(Arc().fromCentreRadiusAndAngles(PF(5, 5), 10, 0, 2 * kPi));
    ASSERT_EQ(circle->numSegments(), 4);
    const TCubicBezier<float> first = circle->segment(0);
    EXPECT_NEAR((first.p1 - first.p0).length() / 10.0, 0.5523, 1e-4);
    // Parameter 0.5 is the middle of each cubic, where it must still lie on the circle to within a
    // thousandth of the radius.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(circle->segment(i).pointAtParameter(0.5).distanceTo(PF(5, 5)), 10.0, 0.01);
    EXPECT_NEAR(circle->knot(1).point.x, 5.0, 1e-4);
    EXPECT_NEAR(circle->knot(1).point.y, 15.0, 1e-4); // positive sweep: clockwise on screen
}

TEST(ArcTest, FromSVG)
{
    const double r3 = std::sqrt(3.0);
    Arc small;
    // The chord is 2 long and the radius 2, so the centre lies sqrt(4 - 1) from the chord's
    // midpoint, and the small arc spans 2 asin(1/2) = pi/3.
    small.fromSVG(2, 2, 0, 0, 1, PF(0, 0), PF(2, 0));
    EXPECT_NEAR(small.centre.x, 1.0, 1e-5);
    EXPECT_NEAR(small.centre.y, r3, 1e-5);
    EXPECT_NEAR(small.sweep, kPi / 3, 1e-5);

    Arc large;
    // The large-arc flag moves the centre to the other side of the chord, and the sweep becomes 2
    // pi - pi/3.
    large.fromSVG(2, 2, 0, 1, 1, PF(0, 0), PF(2, 0));
    EXPECT_NEAR(large.centre.x, 1.0, 1e-5);
    EXPECT_NEAR(large.centre.y, -r3, 1e-5);
    EXPECT_NEAR(large.sweep, 5 * kPi / 3, 1e-5);

    Arc counter;
    counter.fromSVG(2, 2, 0, 0, 0, PF(0, 0), PF(2, 0));
    EXPECT_LT(counter.sweep, 0.0);
    EXPECT_NEAR(counter.sweep, -kPi / 3, 1e-5);

    // Radii too small grow until they span the end points.
    Arc grown;
    // A chord of 10 needs a radius of at least 5, so the radius grows to exactly that and the
    // centre falls on the chord's midpoint, leaving a half circle.
    grown.fromSVG(1, 1, 0, 0, 1, PF(0, 0), PF(10, 0));
    EXPECT_NEAR(grown.radius.x, 5.0, 1e-5);
    EXPECT_NEAR(grown.centre.x, 5.0, 1e-4);
    EXPECT_NEAR(grown.centre.y, 0.0, 1e-4);
    EXPECT_NEAR(grown.sweep, kPi, 1e-4);

    // The drawn arc ends where it should, also rotated.
    Arc rotated;
    rotated.fromSVG(4, 2, 30, 0, 1, PF(1, 1), PF(5, 3));
    UniquePointer<Path> p = Path::create();
    p->addArc(rotated);
    ASSERT_GT(p->numKnots(), 1);
    EXPECT_LT(p->knot(0).point.distanceTo(PF(1, 1)), 1e-3);
    EXPECT_LT(p->lastKnot().point.distanceTo(PF(5, 3)), 1e-3);

    // Zero radius: a straight line to the end; start = end: nothing.
    Arc flat;
    flat.fromSVG(0, 2, 0, 0, 1, PF(0, 0), PF(2, 0));
    EXPECT_EQ(flat.radius.x, 0.0f);
    UniquePointer<Path> line = Path::create();
    // The path already stands at the arc's start, so the straight line adds just one knot, at the
    // end.
    line->addPoint(PF(0, 0));
    line->addArc(flat);
    ASSERT_EQ(line->numKnots(), 2);
    EXPECT_EQ(line->knot(1).point, PF(2, 0));
    EXPECT_EQ(line->knot(1).type(), Path::Knot::Corner);

    Arc empty;
    empty.fromSVG(2, 2, 0, 0, 1, PF(3, 3), PF(3, 3));
    EXPECT_EQ(empty.sweep, 0.0);
    UniquePointer<Path> none = Path::create();
    none->addArc(empty);
    EXPECT_EQ(none->numKnots(), 0);
}

TEST(ArcTest, SweepsJustOverAQuarterSplitInTwo)
{
    // Quarter circle of radius 10 plus a little: the SVG path converts into 2 segments.
    const double a = kPi / 2 * 1.01;
    // The excess over a quarter turn is about 0.0157, far above the 1e-4 allowed for rounding, so
    // the float end points cannot hide the split.
    Arc arc;
    arc.fromSVG(10, 10, 0, 0, 1, PF(10, 0), PF(10 * std::cos(a), 10 * std::sin(a)));
    EXPECT_NEAR(arc.sweep, a, 1e-4);
    UniquePointer<Path> p = Path::create();
    p->addArc(arc);
    EXPECT_EQ(p->numSegments(), 2);
}

TEST(ArcTest, FromStartTangentAndEnd)
{
    Arc a;
    // The centre lies on the normal to the tangent at the start, here the x axis, and equally far
    // from both ends, which gives the origin.
    a.fromStartTangentAndEnd(PF(1, 0), PF(0, 1), PF(0, 1));
    EXPECT_NEAR(a.centre.x, 0.0, 1e-6);
    EXPECT_NEAR(a.centre.y, 0.0, 1e-6);
    EXPECT_NEAR(a.radius.x, 1.0, 1e-6);
    EXPECT_NEAR(a.sweep, kPi / 2, 1e-6);
    // The end tangent points back along the arc: travel at (0, 1) is towards negative x, yet the
    // expected vector is (1, 0).
    EXPECT_NEAR(a.endTangent.x, 1.0, 1e-6);
    EXPECT_NEAR(a.endTangent.y, 0.0, 1e-6);

    // Tangent along the chord: half circle about the chord's midpoint.
    Arc half;
    half.fromStartTangentAndEnd(PF(0, 0), PF(1, 0), PF(2, 0));
    EXPECT_EQ(half.centre, PF(1, 0));
    EXPECT_NEAR(half.sweep, -kPi, 1e-6);

    // Continuing a path: a zero tangent makes a half circle.
    UniquePointer<Path> p = Path::create();
    p->addArc(PF(0, 0), PF(10, 0));
    EXPECT_EQ(p->numKnots(), 0); // empty path: nothing
    p->addPoint(PF(0, 0));
    p->addArc(PF(0, 0), PF(10, 0));
    ASSERT_EQ(p->numSegments(), 2);
    EXPECT_LT(p->lastKnot().point.distanceTo(PF(10, 0)), 1e-4);
    // Parameter 1.0 is the joint of the two segments, the far point of the half circle. The
    // absolute value leaves open which side it bulges to.
    EXPECT_NEAR(std::abs(p->pointAtParameter(1.0).y), 5.0, 1e-4);
    p->addArc(PF(10, 0), PF(1, 0), PF(10, 0)); // start = end: nothing
    EXPECT_EQ(p->numSegments(), 2);
}

TEST(ArcTest, OtherConstructions)
{
    Arc three;
    three.fromStartMiddleAndEnd(PF(0, 0), PF(1, 1), PF(2, 0));
    EXPECT_NEAR(three.centre.x, 1.0, 1e-6);
    EXPECT_NEAR(three.centre.y, 0.0, 1e-6);
    EXPECT_NEAR(std::abs(three.sweep), kPi, 1e-6);

    Arc collinear;
    // No circle passes through three points on a line, so the result is a half circle about the
    // midpoint of start and end, whatever the middle point is.
    collinear.fromStartMiddleAndEnd(PF(0, 0), PF(1, 0), PF(4, 0));
    EXPECT_EQ(collinear.centre, PF(2, 0));
    EXPECT_NEAR(std::abs(collinear.sweep), kPi, 1e-6);

    Arc viaCentre;
    viaCentre.fromCentreStartAndEnd(PF(0, 0), PF(10, 0), PF(0, 20), true);
    EXPECT_NEAR(viaCentre.end.y, 10.0, 1e-5); // pulled onto the circle through start
    EXPECT_NEAR(viaCentre.sweep, kPi / 2, 1e-6);
    EXPECT_NEAR(viaCentre.startTangent.y, 1.0, 1e-6);
    // The same object is filled again with the other direction: going from 0 to the quarter point
    // the long way is -3 pi/2, and the start tangent flips with it.
    viaCentre.fromCentreStartAndEnd(PF(0, 0), PF(10, 0), PF(0, 20), false);
    EXPECT_NEAR(viaCentre.sweep, -3 * kPi / 2, 1e-6);
    EXPECT_NEAR(viaCentre.startTangent.y, -1.0, 1e-6);

    Arc angles;
    angles.fromCentreRadiusAndAngles(PF(1, 1), 2, kPi / 2, kPi);
    EXPECT_NEAR(angles.start.x, 1.0, 1e-6);
    EXPECT_NEAR(angles.start.y, 3.0, 1e-6);
    EXPECT_NEAR(angles.end.y, -1.0, 1e-6);
    EXPECT_DOUBLE_EQ(angles.endAngle, 3 * kPi / 2);
}
