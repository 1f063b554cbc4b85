/*
 * Evaluates, cuts, measures and offsets cubic segments with float or double coordinates.
 * Derivatives are computed in double from polynomial coefficients, and tangent, normal, curvature
 * and touching circle build on one another from there. The cutting methods share divideSimple and
 * add the special treatment of straight segments around it. offset relies on isStraight and isArc
 * to pick an exact construction before it falls back to moving the control points along curve
 * normals. Apart from reverse, linearize, align and transform, the methods leave the segment
 * unchanged unless it is passed as its own output.
 */
#include "geometry/TCubicBezier.h"

#include "geometry/LineGeometry.h"

#include <algorithm>
#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

const double kPi = 3.141592653589793;

struct D2
{
    double x;
    double y;
};

// The curve as the polynomial a t^3 + b t^2 + c t + p0.
struct Polynomial
{
    D2 a;
    D2 b;
    D2 c;
};

// Works in double even for float points, so the differences of nearby coordinates keep their
// digits.
template <typename T>
Polynomial polynomialOf(const TCubicBezier<T> &c)
{
    Polynomial k;
    k.a.x = double(c.p3.x) - 3.0 * c.p2.x + 3.0 * c.p1.x - c.p0.x;
    k.a.y = double(c.p3.y) - 3.0 * c.p2.y + 3.0 * c.p1.y - c.p0.y;
    k.b.x = 3.0 * c.p2.x - 6.0 * c.p1.x + 3.0 * c.p0.x;
    k.b.y = 3.0 * c.p2.y - 6.0 * c.p1.y + 3.0 * c.p0.y;
    k.c.x = 3.0 * c.p1.x - 3.0 * c.p0.x;
    k.c.y = 3.0 * c.p1.y - 3.0 * c.p0.y;
    return k;
}

template <typename T>
D2 firstDerivative(const TCubicBezier<T> &c, double t)
{
    const Polynomial k = polynomialOf(c);
    return {3.0 * k.a.x * t * t + 2.0 * k.b.x * t + k.c.x, 3.0 * k.a.y * t * t + 2.0 * k.b.y * t + k.c.y};
}

template <typename T>
D2 secondDerivative(const TCubicBezier<T> &c, double t)
{
    const Polynomial k = polynomialOf(c);
    return {6.0 * k.a.x * t + 2.0 * k.b.x, 6.0 * k.a.y * t + 2.0 * k.b.y};
}

} // namespace

template <typename T>
typename TCubicBezier<T>::Point TCubicBezier<T>::firstDerivativeAtParameter(double t) const
{
    const D2 d = firstDerivative(*this, t);
    return Point(d.x, d.y);
}

template <typename T>
typename TCubicBezier<T>::Point TCubicBezier<T>::secondDerivativeAtParameter(double t) const
{
    const D2 d = secondDerivative(*this, t);
    return Point(d.x, d.y);
}

// A handle lying on its end point makes the derivative there zero, so the direction to the next
// control point stands in for it.
template <typename T>
typename TCubicBezier<T>::Point TCubicBezier<T>::tangentAtParameter(double t) const
{
    if (t <= 0 && p0 == p1)
        return (p2 - p0).normalized();
    if (t >= 1 && p3 == p2)
        return (p3 - p1).normalized();
    return firstDerivativeAtParameter(t).normalized();
}

template <typename T>
typename TCubicBezier<T>::Point TCubicBezier<T>::normalAtParameter(double t) const
{
    const Point tg = tangentAtParameter(t);
    return Point(-tg.y, tg.x);
}

