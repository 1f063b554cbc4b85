/*
 * Supplies the two-component value used as both point and vector, with the interpolation,
 * snapping, reflection and rotation built on it, for float and double coordinates. The scalar
 * operators pick their working precision from the type of the scalar. Vector angles are in radians
 * except for the step of snapToAngle, and with y pointing down a positive angle turns clockwise on
 * screen. A zero vector normalizes to zero, and alignTo and snapToLength pass that result on.
 */
#pragma once

#include <QPoint>
#include <QPointF>
#include <QTransform>
#include <QVector2D>

#include <cmath>
#include <type_traits>

// Angle helpers live outside the library namespace so that callers can use them unqualified.
inline double toDegrees(double r)
{
    return r * 180.0 / 3.141592653589793;
}
inline double toRadians(double d)
{
    return d * 3.141592653589793 / 180.0;
}

// Modulo whose result lies in [0, b) for b > 0, also for negative a.
inline int mod(int a, int b)
{
    // The second % b is for exact multiples: with b = 8, a = -3 gives 8 - 3 = 5, but a = -8 gives
    // 8 + 0 = 8, which must wrap to 0.
    return a >= 0 ? a % b : (b + a % b) % b;
}

namespace Oberline {
namespace Linewright {

// Point and vector value. Geometry is stored as TPoint2D<float> and computed as
// TPoint2D<double>; a float point meeting a double operand is computed in double
// and rounded once when stored.
template <typename T>
class TPoint2D
{
    static_assert(std::is_floating_point<T>::value, "TPoint2D needs a floating-point coordinate");

public:
    T x;
    T y;

    static const TPoint2D Zero;

    // Leaves x and y unset in a plain declaration such as TPoint2D<float> p, so use Zero or empty
    // braces where the value is read before it is assigned.
    TPoint2D() = default;
    constexpr TPoint2D(T px, T py)
        : x(px)
        , y(py)
    {
    }
    // The other precision's components (float -> double widens, double -> float rounds).
    template <typename U, typename = std::enable_if_t<std::is_floating_point<U>::value && !std::is_same<U, T>::value>>
    constexpr TPoint2D(U px, U py)
        : x(static_cast<T>(px))
        , y(static_cast<T>(py))
    {
    }
    template <typename U, typename = std::enable_if_t<!std::is_same<U, T>::value>>
    explicit constexpr TPoint2D(const TPoint2D<U> &p)
        : x(static_cast<T>(p.x))
        , y(static_cast<T>(p.y))
    {
    }
    TPoint2D(const QPointF &p)
        : x(static_cast<T>(p.x()))
        , y(static_cast<T>(p.y()))
    {
    }
    TPoint2D(const QVector2D &v)
        : x(static_cast<T>(v.x()))
        , y(static_cast<T>(v.y()))
    {
    }

    TPoint2D &operator=(const QPointF &p)
    {
        x = static_cast<T>(p.x());
        y = static_cast<T>(p.y());
        return *this;
    }

    QPointF toPointF() const { return QPointF(x, y); }
    // Truncates toward zero, so (2.7, -2.7) becomes (2, -2).
    QPoint toPoint() const { return QPoint(static_cast<int>(x), static_cast<int>(y)); }

    TPoint2D operator+(const TPoint2D &b) const { return TPoint2D(x + b.x, y + b.y); }
    TPoint2D operator-(const TPoint2D &b) const { return TPoint2D(x - b.x, y - b.y); }
    TPoint2D operator-() const { return TPoint2D(-x, -y); }
    TPoint2D &operator+=(const TPoint2D &b)
    {
        x += b.x;
        y += b.y;
        return *this;
    }
    TPoint2D &operator-=(const TPoint2D &b)
    {
        x -= b.x;
        y -= b.y;
        return *this;
    }

    // Component by component, so this is a scale per axis and not the dot product: (2, 3) * (4, 5)
    // is (8, 15).
    TPoint2D operator*(const TPoint2D &b) const { return TPoint2D(x * b.x, y * b.y); }
    TPoint2D operator/(const TPoint2D &b) const { return TPoint2D(x / b.x, y / b.y); }

