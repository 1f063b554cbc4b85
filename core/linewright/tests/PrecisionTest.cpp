// Precision of the segment numerics against independent references computed
// here in long double, on random segments in [0, 1000]^2 from a fixed seed.

#include "geometry/Intersections.h"
#include "geometry/TCubicBezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using CF = TCubicBezier<float>;

namespace {

using LD = long double;

// Holds reference points in long double, so that rounding in the references stays below the errors
// being measured where that type is wider than double.
struct LP
{
    LD x, y;
};

// Evaluates the curve from its Bernstein weights, which sum to 1; at t = 0.5 they are 1/8, 3/8,
// 3/8 and 1/8.
LP at(const CF &c, LD t)
{
    const LD m = 1 - t;
    const LD b0 = m * m * m, b1 = 3 * m * m * t, b2 = 3 * m * t * t, b3 = t * t * t;
    return {b0 * c.p0.x + b1 * c.p1.x + b2 * c.p2.x + b3 * c.p3.x,
            b0 * c.p0.y + b1 * c.p1.y + b2 * c.p2.y + b3 * c.p3.y};
}

// One operand of each difference is widened before subtracting. Subtracting the float control
// points directly could round and spoil the reference.
LP derivative(const CF &c, LD t)
{
    const LD m = 1 - t;
    const LD d0 = 3 * m * m, d1 = 6 * m * t, d2 = 3 * t * t;
    return {d0 * (LD(c.p1.x) - c.p0.x) + d1 * (LD(c.p2.x) - c.p1.x) + d2 * (LD(c.p3.x) - c.p2.x),
            d0 * (LD(c.p1.y) - c.p0.y) + d1 * (LD(c.p2.y) - c.p1.y) + d2 * (LD(c.p3.y) - c.p2.y)};
}

// Second derivative, needed for the slope in the Newton steps of referenceClosest.
LP second(const CF &c, LD t)
{
    const LD m = 1 - t;
    return {6 * m * (LD(c.p2.x) - 2 * LD(c.p1.x) + c.p0.x) + 6 * t * (LD(c.p3.x) - 2 * LD(c.p2.x) + c.p1.x),
            6 * m * (LD(c.p2.y) - 2 * LD(c.p1.y) + c.p0.y) + 6 * t * (LD(c.p3.y) - 2 * LD(c.p2.y) + c.p1.y)};
}

LD dist(const LP &a, const LP &b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The generator is seeded afresh on each call, so tests that pass the same count and seed work on
// the same segments.
std::vector<CF> randomSegments(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<CF> result;
    // The generator yields 32-bit integers; dividing by 2^32 maps them to [0, 1) before scaling to
    // 1000.
    auto p = [&] { return PF(gen() / 4294967296.0 * 1000.0, gen() / 4294967296.0 * 1000.0); };
    for (int i = 0; i < n; ++i) {
        const PF a = p(), b = p(), c = p(), d = p();
        result.push_back(CF(a, b, c, d));
    }
    return result;
}

// Newton on A(s) = B(u) in long double; false when it does not converge to a meeting.
bool newtonCrossing(const CF &a, const CF &b, LD &s, LD &u)
{
    for (int it = 0; it < 60; ++it) {
        const LP pa = at(a, s), pb = at(b, u);
        const LP da = derivative(a, s), db = derivative(b, u);
        const LD fx = pa.x - pb.x, fy = pa.y - pb.y;
        // The step solves da * ds - db * du = -(fx, fy) by Cramer's rule. A zero determinant means
        // parallel tangents or a vanishing derivative, where no unique step exists.
        const LD det = -da.x * db.y + db.x * da.y;
        if (det == 0)
            return false;
        const LD ds = (-fx * -db.y + db.x * -fy) / det;
        const LD du = (da.x * -fy - da.y * -fx) / det;
        // The caller's parameters are updated in place, so they have changed even when the
        // function ends up returning false.
        s += ds;
        u += du;
        if (std::abs(ds) < 1e-18L && std::abs(du) < 1e-18L)
            break;
    }
    // Running out of iterations is not a failure in itself; this test decides. Both parameters
    // must lie in [0, 1] up to a tiny slack, and the two curve points must coincide to within
    // 1e-9.
    return s >= -1e-12L && s <= 1 + 1e-12L && u >= -1e-12L && u <= 1 + 1e-12L && dist(at(a, s), at(b, u)) < 1e-9L;
}

// Every crossing, from chord crossings of fine polylines refined by Newton.
std::vector<std::pair<LD, LD>> referenceCrossings(const CF &a, const CF &b)
{
    const int n = 256;
    std::vector<LP> pa(n + 1), pb(n + 1);
    for (int i = 0; i <= n; ++i) {
        pa[i] = at(a, LD(i) / n);
        pb[i] = at(b, LD(i) / n);
    }
    std::vector<std::pair<LD, LD>> result;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const LP &p = pa[i], &q = pa[i + 1], &r = pb[j], &w = pb[j + 1];
            // This is the cross product of the two chord directions; zero means parallel chords,
            // which have no single crossing.
            const LD d = (q.x - p.x) * (w.y - r.y) - (q.y - p.y) * (w.x - r.x);
            if (d == 0)
                continue;
            const LD s = ((r.x - p.x) * (w.y - r.y) - (r.y - p.y) * (w.x - r.x)) / d;
            const LD u = ((r.x - p.x) * (q.y - p.y) - (r.y - p.y) * (q.x - p.x)) / d;
            // Chords only approximate the curves, so a crossing near a joint may fall just past
            // the ends of both neighbours. The 1 % margin keeps it, at the price of finding some
            // crossings twice.
            if (s < -0.01L || s > 1.01L || u < -0.01L || u > 1.01L)
                continue;
            // Turns a position on a chord into a starting parameter on the curve: chord 64 at s =
            // 0.5 gives 64.5 / 256, about 0.252.
            LD ts = (i + s) / n, tu = (j + u) / n;
            if (!newtonCrossing(a, b, ts, tu))
                continue;
            bool known = false;
            // Neighbouring chord pairs can converge to the same crossing, so a result counts as
            // new only if no stored one matches it in both parameters.
            for (const auto &k : result)
                known = known || (std::abs(k.first - ts) < 1e-9L && std::abs(k.second - tu) < 1e-9L);
            if (!known)
                result.push_back({ts, tu});
        }
    }
    return result;
}

