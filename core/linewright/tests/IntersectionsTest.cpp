#include "geometry/Intersections.h"
#include "geometry/LineGeometry.h"
#include "geometry/Path.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>
#include <random>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using CF = TCubicBezier<float>;

namespace {

CF line(PF a, PF b)
{
    return CF(a, a, b, b);
}

double gap(const CF &a, const CF &b, const TPair &p)
{
    return a.pointAtParameter(p.first).distanceTo(b.pointAtParameter(p.second));
}

} // namespace

TEST(LineCrossingTest, CurveAndLine)
{
    const CF c(PF(0, 0), PF(0, 10), PF(10, 10), PF(10, 0));
    const QVector<double> roots = c.intersectionsWithLine(PF(-5, 5), PF(15, 5));
    // y of this curve is quadratic in t: two roots, not filtered to [0, 1].
    ASSERT_EQ(roots.size(), 2);
    int inRange = 0;
    for (double r : roots) {
        if (r >= 0 && r <= 1) {
            ++inRange;
            EXPECT_NEAR(c.pointAtParameter(r).y, 5.0, 1e-4);
        }
    }
    EXPECT_EQ(inRange, 2);

    double s = 0, t = 0;
    const QVector<double> hits = c.intersectionsWithLineSegment(PF(-5, 5), PF(5, 5), s, t);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_LT(c.pointAtParameter(hits[0]).x, 5.0f);
    // The crossing that missed the segment is reported through s and t.
    EXPECT_GT(s, 1.0);
    EXPECT_NEAR(c.pointAtParameter(t).x, -5 + 10 * s, 1e-3);

    // Vertical segment: measured along y.
    const QVector<double> vertical = c.intersectionsWithLineSegment(PF(5, 0), PF(5, 10));
    ASSERT_EQ(vertical.size(), 1);
    EXPECT_NEAR(vertical[0], 0.5, 1e-6);
    const QVector<double> missing = c.intersectionsWithLineSegment(PF(5, 0), PF(5, 5), s, t);
    EXPECT_TRUE(missing.isEmpty());

    // A line the polynomial meets at most linearly: non-finite roots, filtered by the segment form.
    const CF straight(PF(0, 0), PF(1, 0), PF(2, 0), PF(3, 0));
    const QVector<double> degenerate = straight.intersectionsWithLine(PF(1.5, -1), PF(1.5, 1));
    bool nonFinite = false;
    for (double r : degenerate)
        nonFinite = nonFinite || !std::isfinite(r);
    EXPECT_TRUE(nonFinite);
    EXPECT_TRUE(straight.intersectionsWithLineSegment(PF(1.5, -1), PF(1.5, 1)).size() <= 1);
}

