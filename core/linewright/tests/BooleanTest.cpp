#include "geometry/BooleanOp.h"
#include "geometry/ContainmentTree.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>

#include <cmath>
#include <ctime>
#include <limits>
#include <random>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using PathList = QVector<IntrusivePointer<Path>>;

namespace {

const double kPi = 3.141592653589793;

IntrusivePointer<Path> disc(float x, float y, double r)
{
    IntrusivePointer<Path> p(Path::create());
    p->addCircle(PF(x, y), r);
    p->setClosed(true, Path::KeepClosingCurve);
    return p;
}

IntrusivePointer<Path> polygon(const QVector<PF> &points)
{
    IntrusivePointer<Path> p(Path::create());
    for (const PF &q : points)
        p->addPoint(q);
    p->setClosed(true);
    return p;
}

// Exact for cubics: x dy/dt is a polynomial of degree 5, and 4-point
// Gauss-Legendre integrates degree 7. Positive for clockwise on screen.
double signedArea(const Path &p)
{
    static const double nodes[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
    static const double weights[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
    double area = 0.0;
    const int n = p.isClosed() ? p.numSegments() : p.numKnots();
    for (int i = 0; i < n; ++i) {
        const TCubicBezier<double> c(p.segment(i));
        for (int k = 0; k < 4; ++k) {
            const double t = 0.5 * (nodes[k] + 1.0);
            const TPoint2D<double> q = c.pointAtParameter(t);
            const TPoint2D<double> d = c.firstDerivativeAtParameter(t);
            area += 0.5 * weights[k] * 0.5 * (q.x * d.y - q.y * d.x);
        }
    }
    return area;
}

double totalArea(const PathList &paths)
{
    double sum = 0.0;
    for (const IntrusivePointer<Path> &p : paths)
        sum += std::abs(signedArea(*p));
    return sum;
}

double nestedArea(const QVector<PathList> &compounds)
{
    double sum = 0.0;
    for (const PathList &c : compounds)
        for (const IntrusivePointer<Path> &p : c)
            sum += signedArea(*p);
    return sum;
}

// Nests a flat result so outlines and holes take opposite orientations.
QVector<PathList> nestedCopy(const PathList &paths)
{
    PathList copies;
    for (const IntrusivePointer<Path> &p : paths)
        copies.append(IntrusivePointer<Path>(p->clone()));
    ContainmentTree tree(copies, IntrusivePointer<Path>(), false);
    tree.alternateWinding();
    return tree.compoundPaths();
}

bool evenOdd(const PathList &paths, const PF &p)
{
    return contains(paths, p, Qt::OddEvenFill);
}

// Nearest distance from p to any segment of the paths.
double boundaryDistance(const PathList &paths, const PF &p)
{
    double best = 1e30;
    for (const IntrusivePointer<Path> &path : paths)
        best = std::min(best, double((path->closestPointTo(p, nullptr) - p).length()));
    return best;
}

bool rule(BooleanOp::Op op, bool a, bool b)
{
    switch (op) {
    case BooleanOp::Union:
        return a || b;
    case BooleanOp::Intersection:
        return a && b;
    case BooleanOp::Difference:
        return a && !b;
    case BooleanOp::InverseDifference:
        return b && !a;
    case BooleanOp::Exclusion:
        return a != b;
    default:
        return false;
    }
}

// A star-shaped (so simple) polygon around centre with radii drawn from gen.
IntrusivePointer<Path> randomStar(std::mt19937 &gen, PF centre, int n)
{
    std::uniform_real_distribution<double> radius(20, 60);
    QVector<PF> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * (i + 0.3 * std::uniform_real_distribution<double>(0, 1)(gen)) / n;
        const double r = radius(gen);
        points.append(PF(centre.x + r * std::cos(a), centre.y + r * std::sin(a)));
    }
    return polygon(points);
}

} // namespace

TEST(BooleanOpTest, OverlappingDiscsMatchAnalyticAreas)
{
    const double r = 50, d = 40;
    const PathList a{disc(0, 0, r)};
    const PathList b{disc(d, 0, r)};
    const double lens = 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
    const double circle = kPi * r * r;
    struct Case
    {
        BooleanOp::Op op;
        double area;
        int loops;
    };
    const Case cases[] = {
        {BooleanOp::Union, 2 * circle - lens, 1},       {BooleanOp::Intersection, lens, 1},
        {BooleanOp::Difference, circle - lens, 1},      {BooleanOp::InverseDifference, circle - lens, 1},
        {BooleanOp::Exclusion, 2 * (circle - lens), 2}, {BooleanOp::Trim, lens, 1},
        {BooleanOp::Division, 2 * circle - lens, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.op));
        const PathList result = booleanOp(a, b, c.op, true);
        ASSERT_EQ(result.size(), c.loops);
        // The discs are cubic approximations of circles, a few 1e-4 off in area.
        EXPECT_NEAR(totalArea(result), c.area, 1e-3 * c.area);
        for (const IntrusivePointer<Path> &p : result)
            EXPECT_TRUE(p->isClosed());
    }
    // The operands are only read.
    EXPECT_EQ(a[0]->numKnots(), 4);
    EXPECT_TRUE(a[0]->isClockwise());
    EXPECT_TRUE(booleanOp(a, b, BooleanOp::Op(42), true).isEmpty());
}

