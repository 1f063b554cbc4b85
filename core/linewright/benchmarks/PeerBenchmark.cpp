// The kernel side by side with lib2geom on the same plain-number inputs: segment
// crossings, closest points and arc lengths, boolean union and intersection of
// random polygons and of Bezier discs, flattening and stroking. Each pair of
// benchmarks is named *_LW (ours) and *_2geom (the peer); the ratio of their
// times is the figure. BM_Agreement checks the results against each other and
// against an inclusion-exclusion reference computed here.

#include "../tests/StrokeReference.h"
#include "BenchmarkInputs.h"

#include "geometry/BooleanOp.h"
#include "geometry/Intersections.h"
#include "geometry/PathStroker.h"

#include <2geom/bezier-curve.h>
#include <2geom/intersection-graph.h>
#include <2geom/path.h>
#include <2geom/pathvector.h>
#include <2geom/sbasis-geometric.h>
#include <2geom/sbasis-to-bezier.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using namespace LWSceneBenchmarks;
using Oberline::Linewright::BooleanOp;
using Oberline::Linewright::IntrusivePointer;
using Oberline::Linewright::Path;
using Oberline::Linewright::PathStroker;
using Oberline::Linewright::TCubicBezier;
using Oberline::Linewright::TPoint2D;
using PathList = QVector<IntrusivePointer<Path>>;

// Literal value of pi, used for the vertex angles of the random stars and for the direction
// between the two disc centres.
const double kPi = 3.141592653589793;
const double kKappa = 0.551915024494;
const int kShapePairs = 32;
const int kStrokePaths = 64;
// Used by both flattening benchmarks, so their times compare only while the two sides read the
// same constant.
const double kFlattenTolerance = 0.25;
const double kStrokeWidth = 4.0;

// A closed outline as plain numbers: polygon vertices, or a chain of cubics
// (start, then two handles and an end per segment, the last end being the start).
struct Shape
{
    // Decides how points is read. When true each point is a vertex and the closing edge is
    // implied. When false the list holds 3n + 1 points, with the first repeated at the end.
    bool straight = true;
    std::vector<PlainPoint> points;
};

// Passes each coordinate through float and back. lwPoint narrows to float while geomPoint keeps
// doubles, so without this step the two libraries would get slightly different shapes and the area
// comparison would include that difference.
PlainPoint rounded(double x, double y)
{
    return {double(float(x)), double(float(y))};
}

