/*
 * Appends ready-made outlines to a path, joins and cuts paths, and answers questions about
 * position, length, direction and containment. Position queries split a path parameter into a
 * segment index and a local parameter and leave the rest to that segment's cubic. Containment adds
 * up the signed ray crossings of the segments and puts the sum through the fill rule. The bounding
 * box used there is cached, so code here that edits m_knots directly has to end with invalidate().
 */
#include "geometry/Intersections.h"
#include "geometry/LineGeometry.h"
#include "geometry/Path.h"

#include <algorithm>
#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

// Handle length of a quarter-ellipse arc, in units of the radius.
const double kKappa = 0.551915024494;

// The type is set after the positions, so it holds whatever the handles look like: the rounded
// rectangle passes knots with one handle retracted.
Path::Knot symmetricKnot(const TPoint2D<float> &point, const TPoint2D<float> &in, const TPoint2D<float> &out)
{
    Path::Knot k;
    k.setPoints(in, point, out);
    k.setSelection(0);
    k.setType(Path::Knot::Symmetric);
    return k;
}

// Starts at the smallest y and goes on toward +x. The last knot's out handle and the first knot's
// in handle shape the fourth quarter once the path is closed.
void addEllipseKnots(Path &path, double cx, double cy, double a, double b, double ka, double kb)
{
    using P = TPoint2D<float>;
    path.addKnot(symmetricKnot(P(cx, cy - b), P(cx - ka, cy - b), P(cx + ka, cy - b)));
    path.addKnot(symmetricKnot(P(cx + a, cy), P(cx + a, cy - kb), P(cx + a, cy + kb)));
    path.addKnot(symmetricKnot(P(cx, cy + b), P(cx + ka, cy + b), P(cx - ka, cy + b)));
    path.addKnot(symmetricKnot(P(cx - a, cy), P(cx - a, cy + kb), P(cx - a, cy - kb)));
}

// Signed crossings of the curve with the ray from p toward -x. A piece wholly on
// one side of p is decided by its ends; only pieces straddling p are split, so
// the depth can be large at little cost.
int windingOfCurve(const TCubicBezier<float> &c, const TPoint2D<float> &p, int depth)
{
    // The curve stays inside the box of its four control points, so a ray that misses the box
    // misses the curve.
    const float minY = std::min({c.p0.y, c.p1.y, c.p2.y, c.p3.y});
    const float maxY = std::max({c.p0.y, c.p1.y, c.p2.y, c.p3.y});
    if (!(minY <= p.y && p.y <= maxY))
        return 0;
    const float minX = std::min({c.p0.x, c.p1.x, c.p2.x, c.p3.x});
    const float maxX = std::max({c.p0.x, c.p1.x, c.p2.x, c.p3.x});
    if (!(p.x >= minX))
        return 0;
    // With the whole box at or left of p, the curve may cross the ray several times, but opposite
    // crossings cancel and the end points alone give the sum.
    const bool leftOfPoint = p.x >= maxX;
    if (leftOfPoint || depth >= 40 || (maxX - minX < 1e-4f && maxY - minY < 1e-4f)) {
        // The piece is too small or too deep to split further. It is treated as a point and counts
        // only if p lies at or right of the middle of its box.
        if (!leftOfPoint && !(p.x >= 0.5f * (minX + maxX)))
            return 0;
        // The lower y is included and the upper one is not, so a joint level with p counts once.
        // For p.y = 5, pieces running 0 to 5 and 5 to 9 give 0 + 1, while a peak running 0 to 5
        // and back to 0 gives 0 + 0.
        if (c.p0.y <= p.y && p.y < c.p3.y)
            return 1;
        if (c.p3.y <= p.y && p.y < c.p0.y)
            return -1;
        return 0;
    }
    TCubicBezier<float> l, r;
    c.divideSimple(0.5, l, r);
    return windingOfCurve(l, p, depth + 1) + windingOfCurve(r, p, depth + 1);
}