TEST(BooleanOpTest, IdenticalEmptyAndUntouchedOperands)
{
    const PathList a{disc(0, 0, 50)};
    EXPECT_TRUE(booleanOp(a, a, BooleanOp::Difference, true).isEmpty());
    EXPECT_TRUE(booleanOp(a, a, BooleanOp::InverseDifference, true).isEmpty());
    EXPECT_TRUE(booleanOp(PathList(), PathList(), BooleanOp::Difference, true).isEmpty());

    const PathList empty;
    struct Case
    {
        const char *name;
        PathList x, y;
        BooleanOp::Op op;
        int count;
    };
    const PathList inner{disc(0, 0, 10)};
    const Case cases[] = {
        {"union with empty A", empty, a, BooleanOp::Union, 1},
        {"inverse difference, empty A", empty, a, BooleanOp::InverseDifference, 1},
        {"intersection, empty A", empty, a, BooleanOp::Intersection, 0},
        {"difference, empty A", empty, a, BooleanOp::Difference, 0},
        {"union with empty B", a, empty, BooleanOp::Union, 1},
        {"difference, empty B", a, empty, BooleanOp::Difference, 1},
        {"intersection, empty B", a, empty, BooleanOp::Intersection, 0},
        {"inverse difference, empty B", a, empty, BooleanOp::InverseDifference, 0},
        // A path of B inside A survives Difference as a hole.
        {"hole", a, inner, BooleanOp::Difference, 2},
        {"inner kept by intersection", a, inner, BooleanOp::Intersection, 1},
        {"split pieces need crossings", a, inner, BooleanOp::SplitBoth, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PathList result = booleanOp(c.x, c.y, c.op, true);
        ASSERT_EQ(result.size(), c.count);
        for (const IntrusivePointer<Path> &p : result) {
            for (const IntrusivePointer<Path> &q : c.x + c.y)
                EXPECT_NE(p.data(), q.data()); // clones, never the operands' objects
        }
    }
}

TEST(BooleanOpTest, SplittingReturnsCutPieces)
{
    const PathList a{disc(0, 0, 50)};
    const PathList b{disc(40, 0, 50)};
    const PathList first = booleanOp(a, b, BooleanOp::SplitFirst, true);
    const PathList both = booleanOp(a, b, BooleanOp::SplitBoth, true);
    const PathList inside = booleanOp(a, b, BooleanOp::ClipInside, true);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(both.size(), 4);
    ASSERT_EQ(inside.size(), 1);
    for (const IntrusivePointer<Path> &p : first)
        EXPECT_FALSE(p->isClosed());
    // The inside piece of A lies in B; pieces meet at the crossings.
    EXPECT_TRUE(b[0]->contains(inside[0]->pointAtParameter(inside[0]->numSegments() / 2.0), Qt::OddEvenFill));
    const PF c0 = first[0]->lastKnot().point;
    const PF c1 = first[1]->firstKnot().point;
    EXPECT_LT((c0 - c1).length(), 1e-3);
    EXPECT_NEAR(c0.x, 20, 1e-3);
}

TEST(BooleanOpTest, WindingOfResultsFollowsTheRule)
{
    std::mt19937 gen(1234);
    std::uniform_real_distribution<double> coord(-80, 80);
    const BooleanOp::Op ops[] = {BooleanOp::Union, BooleanOp::Intersection, BooleanOp::Difference,
                                 BooleanOp::InverseDifference, BooleanOp::Exclusion};
    int checked = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const PathList a{randomStar(gen, PF(coord(gen) * 0.3, coord(gen) * 0.3), 7 + round % 5)};
        PathList b{randomStar(gen, PF(coord(gen) * 0.3, coord(gen) * 0.3), 5 + round % 4)};
        if (round % 3 == 0)
            b.append(disc(float(coord(gen) * 0.5), float(coord(gen) * 0.5), 15)); // a second island or a hole
        for (BooleanOp::Op op : ops) {
            SCOPED_TRACE(int(op));
            const PathList result = booleanOp(a, b, op, true);
            for (int k = 0; k < 60; ++k) {
                const PF p(coord(gen), coord(gen));
                if (boundaryDistance(a + b, p) < 0.5)
                    continue;
                ++checked;
                EXPECT_EQ(evenOdd(result, p), rule(op, evenOdd(a, p), evenOdd(b, p))) << p.x << "," << p.y;
            }
        }
    }
    EXPECT_GT(checked, 2000);
}

