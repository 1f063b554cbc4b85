/*
 * Keeps a path as an ordered list of knots plus a closed flag and derives its cubic segments from
 * them on request. Segment i runs from knot i through its out handle and the in handle of knot i +
 * 1, so an edit to one knot reshapes the curves on both sides of it. The single-knot accessors
 * resolve indices through knotIndex(), which wraps on a closed path and clamps on an open one.
 * Bounds and hash are computed lazily and cached; the editing methods drop both through
 * invalidate(). Hit testing, painter output and the segment iterators all read the geometry
 * through segment().
 */
#include "geometry/Path.h"

#include "geometry/LineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Oberline {
namespace Linewright {

namespace {

// Returned by the knot accessors of an empty path instead of reading past the end.
const Path::Knot &emptyKnot()
{
    // Built on first use and shared by all callers, so the returned reference does not depend on
    // the lifetime of any path.
    static const Path::Knot knot(TPoint2D<float>(0.0f, 0.0f));
    return knot;
}

double handleSum(const Path::Knot &k)
{
    const TPoint2D<float> dIn = k.in - k.point;
    const TPoint2D<float> dOut = k.out - k.point;
    return double(std::abs(dIn.x)) + std::abs(dIn.y) + std::abs(dOut.x) + std::abs(dOut.y);
}

// The written-out rule used where knots are made from segment ends.
quint32 typeFromHandles(const Path::Knot &k)
{
    // Must come before the smooth test: a knot with nearly retracted handles fails isSmooth() too
    // and would end up as a Cusp. Handles at (-10, 0) and (10, 0) from the point give Smooth;
    // (-10, 0) and (0, 10) have a cross product of magnitude 100 and give Cusp.
    if (handleSum(k) < 0.004)
        return Path::Knot::Corner;
    return isSmooth(k) ? Path::Knot::Smooth : Path::Knot::Cusp;
}

// A Seam is a mark set on purpose, not a shape that can be read from the handles, so it survives
// retyping.
void retypeUnlessSeam(Path::Knot &k)
{
    if (k.type() != Path::Knot::Seam)
        k.setType(typeFromHandles(k));
}

} // namespace

bool isCorner(const Path::Knot &k)
{
    return handleSum(k) < 0.004;
}

// The cross product is not divided by the handle lengths, so the same angle between handles counts
// for more when they are long. Both handles must be longer than about 0.032 (squared length above
// 0.001); a knot with one retracted handle is therefore not smooth.
bool isSmooth(const Path::Knot &k)
{
    const TPoint2D<float> dIn = k.in - k.point;
    const TPoint2D<float> dOut = k.out - k.point;
    return std::abs(dIn.crossProduct(dOut)) < 0.001 && dIn.lengthSquared() > 0.001 && dOut.lengthSquared() > 0.001;
}

bool isSymmetric(const Path::Knot &k)
{
    const TPoint2D<float> dIn = k.in - k.point;
    const TPoint2D<float> dOut = k.out - k.point;
    if (!(std::abs(dIn.crossProduct(dOut)) < 0.001))
        return false;
    const double a = dOut.lengthSquared();
    const double b = dIn.lengthSquared();
    // A relative comparison of squared lengths: the difference may be at most 1e-12 of the smaller
    // one. 100 against 100.01 fails. Two retracted handles pass as 0 <= 0, while one retracted
    // handle against a real one fails.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool isCusp(const Path::Knot &k)
{
    return !isCorner(k) && !isSmooth(k);
}

// ---- Knot

TPoint2D<float> Path::Knot::position(int index) const
{
    switch (index) {
    case In:
        return in;
    case Out:
        return out;
    default:
        return point;
    }
}

// Writes one coordinate pair and nothing else. Use movePoint() when the handles should follow the
// point or the opposite handle should react.
void Path::Knot::setPosition(int index, const TPoint2D<float> &p)
{
    switch (index) {
    case In:
        in = p;
        break;
    case Out:
        out = p;
        break;
    default:
        point = p;
        break;
    }
}

void Path::Knot::setPoints(const TPoint2D<float> &inHandle, const TPoint2D<float> &knotPoint,
                           const TPoint2D<float> &outHandle)
{
    in = inHandle;
    point = knotPoint;
    out = outHandle;
}

void Path::Knot::movePoint(int index, const TPoint2D<float> &p)
{
    if (index == Point) {
        // The handles are absolute positions, so they must be shifted by the same amount to keep
        // the shape around the knot.
        const TPoint2D<float> delta = p - point;
        point = p;
        in += delta;
        out += delta;
        return;
    }
    TPoint2D<float> &moved = index == Out ? out : in;
    TPoint2D<float> &other = index == Out ? in : out;
    moved = p;
    // The opposite handle turns to stay in line but keeps its own length. With the point at (0,
    // 0), the out handle moved to (10, 0) and an in handle of length 5, f is 0.5 and the in handle
    // lands on (-5, 0).
    if (type() == Smooth) {
        // Short handles are too unstable to steer the opposite one.
        const double l = (moved - point).length();
        if (l >= 1.0) {
            const double f = (other - point).length() / l;
            other = TPoint2D<float>(point.x - double(moved.x - point.x) * f, point.y - double(moved.y - point.y) * f);
        }
    } else if (type() == Symmetric) {
        // Mirrors the moved handle through the point, so direction and length both follow: point
        // (5, 5) and moved (8, 5) give (2, 5).
        other = TPoint2D<float>(2.0 * point.x - moved.x, 2.0 * point.y - moved.y);
    }
}

void Path::Knot::retractTangent(int index)
{
    if (index == In || index == Point)
        in = point;
    if (index == Out || index == Point)
        out = point;
}

void Path::Knot::reverse()
{
    std::swap(in, out);
}

// The type is left alone. An affine matrix keeps opposite handles opposite and their length ratio
// unchanged, so Smooth and Symmetric knots still fit their type.
void Path::Knot::transform(const QTransform &m)
{
    point = TPoint2D<float>(m.map(point.toPointF()));
    in = TPoint2D<float>(m.map(in.toPointF()));
    out = TPoint2D<float>(m.map(out.toPointF()));
}

// Never yields Symmetric: a Symmetric knot with handles of usable length comes out as Smooth.
void Path::Knot::calculateType()
{
    if (type() == Seam)
        return;
    if (isCorner(*this))
        setType(Corner);
    else if (isSmooth(*this))
        setType(Smooth);
    else
        setType(Cusp);
}

// ---- Path

Path::Path() = default;
// The QSharedData copy starts with a reference count of its own rather than taking over the
// source's count. The caches can be copied as they are because the knots and the closed flag they
// depend on are copied too.
Path::Path(const Path &other)
    : QSharedData(other)
    , m_knots(other.m_knots)
    , m_closed(other.m_closed)
    , m_boundsValid(other.m_boundsValid)
    , m_bounds(other.m_bounds)
    , m_hashValid(other.m_hashValid)
    , m_hashValue(other.m_hashValue)
{
}
Path::~Path() = default;

UniquePointer<Path> Path::create()
{
    return UniquePointer<Path>(new Path);
}

UniquePointer<Path> Path::clone() const
{
    return UniquePointer<Path>(virtualClone());
}

Path *Path::virtualClone() const
{
    return new Path(*this);
}

void Path::invalidate()
{
    m_boundsValid = false;
    m_hashValid = false;
}

// With 4 knots, index 5 means knot 1 on a closed path and knot 3 on an open one, where -1 means
// knot 0. An empty path gives 0, which is no valid position, so callers check for emptiness before
// using the result on m_knots.
int Path::knotIndex(int i) const
{
    const int n = m_knots.size();
    if (n == 0)
        return 0;
    if (m_closed)
        return mod(i, n);
    return i < 0 ? 0 : (i > n - 1 ? n - 1 : i);
}

void Path::setKnots(const QVector<Knot> &knots)
{
    m_knots = knots;
    invalidate();
}

const Path::Knot &Path::knot(int i) const
{
    if (m_knots.isEmpty())
        return emptyKnot();
    return m_knots.at(knotIndex(i));
}

Path::Knot &Path::operator[](int i)
{
    if (m_knots.isEmpty()) {
        // Nothing to edit: hand out a scratch knot rather than memory past the end.
        static thread_local Knot scratch;
        // Reset on every call, so values written through an earlier reference do not show up
        // again.
        scratch = emptyKnot();
        return scratch;
    }
    // The reference points into the vector's storage; adding or removing knots can leave it
    // dangling.
    return m_knots[knotIndex(i)];
}

const Path::Knot &Path::firstKnot() const
{
    return m_knots.isEmpty() ? emptyKnot() : m_knots.first();
}
const Path::Knot &Path::lastKnot() const
{
    return m_knots.isEmpty() ? emptyKnot() : m_knots.last();
}

void Path::addKnot(const Knot &knot)
{
    m_knots.append(knot);
    invalidate();
}

void Path::addPoint(const TPoint2D<float> &p)
{
    addKnot(Knot(p));
}

void Path::insertKnot(int index, const Knot &knot)
{
    // No wrapping or clamping here: an index outside the list is ignored, and index == size
    // appends.
    if (index < 0 || index > m_knots.size())
        return;
    m_knots.insert(index, knot);
    invalidate();
}

void Path::removeKnot(int index)
{
    if (index < 0 || index >= m_knots.size())
        return;
    m_knots.remove(index);
    invalidate();
}

void Path::replaceKnots(int index, int count, const QVector<Knot> &knots)
{
    const int n = m_knots.size();
    if (index < 0 || index > n || count < 0)
        return;
    // Cuts the range to the knots that exist: with 5 knots, index 3 and count 10, count becomes 2.
    // Comparing against n - index avoids the overflow that index + count could cause. A count of 0
    // makes the call a plain insertion.
    if (count > n - index)
        count = n - index;
    QVector<Knot> result;
    result.reserve(n - count + knots.size());
    result += m_knots.mid(0, index);
    result += knots;
    result += m_knots.mid(index + count);
    m_knots = result;
    invalidate();
}

void Path::clear()
{
    m_knots.clear();
    m_closed = false;
    invalidate();
}

void Path::setKnot(int i, const Knot &knot)
{
    if (m_knots.isEmpty())
        return;
    m_knots[knotIndex(i)] = knot;
    invalidate();
}

void Path::setKnotPosition(int i, int index, const TPoint2D<float> &p)
{
    if (m_knots.isEmpty())
        return;
    m_knots[knotIndex(i)].setPosition(index, p);
    invalidate();
}

void Path::setKnotHandle(int i, int index, const TPoint2D<float> &p)
{
    if (m_knots.isEmpty())
        return;
    // Goes through movePoint(), so the knot's type decides whether the opposite handle moves
    // along; setKnotPosition() writes the raw position instead.
    m_knots[knotIndex(i)].movePoint(index, p);
    invalidate();
}

void Path::setKnotType(int i, quint32 type)
{
    if (m_knots.isEmpty())
        return;
    m_knots[knotIndex(i)].setType(type & 7u);
    invalidate();
}

TPoint2D<float> Path::knotPosition(int i, int index) const
{
    return knot(i).position(index);
}

// Besides the knot itself, this marks the handles facing it: the out handle of the previous knot
// and the in handle of the next. The end knots of an open path lack one neighbour, and without the
// checks the clamped index would lead back to the knot itself. Selection enters neither bounds nor
// hash, so the caches stay valid.
void Path::setKnotSelected(int i, bool on)
{
    const int n = m_knots.size();
    if (n == 0)
        return;
    const int k = knotIndex(i);
    m_knots[k].setSelection(on ? 7u : 0u);
    if (m_closed || k >= 1)
        m_knots[knotIndex(k - 1)].setOutSelected(on);
    if (m_closed || k < n - 1)
        m_knots[knotIndex(k + 1)].setInSelected(on);
}

bool Path::isKnotSelected(int i) const
{
    return knot(i).isSelected();
}

void Path::setAllKnotsSelected(bool on)
{
    for (Knot &k : m_knots)
        k.setSelection(on ? quint32(Knot::KnotSelected) : 0u);
}

void Path::setSegmentSelected(int i, bool on)
{
    if (i < 0 || i >= numSegments())
        return;
    m_knots[i].setOutSelected(on);
    m_knots[knotIndex(i + 1)].setInSelected(on);
}

bool Path::isSegmentSelected(int i) const
{
    if (i < 0 || i >= numSegments())
        return false;
    // Needs both handles of the segment; one marked handle alone does not select it.
    return knot(i).isOutSelected() && knot(i + 1).isInSelected();
}

int Path::numSegments() const
{
    const int n = m_knots.size();
    if (n == 0)
        return 0;
    // Four knots make four segments when closed and three when open. A single knot has one segment
    // when closed and none when open.
    return m_closed ? n : n - 1;
}

TCubicBezier<float> Path::segment(int i) const
{
    const int n = m_knots.size();
    if (n == 0)
        return TCubicBezier<float>(TPoint2D<float>::Zero, TPoint2D<float>::Zero, TPoint2D<float>::Zero,
                                   TPoint2D<float>::Zero);
    const int a = mod(i, n);
    const int b = mod(a + 1, n);
    const Knot &ka = m_knots.at(a);
    const Knot &kb = m_knots.at(b);
    // Past its last knot an open path yields the closing chord: a straight line back to knot 0
    // that ignores the stored handles. Loops bounded by numSegments() do not reach it; a caller
    // that wants it asks for index n - 1.
    if (!m_closed && a == n - 1)
        return TCubicBezier<float>(ka.point, ka.point, kb.point, kb.point);
    return TCubicBezier<float>(ka.point, ka.out, kb.in, kb.point);
}

void Path::setSegment(int i, const TCubicBezier<float> &c)
{
    const int n = m_knots.size();
    if (n == 0)
        return;
    // The outer handles, ka.in and kb.out, and both types stay as they are. On a one-knot path ka
    // and kb are the same knot, so c.p3 overwrites c.p0.
    Knot &ka = m_knots[mod(i, n)];
    ka.point = c.p0;
    ka.out = c.p1;
    Knot &kb = m_knots[mod(i + 1, n)];
    kb.in = c.p2;
    kb.point = c.p3;
    invalidate();
}

void Path::addSegment(const TCubicBezier<float> &c, bool close)
{
    if (m_knots.isEmpty()) {
        Knot a;
        a.setPoints(c.p0, c.p0, c.p1);
        a.setSelection(0);
        a.setType(typeFromHandles(a));
        Knot b;
        b.setPoints(c.p2, c.p3, c.p3);
        b.setSelection(0);
        b.setType(typeFromHandles(b));
        m_knots.append(a);
        m_knots.append(b);
        invalidate();
        return;
    }
    // From here on c.p0 is ignored: the new curve starts at the last knot's existing point, so
    // consecutive segments stay joined.
    Knot &last = m_knots.last();
    last.out = c.p1;
    if (!close) {
        // An out handle shorter than 0.1 (0.01 is the squared length) is snapped onto the point
        // before the type is derived from it.
        if ((last.point - last.out).lengthSquared() < 0.01)
            last.out = last.point;
        retypeUnlessSeam(last);
        Knot b;
        b.setPoints(c.p2, c.p3, c.p3);
        b.setSelection(0);
        b.setType(typeFromHandles(b));
        // The append may reallocate the vector, so last must not be used after it.
        m_knots.append(b);
    } else {
        // Closing adds no knot: c.p3 is ignored and the curve ends at the first knot's point.
        Knot &first = m_knots.first();
        first.in = c.p2;
        first.calculateType();
        m_closed = true;
    }
    invalidate();
}

void Path::setClosed(bool closed, CloseFlags flags)
{
    if (closed == m_closed)
        return;
    // Set before the closing segment is handled below, because straightenSegment(n - 1) reaches
    // knot 0 as knot(n) only when indices wrap. On a path still marked open that index would clamp
    // to the last knot.
    m_closed = closed;
    if (!closed) {
        invalidate();
        return;
    }
    const int n = m_knots.size();
    // Ends less than 0.1 apart become one knot. The first knot takes over the last one's in
    // handle, since the final curve now arrives there. Ends too far apart to merge fall through to
    // the branch below, where the closing curve is straightened unless KeepClosingCurve is set.
    if ((flags & MergeEnds) && n > 1 && (m_knots.last().point - m_knots.first().point).lengthSquared() < 0.01) {
        m_knots.first().in = m_knots.last().in;
        m_knots.removeLast();
    } else if (!(flags & KeepClosingCurve) && n > 1) {
        straightenSegment(n - 1);
    }
    if (!m_knots.isEmpty())
        m_knots.first().calculateType();
    invalidate();
}

void Path::straightenSegment(int i)
{
    if (m_knots.isEmpty())
        return;
    Knot a = knot(i);
    a.out = a.point;
    retypeUnlessSeam(a);
    setKnot(i, a);
    // Read only after a has been stored: when both indices resolve to the same knot, as on a
    // closed path with one knot, b then contains the change to a instead of undoing it.
    Knot b = knot(i + 1);
    b.in = b.point;
    retypeUnlessSeam(b);
    setKnot(i + 1, b);
}

void Path::insertKnot(int i, double t)
{
    const int n = m_knots.size();
    if (i < 0 || i >= n || numSegments() == 0 || !std::isfinite(t))
        return;
    // The plain split: on a straight segment the new handles lie along it.
    TCubicBezier<float> first, second;
    segment(i).divideSimple(t, first, second);
    Knot k;
    k.setPoints(first.p2, first.p3, second.p1);
    k.setSelection(0);
    retypeUnlessSeam(k);
    // The neighbours take the shortened handles of the two halves; with their old handles the
    // curve would change shape. This has to precede the insertion, which shifts the indices. With
    // 4 knots and i = 3 the second handle belongs to knot 0 and the new knot goes to index 4.
    m_knots[i].out = first.p1;
    m_knots[(i + 1) % n].in = second.p2;
    m_knots.insert(i + 1, k);
    invalidate();
}

void Path::adjustSegment(int i, double t, const TPoint2D<float> &p)
{
    // Close to an end, a small drag would need very large handle movements, so those parameters
    // are ignored. The negated form also rejects NaN.
    if (!(t >= 0.05 && t <= 0.95) || m_knots.isEmpty())
        return;
    const Knot &k0 = knot(i);
    const Knot &k1 = knot(i + 1);
    const TCubicBezier<float> c = segment(i);
    // If either end has a type other than Corner, the curve is bent by its handles and the points
    // stay. Between two Corner knots the segment is shifted as a whole: dragging the middle of (0,
    // 0)-(10, 0) to (5, 3) moves the knots to (0, 3) and (10, 3).
    if (k0.type() != Knot::Corner || k1.type() != Knot::Corner) {
        const TCubicBezier<float> moved = c.movePointOnCurve(t, p);
        setKnotHandle(i, Knot::Out, moved.p1);
        setKnotHandle(i + 1, Knot::In, moved.p2);
        return;
    }
    const TPoint2D<float> delta = p - c.pointAtParameter(t);
    // Both targets are computed before the first write, because k0 and k1 refer into the vector
    // that setKnotHandle() modifies.
    const TPoint2D<float> a = k0.point + delta;
    const TPoint2D<float> b = k1.point + delta;
    setKnotHandle(i, Knot::Point, a);
    setKnotHandle(i + 1, Knot::Point, b);
}

void Path::smoothSegment(int i)
{
    if (m_knots.isEmpty())
        return;
    Knot a = knot(i);
    Knot b = knot(i + 1);
    TPoint2D<float> ain = a.in;
    TPoint2D<float> bout = b.out;
    double d1 = (ain - a.point).length();
    double d2 = (bout - b.point).length();
    // A retracted outer handle is replaced, for the calculation only, by a point one third of the
    // way to the outer neighbour. At the end of an open path the neighbour index clamps to the
    // knot itself, so the distance stays 0.
    if (d1 == 0.0) {
        ain = a.point + (knot(i - 1).point - a.point) / 3.0;
        d1 = (ain - a.point).length();
    }
    if (d2 == 0.0) {
        bout = b.point + (knot(i + 2).point - b.point) / 3.0;
        d2 = (bout - b.point).length();
    }
    // The inner handles point away from the outer ones, scaled by the ratio of the outer lengths.
    // For d1 = 6 and d2 = 3, a.out gets length 6 * 2 = 12 and b.in gets 3 * 0.5 = 1.5. The zero
    // checks only prevent a division by zero.
    const double r1 = d2 == 0.0 ? 1.0 : d1 / d2;
    const double r2 = d1 == 0.0 ? 1.0 : d2 / d1;
    a.out = a.point + (a.point - ain) * r1;
    b.in = b.point + (b.point - bout) * r2;
    a.setType(Knot::Smooth);
    b.setType(Knot::Smooth);
    setKnot(i, a);
    setKnot(i + 1, b);
}

// Derives the handles from the knot points alone. Since the loop changes no points, it can write
// each knot back without affecting the ones that follow.
void Path::smooth()
{
    const int n = m_knots.size();
    for (int i = 0; i < n; ++i) {
        Knot k = m_knots.at(i);
        const TPoint2D<double> p(k.point.x, k.point.y);
        const Knot &previous = m_knots.at((i + n - 1) % n);
        const Knot &next = knot(i + 1);
        TPoint2D<double> a = TPoint2D<double>(previous.point.x, previous.point.y) - p;
        TPoint2D<double> b = TPoint2D<double>(next.point.x, next.point.y) - p;
        // An end of an open path has one neighbour; mirroring it makes the tangent point straight
        // along that side.
        if (!m_closed && i == 0)
            a = -b;
        if (!m_closed && i == n - 1)
            b = -a;
        const double la = a.length();
        const double lb = b.length();
        if (!(la > 0.0 && lb > 0.0))
            continue;
        // b is scaled to the length of a so that both sides weigh equally in the direction. For a
        // knot at (0, 0) between (-3, 0) and (0, 6) this is (0, 3) - (-3, 0) = (3, 3), a 45 degree
        // tangent; the in handle gets length 1 and the out handle length 2, a third of each
        // distance.
        const TPoint2D<double> dir = (b * (la / lb) - a).normalized();
        if (m_closed || i > 0)
            k.in = TPoint2D<float>(p - dir * (la / 3.0));
        if (m_closed || i < n - 1)
            k.out = TPoint2D<float>(p + dir * (lb / 3.0));
        k.setType(Knot::Smooth);
        m_knots[i] = k;
    }
    invalidate();
}

void Path::smoothTangents()
{
    for (Knot &k : m_knots) {
        const TPoint2D<double> p(k.point.x, k.point.y);
        const TPoint2D<double> dIn = TPoint2D<double>(k.in.x, k.in.y) - p;
        const TPoint2D<double> dOut = TPoint2D<double>(k.out.x, k.out.y) - p;
        const double lIn = dIn.length();
        const double lOut = dOut.length();
        if (lIn == 0.0 || lOut == 0.0)
            continue;
        // The mean of the two unit directions is their bisector. The handles are laid on the line
        // perpendicular to it and keep their lengths. A zero mean says they are already exactly
        // opposite, so the knot is left alone.
        const TPoint2D<double> s = (dIn / lIn + dOut / lOut) / 2.0;
        if (s.lengthSquared() == 0.0)
            continue;
        const TPoint2D<double> u = normalTo(s).normalized();
        k.in = TPoint2D<float>(p - u * lIn);
        k.out = TPoint2D<float>(p + u * lOut);
    }
    invalidate();
}

void Path::mergeKnots(int i)
{
    if (i < 0 || i >= numSegments())
        return;
    Knot a = knot(i);
    Knot b = knot(i + 1);
    const TPoint2D<float> m = (a.point + b.point) / 2.0;
    const TPoint2D<float> da = m - a.point;
    const TPoint2D<float> db = m - b.point;
    Knot fused = a;
    fused.point = m;
    fused.in = a.in + da;
    fused.out = b.out + db;
    // After the removal the old knot i + 1 sits at index i and is overwritten by the fused knot.
    // For the closing segment of a closed path, i equals the new size and wraps to knot 0, which
    // is the right partner there too.
    m_knots.remove(i);
    setKnot(i, fused);
}

void Path::mergeCloseKnots(float tolerance)
{
    if (!(tolerance > 0.0f))
        return;
    const float limit = tolerance * tolerance;
    int i = 0;
    while (i < numSegments()) {
        // Stops at three knots, so merging does not reduce a path below that.
        if (m_knots.size() < 4)
            return;
        const TCubicBezier<float> c = segment(i);
        const TPoint2D<float> d = c.p3 - c.p0;
        // After a merge i stays put, because the fused knot may also be close to its next
        // neighbour.
        if (d.x * d.x + d.y * d.y < limit)
            mergeKnots(i);
        else
            ++i;
    }
}

void Path::reverse()
{
    std::reverse(m_knots.begin(), m_knots.end());
    // With the order turned round, each knot's incoming side becomes its outgoing one; without the
    // swap the segments would use the wrong handles.
    for (Knot &k : m_knots)
        k.reverse();
    invalidate();
}

void Path::transform(const QTransform &m)
{
    for (Knot &k : m_knots)
        k.transform(m);
    invalidate();
}

QRectF Path::boundingBox() const
{
    if (m_boundsValid)
        return m_bounds;
    QRectF box(0, 0, 0, 0);
    const int n = numSegments();
    // The null start rectangle does not pull the origin into the result, since QRectF's union
    // ignores null operands. A path without segments keeps the null rectangle.
    for (int i = 0; i < n; ++i)
        box = box | segment(i).boundingBox();
    m_bounds = box;
    m_boundsValid = true;
    return m_bounds;
}

Oberline::Base::Hash Path::hash() const
{
    if (m_hashValid)
        return m_hashValue;
    Oberline::Base::Hash h;
    // Only coordinates and the closed flag count; paths that differ just in knot types or
    // selection hash alike. Coordinates enter by their bytes, so 0.0 and -0.0 differ.
    for (const Knot &k : m_knots) {
        const float values[6] = {k.point.x, k.point.y, k.in.x, k.in.y, k.out.x, k.out.y};
        for (float v : values)
            h.appendBytes(&v, 4);
    }
    const std::int32_t closed = m_closed ? 1 : 0;
    h.appendBytes(&closed, 4);
    m_hashValue = h;
    m_hashValid = true;
    return m_hashValue;
}

QPainterPath Path::toPainterPath() const
{
    QPainterPath pp;
    const int n = numSegments();
    for (int i = 0; i < n; ++i) {
        const TCubicBezier<float> c = segment(i);
        if (pp.elementCount() == 0)
            pp.moveTo(c.p0.toPointF());
        if (c.isStraight())
            pp.lineTo(c.p3.toPointF());
        else
            pp.cubicTo(c.p1.toPointF(), c.p2.toPointF(), c.p3.toPointF());
    }
    if (m_closed && !pp.isEmpty())
        pp.closeSubpath();
    return pp;
}

bool Path::isClockwise() const
{
    const int n = m_knots.size();
    if (n < 3)
        return true;
    double sum = 0.0;
    // Starting from the last knot includes the closing edge, even on an open path. The sum is
    // twice the signed area of the polygon through the points, handles ignored: (0, 0), (10, 0),
    // (10, 10), (0, 10) gives 200, clockwise with y pointing down. Zero area counts as clockwise.
    TPoint2D<float> prev = m_knots.last().point;
    for (const Knot &k : m_knots) {
        const float term = (k.point.x + prev.x) * (k.point.y - prev.y);
        sum += term;
        prev = k.point;
    }
    return sum >= 0.0;
}

bool Path::hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) const
{
    const double t = context.tolerance;
    const QPointF p = point.toPointF();
    // A null square (tolerance 0) contains nothing.
    auto inSquare = [&](const TPoint2D<float> &c) { return QRectF(c.x - t / 2, c.y - t / 2, t, t).contains(p); };
    // Knots win over segments, the lowest index wins among knots, and a point wins over its own
    // handles. Handles can be hit only while selected. Control points are numbered three per knot
    // as in, point, out, so knot 2 has 6, 7 and 8.
    for (int i = 0; i < m_knots.size(); ++i) {
        const Knot &k = m_knots.at(i);
        if (inSquare(k.point)) {
            info.kind = HitInfo::ControlPoint;
            info.knot = i;
            info.controlPoint = 3 * i + 1;
            info.position = k.point;
            return true;
        }
        if (k.isInSelected() && inSquare(k.in)) {
            info.kind = HitInfo::ControlPoint;
            info.knot = i;
            info.controlPoint = 3 * i;
            info.position = k.in;
            return true;
        }
        if (k.isOutSelected() && inSquare(k.out)) {
            info.kind = HitInfo::ControlPoint;
            info.knot = i;
            info.controlPoint = 3 * i + 2;
            info.position = k.out;
            return true;
        }
    }
    // Rejects distant points cheaply, but only after the handle tests, because handles may lie
    // outside the bounds of the curve.
    if (!boundingBox().adjusted(-t, -t, t, t).contains(p))
        return false;
    const int n = numSegments();
    for (int i = 0; i < n; ++i) {
        const TCubicBezier<float> c = segment(i);
        // The first segment within tolerance is reported, even if a later one runs closer.
        if (c.isPointNearCurve(point, t)) {
            double param = 0.0;
            const TPoint2D<float> nearest = c.closestPointTo(point, &param);
            info.kind = HitInfo::Segment;
            info.segment = i;
            info.knot = i;
            info.parameter = param;
            info.position = nearest;
            return true;
        }
    }
    return false;
}

// ---- Iterators

PathIterator Path::begin() const
{
    return PathIterator(this, 0);
}

PathIterator Path::end(bool includeClosingKnot) const
{
    const int n = m_knots.size();
    // The extra position lets a loop over a closed path finish on knot 0 again;
    // PathIterator::operator* maps it there.
    return PathIterator(this, includeClosingKnot && m_closed && n > 0 ? n + 1 : n);
}

PathIterator Path::insert(PathIterator it, const Knot &knot)
{
    insertKnot(it.index(), knot);
    return it;
}

PathIterator Path::erase(PathIterator it)
{
    removeKnot(it.index());
    // The iterator works by index, so it now stands on the knot that followed the erased one.
    return it;
}

PathIterator Path::erase(PathIterator first, PathIterator last)
{
    const int from = std::max(first.index(), 0);
    // The range includes last, unlike the standard containers: first at 1 and last at 3 removes
    // three knots. Passing end() is clipped to the final knot.
    const int to = std::min(last.index(), m_knots.size() - 1);
    if (from <= to) {
        m_knots.remove(from, to - from + 1);
        invalidate();
    }
    return first;
}

SegmentIterator Path::beginSegments() const
{
    return SegmentIterator(this, 0);
}
SegmentIterator Path::endSegments() const
{
    return SegmentIterator(this, numSegments());
}

const Path::Knot &PathIterator::operator*() const
{
    if (!m_path)
        return emptyKnot();
    if (m_index >= m_path->numKnots())
        return m_path->knot(0);
    return m_path->knot(m_index);
}

TCubicBezier<float> &SegmentIterator::operator*() const
{
    // The curve is a copy held in the iterator: the next dereference overwrites it, and writing to
    // it does not change the path.
    if (m_path)
        m_cubic = m_path->segment(m_index);
    return m_cubic;
}

} // namespace Linewright
} // namespace Oberline
