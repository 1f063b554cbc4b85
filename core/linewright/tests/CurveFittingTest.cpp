/*
 * Fits cubic segments through runs of points and checks the path that FitPathToPoints appends to
 * an empty Path. The runs go from minimal ones with exact results, through sampled curves checked
 * by distance, to input with no direction or no points. First and last index are both inclusive,
 * and the caller supplies a tangent for each end.
 */
#include "geometry/CurveFitting.h"
#include "geometry/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;

TEST(CurveFittingTest, TwoAndThreePoints)
{
    const PF two[] = {PF(0, 0), PF(9, 0)};
    UniquePointer<Path> p = Path::create();
    // Each handle is a third of the chord along its tangent: the chord is 9, so (0, 0) + 3 * (0,
    // 1) gives (0, 3) and (9, 0) gives (9, 3).
    FitPathToPoints(two, 0, 1, PF(0, 1), PF(0, 1), 1.0, p.data());
    ASSERT_EQ(p->numSegments(), 1);
    EXPECT_EQ(p->segment(0), TCubicBezier<float>(PF(0, 0), PF(0, 3), PF(9, 3), PF(9, 0)));

    const PF three[] = {PF(0, 0), PF(5, 0), PF(10, 0)};
    UniquePointer<Path> q = Path::create();
    FitPathToPoints(three, 0, 2, PF(1, 0), PF(-1, 0), 0.5, q.data());
    EXPECT_EQ(q->numSegments(), 1);
}

TEST(CurveFittingTest, FollowsSampledCurvesWithinTolerance)
{
    // A smooth arc fits in few segments; a sharp corner splits there.
    std::vector<PF> arc;
    for (int i = 0; i <= 60; ++i) {
        const double a = 3.141592653589793 * i / 60;
        arc.push_back(PF(100 * std::cos(a), 100 * std::sin(a)));
    }
    std::vector<PF> corner;
    for (int i = 0; i <= 20; ++i)
        corner.push_back(PF(i * 5, 0));
    for (int i = 1; i <= 20; ++i)
        corner.push_back(PF(100, i * 5));
    struct Case
    {
        const char *name;
        const std::vector<PF> *points;
        PF start, end;
        int maxSegments;
    };
    // The end tangent points back into the run: the corner arrives at (100, 100) going up, so its
    // end tangent is (0, -1).
    const Case cases[] = {
        {"arc", &arc, PF(0, 1), PF(0, 1), 8},
        {"corner", &corner, PF(1, 0), PF(0, -1), 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double tolerance = 0.25;
        UniquePointer<Path> p = Path::create();
        FitPathToPoints(c.points->data(), 0, int(c.points->size()) - 1, c.start, c.end, tolerance, p.data());
        ASSERT_GE(p->numSegments(), 1);
        EXPECT_LE(p->numSegments(), c.maxSegments);
        EXPECT_EQ(p->firstKnot().point, c.points->front());
        EXPECT_EQ(p->lastKnot().point, c.points->back());
        // The tolerance bounds the squared distance, so 0.25 lets a sample lie up to 0.5 from the
        // path.
        for (const PF &q : *c.points)
            EXPECT_LT((p->closestPointTo(q, nullptr) - q).lengthSquared(), tolerance);
    }
    // The corner point itself is a knot.
    UniquePointer<Path> p = Path::create();
    FitPathToPoints(corner.data(), 0, int(corner.size()) - 1, PF(1, 0), PF(0, -1), 0.25, p.data());
    bool cornerKnot = false;
    for (const Path::Knot &k : p->knots())
        cornerKnot = cornerKnot || k.point == PF(100, 0);
    EXPECT_TRUE(cornerKnot);
}

TEST(CurveFittingTest, DegenerateRunsTerminate)
{
    const PF same[] = {PF(3, 3), PF(3, 3), PF(3, 3), PF(3, 3)};
    UniquePointer<Path> p = Path::create();
    FitPathToPoints(same, 0, 3, PF(1, 0), PF(-1, 0), 0.1, p.data());
    EXPECT_GE(p->numKnots(), 2);
    FitPathToPoints(same, 2, 1, PF(1, 0), PF(-1, 0), 0.1, p.data()); // reversed range: nothing
    // There is nothing to expect here: returning without touching the null array is the whole
    // check.
    FitPathToPoints(nullptr, 0, 3, PF(1, 0), PF(-1, 0), 0.1, p.data());
}