TEST(BooleanOpTest, ManyOperands)
{
    // Three discs like a Venn diagram: Exclusion keeps regions covered once or
    // three times.
    const QVector<PathList> venn{{disc(0, 0, 40)}, {disc(40, 0, 40)}, {disc(20, 35, 40)}};
    const QVector<PathList> excl = booleanOp(venn, BooleanOp::Exclusion, true);
    std::mt19937 gen(99);
    std::uniform_real_distribution<double> coord(-50, 90);
    PathList flat;
    for (const PathList &c : excl)
        flat += c;
    PathList all;
    for (const PathList &o : venn)
        all += o;
    for (int k = 0; k < 400; ++k) {
        const PF p(coord(gen), coord(gen));
        if (boundaryDistance(all, p) < 0.5)
            continue;
        int covered = 0;
        for (const PathList &o : venn)
            covered += evenOdd(o, p) ? 1 : 0;
        EXPECT_EQ(evenOdd(flat, p), covered % 2 == 1) << p.x << "," << p.y;
    }

    // Division of a disc inside another: one compound path, the inner a hole.
    const IntrusivePointer<Path> outer = disc(0, 0, 50);
    const IntrusivePointer<Path> inner = disc(0, 0, 20);
    inner->reverse();
    const QVector<PathList> division = booleanOp(QVector<PathList>{{outer}, {inner}}, BooleanOp::Division, true);
    ASSERT_EQ(division.size(), 1);
    ASSERT_EQ(division[0].size(), 2);
    EXPECT_TRUE(division[0][0]->isClockwise());
    EXPECT_FALSE(division[0][1]->isClockwise());
    EXPECT_NEAR(nestedArea(division), kPi * (2500 - 400), 1.5);

    // Trim: O0 with each other operand in turn; one operand gives nothing.
    const QVector<PathList> trim = booleanOp(venn, BooleanOp::Trim, true);
    EXPECT_EQ(trim.size(), 2);
    EXPECT_TRUE(booleanOp(QVector<PathList>{venn[0]}, BooleanOp::Trim, true).isEmpty());
    EXPECT_TRUE(booleanOp(QVector<PathList>(), BooleanOp::Union, true).isEmpty());

    // A lone operand comes back as copies; the caller's reversed path stays reversed.
    const QVector<PathList> lone = booleanOp(QVector<PathList>{{inner}}, BooleanOp::Union, true);
    ASSERT_EQ(lone.size(), 1);
    EXPECT_NE(lone[0][0].data(), inner.data());
    EXPECT_FALSE(inner->isClockwise());
    EXPECT_TRUE(lone[0][0]->isClockwise());

    // A folded union of three overlapping discs is one outline.
    const QVector<PathList> merged = booleanOp(venn, BooleanOp::Union, true);
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].size(), 1);
}

TEST(BooleanOpTest, TouchingAndSharedEdges)
{
    // Outlines that share edges or meet at corners: the result still follows
    // the rule everywhere away from the boundaries, and the areas are exact to
    // the tiny move that resolves the contact.
    auto rect = [](float x, float y, float w, float h) {
        return polygon({PF(x, y), PF(x + w, y), PF(x + w, y + h), PF(x, y + h)});
    };
    struct Case
    {
        const char *name;
        PathList a, b;
        double unionArea, intersectionArea;
    };
    const Case cases[] = {
        {"shared baseline", {rect(0, 0, 30, 30)}, {rect(10, 0, 30, 30)}, 1200, 600},
        {"side by side", {rect(0, 0, 30, 30)}, {rect(30, 0, 30, 30)}, 1800, 0},
        {"corner to corner", {rect(0, 0, 30, 30)}, {rect(30, 30, 30, 30)}, 1800, 0},
        {"equal copies", {rect(0, 0, 30, 30)}, {rect(0, 0, 30, 30)}, 900, 900},
        {"inside, one edge shared", {rect(0, 0, 30, 30)}, {rect(0, 10, 10, 10)}, 900, 100},
        {"equal discs", {disc(0, 0, 20)}, {disc(0, 0, 20)}, kPi * 400, kPi * 400},
    };
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> coord(-30, 70);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PathList u = booleanOp(c.a, c.b, BooleanOp::Union, true);
        const PathList i = booleanOp(c.a, c.b, BooleanOp::Intersection, true);
        const double tolerance = 0.01 * std::max(c.unionArea, 100.0);
        EXPECT_NEAR(nestedArea(nestedCopy(u)), c.unionArea, tolerance);
        EXPECT_NEAR(nestedArea(nestedCopy(i)), c.intersectionArea, tolerance);
        for (int k = 0; k < 200; ++k) {
            const PF p(coord(gen), coord(gen));
            if (boundaryDistance(c.a + c.b, p) < 0.5)
                continue;
            EXPECT_EQ(evenOdd(u, p), evenOdd(c.a, p) || evenOdd(c.b, p)) << p.x << "," << p.y;
            EXPECT_EQ(evenOdd(i, p), evenOdd(c.a, p) && evenOdd(c.b, p)) << p.x << "," << p.y;
        }
    }
}

