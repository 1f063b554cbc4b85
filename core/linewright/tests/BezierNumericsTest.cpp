/*
 * Checks the numeric side of cubic segments: root solving, length, closest point, flattening,
 * splitting and merging. Expected values come from shapes with known answers, from dense sampling
 * of the same curve, or from undoing an operation with its inverse. Flattening is judged by
 * measuring how far the curve strays from the polyline and by counting chords against an even
 * subdivision. Random cases use fixed seeds, so a failure repeats on the same platform. Broken
 * input has to end with bounded output, even where no particular value is expected.
 */
#include "geometry/TCubicBezier.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <random>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using PD = TPoint2D<double>;
using CF = TCubicBezier<float>;
using CD = TCubicBezier<double>;

namespace {

CF randomSegment(std::mt19937 &gen, double extent)
{
    std::uniform_real_distribution<double> d(-extent, extent);
    auto p = [&] { return PF(d(gen), d(gen)); };
    // Separate declarators fix the order in which the points are drawn. Calling p() four times
    // inside the constructor's argument list would leave that order to the compiler.
    const PF a = p(), b = p(), c = p(), e = p();
    return CF(a, b, c, e);
}

double distance(const PF &a, const PF &b)
{
    return (a - b).length();
}

} // namespace

TEST(SolverTest, CubicRootsInSolverOrder)
{
    double r[3] = {0, 0, 0};
    int n = -1;
    // The polynomial is (x - 1)(x - 2)(x - 3). Its roots come back as 3, 1, 2, so code that needs
    // them ascending has to sort them.
    solveCubic(1, -6, 11, -6, r, n);
    ASSERT_EQ(n, 3);
    EXPECT_NEAR(r[0], 3.0, 1e-12);
    EXPECT_NEAR(r[1], 1.0, 1e-12);
    EXPECT_NEAR(r[2], 2.0, 1e-12);

    // A zero leading coefficient falls back to the quadratic x^2 - 3x + 2 instead of dividing by
    // zero.
    solveCubic(0, 1, -3, 2, r, n); // quadratic
    ASSERT_EQ(n, 2);
    EXPECT_DOUBLE_EQ(r[0], 1.0);
    EXPECT_DOUBLE_EQ(r[1], 2.0);

    solveCubic(1, 0, 0, 0, r, n); // triple root, reported twice
    ASSERT_EQ(n, 2);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);

    solveCubic(1, 0, 0, -8, r, n); // one real root
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(r[0], 2.0, 1e-12);

    solveQuadratic(1, 0, 1, r, n);
    EXPECT_EQ(n, 0);
    // A double root of a quadratic is reported once, unlike the triple root of the cubic above.
    solveQuadratic(1, -2, 1, r, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(r[0], 1.0);
    // a = 0 is not special-cased: the roots are not finite.
    solveQuadratic(0, 2, -4, r, n);
    // The count is still 2 here, so it does not tell a caller that the roots are usable; a caller
    // has to rule out a = 0 beforehand.
    ASSERT_EQ(n, 2);
    EXPECT_FALSE(std::isfinite(r[0]) && std::isfinite(r[1]));
}

