#include "geometry/BooleanOp.h"

#include "geometry/ContainmentTree.h"
#include "geometry/Intersections.h"
#include "geometry/SplitGraph.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace Oberline {
namespace Linewright {

namespace {

using PathList = QVector<IntrusivePointer<Path>>;

// Crossings nearer than this (relative to the coordinates' size) are one point:
// a few float roundings, as when a crossing at a knot is found from both
// segments that meet there. Genuine crossings a hundredth apart stay two.
const double kMergeDistance = 4.0 * std::numeric_limits<float>::epsilon();
// Straight edges this near each other (relative to the coordinates' size) share a stretch.
const double kContactDistance = 1e-5;
// How far a touching operand is moved, relative to the coordinates' size.
const double kPerturbation = 2e-5;
// Unit tangents this near to parallel at a crossing make it a touching contact.
const double kTangentContact = 1e-4;
// A crossing this near a knot (in parameter) is a contact at the knot.
const double kKnotContact = 1e-6;
const double kPi = 3.14159265358979323846;

bool nearKnot(double t)
{
    const double f = t - std::floor(t);
    return f <= kKnotContact || f >= 1.0 - kKnotContact;
}

// Two straight segments on one line with a stretch in common.
bool collinearOverlap(const TCubicBezier<float> &s, const TCubicBezier<float> &t, double tolerance)
{
    if (!s.isStraight() || !t.isStraight())
        return false;
    const TPoint2D<double> p0(s.p0.x, s.p0.y), p1(s.p3.x, s.p3.y), q0(t.p0.x, t.p0.y), q1(t.p3.x, t.p3.y);
    const TPoint2D<double> d = p1 - p0;
    const double len = d.length();
    if (!(len > tolerance) || !((q1 - q0).length() > tolerance))
        return false;
    const TPoint2D<double> u = d / len;
    auto off = [&](const TPoint2D<double> &q) { return std::abs(u.crossProduct(q - p0)); };
    if (!(off(q0) <= tolerance && off(q1) <= tolerance))
        return false;
    const double a = u.dotProduct(q0 - p0), b = u.dotProduct(q1 - p0);
    return std::min(len, std::max(a, b)) - std::max(0.0, std::min(a, b)) > tolerance;
}

bool sharesEdges(const Path *pa, const Path *pb, bool closePaths, double tolerance)
{
    // Only straight segments can share a stretch; their boxes are compared first.
    struct Straight
    {
        TCubicBezier<float> segment;
        float minX, minY, maxX, maxY;
    };
    const float slack = float(tolerance);
    auto straights = [closePaths, slack](const Path *p) {
        QVarLengthArray<Straight, 64> result;
        const int n = closePaths ? p->numKnots() : p->numSegments();
        for (int i = 0; i < n; ++i) {
            const TCubicBezier<float> s = p->segment(i);
            if (s.isStraight())
                result.append({s, std::min(s.p0.x, s.p3.x) - slack, std::min(s.p0.y, s.p3.y) - slack,
                               std::max(s.p0.x, s.p3.x) + slack, std::max(s.p0.y, s.p3.y) + slack});
        }
        return result;
    };
    const auto sa = straights(pa);
    if (sa.isEmpty())
        return false;
    const auto sb = straights(pb);
    for (const Straight &s : sa) {
        for (const Straight &t : sb) {
            if (s.minX > t.maxX || t.minX > s.maxX || s.minY > t.maxY || t.minY > s.maxY)
                continue;
            if (collinearOverlap(s.segment, t.segment, tolerance))
                return true;
        }
    }
    return false;
}

double extentOf(const Path *p);

// Straight edges of one path that run along each other (a spike, or an edge
// doubling back over another).
bool overlapsItself(const Path *p, bool closePaths, double tolerance)
{
    struct Straight
    {
        TCubicBezier<float> segment;
        float minX, minY, maxX, maxY;
    };
    const float slack = float(tolerance);
    QVarLengthArray<Straight, 64> straights;
    const int n = closePaths ? p->numKnots() : p->numSegments();
    for (int i = 0; i < n; ++i) {
        const TCubicBezier<float> s = p->segment(i);
        if (s.isStraight())
            straights.append({s, std::min(s.p0.x, s.p3.x) - slack, std::min(s.p0.y, s.p3.y) - slack,
                              std::max(s.p0.x, s.p3.x) + slack, std::max(s.p0.y, s.p3.y) + slack});
    }
    for (int i = 0; i < straights.size(); ++i) {
        const Straight &s = straights[i];
        for (int j = i + 1; j < straights.size(); ++j) {
            const Straight &t = straights[j];
            if (s.minX > t.maxX || t.minX > s.maxX || s.minY > t.maxY || t.minY > s.maxY)
                continue;
            if (collinearOverlap(s.segment, t.segment, tolerance))
                return true;
        }
    }
    return false;
}

// A meeting at a knot or with parallel tangents: the outlines touch there
// rather than cross.
bool isContact(const Path *pa, const Path *pb, const TPair &pair)
{
    const TPoint2D<float> ta = pa->tangentAtParameter(pair.first);
    const TPoint2D<float> tb = pb->tangentAtParameter(pair.second);
    return nearKnot(pair.first) || nearKnot(pair.second) || std::abs(ta.crossProduct(tb)) < kTangentContact;
}

// Segments of one path that meet at a knot of either or with parallel
// tangents. Neighbours meet at their common knot by construction and are left
// to the overlap test; the control boxes sort out the far pairs first.
bool touchesAtKnotsOrTangents(const Path *p, bool closePaths)
{
    const int n = closePaths ? p->numKnots() : p->numSegments();
    if (n < 3)
        return false;
    QVarLengthArray<TCubicBezier<float>, 64> segments;
    QVarLengthArray<QRectF, 64> boxes;
    for (int i = 0; i < n; ++i) {
        segments.append(p->segment(i));
        boxes.append(segments.last().controlBoundingBox());
    }
    const bool wraps = closePaths || p->isClosed();
    for (int i = 0; i < n; ++i) {
        for (int j = i + 2; j < n; ++j) {
            if (wraps && i == 0 && j == n - 1)
                continue;
            const QRectF &a = boxes[i], &b = boxes[j];
            if (a.left() > b.right() || b.left() > a.right() || a.top() > b.bottom() || b.top() > a.bottom())
                continue;
            for (const TPair &pair : findIntersections(segments[i], segments[j])) {
                const TPair at(i + pair.first, j + pair.second);
                if (isContact(p, p, at))
                    return true;
            }
        }
    }
    return false;
}

// Outlines of one operand may cross (the even-odd rule reads that), but where
// they touch or run along each other the walk cannot tell the sides apart.
bool touchesItself(const PathList &paths, bool closePaths)
{
    for (int i = 0; i < paths.size(); ++i) {
        const Path *p = paths[i].data();
        if (!p)
            continue;
        if (touchesAtKnotsOrTangents(p, closePaths)
            || overlapsItself(p, closePaths, kContactDistance * (1.0 + extentOf(p))))
            return true;
        for (int j = i + 1; j < paths.size(); ++j) {
            const Path *q = paths[j].data();
            if (!q || !p->boundingBox().intersects(q->boundingBox()))
                continue;
            for (const TPair &pair : findIntersections(p, q, closePaths)) {
                if (isContact(p, q, pair))
                    return true;
            }
            if (sharesEdges(p, q, closePaths, kContactDistance * (1.0 + std::max(extentOf(p), extentOf(q)))))
                return true;
        }
    }
    return false;
}

bool isAreaOperation(BooleanOp::Op op)
{
    return op >= BooleanOp::Union && op <= BooleanOp::Trim;
}

// A path that crosses or touches itself or another path of its operand.
bool meetsAnything(const Path *p, const PathList &paths, bool closePaths)
{
    for (const IntrusivePointer<Path> &other : paths) {
        const Path *q = other.data();
        if (!q || !p->boundingBox().intersects(q->boundingBox()))
            continue;
        if (!findIntersections(p, q, closePaths).isEmpty())
            return true;
    }
    return false;
}

// Which edges of each operand bound the result: 1 those inside the other operand.
int keepInside(BooleanOp::Op op, int side)
{
    switch (op) {
    case BooleanOp::Union:
        return 0;
    case BooleanOp::Intersection:
    case BooleanOp::Trim:
        return 1;
    case BooleanOp::Difference:
        return side == 0 ? 0 : 1;
    case BooleanOp::InverseDifference:
        return side == 0 ? 1 : 0;
    default:
        return 0;
    }
}

double extentOf(const Path *p)
{
    const QRectF b = p->boundingBox();
    return std::max({std::abs(b.left()), std::abs(b.right()), std::abs(b.top()), std::abs(b.bottom())});
}

// Parameter in [0, n) of a closed path, or clamped to [0, n] on an open one.
double wrapParameter(double t, int n)
{
    if (n <= 0)
        return 0.0;
    t = std::fmod(t, double(n));
    if (t < 0.0)
        t += n;
    return t;
}

// Length in parameter of the edge from t0 forward to t1; a lone node spans the loop.
double edgeSpan(double t0, double t1, int knots)
{
    double span = t1 - t0;
    if (span <= 0.0)
        span += knots;
    return span;
}

double middleOf(double t0, double t1, int knots)
{
    double mid = t0 + edgeSpan(t0, t1, knots) / 2.0;
    if (mid >= knots)
        mid -= knots;
    return mid;
}

PathList clonesOf(const PathList &paths)
{
    PathList result;
    for (const IntrusivePointer<Path> &p : paths) {
        if (p)
            result.append(IntrusivePointer<Path>(p->clone()));
    }
    return result;
}

bool sameLists(const PathList &a, const PathList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].data() != b[i].data())
            return false;
    }
    return true;
}

