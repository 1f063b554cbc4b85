#pragma once

#include "geometry/TPoint2D.h"

#include <QRectF>
#include <QTransform>
#include <QVector>

namespace Oberline {
namespace Linewright {

// One cubic Bezier segment p0 (start), p1 (handle leaving the start), p2 (handle
// arriving at the end), p3 (end). The float instantiation evaluates in double and
// rounds only when it stores a point; parameters are always double.
template <typename T>
class TCubicBezier
{
public:
    using Point = TPoint2D<T>;

    Point p0;
    Point p1;
    Point p2;
    Point p3;

    TCubicBezier() = default;
    TCubicBezier(const Point &a, const Point &b, const Point &c, const Point &d)
        : p0(a)
        , p1(b)
        , p2(c)
        , p3(d)
    {
    }
    // Widening (float -> double) or rounding (double -> float) copy.
    template <typename U, typename = std::enable_if_t<!std::is_same<U, T>::value>>
    explicit TCubicBezier(const TCubicBezier<U> &o)
        : p0(o.p0)
        , p1(o.p1)
        , p2(o.p2)
        , p3(o.p3)
    {
    }

    bool operator==(const TCubicBezier &o) const { return p0 == o.p0 && p1 == o.p1 && p2 == o.p2 && p3 == o.p3; }
    bool operator!=(const TCubicBezier &o) const { return !(*this == o); }

    Point pointAtParameter(double t) const
    {
        const double mt = 1.0 - t;
        const double b0 = mt * mt * mt;
        const double b1 = 3.0 * mt * mt * t;
        const double b2 = 3.0 * mt * t * t;
        const double b3 = t * t * t;
        return Point(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y);
    }
    Point firstDerivativeAtParameter(double t) const;
    Point secondDerivativeAtParameter(double t) const;
    Point tangentAtParameter(double t) const;
    Point normalAtParameter(double t) const;
    double curvatureAtParameter(double t) const;
    bool touchingCircle(double t, TPoint2D<float> &centre, double &radius) const;

    void divideSimple(double t, TCubicBezier &left, TCubicBezier &right) const;
    void divide(double t, TCubicBezier &left, TCubicBezier &right) const;
    void divide(double t0, double t1, TCubicBezier &out) const;
    void divide(double *ts, int n, TCubicBezier *out) const;
    void extrapolate(TCubicBezier *before, TCubicBezier *after) const;

    bool isStraight() const { return p1 == p0 && p2 == p3; }
    bool isCollinear() const;
    bool isFlatEnough(double tolerance) const;
    bool isArc() const;

    QRectF controlBoundingBox() const;
    QRectF boundingBox() const;
    int inflections(double q0, double q1, double q2, double q3, double *const out) const;

    void reverse();
    void straighten()
    {
        p1 = p0;
        p2 = p3;
    }
    void linearize();
    void align(const Point &a, const Point &b);
    void transform(const QTransform &m);
    TCubicBezier movePointOnCurve(double t, const Point &target) const;
    TCubicBezier offset(float d0, float d1) const;

    // Measuring.
    double length() const;
    double lengthAtParameter(double t) const;
    double parameterAtLength(double length) const;
    Point closestPointTo(Point p, double *t) const;
    bool isPointNearCurve(const Point &p, double tolerance) const;
    // Appends the inner vertices of a polyline from p0 to p3 that stays within
    // tolerance of the curve (p0 and p3 themselves are not appended).
    void flatten(QVector<Point> &points, double tolerance) const;

    // Crossings with lines.
    QVector<double> intersectionsWithLine(const Point &a, const Point &b) const;
    QVector<double> intersectionsWithLineSegment(const Point &a, const Point &b, double &s, double &t) const;
    QVector<double> intersectionsWithLineSegment(const Point &a, const Point &b) const;
};

// Real roots of a*x^2 + b*x + c and a*x^3 + b*x^2 + c*x + d, in the solver's own
// order, neither sorted nor filtered.
void solveQuadratic(double a, double b, double c, double roots[2], int &count);
void solveCubic(double a, double b, double c, double d, double roots[3], int &count);

// One segment from two that meet at a.p3 == b.p0: the inverse of a split.
template <typename T>
TCubicBezier<T> mergeSegments(const TCubicBezier<T> &a, const TCubicBezier<T> &b);

} // namespace Linewright
} // namespace Oberline
