/*
 * Finds polynomial roots, arc lengths, nearest points and polylines for cubic segments, and joins
 * two segments into one. Length queries turn the control points into double coefficients and
 * integrate the speed, halving the range until the sum settles; parameterAtLength inverts that
 * with Newton steps. closestPointTo turns the distance condition into a quintic and hands it to
 * the Bernstein root finder. Flattening and the nearness test halve the segment itself until it is
 * flat. Each of these recursions and iterations has a fixed limit, so degenerate or non-finite
 * input still ends.
 */
#include "geometry/LineGeometry.h"
#include "geometry/TCubicBezier.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    // Left squared because it serves comparisons, which need no root.
    const double dx = double(a.x) - b.x;
    const double dy = double(a.y) - b.y;
    return dx * dx + dy * dy;
}

// How far the curve can stray from its chord. The curve lies in the hull of
// its control points, so their distance from the chord bounds it; when both
// handles project onto the chord the distance from the chord's line is
// 3 t (1 - t)^2 d1 + 3 t^2 (1 - t) d2, at most 3/4 of the larger handle distance.
template <typename T>
double chordDeviationBound(const TCubicBezier<T> &c)
{
    const double ax = c.p0.x, ay = c.p0.y;
    // Non-finite coordinates never become flat: answer NaN, which ends the halving.
    if (!std::isfinite(ax + ay + c.p1.x + c.p1.y + c.p2.x + c.p2.y + c.p3.x + c.p3.y))
        return std::numeric_limits<double>::quiet_NaN();
    const double dx = double(c.p3.x) - ax, dy = double(c.p3.y) - ay;
    const double length2 = dx * dx + dy * dy;
    const double x1 = double(c.p1.x) - ax, y1 = double(c.p1.y) - ay;
    const double x2 = double(c.p2.x) - ax, y2 = double(c.p2.y) - ay;
    // A segment that ends where it starts has no chord line, so the farther handle's distance from
    // that point is the bound.
    if (!(length2 > 0.0))
        return std::sqrt(std::max(x1 * x1 + y1 * y1, x2 * x2 + y2 * y2));
    const double u1 = (x1 * dx + y1 * dy) / length2, u2 = (x2 * dx + y2 * dy) / length2;
    // With ends (0, 0) and (4, 0) and handles (0, 4) and (4, 4), both cross products are 16,
    // giving 0.75 * 16 / 4 = 3, which the curve reaches at t = 0.5.
    if (u1 >= 0.0 && u1 <= 1.0 && u2 >= 0.0 && u2 <= 1.0)
        return 0.75 * std::max(std::abs(x1 * dy - y1 * dx), std::abs(x2 * dy - y2 * dx)) / std::sqrt(length2);
    // A handle projecting beyond the chord can pull the curve past its end, so distance is
    // measured to the chord itself, with the projection clamped, and without the 3/4 factor.
    auto fromChord2 = [&](double x, double y, double u) {
        const double t = std::min(1.0, std::max(0.0, u));
        const double ex = x - t * dx, ey = y - t * dy;
        return ex * ex + ey * ey;
    };
    return std::sqrt(std::max(fromChord2(x1, y1, u1), fromChord2(x2, y2, u2)));
}

} // namespace

void solveQuadratic(double a, double b, double c, double roots[2], int &count)
{
    // Entries of roots beyond count are left untouched. For 1, -3, 2 the discriminant is 1 and the
    // roots are 1 and 2.
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0) {
        count = 0;
        return;
    }
    const double s = std::sqrt(disc);
    roots[0] = (-b - s) / (2.0 * a);
    // A double root is reported once.
    if (s == 0.0) {
        count = 1;
        return;
    }
    roots[1] = (s - b) / (2.0 * a);
    count = 2;
}

