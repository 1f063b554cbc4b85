/*
 * Checks the point template and the free line functions against small results worked out by hand,
 * in both float and double. The tests share nothing but the value of pi, so each can be read and
 * changed alone. Exact comparison marks results that must carry no rounding error, while near
 * comparison is kept for values that pass through trigonometry. The y axis points down, so a turn
 * from +x towards +y counts as clockwise and as a positive angle.
 */
#include "geometry/LineGeometry.h"
#include "geometry/TPoint2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using PD = TPoint2D<double>;

namespace {
const double kPi = 3.141592653589793;
}

TEST(PointTest, ArithmeticAndPrecision)
{
    const PF a(1.0f, 2.0f);
    const PF b(3.0f, -4.0f);
    EXPECT_EQ(a + b, PF(4.0f, -2.0f));
    EXPECT_EQ(a - b, PF(-2.0f, 6.0f));
    EXPECT_EQ(-a, PF(-1.0f, -2.0f));
    EXPECT_EQ(a * b, PF(3.0f, -8.0f));
    EXPECT_EQ(b / PF(3.0f, 2.0f), PF(1.0f, -2.0f));
    EXPECT_EQ(2.0 * a, PF(2.0f, 4.0f));
    EXPECT_EQ(a * 3, PF(3.0f, 6.0f));
    EXPECT_DOUBLE_EQ(b.length(), 5.0);
    // 1 * 3 + 2 * -4 = -5; the sign shows that the vectors point more than a quarter turn apart.
    EXPECT_DOUBLE_EQ(a.dotProduct(b), -5.0);
    // Positive when b lies clockwise of a on screen (y downward).
    EXPECT_GT(PF(1, 0).crossProduct(PF(0, 1)), 0.0);
    // The float variant measures in float.
    EXPECT_EQ(a.distanceTo(b), double(std::sqrt(40.0f)));

    // A float point times a double is formed in double and rounded once.
    const PF third = PF(1.0f, 1.0f) * (1.0 / 3.0);
    EXPECT_EQ(third.x, static_cast<float>(1.0 / 3.0));

    // Zero vectors have no direction and stay zero.
    EXPECT_EQ(PF(0, 0).normalized(), PF(0, 0));
    EXPECT_EQ(alignTo(PF(3, 4), PF(0, 0)), PF(0, 0));
    EXPECT_EQ(snapToLength(PF(0, 0), 5.0), PF(0, 0));
    // The length comes from the first argument and the direction from the second: (3, 4) has
    // length 5, laid along +y.
    EXPECT_EQ(alignTo(PF(3, 4), PF(0, 2)), PF(0, 5));

    // Polar form reuses the two coordinates: x holds the radius and y the angle in radians.
    const PD polar = PD(0.0, 2.0).toPolar();
    EXPECT_DOUBLE_EQ(polar.x, 2.0);
    EXPECT_DOUBLE_EQ(polar.y, kPi / 2);
    const PD back = polar.toRectangular();
    // The cosine of the double nearest to pi / 2 is tiny but not zero, so x needs a tolerance on
    // the way back.
    EXPECT_NEAR(back.x, 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(back.y, 2.0);
}

TEST(PointTest, ConversionsTruncateTowardZero)
{
    // Flooring would turn -0.5 into -1, and rounding would turn 1.9 into 2.
    EXPECT_EQ(PF(-0.5f, 1.9f).toPoint(), QPoint(0, 1));
    EXPECT_EQ(PF(2.7f, -2.7f).toPoint(), QPoint(2, -2));
    PF p(0, 0);
    p = QPointF(1.5, -2.5);
    EXPECT_EQ(p, PF(1.5f, -2.5f));
    EXPECT_EQ(PF(0.1, 0.2).x, 0.1f);
    EXPECT_EQ(PD(QVector2D(1.0f, 2.0f)), PD(1.0, 2.0));
}

TEST(PointTest, ScalarHelpers)
{
    // The result lies in [0, 5), unlike the built-in % operator, where -1 % 5 is -1.
    EXPECT_EQ(mod(-1, 5), 4);
    EXPECT_EQ(mod(5, 5), 0);
    // An exact negative multiple has to give 0; adding the divisor to a zero remainder would give
    // 5.
    EXPECT_EQ(mod(-10, 5), 0);
    EXPECT_EQ(mod(7, 5), 2);
    EXPECT_DOUBLE_EQ(toDegrees(kPi), 180.0);
    EXPECT_DOUBLE_EQ(toRadians(90.0), kPi / 2);
    EXPECT_FLOAT_EQ(lerp(1.0f, 3.0f, 0.25), 1.5f);
    EXPECT_DOUBLE_EQ(lerp(1.0, 3.0, 0.75), 2.5);
    // Matrix entries are blended one by one: m11 is halfway between 1 and 3, dx halfway between 0
    // and 10. QTransform applies the later scale first, so the translation stays 10, 20 and is not
    // tripled.
    const QTransform m = lerp(QTransform(), QTransform().translate(10, 20).scale(3, 3), 0.5);
    EXPECT_DOUBLE_EQ(m.m11(), 2.0);
    EXPECT_DOUBLE_EQ(m.dx(), 5.0);
    EXPECT_DOUBLE_EQ(m.dy(), 10.0);
}

TEST(PointTest, AnglesAndOrientation)
{
    // The angle is signed and runs from the first vector to the second, so swapping the arguments
    // flips it.
    EXPECT_DOUBLE_EQ(angleBetween(PD(1, 0), PD(0, 1)), kPi / 2);
    EXPECT_DOUBLE_EQ(angleBetween(PD(0, 1), PD(1, 0)), -kPi / 2);
    EXPECT_TRUE(std::isnan(angleBetween(PD(0, 0), PD(1, 0))));
    // Parallel vectors must not fall off acos' domain through rounding.
    EXPECT_EQ(angleBetween(PD(0.1, 0.3), PD(0.2, 0.6)), 0.0);

    EXPECT_TRUE(isClockwise(PF(0, 0), PF(1, 0), PF(0, 1)));
    EXPECT_FALSE(isClockwise(PF(0, 0), PF(0, 1), PF(1, 0)));
    // Three points on one line make no turn and count as not clockwise.
    EXPECT_FALSE(isClockwise(PF(0, 0), PF(1, 1), PF(2, 2)));

    EXPECT_EQ(normalTo(PF(1, 0)), PF(0, 1));
    // The offset from the centre (1, 1) is (1, 0); a quarter turn makes it (0, 1), which lands on
    // (1, 2).
    const PD r = rotatePoint(PD(2, 1), PD(1, 1), kPi / 2);
    EXPECT_NEAR(r.x, 1.0, 1e-15);
    EXPECT_NEAR(r.y, 2.0, 1e-15);

    // Snapping to a 45 degree grid keeps the length.
    const PD s = snapToAngle(PD(2, 0.3), 45.0);
    EXPECT_NEAR(s.x, std::hypot(2, 0.3), 1e-12);
    EXPECT_NEAR(s.y, 0.0, 1e-12);
    // This vector points at about -132.3 degrees, so the nearest multiple of 45 is -135, where
    // both coordinates are the length divided by -sqrt(2).
    const PD s2 = snapToAngle(PD(-1, -1.1), 45.0);
    EXPECT_NEAR(s2.x, -std::hypot(1, 1.1) / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(s2.y, -std::hypot(1, 1.1) / std::sqrt(2.0), 1e-12);
}

TEST(PointTest, ReflectionsAndProjection)
{
    EXPECT_EQ(reflect(PD(1, 1), PD(1, 0)), PD(1, -1));
    EXPECT_EQ(reflectAbout(PD(1, 2), PD(0, 0)), PD(-1, -2));
    EXPECT_EQ(reflectOver(PD(1, 2), PD(0, 0), PD(4, 0)), PD(1, -2));
    // The result is a fraction of the line from its first point: (1 * 4 + 5 * 0) / 16 = 0.25.
    EXPECT_DOUBLE_EQ(projectPointToLine(PD(1, 5), PD(0, 0), PD(4, 0)), 0.25);
    EXPECT_EQ(nearestPointToLine(PD(1, 5), PD(0, 0), PD(4, 0)), PD(1, 0));
    EXPECT_DOUBLE_EQ(distanceToLine(PD(1, 5), PD(0, 0), PD(4, 0)), 5.0);
    // Degenerate lines.
    EXPECT_EQ(projectPointToLine(PD(1, 5), PD(2, 2), PD(2, 2)), 0.0);
    EXPECT_EQ(distanceToLine(PD(1, 5), PD(2, 2), PD(2, 2)), 0.0);
}

TEST(LineTest, LineIntersectionCrossingAndParallel)
{
    // The -7 values are markers that the crossings below cannot produce, so an output that was
    // written can be told from one left alone.
    PF point(-7, -7);
    double t = -7, u = -7;
    ASSERT_TRUE(lineIntersection(PF(0, 0), PF(2, 0), PF(1, -1), PF(1, 1), &point, &t, &u));
    EXPECT_EQ(point, PF(1, 0));
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_DOUBLE_EQ(u, 0.5);

    // Parallel lines leave all outputs as they were.
    point = PF(-7, -7);
    t = u = -7;
    EXPECT_FALSE(lineIntersection(PF(0, 0), PF(2, 0), PF(0, 1), PF(2, 1), &point, &t, &u));
    EXPECT_EQ(point, PF(-7, -7));
    EXPECT_EQ(t, -7);
    EXPECT_EQ(u, -7);
    // Null outputs are allowed; lines are infinite.
    EXPECT_TRUE(lineIntersection(PD(0, 0), PD(1, 0), PD(5, 3), PD(5, 4)));
}

// With a positive denominator t = 0 counts and t = 1 does not; with a negative one it is the
// reverse. Turning the first segment round swaps both the sign and t, so the same geometric end
// counts either way.
TEST(LineTest, SegmentIntersectionEndsBySignOfDenominator)
{
    struct Case
    {
        PF a1, a2, b1, b2;
        bool hit;
    };
    const Case cases[] = {
        {PF(0, 0), PF(2, 0), PF(0, -1), PF(0, 1), true}, // denom 4, t = 0
        {PF(2, 0), PF(0, 0), PF(0, -1), PF(0, 1), true}, // denom -4, t = 1
        {PF(0, 0), PF(2, 0), PF(2, -1), PF(2, 1), false}, // denom 4, t = 1
        {PF(2, 0), PF(0, 0), PF(2, -1), PF(2, 1), false}, // denom -4, t = 0
        {PF(0, 0), PF(2, 0), PF(1, -1), PF(1, 1), true}, // interior
        {PF(0, 0), PF(2, 0), PF(3, -1), PF(3, 1), false}, // beyond the end
        {PF(0, 0), PF(2, 0), PF(0, 1), PF(2, 1), false}, // parallel
    };
    for (const Case &c : cases) {
        double t = -1;
        // A bare nullptr carries no point type, so the cast supplies it.
        EXPECT_EQ(lineSegmentIntersection(c.a1, c.a2, c.b1, c.b2, static_cast<PF *>(nullptr), &t), c.hit)
            << c.a1.x << "," << c.a1.y << " -> " << c.b1.x;
    }
}

// Two conditions must hold: the distance to the infinite line is strictly below the tolerance, and
// the point lies in the segment's box grown by it. For the segment from x = 0 to 2 the box ends at
// 2.5, which admits 2.4 and rejects 3, although both lie on the line.
TEST(LineTest, PointNearLine)
{
    EXPECT_TRUE(isPointNearLine(PD(1, 0.4), PD(0, 0), PD(2, 0), 0.5));
    EXPECT_FALSE(isPointNearLine(PD(1, 0.5), PD(0, 0), PD(2, 0), 0.5)); // exactly at tol
    EXPECT_FALSE(isPointNearLine(PD(3, 0), PD(0, 0), PD(2, 0), 0.5)); // outside the grown box
    EXPECT_FALSE(isPointNearLine(PD(1, 1), PD(1, 1), PD(1, 1), 0.5)); // degenerate line
    EXPECT_TRUE(isPointNearLine(PD(2.4, 0), PD(0, 0), PD(2, 0), 0.5)); // past the end, inside the box
}

TEST(LineTest, ClipLine)
{
    // Both ends lie left of the box, so the line is rejected and the points, which are passed in
    // to be changed, must keep their values.
    PF p1(-5, 1), p2(-1, 2);
    EXPECT_FALSE(clipLine(p1, p2, PF(0, 0), PF(10, 10)));
    EXPECT_EQ(p1, PF(-5, 1));
    EXPECT_EQ(p2, PF(-1, 2));

    PF q1(-5, 5), q2(15, 5);
    ASSERT_TRUE(clipLine(q1, q2, PF(0, 0), PF(10, 10)));
    EXPECT_EQ(q1, PF(0, 5));
    EXPECT_EQ(q2, PF(10, 5));

    // The diagonal passes exactly through two corners, and both cuts must land on them without
    // rounding error.
    PD d1(-10, -10), d2(20, 20);
    ASSERT_TRUE(clipLine(d1, d2, PD(0, 0), PD(10, 10)));
    EXPECT_EQ(d1, PD(0, 0));
    EXPECT_EQ(d2, PD(10, 10));

    // Inside: unchanged; NaN must not loop.
    PF i1(1, 1), i2(2, 2);
    EXPECT_TRUE(clipLine(i1, i2, PF(0, 0), PF(10, 10)));
    EXPECT_EQ(i2, PF(2, 2));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    PF n1(nan, 1), n2(inf, -inf);
    clipLine(n1, n2, PF(0, 0), PF(10, 10));
}