OperandRecord recordOf(const PathList &paths)
{
    OperandRecord r;
    for (const IntrusivePointer<Path> &p : paths) {
        if (p)
            r.paths.append(p);
    }
    r.untouched = QVector<bool>(r.paths.size(), true);
    return r;
}

// Along a path the edges alternate between inside and outside the other
// operand, so one probe per path is enough: the longest edge of each run is
// probed (the first of equally long ones; a lone node at parameter 0) and the
// others take turns from it. A closed path crossed an odd number of times has
// lost a crossing to merging or touches the other operand there; its edges
// are probed one by one instead.
void classifyRuns(OperandRecord &record, const PathList &other)
{
    const int count = record.nodes.size();
    int runStart = 0;
    for (int i = 0; i < count; ++i) {
        if (i + 1 < count && record.nodes[i + 1]->path == record.nodes[i]->path)
            continue;
        const int m = i - runStart + 1;
        const Path *path = record.nodes[runStart]->path;
        const int knots = path->numKnots();
        if (m % 2 == 1 && m > 1) {
            for (int k = runStart; k <= i; ++k) {
                SplitNode *node = record.nodes[k];
                node->probeT = middleOf(node->t, node->next->t, knots);
                node->coverage = contains(other, path->pointAtParameter(node->probeT), Qt::OddEvenFill) ? 1 : 0;
            }
        } else {
            int best = 0;
            double bestSpan = 0.0;
            double probe = 0.0;
            for (int k = 0; k < m; ++k) {
                const SplitNode *node = record.nodes[runStart + k];
                double span = node->next->t - node->t;
                if (span < 0.0)
                    span += knots;
                if (span > bestSpan) {
                    best = k;
                    bestSpan = span;
                    probe = node->t + span / 2.0;
                    if (probe > knots)
                        probe -= knots;
                }
            }
            const bool inside = contains(other, path->pointAtParameter(probe), Qt::OddEvenFill) != (best % 2 == 1);
            for (int k = 0; k < m; ++k) {
                SplitNode *node = record.nodes[runStart + k];
                node->coverage = (k % 2 == 0) == inside ? 1 : 0;
                node->probeT = probe;
            }
        }
        runStart = i + 1;
    }
}

// A copy of the paths moved by a tiny amount in a direction no axis-aligned or
// diagonal edge has: touching and overlapping outlines then cross properly.
PathList perturbed(const PathList &paths, double amount)
{
    PathList result;
    const QTransform shift = QTransform::fromTranslate(amount, amount * 0.7548776662466927);
    for (const IntrusivePointer<Path> &p : paths) {
        if (!p)
            continue;
        IntrusivePointer<Path> copy(p->clone());
        copy->transform(shift);
        result.append(copy);
    }
    return result;
}