int windingOfSegment(const TCubicBezier<float> &c, const TPoint2D<float> &p)
{
    if (!c.isStraight())
        return windingOfCurve(c, p, 0);
    const double y0 = c.p0.y, y3 = c.p3.y;
    // A line that is almost level relative to its distance from y = 0 counts as no crossing: ends
    // at 1000 and 1000.005 give 500 <= 1000. Exactly level lines stop here too, which keeps the
    // division below from dividing by zero.
    if (std::abs(y0 - y3) * 100000.0 <= std::min(std::abs(y0), std::abs(y3)))
        return 0;
    const bool down = y0 < y3;
    const TPoint2D<float> &lo = down ? c.p0 : c.p3;
    const TPoint2D<float> &hi = down ? c.p3 : c.p0;
    const int dir = down ? 1 : (y0 > y3 ? -1 : 0);
    // The same half-open range as for curves, so a knot between a straight and a curved segment is
    // not counted twice. For the line from (0, 0) to (10, 10) and p = (7, 4), the line is at x =
    // 4, left of p, and the result is 1.
    if (lo.y <= p.y && p.y < hi.y
        && p.x >= double(lo.x) + (double(hi.x) - lo.x) * (double(p.y) - lo.y) / (double(hi.y) - lo.y))
        return dir;
    return 0;
}

// Segment of a path parameter: trunc(t), clamped above to n - 1. The lower bound
// only keeps the conversion defined; segment() wraps any index.
int segmentIndexFor(double t, int n)
{
    // For n = 4, t = 2.25 gives segment 2 and t = 4 gives segment 3, which the callers then
    // evaluate at t - i = 1, its end.
    const double tr = std::trunc(t);
    if (tr > n - 1)
        return n - 1;
    if (tr < -1073741824.0)
        return static_cast<int>(-1073741824.0);
    return static_cast<int>(tr);
}

bool applyRule(int w, Qt::FillRule rule)
{
    // The remainder of a negative odd number is -1 in C++, so the test is against 0, not 1.
    return rule == Qt::WindingFill ? w != 0 : (w % 2) != 0;
}

} // namespace

// ---- Builders

void Path::addCircle(const TPoint2D<float> &centre, double radius)
{
    const float r = static_cast<float>(radius);
    const float k = static_cast<float>(radius * kKappa);
    addEllipseKnots(*this, centre.x, centre.y, r, r, k, k);
}

void Path::addCircle(const TPoint2D<float> &centre, const TPoint2D<float> &pointOnCircle)
{
    addCircle(centre, (pointOnCircle - centre).length());
}

void Path::addEllipse(double x, double y, double w, double h)
{
    // Negative sizes are turned positive first (x = 10, w = -4 becomes x = 6, width 4), so the
    // direction of the outline does not depend on their signs.
    const QRectF r = QRectF(x, y, w, h).normalized();
    const double a = r.width() / 2.0;
    const double b = r.height() / 2.0;
    addEllipseKnots(*this, r.x() + a, r.y() + b, a, b, a * kKappa, b * kKappa);
}

void Path::addRectangle(double x, double y, double w, double h)
{
    // The sizes are used as given: a single negative one reverses the direction of the outline.
    addPoint(TPoint2D<float>(x, y));
    addPoint(TPoint2D<float>(x + w, y));
    addPoint(TPoint2D<float>(x + w, y + h));
    addPoint(TPoint2D<float>(x, y + h));
}

