/*
 * Checks the edits that change knots in place: splitting a segment, dragging it, smoothing and
 * merging knots. Computed points are compared within a tolerance through expectPoint, while
 * coordinates an edit must leave alone are compared exactly. Some tests edit a clone and keep the
 * source for comparison or reuse.
 */
#include "geometry/Path.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using Knot = Path::Knot;

namespace {

UniquePointer<Path> polyline(std::initializer_list<PF> points, bool closed = false)
{
    UniquePointer<Path> p = Path::create();
    for (const PF &q : points)
        p->addPoint(q);
    if (closed)
        p->setClosed(true, Path::KeepClosingCurve);
    return p;
}

void expectPoint(const PF &got, const PF &expected, double tolerance = 1e-4)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
}

} // namespace

TEST(PathEditingTest, InsertKnotKeepsTheShape)
{
    UniquePointer<Path> p = polyline({PF(0, 0), PF(8, 0)});
    p->insertKnot(0, 0.5);
    ASSERT_EQ(p->numKnots(), 3);
    const Knot &mid = p->knot(1);
    EXPECT_EQ(mid.type(), Knot::Smooth);
    expectPoint(mid.point, PF(4, 0));
    // Splitting (0, 0), (0, 0), (8, 0), (8, 0) at 0.5 averages x to 0, 4, 8, then 2 and 6, then 4.
    // The new knot therefore has real handles although those of its neighbours stay retracted.
    expectPoint(mid.in, PF(2, 0));
    expectPoint(mid.out, PF(6, 0));
    EXPECT_EQ(p->knot(0).out, p->knot(0).point);
    EXPECT_EQ(p->knot(2).in, p->knot(2).point);

    // A curve split anywhere traces the same points.
    UniquePointer<Path> curve = Path::create();
    curve->addSegment(TCubicBezier<float>(PF(0, 0), PF(0, 30), PF(40, 30), PF(40, 0)), false);
    UniquePointer<Path> split = curve->clone();
    split->insertKnot(0, 0.3);
    for (double t : {0.1, 0.3, 0.7}) {
        SCOPED_TRACE(t);
        // The split turns one segment into two, so 0 to 0.3 stretches over segment 0 and the rest
        // over segment 1: 0.1 becomes 0.333 and 0.7 becomes 1.571.
        const double onSplit = t < 0.3 ? t / 0.3 : 1.0 + (t - 0.3) / 0.7;
        expectPoint(split->pointAtParameter(onSplit), curve->pointAtParameter(t), 1e-3);
    }
}

TEST(PathEditingTest, AdjustSegment)
{
    UniquePointer<Path> corners = polyline({PF(0, 0), PF(10, 0)});
    for (double t : {0.03, 0.97}) {
        UniquePointer<Path> p = corners->clone();
        // Pulls this close to a corner end leave both knots in place; 0.05, used below, is already
        // far enough in to move the segment.
        p->adjustSegment(0, t, PF(5, 5));
        EXPECT_EQ(p->knots()[0].point, PF(0, 0)) << t;
        EXPECT_EQ(p->knots()[1].point, PF(10, 0)) << t;
    }
    // Between corners the straight segment is translated.
    UniquePointer<Path> moved = corners->clone();
    // (Retracted handles run at uneven speed: the point at 0.05 is not at 0.5.)
    moved->adjustSegment(0, 0.05, corners->pointAtParameter(0.05) + PF(0, 3));
    expectPoint(moved->knot(0).point, PF(0, 3));
    expectPoint(moved->knot(1).point, PF(10, 3));

    // With a curved end the handles bend so the point at t lands on the target.
    UniquePointer<Path> curve = Path::create();
    curve->addSegment(TCubicBezier<float>(PF(0, 0), PF(0, 10), PF(10, 10), PF(10, 0)), false);
    // The midpoint starts at (5, 7.5) and has to gain 4.5 in y. The handles together weigh 0.75 at
    // t = 0.5, so moving each by 6 would do it with the end knots fixed.
    curve->adjustSegment(0, 0.5, PF(5, 12));
    expectPoint(curve->pointAtParameter(0.5), PF(5, 12), 1e-3);
    EXPECT_EQ(curve->knot(0).point, PF(0, 0));
}