namespace {

using Polygon = QVector<TPoint2D<double>>;

double shoelace(const Polygon &p)
{
    double a = 0.0;
    for (int i = 0; i < p.size(); ++i) {
        const TPoint2D<double> &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - u.y * v.x;
    }
    return std::abs(a) / 2.0;
}

// The part of subject inside the convex clip polygon (both counter-clockwise
// in y-up terms or both clockwise), in doubles.
Polygon clipConvex(const Polygon &subject, const Polygon &clip)
{
    double orientation = 0.0;
    for (int i = 0; i < clip.size(); ++i) {
        const TPoint2D<double> &u = clip[i], &v = clip[(i + 1) % clip.size()];
        orientation += u.x * v.y - u.y * v.x;
    }
    Polygon out = subject;
    for (int i = 0; i < clip.size() && !out.isEmpty(); ++i) {
        const TPoint2D<double> a = clip[i], b = clip[(i + 1) % clip.size()];
        auto side = [&](const TPoint2D<double> &p) {
            return orientation * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x));
        };
        const Polygon in = out;
        out.clear();
        for (int k = 0; k < in.size(); ++k) {
            const TPoint2D<double> &p = in[k], &q = in[(k + 1) % in.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0)
                out.append(p);
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                out.append(TPoint2D<double>(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)));
            }
        }
    }
    return out;
}

// The polygon as the kernel stores it: coordinates rounded to float.
Polygon stored(const QVector<PF> &points)
{
    Polygon p;
    for (const PF &q : points)
        p.append(TPoint2D<double>(q.x, q.y));
    return p;
}

} // namespace