double extentOf(const PathList &paths)
{
    double e = 0.0;
    for (const IntrusivePointer<Path> &p : paths) {
        if (p)
            e = std::max(e, extentOf(p.data()));
    }
    return e;
}

// ---- Even-odd outlines of an operand that crosses or touches itself

TPoint2D<double> pointOn(const Path *p, double t)
{
    const int n = p->numKnots();
    t = wrapParameter(t, n);
    const int i = std::min(int(std::floor(t)), n - 1);
    return TCubicBezier<double>(p->segment(i)).pointAtParameter(t - i);
}

double distanceToSegment(const TPoint2D<double> &q, const TPoint2D<double> &a, const TPoint2D<double> &b)
{
    const TPoint2D<double> d = b - a;
    const double l2 = d.dotProduct(d);
    const double f = l2 > 0.0 ? std::clamp((q - a).dotProduct(d) / l2, 0.0, 1.0) : 0.0;
    return (q - (a + d * f)).length();
}

struct Cut
{
    double t;
    int vertex;
};

// One stretch of a path between two cuts, oriented so the operand's region
// lies on its left.
struct OutlineEdge
{
    int path;
    double t0, t1;
    bool reversed;
    int from, to;
    // Directions from the vertex into the edge, at its start and at its end.
    TPoint2D<double> startDir, endDir;
    bool used;
};

// Clockwise angle from b to o, in (0, 2 pi].
double clockwiseTurn(const TPoint2D<double> &b, const TPoint2D<double> &o)
{
    double a = -std::atan2(b.crossProduct(o), b.dotProduct(o));
    if (a <= 0.0)
        a += 2.0 * kPi;
    return a;
}

// A stretch of a path closed by the chord between its ends, whose area is no
// more than its length times the given width.
bool thinLoop(const Path *p, double t0, double span, double width)
{
    const int steps = 32 * std::max(1, int(std::ceil(span)));
    double area = 0.0, length = 0.0;
    TPoint2D<double> previous = pointOn(p, t0);
    const TPoint2D<double> first = previous;
    for (int k = 1; k <= steps; ++k) {
        const TPoint2D<double> q = pointOn(p, t0 + span * k / steps);
        area += (previous - first).crossProduct(q - first);
        length += (q - previous).length();
        previous = q;
    }
    return std::abs(area) / 2.0 <= width * length / 2.0;
}

// The paths an outline is made from, the points where they meet and the cuts
// those make on each path. Meeting points found apart but cut at one place of
// a path are one vertex: parent links them.
struct OutlineCuts
{
    PathList paths;
    bool closePaths = true;
    double size = 1.0;
    double tolerance = 0.0;
    double onLine = 0.0;
    QVector<TPoint2D<double>> vertices;
    QVector<int> parent;
    QVector<QVector<Cut>> cuts;

    int root(int v)
    {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    }

    int newVertex(const TPoint2D<double> &q)
    {
        for (int v = 0; v < vertices.size(); ++v) {
            if ((vertices[v] - q).length() <= tolerance)
                return v;
        }
        vertices.append(q);
        parent.append(parent.size());
        return vertices.size() - 1;
    }
};

// Cuts where the paths cross or touch themselves or each other; false on a
// meeting that is no number.
bool cutAtMeetings(OutlineCuts &c)
{
    // A reported meeting whose two points lie apart is no meeting (as on
    // segments running along each other, handled by cutAlongSharedLines).
    const double apart = 1e-4 * c.size;
    for (int i = 0; i < c.paths.size(); ++i) {
        const Path *p = c.paths[i].data();
        for (int j = i; j < c.paths.size(); ++j) {
            const Path *q = c.paths[j].data();
            if (j != i && !p->boundingBox().intersects(q->boundingBox()))
                continue;
            for (const TPair &pair : findIntersections(p, q, c.closePaths)) {
                if (!std::isfinite(pair.first) || !std::isfinite(pair.second))
                    return false;
                const TPoint2D<double> at = pointOn(p, pair.first);
                if ((at - pointOn(q, pair.second)).length() > apart)
                    continue;
                const int v = c.newVertex(at);
                c.cuts[i].append({wrapParameter(pair.first, p->numKnots()), v});
                c.cuts[j].append({wrapParameter(pair.second, q->numKnots()), v});
            }
        }
    }
    return true;
}

// Straight segments along one line: each is cut where the other one ends, so
// the stretches they share become edges with the same ends.
void cutAlongSharedLines(OutlineCuts &c)
{
    struct Straight
    {
        int path, index;
        TPoint2D<double> a, b;
    };
    QVector<Straight> straights;
    for (int i = 0; i < c.paths.size(); ++i) {
        const Path *p = c.paths[i].data();
        const int n = c.closePaths ? p->numKnots() : p->numSegments();
        for (int k = 0; k < n; ++k) {
            const TCubicBezier<float> segment = p->segment(k);
            if (segment.isStraight())
                straights.append({i, k, TPoint2D<double>(segment.p0), TPoint2D<double>(segment.p3)});
        }
    }
    const double onLine = c.onLine;
    for (const Straight &s : straights) {
        const TPoint2D<double> d = s.b - s.a;
        const double length = d.length();
        if (!(length > onLine))
            continue;
        const TPoint2D<double> u = d / length;
        for (const Straight &t : straights) {
            if (&s == &t)
                continue;
            for (int end = 0; end < 2; ++end) {
                const TPoint2D<double> e = end == 0 ? t.a : t.b;
                const TPoint2D<double> other = end == 0 ? t.b : t.a;
                if (std::abs(u.crossProduct(e - s.a)) > onLine || std::abs(u.crossProduct(other - s.a)) > onLine)
                    continue;
                const double along = u.dotProduct(e - s.a);
                if (along <= onLine || along >= length - onLine)
                    continue;
                const int v = c.newVertex(e);
                const Path *q = c.paths[t.path].data();
                // A straight cubic's parameter need not run evenly along it.
                const TCubicBezier<double> segment(c.paths[s.path]->segment(s.index));
                double lo = 0.0, hi = 1.0;
                for (int step = 0; step < 60; ++step) {
                    const double mid = 0.5 * (lo + hi);
                    (u.dotProduct(segment.pointAtParameter(mid) - s.a) < along ? lo : hi) = mid;
                }
                c.cuts[s.path].append({s.index + 0.5 * (lo + hi), v});
                c.cuts[t.path].append({wrapParameter(t.index + end, q->numKnots()), v});
            }
        }
    }
}