// Vertex i gets an angle inside the first half of the i-th of n equal sectors, given unit values
// from 0 to 1. Angles therefore rise steadily and the outline cannot cross itself. With n = 24 a
// sector is 15 degrees, so neighbours lie 7.5 to 22.5 degrees apart, at radii from 150 to 300.
Shape randomStar(std::mt19937 &gen, double cx, double cy, int n)
{
    Shape s;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * (i + 0.5 * unit(gen)) / n;
        const double r = 150 + 150 * unit(gen);
        s.points.push_back(rounded(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return s;
}

// Gives 13 points: a start, then three per quarter arc. The first and last entries use the same
// expression, so they round to the same value and the chain closes exactly, which the closing step
// in lwShape counts on.
Shape bezierDisc(double cx, double cy, double r)
{
    Shape s;
    s.straight = false;
    const double k = r * kKappa;
    // Four quarter arcs, clockwise on screen from the top.
    const double q[13][2] = {{cx, cy - r},     {cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy},     {cx + r, cy + k},
                             {cx + k, cy + r}, {cx, cy + r},     {cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy},
                             {cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r}};
    for (const auto &p : q)
        s.points.push_back(rounded(p[0], p[1]));
    return s;
}

struct ShapePair
{
    Shape a;
    Shape b;
};

// The list is built on the first call and then shared by the polygon benchmarks of both libraries
// and by BM_Agreement, so they all work on identical shapes. Every draw comes from one generator,
// so adding or reordering a draw changes all shapes after it.
const std::vector<ShapePair> &polygonPairs()
{
    static const std::vector<ShapePair> pairs = [] {
        std::mt19937 gen(kSeed + 2);
        std::vector<ShapePair> result;
        for (int i = 0; i < kShapePairs; ++i) {
            const double cx = 300 + 400 * unit(gen), cy = 300 + 400 * unit(gen);
            ShapePair p;
            p.a = randomStar(gen, cx, cy, 24);
            p.b = randomStar(gen, cx + 200 * (unit(gen) - 0.5), cy + 200 * (unit(gen) - 0.5), 24);
            result.push_back(p);
        }
        return result;
    }();
    return pairs;
}

// Radii run from 100 to 200 and the centres lie 0.2 to 1.1 times the larger radius apart, given
// unit values from 0 to 1. The discs then overlap in every pair, since the radii sum to at least
// 1.5 times the larger one. Containment occurs too: radii 100 and 200 at distance 40 put the small
// disc wholly inside.
const std::vector<ShapePair> &discPairs()
{
    static const std::vector<ShapePair> pairs = [] {
        std::mt19937 gen(kSeed + 3);
        std::vector<ShapePair> result;
        for (int i = 0; i < kShapePairs; ++i) {
            const double cx = 300 + 400 * unit(gen), cy = 300 + 400 * unit(gen);
            const double r1 = 100 + 100 * unit(gen), r2 = 100 + 100 * unit(gen);
            const double a = 2 * kPi * unit(gen), d = (0.2 + 0.9 * unit(gen)) * std::max(r1, r2);
            result.push_back({bezierDisc(cx, cy, r1), bezierDisc(cx + d * std::cos(a), cy + d * std::sin(a), r2)});
        }
        return result;
    }();
    return pairs;
}

// Open chains of 8 cubics with random points: bends, cusps and loops.
const std::vector<std::vector<PlainPoint>> &strokeInputs()
{
    static const std::vector<std::vector<PlainPoint>> inputs = [] {
        std::vector<std::vector<PlainPoint>> result;
        // A chain of 8 cubics sharing their joints needs 8 * 3 + 1 = 25 points, so the flat list
        // is cut into runs of 25. Chain 2 takes points 50 to 74. The factor 25 here and in the
        // slices below must change together.
        const std::vector<PlainPoint> pts = randomPoints(kStrokePaths * 25, kSeed + 4);
        for (int i = 0; i < kStrokePaths; ++i)
            result.emplace_back(pts.begin() + 25 * i, pts.begin() + 25 * (i + 1));
        return result;
    }();
    return inputs;
}

// ---- Conversions

TPoint2D<float> lwPoint(const PlainPoint &p)
{
    // Narrows to float, which loses nothing for coordinates that went through rounded.
    return TPoint2D<float>(p.x, p.y);
}
Geom::Point geomPoint(const PlainPoint &p)
{
    return Geom::Point(p.x, p.y);
}

// Builds the kernel's form of a shape; geomShape builds the peer's from the same points. A change
// in how one of them closes or reads the list has to be matched in the other, or the areas stop
// being comparable.
IntrusivePointer<Path> lwShape(const Shape &s)
{
    IntrusivePointer<Path> p(Path::create());
    if (s.straight) {
        for (const PlainPoint &q : s.points)
            p->addPoint(lwPoint(q));
        // The vertex list does not repeat its first point, so the last edge exists only because
        // the path is closed here.
        p->setClosed(true);
        return p;
    }
    // The test adds to i instead of subtracting from size(), which is unsigned and would wrap for
    // a short list. For 13 points i takes 0, 3, 6 and 9, one per quarter arc.
    for (std::size_t i = 0; i + 3 < s.points.size(); i += 3)
        p->addSegment(TCubicBezier<float>(lwPoint(s.points[i]), lwPoint(s.points[i + 1]), lwPoint(s.points[i + 2]),
                                          lwPoint(s.points[i + 3])),
                      false);
    // Unlike the polygon, this chain already ends on its start point, so closing must join the two
    // ends and keep the last curve instead of adding another edge.
    p->setClosed(true, Path::MergeEnds | Path::KeepClosingCurve);
    return p;
}

// The path starts at the first point and each appended curve begins where the last one ended, so
// only the later points are passed on. The list must not be empty, as points[0] is read at once.
Geom::PathVector geomShape(const Shape &s)
{
    Geom::Path p(geomPoint(s.points[0]));
    if (s.straight) {
        for (std::size_t i = 1; i < s.points.size(); ++i)
            p.appendNew<Geom::LineSegment>(geomPoint(s.points[i]));
    } else {
        for (std::size_t i = 0; i + 3 < s.points.size(); i += 3)
            p.appendNew<Geom::CubicBezier>(geomPoint(s.points[i + 1]), geomPoint(s.points[i + 2]),
                                           geomPoint(s.points[i + 3]));
    }
    p.close(true);
    return Geom::PathVector(p);
}

// Turns an open chain into a path that is never closed, so stroking it has two ends to cap.
IntrusivePointer<Path> lwChain(const std::vector<PlainPoint> &pts)
{
    IntrusivePointer<Path> p(Path::create());
    for (std::size_t i = 0; i + 3 < pts.size(); i += 3)
        p->addSegment(
            TCubicBezier<float>(lwPoint(pts[i]), lwPoint(pts[i + 1]), lwPoint(pts[i + 2]), lwPoint(pts[i + 3])), false);
    return p;
}

// Counterpart of lwChain. Needs at least one point, and each cubic takes its start from the end of
// the path so far.
Geom::Path geomChain(const std::vector<PlainPoint> &pts)
{
    Geom::Path p(geomPoint(pts[0]));
    for (std::size_t i = 0; i + 3 < pts.size(); i += 3)
        p.appendNew<Geom::CubicBezier>(geomPoint(pts[i + 1]), geomPoint(pts[i + 2]), geomPoint(pts[i + 3]));
    return p;
}

// ---- Areas, by the same exact rule on both sides: 4-point Gauss-Legendre of
// x dy - y dx over each segment (exact for cubics).

const double kNodes[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
// Weights belong to the nodes by index and sum to 2, the length of the interval from -1 to 1 that
// the nodes lie in.
const double kWeights[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};

// Integrates x dy - y dx over one segment and halves it. The callback fills position and
// derivative at t, and the integrand of a cubic has degree 5, within the degree 7 this rule
// handles. One segment's value is the signed area swept from the origin, so it means an outline's
// area only once a closed loop is summed.
template <typename PointAndDerivative>
double segmentArea(PointAndDerivative f)
{
    double a = 0.0;
    for (int k = 0; k < 4; ++k) {
        double x, y, dx, dy;
        f(0.5 * (kNodes[k] + 1.0), x, y, dx, dy);
        // The factor 0.25 is 0.5 for mapping the nodes to t from 0 to 1, times 0.5 from the area
        // formula. For the line from (1,0) to (1,2) the bracket is 2 at each node, giving 0.25 * 2
        // * 2 = 1, the area of the triangle with the origin.
        a += 0.25 * kWeights[k] * (x * dy - y * dx);
    }
    return a;
}

// Even-odd area of a flat list: outlines and holes from their orientation after
// nesting is not assumed, so each loop's area is taken with the sign that the
// even-odd depth of a point just inside it gives.
double lwArea(const PathList &paths)
{
    // Signed areas of all loops go into one sum and the absolute value is taken at the end. A hole
    // is therefore subtracted when it runs against its outline: loops of +100 and -20 give 80.
    // Taking the absolute value per loop would give 120.
    double sum = 0.0;
    for (const IntrusivePointer<Path> &p : paths) {
        for (int i = 0; i < p->numSegments(); ++i) {
            // Widened to double so that the evaluation inside the integral does not add float
            // rounding to the area.
            const TCubicBezier<double> c(p->segment(i));
            sum += segmentArea([&](double t, double &x, double &y, double &dx, double &dy) {
                const TPoint2D<double> q = c.pointAtParameter(t);
                const TPoint2D<double> d = c.firstDerivativeAtParameter(t);
                x = q.x;
                y = q.y;
                dx = d.x;
                dy = d.y;
            });
        }
    }
    return std::abs(sum);
}

// Same sum as lwArea for the peer's paths, so a difference between the two figures comes from the
// outlines and not from the way they are measured.
double geomArea(const Geom::PathVector &pv)
{
    double sum = 0.0;
    for (const Geom::Path &p : pv) {
        // size_closed counts the closing segment as well, which holds the last edge of a polygon.
        // For discs that segment has no length and adds nothing.
        for (std::size_t i = 0; i < p.size_closed(); ++i) {
            const Geom::Curve &c = p[i];
            sum += segmentArea([&](double t, double &x, double &y, double &dx, double &dy) {
                // Asking for one derivative returns the position at index 0 and the first
                // derivative at index 1.
                const std::vector<Geom::Point> pd = c.pointAndDerivatives(t, 1);
                x = pd[0][Geom::X];
                y = pd[0][Geom::Y];
                dx = pd[1][Geom::X];
                dy = pd[1][Geom::Y];
            });
        }
    }
    return std::abs(sum);
}

// ---- Segment numerics

std::vector<Geom::CubicBezier> geomSegments()
{
    // Segments do not share points here, unlike the chains: segment 2 takes points 8 to 11.
    const std::vector<PlainPoint> &p = segmentPoints();
    std::vector<Geom::CubicBezier> result;
    for (int i = 0; i < kSegments; ++i)
        result.emplace_back(geomPoint(p[4 * i]), geomPoint(p[4 * i + 1]), geomPoint(p[4 * i + 2]),
                            geomPoint(p[4 * i + 3]));
    return result;
}

// Crosses each segment with its successor, and the modulo pairs the last with the first, so there
// are kSegments pairs per iteration, which is what the item count reports. Inputs are converted
// before the timed loop, here and in the peer's version.
void BM_Crossings_LW(benchmark::State &state)
{
    const std::vector<TCubicBezier<float>> segs = segments();
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i)
            benchmark::DoNotOptimize(Oberline::Linewright::findIntersections(segs[i], segs[(i + 1) % kSegments]));
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_Crossings_LW);

void BM_Crossings_2geom(benchmark::State &state)
{
    const std::vector<Geom::CubicBezier> segs = geomSegments();
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i)
            benchmark::DoNotOptimize(segs[i].intersect(segs[(i + 1) % kSegments]));
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_Crossings_2geom);

void BM_ClosestPoint_LW(benchmark::State &state)
{
    const std::vector<TCubicBezier<float>> segs = segments();
    const std::vector<PlainPoint> &q = queryPoints();
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i) {
            double t = 0.0;
            // The query point is converted inside the timed loop on both sides, so that small cost
            // falls on each of them.
            benchmark::DoNotOptimize(segs[i].closestPointTo(lwPoint(q[i]), &t));
            benchmark::DoNotOptimize(t);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ClosestPoint_LW);

// nearestTime yields just the parameter, while closestPointTo returns the point and stores the
// parameter. The peer's time therefore does not include evaluating the point.
void BM_ClosestPoint_2geom(benchmark::State &state)
{
    const std::vector<Geom::CubicBezier> segs = geomSegments();
    const std::vector<PlainPoint> &q = queryPoints();
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i)
            benchmark::DoNotOptimize(segs[i].nearestTime(geomPoint(q[i])));
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ClosestPoint_2geom);

