#include "geometry/PathStroker.h"

#include "geometry/Arc.h"
#include "geometry/Intersections.h"
#include "geometry/LineGeometry.h"
#include "geometry/SegmentOffset.h"

#include <cmath>
#include <limits>

namespace Oberline {
namespace Linewright {

namespace {

using PF = TPoint2D<float>;

const int kPiecesPerSegment = 10;
// Of the squared distance: the sides may lie about 13 % of the half width
// too near or too far.
const double kOffsetTolerance = 0.25;
const int kSamplesPerSegment = 100;

// Unit direction of travel at the end of a segment, from its last handle that
// differs from the end point.
PF endDirection(const TCubicBezier<float> &c)
{
    for (const PF &from : {c.p2, c.p1, c.p0}) {
        const PF d = c.p3 - from;
        if (d.lengthSquared() > 0.0f)
            return d.normalized();
    }
    return PF(1.0f, 0.0f);
}

// The circular arc from a, leaving along the unit tangent t, to b. Its centre is
// taken on the normal at a, in double: the general construction meets two
// nearly parallel lines on a half turn (every round cap, every round join at a
// cusp), and in float at coordinates of some hundreds it lands far off and
// draws a whole circle of the wrong size.
void addArcFrom(Path *out, const PF &a, const PF &t, const PF &b)
{
    const double tx = t.x, ty = t.y;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double along = dx * -ty + dy * tx;
    const double chord2 = dx * dx + dy * dy;
    // b straight ahead: the circle has no finite centre.
    if (!(std::abs(along) > 1e-9 * std::sqrt(chord2))) {
        out->addPoint(b);
        return;
    }
    const double s = chord2 / (2.0 * along);
    const double cx = a.x - s * ty, cy = a.y + s * tx;
    const double a0 = std::atan2(a.y - cy, a.x - cx);
    double sweep = std::atan2(b.y - cy, b.x - cx) - a0;
    const double kTwoPi = 6.283185307179586;
    if (tx * dy - ty * dx > 0) {
        if (sweep < 0)
            sweep += kTwoPi;
    } else if (sweep > 0) {
        sweep -= kTwoPi;
    }
    Arc arc;
    arc.fromCentreRadiusAndAngles(PF(float(cx), float(cy)), std::abs(s), a0, sweep);
    out->addArc(arc);
}

const int kMaxTightTurns = 3;
// A curve is offset in parts that turn by at most 60 degrees (the cosine),
// at most eight of them per part between tight turns.
const double kPartTurnCosine = 0.5;
const int kMaxHalves = 8;

// Parameters inside a curved segment where it turns tighter than the offset
// distance. The offset's test samples a piece at three points only and passes
// over such a spot, where the true offset swings round in a loop; so the
// segment is split there, each part ends at the spot and is offset on its own,
// and the parts meet as at a round corner. A cubic turns tightest where it runs
// slowest: with B'(t)/3 = f(t) = A t^2 + B t + C, the speed's extremes are the
// roots of the cubic f.f' = 0, and the curvature there is |f x f'| / (3 |f|^3).
int tightTurns(const TCubicBezier<float> &segment, double d, double *ts)
{
    if (segment.isStraight() || !(std::abs(d) > 0.0))
        return 0;
    const double ux = double(segment.p1.x) - segment.p0.x, uy = double(segment.p1.y) - segment.p0.y;
    const double vx = double(segment.p2.x) - segment.p1.x, vy = double(segment.p2.y) - segment.p1.y;
    const double wx = double(segment.p3.x) - segment.p2.x, wy = double(segment.p3.y) - segment.p2.y;
    const double ax = ux - 2.0 * vx + wx, ay = uy - 2.0 * vy + wy;
    const double bx = 2.0 * (vx - ux), by = 2.0 * (vy - uy);
    const double cx = ux, cy = uy;
    double roots[3];
    int n = 0;
    solveCubic(2.0 * (ax * ax + ay * ay), 3.0 * (ax * bx + ay * by), bx * bx + by * by + 2.0 * (ax * cx + ay * cy),
               bx * cx + by * cy, roots, n);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const double t = roots[i];
        if (!(t > 1e-6 && t < 1.0 - 1e-6))
            continue;
        const double fx = (ax * t + bx) * t + cx, fy = (ay * t + by) * t + cy;
        const double gx = 2.0 * ax * t + bx, gy = 2.0 * ay * t + by;
        const double f2 = fx * fx + fy * fy;
        // 3 |f|^3 < |f x f'| |d|: a radius of curvature below the distance,
        // or a standstill, where the curve turns on the spot.
        if (f2 > 0.0 && !(3.0 * f2 * std::sqrt(f2) < std::abs(fx * gy - fy * gx) * std::abs(d)))
            continue;
        // In order: the solver's roots are not sorted.
        int at = count++;
        for (; at > 0 && ts[at - 1] > t; --at)
            ts[at] = ts[at - 1];
        ts[at] = t;
    }
    return count;
}

// Whether a curve's control polygon, which bounds how far the curve's tangent
// turns, turns by more than the angle of the given cosine (at most a right
// angle). The offset of a polygon that turns far strays inwards from the true
// offset in its middle, by as much as the offset's three-point test lets
// through, and the stroke came out a pixel thin along whole curves; the
// offsets of parts that turn less lie well inside the tolerance.
bool turnsFurtherThan(const TCubicBezier<float> &c, double cosine)
{
    const PF legs[3] = {c.p1 - c.p0, c.p2 - c.p1, c.p3 - c.p2};
    // Cosine and sine of each turn between two legs, times both legs' lengths.
    double cs[2], sn[2], lengths[2];
    int turns = 0;
    const PF *before = nullptr;
    for (const PF &leg : legs) {
        if (leg.x == 0.0f && leg.y == 0.0f)
            continue;
        if (before) {
            cs[turns] = double(before->x) * leg.x + double(before->y) * leg.y;
            sn[turns] = std::abs(double(before->x) * leg.y - double(before->y) * leg.x);
            lengths[turns] = (double(before->x) * before->x + double(before->y) * before->y)
                             * (double(leg.x) * leg.x + double(leg.y) * leg.y);
            ++turns;
        }
        before = &leg;
    }
    if (turns == 0)
        return false;
    if (cs[0] < 0.0)
        return true;
    if (turns == 1)
        return cs[0] < cosine * std::sqrt(lengths[0]);
    // Two turns of at most a right angle each: the cosine of their sum.
    return cs[1] < 0.0 || cs[0] * cs[1] - sn[0] * sn[1] < cosine * std::sqrt(lengths[0] * lengths[1]);
}

} // namespace

PathStroker::PathStroker(double width, Qt::PenJoinStyle join, Qt::PenCapStyle cap)
    : m_halfWidth(width * 0.5)
    , m_joinStyle(join)
    , m_capStyle(cap)
{
}

PathStroker::PathStroker(const QPen &pen)
    // The floating width: an integer one would stroke 2.6 as 3.
    : m_halfWidth(pen.widthF() * 0.5)
    , m_miterLimit(pen.miterLimit())
    , m_joinStyle(pen.joinStyle())
    , m_capStyle(pen.capStyle())
    , m_dashOffset(pen.dashOffset())
{
    for (qreal v : pen.dashPattern())
        m_dashPattern.append(v);
    if (pen.style() == Qt::SolidLine)
        m_dashPattern.clear();
}

QVector<IntrusivePointer<Path>> PathStroker::createStroke(IntrusivePointer<Path> path) const
{
    QVector<IntrusivePointer<Path>> result;
    // A width of nothing (or NaN) has no outline.
    if (!path || !(m_halfWidth != 0.0) || !std::isfinite(m_halfWidth))
        return result;
    const double h = m_halfWidth;
    // Dash lengths are in units of the width; a negative width swaps the sides
    // only, it does not make the dashes run backwards.
    const QVector<IntrusivePointer<Path>> pieces = dashPath(path, std::abs(2.0 * h), m_dashPattern, m_dashOffset);
    for (const IntrusivePointer<Path> &piece : pieces) {
        if (!piece || piece->numKnots() == 0)
            continue;
        IntrusivePointer<Path> out(Path::create());
        IntrusivePointer<Path> reversed(piece->clone());
        reversed->reverse();
        strokeSide(piece.data(), h, h, out.data());
        if (piece->isClosed()) {
            result.append(out);
            out = IntrusivePointer<Path>(Path::create());
        } else {
            const PF dir = piece->directionAtEnd();
            const PF n = normalTo(dir);
            const PF e = piece->lastKnot().point;
            capPoints(e + n * h, e - n * h, dir, m_capStyle, out.data());
        }
        strokeSide(reversed.data(), h, h, out.data());
        if (!piece->isClosed()) {
            const PF dir = reversed->directionAtEnd();
            const PF n = normalTo(dir);
            const PF e = reversed->lastKnot().point;
            capPoints(e + n * h, e - n * h, dir, m_capStyle, out.data());
        }
        out->setClosed(true);
        result.append(out);
    }
    return result;
}

QVector<IntrusivePointer<Path>> PathStroker::createStroke(const QVector<IntrusivePointer<Path>> &paths) const
{
    QVector<IntrusivePointer<Path>> result;
    for (const IntrusivePointer<Path> &p : paths)
        result += createStroke(p);
    return result;
}

IntrusivePointer<Path> PathStroker::createOffsetPath(IntrusivePointer<Path> path) const
{
    IntrusivePointer<Path> out(Path::create());
    if (path && path->numKnots() > 0)
        strokeSide(path.data(), m_halfWidth, m_halfWidth, out.data());
    return out;
}

void PathStroker::strokeSide(Path *source, double d0, double d1, Path *out) const
{
    if (!source || !out)
        return;
    const int n = source->numSegments();
    bool havePrevious = false;
    TCubicBezier<float> previous;
    // Corners are told inner or outer by the source's direction: on a bend
    // tighter than the offset distance the offset runs backwards near its end
    // and its own direction would make an outer corner look inner.
    PF sourceDirection(1.0f, 0.0f);
    TCubicBezier<float> pieces[kPiecesPerSegment];
    for (int i = 0; i < n; ++i) {
        const TCubicBezier<float> seg = source->segment(i);
        if (seg.isStraight() && (seg.p0 - seg.p3).length() < 0.1)
            continue;
        const double da = d0 + (d1 - d0) * i / n;
        const double db = d0 + (d1 - d0) * (i + 1) / n;
        double ts[kMaxTightTurns];
        const int turns = seg.isArc() ? 0 : tightTurns(seg, std::max(std::abs(da), std::abs(db)), ts);
        TCubicBezier<float> parts[kMaxTightTurns + 1];
        parts[0] = seg;
        for (int k = 0; k < turns; ++k) {
            const double before = k == 0 ? 0.0 : ts[k - 1];
            parts[k].divide((ts[k] - before) / (1.0 - before), parts[k], parts[k + 1]);
        }
        for (int part = 0; part <= turns; ++part) {
            TCubicBezier<float> halves[kMaxHalves];
            int pending = 0;
            halves[pending++] = parts[part];
            bool firstHalf = true;
            int budget = kMaxHalves;
            while (pending > 0) {
                TCubicBezier<float> half = halves[--pending];
                while (budget > 1 && turnsFurtherThan(half, kPartTurnCosine)) {
                    TCubicBezier<float> first, second;
                    half.divide(0.5, first, second);
                    halves[pending++] = second;
                    half = first;
                    --budget;
                }
                const int count = offsetSegment(half, da, db, kOffsetTolerance, pieces, kPiecesPerSegment);
                for (int k = 0; k < count; ++k) {
                    TCubicBezier<float> piece = pieces[k];
                    // Parts of one segment meet at a turn of a smooth curve, not at
                    // a corner of the path: round, whatever the join style.
                    if (k == 0 && havePrevious && firstHalf)
                        joinPoints(previous, piece, sourceDirection, part == 0 ? m_joinStyle : Qt::RoundJoin, out);
                    out->addSegment(piece, false);
                    previous = piece;
                    havePrevious = true;
                }
                if (count > 0)
                    firstHalf = false;
            }
            sourceDirection = endDirection(parts[part]);
        }
    }
    if (source->isClosed() && havePrevious) {
        TCubicBezier<float> first = out->segment(0);
        joinPoints(previous, first, sourceDirection, m_joinStyle, out);
        out->setSegment(0, first);
        if (out->numKnots() > 1) {
            Path::Knot k0 = out->knot(0);
            k0.in = out->lastKnot().in;
            out->setKnot(0, k0);
            out->removeKnot(out->numKnots() - 1);
        }
    }
    if (source->isClosed())
        out->setClosed(true, Path::KeepClosingCurve);
}

void PathStroker::joinPoints(TCubicBezier<float> &previous, TCubicBezier<float> &next, const PF &direction,
                             Qt::PenJoinStyle join, Path *out) const
{
    const PF a = previous.p3;
    const PF b = next.p0;
    if (direction.dotProduct(b - a) < 0) {
        const QVector<TPair> pairs = findIntersections(previous, next);
        if (pairs.isEmpty()) {
            out->addPoint(b);
            return;
        }
        // The crossing nearest the corner along the outline: the search finds
        // crossings depth first, and a far one would cut the outline short
        // and leave a wedge outside the stroke.
        TPair nearest = pairs.first();
        // Lengths are dear: with a single crossing there is nothing to choose.
        if (pairs.size() > 1) {
            const double previousLength = previous.length();
            double best = std::numeric_limits<double>::infinity();
            for (const TPair &pair : pairs) {
                const double along
                    = previousLength - previous.lengthAtParameter(pair.first) + next.lengthAtParameter(pair.second);
                if (along < best) {
                    best = along;
                    nearest = pair;
                }
            }
        }
        TCubicBezier<float> left, right;
        previous.divide(nearest.first, left, right);
        out->setSegment(out->numSegments() - 1, left);
        TCubicBezier<float> nextLeft, nextRight;
        next.divide(nearest.second, nextLeft, nextRight);
        next = nextRight;
        return;
    }
    const double limit = std::abs(m_halfWidth) * m_miterLimit;
    switch (join) {
    case Qt::BevelJoin:
        out->addPoint(b);
        return;
    case Qt::RoundJoin:
        if ((a - b).lengthSquared() > 0.0001)
            addArcFrom(out, a, direction, b);
        return;
    case Qt::SvgMiterJoin: {
        const PF m = normalTo(PF(b - a)).normalized();
        const PF r = reflect(direction, m);
        PF p, c;
        if (!lineIntersection(a, PF(a + direction), b, PF(b + r), &p)
            || !lineIntersection(a, PF(a + normalTo(direction)), b, PF(b + normalTo(r)), &c)) {
            out->addPoint(b);
            return;
        }
        if ((c - p).length() > limit) {
            out->addPoint(a);
            out->addPoint(b);
        } else {
            out->addPoint(p);
            out->addPoint(b);
        }
        return;
    }
    default: {
        const PF m = normalTo(PF(b - a)).normalized();
        const PF r = reflect(direction, m);
        PF p;
        if (!lineIntersection(a, PF(a + direction), b, PF(b + r), &p)) {
            out->addPoint(b);
            return;
        }
        const double l = 2.0 * limit;
        if ((a - p).length() > l) {
            out->addPoint(a + direction * l);
            out->addPoint(b + r * l);
            out->addPoint(b);
        } else {
            out->addPoint(p);
            out->addPoint(b);
        }
        return;
    }
    }
}

void PathStroker::capPoints(const PF &a, const PF &b, const PF &direction, Qt::PenCapStyle cap, Path *out) const
{
    switch (cap) {
    case Qt::FlatCap:
        out->addPoint(b);
        return;
    case Qt::RoundCap:
        if (a != b)
            addArcFrom(out, a, direction, b);
        return;
    default: {
        const PF m = normalTo(PF(b - a)).normalized();
        const PF r = reflect(direction, m);
        out->addPoint(a + direction * m_halfWidth);
        out->addPoint(b + r * m_halfWidth);
        out->addPoint(b);
        return;
    }
    }
}

QVector<IntrusivePointer<Path>> PathStroker::dashPath(IntrusivePointer<Path> path, double width,
                                                      QVector<double> pattern, double offset) const
{
    QVector<IntrusivePointer<Path>> result;
    if (m_dashPattern.isEmpty()) {
        result.append(path);
        return result;
    }
    if (!path)
        return result;
    const int n = pattern.size() & ~1;
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        // A negative length would walk backwards for ever.
        if (!(pattern[i] >= 0.0))
            return result;
        total += pattern[i];
    }
    // Neither does a width of nothing ever move the boundary on.
    if (!(std::abs(total) > 1e-12) || !(width > 0.0) || !std::isfinite(total) || !std::isfinite(width))
        return result;
    double o = offset - std::floor(offset / total) * total;
    if (!std::isfinite(o))
        o = 0.0;
    int i = 0;
    for (int guard = 0; guard <= n && o >= pattern[i]; ++guard) {
        o -= pattern[i];
        i = (i + 1) % n;
    }
    double boundary = -o * width;
    double walked = 0.0;
    double dashStart = 0.0;
    bool haveSample = false;
    PF previous;
    const int segments = path->numSegments();
    for (int k = 0; k < segments; ++k) {
        const TCubicBezier<float> c = path->segment(k);
        for (int j = 0; j <= kSamplesPerSegment; ++j) {
            const PF p = c.pointAtParameter(double(j) / kSamplesPerSegment);
            if (!haveSample) {
                previous = p;
                haveSample = true;
                continue;
            }
            const double step = (p - previous).length();
            // An infinite step would cross boundaries without end; NaN crosses none.
            if (!std::isfinite(step)) {
                previous = p;
                continue;
            }
            const double reached = walked + step;
            while (reached > boundary) {
                const double cp = step != 0.0
                                      ? std::max(0.0, ((boundary - walked) / step + (j - 1)) / kSamplesPerSegment)
                                      : double(j) / kSamplesPerSegment;
                if (i % 2 == 0)
                    dashStart = k + cp;
                else
                    result.append(IntrusivePointer<Path>(path->subPath(dashStart, k + cp)));
                boundary += width * pattern[i];
                i = (i + 1) % n;
            }
            walked = reached;
            previous = p;
        }
    }
    if (i % 2 == 1)
        result.append(IntrusivePointer<Path>(path->subPath(dashStart, segments)));
    return result;
}

} // namespace Linewright
} // namespace Oberline