void solveCubic(double a, double b, double c, double d, double roots[3], int &count)
{
    // With no cubic term the rest is a quadratic, and dividing by a would fail.
    if (a == 0.0) {
        solveQuadratic(b, c, d, roots, count);
        return;
    }
    const double p = b / a;
    const double q = c / a;
    const double r = d / a;
    // Shifting the variable by p/3 removes the squared term; Q and R describe what remains, and
    // each root is shifted back by - p / 3.
    const double Q = (3.0 * q - p * p) / 9.0;
    const double R = (9.0 * p * q - 27.0 * r - 2.0 * p * p * p) / 54.0;
    const double D = R * R + Q * Q * Q;
    // One real root, or repeated ones when S equals T. For x^3 - 3x + 2, Q = R = -1 and D = 0, so
    // S = T = -1 and the roots are -2 and the double root 1. A triple root is stored twice.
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
    // D < 0 forces Q below zero, so both square roots exist and the quotient stays within acos's
    // range. The roots come unsorted: x^3 - x gives 1, -1, 0.
    const double theta = std::acos(R / std::sqrt(-Q * Q * Q));
    const double m = 2.0 * std::sqrt(-Q);
    for (int k = 0; k < 3; ++k)
        roots[k] = m * std::cos((theta + 2.0 * kPi * k) / 3.0) - p / 3.0;
    count = 3;
}

// The segment widened to double as polynomial coefficients: B(t) = ((a t + b) t + c) t + d.
struct CubicCoefficients
{
    double ax, ay, bx, by, cx, cy, dx, dy;
};

template <typename T>
CubicCoefficients coefficientsOf(const TCubicBezier<T> &c)
{
    const double x0 = c.p0.x, x1 = c.p1.x, x2 = c.p2.x, x3 = c.p3.x;
    const double y0 = c.p0.y, y1 = c.p1.y, y2 = c.p2.y, y3 = c.p3.y;
    CubicCoefficients k;
    k.ax = x3 - 3.0 * x2 + 3.0 * x1 - x0;
    k.ay = y3 - 3.0 * y2 + 3.0 * y1 - y0;
    k.bx = 3.0 * (x2 - 2.0 * x1 + x0);
    k.by = 3.0 * (y2 - 2.0 * y1 + y0);
    k.cx = 3.0 * (x1 - x0);
    k.cy = 3.0 * (y1 - y0);
    k.dx = x0;
    k.dy = y0;
    return k;
}

inline double speedAt(const CubicCoefficients &k, double t)
{
    // Length of the derivative 3 a t^2 + 2 b t + c. It is zero at a cusp and at an end whose
    // handle sits on it.
    const double vx = (3.0 * k.ax * t + 2.0 * k.bx) * t + k.cx;
    const double vy = (3.0 * k.ay * t + 2.0 * k.by) * t + k.cy;
    return std::sqrt(vx * vx + vy * vy);
}

// 8-point Gauss-Legendre nodes and weights on [-1, 1].
const double kGaussNodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
// Only the positive nodes are stored, since the rule is symmetric: gaussLength uses each with both
// signs. These four weights add to 1, so the full rule adds to 2, the width of [-1, 1].
const double kGaussWeights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

double gaussLength(const CubicCoefficients &k, double a, double b)
{
    // Half the width scales the sum back to [a, b]: a constant speed of 2 over [0, 0.5] sums to 4,
    // times 0.25 gives 1.
    const double h = 0.5 * (b - a);
    const double m = 0.5 * (a + b);
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        sum += kGaussWeights[i] * (speedAt(k, m - h * kGaussNodes[i]) + speedAt(k, m + h * kGaussNodes[i]));
    return sum * h;
}

// Halves until both halves agree with the whole; a cusp (speed zero) is the only
// place that needs many levels, and the depth limit bounds it.
double adaptiveLength(const CubicCoefficients &k, double a, double b, double whole, double tolerance, int depth)
{
    const double m = 0.5 * (a + b);
    const double left = gaussLength(k, a, m);
    const double right = gaussLength(k, m, b);
    const double both = left + right;
    // A NaN can never meet the tolerance, so it returns at once instead of branching down to the
    // depth limit.
    if (depth >= 24 || std::abs(both - whole) <= tolerance || !(both == both))
        return both;
    // Each half gets half the tolerance, so the allowances of all pieces together stay within the
    // original one.
    return adaptiveLength(k, a, m, left, tolerance * 0.5, depth + 1)
           + adaptiveLength(k, m, b, right, tolerance * 0.5, depth + 1);
}