void BM_ArcLength_LW(benchmark::State &state)
{
    const std::vector<TCubicBezier<float>> segs = segments();
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i)
            benchmark::DoNotOptimize(segs[i].length());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ArcLength_LW);

// Widens the same float control points, so against BM_ArcLength_LW only the number type of the
// curve differs.
void BM_ArcLengthDouble_LW(benchmark::State &state)
{
    std::vector<TCubicBezier<double>> segs;
    for (const TCubicBezier<float> &c : segments())
        segs.emplace_back(c);
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i)
            benchmark::DoNotOptimize(segs[i].length());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ArcLengthDouble_LW);

void BM_ArcLength_2geom(benchmark::State &state)
{
    const std::vector<Geom::CubicBezier> segs = geomSegments();
    for (auto _ : state) {
        // The tolerance is absolute, so it is scaled by the extent of the data to keep the same
        // relative demand if kExtent changes.
        for (int i = 0; i < kSegments; ++i)
            benchmark::DoNotOptimize(segs[i].length(1e-9 * kExtent));
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ArcLength_2geom);

// ---- Booleans

template <bool Discs, BooleanOp::Op Op>
void BM_Boolean_LW(benchmark::State &state)
{
    // Both versions convert the shapes to their own type before timing, so the loop measures the
    // boolean operation and not the setup. One item is one pair of shapes.
    const std::vector<ShapePair> &pairs = Discs ? discPairs() : polygonPairs();
    std::vector<PathList> a, b;
    for (const ShapePair &p : pairs) {
        a.push_back(PathList{lwShape(p.a)});
        b.push_back(PathList{lwShape(p.b)});
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < pairs.size(); ++i)
            benchmark::DoNotOptimize(Oberline::Linewright::booleanOp(a[i], b[i], Op, true));
    }
    state.SetItemsProcessed(state.iterations() * pairs.size());
}