void Path::addRoundRectangle(double x, double y, double w, double h, double rx, double ry)
{
    using P = TPoint2D<float>;
    const QRectF rect = QRectF(x, y, w, h).normalized();
    const double l = rect.x(), t = rect.y();
    const double r = l + rect.width(), b = t + rect.height();
    const double kx = rx * kKappa, ky = ry * kKappa;
    // Corner arcs that meet leave one knot on the edge instead of two.
    const bool horizontalMeet = std::abs(2.0 * rx - w) <= 1e-5;
    const bool verticalMeet = std::abs(2.0 * ry - h) <= 1e-5;

    // For w = 10 and rx = 5 both top corners end at the same place, and one knot carries both arc
    // handles.
    if (horizontalMeet) {
        addKnot(symmetricKnot(P(l + rx, t), P(l + rx - kx, t), P(l + rx + kx, t)));
    } else {
        // The two handles facing each other along the edge are retracted, which makes the edge
        // between the corners a straight line. The other edges follow the same scheme.
        addKnot(symmetricKnot(P(l + rx, t), P(l + rx - kx, t), P(l + rx, t)));
        addKnot(symmetricKnot(P(r - rx, t), P(r - rx, t), P(r - rx + kx, t)));
    }
    if (verticalMeet) {
        addKnot(symmetricKnot(P(r, t + ry), P(r, t + ry - ky), P(r, t + ry + ky)));
    } else {
        addKnot(symmetricKnot(P(r, t + ry), P(r, t + ry - ky), P(r, t + ry)));
        addKnot(symmetricKnot(P(r, b - ry), P(r, b - ry), P(r, b - ry + ky)));
    }
    if (horizontalMeet) {
        addKnot(symmetricKnot(P(r - rx, b), P(r - rx + kx, b), P(r - rx - kx, b)));
    } else {
        addKnot(symmetricKnot(P(r - rx, b), P(r - rx + kx, b), P(r - rx, b)));
        addKnot(symmetricKnot(P(l + rx, b), P(l + rx, b), P(l + rx - kx, b)));
    }
    if (verticalMeet) {
        addKnot(symmetricKnot(P(l, b - ry), P(l, b - ry + ky), P(l, b - ry - ky)));
    } else {
        addKnot(symmetricKnot(P(l, b - ry), P(l, b - ry + ky), P(l, b - ry)));
        addKnot(symmetricKnot(P(l, t + ry), P(l, t + ry), P(l, t + ry - ky)));
    }
}

void Path::addPolygon(const TPoint2D<float> &centre, const TPoint2D<float> &firstVertex, int n)
{
    const QPointF v = (firstVertex - centre).toPointF();
    for (int i = 0; i < n; ++i) {
        // Qt applies the rotation to the point first and the translation after it, so v turns
        // about the origin and then moves to the centre. Each vertex is computed from v itself, so
        // rounding does not build up from one to the next. For n = 4 the angles are 0, 90, 180 and
        // 270.
        const QTransform m = QTransform().translate(centre.x, centre.y).rotate(i * 360.0 / n);
        addPoint(TPoint2D<float>(m.map(v)));
    }
}

// ---- Combining

void Path::append(IntrusivePointer<Path> other, bool join)
{
    if (!other)
        return;
    // A copy, so appending a path to itself reads the knots as they were.
    const QVector<Knot> theirs = other->m_knots;
    if (!join || m_knots.isEmpty() || theirs.isEmpty()) {
        m_knots += theirs;
        invalidate();
        return;
    }
    // This reference is valid only until m_knots grows, so the merged knot is finished before the
    // remaining knots are added.
    Knot &last = m_knots.last();
    const Knot &first = theirs.first();
    // The limit is on the squared distance: ends less than 0.1 apart are merged, others are
    // appended as separate knots, with a segment between them.
    if ((last.point - first.point).lengthSquared() >= 0.01) {
        m_knots += theirs;
        invalidate();
        return;
    }
    // Taken before last.point is overwritten. The in handle moves by the same amount and so keeps
    // its length and direction, while the out handle comes from the other path, whose first
    // segment starts here.
    const TPoint2D<float> delta = first.point - last.point;
    last.point = first.point;
    last.in += delta;
    last.out = first.out;
    // intersects() skips segments with a Seam knot at both ends; without this the merged knot
    // would lose that mark.
    if (first.type() == Knot::Seam)
        last.setType(Knot::Seam);
    m_knots += theirs.mid(1);
    invalidate();
}

