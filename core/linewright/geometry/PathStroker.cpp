#include "geometry/PathStroker.h"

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
        const int count = offsetSegment(seg, da, db, kOffsetTolerance, pieces, kPiecesPerSegment);
        for (int k = 0; k < count; ++k) {
            TCubicBezier<float> piece = pieces[k];
            if (k == 0 && havePrevious)
                joinPoints(previous, piece, sourceDirection, m_joinStyle, out);
            out->addSegment(piece, false);
            previous = piece;
            havePrevious = true;
        }
        sourceDirection = endDirection(seg);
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
        const double previousLength = previous.length();
        TPair nearest = pairs.first();
        double best = std::numeric_limits<double>::infinity();
        for (const TPair &pair : pairs) {
            const double along
                = previousLength - previous.lengthAtParameter(pair.first) + next.lengthAtParameter(pair.second);
            if (along < best) {
                best = along;
                nearest = pair;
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
            out->addArc(a, direction, b);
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
        out->addArc(a, direction, b);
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