// Peer version of BM_Boolean_LW, with the same template arguments choosing the same shapes and
// operation.
template <bool Discs, BooleanOp::Op Op>
void BM_Boolean_2geom(benchmark::State &state)
{
    const std::vector<ShapePair> &pairs = Discs ? discPairs() : polygonPairs();
    std::vector<Geom::PathVector> a, b;
    for (const ShapePair &p : pairs) {
        a.push_back(geomShape(p.a));
        b.push_back(geomShape(p.b));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // The graph holds the crossings of the two shapes, so building it is part of the
            // operation and belongs inside the timed loop.
            Geom::PathIntersectionGraph graph(a[i], b[i]);
            // Every Op other than Union ends up as an intersection here. Adding a benchmark for a
            // further operation needs a branch of its own, or the peer would be timed on the wrong
            // work.
            benchmark::DoNotOptimize(Op == BooleanOp::Union ? graph.getUnion() : graph.getIntersection());
        }
    }
    state.SetItemsProcessed(state.iterations() * pairs.size());
}

// Name replaces the default name made of the template arguments, so the two halves of each pair
// can be matched by their suffix.
BENCHMARK_TEMPLATE(BM_Boolean_LW, false, BooleanOp::Union)->Name("BM_PolygonUnion_LW");
BENCHMARK_TEMPLATE(BM_Boolean_2geom, false, BooleanOp::Union)->Name("BM_PolygonUnion_2geom");
BENCHMARK_TEMPLATE(BM_Boolean_LW, false, BooleanOp::Intersection)->Name("BM_PolygonIntersection_LW");
BENCHMARK_TEMPLATE(BM_Boolean_2geom, false, BooleanOp::Intersection)->Name("BM_PolygonIntersection_2geom");
BENCHMARK_TEMPLATE(BM_Boolean_LW, true, BooleanOp::Union)->Name("BM_DiscUnion_LW");
BENCHMARK_TEMPLATE(BM_Boolean_2geom, true, BooleanOp::Union)->Name("BM_DiscUnion_2geom");
BENCHMARK_TEMPLATE(BM_Boolean_LW, true, BooleanOp::Intersection)->Name("BM_DiscIntersection_LW");
BENCHMARK_TEMPLATE(BM_Boolean_2geom, true, BooleanOp::Intersection)->Name("BM_DiscIntersection_2geom");

