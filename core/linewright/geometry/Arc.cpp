/*
 * Builds arcs from centres, tangents, a middle point or SVG's endpoint form, and turns a finished
 * arc into cubic segments on a path. The builders fill the arc's fields in place and return the
 * arc itself, so a call can be passed straight to Path::addArc. The sign of sweep carries the
 * direction of travel, and drawing runs from startAngle through sweep; endAngle is not read there
 * and may differ from their sum by a whole turn. Builders that stop early leave fields unset, so
 * addArc tests the radius before it reads the angles.
 */
#include "geometry/Arc.h"

#include "geometry/LineGeometry.h"
#include "geometry/Path.h"
#include "geometry/TCubicBezier.h"

#include <QTransform>

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 2.0 * kPi;

// Sweeps are a few turns at most; the cap bounds the work for absurd or huge ones.
const int kMaxArcSegments = 1024;

double angleOf(const TPoint2D<float> &v)
{
    // Lies between -pi and pi, so two such angles differ by at most a full turn and sweepToward
    // needs just one correction.
    return double(std::atan2(v.y, v.x));
}

// A sweep that runs against the wanted direction goes the other way round instead.
double sweepToward(double sweep, bool positive)
{
    // From angle 3 to angle -3 the difference is -6: the positive way makes it -6 + 2 pi = 0.283,
    // the negative way keeps -6. A zero sweep stays zero and does not become a full turn.
    if (positive) {
        if (sweep < 0)
            sweep += kTwoPi;
    } else if (sweep > 0) {
        sweep -= kTwoPi;
    }
    return sweep;
}

// The circle about c through s, from s round to the direction of e.
void setCircleThrough(Arc &arc, const TPoint2D<float> &c, const TPoint2D<float> &s, const TPoint2D<float> &e,
                      bool positive)
{
    arc.centre = c;
    // The radius comes from s alone; e contributes just its direction from the centre.
    const float r = static_cast<float>((c - s).length());
    arc.radius = TPoint2D<float>(r, r);
    arc.startAngle = angleOf(s - c);
    arc.endAngle = angleOf(e - c);
    arc.sweep = sweepToward(arc.endAngle - arc.startAngle, positive);
}

} // namespace

// Needs start, end and centre set first. The two tangents take opposite signs because one points
// along the travel and the other back against it, so a change of direction flips both.
void Arc::setTangentsBySweep(bool positive)
{
    const TPoint2D<float> us = (start - centre).normalized();
    const TPoint2D<float> ue = (end - centre).normalized();
    if (positive) {
        startTangent = normalTo(us);
        endTangent = -normalTo(ue);
    } else {
        startTangent = -normalTo(us);
        endTangent = normalTo(ue);
    }
}

Arc &Arc::fromCentreRadiusAndAngles(const TPoint2D<float> &c, double r, double a0, double sw)
{
    const float rf = static_cast<float>(r);
    centre = c;
    radius = TPoint2D<float>(rf, rf);
    rotation = 0.0;
    // The sweep is kept as given, whatever its sign or number of turns. With centre (0, 0), r = 2,
    // a0 = 0 and sw = pi/2 the arc runs from (2, 0) to (0, 2).
    startAngle = a0;
    sweep = sw;
    endAngle = a0 + sw;
    start = c + TPoint2D<float>(rf * float(std::cos(startAngle)), rf * float(std::sin(startAngle)));
    end = c + TPoint2D<float>(rf * float(std::cos(endAngle)), rf * float(std::sin(endAngle)));
    setTangentsBySweep(sweep >= 0);
    return *this;
}

Arc &Arc::fromCentreStartAndEnd(const TPoint2D<float> &c, const TPoint2D<float> &s, const TPoint2D<float> &e,
                                bool positive)
{
    const TPoint2D<float> a1 = s - c;
    const TPoint2D<float> a2 = e - c;
    const TPoint2D<float> polar1 = a1.toPolar();
    const TPoint2D<float> polar2 = a2.toPolar();
    centre = c;
    rotation = 0.0;
    radius = TPoint2D<float>(polar1.x, polar1.x);
    startAngle = polar1.y;
    endAngle = polar2.y;
    start = s;
    // The end is moved onto the circle through s: with c = (0, 0), s = (2, 0) and e = (0, 5) it
    // becomes (0, 2).
    end = c + a2.normalized() * polar1.x;
    sweep = sweepToward(endAngle - startAngle, positive);
    setTangentsBySweep(sweep >= 0);
    return *this;
}

