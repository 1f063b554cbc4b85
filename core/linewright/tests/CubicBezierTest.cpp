/*
 * Checks the cubic Bezier template in float and double against values that can be worked out by
 * hand. Each test builds its own curves from four control points, so no state passes between tests
 * and their order does not matter. Float cases mostly use whole-number points and compare exactly,
 * while double cases mostly go through a tolerance helper. Operations that split, extend or edit a
 * curve are largely checked by evaluating the result and the source at matching parameters.
 */
#include "geometry/TCubicBezier.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using PD = TPoint2D<double>;
using CF = TCubicBezier<float>;
using CD = TCubicBezier<double>;

namespace {

const double kPi = 3.141592653589793;

// The standard cubic approximation of a quarter circle about the origin.
CD quarterCircle(double r)
{
    // The handle length for a 90 degree arc is 4/3 * tan(90/4 degrees) times the radius, about
    // 5.523 for r = 10.
    const double k = r * (4.0 / 3.0) * std::tan(kPi / 8);
    return CD(PD(r, 0), PD(r, k), PD(k, r), PD(0, r));
}

// Compares each axis separately, so tol is a per-coordinate limit and not a distance. Both checks
// are non-fatal, so a failure in x still lets y be reported. Failures point at these lines, not at
// the calling test.
void expectNear(const PD &a, const PD &b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

} // namespace

TEST(CubicBezierTest, StraightnessIsRepresentation)
{
    CF c(PF(0, 0), PF(1, 0), PF(2, 0), PF(3, 0));
    // Evenly spaced handles lie on the line yet do not count as straight; only straighten() brings
    // the curve into that form.
    EXPECT_FALSE(c.isStraight());
    EXPECT_TRUE(c.isCollinear());
    c.straighten();
    EXPECT_TRUE(c.isStraight());

    CF l(PF(0, 0), PF(0, 0), PF(3, 0), PF(3, 0));
    l.linearize();
    // linearize() puts the handles at one and two thirds of the chord, here 3 long, which gives
    // even speed along the line.
    EXPECT_EQ(l.p1, PF(1, 0));
    EXPECT_EQ(l.p2, PF(2, 0));

    EXPECT_FALSE(CF(PF(0, 0), PF(0, 5), PF(5, 5), PF(8, 5)).isCollinear());
}

TEST(CubicBezierTest, EvaluationAndDerivatives)
{
    const CD c(PD(0, 0), PD(1, 2), PD(3, 2), PD(4, 0));
    EXPECT_EQ(c.pointAtParameter(0), c.p0);
    EXPECT_EQ(c.pointAtParameter(1), c.p3);
    // The weights at 0.5 are 1, 3, 3, 1 over 8: x = (0 + 3 + 9 + 4) / 8 = 2 and y = (6 + 6) / 8 =
    // 1.5.
    expectNear(c.pointAtParameter(0.5), PD(2, 1.5), 1e-12);
    expectNear(c.firstDerivativeAtParameter(0), PD(3, 6), 1e-12);
    expectNear(c.firstDerivativeAtParameter(1), PD(3, -6), 1e-12);
    // 6 * (p0 - 2 * p1 + p2) = 6 * (1, -2).
    expectNear(c.secondDerivativeAtParameter(0), PD(6, -12), 1e-12);
    expectNear(c.tangentAtParameter(0.5), PD(1, 0), 1e-12);
    // The normal is the tangent turned from +x towards +y; the signs in the offset test depend on
    // this.
    expectNear(c.normalAtParameter(0.5), PD(0, 1), 1e-12);

    // Retracted handles: the tangent comes from the next control point.
    const CF r(PF(0, 0), PF(0, 0), PF(1, 1), PF(2, 0));
    EXPECT_EQ(r.tangentAtParameter(0), PF(1, 1).normalized());
    // Three coincident leading points: no direction at all.
    EXPECT_EQ(CF(PF(1, 1), PF(1, 1), PF(1, 1), PF(2, 0)).tangentAtParameter(0), PF(0, 0));
}

TEST(CubicBezierTest, CurvatureAndTouchingCircle)
{
    const CD arc = quarterCircle(10);
    // The counter-clockwise (y up) arc: curvature about 1/r, sign from d2 x d1.
    const double k = arc.curvatureAtParameter(0.5);
    EXPECT_NEAR(std::abs(k), 0.1, 0.001);
    PF centre(-1, -1);
    double radius = 0;
    ASSERT_TRUE(arc.touchingCircle(0.5, centre, radius));
    EXPECT_NEAR(radius, 10.0, 0.1);
    EXPECT_NEAR(centre.x, 0.0, 0.1);
    EXPECT_NEAR(centre.y, 0.0, 0.1);

    // A line has no curvature: the outputs stay untouched.
    const CD line(PD(0, 0), PD(1, 0), PD(2, 0), PD(3, 0));
    EXPECT_EQ(std::abs(line.curvatureAtParameter(0.3)), 0.0);
    // The successful call above overwrote both outputs, so they are reset to values that would
    // reveal any write by the failing call.
    centre = PF(-1, -1);
    radius = -1;
    EXPECT_FALSE(line.touchingCircle(0.3, centre, radius));
    EXPECT_EQ(centre, PF(-1, -1));
    EXPECT_EQ(radius, -1);
}

TEST(CubicBezierTest, DivideKeepsStraightSegmentsStraight)
{
    const CF s(PF(0, 0), PF(0, 0), PF(4, 0), PF(4, 0));
    CF l, r;
    s.divide(0.5, l, r);
    // divide() keeps the handles on the end points, so both halves are still straight in the sense
    // of isStraight().
    EXPECT_EQ(l, CF(PF(0, 0), PF(0, 0), PF(2, 0), PF(2, 0)));
    EXPECT_EQ(r, CF(PF(2, 0), PF(2, 0), PF(4, 0), PF(4, 0)));
    // divideSimple() gives the plain midpoint construction instead: p2 is the midpoint of 0 and 2,
    // so the handle leaves the end point.
    s.divideSimple(0.5, l, r);
    EXPECT_EQ(l.p1, PF(0, 0));
    EXPECT_EQ(l.p2, PF(1, 0));
    EXPECT_EQ(l.p3, PF(2, 0));

    // In place: the input may be one of the outputs. Retracted handles make the
    // speed uneven: B(0.25) is at x = 0.625.
    CF inPlace = s;
    inPlace.divide(0.25, inPlace, r);
    EXPECT_EQ(inPlace, CF(PF(0, 0), PF(0, 0), PF(0.625f, 0), PF(0.625f, 0)));
    EXPECT_EQ(r, CF(PF(0.625f, 0), PF(0.625f, 0), PF(4, 0), PF(4, 0)));

    // Piece between two parameters.
    const CD c(PD(0, 0), PD(1, 2), PD(3, 2), PD(4, 0));
    CD piece;
    c.divide(0.25, 0.75, piece);
    expectNear(piece.p0, c.pointAtParameter(0.25), 1e-12);
    expectNear(piece.p3, c.pointAtParameter(0.75), 1e-12);
    // The piece has its own 0 to 1 range: its 0.5 maps to 0.25 + 0.5 * (0.75 - 0.25) = 0.5 on the
    // source.
    expectNear(piece.pointAtParameter(0.5), c.pointAtParameter(0.5), 1e-12);
    c.divide(0.0, 0.5, piece);
    expectNear(piece.p3, c.pointAtParameter(0.5), 1e-12);
    c.divide(0.5, 1.0, piece);
    expectNear(piece.p0, c.pointAtParameter(0.5), 1e-12);

    // Many parameters, given unsorted.
    double ts[3] = {0.75, 0.25, 0.5};
    // Three cuts make four pieces, so the output array needs one element more than the parameter
    // array.
    CD out[4];
    c.divide(ts, 3, out);
    // The caller's array is sorted in place, which is why ts[i] matches the end of out[i] in the
    // loop below.
    EXPECT_EQ(ts[0], 0.25);
    for (int i = 0; i < 3; ++i) {
        expectNear(out[i].p3, c.pointAtParameter(ts[i]), 1e-12);
        // Exact equality: neighbouring pieces must share the same joint, with no rounding gap.
        EXPECT_EQ(out[i].p3, out[i + 1].p0);
    }
    EXPECT_EQ(out[3].p3, c.p3);
}

TEST(CubicBezierTest, BoundsAndExtremumParameters)
{
    const QRectF box = CF(PF(0, 0), PF(0, 0), PF(10, 0), PF(10, 0)).boundingBox();
    EXPECT_DOUBLE_EQ(box.x(), 0.0);
    EXPECT_DOUBLE_EQ(box.y(), 0.0);
    // The box is padded by 1e-5 in width and height while its origin stays put, so a horizontal
    // line still has a non-zero height.
    EXPECT_NEAR(box.width(), 10.00001, 1e-9);
    EXPECT_NEAR(box.height(), 0.00001, 1e-12);

    // A bulge beyond the end points: the box follows the curve, not the handles.
    const CD c(PD(0, 0), PD(0, 10), PD(10, 10), PD(10, 0));
    const QRectF curveBox = c.boundingBox();
    // The peak is at t = 0.5, where y = (3 * 10 + 3 * 10) / 8 = 7.5, plus the padding.
    EXPECT_NEAR(curveBox.bottom(), 7.5 + 1e-5, 1e-9);
    EXPECT_NEAR(c.controlBoundingBox().bottom(), 10.0, 0);

    double out[2];
    // The four numbers are one coordinate of the control points, and the results are parameters
    // where its derivative is zero. Even steps give a constant derivative, hence none.
    EXPECT_EQ(c.inflections(0, 1, 2, 3, out), 0);
    ASSERT_EQ(c.inflections(0, 10, 10, 0, out), 1);
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    // The derivative is proportional to 1 - 6t + 6t^2, with roots near 0.211 and 0.789, returned
    // in ascending order.
    ASSERT_EQ(c.inflections(0, 10, -10, 0, out), 2);
    EXPECT_LT(out[0], out[1]);
}

TEST(CubicBezierTest, ExtrapolateTracesTheSamePolynomial)
{
    const CF c(PF(0, 0), PF(1, 0), PF(2, 0), PF(3, 0));
    CF before, after;
    c.extrapolate(&before, &after);
    EXPECT_EQ(before, CF(PF(-3, 0), PF(-1, 0), PF(1, 0), PF(3, 0)));
    EXPECT_EQ(after, CF(PF(0, 0), PF(2, 0), PF(4, 0), PF(6, 0)));
    // Either side may be skipped; a null pointer for the first output must be accepted.
    c.extrapolate(nullptr, &after);

    const CD curve(PD(0, 0), PD(1, 3), PD(2, -1), PD(4, 1));
    CD b, a;
    curve.extrapolate(&b, &a);
    // before covers [-1, 1], after [0, 2].
    expectNear(b.pointAtParameter(0.75), curve.pointAtParameter(0.5), 1e-12);
    expectNear(a.pointAtParameter(0.25), curve.pointAtParameter(0.5), 1e-12);
}

TEST(CubicBezierTest, EditsAndTransforms)
{
    const CD c(PD(0, 0), PD(1, 2), PD(3, 2), PD(4, 0));
    const CD moved = c.movePointOnCurve(0.5, c.pointAtParameter(0.5) + PD(3, 0));
    // At 0.5 the two handles together weigh 3/8 + 3/8 = 0.75, so moving the point by 3 takes a
    // handle shift of 3 / 0.75 = 4.
    expectNear(moved.p1, c.p1 + PD(4, 0), 1e-12);
    expectNear(moved.p2, c.p2 + PD(4, 0), 1e-12);
    expectNear(moved.pointAtParameter(0.5), c.pointAtParameter(0.5) + PD(3, 0), 1e-12);
    const CD nearStart = c.movePointOnCurve(0.2, PD(5, 5));
    expectNear(nearStart.pointAtParameter(0.2), PD(5, 5), 1e-12);
    // At an end parameter the handles have no weight, so the target is ignored and the curve comes
    // back unchanged.
    EXPECT_EQ(c.movePointOnCurve(0.0, PD(9, 9)), c);

    CD a(PD(1, 1), PD(2, 3), PD(3, 3), PD(1, 5));
    // The arguments are the curve's own points, so the result must hold even though align()
    // rewrites them. The start goes to the origin and the end onto the x axis at the chord length,
    // 4.
    a.align(a.p0, a.p3);
    expectNear(a.p0, PD(0, 0), 1e-12);
    EXPECT_NEAR(a.p3.y, 0.0, 1e-12);
    EXPECT_NEAR(a.p3.x, 4.0, 1e-12);

    CF t(PF(0, 0), PF(1, 0), PF(2, 1), PF(3, 1));
    t.transform(QTransform().translate(10, 0).scale(2, 2));
    // Qt applies the scale to the point first and the translation after it: 3 * 2 + 10 = 16.
    EXPECT_EQ(t.p3, PF(16, 2));
    t.reverse();
    EXPECT_EQ(t.p0, PF(16, 2));
    EXPECT_EQ(t.p1, PF(14, 2));
}

TEST(CubicBezierTest, ArcRecognitionAndOffset)
{
    const CD arc = quarterCircle(10);
    EXPECT_TRUE(arc.isArc());
    // Handles of 3 instead of about 5.52 are still symmetric, but too short to follow a circle.
    EXPECT_FALSE(CD(PD(10, 0), PD(10, 3), PD(3, 10), PD(0, 10)).isArc());

    // The arc runs counter-clockwise with y up: a positive offset shrinks it.
    const CD inner = arc.offset(2, 2);
    EXPECT_TRUE(inner.isArc());
    EXPECT_NEAR(inner.p0.length(), 8.0, 1e-4);
    EXPECT_NEAR(inner.p3.length(), 8.0, 1e-4);
    CD cw = arc;
    cw.reverse();
    // Reversing the direction flips the normals, so the same positive distance now grows the
    // radius from 10 to 12.
    EXPECT_NEAR(cw.offset(2, 2).p0.length(), 12.0, 1e-4);

    const CF s(PF(0, 0), PF(0, 0), PF(10, 0), PF(10, 0));
    const CF o = s.offset(1, 1);
    EXPECT_TRUE(o.isStraight());
    EXPECT_EQ(o.p0, PF(0, 1));
    EXPECT_EQ(o.p3, PF(10, 1));

    // General case: ends move along the end normals by their own distances.
    const CD g(PD(0, 0), PD(2, 4), PD(6, 4), PD(10, 1));
    const CD go = g.offset(1, 3);
    // The distance is 1 at the start and 3 at the end, so swapped arguments would fail here.
    expectNear(go.p0, g.p0 + g.normalAtParameter(0), 1e-6);
    expectNear(go.p3, g.p3 + g.normalAtParameter(1) * 3.0, 1e-6);
}