// ---- Flattening: the same rule on both sides (halve until the control points
// bound the piece within the tolerance of its chord, 3/4 of their distance when
// both project onto it; emit the chords' ends); the peer splits with its own
// curve type.

double geomChordDeviation(const Geom::CubicBezier &c)
{
    // Handles and chord are taken relative to the start point, so d runs along the chord and the
    // projections below read 0 at its start and 1 at its end.
    const Geom::Point a = c[0], d = c[3] - c[0];
    const double length2 = Geom::dot(d, d);
    const Geom::Point h1 = c[1] - a, h2 = c[2] - a;
    // A curve that ends where it starts has no chord direction to divide by, so the farther
    // handle's distance from that point is the bound. The negated test also catches a NaN length.
    if (!(length2 > 0))
        return std::max(Geom::L2(h1), Geom::L2(h2));
    const double u1 = Geom::dot(h1, d) / length2, u2 = Geom::dot(h2, d) / length2;
    // Cross product over chord length is the distance from the chord's line. The 3/4 is the peak
    // of 3t(1 - t), the joint weight of the two handles. For chord (4,0) and handles (1,2) and
    // (3,1), u is 0.25 and 0.75 and the result is 0.75 * 8 / 4 = 1.5.
    if (u1 >= 0 && u1 <= 1 && u2 >= 0 && u2 <= 1)
        return 0.75 * std::max(std::abs(Geom::cross(h1, d)), std::abs(Geom::cross(h2, d))) / std::sqrt(length2);
    // Clamping u measures to the nearest end when a handle projects past the chord. With chord
    // (4,0) and handle (6,0), u is 1.5, clamped to 1, and the distance is 2. The distance to the
    // line would be 0 and the overshoot would be missed.
    auto fromChord = [&](const Geom::Point &h, double u) { return Geom::L2(h - std::min(1.0, std::max(0.0, u)) * d); };
    return std::max(fromChord(h1, u1), fromChord(h2, u2));
}

// Writes the interior division points in order and leaves out both ends of the whole curve. A flat
// curve adds nothing, and one that is split once adds its midpoint. The depth limit stops at 2^16
// pieces when the tolerance cannot be met.
void geomFlatten(const Geom::CubicBezier &c, std::vector<Geom::Point> &out, int depth, bool last = true)
{
    if (geomChordDeviation(c) <= kFlattenTolerance || depth >= 16) {
        if (!last)
            out.push_back(c[3]);
        return;
    }
    const std::pair<Geom::CubicBezier, Geom::CubicBezier> halves = c.subdivide(0.5);
    // The end of the first half is always interior, so it is emitted whatever the caller passed.
    // The second half shares its end with this piece and inherits last. Doing the halves in this
    // order keeps the points sorted along the curve.
    geomFlatten(halves.first, out, depth + 1, false);
    geomFlatten(halves.second, out, depth + 1, last);
}