TEST(SegmentIntersectionTest, SubdivisionDepth)
{
    struct Case
    {
        float bend;
        int depth;
    };
    // p1 lifted by bend/2 gives second differences of size bend.
    const Case cases[] = {{0.01f, 2}, {1.0f, 4}, {100.0f, 5}, {10000.0f, 7}, {0.0f, 0}};
    for (const Case &c : cases) {
        const CF seg(PF(0, 0), PF(1, c.bend / 2), PF(2, 0), PF(3, 0));
        EXPECT_EQ(subdivisionDepth(seg), c.depth) << c.bend;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(subdivisionDepth(CF(PF(0, 0), PF(nan, 0), PF(1, 1), PF(2, 0))), 0);
    EXPECT_EQ(subdivisionDepth(CF(PF(0, 0), PF(inf, 0), PF(1, 1), PF(2, 0))), 0);
    EXPECT_LE(subdivisionDepth(CF(PF(0, 0), PF(3e38f, -3e38f), PF(-3e38f, 3e38f), PF(2, 0))), 16);
}

TEST(SegmentIntersectionTest, BasicCases)
{
    // Straight segments (retracted handles) crossing once.
    const QVector<TPair> cross = findIntersections(line(PF(0, 0), PF(10, 10)), line(PF(0, 10), PF(10, 0)));
    ASSERT_EQ(cross.size(), 1);
    EXPECT_NEAR(cross[0].first, 0.5, 1e-6);
    EXPECT_NEAR(cross[0].second, 0.5, 1e-6);

    // Touching only at parameter 1 of either: nothing.
    EXPECT_TRUE(findIntersections(line(PF(0, 0), PF(10, 10)), line(PF(10, 10), PF(20, 0))).isEmpty());
    EXPECT_TRUE(findIntersections(line(PF(0, 0), PF(5, 5)), line(PF(0, 10), PF(5, 5))).isEmpty());
    // ...but parameter 0 counts.
    EXPECT_EQ(findIntersections(line(PF(5, 5), PF(10, 10)), line(PF(0, 10), PF(10, 0))).size(), 1);

    // Disjoint control boxes.
    EXPECT_TRUE(findIntersections(line(PF(0, 0), PF(1, 1)), line(PF(5, 5), PF(6, 7))).isEmpty());

    // A curve crossed twice.
    const CF arch(PF(0, 0), PF(0, 100), PF(100, 100), PF(100, 0));
    const CF bar = line(PF(-10, 50), PF(110, 50));
    const QVector<TPair> two = findIntersections(arch, bar);
    ASSERT_EQ(two.size(), 2);
    for (const TPair &p : two)
        EXPECT_LT(gap(arch, bar, p), 0.5);
}

TEST(SegmentIntersectionTest, CrossingOnASubdivisionBoundaryIsReportedOnce)
{
    // The crossings lie at dyadic parameters, where neighbouring leaves share a
    // chord end: (0.5, 0.5), (0.25, 0.75), (0.75, 0.25) and (0.5, 0.25).
    struct Case
    {
        CF a, b;
    };
    const CF arch(PF(0, 0), PF(0, 40), PF(40, 40), PF(40, 0));
    const PF top = arch.pointAtParameter(0.5); // (20, 30) exactly
    const Case cases[] = {
        {line(PF(0, 0), PF(8, 8)), line(PF(0, 8), PF(8, 0))},
        {line(PF(0, 0), PF(8, 0)), line(PF(2, 6), PF(2, -2))},
        {line(PF(0, 0), PF(8, 0)), line(PF(6, -2), PF(6, 6))},
        {arch, line(PF(20, 33), PF(20, 29))},
        {arch, line(top - PF(3, 3), top + PF(3, 3))},
        // Touching the top of the arch, where the neighbouring chords turn the other way.
        {arch, line(top - PF(10, 0), top + PF(10, 0))},
        {arch, line(top + PF(10, 0), top - PF(10, 0))},
        // At the very start of the first segment.
        {line(PF(5, 5), PF(10, 10)), line(PF(0, 10), PF(10, 0))},
    };
    for (const Case &c : cases) {
        const QVector<TPair> found = findIntersections(c.a, c.b);
        ASSERT_EQ(found.size(), 1) << c.b.p0.x << "," << c.b.p0.y;
        // Retracted handles run at uneven speed, so a leaf's linear parameter is a little off.
        EXPECT_LT(gap(c.a, c.b, found[0]), 0.05);
    }
}

// Property: crossings of random curves with random straight lines agree with the
// analytic line solution, once each, to the search's tolerance.
TEST(SegmentIntersectionTest, RandomCurvesAgainstAnalyticLineCrossings)
{
    std::mt19937 gen(20240607u);
    std::uniform_real_distribution<double> d(0.0, 100.0);
    auto pt = [&] { return PF(d(gen), d(gen)); };
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        const CF curve(pt(), pt(), pt(), pt());
        const PF a = pt(), b = pt();
        // Keep clear of the half-open ends, where the two forms legitimately differ.
        const QVector<double> analytic = curve.intersectionsWithLineSegment(a, b);
        bool nearEnd = false;
        for (double r : analytic)
            nearEnd = nearEnd || r < 0.02 || r > 0.98;
        const QVector<double> all = curve.intersectionsWithLine(a, b);
        for (double r : all) {
            if (!std::isfinite(r) || std::abs(r) < 0.02 || std::abs(r - 1) < 0.02)
                nearEnd = true;
            if (r >= 0 && r < 1) {
                const PF p = curve.pointAtParameter(r);
                const double u = projectPointToLine(p, a, b);
                nearEnd = nearEnd || std::abs(u) < 0.02 || std::abs(u - 1) < 0.02;
            }
        }
        if (nearEnd)
            continue;
        const CF seg = line(a, b);
        const QVector<TPair> found = findIntersections(curve, seg);
        // Nearly tangent crossings may merge or split in the chord approximation; skip
        // pairs whose analytic roots are close together.
        bool closeRoots = false;
        for (int x = 0; x < analytic.size(); ++x)
            for (int y = x + 1; y < analytic.size(); ++y)
                closeRoots = closeRoots || std::abs(analytic[x] - analytic[y]) < 0.05;
        if (closeRoots)
            continue;
        ++compared;
        ASSERT_EQ(found.size(), analytic.size()) << i;
        for (const TPair &p : found) {
            EXPECT_LT(gap(curve, seg, p), 0.5) << i;
            double nearest = 1e9;
            for (double r : analytic)
                nearest = std::min(nearest, std::abs(r - p.first));
            EXPECT_LT(nearest, 0.02) << i;
        }
    }
    EXPECT_GT(compared, 150);
}

