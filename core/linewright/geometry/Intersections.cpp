#include "geometry/Intersections.h"

#include "geometry/Path.h"

#include <algorithm>
#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

// The depth grows with the logarithm of a segment's bend; the cap keeps huge or
// overflowing coordinates from asking for billions of leaves.
const int kMaxSubdivisionDepth = 16;

// Leaf chords are tested with closed ends (widened by this much of a chord) so a
// crossing on a subdivision boundary is found by both neighbours...
const double kChordEndSlack = 1e-9;
// ...and the twin reports are then merged: parameters this close are one crossing.
const double kDuplicateTolerance = 1e-6;

// Refinement: steps, the meeting tolerance relative to the coordinates' size, and
// parameters this near an end that count as the end itself.
const int kNewtonSteps = 12;
const double kMeetTolerance = 1e-7;
const double kEndSnap = 1e-9;
// Refined crossings nearer than this many tolerances are one (a touching point
// is reached from several leaves, each a little apart along the tangent).
const double kMergeDistance = 10.0;
// Coincident curves meet in every leaf; the cap bounds the work.
const int kMaxCandidates = 4096;

bool sameCrossing(const TPair &a, const TPair &b)
{
    return std::abs(a.first - b.first) <= kDuplicateTolerance && std::abs(a.second - b.second) <= kDuplicateTolerance;
}

void appendUnique(QVector<TPair> &result, const TPair &pair, int from)
{
    for (int i = from; i < result.size(); ++i) {
        if (sameCrossing(result[i], pair))
            return;
    }
    result.append(pair);
}

} // namespace

bool controlBoxesOverlap(const TCubicBezier<double> &a, const TCubicBezier<double> &b)
{
    const double aMinX = std::min({a.p0.x, a.p1.x, a.p2.x, a.p3.x});
    const double aMaxX = std::max({a.p0.x, a.p1.x, a.p2.x, a.p3.x});
    const double aMinY = std::min({a.p0.y, a.p1.y, a.p2.y, a.p3.y});
    const double aMaxY = std::max({a.p0.y, a.p1.y, a.p2.y, a.p3.y});
    const double bMinX = std::min({b.p0.x, b.p1.x, b.p2.x, b.p3.x});
    const double bMaxX = std::max({b.p0.x, b.p1.x, b.p2.x, b.p3.x});
    const double bMinY = std::min({b.p0.y, b.p1.y, b.p2.y, b.p3.y});
    const double bMaxY = std::max({b.p0.y, b.p1.y, b.p2.y, b.p3.y});
    return !(aMinX > bMaxX || aMinY > bMaxY || bMinX > aMaxX || bMinY > aMaxY);
}

int subdivisionDepth(const TCubicBezier<float> &c)
{
    const float ax = std::abs(c.p0.x - 2 * c.p1.x + c.p2.x);
    const float ay = std::abs(c.p0.y - 2 * c.p1.y + c.p2.y);
    const float bx = std::abs(c.p1.x - 2 * c.p2.x + c.p3.x);
    const float by = std::abs(c.p1.y - 2 * c.p2.y + c.p3.y);
    const float l = std::max(std::max(ax, bx), std::max(ay, by));
    if (double(l) * 0.75 * std::sqrt(2.0) + 1.0 == 1.0)
        return 0;
    const double e = std::ceil(0.5 * std::log2(double(l) * 17377.856254440594));
    // NaN or infinite coordinates: no subdivision, the leaf test finds nothing.
    if (!std::isfinite(e))
        return 0;
    return std::min(static_cast<int>(e) / 2, kMaxSubdivisionDepth);
}