// A meeting found from both sides, or at a knot from both segments, is one
// cut: the cuts of each path are sorted, those at one place are made one and
// their vertices joined. False when no path is cut at all.
bool mergeCuts(OutlineCuts &c)
{
    const double sameCut = 1e-7;
    bool anyCut = false;
    for (int i = 0; i < c.paths.size(); ++i) {
        QVector<Cut> &cuts = c.cuts[i];
        std::sort(cuts.begin(), cuts.end(), [](const Cut &x, const Cut &y) { return x.t < y.t; });
        const int n = c.paths[i]->numKnots();
        for (int k = 1; k < cuts.size(); ++k) {
            if (cuts[k].t - cuts[k - 1].t < sameCut)
                c.parent[c.root(cuts[k].vertex)] = c.root(cuts[k - 1].vertex);
        }
        if (cuts.size() > 1 && cuts.first().t + n - cuts.last().t < sameCut)
            c.parent[c.root(cuts.last().vertex)] = c.root(cuts.first().vertex);
        anyCut = anyCut || !cuts.isEmpty();
    }
    if (!anyCut)
        return false;
    for (int i = 0; i < c.paths.size(); ++i) {
        QVector<Cut> &cuts = c.cuts[i];
        const int n = c.paths[i]->numKnots();
        QVector<Cut> kept;
        for (Cut cut : cuts) {
            cut.vertex = c.root(cut.vertex);
            if (!kept.isEmpty() && cut.t - kept.last().t < sameCut)
                continue;
            kept.append(cut);
        }
        if (kept.size() > 1 && kept.first().t + n - kept.last().t < sameCut)
            kept.removeLast();
        cuts = kept;
    }
    return true;
}

// Distances from a point to every segment of the paths but one's own: the
// side probes stand off an edge by less than the gap to the nearest other
// segment, so a thin sliver is probed from inside it.
class Clearance
{
public:
    Clearance(const PathList &paths, bool closePaths)
    {
        for (int i = 0; i < paths.size(); ++i) {
            const Path *p = paths[i].data();
            const int n = closePaths ? p->numKnots() : p->numSegments();
            for (int k = 0; k < n; ++k) {
                const TCubicBezier<double> c(p->segment(k));
                Polyline line{i, k, {}};
                const int steps = p->segment(k).isStraight() ? 1 : 32;
                for (int step = 0; step <= steps; ++step)
                    line.points.append(c.pointAtParameter(double(step) / steps));
                m_polylines.append(line);
            }
        }
    }

    double at(const TPoint2D<double> &q, int path, int index) const
    {
        double best = std::numeric_limits<double>::infinity();
        for (const Polyline &line : m_polylines) {
            if (line.path == path && line.index == index)
                continue;
            for (int k = 1; k < line.points.size(); ++k)
                best = std::min(best, distanceToSegment(q, line.points[k - 1], line.points[k]));
        }
        return best;
    }

private:
    struct Polyline
    {
        int path, index;
        QVector<TPoint2D<double>> points;
    };
    QVector<Polyline> m_polylines;
};

// The stretches that bound the region, each once, and which leave and reach
// every vertex.
struct OutlineGraph
{
    std::vector<OutlineEdge> edges;
    QVector<QVector<int>> outgoing;
    QVector<int> incoming;
    // Stretches by their ends, with their middles, to find doubled ones.
    QHash<quint64, QVector<int>> shared;
    QVector<TPoint2D<double>> middles;
};

// The stretch of path i from cut a to cut b (m cuts on the path), turned so
// the region lies on its left; false when it bounds nothing.
bool boundingStretch(const OutlineCuts &c, const Clearance &clearance, Qt::FillRule rule, int i, const Cut &a,
                     const Cut &b, int m, OutlineEdge &edge)
{
    const Path *p = c.paths[i].data();
    const int n = p->numKnots();
    const double span = edgeSpan(a.t, b.t, n);
    const double h = span * 1e-3;
    const double standOff = 1e-5 * c.size;
    // The probe stands where the edge is farthest from other segments (its
    // middle may sit in a corner).
    double where = a.t + span / 2.0;
    double gap = -1.0;
    for (const double f : {0.5, 0.25, 0.75, 0.375, 0.625}) {
        double t = a.t + span * f;
        // Not on a knot: across a corner both probes may fall on one side.
        if (nearKnot(t))
            t += std::min(0.5, 0.25 * span) * (f > 0.5 ? -1.0 : 1.0);
        const double g = clearance.at(pointOn(p, t), i, std::min(int(std::floor(wrapParameter(t, n))), n - 1));
        if (g > gap) {
            gap = g;
            where = t;
        }
    }
    TPoint2D<double> u = pointOn(p, where + h) - pointOn(p, where - h);
    if (!(u.length() > 0.0))
        return false;
    u = u / u.length();
    // Stretches on top of each other are told apart by the probes' parity, not the gap.
    const double probe = gap > 0.1 * standOff ? std::min(standOff, 0.25 * gap) : standOff;
    const TPoint2D<double> left(-u.y * probe, u.x * probe);
    const TPoint2D<double> probed = pointOn(p, where);
    const bool inLeft = contains(c.paths, TPoint2D<float>(probed + left), rule);
    const bool inRight = contains(c.paths, TPoint2D<float>(probed - left), rule);
    // A stretch that leaves a meeting point and comes back to it, no wider on
    // average than the contact distance, is a spike of no width.
    if (m > 1 && a.vertex == b.vertex && thinLoop(p, a.t, span, c.onLine))
        return false;
    // The same region on both sides (an edge doubled over another): no outline.
    if (inLeft == inRight)
        return false;
    const TPoint2D<double> head = pointOn(p, a.t + h) - pointOn(p, a.t);
    const TPoint2D<double> tail = pointOn(p, b.t + (m == 1 ? span : 0.0) - h) - pointOn(p, b.t);
    edge = OutlineEdge{i, a.t, b.t, !inLeft, a.vertex, b.vertex, head, tail, false};
    if (edge.reversed) {
        std::swap(edge.from, edge.to);
        std::swap(edge.startDir, edge.endDir);
    }
    return true;
}