TEST(SegmentIntersectionTest, BadInputTerminates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Every pair that comes back lies on both segments, whatever the input.
    // The ends are the end points themselves: the polynomial form gives 0 * inf there.
    auto at = [](const CF &c, double t) { return t == 0.0 ? c.p0 : t == 1.0 ? c.p3 : c.pointAtParameter(t); };
    auto expectMeetings = [&](const CF &a, const CF &b, const QVector<TPair> &pairs, double tolerance) {
        for (const TPair &p : pairs) {
            SCOPED_TRACE(::testing::Message() << "pair " << p.first << ", " << p.second);
            EXPECT_TRUE(p.first >= 0.0 && p.first <= 1.0);
            EXPECT_TRUE(p.second >= 0.0 && p.second <= 1.0);
            EXPECT_LE(at(a, p.first).distanceTo(at(b, p.second)), tolerance);
        }
    };
    // The pairs at shared end points, where nothing in between can be told.
    auto endPairs = [](const QVector<TPair> &pairs) {
        QStringList ends;
        for (const TPair &p : pairs)
            ends << QStringLiteral("%1,%2").arg(p.first).arg(p.second);
        ends.sort();
        return ends.join(QLatin1Char(' ')).toStdString();
    };
    const CF curve(PF(0, 0), PF(0, 100), PF(100, 100), PF(100, 0));

    // Control points that are not numbers: nothing but the shared ends can meet.
    const CF undefined(PF(0, 0), PF(nan, nan), PF(50, 50), PF(100, 0));
    for (const QVector<TPair> &pairs : {findIntersections(curve, undefined), findIntersections(undefined, curve)}) {
        expectMeetings(curve, undefined, pairs, 1e-3);
        const std::string ends = endPairs(pairs);
        EXPECT_TRUE(ends == "0,0" || ends == "1,1" || ends == "0,0 1,1") << ends;
    }

    // Infinite control points: likewise, the shared start alone.
    const CF infinite(PF(0, 0), PF(inf, 0), PF(0, -inf), PF(1, 1));
    const QVector<TPair> withInfinite = findIntersections(infinite, curve);
    expectMeetings(infinite, curve, withInfinite, 1e-3);
    EXPECT_EQ(endPairs(withInfinite), "0,0");

    // Degenerate: all four points equal, on the curve at its middle.
    const CF dot(PF(50, 75), PF(50, 75), PF(50, 75), PF(50, 75));
    const QVector<TPair> atDot = findIntersections(dot, curve);
    EXPECT_LE(atDot.size(), 1);
    expectMeetings(dot, curve, atDot, 1e-2);
    for (const TPair &p : atDot)
        EXPECT_NEAR(p.second, 0.5, 1e-3);

    // A segment against itself: bounded, however many leaves meet, and each on the curve.
    const QVector<TPair> self = findIntersections(curve, curve);
    EXPECT_LT(self.size(), 4096);
    expectMeetings(curve, curve, self, 1e-2);

    // Huge coordinates are capped in depth; the two arches still cross twice.
    const CF huge(PF(-1e30f, 0), PF(0, 1e30f), PF(1e30f, 1e30f), PF(1e30f, 0));
    const CF huge2(PF(-1e30f, 1e30f), PF(0, -1e30f), PF(1e30f, 0), PF(1e30f, 1e30f));
    const QVector<TPair> crossings = findIntersections(huge, huge2);
    EXPECT_GE(crossings.size(), 2);
    expectMeetings(huge, huge2, crossings, 1e27);
}