double lengthBetween(const CubicCoefficients &k, double a, double b)
{
    // The negated test also catches a NaN bound.
    if (!(b > a))
        return 0.0;
    const double whole = gaussLength(k, a, b);
    // An infinite or NaN length is handed back as it is; halving could not improve it.
    if (!std::isfinite(whole))
        return whole;
    return adaptiveLength(k, a, b, whole, 1e-13 * whole + 1e-300, 0);
}

// Roots in [0, 1] of a polynomial given by its Bernstein coefficients: no sign
// change means no root, one sign change one root (found by safeguarded Newton),
// more are split at the middle.
struct RootList
{
    double values[16];
    int count = 0;
    void add(double t)
    {
        // Roots beyond the array's size are dropped.
        if (count < 16)
            values[count++] = t;
    }
};

void bernsteinRoots(const double *coeffs, int degree, double t0, double t1, int depth, RootList &roots)
{
    int changes = 0;
    // A zero coefficient counts as positive, so a root exactly at an end can go unreported;
    // closestPointTo tests both ends itself.
    for (int i = 1; i <= degree; ++i) {
        if ((coeffs[i - 1] < 0.0) != (coeffs[i] < 0.0))
            ++changes;
    }
    if (changes == 0)
        return;
    // Evaluates by repeated interpolation between neighbouring coefficients. The arrays of 8 limit
    // the degree to 7.
    auto value = [&](double s) {
        double b[8];
        for (int i = 0; i <= degree; ++i)
            b[i] = coeffs[i];
        for (int r = 1; r <= degree; ++r)
            for (int i = 0; i <= degree - r; ++i)
                b[i] = b[i] * (1.0 - s) + b[i + 1] * s;
        return b[0];
    };
    // At depth 40 the interval is a 2^-40 part of the original, and roots still not separated are
    // reported as one.
    if (changes == 1 || depth >= 40) {
        double lo = 0.0, hi = 1.0;
        double flo = coeffs[0], fhi = coeffs[degree];
        // There is no bracket to search when an end is itself zero or both ends have one sign,
        // which happens at the depth limit; an end or the middle is the answer then.
        if (flo == 0.0 || fhi == 0.0 || (flo < 0.0) == (fhi < 0.0)) {
            roots.add(flo == 0.0 ? t0 : fhi == 0.0 ? t1 : 0.5 * (t0 + t1));
            return;
        }
        // Illinois regula falsi: superlinear, and always inside the bracket.
        int side = 0;
        double s = 0.5;
        for (int it = 0; it < 100; ++it) {
            s = (lo * fhi - hi * flo) / (fhi - flo);
            // A secant step that lands on or outside the bracket, or is NaN, is replaced by
            // bisection.
            if (!(s > lo && s < hi))
                s = 0.5 * (lo + hi);
            const double f = value(s);
            if (f == 0.0 || hi - lo <= 1e-15)
                break;
            if ((f < 0.0) == (flo < 0.0)) {
                lo = s;
                flo = f;
                // When the same end moves twice running, the value kept at the other end is
                // halved, which pushes the next step towards that end so it does not stay stuck.
                if (side == -1)
                    fhi *= 0.5;
                side = -1;
            } else {
                hi = s;
                fhi = f;
                if (side == 1)
                    flo *= 0.5;
                side = 1;
            }
        }
        // The search ran on a local scale from 0 to 1: s = 0.4 in [0.5, 0.75] maps to 0.6.
        roots.add(t0 + (t1 - t0) * s);
        return;
    }
    double left[8], right[8], b[8];
    for (int i = 0; i <= degree; ++i)
        b[i] = coeffs[i];
    // Halving by repeated averaging: the first value of each round belongs to the left half, the
    // last one to the right half.
    for (int r = 0; r <= degree; ++r) {
        left[r] = b[0];
        right[degree - r] = b[degree - r];
        for (int i = 0; i < degree - r; ++i)
            b[i] = 0.5 * (b[i] + b[i + 1]);
    }
    const double tm = 0.5 * (t0 + t1);
    bernsteinRoots(left, degree, t0, tm, depth + 1, roots);
    bernsteinRoots(right, degree, tm, t1, depth + 1, roots);
}