// Stretches that lie on each other, running the same way with the region on
// the same side, bound it once: the edge is added unless one like it is there.
void addUnlessDoubled(OutlineGraph &g, const OutlineCuts &c, const OutlineEdge &e, const TPoint2D<double> &middle)
{
    const quint64 ends = (quint64(e.from) << 32) | quint64(e.to);
    const TPoint2D<double> &p0 = c.vertices[e.from], &p1 = c.vertices[e.to];
    const bool straight = distanceToSegment(middle, p0, p1) <= c.onLine;
    for (const int other : g.shared.value(ends)) {
        if ((g.middles[other] - middle).length() <= c.onLine
            || (straight && distanceToSegment(g.middles[other], p0, p1) <= c.onLine))
            return;
    }
    g.shared[ends].append(int(g.edges.size()));
    g.middles.append(middle);
    g.outgoing[e.from].append(int(g.edges.size()));
    ++g.incoming[e.to];
    g.edges.push_back(e);
}

// The bounding stretches of every cut path; false when some vertex is not
// left as often as it is reached.
bool boundingEdges(const OutlineCuts &c, Qt::FillRule rule, OutlineGraph &g)
{
    const Clearance clearance(c.paths, c.closePaths);
    g.outgoing = QVector<QVector<int>>(c.vertices.size());
    g.incoming = QVector<int>(c.vertices.size(), 0);
    for (int i = 0; i < c.paths.size(); ++i) {
        const QVector<Cut> &cuts = c.cuts[i];
        const int m = cuts.size();
        for (int k = 0; k < m; ++k) {
            const Cut &a = cuts[k];
            const Cut &b = cuts[(k + 1) % m];
            OutlineEdge e;
            if (!boundingStretch(c, clearance, rule, i, a, b, m, e))
                continue;
            const Path *p = c.paths[i].data();
            addUnlessDoubled(g, c, e, pointOn(p, a.t + edgeSpan(a.t, b.t, p->numKnots()) / 2.0));
        }
    }
    for (int v = 0; v < c.vertices.size(); ++v) {
        if (g.incoming[v] != g.outgoing[v].size())
            return false;
    }
    return true;
}

// The loops, walked taking the sharpest left turn at every vertex, which
// parts loops that only touch there. False when the turns do not pair the
// edges one to one (tangents too close to tell apart).
bool walkOutlines(OutlineGraph &g, const OutlineCuts &c, PathList &loops)
{
    std::vector<OutlineEdge> &edges = g.edges;
    for (int s = 0; s < int(edges.size()); ++s) {
        if (edges[s].used)
            continue;
        QVector<int> chain{s};
        edges[s].used = true;
        int current = s;
        for (;;) {
            const OutlineEdge &e = edges[current];
            int best = -1;
            double bestTurn = 0.0;
            for (int o : g.outgoing[e.to]) {
                const double turn = clockwiseTurn(e.endDir, edges[o].startDir);
                if (best < 0 || turn < bestTurn) {
                    best = o;
                    bestTurn = turn;
                }
            }
            if (best == s)
                break;
            if (best < 0 || edges[best].used)
                return false;
            edges[best].used = true;
            chain.append(best);
            current = best;
        }
        IntrusivePointer<Path> loop(Path::create());
        for (int index : chain) {
            const OutlineEdge &e = edges[index];
            IntrusivePointer<Path> piece(c.paths[e.path]->forwardSubPath(e.t0, e.t1));
            if (piece->numKnots() == 0)
                continue;
            if (e.reversed)
                piece->reverse();
            piece->setKnotHandle(0, Path::Knot::Point, TPoint2D<float>(c.vertices[e.from]));
            piece->setKnotHandle(piece->numKnots() - 1, Path::Knot::Point, TPoint2D<float>(c.vertices[e.to]));
            loop->append(piece, true);
        }
        if (loop->numKnots() > 0) {
            loop->setClosed(true, Path::MergeEnds | Path::KeepClosingCurve);
            loops.append(loop);
        }
    }
    return true;
}

// The paths that meet nothing: under the even-odd rule each bounds the region
// as it is; under the non-zero rule one may lie inside the region or bound it
// either way round.
void addUncutPaths(const OutlineCuts &c, Qt::FillRule rule, PathList &loops)
{
    const double standOff = 1e-5 * c.size;
    for (int i = 0; i < c.paths.size(); ++i) {
        if (!c.cuts[i].isEmpty())
            continue;
        if (rule == Qt::OddEvenFill) {
            loops.append(c.paths[i]);
            continue;
        }
        const Path *p = c.paths[i].data();
        const TPoint2D<double> u = pointOn(p, 0.501) - pointOn(p, 0.499);
        if (!(u.length() > 0.0))
            continue;
        const TPoint2D<double> left = TPoint2D<double>(-u.y, u.x) * (standOff / u.length());
        const TPoint2D<double> at = pointOn(p, 0.5);
        const bool inLeft = contains(c.paths, TPoint2D<float>(at + left), rule);
        if (inLeft == contains(c.paths, TPoint2D<float>(at - left), rule))
            continue;
        IntrusivePointer<Path> copy(p->clone());
        if (!inLeft)
            copy->reverse();
        loops.append(copy);
    }
}

// The region paths cover under a fill rule, as outlines that neither cross
// nor touch themselves or each other: every path is cut where it meets itself
// or another path, each stretch that bounds the region is turned so the
// region lies on its left, and the loops are walked taking the sharpest left
// turn at every meeting point, which parts loops that only touch there.
// False when the paths cannot be taken apart this way (the caller falls back).
bool regionOutlines(const PathList &given, bool closePaths, Qt::FillRule rule, PathList &result)
{
    OutlineCuts c;
    c.closePaths = closePaths;
    for (const IntrusivePointer<Path> &p : given) {
        if (!p)
            continue;
        if (!closePaths && !p->isClosed())
            return false;
        if (p->numKnots() > 0)
            c.paths.append(p);
    }
    c.size = 1.0 + extentOf(c.paths);
    c.tolerance = kMergeDistance * c.size;
    c.onLine = kContactDistance * c.size;
    c.cuts = QVector<QVector<Cut>>(c.paths.size());
    if (!cutAtMeetings(c))
        return false;
    cutAlongSharedLines(c);
    if (!mergeCuts(c))
        return false;
    OutlineGraph graph;
    if (!boundingEdges(c, rule, graph))
        return false;
    PathList loops;
    if (!walkOutlines(graph, c, loops))
        return false;
    addUncutPaths(c, rule, loops);
    result = loops;
    return true;
}