TEST(BooleanOpTest, ConvexPairsGiveExactAreas)
{
    struct Row
    {
        const char *name;
        QVector<PF> a, b;
    };
    const Row rows[] = {
        // B's edge cuts A's corner 0.004 from the vertex: two genuine crossings
        // 0.0057 apart, which must not be taken for one.
        {"crossings 0.0057 apart near a vertex",
         {PF(0, 0), PF(1000, 0), PF(1000, 1000), PF(0, 1000)},
         {PF(900, 900), PF(1049.996f, 950), PF(950, 1049.996f)}},
        {"the same a thousand times smaller",
         {PF(0, 0), PF(1, 0), PF(1, 1), PF(0, 1)},
         {PF(0.9f, 0.9f), PF(1.049996f, 0.95f), PF(0.95f, 1.049996f)}},
        {"overlapping squares",
         {PF(0, 0), PF(100, 0), PF(100, 100), PF(0, 100)},
         {PF(50, 30), PF(150, 30), PF(150, 130), PF(50, 130)}},
        {"triangle through a square",
         {PF(0, 0), PF(100, 0), PF(100, 100), PF(0, 100)},
         {PF(-20, 40), PF(130, 10), PF(60, 140)}},
        {"sliver across a hexagon",
         {PF(50, 0), PF(100, 25), PF(100, 75), PF(50, 100), PF(0, 75), PF(0, 25)},
         {PF(-10, 49.99f), PF(110, 49.99f), PF(110, 50.01f), PF(-10, 50.01f)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const PathList a{polygon(row.a)}, b{polygon(row.b)};
        const double areaA = shoelace(stored(row.a)), areaB = shoelace(stored(row.b));
        const double both = shoelace(clipConvex(stored(row.a), stored(row.b)));
        const double tolerance = 1e-6 * (areaA + areaB);
        const struct
        {
            BooleanOp::Op op;
            double area;
        } expected[] = {{BooleanOp::Intersection, both},
                        {BooleanOp::Union, areaA + areaB - both},
                        {BooleanOp::Difference, areaA - both},
                        {BooleanOp::InverseDifference, areaB - both}};
        for (const auto &e : expected) {
            SCOPED_TRACE(int(e.op));
            EXPECT_NEAR(std::abs(nestedArea(nestedCopy(booleanOp(a, b, e.op, true)))), e.area, tolerance);
        }
    }
}

// Outlines of one operand that touch or run along each other are resolved
// first and answered, silently; so is what simplify makes of crossing outlines.
TEST(BooleanOpTest, OperandsThatTouchThemselvesAreResolvedAndAnswered)
{
    const PathList square{polygon({PF(0, 0), PF(100, 0), PF(100, 100), PF(0, 100)})};
    struct Row
    {
        const char *name;
        PathList operand;
        double area; // of the operand alone
        double insideSquare; // of its part inside the square
    };
    const Row rows[] = {
        // The notch's tip rests on the bottom edge.
        {"vertex on its own edge",
         {polygon({PF(20, 20), PF(120, 20), PF(120, 120), PF(80, 120), PF(70, 20.0f), PF(60, 120), PF(20, 120)})},
         9000.0,
         80.0 * 80.0 - 640.0},
        {"two outlines sharing an edge",
         {polygon({PF(20, 20), PF(60, 20), PF(60, 60), PF(20, 60)}),
          polygon({PF(60, 20), PF(100, 20), PF(100, 60), PF(60, 60)})},
         3200.0,
         3200.0},
        {"an edge doubling back",
         {polygon({PF(20, 20), PF(120, 20), PF(120, 80), PF(70, 80), PF(140, 80), PF(20, 80)})},
         6000.0,
         4800.0},
        {"simplify's own outline of two crossing squares",
         simplify({polygon({PF(20, 20), PF(60, 20), PF(60, 60), PF(20, 60)}),
                   polygon({PF(40, 40), PF(80, 40), PF(80, 80), PF(40, 80)})}),
         2800.0, 2800.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.operand.isEmpty());
        const struct
        {
            BooleanOp::Op op;
            double area;
        } expected[] = {{BooleanOp::Intersection, row.insideSquare},
                        {BooleanOp::Union, 10000.0 + row.area - row.insideSquare},
                        {BooleanOp::Difference, 10000.0 - row.insideSquare},
                        {BooleanOp::InverseDifference, row.area - row.insideSquare}};
        for (const auto &e : expected) {
            SCOPED_TRACE(int(e.op));
            testing::internal::CaptureStdout();
            const PathList result = booleanOp(square, row.operand, e.op, true);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            EXPECT_NEAR(std::abs(nestedArea(nestedCopy(result))), e.area, 1.0);
        }
        testing::internal::CaptureStdout();
        const QVector<PathList> folded = booleanOp(QVector<PathList>{row.operand, square}, BooleanOp::Union, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_NEAR(std::abs(nestedArea(folded)), 10000.0 + row.area - row.insideSquare, 1.0);
    }
    // Outlines of one operand that cross are read with the even-odd rule and accepted.
    const PathList crossing{polygon({PF(20, 20), PF(60, 20), PF(60, 60), PF(20, 60)}),
                            polygon({PF(40, 40), PF(80, 40), PF(80, 80), PF(40, 80)})};
    testing::internal::CaptureStdout();
    const PathList kept = booleanOp(square, crossing, BooleanOp::Intersection, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int x = 1; x < 100; x += 3) {
        for (int y = 1; y < 100; y += 3) {
            const PF p(x + 0.5f, y + 0.5f);
            EXPECT_EQ(evenOdd(kept, p), evenOdd(crossing, p)) << p.x << "," << p.y;
        }
    }
}

TEST(BooleanOpTest, BadInputGivesDefinedResults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PathList a{disc(0, 0, 50)};
    IntrusivePointer<Path> open(Path::create());
    open->addPoint(PF(-100, 0));
    open->addPoint(PF(100, 0));
    const QVector<PathList> bad{
        {polygon({PF(0, 0), PF(100, 100), PF(100, 0), PF(0, 100)})}, // self-crossing
        {polygon({PF(5, 5), PF(5, 5), PF(5, 5)})},
        {polygon({PF(0, 0), PF(nan, 10), PF(10, 10)})},
        {IntrusivePointer<Path>(Path::create())},
        {open},
    };
    for (const PathList &b : bad) {
        for (int op = 0; op <= 9; ++op) {
            booleanOp(a, b, BooleanOp::Op(op), true);
            booleanOp(b, a, BooleanOp::Op(op), false);
        }
        booleanOp(QVector<PathList>{a, b, a}, BooleanOp::Exclusion, true);
        simplify(b + a);
    }
    // With closePaths false an open path's closing chord takes no part.
    IntrusivePointer<Path> cup(Path::create());
    for (const PF &q : {PF(-100, -100), PF(-100, 100), PF(100, 100), PF(100, -100)})
        cup->addPoint(q);
    EXPECT_TRUE(booleanOp(a, PathList{cup}, BooleanOp::SplitFirst, false).isEmpty());
}

TEST(ContainmentTreeTest, NestingAndOrientation)
{
    // Three nested circles, given counter-clockwise and out of order.
    PathList circles{disc(0, 0, 20), disc(0, 0, 50), disc(0, 0, 35), disc(200, 0, 10)};
    for (const IntrusivePointer<Path> &c : circles)
        c->reverse();
    ContainmentTree tree(circles, IntrusivePointer<Path>(), false);
    const QVector<PathList> compounds = tree.compoundPaths();
    // Children are listed by ascending box area: the small far circle first.
    ASSERT_EQ(compounds.size(), 2);
    ASSERT_EQ(compounds[0].size(), 1);
    EXPECT_EQ(compounds[0][0].data(), circles[3].data());
    ASSERT_EQ(compounds[1].size(), 3);
    EXPECT_EQ(compounds[1][0].data(), circles[1].data());
    EXPECT_EQ(compounds[1][1].data(), circles[2].data());
    EXPECT_EQ(compounds[1][2].data(), circles[0].data());
    tree.alternateWinding();
    EXPECT_TRUE(circles[1]->isClockwise());
    EXPECT_FALSE(circles[2]->isClockwise());
    EXPECT_TRUE(circles[0]->isClockwise());
    EXPECT_TRUE(circles[3]->isClockwise());

    // The inverted path starts its subtree the other way round.
    ContainmentTree inverted(circles, circles[1], false);
    inverted.alternateWinding();
    EXPECT_FALSE(circles[1]->isClockwise());
    EXPECT_TRUE(circles[2]->isClockwise());

    // Loose nesting takes a path in the notch of an L shape under it.
    const IntrusivePointer<Path> ell
        = polygon({PF(0, 0), PF(100, 0), PF(100, 30), PF(30, 30), PF(30, 100), PF(0, 100)});
    const IntrusivePointer<Path> notch = polygon({PF(60, 60), PF(90, 60), PF(90, 90), PF(60, 90)});
    EXPECT_EQ(ContainmentTree(PathList{ell, notch}, IntrusivePointer<Path>(), false).compoundPaths().size(), 2);
    ContainmentTree loose(PathList{ell, notch}, IntrusivePointer<Path>(), true);
    ASSERT_EQ(loose.compoundPaths().size(), 1);
    loose.alternateWinding();
    EXPECT_NE(ell->isClockwise(), notch->isClockwise());

    // Copies are deep: both can be destroyed, and each lists the same paths.
    ContainmentTree *copy = new ContainmentTree(tree);
    ContainmentTree assigned(PathList(), IntrusivePointer<Path>(), false);
    assigned = *copy;
    delete copy;
    EXPECT_EQ(assigned.compoundPaths().size(), 2);
    EXPECT_NE(assigned.children()[0], tree.children()[0]);
    EXPECT_TRUE(ContainmentTree(PathList(), IntrusivePointer<Path>(), true).compoundPaths().isEmpty());
}

TEST(SimplifyTest, OutlinesComeOnce)
{
    const PathList pair{disc(0, 0, 50), disc(40, 0, 50)};
    const PathList outline = simplify(pair);
    ASSERT_EQ(outline.size(), 1);
    const double r = 50, d = 40;
    const double lens = 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
    EXPECT_NEAR(std::abs(signedArea(*outline[0])), 2 * kPi * r * r - lens, 2e-3 * kPi * r * r);

    // A figure eight keeps both lobes, each once.
    const PathList eight{polygon({PF(0, 0), PF(100, 100), PF(100, 0), PF(0, 100)})};
    const PathList lobes = simplify(eight);
    ASSERT_EQ(lobes.size(), 2);
    EXPECT_NEAR(totalArea(lobes), 5000, 1e-2);

    EXPECT_TRUE(simplify(PathList{disc(0, 0, 10), disc(100, 0, 10)}).isEmpty());
    EXPECT_TRUE(simplify(PathList()).isEmpty());
    EXPECT_EQ(pair[0]->numKnots(), 4); // the input is only read
}

namespace {

// One case of the published polygon suite in data/booleans (format in its README).
struct PublishedCase
{
    int number = 0;
    BooleanOp::Op op = BooleanOp::Union;
    bool nonZero = false;
    double area = 0.0;
    PathList subjects;
    PathList clips;
};

QVector<PublishedCase> publishedCases()
{
    QVector<PublishedCase> cases;
    QFile file(QStringLiteral(LWSCENE_TEST_DATA_DIR "/booleans/cases.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    PathList *into = nullptr;
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const QString value = line.section(QLatin1Char(':'), 1).trimmed();
        if (line.startsWith(QLatin1String("CAPTION:"))) {
            cases.append(PublishedCase());
            cases.last().number = value.section(QLatin1Char('.'), 0, 0).toInt();
            into = nullptr;
        } else if (cases.isEmpty()) {
            continue;
        } else if (line.startsWith(QLatin1String("CLIPTYPE:"))) {
            cases.last().op = value == QLatin1String("UNION")          ? BooleanOp::Union
                              : value == QLatin1String("INTERSECTION") ? BooleanOp::Intersection
                              : value == QLatin1String("DIFFERENCE")   ? BooleanOp::Difference
                                                                       : BooleanOp::Exclusion;
        } else if (line.startsWith(QLatin1String("FILLRULE:"))) {
            cases.last().nonZero = value == QLatin1String("NONZERO");
        } else if (line.startsWith(QLatin1String("SOL_AREA:"))) {
            cases.last().area = value.toDouble();
        } else if (line == QLatin1String("SUBJECTS")) {
            into = &cases.last().subjects;
        } else if (line == QLatin1String("CLIPS")) {
            into = &cases.last().clips;
        } else if (into && !line.isEmpty() && line.at(0).isDigit()) {
            const QStringList numbers = line.split(QLatin1Char(','), Qt::SkipEmptyParts);
            QVector<PF> points;
            for (int i = 0; i + 1 < numbers.size(); i += 2)
                points.append(PF(numbers[i].trimmed().toFloat(), numbers[i + 1].trimmed().toFloat()));
            into->append(polygon(points));
        } else {
            into = nullptr;
        }
    }
    return cases;
}

} // namespace

// Outlines that cross, touch and run back along themselves many times, each
// answered at once. The operation reads its operands with the even-odd rule:
// the cases stored under the non-zero rule go through simplify first.
TEST(BooleanOpTest, PublishedCasesGiveTheirAreas)
{
    // Exact areas of the answers (the file's own are rounded to its tolerance).
    const QMap<int, double> exact{{8, 95942.6503},    {81, 46113.2813},   {62, 15000.0},      {70, 6250.0},
                                  {143, 314958.6552}, {163, 536401.2727}, {171, 603183.8070}, {172, 375207.8612}};
    const QVector<PublishedCase> cases = publishedCases();
    ASSERT_EQ(cases.size(), 8);
    for (const PublishedCase &c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_FALSE(c.subjects.isEmpty());
        ASSERT_TRUE(exact.contains(c.number));
        // Processor time, so a busy machine does not stretch it.
        const std::clock_t start = std::clock();
        const PathList subjects = c.nonZero ? simplify(c.subjects) : c.subjects;
        const PathList clips = c.nonZero && !c.clips.isEmpty() ? simplify(c.clips) : c.clips;
        QVector<PathList> operands{subjects};
        if (!clips.isEmpty())
            operands.append(clips);
        const QVector<PathList> result = booleanOp(operands, c.op, true);
        EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 1.0);
        PathList flat;
        for (const PathList &compound : result)
            flat += compound;
        ASSERT_FALSE(flat.isEmpty());
        // The answer is nested strictly here: the operation's own loose
        // nesting fills right under the even-odd rule but does not give each
        // loop its sign.
        EXPECT_NEAR(std::abs(nestedArea(nestedCopy(flat))), exact[c.number], 1e-4 * exact[c.number]);

        // Away from the outlines, the answer covers what the rule says.
        QRectF box;
        for (const IntrusivePointer<Path> &p : c.subjects + c.clips)
            box = box.united(p->boundingBox());
        const PathList all = c.subjects + c.clips + flat;
        int wrong = 0;
        for (int i = 0; i < 30; ++i) {
            for (int j = 0; j < 30; ++j) {
                const PF p(box.left() + (i + 0.37) * box.width() / 30, box.top() + (j + 0.61) * box.height() / 30);
                if (boundaryDistance(all, p) < 0.5)
                    continue;
                const Qt::FillRule fill = c.nonZero ? Qt::WindingFill : Qt::OddEvenFill;
                const bool expected
                    = rule(c.op, contains(c.subjects, p, fill), !c.clips.isEmpty() && contains(c.clips, p, fill));
                if (evenOdd(flat, p) != expected)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Three outlines that cross nothing and touch pairwise at vertices, around a
// pocket that is not part of their region (one runs the other way round).
TEST(BooleanOpTest, OutlinesThatOnlyTouchKeepTheirRegion)
{
    const PathList touching{
        polygon({PF(258.396057f, 307.361115f), PF(10, 510), PF(360, 460), PF(500, 470), PF(462.22641f, 377.28302f),
                 PF(535.078125f, 361.09375f), PF(433.945404f, 307.865997f), PF(390, 200), PF(326.862762f, 251.506714f),
                 PF(20, 90)}),
        polygon({PF(500, 470), PF(780, 490), PF(605.42572f, 398.118805f)}),
        polygon({PF(605.42572f, 398.118805f), PF(535.078125f, 361.09375f), PF(720, 320)})};
    const double area = totalArea(touching);
    EXPECT_NEAR(area, 95942.6497, 1e-2);
    const PathList cover{polygon({PF(0, 0), PF(800, 0), PF(800, 600), PF(0, 600)})};
    const struct
    {
        const char *name;
        PathList other;
        BooleanOp::Op op;
        double area;
    } rows[] = {{"union with nothing", PathList(), BooleanOp::Union, area},
                {"inside a cover", cover, BooleanOp::Intersection, area},
                {"cut out of a cover", cover, BooleanOp::InverseDifference, 480000.0 - area}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const PathList result = booleanOp(touching, row.other, row.op, true);
        EXPECT_NEAR(std::abs(nestedArea(nestedCopy(result))), row.area, 1e-4 * row.area);
        for (const IntrusivePointer<Path> &p : result)
            EXPECT_GT(p->numKnots(), 2);
    }
}

// A path that passes twice through one vertex: the overlap of its two loops
// is covered twice, so under the non-zero rule it is inside, not a hole.
TEST(SimplifyTest, VertexPassedTwiceGivesTheNonZeroRegion)
{
    const struct
    {
        const char *name;
        QVector<PF> points;
        double area;
    } rows[] = {
        // The second loop leaves along the first one's base and crosses it.
        {"loops sharing a base",
         {PF(300, 100), PF(450, 100), PF(300, 350), PF(150, 100), PF(450, 100), PF(850, 250)},
         46113.28125},
        // The second loop starts inside the first one's corner and leaves it.
        {"loop in the other's corner",
         {PF(0, 0), PF(400, 0), PF(200, 200), PF(0, 0), PF(300, 50), PF(250, 190)},
         40898.98990},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const PathList input{polygon(row.points)};
        const PathList outlines = simplify(input);
        ASSERT_FALSE(outlines.isEmpty());
        EXPECT_NEAR(std::abs(nestedArea(nestedCopy(outlines))), row.area, 1e-4 * row.area);
        // The outlines do not overlap: read either way they cover the non-zero region.
        const QRectF box = input[0]->boundingBox();
        for (int i = 0; i < 25; ++i) {
            for (int j = 0; j < 25; ++j) {
                const PF p(box.left() + (i + 0.37) * box.width() / 25, box.top() + (j + 0.61) * box.height() / 25);
                if (boundaryDistance(input, p) < 0.5)
                    continue;
                EXPECT_EQ(contains(outlines, p, Qt::OddEvenFill), contains(input, p, Qt::WindingFill));
                EXPECT_EQ(contains(outlines, p, Qt::WindingFill), contains(input, p, Qt::WindingFill));
            }
        }
    }
}

// An edge through the other operand's corner crosses it twice a hair apart
// once the operands are moved off the touch; the faces must still come out.
TEST(BooleanOpTest, ExclusionAndDivisionWhereAnEdgePassesThroughACorner)
{
    const PathList triangle{polygon({PF(0, 0), PF(400, 0), PF(200, 200)})};
    const PathList bowTie{polygon({PF(0, 0), PF(400, 0), PF(0, 400), PF(400, 400)})};
    const struct
    {
        const char *name;
        PathList shape;
        PF shift;
        double exclusion;
    } rows[] = {
        {"triangle", triangle, PF(0, 0), 60000.0},
        {"bow tie", bowTie, PF(0, 0), 80000.0},
        {"triangle, square a hair off", triangle, PF(0.008f, 0.006f), 60002.40014},
        {"bow tie, square a hair off", bowTie, PF(0.008f, 0.006f), 79999.99548},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const PF d = row.shift;
        const PathList square{polygon(
            {PF(100 + d.x, 100 + d.y), PF(300 + d.x, 100 + d.y), PF(300 + d.x, 300 + d.y), PF(100 + d.x, 300 + d.y)})};
        const QVector<PathList> operands{row.shape, square};
        PathList exclusion;
        for (const PathList &c : booleanOp(operands, BooleanOp::Exclusion, true))
            exclusion += c;
        EXPECT_NEAR(std::abs(nestedArea(nestedCopy(exclusion))), row.exclusion, 1e-4 * row.exclusion);
        EXPECT_NEAR(std::abs(nestedArea(nestedCopy(booleanOp(row.shape, square, BooleanOp::Exclusion, true)))),
                    row.exclusion, 1e-4 * row.exclusion);
        // The pieces of the division cover what either operand covers, each place once.
        const QVector<PathList> pieces = booleanOp(operands, BooleanOp::Division, true);
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 20; ++j) {
                const PF p(i * 20.0f + 7.3f, j * 20.0f + 4.1f);
                int in = 0;
                for (const PathList &piece : pieces)
                    in += evenOdd(piece, p) ? 1 : 0;
                EXPECT_EQ(in, evenOdd(row.shape, p) || evenOdd(square, p) ? 1 : 0) << p.x << "," << p.y;
            }
        }
    }
}

// The many-operand Exclusion traces all faces in one graph; on pairs of
// self-crossing outlines it answers what the pair form answers.
TEST(BooleanOpTest, ManyOperandExclusionAgreesWithThePairForm)
{
    std::mt19937 gen(2024);
    std::uniform_real_distribution<double> offset(-100, 100), spread(-150, 150);
    auto scribble = [&](int n, double cx, double cy) {
        QVector<PF> points;
        for (int i = 0; i < n; ++i)
            points.append(PF(float(cx + spread(gen)), float(cy + spread(gen))));
        return polygon(points);
    };
    int differing = 0;
    for (int k = 0; k < 2500; ++k) {
        const PathList a{scribble(4 + k % 5, 0, 0)};
        const PathList b{scribble(4 + (k / 5) % 5, offset(gen), offset(gen))};
        PathList many;
        for (const PathList &c : booleanOp(QVector<PathList>{a, b}, BooleanOp::Exclusion, true))
            many += c;
        const double m = std::abs(nestedArea(nestedCopy(many)));
        const double two = std::abs(nestedArea(nestedCopy(booleanOp(a, b, BooleanOp::Exclusion, true))));
        if (std::abs(m - two) > 1e-3 * std::max({1.0, m, two})) {
            ++differing;
            ADD_FAILURE() << "pair " << k << ": " << m << " against " << two;
        }
    }
    EXPECT_EQ(differing, 0);
}

// A spike narrower than the contact distance may be read as having no width,
// but no reading of it makes an answer larger than the spike allows.
TEST(BooleanOpTest, NeedleSpikeAddsNoArea)
{
    const PathList triangle{polygon({PF(373.326f, 206.344f), PF(515.050f, 725.685f), PF(360.326f, 985.244f)})};
    // The spike runs from the outline's body into the triangle, 0.008 wide where it leaves the body.
    const PathList needle{polygon({PF(407.915f, 326.909f), PF(372.194f, 312.558f), PF(843.132f, 501.649f),
                                   PF(750.458f, 483.809f), PF(810.777f, 478.426f), PF(774.458f, 421.837f)})};
    const double spike = 0.132724; // the spike's part inside the triangle
    const double areaTriangle = 58570.129672, areaNeedle = 11115.416834;
    const double slack = 1e-5 * areaTriangle;
    const double inside = std::abs(nestedArea(nestedCopy(booleanOp(triangle, needle, BooleanOp::Intersection, true))));
    EXPECT_LE(inside, spike + slack);
    const struct
    {
        BooleanOp::Op op;
        double area;
    } rows[] = {{BooleanOp::Union, areaTriangle + areaNeedle - spike},
                {BooleanOp::Difference, areaTriangle - spike},
                {BooleanOp::InverseDifference, areaNeedle - spike}};
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.op));
        EXPECT_NEAR(std::abs(nestedArea(nestedCopy(booleanOp(triangle, needle, row.op, true)))), row.area,
                    1e-4 * row.area);
    }
}