void intersectRecursive(const TCubicBezier<double> &a, double ta0, double ta1, int dA, const TCubicBezier<double> &b,
                        double tb0, double tb1, int dB, QVector<TPair> &result)
{
    if (dA > 0 && dB > 0) {
        TCubicBezier<double> a1, a2, b1, b2;
        a.divideSimple(0.5, a1, a2);
        b.divideSimple(0.5, b1, b2);
        const double ma = (ta0 + ta1) / 2;
        const double mb = (tb0 + tb1) / 2;
        if (controlBoxesOverlap(a1, b1))
            intersectRecursive(a1, ta0, ma, dA - 1, b1, tb0, mb, dB - 1, result);
        if (controlBoxesOverlap(a2, b1))
            intersectRecursive(a2, ma, ta1, dA - 1, b1, tb0, mb, dB - 1, result);
        if (controlBoxesOverlap(a1, b2))
            intersectRecursive(a1, ta0, ma, dA - 1, b2, mb, tb1, dB - 1, result);
        if (controlBoxesOverlap(a2, b2))
            intersectRecursive(a2, ma, ta1, dA - 1, b2, mb, tb1, dB - 1, result);
        return;
    }
    if (dA > 0) {
        TCubicBezier<double> a1, a2;
        a.divideSimple(0.5, a1, a2);
        const double ma = (ta0 + ta1) / 2;
        if (controlBoxesOverlap(a1, b))
            intersectRecursive(a1, ta0, ma, dA - 1, b, tb0, tb1, dB, result);
        if (controlBoxesOverlap(a2, b))
            intersectRecursive(a2, ma, ta1, dA - 1, b, tb0, tb1, dB, result);
        return;
    }
    if (dB > 0) {
        TCubicBezier<double> b1, b2;
        b.divideSimple(0.5, b1, b2);
        const double mb = (tb0 + tb1) / 2;
        if (controlBoxesOverlap(a, b1))
            intersectRecursive(a, ta0, ta1, dA, b1, tb0, mb, dB - 1, result);
        if (controlBoxesOverlap(a, b2))
            intersectRecursive(a, ta0, ta1, dA, b2, mb, tb1, dB - 1, result);
        return;
    }

    // Leaf: the chords stand for the pieces.
    const TPoint2D<double> d1 = a.p3 - a.p0;
    const TPoint2D<double> d2 = b.p3 - b.p0;
    const TPoint2D<double> w = a.p0 - b.p0;
    const double denom = d2.y * d1.x - d1.y * d2.x;
    if (denom == 0.0)
        return;
    double s = (w.y * d2.x - w.x * d2.y) / denom;
    double u = (w.y * d1.x - w.x * d1.y) / denom;
    if (!(s >= -kChordEndSlack && s <= 1.0 + kChordEndSlack && u >= -kChordEndSlack && u <= 1.0 + kChordEndSlack))
        return;
    s = std::min(std::max(s, 0.0), 1.0);
    u = std::min(std::max(u, 0.0), 1.0);
    const double ta = ta0 + (ta1 - ta0) * s;
    const double tb = tb0 + (tb1 - tb0) * u;
    // Candidates only: refinement decides, and twins of one crossing are merged after it.
    if (result.size() < kMaxCandidates)
        result.append(TPair(ta, tb));
}

namespace {

// Damped Newton on A(s) - B(u) = 0 from a leaf's chord estimate. The damping keeps
// the step defined where the curves touch (parallel tangents), where the gap still
// shrinks quadratically. Returns the remaining gap.
double refineCrossing(const TCubicBezier<double> &a, const TCubicBezier<double> &b, double &s, double &u)
{
    TPoint2D<double> f = a.pointAtParameter(s) - b.pointAtParameter(u);
    double gap = f.length();
    for (int it = 0; it < kNewtonSteps && gap > 0.0; ++it) {
        const TPoint2D<double> da = a.firstDerivativeAtParameter(s);
        const TPoint2D<double> db = b.firstDerivativeAtParameter(u);
        // Normal equations of J = [da, -db]: (J^T J + lambda I) step = -J^T f.
        const double j00 = da.dotProduct(da), j01 = -da.dotProduct(db), j11 = db.dotProduct(db);
        const double g0 = da.dotProduct(f), g1 = -db.dotProduct(f);
        const double lambda = 1e-12 * (j00 + j11) + 1e-300;
        const double m00 = j00 + lambda, m11 = j11 + lambda;
        const double det = m00 * m11 - j01 * j01;
        if (!(det > 0.0) || !std::isfinite(det))
            break;
        const double ns = std::min(1.0, std::max(0.0, s - (m11 * g0 - j01 * g1) / det));
        const double nu = std::min(1.0, std::max(0.0, u - (m00 * g1 - j01 * g0) / det));
        const TPoint2D<double> nf = a.pointAtParameter(ns) - b.pointAtParameter(nu);
        const double ngap = nf.length();
        if (!(ngap < gap))
            break;
        s = ns;
        u = nu;
        f = nf;
        gap = ngap;
    }
    return gap;
}

// Curve parameter of the point at fraction s of a straight segment's chord: the
// inverse of s = 3t^2 - 2t^3.
double parameterOnStraight(double s)
{
    s = std::min(1.0, std::max(0.0, s));
    return 0.5 - std::sin(std::asin(1.0 - 2.0 * s) / 3.0);
}

bool chordCrossing(const TCubicBezier<double> &a, const TCubicBezier<double> &b, TPair &crossing)
{
    const TPoint2D<double> d1 = a.p3 - a.p0;
    const TPoint2D<double> d2 = b.p3 - b.p0;
    const TPoint2D<double> w = a.p0 - b.p0;
    const double denom = d2.y * d1.x - d1.y * d2.x;
    if (denom == 0.0)
        return false;
    const double s = (w.y * d2.x - w.x * d2.y) / denom;
    const double u = (w.y * d1.x - w.x * d1.y) / denom;
    if (!(s >= -kChordEndSlack && s <= 1.0 + kChordEndSlack && u >= -kChordEndSlack && u <= 1.0 + kChordEndSlack))
        return false;
    crossing = TPair(parameterOnStraight(s), parameterOnStraight(u));
    return true;
}

double extentOf(const TCubicBezier<double> &c)
{
    return std::max({std::abs(c.p0.x), std::abs(c.p0.y), std::abs(c.p1.x), std::abs(c.p1.y), std::abs(c.p2.x),
                     std::abs(c.p2.y), std::abs(c.p3.x), std::abs(c.p3.y)});
}

} // namespace