void BM_Flatten_LW(benchmark::State &state)
{
    const std::vector<TCubicBezier<float>> segs = segments();
    QVector<TPoint2D<float>> points;
    for (auto _ : state) {
        for (const TCubicBezier<float> &c : segs) {
            points.clear();
            c.flatten(points, kFlattenTolerance);
            benchmark::DoNotOptimize(points.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_Flatten_LW);

void BM_Flatten_2geom(benchmark::State &state)
{
    const std::vector<Geom::CubicBezier> segs = geomSegments();
    // Kept outside the loops so that clear leaves its storage in place and later segments rarely
    // pay for an allocation.
    std::vector<Geom::Point> points;
    for (auto _ : state) {
        for (const Geom::CubicBezier &c : segs) {
            points.clear();
            geomFlatten(c, points, 0);
            benchmark::DoNotOptimize(points.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_Flatten_2geom);

// ---- Stroking: ours outlines both sides with joins and caps; the peer has no
// stroker, so its side is the offset of both sides through its piecewise
// power-basis algebra (no joins, no caps), converted back to cubics.

void BM_Stroke_LW(benchmark::State &state)
{
    std::vector<IntrusivePointer<Path>> paths;
    for (const std::vector<PlainPoint> &pts : strokeInputs())
        paths.push_back(lwChain(pts));
    // Flat caps add no round outline at the ends, which keeps the work nearer to the peer's, where
    // caps are absent. The coverage check uses round caps instead.
    const PathStroker stroker(kStrokeWidth, Qt::RoundJoin, Qt::FlatCap);
    for (auto _ : state) {
        for (const IntrusivePointer<Path> &p : paths)
            benchmark::DoNotOptimize(stroker.createStroke(p));
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(BM_Stroke_LW);

void BM_Stroke_2geom(benchmark::State &state)
{
    std::vector<Geom::Piecewise<Geom::D2<Geom::SBasis>>> paths;
    // The conversion to the power basis is done before timing; the conversion back to cubics is
    // timed.
    for (const std::vector<PlainPoint> &pts : strokeInputs())
        paths.push_back(geomChain(pts).toPwSb());
    const double h = kStrokeWidth / 2;
    for (auto _ : state) {
        for (const auto &pw : paths) {
            // Turns the unit tangent by 90 degrees and scales it to half the width. With tangent
            // (1,0) and width 4 the offset is (0,2), and adding and subtracting it gives the two
            // sides. The 0.25 is the tolerance of the unit vector's approximation, the same figure
            // as for the conversion below.
            const Geom::Piecewise<Geom::D2<Geom::SBasis>> n
                = Geom::rot90(Geom::unitVector(Geom::derivative(pw), 0.25)) * h;
            benchmark::DoNotOptimize(Geom::path_from_piecewise(pw + n, 0.25));
            benchmark::DoNotOptimize(Geom::path_from_piecewise(pw - n, 0.25));
        }
    }
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(BM_Stroke_2geom);

// ---- Coverage of the stroke: ours and Qt's QPainterPathStroker, round joins
// and caps, each filled by the winding rule and compared pixel by pixel with the
// exact region, the union of the discs along the chain (painted here as discs at
// dense samples and the quads between them). The figure is the share of wrong
// pixels in the exact region's pixels, mean and worst over the chains. With
// HUELOOM_STROKE_IMAGES set to a folder, the worst chains of ours are written
// there as PNGs: exact region, ours and Qt's side by side.

using StrokeReference::wrongShare;

// Share of wrong pixels for each stroker on one chain; zero means the mask matches the exact
// region.
struct StrokeCoverage
{
    double lw = 0.0;
    double qt = 0.0;
};

// Strokes one chain with both strokers, paints both results and the reference region at one scale,
// and compares the masks. The two shares are returned in any case; with a non-empty imagePath two
// pictures are written as well.
StrokeCoverage strokeCoverage(const std::vector<PlainPoint> &pts, const QString &imagePath = QString())
{
    const double r = kStrokeWidth / 2;
    QPainterPath chain;
    chain.moveTo(pts[0].x, pts[0].y);
    // Starts with the first point of the chain, and the loop over j starts at 1, so a joint shared
    // by two cubics is sampled once.
    QVector<QPointF> samples{QPointF(pts[0].x, pts[0].y)};
    for (std::size_t i = 0; i + 3 < pts.size(); i += 3) {
        chain.cubicTo(pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y, pts[i + 3].x, pts[i + 3].y);
        const TCubicBezier<double> c(TPoint2D<double>(pts[i].x, pts[i].y), TPoint2D<double>(pts[i + 1].x, pts[i + 1].y),
                                     TPoint2D<double>(pts[i + 2].x, pts[i + 2].y),
                                     TPoint2D<double>(pts[i + 3].x, pts[i + 3].y));
        // The control polygon's length bounds the curve's; a sample every tenth
        // of the half width.
        const double polygon = (c.p1 - c.p0).length() + (c.p2 - c.p1).length() + (c.p3 - c.p2).length();
        // With r = 2 the step is 0.2, so a control polygon 300 long gives 1500 samples. The
        // minimum of 8 keeps n above zero when all four points coincide, as j is divided by n.
        const int n = std::max(8, int(std::ceil(polygon / (0.1 * r))));
        for (int j = 1; j <= n; ++j) {
            const TPoint2D<double> q = c.pointAtParameter(double(j) / n);
            samples.append(QPointF(q.x, q.y));
        }
    }
    const QVector<QPainterPath> pieces = StrokeReference::roundPieces(samples, r);
    QPainterPath ours;
    // A painter path fills by the odd-even rule unless told otherwise, and then places where the
    // stroke overlaps itself would become holes and count as wrong. The path from Qt's stroker
    // gets the same rule below.
    ours.setFillRule(Qt::WindingFill);
    const PathStroker stroker(kStrokeWidth, Qt::RoundJoin, Qt::RoundCap);
    for (const IntrusivePointer<Path> &loop : stroker.createStroke(lwChain(pts)))
        ours.addPath(loop->toPainterPath());
    QPainterPathStroker qtStroker;
    qtStroker.setWidth(kStrokeWidth);
    qtStroker.setJoinStyle(Qt::RoundJoin);
    qtStroker.setCapStyle(Qt::RoundCap);
    QPainterPath theirs = qtStroker.createStroke(chain);
    theirs.setFillRule(Qt::WindingFill);

    // All three masks share the box of the exact region, so equal pixel positions mean the same
    // place. For width 4 the scale is 8 pixels per unit, or 32 across the stroke, until the box
    // exceeds 500 units. A box of 1000 units gets 4 per unit, or 16 across the stroke.
    const QRectF box = StrokeReference::boxOf(pieces);
    // Eight pixels across the stroke at least, and no side beyond 4000 pixels.
    const double scale = std::min(32.0 / kStrokeWidth, 4000.0 / std::max(box.width(), box.height()));
    const QImage exact = StrokeReference::maskOf(box, scale, pieces);
    const QImage lwImage = StrokeReference::mask(box, scale, [&](QPainter &p) { p.drawPath(ours); });
    const QImage qtImage = StrokeReference::mask(box, scale, [&](QPainter &p) { p.drawPath(theirs); });
    if (!imagePath.isEmpty()) {
        // The 300-pixel window with most of our wrong pixels: the exact region
        // grey, pixels painted outside it red, pixels missed blue; ours left, Qt's right.
        const int side = 300;
        QPoint best;
        // Starting below zero lets the first window win even when no pixel is wrong, so best is
        // set to a real window.
        qint64 bestCount = -1;
        // Windows move by a third of their side and so overlap, which keeps a cluster of wrong
        // pixels from being split between two neighbours. On equal counts the earlier window
        // stays.
        for (int y0 = 0; y0 < exact.height(); y0 += side / 3) {
            for (int x0 = 0; x0 < exact.width(); x0 += side / 3) {
                qint64 count = 0;
                for (int y = y0; y < std::min(exact.height(), y0 + side); ++y)
                    for (int x = x0; x < std::min(exact.width(), x0 + side); ++x)
                        count += (lwImage.constScanLine(y)[x] != 0) != (exact.constScanLine(y)[x] != 0);
                if (count > bestCount) {
                    bestCount = count;
                    best = QPoint(x0, y0);
                }
            }
        }
        QImage sheet(2 * side + 8, side, QImage::Format_RGB32);
        // Fills the gap between the panels and any part of a window reaching past the image, which
        // the loops below do not paint.
        sheet.fill(Qt::white);
        for (int k = 0; k < 2; ++k) {
            const QImage &got = k == 0 ? lwImage : qtImage;
            for (int y = 0; y < side && best.y() + y < exact.height(); ++y) {
                for (int x = 0; x < side && best.x() + x < exact.width(); ++x) {
                    const bool e = exact.constScanLine(best.y() + y)[best.x() + x] != 0;
                    const bool g = got.constScanLine(best.y() + y)[best.x() + x] != 0;
                    sheet.setPixel(k * (side + 8) + x, y,
                                   e == g ? (e ? 0xffa0a0a0u : 0xffffffffu) : (g ? 0xffe02020u : 0xff2040e0u));
                }
            }
        }
        sheet.save(imagePath);
        // The whole chain, small, for orientation.
        QImage whole(exact.width(), exact.height(), QImage::Format_RGB32);
        for (int y = 0; y < exact.height(); ++y)
            for (int x = 0; x < exact.width(); ++x) {
                const bool e = exact.constScanLine(y)[x] != 0, g = lwImage.constScanLine(y)[x] != 0;
                whole.setPixel(x, y, e == g ? (e ? 0xff808080u : 0xffffffffu) : (g ? 0xffe02020u : 0xff2040e0u));
            }
        QPainter marker(&whole);
        marker.setPen(QPen(Qt::green, 6));
        marker.drawRect(QRect(best, QSize(side, side)));
        // The painter must be finished before the image is read for scaling.
        marker.end();
        // Works on a copy because replace changes the string in place. The path must contain
        // ".png", or both pictures would go to the same name and the second would overwrite the
        // first.
        whole.scaled(1000, 1000, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .save(QString(imagePath).replace(QStringLiteral(".png"), QStringLiteral("-whole.png")));
        std::printf("  window at %d,%d: box left %.3f top %.3f scale %.3f\n", best.x(), best.y(), box.left(), box.top(),
                    scale);
    }
    return {wrongShare(lwImage, exact), wrongShare(qtImage, exact)};
}

// The counters are the result here and the time is incidental. Coverage is gathered in the loop;
// statistics and pictures follow after timing ends.
void BM_StrokeCoverage(benchmark::State &state)
{
    const std::vector<std::vector<PlainPoint>> &inputs = strokeInputs();
    std::vector<StrokeCoverage> coverage;
    for (auto _ : state) {
        // Keeps one entry per chain if the loop runs more than once, as the indices below are also
        // chain numbers.
        coverage.clear();
        for (const std::vector<PlainPoint> &pts : inputs)
            coverage.push_back(strokeCoverage(pts));
    }
    double lwSum = 0.0, qtSum = 0.0, lwWorst = 0.0, qtWorst = 0.0;
    std::vector<int> order;
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        lwSum += coverage[i].lw;
        qtSum += coverage[i].qt;
        lwWorst = std::max(lwWorst, coverage[i].lw);
        qtWorst = std::max(qtWorst, coverage[i].qt);
        order.push_back(int(i));
    }
    state.counters["wrong_LW_mean"] = lwSum / coverage.size();
    state.counters["wrong_LW_worst"] = lwWorst;
    state.counters["wrong_Qt_mean"] = qtSum / coverage.size();
    state.counters["wrong_Qt_worst"] = qtWorst;
    // An unset variable gives a null pointer, which becomes an empty string, so the function stops
    // after the counters.
    const QString folder = QString::fromLocal8Bit(std::getenv("HUELOOM_STROKE_IMAGES"));
    if (folder.isEmpty())
        return;
    // Sorts indices and not the results, so each entry still names its chain in inputs, in the
    // printed line and in the file name.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return coverage[a].lw > coverage[b].lw; });
    for (std::size_t k = 0; k < order.size() && k < 8; ++k) {
        const int i = order[k];
        std::printf("chain %d: ours %.4f, Qt %.4f\n", i, coverage[i].lw, coverage[i].qt);
        std::fflush(stdout);
        // Repeats the whole computation for this chain for the sake of its pictures; the returned
        // shares are already known.
        strokeCoverage(inputs[i], QStringLiteral("%1/stroke-%2.png").arg(folder).arg(i));
    }
}
// The inputs are fixed, so further iterations would cost time and give the same shares.
BENCHMARK(BM_StrokeCoverage)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Agreement of the results, reported as counters.

void BM_Agreement(benchmark::State &state)
{
    // Each figure is the largest relative error over both shape families, so one bad pair shows
    // and is not averaged away.
    double worstPeer = 0.0, worstIdentity = 0.0, worstPeerIdentity = 0.0;
    for (auto _ : state) {
        for (bool discs : {false, true}) {
            for (const ShapePair &p : discs ? discPairs() : polygonPairs()) {
                const PathList a{lwShape(p.a)}, b{lwShape(p.b)};
                const double ua = lwArea(Oberline::Linewright::booleanOp(a, b, BooleanOp::Union, true));
                const double ia = lwArea(Oberline::Linewright::booleanOp(a, b, BooleanOp::Intersection, true));
                // One graph serves both results, as union and intersection come from the same
                // crossings.
                Geom::PathIntersectionGraph graph(geomShape(p.a), geomShape(p.b));
                const double ug = geomArea(graph.getUnion());
                const double ig = geomArea(graph.getIntersection());
                const double areaA = lwArea(a), areaB = lwArea(b);
                // Errors are relative to the peer's area: 1002 against 1000 gives 0.002. An empty
                // peer intersection would mean dividing by zero, so such a pair adds 0 and its
                // intersection is covered by the identity check alone.
                worstPeer = std::max({worstPeer, std::abs(ua - ug) / ug, ig > 0 ? std::abs(ia - ig) / ig : 0.0});
                // Inclusion-exclusion: |A| + |B| = |A u B| + |A n B|.
                worstIdentity = std::max(worstIdentity, std::abs(areaA + areaB - ua - ia) / (areaA + areaB));
                // Uses the same input areas as our own check. With areas 100 and 80, a union of
                // 150 and an intersection of 29 leave 1 / 180, about 0.0056. This needs no second
                // library, so it can tell which side is off when the two disagree.
                worstPeerIdentity = std::max(worstPeerIdentity, std::abs(areaA + areaB - ug - ig) / (areaA + areaB));
            }
        }
    }
    state.counters["area_vs_peer"] = worstPeer;
    state.counters["identity_LW"] = worstIdentity;
    state.counters["identity_2geom"] = worstPeerIdentity;
}
// One pass is enough, since the maxima over fixed shapes do not change when repeated.
BENCHMARK(BM_Agreement)->Iterations(1);

} // namespace