template <typename T>
bool isPointNearCurveRecursive(const TCubicBezier<T> &c, const TPoint2D<T> &p, double tolerance, int depth)
{
    // Stops at the first piece near enough. The depth limit bounds the work at 2^11 pieces when
    // the tolerance is too small to reach.
    if (depth <= 10 && !c.isFlatEnough(tolerance)) {
        TCubicBezier<T> l, r;
        c.divide(0.5, l, r);
        if (isPointNearCurveRecursive(l, p, tolerance, depth + 1))
            return true;
        return isPointNearCurveRecursive(r, p, tolerance, depth + 1);
    }
    return isPointNearLine(p, c.p0, c.p3, tolerance);
}

// Halves until each piece lies within the tolerance of its chord and appends
// the chords' ends; the end of the last piece is the segment's own end point,
// which the caller has.
template <typename T>
void flattenRecursive(QVector<TPoint2D<T>> &points, TCubicBezier<T> c, double tolerance, int depth, bool last)
{
    // The left half recurses and the right half continues in this loop, so points are appended in
    // order along the curve and the stack grows by at most 16 levels.
    for (;;) {
        const double deviation = chordDeviationBound(c);
        // deviation != deviation: a NaN coordinate can never become flat.
        if (tolerance >= deviation || deviation != deviation || depth >= kMaxFlattenDepth) {
            if (!last)
                points.append(c.p3);
            return;
        }
        TCubicBezier<T> l, r;
        c.divideSimple(0.5, l, r);
        ++depth;
        // The left half's end lies inside the segment, so it is appended even when this piece is
        // the last.
        flattenRecursive(points, l, tolerance, depth, false);
        c = r;
    }
}

template <typename T>
double TCubicBezier<T>::length() const
{
    return lengthBetween(coefficientsOf(*this), 0.0, 1.0);
}

template <typename T>
double TCubicBezier<T>::lengthAtParameter(double t) const
{
    // Parameters outside [0, 1] are clamped; a NaN passes this test and yields zero below.
    if (t > 1.0)
        t = 1.0;
    if (!(t > 0.0))
        return 0.0;
    return lengthBetween(coefficientsOf(*this), 0.0, t);
}

template <typename T>
double TCubicBezier<T>::parameterAtLength(double length) const
{
    // Tested before the total, so a segment of no length answers 0 for length 0 instead of 1.
    if (length == 0.0)
        return 0.0;
    const CubicCoefficients k = coefficientsOf(*this);
    const double total = lengthBetween(k, 0.0, 1.0);
    // Lengths at or past the end, and NaN, give the end parameter; negative ones give 0 below.
    if (!(length < total))
        return 1.0;
    if (!(length > 0.0))
        return 0.0;
    // Newton on the arc length, kept inside a shrinking bracket.
    double lo = 0.0, hi = 1.0;
    // The first guess assumes even speed, which is already exact on an evenly parametrised
    // straight segment: length 4 of 10 gives 0.4.
    double t = length / total;
    for (int it = 0; it < 60; ++it) {
        const double f = lengthBetween(k, 0.0, t) - length;
        if (std::abs(f) <= 1e-12 * total)
            break;
        if (f < 0.0)
            lo = t;
        else
            hi = t;
        const double v = speedAt(k, t);
        // The speed is the derivative of the arc length. Where it is zero, or the step leaves the
        // bracket, the middle is taken, so the bracket keeps shrinking.
        double next = v > 0.0 ? t - f / v : 0.5 * (lo + hi);
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        t = next;
        if (hi - lo <= 1e-15)
            break;
    }
    return t;
}