TEST(BezierNumericsTest, LengthAndParameterAtLength)
{
    const CF straight(PF(0, 0), PF(0, 0), PF(3, 4), PF(3, 4));
    EXPECT_NEAR(straight.length(), 5.0, 1e-6);
    EXPECT_EQ(CF(PF(1, 1), PF(1, 1), PF(1, 1), PF(1, 1)).length(), 0.0);

    // Quarter circle of radius 100: length 50 pi within the cubic's own error.
    const double k = 100 * (4.0 / 3.0) * std::tan(3.141592653589793 / 8);
    const CD arc(PD(100, 0), PD(100, k), PD(k, 100), PD(0, 100));
    EXPECT_NEAR(arc.length(), 50 * 3.141592653589793, 0.05);

    // Parameters outside 0 to 1 are clamped, and NaN counts as 0.
    EXPECT_DOUBLE_EQ(arc.lengthAtParameter(2), arc.length());
    EXPECT_EQ(arc.lengthAtParameter(-1), 0.0);
    EXPECT_EQ(arc.lengthAtParameter(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_NEAR(arc.lengthAtParameter(0.5), arc.length() / 2, 0.01);

    EXPECT_EQ(arc.parameterAtLength(0), 0.0);
    EXPECT_EQ(arc.parameterAtLength(arc.length() + 1), 1.0);
    EXPECT_NEAR(arc.parameterAtLength(arc.length() / 2), 0.5, 1e-3);
    // A segment of zero length is used up by any positive length, so the answer is the end
    // parameter.
    EXPECT_EQ(CF(PF(1, 1), PF(1, 1), PF(1, 1), PF(1, 1)).parameterAtLength(3), 1.0);
}

TEST(BezierNumericsTest, ClosestPoint)
{
    const CF c(PF(0, 0), PF(10, 20), PF(30, 20), PF(40, 0));
    double t = -1;
    const PF end = c.closestPointTo(c.p3, &t);
    EXPECT_GT(t, 0.999); // 1 itself is never sampled, the descent gets there
    EXPECT_LT(distance(end, c.p3), 0.05);

    // The arch is symmetric about x = 20 and its top at t = 0.5 has y = (3 * 20 + 3 * 20) / 8 =
    // 15, directly below the query point.
    const PF mid = c.closestPointTo(PF(20, 40), &t);
    EXPECT_NEAR(t, 0.5, 1e-3);
    EXPECT_NEAR(mid.y, 15.0, 1e-3);
    c.closestPointTo(PF(20, 40), nullptr);

    const CF dot(PF(2, 2), PF(2, 2), PF(2, 2), PF(2, 2));
    // With all control points equal no sample beats the first, so the parameter stays 0.
    EXPECT_EQ(dot.closestPointTo(PF(9, 9), &t), PF(2, 2));
    EXPECT_EQ(t, 0.0);

    // Against a dense sampling: the refined answer is never notably worse.
    std::mt19937 gen(7);
    for (int i = 0; i < 200; ++i) {
        const CF s = randomSegment(gen, 100);
        const PF q(std::uniform_real_distribution<double>(-120, 120)(gen),
                   std::uniform_real_distribution<double>(-120, 120)(gen));
        double best = 1e300;
        for (int k = 0; k <= 4000; ++k)
            best = std::min(best, distance(s.pointAtParameter(k / 4000.0), q));
        const double found = distance(s.closestPointTo(q, &t), q);
        // The greedy descent may settle in a local minimum, resolved to its last
        // step of about 1e-4 in parameter; it must at least be one.
        const double dt = 1e-3;
        // The derivative's length times 2e-4 is how far the curve moves over twice the last search
        // step; the added 1e-3 absorbs float rounding.
        const double slack = 2e-4 * s.firstDerivativeAtParameter(t).length() + 1e-3;
        EXPECT_LE(found, distance(s.pointAtParameter(std::min(1.0, t + dt)), q) + slack);
        EXPECT_LE(found, distance(s.pointAtParameter(std::max(0.0, t - dt)), q) + slack);
        // The dense sampling limits the result only from below. Demanding closeness from above
        // would fail whenever the descent settles in another local minimum.
        EXPECT_GE(found, best - 1e-3);
    }
}

TEST(BezierNumericsTest, PointNearCurveAndFlatten)
{
    const CF c(PF(0, 0), PF(10, 20), PF(30, 20), PF(40, 0));
    const PF onCurve = c.pointAtParameter(0.3);
    EXPECT_TRUE(c.isPointNearCurve(onCurve + PF(0, 0.5), 1.0));
    // A vertical offset of 3 is about 2.6 from the curve, because the curve slopes here, and that
    // is still well over the limit of 1.
    EXPECT_FALSE(c.isPointNearCurve(onCurve + PF(0, 3), 1.0));
    EXPECT_FALSE(c.isPointNearCurve(PF(20, 30), 1.0));

    QVector<PF> pts;
    const CF flat(PF(0, 0), PF(1, 0), PF(2, 0), PF(3, 0));
    flat.flatten(pts, 0.1);
    EXPECT_TRUE(pts.isEmpty()) << "a straight segment is its own chord";

    pts.clear();
    c.flatten(pts, 0.1);
    ASSERT_GT(pts.size(), 8);
    for (int i = 1; i < pts.size(); ++i)
        EXPECT_LT(c.closestPointTo(pts[i], nullptr).distanceTo(pts[i]), 0.1);
    double t0 = 0, t1 = 0;
    c.closestPointTo(pts.first(), &t0);
    c.closestPointTo(pts.last(), &t1);
    EXPECT_LT(t0, t1); // curve order
}

namespace {

double distanceToChord(const PF &p, const PF &a, const PF &b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double l2 = dx * dx + dy * dy;
    // The point is projected onto the chord and then clamped to its ends; a chord of zero length
    // takes t = 0, which avoids a division by zero. For p = (3, 4) and a chord from (0, 0) to (2,
    // 0), t = 1.5 becomes 1 and the distance is hypot(1, 4).
    double t = l2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / l2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    return std::hypot(double(p.x) - a.x - t * dx, double(p.y) - a.y - t * dy);
}

// The largest distance from the curve, sampled densely, to the polyline.
double deviation(const CF &c, const QVector<PF> &polyline)
{
    double worst = 0.0;
    for (int k = 0; k <= 4000; ++k) {
        const PF p = c.pointAtParameter(k / 4000.0);
        // Each curve sample takes its nearest chord, and the worst sample counts. A polyline of
        // fewer than two points has no chord and yields this huge start value.
        double nearest = 1e300;
        for (int i = 0; i + 1 < polyline.size(); ++i)
            nearest = std::min(nearest, distanceToChord(p, polyline[i], polyline[i + 1]));
        worst = std::max(worst, nearest);
    }
    return worst;
}

} // namespace

TEST(BezierNumericsTest, FlatteningMeetsTheToleranceWithFewPoints)
{
    // Curves of different kinds: an arch, an S, a tight loop, a cusp and one
    // whose handles lie beyond its ends.
    const CF curves[] = {
        CF(PF(0, 0), PF(10, 20), PF(30, 20), PF(40, 0)),       CF(PF(0, 0), PF(300, 0), PF(-200, 200), PF(100, 200)),
        CF(PF(0, 0), PF(400, 300), PF(-300, 300), PF(100, 0)), CF(PF(0, 0), PF(100, 100), PF(0, 100), PF(100, 0)),
        CF(PF(0, 0), PF(-50, 10), PF(150, 10), PF(100, 0)),
    };
    for (const CF &c : curves) {
        for (double tolerance : {0.25, 0.05}) {
            SCOPED_TRACE(testing::Message() << c.p1.x << " " << c.p1.y << " at " << tolerance);
            QVector<PF> pts;
            c.flatten(pts, tolerance);
            // flatten appends inner points only, so both ends are added here; without them the
            // first and last chords would be missing from the measurement.
            QVector<PF> polyline{c.p0};
            polyline += pts;
            polyline.append(c.p3);
            EXPECT_LE(deviation(c, polyline), tolerance * 1.001);
            // The fewest chords of equal parameter steps that meet the tolerance:
            // halving may round up to a power of two, never more.
            int even = 1;
            // The search has no upper limit; it ends because even chords converge on the curve as
            // their number grows.
            for (;; ++even) {
                QVector<PF> uniform;
                for (int i = 0; i <= even; ++i)
                    uniform.append(c.pointAtParameter(double(i) / even));
                if (deviation(c, uniform) <= tolerance)
                    break;
            }
            // If 5 even chords suffice, halving may need 8, and the limit is 10.
            EXPECT_LE(polyline.size() - 1, 2 * even) << "evenly " << even;
        }
    }
}

TEST(BezierNumericsTest, DegenerateInputTerminates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CF curved(PF(0, 0), PF(10, 20), PF(30, 20), PF(40, 0));
    const CF nanSeg(PF(0, 0), PF(nan, 1), PF(2, 2), PF(3, 0));
    const CF infSeg(PF(0, 0), PF(inf, 1), PF(2, -inf), PF(3, 0));

    // A zero or NaN tolerance never makes a curved piece flat: the depth limit ends it.
    QVector<PF> pts;
    curved.flatten(pts, 0.0);
    EXPECT_GT(pts.size(), 1);
    EXPECT_LE(pts.size(), 1 << 16);
    pts.clear();
    curved.flatten(pts, std::numeric_limits<double>::quiet_NaN());
    EXPECT_LE(pts.size(), 1 << 16);
    pts.clear();
    nanSeg.flatten(pts, 0.1);
    EXPECT_TRUE(pts.isEmpty());
    pts.clear();
    infSeg.flatten(pts, 0.1);
    EXPECT_LE(pts.size(), 1 << 16);

    for (const CF &s : {nanSeg, infSeg}) {
        double t = 0;
        s.length();
        s.parameterAtLength(1.0);
        s.closestPointTo(PF(1, 1), &t);
        // NaN fails both comparisons, so this also proves that the parameter is a number.
        EXPECT_TRUE(t >= 0.0 && t <= 1.0);
        s.isPointNearCurve(PF(1, 1), 0.0);
        s.boundingBox();
    }
    // Even a point taken from the curve is not near at distance 0, so callers need a positive
    // distance.
    EXPECT_FALSE(curved.isPointNearCurve(curved.pointAtParameter(0.5), 0.0));
}

TEST(BezierNumericsTest, MergeUndoesSplit)
{
    const CD c(PD(0, 0), PD(1, 3), PD(2, -1), PD(4, 1));
    CD l, r;
    c.divideSimple(0.25, l, r);
    // The split parameter is not passed on, so merging has to recover 0.25 from the two halves
    // alone.
    const CD m = mergeSegments(l, r);
    for (const auto &pair : {std::make_pair(m.p1, c.p1), std::make_pair(m.p2, c.p2)}) {
        EXPECT_NEAR(pair.first.x, pair.second.x, 1e-12);
        EXPECT_NEAR(pair.first.y, pair.second.y, 1e-12);
    }
    const CD degenerate(PD(0, 0), PD(0, 0), PD(0, 0), PD(0, 0));
    // A segment shrunk to a point adds nothing: merging returns the other segment unchanged,
    // whichever side the point is on.
    EXPECT_EQ(mergeSegments(degenerate, r), r);
    EXPECT_EQ(mergeSegments(l, CD(l.p3, l.p3, l.p3, l.p3)), l);
    // Both pieces have their handles on their ends, so there are no handle lengths to infer a
    // split from; the result is one straight segment of the same form.
    const CD s1(PD(0, 0), PD(0, 0), PD(1, 0), PD(1, 0));
    EXPECT_EQ(mergeSegments(s1, CD(PD(1, 0), PD(1, 0), PD(2, 0), PD(2, 0))),
              CD(PD(0, 0), PD(0, 0), PD(2, 0), PD(2, 0)));
}

// Property: for random segments, the halves of any split join back to the
// original, both as a curve and through mergeSegments.
TEST(BezierNumericsTest, RandomSplitsJoinBack)
{
    std::mt19937 gen(20240607u);
    // Staying away from 0 and 1 keeps both halves long enough for their handles to be scaled back
    // without magnifying rounding too much.
    std::uniform_real_distribution<double> param(0.05, 0.95);
    for (int i = 0; i < 500; ++i) {
        const CF c = randomSegment(gen, 500);
        const double t = param(gen);
        CF l, r;
        c.divide(t, l, r);
        // The joint must be equal bit for bit, since a gap of even one rounding step would break a
        // continuous path.
        ASSERT_EQ(l.p3, r.p0);
        EXPECT_LT(distance(l.p0, c.p0), 1e-6);
        EXPECT_LT(distance(r.p3, c.p3), 1e-6);
        for (double u : {0.1, 0.5, 0.9}) {
            // A half's own parameter maps linearly onto the original: with t = 0.4 and u = 0.5,
            // the left half gives 0.2 and the right half 0.7.
            EXPECT_LT(distance(l.pointAtParameter(u), c.pointAtParameter(u * t)), 1e-3);
            EXPECT_LT(distance(r.pointAtParameter(u), c.pointAtParameter(t + u * (1 - t))), 1e-3);
        }
        const CF m = mergeSegments(l, r);
        // The bound is wider than for the curve points because recovering a handle divides by the
        // split ratio, which enlarges the float error.
        EXPECT_LT(distance(m.p1, c.p1), 0.05) << i;
        EXPECT_LT(distance(m.p2, c.p2), 0.05) << i;
        EXPECT_NEAR(l.length() + r.length(), c.length(), 1e-3 * (1 + c.length()));
    }
}