Arc &Arc::fromStartTangentAndEnd(const TPoint2D<float> &s, const TPoint2D<float> &t, const TPoint2D<float> &e)
{
    start = s;
    end = e;
    startTangent = t;
    rotation = 0.0;
    // No circle is defined here. On a newly constructed Arc the radius is still zero, so addArc
    // adds just the end point.
    if (s == e)
        return *this;
    const TPoint2D<float> nn = normalTo(TPoint2D<float>(e - s)).normalized();
    // A circular arc is symmetric about its chord's perpendicular bisector, so the end tangent is
    // the start tangent mirrored in it.
    endTangent = reflect(t, nn);
    TPoint2D<float> c;
    // The centre lies where the perpendiculars to the two tangents meet. Parallel tangents give no
    // single meeting point; for a half circle the chord's midpoint is the exact centre, as with s
    // = (0, 0), e = (2, 0), t = (0, 1) and centre (1, 0).
    if (std::abs(t.crossProduct(endTangent)) < 1e-5
        || !lineIntersection(s, TPoint2D<float>(s - normalTo(t)), e, TPoint2D<float>(e + normalTo(endTangent)), &c))
        c = midpoint(s, e);
    setCircleThrough(*this, c, s, e, t.crossProduct(e - s) > 0);
    return *this;
}

Arc &Arc::fromStartMiddleAndEnd(const TPoint2D<float> &s, const TPoint2D<float> &m, const TPoint2D<float> &e)
{
    start = s;
    end = e;
    rotation = 0.0;
    if (s == e)
        return *this;
    // The centre is where the perpendicular bisectors of s-m and m-e meet. Points on one line make
    // them parallel, and the chord's midpoint stands in.
    const TPoint2D<float> m1 = midpoint(m, s);
    const TPoint2D<float> dir1 = normalTo(TPoint2D<float>(m - s));
    const TPoint2D<float> m2 = midpoint(m, e);
    const TPoint2D<float> dir2 = normalTo(TPoint2D<float>(m - e));
    TPoint2D<float> c;
    if (std::abs(dir1.crossProduct(dir2)) < 1e-5 || !lineIntersection(m1, m1 + dir1, m2, m2 + dir2, &c))
        c = midpoint(s, e);
    // The side of the chord that m lies on gives the direction: for (-1, 0), (0, 1), (1, 0) the
    // product is -2, so the sweep is -pi and passes through m.
    const bool positive = (m - s).crossProduct(e - s) > 0;
    setCircleThrough(*this, c, s, e, positive);
    setTangentsBySweep(sweep > 0 || (sweep == 0 && positive));
    return *this;
}

Arc &Arc::fromSVG(double rx, double ry, double xAxisRotation, int largeArc, int sweepFlag, const TPoint2D<float> &s,
                  const TPoint2D<float> &e)
{
    start = s;
    end = e;
    radius = TPoint2D<float>(std::abs(rx), std::abs(ry));
    rotation = xAxisRotation * kPi / 180.0;
    // A zero radius draws a straight line to the end point.
    if (rx == 0.0 || ry == 0.0)
        return *this;
    if (s == e) {
        centre = s;
        startAngle = endAngle = 0.0;
        sweep = 0.0;
        return *this;
    }
    const double c = std::cos(rotation);
    const double sn = std::sin(rotation);
    // Half the chord, subtracted in double and then turned into the ellipse's own axes.
    const double dx = (double(s.x) - e.x) / 2.0;
    const double dy = (double(s.y) - e.y) / 2.0;
    const float x1 = static_cast<float>(c * dx + sn * dy);
    const float y1 = static_cast<float>(-sn * dx + c * dy);

    // Radii too small to span the end points grow until they just do.
    const float lambda = (x1 * x1) / (radius.x * radius.x) + (y1 * y1) / (radius.y * radius.y);
    // Both radii grow by one factor, which keeps their ratio. Radii of 1 across a chord of 4 give
    // lambda = 4 and grow to 2, with the centre at the chord's midpoint.
    if (lambda > 1.0f)
        radius = radius * std::sqrt(lambda);
    const float rxf = radius.x;
    const float ryf = radius.y;
    const float rx2 = rxf * rxf;
    const float ry2 = ryf * ryf;
    float q = (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1);
    // Rounding can leave q just below zero when the radii barely span the chord, and its square
    // root would be NaN.
    if (q < 0)
        q = 0;
    // Two ellipses pass through both points, with centres on opposite sides of the chord; the sign
    // of coef picks one from the flags.
    float coef = std::sqrt(q);
    if (largeArc == sweepFlag)
        coef = -coef;
    const float cx1 = coef * rxf * y1 / ryf;
    const float cy1 = -coef * ryf * x1 / rxf;
    centre = TPoint2D<float>(c * cx1 - sn * cy1 + (double(s.x) + e.x) / 2.0,
                             sn * cx1 + c * cy1 + (double(s.y) + e.y) / 2.0);
    const TPoint2D<float> unitX(1.0f, 0.0f);
    startAngle = angleBetween(unitX, TPoint2D<float>((x1 - cx1) / rxf, (y1 - cy1) / ryf));
    endAngle = angleBetween(unitX, TPoint2D<float>((-x1 - cx1) / rxf, (-y1 - cy1) / ryf));
    // The flag settles the way round: a difference of pi/2 with flag 0 becomes pi/2 - 2 pi = -3
    // pi/2.
    sweep = endAngle - startAngle;
    if (sweepFlag == 0 && sweep > 0)
        sweep -= kTwoPi;
    else if (sweepFlag == 1 && sweep < 0)
        sweep += kTwoPi;
    return *this;
}

