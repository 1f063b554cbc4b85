#include "geometry/LineGeometry.h"
#include "geometry/TCubicBezier.h"

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

const double kPi = 3.141592653589793;

// Flattening halves until the piece is flat; the limit ends it for a zero or NaN
// tolerance and for non-finite coordinates (at most 2^16 points per segment).
const int kMaxFlattenDepth = 16;

template <typename T>
double squaredDistance(const TPoint2D<T> &a, const TPoint2D<T> &b)
{
    const double dx = double(a.x) - b.x;
    const double dy = double(a.y) - b.y;
    return dx * dx + dy * dy;
}

template <typename T>
double flatnessSum(const TCubicBezier<T> &c)
{
    const T s = std::abs(c.p0.x - 2 * c.p1.x + c.p2.x) + std::abs(c.p0.y - 2 * c.p1.y + c.p2.y) +
                std::abs(c.p1.x - 2 * c.p2.x + c.p3.x) + std::abs(c.p1.y - 2 * c.p2.y + c.p3.y);
    return double(s);
}

} // namespace

void solveQuadratic(double a, double b, double c, double roots[2], int &count)
{
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0) {
        count = 0;
        return;
    }
    const double s = std::sqrt(disc);
    roots[0] = (-b - s) / (2.0 * a);
    if (s == 0.0) {
        count = 1;
        return;
    }
    roots[1] = (s - b) / (2.0 * a);
    count = 2;
}

void solveCubic(double a, double b, double c, double d, double roots[3], int &count)
{
    if (a == 0.0) {
        solveQuadratic(b, c, d, roots, count);
        return;
    }
    const double p = b / a;
    const double q = c / a;
    const double r = d / a;
    const double Q = (3.0 * q - p * p) / 9.0;
    const double R = (9.0 * p * q - 27.0 * r - 2.0 * p * p * p) / 54.0;
    const double D = R * R + Q * Q * Q;
    if (D >= 0) {
        const double sd = std::sqrt(D);
        const double S = std::cbrt(R + sd);
        const double T = std::cbrt(R - sd);
        roots[0] = S + T - p / 3.0;
        count = 1;
        if (std::abs(std::sqrt(3.0) * (S - T) / 2.0) == 0.0) {
            roots[1] = -p / 3.0 - (S + T) / 2.0;
            count = 2;
        }
        return;
    }
    const double theta = std::acos(R / std::sqrt(-Q * Q * Q));
    const double m = 2.0 * std::sqrt(-Q);
    for (int k = 0; k < 3; ++k)
        roots[k] = m * std::cos((theta + 2.0 * kPi * k) / 3.0) - p / 3.0;
    count = 3;
}

template <typename T>
double curveLengthRecursive(const TCubicBezier<T> &c, int depth)
{
    if (depth < 11 && !c.isFlatEnough(0.01)) {
        TCubicBezier<T> l, r;
        c.divideSimple(0.5, l, r);
        return curveLengthRecursive(l, depth + 1) + curveLengthRecursive(r, depth + 1);
    }
    return (c.p3 - c.p0).length();
}

template <typename T>
bool parameterAtLengthRecursive(const TCubicBezier<T> &c, int depth, double t0, double t1, double length,
                                double &acc, double &res)
{
    if (depth <= 10 && !c.isFlatEnough(0.01)) {
        TCubicBezier<T> l, r;
        c.divideSimple(0.5, l, r);
        const double tm = (t0 + t1) * 0.5;
        if (parameterAtLengthRecursive(l, depth + 1, t0, tm, length, acc, res))
            return true;
        return parameterAtLengthRecursive(r, depth + 1, tm, t1, length, acc, res);
    }
    const double prev = acc;
    acc += (c.p3 - c.p0).length();
    if (acc < length) {
        res = 1.0;
        return false;
    }
    if (acc == length) {
        res = t1;
        return true;
    }
    res = t0 + (t1 - t0) * (length - prev) / (acc - prev);
    return true;
}

// Greedy descent: keep the step while it improves, halve it otherwise.
template <typename T>
double refineClosestParameter(const TCubicBezier<T> &c, const TPoint2D<T> &p, double t, double d, double step)
{
    while (step >= 0.0001) {
        const double tA = t - step;
        const double tB = t + step;
        const double dA = std::sqrt(squaredDistance(p, c.pointAtParameter(tA)));
        const double dB = std::sqrt(squaredDistance(p, c.pointAtParameter(tB)));
        if (tA >= 0 && d > dA) {
            t = tA;
            d = dA;
        } else if (tB <= 1 && d > dB) {
            t = tB;
            d = dB;
        } else {
            step *= 0.5;
        }
    }
    return t;
}