TEST(PathIntersectionTest, PathPairsAndSelfIntersections)
{
    IntrusivePointer<Path> square(Path::create());
    square->addRectangle(0, 0, 10, 10);
    square->setClosed(true);
    IntrusivePointer<Path> diagonal(Path::create());
    diagonal->addPoint(PF(-5, 5));
    diagonal->addPoint(PF(15, 5));

    const QVector<TPair> found = findIntersections(square.data(), diagonal.data(), false);
    ASSERT_EQ(found.size(), 2);
    for (const TPair &p : found) {
        EXPECT_NEAR(square->pointAtParameter(p.first).y, 5.0, 1e-3);
        EXPECT_NEAR(diagonal->pointAtParameter(p.second).y, 5.0, 1e-3);
    }

    // Open paths: the closing chords take part only with closePaths.
    IntrusivePointer<Path> u(Path::create());
    for (PF q : {PF(0, 10), PF(0, 0), PF(20, 0), PF(20, 10)})
        u->addPoint(q);
    IntrusivePointer<Path> bar(Path::create());
    bar->addPoint(PF(10, 5));
    bar->addPoint(PF(10, 20));
    EXPECT_TRUE(findIntersections(u.data(), bar.data(), false).isEmpty());
    // u's chord meets the bar and the bar's own chord back over it: two pairs.
    const QVector<TPair> closedPairs = findIntersections(u.data(), bar.data(), true);
    ASSERT_EQ(closedPairs.size(), 2);
    for (const TPair &p : closedPairs) {
        EXPECT_GE(p.first, 3.0);
        EXPECT_NEAR(u->pointAtParameter(p.first).x, 10.0, 0.05);
    }

    // A crossing at a knot of the first path is reported once.
    IntrusivePointer<Path> bent(Path::create());
    for (PF q : {PF(0, 0), PF(10, 5), PF(20, 0)})
        bent->addPoint(q);
    IntrusivePointer<Path> vertical(Path::create());
    vertical->addPoint(PF(10, -10));
    vertical->addPoint(PF(10, 20));
    const QVector<TPair> atKnot = findIntersections(bent.data(), vertical.data(), false);
    ASSERT_EQ(atKnot.size(), 1);
    EXPECT_NEAR(atKnot[0].first, 1.0, 1e-6);

    // Seam segments are skipped.
    IntrusivePointer<Path> seam = square->clone();
    seam->setKnotType(0, Path::Knot::Seam);
    seam->setKnotType(1, Path::Knot::Seam);
    IntrusivePointer<Path> topBar(Path::create());
    topBar->addPoint(PF(5, -5));
    topBar->addPoint(PF(5, 15));
    EXPECT_EQ(findIntersections(square.data(), topBar.data(), false).size(), 2);
    EXPECT_EQ(findIntersections(seam.data(), topBar.data(), false).size(), 1);

    // A figure eight crosses itself once, reported from both sides.
    IntrusivePointer<Path> eight(Path::create());
    for (PF q : {PF(0, 0), PF(10, 10), PF(10, 0), PF(0, 10)})
        eight->addPoint(q);
    eight->setClosed(true);
    const QVector<TPair> self = findIntersections(eight.data(), eight.data(), false);
    ASSERT_EQ(self.size(), 2);
    EXPECT_NEAR(self[0].first, self[1].second, 1e-9);
    EXPECT_NEAR(self[0].second, self[1].first, 1e-9);
    EXPECT_TRUE(findIntersections(IntrusivePointer<Path>(Path::create()).data(), false).isEmpty());
    // Curved neighbours share a knot at parameter 1 of one of them: not a crossing.
    IntrusivePointer<Path> circle(Path::create());
    circle->addCircle(PF(13.7f, -4.1f), 37.3);
    circle->setClosed(true, Path::KeepClosingCurve);
    EXPECT_TRUE(findIntersections(circle.data(), false).isEmpty());
    IntrusivePointer<Path> rounded(Path::create());
    rounded->addRoundRectangle(1.3, 2.7, 100, 50, 10, 7);
    rounded->setClosed(true, Path::KeepClosingCurve);
    EXPECT_TRUE(findIntersections(rounded.data(), true).isEmpty());
}