// The vector k is the change of the unit tangent per unit of arc length, and its length is the
// curvature. The sign is positive when the curve bends towards normalAtParameter: derivatives (2,
// 0) and (0, 4) give k = (0, 1), cross = -8 and a result of +1. A zero derivative yields 0.
template <typename T>
double TCubicBezier<T>::curvatureAtParameter(double t) const
{
    const D2 d1 = firstDerivative(*this, t);
    const D2 d2 = secondDerivative(*this, t);
    const double l2 = d1.x * d1.x + d1.y * d1.y;
    if (l2 == 0.0)
        return 0.0;
    const double dd = d1.x * d2.x + d1.y * d2.y;
    const TPoint2D<float> k(d2.x / l2 - d1.x * dd / (l2 * l2), d2.y / l2 - d1.y * dd / (l2 * l2));
    const double len = k.length();
    const double cross = d2.x * d1.y - d2.y * d1.x;
    return cross < 0 ? len : -len;
}

// The centre lies at the signed radius along the normal, so a negative curvature puts it on the
// other side. Where the curvature is zero no circle exists and the outputs stay untouched.
template <typename T>
bool TCubicBezier<T>::touchingCircle(double t, TPoint2D<float> &centre, double &radius) const
{
    const double kappa = curvatureAtParameter(t);
    if (kappa == 0.0)
        return false;
    const double r = 1.0 / kappa;
    const Point tg = tangentAtParameter(t);
    const Point b = pointAtParameter(t);
    centre = TPoint2D<float>(double(b.x) - r * tg.y, double(b.y) + r * tg.x);
    radius = std::abs(r);
    return true;
}

template <typename T>
void TCubicBezier<T>::divideSimple(double t, TCubicBezier &left, TCubicBezier &right) const
{
    // Copies, because left or right may be this very segment.
    const Point a = p0, b = p1, c = p2, d = p3;
    const Point ab = lerp(a, b, t);
    const Point bc = lerp(b, c, t);
    const Point cd = lerp(c, d, t);
    const Point abc = lerp(ab, bc, t);
    const Point bcd = lerp(bc, cd, t);
    const Point s = lerp(abc, bcd, t);
    left = TCubicBezier(a, ab, abc, s);
    right = TCubicBezier(s, bcd, cd, d);
}

template <typename T>
void TCubicBezier<T>::divide(double t, TCubicBezier &left, TCubicBezier &right) const
{
    // Decided before anything is written, so the input may be one of the outputs.
    const bool straight = isStraight();
    divideSimple(t, left, right);
    // Plain interpolation would pull the handles off the ends: 0, 0, 8, 8 cut at 0.5 gives 0, 0,
    // 2, 4 on the left, which becomes 0, 0, 4, 4 here.
    if (straight) {
        left.p1 = left.p0;
        left.p2 = left.p3;
        right.p1 = right.p0;
        right.p2 = right.p3;
    }
}

template <typename T>
void TCubicBezier<T>::divide(double t0, double t1, TCubicBezier &out) const
{
    TCubicBezier l, r;
    if (t0 == 0.0) {
        divide(t1, l, r);
        out = l;
        return;
    }
    if (t1 == 1.0) {
        divide(t0, l, r);
        out = r;
        return;
    }
    const bool straight = isStraight();
    divideSimple(t0, l, r);
    TCubicBezier l2, r2;
    // t1 must be restated for the remaining right part: for 0.25 to 0.75 the second cut is at 0.5
    // / 0.75 = 2/3.
    r.divideSimple((t1 - t0) / (1.0 - t0), l2, r2);
    out = l2;
    if (straight) {
        out.p1 = out.p0;
        out.p2 = out.p3;
    }
}

// Sorts the caller's array in place and fills n + 1 pieces, so out must have room for them. A
// negative n writes nothing, and n = 0 just copies the segment.
template <typename T>
void TCubicBezier<T>::divide(double *ts, int n, TCubicBezier *out) const
{
    if (n < 0)
        return;
    std::sort(ts, ts + n);
    out[0] = *this;
    for (int i = 0; i < n; ++i) {
        const double prev = i == 0 ? 0.0 : ts[i - 1];
        // out[i] holds the rest of the curve from prev on and is cut in place. For 0.25 and 0.5
        // the second cut falls at 0.25 / 0.75 = 1/3 of that rest.
        out[i].divide((ts[i] - prev) / (1.0 - prev), out[i], out[i + 1]);
    }
}