QVector<TPair> findIntersections(const TCubicBezier<float> &a, const TCubicBezier<float> &b)
{
    QVector<TPair> result;
    const TCubicBezier<double> da(a);
    const TCubicBezier<double> db(b);
    if (!controlBoxesOverlap(da, db))
        return result;
    QVector<TPair> candidates;
    if (a.isStraight() && b.isStraight()) {
        // Two lines: one chord crossing, mapped from position to curve parameter
        // (retracted handles run along the chord as 3t^2 - 2t^3), then refined.
        TPair c;
        if (chordCrossing(da, db, c))
            candidates.append(c);
    } else {
        intersectRecursive(da, 0.0, 1.0, subdivisionDepth(a), db, 0.0, 1.0, subdivisionDepth(b), candidates);
    }
    if (candidates.isEmpty())
        return result;
    // The curves meet where the refined points coincide to the rounding of their
    // coordinates; a near miss keeps a gap and is no crossing.
    const double tolerance = kMeetTolerance * (1.0 + std::max(extentOf(da), extentOf(db)));
    QVector<TPoint2D<double>> points;
    for (TPair c : candidates) {
        if (refineCrossing(da, db, c.first, c.second) > tolerance)
            continue;
        if (c.first >= 1.0 - kEndSnap || c.second >= 1.0 - kEndSnap)
            continue;
        if (c.first <= kEndSnap)
            c.first = 0.0;
        if (c.second <= kEndSnap)
            c.second = 0.0;
        const TPoint2D<double> at = da.pointAtParameter(c.first);
        bool twin = false;
        for (int i = 0; i < result.size() && !twin; ++i)
            twin = sameCrossing(result[i], c) || (points[i] - at).length() <= kMergeDistance * tolerance;
        if (twin)
            continue;
        result.append(c);
        points.append(at);
    }
    return result;
}

namespace {

bool isSeamSegment(const Path *p, int i)
{
    return p->knot(i).type() == Path::Knot::Seam && p->knot(i + 1).type() == Path::Knot::Seam;
}

} // namespace

namespace {

// A path's segments with their control boxes, taken once per search.
struct SegmentBox
{
    TCubicBezier<float> segment;
    float minX, minY, maxX, maxY;
    bool seam;
};

QVector<SegmentBox> segmentBoxes(const Path *p, int n)
{
    QVector<SegmentBox> result;
    result.reserve(n);
    for (int i = 0; i < n; ++i) {
        SegmentBox b;
        b.segment = p->segment(i);
        const TCubicBezier<float> &c = b.segment;
        b.minX = std::min({c.p0.x, c.p1.x, c.p2.x, c.p3.x});
        b.maxX = std::max({c.p0.x, c.p1.x, c.p2.x, c.p3.x});
        b.minY = std::min({c.p0.y, c.p1.y, c.p2.y, c.p3.y});
        b.maxY = std::max({c.p0.y, c.p1.y, c.p2.y, c.p3.y});
        b.seam = isSeamSegment(p, i);
        result.append(b);
    }
    return result;
}

// The same rejection as the segment search's first test; NaN boxes pass on to it.
bool boxesApart(const SegmentBox &a, const SegmentBox &b)
{
    return a.minX > b.maxX || a.minY > b.maxY || b.minX > a.maxX || b.minY > a.maxY;
}

} // namespace

