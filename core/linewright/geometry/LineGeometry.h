#pragma once

#include "geometry/TPoint2D.h"

#include <cmath>

namespace Oberline {
namespace Linewright {

// Distance from p to the infinite line through a and b; 0 for a degenerate line.
template <typename T>
inline double distanceToLine(const TPoint2D<T> &p, const TPoint2D<T> &a, const TPoint2D<T> &b)
{
    const TPoint2D<T> d = b - a;
    const double l2 = d.lengthSquared();
    if (l2 == 0.0)
        return 0.0;
    const double cross = d.crossProduct(p - a);
    return std::sqrt(cross * cross / l2);
}

// Line parameter of p's foot point; 0 for a degenerate line.
template <typename T>
inline double projectPointToLine(const TPoint2D<T> &p, const TPoint2D<T> &a, const TPoint2D<T> &b)
{
    const TPoint2D<T> d = b - a;
    const double l2 = d.lengthSquared();
    if (l2 == 0.0)
        return 0.0;
    return (p - a).dotProduct(d) / l2;
}

// With a == b the foot point is a itself.
template <typename T>
inline TPoint2D<T> nearestPointToLine(const TPoint2D<T> &p, const TPoint2D<T> &a, const TPoint2D<T> &b)
{
    const double t = projectPointToLine(p, a, b);
    return TPoint2D<T>(a.x + double(b.x - a.x) * t, a.y + double(b.y - a.y) * t);
}

template <typename T>
inline TPoint2D<T> reflectOver(const TPoint2D<T> &p, const TPoint2D<T> &a, const TPoint2D<T> &b)
{
    const TPoint2D<T> n = nearestPointToLine(p, a, b);
    return TPoint2D<T>(2.0 * n.x - p.x, 2.0 * n.y - p.y);
}

// Strictly nearer than tol to the line through a and b, within the grown box of a and b.
template <typename T>
inline bool isPointNearLine(const TPoint2D<T> &p, const TPoint2D<T> &a, const TPoint2D<T> &b, double tol)
{
    const double left = std::fmin(a.x, b.x) - tol;
    const double right = std::fmax(a.x, b.x) + tol;
    const double top = std::fmin(a.y, b.y) - tol;
    const double bottom = std::fmax(a.y, b.y) + tol;
    if (!(p.x >= left && p.x <= right && p.y >= top && p.y <= bottom))
        return false;
    if (a == b)
        return false;
    const TPoint2D<T> d = b - a;
    const double cross = d.crossProduct(p - a);
    return tol * tol > cross * cross / d.lengthSquared();
}

namespace LineGeometryDetail {

// The intersection both functions below compute; onSegments adds their half-open ends.
template <typename T>
inline bool intersect(const TPoint2D<T> &a1, const TPoint2D<T> &a2, const TPoint2D<T> &b1, const TPoint2D<T> &b2,
                      bool onSegments, TPoint2D<T> *point, double *t, double *u)
{
    const TPoint2D<T> d1 = a2 - a1;
    const TPoint2D<T> d2 = b2 - b1;
    const TPoint2D<T> w = a1 - b1;
    const T denom = d2.y * d1.x - d1.y * d2.x;
    if (denom == T(0))
        return false;
    const T tn = w.y * d2.x - w.x * d2.y;
    const T un = w.y * d1.x - w.x * d1.y;
    if (onSegments) {
        if (denom > 0) {
            if (!(tn >= 0 && tn < denom && un >= 0 && un < denom))
                return false;
        } else {
            if (!(tn >= denom && tn < 0 && un >= denom && un < 0))
                return false;
        }
    }
    const double tt = double(tn) / double(denom);
    const double uu = double(un) / double(denom);
    if (point)
        *point = TPoint2D<T>(a1.x + double(d1.x) * tt, a1.y + double(d1.y) * tt);
    if (t)
        *t = tt;
    if (u)
        *u = uu;
    return true;
}

} // namespace LineGeometryDetail

// Intersection of two infinite lines. Parallel or degenerate lines give false and
// leave every output untouched.
template <typename T>
inline bool lineIntersection(const TPoint2D<T> &a1, const TPoint2D<T> &a2, const TPoint2D<T> &b1, const TPoint2D<T> &b2,
                             TPoint2D<T> *point = nullptr, double *t = nullptr, double *u = nullptr)
{
    return LineGeometryDetail::intersect(a1, a2, b1, b2, false, point, t, u);
}

// Intersection of two segments. The ends are half-open by the sign of the
// denominator: [0, 1) when it is positive, (0, 1] when it is negative.
template <typename T>
inline bool lineSegmentIntersection(const TPoint2D<T> &a1, const TPoint2D<T> &a2, const TPoint2D<T> &b1,
                                    const TPoint2D<T> &b2, TPoint2D<T> *point = nullptr, double *t = nullptr,
                                    double *u = nullptr)
{
    return LineGeometryDetail::intersect(a1, a2, b1, b2, true, point, t, u);
}

// Cohen-Sutherland clipping against the rectangle [min, max]. Outside: false, ends kept.
template <typename T>
inline bool clipLine(TPoint2D<T> &p1, TPoint2D<T> &p2, const TPoint2D<T> &min, const TPoint2D<T> &max)
{
    double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    auto code = [&](double x, double y) {
        int c = 0;
        if (x < min.x)
            c |= 1;
        else if (x > max.x)
            c |= 2;
        if (y < min.y)
            c |= 4;
        else if (y > max.y)
            c |= 8;
        return c;
    };
    int c1 = code(x1, y1);
    int c2 = code(x2, y2);
    // Each pass settles one boundary of one end; the cap only guards against
    // rounding that would keep an end bouncing between two edges.
    for (int pass = 0; c1 | c2; ++pass) {
        if ((c1 & c2) || pass >= 16)
            return false;
        const int c = c1 ? c1 : c2;
        double x = 0, y = 0;
        if (c & 8) {
            y = max.y;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if (c & 4) {
            y = min.y;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if (c & 2) {
            x = max.x;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        } else {
            x = min.x;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        }
        if (c == c1) {
            x1 = x;
            y1 = y;
            c1 = code(x1, y1);
        } else {
            x2 = x;
            y2 = y;
            c2 = code(x2, y2);
        }
    }
    p1 = TPoint2D<T>(T(float(x1)), T(float(y1)));
    p2 = TPoint2D<T>(T(float(x2)), T(float(y2)));
    return true;
}

} // namespace Linewright
} // namespace Oberline