// Doubles the parameter range backwards, forwards or both; a null pointer skips that side.
// Coordinates 0, 1, 2, 3 give -3, -1, 1, 3 before and 0, 2, 4, 6 after.
template <typename T>
void TCubicBezier<T>::extrapolate(TCubicBezier *before, TCubicBezier *after) const
{
    const Point p[4] = {p0, p1, p2, p3};
    if (before) {
        // de Casteljau at t = -1, right part: the polynomial over [-1, 1].
        Point e[3], f[2];
        for (int i = 0; i < 3; ++i)
            e[i] = Point(2.0 * p[i].x - p[i + 1].x, 2.0 * p[i].y - p[i + 1].y);
        for (int i = 0; i < 2; ++i)
            f[i] = Point(2.0 * e[i].x - e[i + 1].x, 2.0 * e[i].y - e[i + 1].y);
        const Point g(2.0 * f[0].x - f[1].x, 2.0 * f[0].y - f[1].y);
        *before = TCubicBezier(g, f[1], e[2], p3);
    }
    if (after) {
        // de Casteljau at t = 2, left part: the polynomial over [0, 2].
        Point e[3];
        for (int i = 0; i < 3; ++i)
            e[i] = Point(2.0 * p[i + 1].x - p[i].x, 2.0 * p[i + 1].y - p[i].y);
        const Point f0(2.0 * e[1].x - e[0].x, 2.0 * e[1].y - e[0].y);
        const Point f1(2.0 * e[2].x - e[1].x, 2.0 * e[2].y - e[1].y);
        const Point g(2.0 * f1.x - f0.x, 2.0 * f1.y - f0.y);
        *after = TCubicBezier(p0, e[0], f0, g);
    }
}

template <typename T>
bool TCubicBezier<T>::isCollinear() const
{
    Point u = p1 - p0;
    if (u.lengthSquared() == 0.0)
        u = p3 - p0;
    Point w = p3 - p2;
    if (w.lengthSquared() == 0.0)
        w = p0 - p3;
    return std::abs(u.crossProduct(w)) < 0.04;
}

// Sums the second differences of the control points, which vanish only when the points are evenly
// spaced on a line. A line with its handles on its ends therefore does not count as flat: 0, 0, 3,
// 3 scores 6.
template <typename T>
bool TCubicBezier<T>::isFlatEnough(double tolerance) const
{
    const T s = std::abs(p0.x - 2 * p1.x + p2.x) + std::abs(p0.y - 2 * p1.y + p2.y) + std::abs(p1.x - 2 * p2.x + p3.x)
                + std::abs(p1.y - 2 * p2.y + p3.y);
    return tolerance >= double(s);
}

template <typename T>
bool TCubicBezier<T>::isArc() const
{
    const double d0 = (p0 - p1).length();
    const double d1 = (p3 - p2).length();
    if (!(d0 > 0.001 && std::abs(d0 - d1) < 0.001))
        return false;
    // The centre of an arc must lie on the normals at both ends, at the same distance from each.
    Point c;
    if (!lineIntersection(p0, Point(p0 + normalTo(Point(p1 - p0))), p3, Point(p3 + normalTo(Point(p2 - p3))), &c))
        return false;
    const double r0 = (p0 - c).length();
    const double r1 = (p3 - c).length();
    if (!(std::abs(r0 - r1) < 0.001))
        return false;
    // theta is the angle the curve turns through, between 0 and pi. A circular arc has handles of
    // 4/3 tan(theta / 4) radii, about 0.552 for a quarter circle.
    const double theta = kPi - std::acos((p1 - p0).dotProduct(p2 - p3) / (d1 * d0));
    return std::abs(d0 / r0 - (4.0 / 3.0) * std::tan(theta / 4.0)) < 0.001;
}