bool evenOddOutlines(const PathList &given, bool closePaths, PathList &result)
{
    return regionOutlines(given, closePaths, Qt::OddEvenFill, result);
}

// Outlines of an operand that cross or touch themselves or each other are
// taken apart first into outlines of the same even-odd region that do not, so
// the walk sees each side of every edge once. Where outlines run along each
// other (or the cut cannot be walked) simplify resolves them, with the paths
// that meet nothing kept as they are. Nothing is refused.
PathList resolvedOperand(const PathList &paths, bool closePaths)
{
    PathList outlines;
    if (evenOddOutlines(paths, closePaths, outlines))
        return outlines;
    if (!touchesItself(paths, closePaths))
        return paths;
    PathList resolved = simplify(paths);
    if (resolved.isEmpty())
        return paths;
    for (const IntrusivePointer<Path> &p : paths) {
        if (p && !meetsAnything(p.data(), paths, closePaths))
            resolved.append(p);
    }
    return resolved;
}

QVector<PathList> resolvedOperands(const QVector<PathList> &operands, bool closePaths)
{
    QVector<PathList> resolved;
    resolved.reserve(operands.size());
    for (const PathList &operand : operands)
        resolved.append(resolvedOperand(operand, closePaths));
    return resolved;
}

SplitGraph buildPairGraph(const PathList &a, const PathList &b, bool closePaths, bool identical)
{
    SplitGraph graph;
    graph.records.append(recordOf(a));
    graph.records.append(recordOf(b));
    graph.identical = identical;
    const int na = graph.records[0].paths.size();
    const int nb = graph.records[1].paths.size();
    for (int i = 0; i < na; ++i) {
        for (int j = 0; j < nb; ++j)
            addCrossings(graph, 0, i, 1, j, closePaths);
    }
    sortAndLink(graph.records[0]);
    sortAndLink(graph.records[1]);
    classifyRuns(graph.records[0], graph.records[1].paths);
    classifyRuns(graph.records[1], graph.records[0].paths);
    return graph;
}

// The pair graph, built again on a slightly moved copy of b when a and b touch
// at knots or share edges (simulation of simplicity: the result moves by a
// fraction of a float's precision at most, instead of coming out wrong).
SplitGraph buildPairGraph(const PathList &a, const PathList &b, bool closePaths)
{
    const bool identical = sameLists(a, b);
    SplitGraph graph = buildPairGraph(a, b, closePaths, identical);
    if (!graph.degenerate || identical)
        return graph;
    const double amount = kPerturbation * (1.0 + std::max(extentOf(a), extentOf(b)));
    return buildPairGraph(a, perturbed(b, amount), closePaths, identical);
}

void clearMarkers(SplitGraph &graph)
{
    for (OperandRecord &r : graph.records) {
        for (SplitNode *n : r.nodes) {
            n->visited = false;
            n->visitedForward = false;
            n->visitedBackward = false;
        }
    }
}

void moveEnd(Path &piece, bool first, const SplitNode *node)
{
    const TPoint2D<float> p = node->link->path->pointAtParameter(node->link->t);
    piece.setKnotHandle(first ? 0 : piece.numKnots() - 1, Path::Knot::Point, p);
}

PathList walkBoundary(SplitGraph &graph, BooleanOp::Op op)
{
    PathList result;
    if (graph.identical && (op == BooleanOp::Difference || op == BooleanOp::InverseDifference))
        return result;
    clearMarkers(graph);
    if (!graph.records[0].nodes.isEmpty()) {
        for (;;) {
            SplitNode *node = nullptr;
            int side = 0;
            for (int r = 0; r < 2 && !node; ++r) {
                for (SplitNode *n : graph.records[r].nodes) {
                    if (!n->visited) {
                        node = n;
                        // A walk starts on the operand it stands on.
                        side = r;
                        break;
                    }
                }
            }
            if (!node)
                break;
            IntrusivePointer<Path> loop(Path::create());
            while (node && !node->visited) {
                node->visited = true;
                const bool forward = node->coverage == keepInside(op, side);
                SplitNode *end = forward ? node->next : node->prev;
                IntrusivePointer<Path> piece(forward ? node->path->forwardSubPath(node->t, end->t)
                                                     : node->path->forwardSubPath(end->t, node->t));
                if (side == 1 && piece->numKnots() > 0) {
                    moveEnd(*piece, true, forward ? node : end);
                    moveEnd(*piece, false, forward ? end : node);
                }
                if (!forward)
                    piece->reverse();
                loop->append(piece, true);
                end->visited = true;
                node = end->link;
                side = 1 - side;
            }
            if (loop->numKnots() > 0) {
                loop->setClosed(true, Path::MergeEnds);
                result.append(loop);
            }
        }
    }
    const OperandRecord &ra = graph.records[0];
    const OperandRecord &rb = graph.records[1];
    for (int i = 0; i < ra.paths.size(); ++i) {
        if (ra.untouched[i] && int(contains(rb.paths, ra.paths[i].data(), Qt::OddEvenFill)) == keepInside(op, 0))
            result.append(IntrusivePointer<Path>(ra.paths[i]->clone()));
    }
    for (int i = 0; i < rb.paths.size(); ++i) {
        if (rb.untouched[i] && int(contains(ra.paths, rb.paths[i].data(), Qt::OddEvenFill)) == keepInside(op, 1))
            result.append(IntrusivePointer<Path>(rb.paths[i]->clone()));
    }
    return result;
}

PathList collectPieces(SplitGraph &graph, int r, bool insideOnly)
{
    PathList result;
    OperandRecord &record = graph.records[r];
    if (record.nodes.isEmpty())
        return result;
    clearMarkers(graph);
    for (;;) {
        SplitNode *node = nullptr;
        for (SplitNode *n : record.nodes) {
            if (!n->visited) {
                node = n;
                break;
            }
        }
        if (!node)
            break;
        for (;;) {
            if (!insideOnly || node->coverage != 0)
                result.append(IntrusivePointer<Path>(node->path->forwardSubPath(node->t, node->next->t)));
            node->visited = true;
            if (node->next->visited)
                break;
            node = node->next;
        }
    }
    return result;
}