void Path::appendReversed(IntrusivePointer<Path> other)
{
    if (!other)
        return;
    // The copy stays as it is while m_knots grows, so a path can be appended to itself.
    const QVector<Knot> theirs = other->m_knots;
    for (int i = theirs.size() - 1; i >= 0; --i) {
        Knot k = theirs.at(i);
        k.reverse();
        m_knots.append(k);
    }
    invalidate();
}

void Path::prepend(IntrusivePointer<Path> other)
{
    if (!other)
        return;
    m_knots = other->m_knots + m_knots;
    invalidate();
}

IntrusivePointer<Path> operator+(IntrusivePointer<Path> a, IntrusivePointer<Path> b)
{
    // A null a counts as an empty path, and append() ignores a null b. The clone leaves a itself
    // untouched.
    IntrusivePointer<Path> result = a ? IntrusivePointer<Path>(a->clone()) : IntrusivePointer<Path>(Path::create());
    result->append(b, false);
    return result;
}

// ---- Sub-paths

UniquePointer<Path> Path::subPath(double t0, double t1) const
{
    UniquePointer<Path> result = Path::create();
    const int n = m_knots.size();
    // Parameters past the range of segment indices name no place on any path.
    const double kMaxParameter = 1073741824.0;
    if (n == 0 || !(std::abs(t0) <= kMaxParameter) || !(std::abs(t1) <= kMaxParameter))
        return result;
    // Shifting by whole turns; done in one step so a huge negative parameter cannot spin.
    if (t0 < 0) {
        // Both parameters move by the same whole turns, which keeps the span between them. For n =
        // 4, -5.5 to 1 becomes 2.5 to 9. The loop only picks up what rounding may leave below
        // zero.
        const double k = std::ceil(-t0 / n) * n;
        t0 += k;
        t1 += k;
        while (t0 < 0) {
            t0 += n;
            t1 += n;
        }
    }
    if (t1 < 0) {
        const double k = std::ceil(-t1 / n) * n;
        t0 += k;
        t1 += k;
        while (t1 < 0) {
            t0 += n;
            t1 += n;
        }
    }
    bool reversed = false;
    // The piece is always cut in forward direction and turned round at the end.
    if (t0 > t1) {
        std::swap(t0, t1);
        reversed = true;
    }
    // An empty span yields a path of a single knot.
    if (t0 == t1) {
        result->addPoint(pointAtParameter(t0));
        return result;
    }
    // More than one full turn repeats the outline; one turn is all there is.
    if (t1 - t0 > n)
        t1 = t0 + n;
    // i1 can be n or more when the span runs over the first knot: for n = 4, 3.5 to 5.25 gives i0
    // = 3 and i1 = 5, and segment() wraps the index.
    const int i0 = static_cast<int>(std::trunc(t0));
    const int i1 = static_cast<int>(std::trunc(t1));
    double f0 = t0 - i0;
    double f1 = t1 - i1;
    // Fractions this close to zero become exactly zero, since the comparisons below use them to
    // tell a cut at a knot from a cut inside a segment.
    if (std::abs(f0) <= 1e-12)
        f0 = 0.0;
    if (std::abs(f1) <= 1e-12)
        f1 = 0.0;

    Path &out = *result;
    if (i0 == i1) {
        TCubicBezier<float> piece;
        segment(i0).divide(f0, f1, piece);
        out.addSegment(piece, false);
        // The piece starts on an existing knot, so it takes over that knot's type.
        if (f0 == 0.0)
            out.m_knots.first().setType(knot(i0).type());
    } else {
        TCubicBezier<float> l, r;
        segment(i0).divide(f0, l, r);
        out.addSegment(r, false);
        if (f0 == 0.0)
            out.m_knots.first().setType(knot(i0).type());
        // The end of the first piece is knot i0 + 1 of this path, whose type is restored here, as
        // the loop does for the whole segments that follow.
        out.m_knots[1].setType(knot(i0 + 1).type());
        for (int s = i0 + 1; s < i1; ++s) {
            out.addSegment(segment(s), false);
            out.m_knots.last().setType(knot(s + 1).type());
        }
        // With f1 at zero the cut ends on knot i1, which the previous segment has already added.
        // From 1.5 to 4 the result is the second half of segment 1 and the whole of segments 2 and
        // 3.
        if (f1 != 0.0) {
            segment(i1).divide(f1, l, r);
            out.addSegment(l, false);
        }
    }
    // Must come after the types are set, because the indices above count in forward direction.
    if (reversed)
        out.reverse();
    out.invalidate();
    return result;
}