    TPoint2D operator*(float s) const { return TPoint2D(x * s, y * s); }
    TPoint2D operator*(double s) const { return TPoint2D(double(x) * s, double(y) * s); }
    TPoint2D operator/(float s) const { return TPoint2D(x / s, y / s); }
    TPoint2D operator/(double s) const { return TPoint2D(double(x) / s, double(y) / s); }
    // Integer factors (p * 2) would otherwise be ambiguous between float and double.
    template <typename I, typename = std::enable_if_t<std::is_integral<I>::value>>
    TPoint2D operator*(I s) const
    {
        return *this * static_cast<double>(s);
    }
    template <typename I, typename = std::enable_if_t<std::is_integral<I>::value>>
    TPoint2D operator/(I s) const
    {
        return *this / static_cast<double>(s);
    }
    TPoint2D &operator*=(float s) { return *this = *this * s; }
    TPoint2D &operator*=(double s) { return *this = *this * s; }
    TPoint2D &operator/=(float s) { return *this = *this / s; }
    TPoint2D &operator/=(double s) { return *this = *this / s; }

    bool operator==(const TPoint2D &b) const { return x == b.x && y == b.y; }
    bool operator!=(const TPoint2D &b) const { return !(*this == b); }

    // Squares and sum are formed in T before widening, so for float the double result has float
    // accuracy, and components near 1e20 overflow to infinity.
    double length() const { return static_cast<double>(std::sqrt(x * x + y * y)); }
    double lengthSquared() const { return static_cast<double>(x * x + y * y); }
    double dotProduct(const TPoint2D &b) const { return static_cast<double>(x * b.x + y * b.y); }
    // Positive when b lies clockwise of this vector on screen (y downward).
    double crossProduct(const TPoint2D &b) const { return static_cast<double>(x * b.y - y * b.x); }
    double distanceTo(const TPoint2D &b) const { return (b - *this).length(); }

    TPoint2D normalized() const
    {
        const double len = length();
        // Without this test a zero vector would give 0 / 0, and NaN would spread into everything
        // computed from it.
        if (len == 0.0)
            return TPoint2D(T(0), T(0));
        return *this / len;
    }