void Path::addArc(const Arc &arc)
{
    if (arc.radius.x == 0.0f || arc.radius.y == 0.0f) {
        addPoint(arc.end);
        return;
    }
    // A NaN or infinite sweep could not be turned into a segment count below.
    if (!std::isfinite(arc.sweep) || !std::isfinite(arc.startAngle))
        return;
    // One cubic covers up to about a quarter turn. The slack of 0.001 absorbs rounding: 1.0005
    // quarters take one segment, 1.3 take two, and a sweep under 0.001 quarters draws nothing.
    const double quarters = std::abs(arc.sweep) / (kPi / 2.0);
    double whole = std::trunc(quarters);
    if (quarters - whole > 0.001)
        whole += 1.0;
    // The cap is applied before the cast, because converting a double too large for int is
    // undefined.
    const int n = whole > kMaxArcSegments ? kMaxArcSegments : static_cast<int>(whole);
    if (n == 0)
        return;
    const double step = arc.sweep / n;
    // Handle length on the unit circle, about 0.5523 for a quarter turn. It takes the sign of
    // step, so handles follow the travel in either direction.
    const double k = (4.0 / 3.0) * std::tan(step / 4.0);
    // QTransform applies the last call first: the unit circle is scaled, then rotated, then moved
    // to the centre.
    const QTransform m = QTransform()
                             .translate(arc.centre.x, arc.centre.y)
                             .rotate(toDegrees(arc.rotation))
                             .scale(arc.radius.x, arc.radius.y);
    const double a0 = arc.startAngle;
    TPoint2D<double> p(std::cos(a0), std::sin(a0));
    TPoint2D<double> c1(p.x - k * std::sin(a0), p.y + k * std::cos(a0));
    for (int i = 1; i <= n; ++i) {
        const double a = a0 + i * step;
        const TPoint2D<double> q(std::cos(a), std::sin(a));
        const TPoint2D<double> c2(q.x + k * std::sin(a), q.y - k * std::cos(a));
        TCubicBezier<double> cubic(p, c1, c2, q);
        cubic.transform(m);
        addSegment(TCubicBezier<float>(cubic), false);
        // The next first handle is this one mirrored through q, which keeps the tangent continuous
        // across the joint.
        c1 = q + (q - c2);
        p = q;
    }
}

void Path::addArc(const TPoint2D<float> &s, const TPoint2D<float> &tangent, const TPoint2D<float> &e)
{
    if (s != e)
        addArc(Arc().fromStartTangentAndEnd(s, tangent, e));
}

void Path::addArc(const TPoint2D<float> &tangent, const TPoint2D<float> &e)
{
    if (m_knots.isEmpty())
        return;
    const TPoint2D<float> s = m_knots.last().point;
    TPoint2D<float> t = tangent;
    // Without a direction the chord's normal is used, which yields a half circle. If e equals s,
    // the call below adds nothing.
    if (t.lengthSquared() == 0.0)
        t = normalTo(TPoint2D<float>(e - s)).normalized();
    addArc(s, t, e);
}

} // namespace Linewright
} // namespace Oberline