UniquePointer<Path> Path::forwardSubPath(double t0, double t1) const
{
    // Goes on past the first knot instead of turning back: for n = 4, 3.5 to 1 becomes 3.5 to 5.
    // Equal parameters give a full turn here, where subPath() gives a single knot.
    if (t1 <= t0)
        t1 += m_knots.size();
    return subPath(t0, t1);
}

// ---- Positions along the path

TPoint2D<float> Path::pointAtParameter(double t) const
{
    const int n = m_knots.size();
    if (n == 0 || !std::isfinite(t))
        return n == 0 ? TPoint2D<float>::Zero : m_knots.first().point;
    // n counts knots, not segments, so on an open path t = n - 1 selects the closing segment,
    // which begins at the last knot.
    const int i = segmentIndexFor(t, n);
    return segment(i).pointAtParameter(t - i);
}

TPoint2D<float> Path::tangentAtParameter(double t) const
{
    const int n = m_knots.size();
    if (n == 0 || !std::isfinite(t))
        return TPoint2D<float>::Zero;
    const int i = segmentIndexFor(t, n);
    return segment(i).tangentAtParameter(t - i);
}

TPoint2D<float> Path::normalAtParameter(double t) const
{
    const int n = m_knots.size();
    if (n == 0 || !std::isfinite(t))
        return TPoint2D<float>::Zero;
    const int i = segmentIndexFor(t, n);
    return segment(i).normalAtParameter(t - i);
}

double Path::length() const
{
    double sum = 0.0;
    const int n = numSegments();
    for (int i = 0; i < n; ++i)
        sum += segment(i).length();
    return sum;
}

double Path::lengthAtParameter(double t) const
{
    // Written so that NaN ends here along with zero and negative values.
    if (!(t > 0.0))
        return 0.0;
    const int n = numSegments();
    // Past the end the whole path has been walked.
    if (t >= n)
        return length();
    const int i = static_cast<int>(std::trunc(t));
    const double f = t - i;
    double sum = 0.0;
    for (int s = 0; s < i; ++s)
        sum += segment(s).length();
    // For t = 2.25 this adds the part of segment 2 up to local parameter 0.25, which need not be a
    // quarter of its length.
    if (f > 0.0)
        sum += segment(i).lengthAtParameter(f);
    return sum;
}

double Path::parameterAtLength(double len) const
{
    if (len < 0.0001)
        return 0.0;
    const int n = numSegments();
    double acc = 0.0;
    for (int i = 0; i < n; ++i) {
        const TCubicBezier<float> c = segment(i);
        const double l = c.length();
        // Strictly greater, so a length that ends exactly on a knot belongs to the segment
        // starting there. With lengths 3 and 4, len = 3 is found at the start of segment 1, and
        // len = 7 runs out of the loop and returns 2.
        if (acc + l > len)
            return i + c.parameterAtLength(len - acc);
        acc += l;
    }
    return n;
}