template <typename T>
bool isPointNearCurveRecursive(const TCubicBezier<T> &c, const TPoint2D<T> &p, double tolerance, int depth)
{
    if (depth <= 10 && !c.isFlatEnough(tolerance)) {
        TCubicBezier<T> l, r;
        c.divide(0.5, l, r);
        if (isPointNearCurveRecursive(l, p, tolerance, depth + 1))
            return true;
        return isPointNearCurveRecursive(r, p, tolerance, depth + 1);
    }
    return isPointNearLine(p, c.p0, c.p3, tolerance);
}

template <typename T>
void flattenRecursive(QVector<TPoint2D<T>> &points, TCubicBezier<T> c, double tolerance, int depth)
{
    for (;;) {
        const double s = flatnessSum(c);
        // s != s: a NaN coordinate can never become flat.
        if (tolerance >= s || s != s || depth >= kMaxFlattenDepth) {
            points.append(c.pointAtParameter(0.5));
            return;
        }
        TCubicBezier<T> l, r;
        c.divideSimple(0.5, l, r);
        ++depth;
        flattenRecursive(points, l, tolerance, depth);
        c = r;
    }
}

template <typename T>
double TCubicBezier<T>::length() const
{
    if (isFlatEnough(0.01))
        return (p3 - p0).length();
    TCubicBezier l, r;
    divideSimple(0.5, l, r);
    return curveLengthRecursive(l, 1) + curveLengthRecursive(r, 1);
}

template <typename T>
double TCubicBezier<T>::lengthAtParameter(double t) const
{
    if (t > 1.0)
        t = 1.0;
    if (!(t > 0.0))
        return 0.0;
    TCubicBezier l, r;
    divideSimple(t, l, r);
    return l.length();
}

template <typename T>
double TCubicBezier<T>::parameterAtLength(double length) const
{
    if (length == 0.0)
        return 0.0;
    double acc = 0.0, res = 0.0;
    parameterAtLengthRecursive(*this, 0, 0.0, 1.0, length, acc, res);
    return res;
}

template <typename T>
typename TCubicBezier<T>::Point TCubicBezier<T>::closestPointTo(Point p, double *t) const
{
    double best = squaredDistance(p0, p);
    double bestT = 0.0;
    // Twenty samples 0 ... 0.95: accumulating 0.05 overshoots 1 before sampling it.
    for (double s = 0.0; s <= 1.0; s += 0.05) {
        const double d = squaredDistance(pointAtParameter(s), p);
        if (d < best) {
            best = d;
            bestT = s;
        }
    }
    const double param = refineClosestParameter(*this, p, bestT, std::sqrt(best), 0.05);
    if (t)
        *t = param;
    return pointAtParameter(param);
}

template <typename T>
bool TCubicBezier<T>::isPointNearCurve(const Point &p, double tolerance) const
{
    return isPointNearCurveRecursive(*this, p, tolerance, 0);
}

template <typename T>
void TCubicBezier<T>::flatten(QVector<Point> &points, double tolerance) const
{
    flattenRecursive(points, *this, tolerance, 0);
}

template <typename T>
TCubicBezier<T> mergeSegments(const TCubicBezier<T> &a, const TCubicBezier<T> &b)
{
    using P = TPoint2D<T>;
    const double da = (a.p3 - a.p2).length();
    const double db = (b.p0 - b.p1).length();
    if (da == 0.0) {
        if (db == 0.0)
            return TCubicBezier<T>(a.p0, a.p0, b.p3, b.p3);
        return b;
    }
    if (db == 0.0)
        return a;
    const double r = db / da;
    const P h1 = a.p1 == a.p0 ? a.p0 : P((r + 1.0) * a.p1.x - r * a.p0.x, (r + 1.0) * a.p1.y - r * a.p0.y);
    const P h2 = b.p2 == b.p3 ? b.p3
                              : P((r + 1.0) / r * b.p2.x - (1.0 / r) * b.p3.x, (r + 1.0) / r * b.p2.y - (1.0 / r) * b.p3.y);
    return TCubicBezier<T>(a.p0, h1, h2, b.p3);
}

#define LW_INSTANTIATE_NUMERICS(T)                                                                                     \
    template double TCubicBezier<T>::length() const;                                                                   \
    template double TCubicBezier<T>::lengthAtParameter(double) const;                                                  \
    template double TCubicBezier<T>::parameterAtLength(double) const;                                                  \
    template TCubicBezier<T>::Point TCubicBezier<T>::closestPointTo(Point, double *) const;                            \
    template bool TCubicBezier<T>::isPointNearCurve(const Point &, double) const;                                      \
    template void TCubicBezier<T>::flatten(QVector<Point> &, double) const;                                            \
    template TCubicBezier<T> mergeSegments<T>(const TCubicBezier<T> &, const TCubicBezier<T> &);

LW_INSTANTIATE_NUMERICS(float)
LW_INSTANTIATE_NUMERICS(double)

#undef LW_INSTANTIATE_NUMERICS

} // namespace Linewright
} // namespace Oberline