// The curve stays inside the hull of its control points, so this box encloses it without solving
// for extremes, but may be larger than boundingBox.
template <typename T>
QRectF TCubicBezier<T>::controlBoundingBox() const
{
    const double minX = std::min({double(p0.x), double(p1.x), double(p2.x), double(p3.x)});
    const double maxX = std::max({double(p0.x), double(p1.x), double(p2.x), double(p3.x)});
    const double minY = std::min({double(p0.y), double(p1.y), double(p2.y), double(p3.y)});
    const double maxY = std::max({double(p0.y), double(p1.y), double(p2.y), double(p3.y)});
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

template <typename T>
QRectF TCubicBezier<T>::boundingBox() const
{
    QRectF box;
    // Qt's union ignores a rectangle of zero width and height, so a point goes in as a tiny
    // square. The box can thus reach 1e-5 past the curve.
    auto add = [&box](const Point &p) { box = box | QRectF(p.x, p.y, 1e-5, 1e-5); };
    double ts[2];
    int n = inflections(p0.x, p1.x, p2.x, p3.x, ts);
    for (int i = 0; i < n; ++i)
        add(pointAtParameter(ts[i]));
    n = inflections(p0.y, p1.y, p2.y, p3.y, ts);
    for (int i = 0; i < n; ++i)
        add(pointAtParameter(ts[i]));
    add(p0);
    add(p3);
    return box;
}

// Finds the parameters in [0, 1] where one coordinate's derivative is zero, the candidates for its
// extremes. Out needs room for two values; they are not always ascending, and a double root is
// reported twice.
template <typename T>
int TCubicBezier<T>::inflections(double q0, double q1, double q2, double q3, double *const out) const
{
    const double alpha = 3.0 * q1 - q0 - 3.0 * q2 + q3;
    if (alpha == 0.0) {
        // Without a cubic term the derivative is linear: 0, 1, 1, 0 gives t = 0.5. A zero
        // denominator yields infinity or NaN, which the range test turns away.
        const double t = (q0 - q1) / (2.0 * (q0 - 2.0 * q1 + q2));
        if (t >= 0.0 && t <= 1.0) {
            out[0] = t;
            return 1;
        }
        return 0;
    }
    const double beta = 2.0 * q1 - q0 - q2;
    const double radicand = q1 * q1 - (q2 - q3) * q0 - (q2 + q3) * q1 + q2 * q2;
    if (radicand < 0.0)
        return 0;
    const double d = std::sqrt(radicand);
    int count = 0;
    const double t1 = (beta - d) / alpha;
    const double t2 = (beta + d) / alpha;
    if (t1 >= 0.0 && t1 <= 1.0)
        out[count++] = t1;
    if (t2 >= 0.0 && t2 <= 1.0)
        out[count++] = t2;
    return count;
}

template <typename T>
void TCubicBezier<T>::reverse()
{
    std::swap(p0, p3);
    std::swap(p1, p2);
}

// Handles at one and two thirds of the chord make the point advance evenly with t.
template <typename T>
void TCubicBezier<T>::linearize()
{
    const Point a = p0, d = p3;
    p1 = lerp(a, d, 1.0 / 3.0);
    p2 = lerp(d, a, 1.0 / 3.0);
}

// Moves from to the origin and turns to onto the positive x axis: with from (1, 1) and to (1, 3),
// the point (1, 3) becomes (2, 0). Equal points give an angle of 0 and only shift the curve.
template <typename T>
void TCubicBezier<T>::align(const Point &from, const Point &to)
{
    // Copies: callers pass our own end points, which the loop overwrites.
    const Point a = from;
    const Point d = to - from;
    const double theta = double(std::atan2(d.y, d.x));
    const double cs = std::cos(-theta);
    const double sn = std::sin(-theta);
    for (Point *p : {&p0, &p1, &p2, &p3}) {
        const double dx = double(p->x) - a.x;
        const double dy = double(p->y) - a.y;
        *p = Point(dx * cs - dy * sn, dy * cs + dx * sn);
    }
}

// Mapping the control points maps the curve exactly for affine matrices; under perspective only
// the ends are sure to be right.
template <typename T>
void TCubicBezier<T>::transform(const QTransform &m)
{
    for (Point *p : {&p0, &p1, &p2, &p3})
        *p = Point(m.map(p->toPointF()));
}

template <typename T>
TCubicBezier<T> TCubicBezier<T>::movePointOnCurve(double t, const Point &target) const
{
    // The ends stay fixed, and the divisions below would be by zero here.
    if (t == 0.0 || t == 1.0)
        return *this;
    const Point b = pointAtParameter(t);
    const double dx = double(target.x) - b.x;
    const double dy = double(target.y) - b.y;
    const double mt = 1.0 - t;
    // w is the share of the shift carried by p2, small near the start and 0.5 in the middle.
    // Dividing the shares by the Bernstein weights makes the point land on target: at t = 0.5 both
    // handles move by 4/3 of the shift, each weighted 0.375.
    const double w = t <= 0.5 ? 4.0 * t * t * t : 1.0 - 4.0 * mt * mt * mt;
    const double f1 = (1.0 - w) / (3.0 * mt * mt * t);
    const double f2 = w / (3.0 * mt * t * t);
    return TCubicBezier(p0, Point(p1.x + dx * f1, p1.y + dy * f1), Point(p2.x + dx * f2, p2.y + dy * f2), p3);
}

template <typename T>
TCubicBezier<T> TCubicBezier<T>::offset(float d0, float d1) const
{
    TCubicBezier r = *this;
    if (isStraight()) {
        const Point n = normalTo(Point(p3 - p0)).normalized();
        r.p0 = Point(p0.x + double(d0) * n.x, p0.y + double(d0) * n.y);
        r.p3 = Point(p3.x + double(d1) * n.x, p3.y + double(d1) * n.y);
        r.p1 = r.p0;
        r.p2 = r.p3;
        return r;
    }
    if (d0 == d1 && isArc()) {
        Point c;
        if (lineIntersection(p0, Point(p0 + normalTo(Point(p1 - p0))), p3, Point(p3 + normalTo(Point(p2 - p3))), &c)) {
            double d = d0;
            // An arc that turns towards its normal has its centre on that side, so a positive
            // distance shrinks it. A radius of 10 and a distance of 2 then give k = 0.8.
            if ((p1 - p0).crossProduct(p3 - p2) > 0)
                d = -d;
            const double rad = (c - p0).length();
            const double k = (d + rad) / rad;
            for (Point *p : {&r.p0, &r.p1, &r.p2, &r.p3})
                *p = Point(c.x + k * (double(p->x) - c.x), c.y + k * (double(p->y) - c.y));
            return r;
        }
    }
    double t1 = 0.0, t2 = 0.0;
    closestPointTo(p1, &t1);
    closestPointTo(p2, &t2);
    Point n0 = normalAtParameter(0.0);
    Point n1 = normalAtParameter(t1);
    Point n2 = normalAtParameter(t2);
    Point n3 = normalAtParameter(1.0);
    // End and handle coincide here and take the same normal, so they stay together when d0 equals
    // d1.
    if (p1 == p0)
        n0 = n1 = normalTo(Point(p2 - p0)).normalized();
    if (p2 == p3)
        n2 = n3 = normalTo(Point(p3 - p1)).normalized();
    const float o = static_cast<float>(d0 + (double(d1) - d0) * t1);
    r.p0 = Point(p0.x + double(d0) * n0.x, p0.y + double(d0) * n0.y);
    r.p1 = Point(p1.x + double(o) * n1.x, p1.y + double(o) * n1.y);
    r.p2 = Point(p2.x + double(o) * n2.x, p2.y + double(o) * n2.y);
    r.p3 = Point(p3.x + double(d1) * n3.x, p3.y + double(d1) * n3.y);
    return r;
}

// Template members defined in a source file link elsewhere only for the types instantiated here.
template class TCubicBezier<float>;
template class TCubicBezier<double>;

} // namespace Linewright
} // namespace Oberline