TPoint2D<float> Path::closestPointTo(const TPoint2D<float> &p, double *parameter) const
{
    const int n = numSegments();
    // The answer for a path without segments: its first knot at parameter 0, or Zero if it has no
    // knots.
    TPoint2D<float> best = m_knots.isEmpty() ? TPoint2D<float>::Zero : m_knots.first().point;
    double bestParameter = 0.0;
    double bestDistance = 1e20;
    for (int i = 0; i < n; ++i) {
        double t = 0.0;
        const TPoint2D<float> q = segment(i).closestPointTo(p, &t);
        const double d = (q - p).lengthSquared();
        // On equal distances the earlier segment wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
            bestParameter = i + t;
        }
    }
    if (parameter)
        *parameter = bestParameter;
    return best;
}

// ---- Directions

TPoint2D<float> Path::outDirectionAt(int i) const
{
    const int n = m_knots.size();
    if (n == 0)
        return TPoint2D<float>::Zero;
    const int k = knotIndex(i);
    const Knot &kn = m_knots.at(k);
    if (kn.out != kn.point)
        return (kn.out - kn.point).normalized();
    if (!m_closed && k >= n - 1)
        return TPoint2D<float>::Zero;
    // With the out handle retracted, the curve leaves toward the next knot's in handle. If that is
    // retracted as well, it coincides with the next point and the result is the direction of the
    // straight line.
    return (knot(k + 1).in - kn.point).normalized();
}

TPoint2D<float> Path::inDirectionAt(int i) const
{
    const int n = m_knots.size();
    if (n == 0)
        return TPoint2D<float>::Zero;
    const int k = knotIndex(i);
    const Knot &kn = m_knots.at(k);
    // Points from the knot back into the incoming segment, against the direction of travel.
    if (kn.in != kn.point)
        return (kn.in - kn.point).normalized();
    if (!m_closed && k < 1)
        return TPoint2D<float>::Zero;
    return (knot(k - 1).out - kn.point).normalized();
}

TPoint2D<float> Path::directionAtStart() const
{
    const int n = m_knots.size();
    if (n == 0)
        return TPoint2D<float>::Zero;
    const Knot &k = m_knots.first();
    // The result points away from the path, against the direction of travel, and directionAtEnd()
    // points away at the other end. A straight path from (0, 0) to (10, 0) gives (-1, 0) here and
    // (1, 0) there.
    if (k.in != k.point)
        return (k.in - k.point).normalized();
    if (k.out != k.point)
        return (k.point - k.out).normalized();
    if (n >= 2)
        return (k.point - m_knots.at(1).in).normalized();
    return TPoint2D<float>::Zero;
}

TPoint2D<float> Path::directionAtEnd() const
{
    const int n = m_knots.size();
    if (n == 0)
        return TPoint2D<float>::Zero;
    const Knot &k = m_knots.last();
    if (k.out != k.point)
        return (k.out - k.point).normalized();
    if (k.in != k.point)
        return (k.point - k.in).normalized();
    if (n >= 2)
        return (k.point - m_knots.at(n - 2).out).normalized();
    return TPoint2D<float>::Zero;
}

double Path::turningAngle(int i) const
{
    const int n = m_knots.size();
    if (n == 0)
        return 0.0;
    const int k = knotIndex(i);
    // The ends of an open path have a segment on one side only, so there is no turn to measure.
    if (!m_closed && (k == 0 || k == n - 1))
        return 0.0;
    const Knot &kn = m_knots.at(k);
    // a points back along the incoming side and b forward along the outgoing one, each with the
    // neighbour's handle in place of a retracted one. Negating b makes the two equal when the path
    // runs straight through: a = (-1, 0) and b = (1, 0) give an angle of 0.
    const TPoint2D<float> a = (kn.in != kn.point ? kn.in : knot(k - 1).out) - kn.point;
    const TPoint2D<float> b = (kn.out != kn.point ? kn.out : knot(k + 1).in) - kn.point;
    return angleBetween(a, -b);
}