template <typename T>
typename TCubicBezier<T>::Point TCubicBezier<T>::closestPointTo(Point p, double *t) const
{
    // The nearest point is an end or a root of (B(t) - p) . B'(t), a quintic whose
    // Bernstein coefficients come from the products of the two factors' ones.
    const double px = p.x, py = p.y;
    // Moving p to the origin makes the control points themselves the coefficients of B(t) - p.
    const double cx[4] = {double(p0.x) - px, double(p1.x) - px, double(p2.x) - px, double(p3.x) - px};
    const double cy[4] = {double(p0.y) - py, double(p1.y) - py, double(p2.y) - py, double(p3.y) - py};
    double dx[3], dy[3];
    for (int i = 0; i < 3; ++i) {
        dx[i] = 3.0 * (cx[i + 1] - cx[i]);
        dy[i] = 3.0 * (cy[i + 1] - cy[i]);
    }
    static const double kBinomial3[4] = {1, 3, 3, 1};
    static const double kBinomial2[3] = {1, 2, 1};
    static const double kBinomial5[6] = {1, 5, 10, 10, 5, 1};
    double quintic[6] = {0, 0, 0, 0, 0, 0};
    // Multiplying Bernstein forms weights each product by both binomials; dividing by the
    // quintic's own gives, for example, quintic[1] = (2 * d01 + 3 * d10) / 5, where dij is the dot
    // product of entries i and j.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            quintic[i + j] += kBinomial3[i] * kBinomial2[j] * (cx[i] * dx[j] + cy[i] * dy[j]);
    for (int k = 0; k < 6; ++k)
        quintic[k] /= kBinomial5[k];

    const TCubicBezier<double> wide(TPoint2D<double>(p0.x, p0.y), TPoint2D<double>(p1.x, p1.y),
                                    TPoint2D<double>(p2.x, p2.y), TPoint2D<double>(p3.x, p3.y));
    const TPoint2D<double> target(px, py);
    auto distance2 = [&](double s) { return squaredDistance(wide.pointAtParameter(s), target); };
    double bestT = 0.0;
    double best = distance2(0.0);
    const double atEnd = distance2(1.0);
    // The comparisons are strict, so among equally near points the one tried first wins, beginning
    // with the start of the segment.
    if (atEnd < best) {
        best = atEnd;
        bestT = 1.0;
    }
    RootList roots;
    bernsteinRoots(quintic, 5, 0.0, 1.0, 0, roots);
    for (int i = 0; i < roots.count; ++i) {
        const double r = roots.values[i];
        const double d = distance2(r);
        if (d < best) {
            best = d;
            bestT = r;
        }
    }
    // The caller may pass null when the parameter is not wanted.
    if (t)
        *t = bestT;
    return pointAtParameter(bestT);
}

template <typename T>
bool TCubicBezier<T>::isPointNearCurve(const Point &p, double tolerance) const
{
    return isPointNearCurveRecursive(*this, p, tolerance, 0);
}

template <typename T>
void TCubicBezier<T>::flatten(QVector<Point> &points, double tolerance) const
{
    // Adds to what points already holds. Neither end of the segment is appended, so a flat one
    // adds nothing.
    flattenRecursive(points, *this, tolerance, 0, true);
}

template <typename T>
TCubicBezier<T> mergeSegments(const TCubicBezier<T> &a, const TCubicBezier<T> &b)
{
    using P = TPoint2D<T>;
    // Undoes a split, assuming a ends where b begins. The handle lengths on either side of the
    // joint are in the ratio (1 - t) : t, which recovers the split parameter.
    const double da = (a.p3 - a.p2).length();
    const double db = (b.p0 - b.p1).length();
    // A handle resting on the joint gives no usable ratio. If both do, the result is straight,
    // with its handles on its ends.
    if (da == 0.0) {
        if (db == 0.0)
            return TCubicBezier<T>(a.p0, a.p0, b.p3, b.p3);
        return b;
    }
    if (db == 0.0)
        return a;
    const double r = db / da;
    // Stretches the outer handles back to full length: after a split in the middle r = 1 and h1 =
    // 2 * a.p1 - a.p0, so (0, 0) and (1, 0) give (2, 0). A handle on its own end stays exactly
    // there.
    const P h1 = a.p1 == a.p0 ? a.p0 : P((r + 1.0) * a.p1.x - r * a.p0.x, (r + 1.0) * a.p1.y - r * a.p0.y);
    const P h2 = b.p2 == b.p3
                     ? b.p3
                     : P((r + 1.0) / r * b.p2.x - (1.0 / r) * b.p3.x, (r + 1.0) / r * b.p2.y - (1.0 / r) * b.p3.y);
    return TCubicBezier<T>(a.p0, h1, h2, b.p3);
}

// These template bodies are visible in this source alone, so the types other sources link against
// have to be instantiated here; a new member defined above needs a line too.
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