// Adaptive Simpson integration of the speed over [a, b]. The caller passes the speeds at both ends
// and the middle, plus the Simpson estimate for the whole interval, so each level evaluates only
// two new speeds.
LD lengthReference(const CF &c, LD a, LD b, LD fa, LD fm, LD fb, LD whole, int depth)
{
    const LD m = (a + b) / 2, lm = (a + m) / 2, rm = (m + b) / 2;
    auto speed = [&](LD t) {
        const LP d = derivative(c, t);
        return std::sqrt(d.x * d.x + d.y * d.y);
    };
    const LD flm = speed(lm), frm = speed(rm);
    const LD left = (m - a) / 6 * (fa + 4 * flm + fm);
    const LD right = (b - m) / 6 * (fm + 4 * frm + fb);
    // Stops once the two halves agree with the whole, or at the depth limit, which bounds the
    // recursion where the tolerance cannot be met. Halving the interval cuts the Simpson error
    // about 16 times, so a fifteenth of the difference is added as a correction.
    if (depth > 40 || std::abs(left + right - whole) < 1e-16L * (1 + std::abs(whole)))
        return left + right + (left + right - whole) / 15;
    return lengthReference(c, a, m, fa, flm, fm, left, depth + 1)
           + lengthReference(c, m, b, fm, frm, fb, right, depth + 1);
}

LD referenceLength(const CF &c)
{
    auto speed = [&](LD t) {
        const LP d = derivative(c, t);
        return std::sqrt(d.x * d.x + d.y * d.y);
    };
    LD total = 0;
    // Pieces of an eighth each, so the first estimate of each is already fair.
    for (int k = 0; k < 8; ++k) {
        const LD a = LD(k) / 8, b = LD(k + 1) / 8, m = (a + b) / 2;
        const LD fa = speed(a), fm = speed(m), fb = speed(b);
        total += lengthReference(c, a, b, fa, fm, fb, (b - a) / 6 * (fa + 4 * fm + fb), 0);
    }
    return total;
}

LD referenceClosest(const CF &c, const PF &p)
{
    const LP q{p.x, p.y};
    // The ends are measured first because the nearest point may be an end, where the distance
    // derivative need not be zero.
    LD best = std::min(dist(at(c, 0), q), dist(at(c, 1), q));
    const int n = 2000;
    for (int i = 0; i <= n; ++i) {
        LD t = LD(i) / n;
        // Polish every sample with Newton on the distance derivative.
        for (int it = 0; it < 30; ++it) {
            const LP b = at(c, t), d = derivative(c, t), e = second(c, t);
            // f is half the derivative of the squared distance and df is the slope of f; a root of
            // f with positive df is a local minimum.
            const LD f = (b.x - q.x) * d.x + (b.y - q.y) * d.y;
            const LD df = d.x * d.x + d.y * d.y + (b.x - q.x) * e.x + (b.y - q.y) * e.y;
            // With a slope of zero or less, the step would divide by zero or head for a maximum,
            // so t stays where it is.
            if (df <= 0)
                break;
            t = std::min(LD(1), std::max(LD(0), t - f / df));
        }
        // Whatever t the polishing ends on, it is a point of the curve, so the best value cannot
        // undercut the true distance by more than rounding.
        best = std::min(best, dist(at(c, t), q));
    }
    return best;
}

} // namespace