    // (radius, angle) packed as (x, y).
    TPoint2D toPolar() const { return TPoint2D(length(), std::atan2(double(y), double(x))); }
    TPoint2D toRectangular() const
    {
        return TPoint2D(double(x) * std::cos(double(y)), double(x) * std::sin(double(y)));
    }
};

template <typename T>
const TPoint2D<T> TPoint2D<T>::Zero = TPoint2D<T>(T(0), T(0));

template <typename T>
inline TPoint2D<T> operator*(float s, const TPoint2D<T> &p)
{
    return p * s;
}
template <typename T>
inline TPoint2D<T> operator*(double s, const TPoint2D<T> &p)
{
    return p * s;
}

inline float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
// The difference is formed in float, the rest in double, rounded once.
inline float lerp(float a, float b, double t)
{
    return static_cast<float>(double(a) + double(b - a) * t);
}
inline double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

template <typename T>
inline TPoint2D<T> lerp(const TPoint2D<T> &a, const TPoint2D<T> &b, double t)
{
    return TPoint2D<T>(lerp(a.x, b.x, t), lerp(a.y, b.y, t));
}

// Blends the nine matrix elements separately and not the rotation angle. Halfway between the
// identity and a half turn, m11 and m22 are both 0, so the blend is singular there.
inline QTransform lerp(const QTransform &a, const QTransform &b, double t)
{
    return QTransform(lerp(a.m11(), b.m11(), t), lerp(a.m12(), b.m12(), t), lerp(a.m13(), b.m13(), t),
                      lerp(a.m21(), b.m21(), t), lerp(a.m22(), b.m22(), t), lerp(a.m23(), b.m23(), t),
                      lerp(a.m31(), b.m31(), t), lerp(a.m32(), b.m32(), t), lerp(a.m33(), b.m33(), t));
}

template <typename T>
inline TPoint2D<T> abs(const TPoint2D<T> &p)
{
    return TPoint2D<T>(std::abs(p.x), std::abs(p.y));
}

// Chooses each axis on its own, so the result can be neither argument: (1, 5) and (3, 2) give (1,
// 2).
template <typename T>
inline TPoint2D<T> min(const TPoint2D<T> &a, const TPoint2D<T> &b)
{
    return TPoint2D<T>(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
}

template <typename T>
inline TPoint2D<T> max(const TPoint2D<T> &a, const TPoint2D<T> &b)
{
    return TPoint2D<T>(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
}

template <typename T>
inline TPoint2D<T> midpoint(const TPoint2D<T> &a, const TPoint2D<T> &b)
{
    return (a + b) * 0.5;
}

// v turned by +90 degrees (clockwise on screen).
template <typename T>
inline TPoint2D<T> normalTo(const TPoint2D<T> &v)
{
    return TPoint2D<T>(-v.y, v.x);
}

// Takes the direction from dir and the length from v. A zero dir gives a zero vector, so v's
// length is lost in that case.
template <typename T>
inline TPoint2D<T> alignTo(const TPoint2D<T> &v, const TPoint2D<T> &dir)
{
    return dir.normalized() * v.length();
}

template <typename T>
inline TPoint2D<T> snapToLength(const TPoint2D<T> &v, double len)
{
    return v.normalized() * len;
}

// Rotates v onto the grid of multiples of step degrees, keeping its length.
template <typename T>
inline TPoint2D<T> snapToAngle(const TPoint2D<T> &v, double step)
{
    const double len = v.length();
    const double theta = double(std::atan2(v.y, v.x)) * 180.0 / 3.141592653589793;
    // +360 keeps the quotient positive, so truncation acts as floor.
    const double k = std::trunc((theta + step / 2.0 + 360.0) / step);
    // For theta = 50 and step = 45, the quotient (50 + 22.5 + 360) / 45 is 9.61, k is 9 and the
    // snapped angle is 405 degrees, the same direction as 45.
    const T snapped = static_cast<T>(k * step);
    const double a = toRadians(double(snapped));
    return TPoint2D<T>(len * std::cos(a), len * std::sin(a));
}

// Signed angle from u to v in radians: acos gives the size from 0 to pi, and the cross product
// gives the sign. From (1, 0) to (0, -1) the result is -pi / 2, while opposite vectors with a
// cross product of 0 give +pi.
template <typename T>
inline double angleBetween(const TPoint2D<T> &u, const TPoint2D<T> &v)
{
    double c = u.dotProduct(v) / (u.length() * v.length());
    // Rounding can push parallel vectors just past +-1; NaN (zero length) stays NaN.
    if (c > 1.0)
        c = 1.0;
    else if (c < -1.0)
        c = -1.0;
    const double a = std::acos(c);
    return u.crossProduct(v) < 0 ? -a : a;
}

// Tests the sign of the cross product of b - a and c - a, with the differences taken in double.
// The points (0, 0), (1, 0), (0, 1) give 1 and so true for y downward; collinear or coinciding
// points give 0 and false.
template <typename T>
inline bool isClockwise(const TPoint2D<T> &a, const TPoint2D<T> &b, const TPoint2D<T> &c)
{
    return (double(c.y) - a.y) * (double(b.x) - a.x) - (double(b.y) - a.y) * (double(c.x) - a.x) > 0;
}

// Mirrors v across the line along n, keeping the part along n and flipping the part across it. n
// must have unit length: with n = (1, 0), v = (3, 4) gives d = 6 and the result (3, -4).
template <typename T>
inline TPoint2D<T> reflect(const TPoint2D<T> &v, const TPoint2D<T> &n)
{
    const double d = 2.0 * n.dotProduct(v);
    return TPoint2D<T>(d * n.x - v.x, d * n.y - v.y);
}

template <typename T>
inline TPoint2D<T> reflectAbout(const TPoint2D<T> &p, const TPoint2D<T> &c)
{
    return TPoint2D<T>(2.0 * c.x - p.x, 2.0 * c.y - p.y);
}

// Rotates the offset from c and adds c back, with angle in radians. Turning (1, 0) about the
// origin by pi / 2 gives (0, 1) up to rounding, the same sense as normalTo.
template <typename T>
inline TPoint2D<T> rotatePoint(const TPoint2D<T> &p, const TPoint2D<T> &c, double angle)
{
    const double dx = double(p.x) - c.x;
    const double dy = double(p.y) - c.y;
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    return TPoint2D<T>(c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs);
}

} // namespace Linewright
} // namespace Oberline