QVector<PathList> nest(const PathList &paths)
{
    ContainmentTree tree(paths, IntrusivePointer<Path>(), true);
    tree.alternateWinding();
    return tree.compoundPaths();
}

SplitGraph buildMultiGraph(const QVector<PathList> &operands, bool closePaths);

// Touching operands are moved apart by a different tiny amount each (see the pair graph).
SplitGraph buildMultiGraphResolved(const QVector<PathList> &operands, bool closePaths)
{
    SplitGraph graph = buildMultiGraph(operands, closePaths);
    if (!graph.degenerate)
        return graph;
    double extent = 0.0;
    for (const PathList &o : operands)
        extent = std::max(extent, extentOf(o));
    QVector<PathList> moved;
    for (int i = 0; i < operands.size(); ++i)
        moved.append(i == 0 ? operands[i] : perturbed(operands[i], i * kPerturbation * (1.0 + extent)));
    return buildMultiGraph(moved, closePaths);
}

// The direction a path leaves a crossing in, from its tangent there: a point a
// fixed step on may already lie past the next crossing (an edge through the
// other outline's corner crosses it twice a hair apart).
TPoint2D<double> leavingDirection(const SplitNode *node)
{
    const Path *p = node->path;
    const int n = p->numKnots();
    double t = wrapParameter(node->t, n);
    // Just short of a knot is at it: the path leaves along the next segment.
    if (std::ceil(t) - t < kKnotContact)
        t = std::ceil(t) >= n ? 0.0 : std::ceil(t);
    const int i = std::min(int(std::floor(t)), n - 1);
    const TPoint2D<double> d = TCubicBezier<double>(p->segment(i)).firstDerivativeAtParameter(t - i);
    if (d.length() > 0.0)
        return d;
    // A handle on its knot has no tangent there: a chord short of the next crossing.
    const double h = std::min(0.01, 0.25 * edgeSpan(node->t, node->next->t, n));
    return pointOn(p, node->t + h) - pointOn(p, node->t);
}

SplitGraph buildMultiGraph(const QVector<PathList> &operands, bool closePaths)
{
    SplitGraph graph;
    for (const PathList &o : operands)
        graph.records.append(recordOf(o));
    const int n = graph.records.size();
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            for (int pa = 0; pa < graph.records[i].paths.size(); ++pa) {
                for (int pb = 0; pb < graph.records[j].paths.size(); ++pb)
                    addCrossings(graph, i, pa, j, pb, closePaths);
            }
        }
    }
    for (OperandRecord &r : graph.records)
        sortAndLink(r);
    for (OperandRecord &r : graph.records) {
        for (SplitNode *node : r.nodes)
            node->crossesLeft = leavingDirection(node).crossProduct(leavingDirection(node->link)) > 0.0;
    }
    for (int i = 0; i < n; ++i) {
        for (SplitNode *node : graph.records[i].nodes) {
            node->coverage = 0;
            // The edge's own middle: a probe just past the node may still sit on
            // the other path.
            const double probe = middleOf(node->t, node->next->t, node->path->numKnots());
            const TPoint2D<float> at = node->path->pointAtParameter(probe);
            for (int j = 0; j < n; ++j) {
                if (j != i && contains(graph.records[j].paths, at, Qt::OddEvenFill)) {
                    ++node->coverage;
                    node->probeT = probe;
                }
            }
        }
    }
    return graph;
}

QVector<PathList> traceFaces(const QVector<PathList> &operands, BooleanOp::Op op, bool closePaths)
{
    SplitGraph graph = buildMultiGraphResolved(operands, closePaths);
    clearMarkers(graph);
    PathList pieces;
    for (;;) {
        SplitNode *node = nullptr;
        bool forward = true;
        for (OperandRecord &r : graph.records) {
            for (SplitNode *n : r.nodes) {
                if (!n->visitedForward) {
                    node = n;
                    break;
                }
            }
            if (node)
                break;
        }
        if (!node) {
            forward = false;
            for (OperandRecord &r : graph.records) {
                for (SplitNode *n : r.nodes) {
                    if (!n->visitedBackward) {
                        node = n;
                        break;
                    }
                }
                if (node)
                    break;
            }
        }
        if (!node)
            break;
        IntrusivePointer<Path> face(Path::create());
        bool anyCovered = false;
        int minDepth = INT_MAX;
        for (;;) {
            SplitNode *end;
            int depth;
            bool nextForward;
            IntrusivePointer<Path> piece;
            if (forward) {
                node->visitedForward = true;
                end = node->next;
                piece = IntrusivePointer<Path>(node->path->forwardSubPath(node->t, end->t));
                depth = node->coverage;
                nextForward = !end->crossesLeft;
            } else {
                node->visitedBackward = true;
                end = node->prev;
                piece = IntrusivePointer<Path>(node->path->forwardSubPath(end->t, node->t));
                piece->reverse();
                depth = end->coverage;
                nextForward = end->crossesLeft;
            }
            face->append(piece, true);
            anyCovered = anyCovered || depth != 0;
            minDepth = std::min(minDepth, depth);
            node = end->link;
            forward = nextForward;
            if (forward ? node->visitedForward : node->visitedBackward)
                break;
        }
        const bool keep = op == BooleanOp::Exclusion ? anyCovered && minDepth % 2 == 0 : anyCovered;
        if (keep && face->numKnots() > 0) {
            face->setClosed(true, Path::MergeEnds);
            pieces.append(face);
        }
    }
    for (const OperandRecord &r : graph.records) {
        for (int i = 0; i < r.paths.size(); ++i) {
            if (r.untouched[i])
                pieces.append(IntrusivePointer<Path>(r.paths[i]->clone()));
        }
    }
    ContainmentTree tree(pieces, IntrusivePointer<Path>(), false);
    tree.alternateWinding();
    return tree.compoundPaths();
}

} // namespace