// ---- Winding and containment

int Path::windingNumber(const TPoint2D<float> &p) const
{
    int w = 0;
    const int n = m_knots.size();
    // The ray runs toward -x: a point above, below or left of the whole path
    // crosses nothing (the box is cached).
    if (n > 0) {
        // A margin covers the rounding of subdivided pieces just outside the tight box.
        const QRectF box = boundingBox();
        // Rounding grows with the size of the coordinates, and so does the margin: for a box edge
        // at 1000 it is about 0.01.
        const double m = 1e-5 * (1.0 + std::max({std::abs(box.top()), std::abs(box.bottom()), std::abs(box.left())}));
        if (p.y < box.top() - m || p.y > box.bottom() + m || p.x < box.left() - m)
            return 0;
    }
    for (int i = 0; i < n; ++i)
        w += windingOfSegment(segment(i), p);
    return w;
}

bool Path::contains(const TPoint2D<float> &p, Qt::FillRule rule) const
{
    if (m_knots.size() < 2)
        return false;
    const QRectF box = boundingBox();
    // Also turns away points to the right of the box, which windingNumber() would have to trace
    // through the segments, and NaN coordinates.
    if (!(p.x >= box.left() && p.x <= box.right() && p.y >= box.top() && p.y <= box.bottom()))
        return false;
    return applyRule(windingNumber(p), rule);
}

int windingNumber(const QVector<IntrusivePointer<Path>> &paths, const TPoint2D<float> &p)
{
    int w = 0;
    // The sum lets contours form holes. A point inside both an outer and an inner contour gets 1 -
    // 1 = 0 if they run in opposite directions, outside under either rule. If they run the same
    // way it gets 2, inside with Qt::WindingFill and outside with the odd-even rule.
    for (const IntrusivePointer<Path> &path : paths) {
        if (path)
            w += path->windingNumber(p);
    }
    return w;
}

bool contains(const QVector<IntrusivePointer<Path>> &paths, const TPoint2D<float> &p, Qt::FillRule rule)
{
    return applyRule(windingNumber(paths, p), rule);
}

bool contains(const QVector<IntrusivePointer<Path>> &paths, const Path *inner, Qt::FillRule rule)
{
    if (!inner || inner->numSegments() == 0)
        return false;
    // Only the middle of the first segment is tested. The answer stands for the whole of inner
    // only if its outline does not cross the others.
    return contains(paths, inner->segment(0).pointAtParameter(0.5), rule);
}

bool contains(IntrusivePointer<Path> outer, IntrusivePointer<Path> inner, Qt::FillRule rule)
{
    if (!outer || !inner || inner->numSegments() == 0)
        return false;
    return outer->contains(inner->segment(0).pointAtParameter(0.5), rule);
}

bool intersects(IntrusivePointer<Path> a, IntrusivePointer<Path> b, bool closeBoth)
{
    if (!a || !b)
        return false;
    if (!a->boundingBox().intersects(b->boundingBox()))
        return false;
    // Counting knots instead of segments adds the closing segment of an open path; for a closed
    // path both counts agree.
    const int n = closeBoth ? a->numKnots() : a->numSegments();
    const int m = closeBoth ? b->numKnots() : b->numSegments();
    // A segment is left out only if both its knots are Seam; with one such end it still takes
    // part.
    auto seam = [](const Path &p, int i) {
        return p.knot(i).type() == Path::Knot::Seam && p.knot(i + 1).type() == Path::Knot::Seam;
    };
    for (int i = 0; i < n; ++i) {
        if (seam(*a, i))
            continue;
        const TCubicBezier<float> segA = a->segment(i);
        for (int j = 0; j < m; ++j) {
            if (seam(*b, j))
                continue;
            if (!findIntersections(segA, b->segment(j)).isEmpty())
                return true;
        }
    }
    return false;
}

} // namespace Linewright
} // namespace Oberline