TEST(PathEditingTest, SmoothSegmentMirrorsWorkingHandles)
{
    UniquePointer<Path> p = polyline({PF(0, 0), PF(10, 0), PF(20, 10), PF(30, 10)});
    p->smoothSegment(1);
    // Working handles a third toward the neighbours, mirrored (equal distances).
    const Knot &a = p->knot(1);
    const Knot &b = p->knot(2);
    expectPoint(a.out, PF(10 + 10.0f / 3, 0));
    expectPoint(b.in, PF(20 - 10.0f / 3, 10));
    EXPECT_EQ(a.type(), Knot::Smooth);
    EXPECT_EQ(b.type(), Knot::Smooth);
    EXPECT_EQ(a.in, a.point); // the working copies are not stored
}

TEST(PathEditingTest, SmoothAndSmoothTangents)
{
    UniquePointer<Path> p = polyline({PF(0, 0), PF(3, 0), PF(6, 0)});
    p->smooth();
    // Handles reach a third of the way to the neighbour, 1 of 3 units here. The open ends have no
    // outer neighbour, so their outer handles stay on the knot.
    expectPoint(p->knot(0).out, PF(1, 0));
    EXPECT_EQ(p->knot(0).in, PF(0, 0));
    expectPoint(p->knot(1).in, PF(2, 0));
    expectPoint(p->knot(1).out, PF(4, 0));
    expectPoint(p->knot(2).in, PF(5, 0));
    EXPECT_EQ(p->knot(2).out, PF(6, 0));

    UniquePointer<Path> k = Path::create();
    Knot v;
    v.setPoints(PF(-1, 1), PF(0, 0), PF(1, 1));
    v.setType(Knot::Cusp);
    k->addKnot(v);
    k->smoothTangents();
    const double r = std::sqrt(2.0);
    expectPoint(k->knot(0).in, PF(r, 0));
    expectPoint(k->knot(0).out, PF(-r, 0));
    EXPECT_EQ(k->knot(0).type(), Knot::Cusp);
}

TEST(PathEditingTest, MergeKnots)
{
    // Closing segment of a square: knot 0 is replaced and the last knot removed.
    UniquePointer<Path> square = polyline({PF(0, 0), PF(10, 0), PF(10, 10), PF(0, 10)}, true);
    // Segment 3 joins (0, 10) to (0, 0), so the merged knot lands on their midpoint (0, 5) and
    // takes over index 0, leaving the other indices valid.
    square->mergeKnots(3);
    ASSERT_EQ(square->numKnots(), 3);
    expectPoint(square->knot(0).point, PF(0, 5));
    expectPoint(square->knot(1).point, PF(10, 0));

    // Short segments go, but never below three knots.
    UniquePointer<Path> triangle = polyline({PF(0, 0), PF(0.1f, 0), PF(0, 0.1f)}, true);
    triangle->mergeCloseKnots(1.0f);
    EXPECT_EQ(triangle->numKnots(), 3);
    UniquePointer<Path> crowded = polyline({PF(0, 0), PF(0.1f, 0), PF(0.2f, 0), PF(0.3f, 0), PF(10, 0)});
    crowded->mergeCloseKnots(1.0f);
    EXPECT_EQ(crowded->numKnots(), 3);
    UniquePointer<Path> spaced = polyline({PF(0, 0), PF(5, 0), PF(10, 0), PF(15, 0)});
    spaced->mergeCloseKnots(1.0f);
    EXPECT_EQ(spaced->numKnots(), 4);
    spaced->mergeCloseKnots(0.0f);
    // Four open knots have segments 0 to 2; index 7 is ignored here rather than clamped as a knot
    // index would be.
    spaced->mergeKnots(7); // out of range: nothing
    EXPECT_EQ(spaced->numKnots(), 4);
}