void addCrossings(SplitGraph &graph, int ra, int ia, int rb, int ib, bool closePaths)
{
    OperandRecord &first = graph.records[ra];
    OperandRecord &second = graph.records[rb];
    Path *pa = first.paths[ia].data();
    Path *pb = second.paths[ib].data();
    if (!pa->boundingBox().intersects(pb->boundingBox()))
        return;
    const QVector<TPair> found = findIntersections(pa, pb, closePaths);
    const double size = 1.0 + std::max(extentOf(pa), extentOf(pb));
    const double tolerance = kMergeDistance * size;
    if (ra != rb && !graph.degenerate) {
        for (const TPair &pair : found) {
            // Touching (parallel tangents, as along coincident curves) is a
            // contact too: the pieces on either side cannot be told apart.
            const TPoint2D<float> ta = pa->tangentAtParameter(pair.first);
            const TPoint2D<float> tb = pb->tangentAtParameter(pair.second);
            graph.degenerate = graph.degenerate || nearKnot(pair.first) || nearKnot(pair.second)
                               || std::abs(ta.crossProduct(tb)) < kTangentContact;
        }
        graph.degenerate = graph.degenerate || sharesEdges(pa, pb, closePaths, kContactDistance * size);
    }
    if (found.isEmpty())
        return;
    QVector<TPair> kept;
    QVector<TPoint2D<float>> points;
    for (const TPair &pair : found) {
        const TPoint2D<float> at = pa->pointAtParameter(pair.first);
        bool twin = false;
        for (const TPoint2D<float> &q : points)
            twin = twin || (q - at).length() <= tolerance;
        if (twin)
            continue;
        kept.append(pair);
        points.append(at);
    }
    first.untouched[ia] = false;
    second.untouched[ib] = false;
    const int na = pa->numKnots();
    const int nb = pb->numKnots();
    for (const TPair &pair : kept) {
        SplitNode *a = graph.newNode();
        SplitNode *b = graph.newNode();
        ++graph.nodeCounter;
        a->id = b->id = graph.nodeCounter;
        a->path = pa;
        a->pathIndex = ia;
        a->t = wrapParameter(pair.first, na);
        b->path = pb;
        b->pathIndex = ib;
        b->t = wrapParameter(pair.second, nb);
        a->link = b;
        b->link = a;
        first.nodes.append(a);
        second.nodes.append(b);
    }
}

void sortAndLink(OperandRecord &record)
{
    std::stable_sort(record.nodes.begin(), record.nodes.end(), [](const SplitNode *x, const SplitNode *y) {
        if (x->pathIndex != y->pathIndex)
            return x->pathIndex < y->pathIndex;
        return x->t < y->t;
    });
    const int n = record.nodes.size();
    int runStart = 0;
    for (int i = 0; i < n; ++i) {
        const bool runEnds = i + 1 == n || record.nodes[i + 1]->path != record.nodes[i]->path;
        if (!runEnds)
            continue;
        for (int k = runStart; k <= i; ++k) {
            SplitNode *node = record.nodes[k];
            node->next = record.nodes[k == i ? runStart : k + 1];
            node->next->prev = node;
        }
        runStart = i + 1;
    }
}

bool nonZeroOutlines(const QVector<IntrusivePointer<Path>> &paths, QVector<IntrusivePointer<Path>> &result)
{
    return regionOutlines(paths, true, Qt::WindingFill, result);
}

void dumpNodes(const SplitGraph &graph)
{
    for (int i = 0; i < graph.records.size(); ++i) {
        std::printf("Path %d\n", i);
        for (const SplitNode *n : graph.records[i].nodes)
            std::printf(" %d: next %d link %d t %.2f->%.2f\n", n->id, n->next->id, n->link->id, n->t, n->next->t);
    }
}

namespace {

PathList pairOperation(const PathList &a, const PathList &b, BooleanOp::Op op, bool closePaths)
{
    if (op < BooleanOp::Union || op > BooleanOp::ClipInside)
        return PathList();
    SplitGraph graph = buildPairGraph(a, b, closePaths);
    switch (op) {
    case BooleanOp::Union:
    case BooleanOp::Intersection:
    case BooleanOp::Difference:
    case BooleanOp::InverseDifference:
    case BooleanOp::Trim:
        return walkBoundary(graph, op);
    case BooleanOp::Exclusion:
        return walkBoundary(graph, BooleanOp::Difference) + walkBoundary(graph, BooleanOp::InverseDifference);
    case BooleanOp::Division:
        return walkBoundary(graph, BooleanOp::Difference) + walkBoundary(graph, BooleanOp::Intersection)
               + walkBoundary(graph, BooleanOp::InverseDifference);
    case BooleanOp::SplitFirst:
        return collectPieces(graph, 0, false);
    case BooleanOp::SplitBoth:
        return collectPieces(graph, 0, false) + collectPieces(graph, 1, false);
    case BooleanOp::ClipInside:
        return collectPieces(graph, 0, true);
    }
    return PathList();
}

} // namespace

PathList booleanOp(const PathList &a, const PathList &b, BooleanOp::Op op, bool closePaths)
{
    if (!isAreaOperation(op))
        return pairOperation(a, b, op, closePaths);
    return pairOperation(resolvedOperand(a, closePaths), resolvedOperand(b, closePaths), op, closePaths);
}

QVector<PathList> booleanOp(const QVector<PathList> &given, BooleanOp::Op op, bool closePaths)
{
    QVector<PathList> result;
    const int n = given.size();
    if (n == 0)
        return result;
    const QVector<PathList> operands = isAreaOperation(op) ? resolvedOperands(given, closePaths) : given;
    switch (op) {
    case BooleanOp::Exclusion:
    case BooleanOp::Division:
        return traceFaces(operands, op, closePaths);
    case BooleanOp::Trim:
        for (int i = 1; i < n; ++i)
            result += nest(pairOperation(operands[0], operands[i], BooleanOp::Intersection, closePaths));
        return result;
    case BooleanOp::InverseDifference: {
        // The nesting reverses paths in place: a lone operand is copied first.
        PathList acc = n == 1 ? clonesOf(operands[0]) : operands[n - 1];
        for (int i = n - 2; i >= 0; --i)
            acc = pairOperation(acc, operands[i], BooleanOp::Difference, closePaths);
        return nest(acc);
    }
    default: {
        PathList acc = n == 1 ? clonesOf(operands[0]) : operands[0];
        for (int i = 1; i < n; ++i)
            acc = pairOperation(acc, operands[i], op, closePaths);
        return nest(acc);
    }
    }
}

} // namespace Linewright
} // namespace Oberline