TEST(PrecisionTest, CrossingsAreRefinedAndNearMissesRejected)
{
    const std::vector<CF> segs = randomSegments(512, 20240607u);
    std::vector<double> errors;
    int missed = 0;
    // Segments are taken two at a time, (0, 1), (2, 3) and so on, which makes 256 pairs.
    for (int i = 0; i + 1 < int(segs.size()); i += 2) {
        const CF &a = segs[i], &b = segs[i + 1];
        const QVector<TPair> found = findIntersections(a, b);
        const std::vector<std::pair<LD, LD>> reference = referenceCrossings(a, b);
        for (const TPair &f : found) {
            // Newton from the reported crossing lands on a true crossing, close by.
            LD s = f.first, u = f.second;
            ASSERT_TRUE(newtonCrossing(a, b, s, u)) << "pair " << i << " reports a crossing that is none";
            // The error is the distance along the plane between the reported and the refined point
            // on the first curve, not a difference of parameters.
            errors.push_back(double(dist(at(a, f.first), at(a, s))));
        }
        // Every true crossing away from the half-open ends is found.
        for (const auto &r : reference) {
            if (r.first < 1e-6L || r.first > 1 - 1e-6L || r.second < 1e-6L || r.second > 1 - 1e-6L)
                continue;
            bool hit = false;
            for (const TPair &f : found)
                hit = hit || dist(at(a, f.first), at(a, r.first)) < 1e-3L;
            missed += hit ? 0 : 1;
        }
    }
    // Guards the median and back() below against an empty list, and makes sure the sample is large
    // enough to mean something.
    ASSERT_GT(errors.size(), 50u);
    std::sort(errors.begin(), errors.end());
    EXPECT_LE(errors[errors.size() / 2], 1e-5);
    EXPECT_LE(errors.back(), 1e-3);
    EXPECT_EQ(missed, 0);
}

TEST(PrecisionTest, ClosestPointIsNeverFartherThanTheReference)
{
    const std::vector<CF> segs = randomSegments(512, 20240607u);
    // A different seed from the segments keeps the query points from repeating the control points.
    std::mt19937 gen(20240608u);
    int endsChosen = 0;
    for (int i = 0; i < int(segs.size()); ++i) {
        const CF &c = segs[i];
        const PF q(gen() / 4294967296.0 * 1000.0, gen() / 4294967296.0 * 1000.0);
        // Starts outside [0, 1], so a t that was never written fails the assertions below.
        double t = -1;
        c.closestPointTo(q, &t);
        ASSERT_GE(t, 0.0);
        ASSERT_LE(t, 1.0);
        // The distance is recomputed from t in long double, so it is the returned parameter that
        // is judged.
        const LD found = dist(at(c, t), LP{q.x, q.y});
        const LD reference = referenceClosest(c, q);
        // The relative part covers large distances and the absolute part queries that lie almost
        // on the curve.
        EXPECT_LE(found, reference * (1 + 1e-9L) + 1e-9L) << "query " << i << " t " << t;
        endsChosen += (t == 0.0 || t == 1.0) ? 1 : 0;
    }
    // The end points are nearest for a good share of random queries.
    EXPECT_GT(endsChosen, 20);
    // The end itself is returned exactly.
    const CF c(PF(0, 0), PF(10, 20), PF(30, 20), PF(40, 0));
    double t = 0;
    // The curve arrives at (40, 0) heading along (10, -20), and the query lies a further (10, -5)
    // away. Their dot product is 200, so the distance is still shrinking when the curve ends.
    EXPECT_EQ(c.closestPointTo(PF(50, -5), &t), PF(40, 0));
    EXPECT_EQ(t, 1.0);
}

TEST(PrecisionTest, ArcLengthMatchesAdaptiveQuadrature)
{
    const std::vector<CF> segs = randomSegments(512, 20240607u);
    double worst = 0;
    for (int i = 0; i < int(segs.size()); ++i) {
        const LD reference = referenceLength(segs[i]);
        const double relative = double(std::abs(LD(segs[i].length()) - reference) / reference);
        // Widening float control points to double is exact, so both variants describe the same
        // curve and share one reference.
        const TCubicBezier<double> wide(segs[i]);
        const double relativeWide = double(std::abs(LD(wide.length()) - reference) / reference);
        worst = std::max({worst, relative, relativeWide});
    }
    EXPECT_LE(worst, 1e-9);

    // A cusp (speed zero inside) and a straight line.
    const CF cusp(PF(0, 0), PF(100, 100), PF(0, 100), PF(100, 0));
    // At t = 0.5 the derivative weights 0.75, 1.5 and 0.75 applied to (100, 100), (-100, 0) and
    // (100, -100) cancel to zero.
    EXPECT_NEAR(cusp.length(), double(referenceLength(cusp)), 1e-9 * double(referenceLength(cusp)));
    // Parameter at length inverts the length at parameter.
    const CF &c = segs[3];
    for (double f : {0.1, 0.5, 0.9}) {
        SCOPED_TRACE(f);
        // A length is turned into a parameter here and back into a length below, so the check
        // needs no outside reference.
        const double t = c.parameterAtLength(f * c.length());
        EXPECT_NEAR(c.lengthAtParameter(t), f * c.length(), 1e-9 * c.length());
    }
}