QVector<TPair> findIntersections(const Path *a, const Path *b, bool closePaths)
{
    if (a == b)
        return findIntersections(a, closePaths);
    QVector<TPair> result;
    if (!a || !b)
        return result;
    const QVector<SegmentBox> sa = segmentBoxes(a, closePaths ? a->numKnots() : a->numSegments());
    const QVector<SegmentBox> sb = segmentBoxes(b, closePaths ? b->numKnots() : b->numSegments());
    for (int i = 0; i < sa.size(); ++i) {
        if (sa[i].seam)
            continue;
        for (int j = 0; j < sb.size(); ++j) {
            if (sb[j].seam || boxesApart(sa[i], sb[j]))
                continue;
            const QVector<TPair> found = findIntersections(sa[i].segment, sb[j].segment);
            // A crossing at a shared knot may come from both segments after rounding.
            for (const TPair &q : found)
                appendUnique(result, TPair(i + q.first, j + q.second), 0);
        }
    }
    return result;
}

QVector<TPair> findIntersections(const Path *p, bool closePaths)
{
    QVector<TPair> result;
    if (!p)
        return result;
    const int n = closePaths ? p->numKnots() : p->numSegments();
    if (n < 1)
        return result;
    const QVector<SegmentBox> s = segmentBoxes(p, n);
    for (int i = 0; i < n; ++i) {
        if (s[i].seam)
            continue;
        for (int j = 0; j < n; ++j) {
            if (j == i || boxesApart(s[i], s[j]))
                continue;
            const QVector<TPair> found = findIntersections(s[i].segment, s[j].segment);
            for (const TPair &q : found)
                appendUnique(result, TPair(i + q.first, j + q.second), 0);
        }
    }
    return result;
}

template <typename T>
QVector<double> TCubicBezier<T>::intersectionsWithLine(const Point &a, const Point &b) const
{
    const T nx = a.y - b.y;
    const T ny = b.x - a.x;
    const T c0 = (b.y - a.y) * a.x - (b.x - a.x) * a.y;
    const Point A = p1 * T(3) - p0 - p2 * T(3) + p3;
    const Point B = p0 * T(3) - p1 * T(6) + p2 * T(3);
    const Point C = p1 * T(3) - p0 * T(3);
    const Point &D = p0;
    QVector<double> roots(3, 0.0);
    int count = 0;
    solveCubic(double(A.x * nx + A.y * ny), double(B.x * nx + B.y * ny), double(C.x * nx + C.y * ny),
               double(D.x * nx + D.y * ny + c0), roots.data(), count);
    roots.resize(count);
    return roots;
}

template <typename T>
QVector<double> TCubicBezier<T>::intersectionsWithLineSegment(const Point &a, const Point &b, double &s,
                                                              double &t) const
{
    QVector<double> roots = intersectionsWithLine(a, b);
    s = t = 1e20;
    int accepted = 0;
    for (int i = 0; i < roots.size(); ++i) {
        const double r = roots[i];
        if (!(r >= 0.0 && r < 1.0))
            continue;
        const Point pt = pointAtParameter(r);
        const T u = a.x == b.x ? (pt.y - a.y) / (b.y - a.y) : (pt.x - a.x) / (b.x - a.x);
        if (u >= 0 && u < 1) {
            roots[accepted++] = r;
        } else if (std::abs(s - 0.5) > std::abs(double(u) - 0.5)) {
            s = u;
            t = r;
        }
    }
    roots.resize(accepted);
    return roots;
}

template <typename T>
QVector<double> TCubicBezier<T>::intersectionsWithLineSegment(const Point &a, const Point &b) const
{
    double s, t;
    return intersectionsWithLineSegment(a, b, s, t);
}

#define LW_INSTANTIATE_LINE_CROSSINGS(T)                                                                               \
    template QVector<double> TCubicBezier<T>::intersectionsWithLine(const Point &, const Point &) const;               \
    template QVector<double> TCubicBezier<T>::intersectionsWithLineSegment(const Point &, const Point &, double &,     \
                                                                           double &) const;                            \
    template QVector<double> TCubicBezier<T>::intersectionsWithLineSegment(const Point &, const Point &) const;

LW_INSTANTIATE_LINE_CROSSINGS(float)
LW_INSTANTIATE_LINE_CROSSINGS(double)

#undef LW_INSTANTIATE_LINE_CROSSINGS

} // namespace Linewright
} // namespace Oberline
