/*
 * Fits a run of points with cubic segments by least squares, splitting where one segment is not
 * enough. Points first get parameters from their spacing; estimateSegment then finds handle
 * lengths along the given tangents, and maximumFitError measures the result and picks a split
 * point. A near miss has its parameters refined and is fitted again, while other failures recurse
 * into two halves that share the split point. The left half is done first, so segments reach the
 * path in point order.
 */
#include "geometry/CurveFitting.h"

#include "geometry/Path.h"

#include <QVarLengthArray>

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using PF = TPoint2D<float>;
using Parameters = QVarLengthArray<double, 256>;

// Halving a run always leaves fewer points, but a run of coincident points never
// fits; the limit keeps such input from recursing without end.
const int kMaxFitDepth = 64;

double dot(const PF &a, const PF &b)
{
    return double(a.x) * b.x + double(a.y) * b.y;
}

// Solves the 2x2 normal equations for the two handle lengths. The end points and tangent
// directions stay fixed, so alphaL and alphaR are the only unknowns.
TCubicBezier<float> estimateSegment(const PF *pts, int n, const double *u, const PF &t1, const PF &t2)
{
    double c00 = 0.0, c01 = 0.0, c11 = 0.0, x0 = 0.0, x1 = 0.0;
    const PF &first = pts[0];
    const PF &last = pts[n - 1];
    for (int k = 0; k < n; ++k) {
        const double t = u[k];
        const double mt = 1.0 - t;
        const double b1 = 3.0 * t * mt * mt;
        const double b2 = 3.0 * t * t * mt;
        const PF a1 = t1 * b1;
        const PF a2 = t2 * b2;
        c00 += dot(a1, a1);
        c01 += dot(a1, a2);
        c11 += dot(a2, a2);
        // What is left of the point after the curve whose handles sit on its end points; the
        // handles have to make up this rest.
        const PF tmp = pts[k] - (first * (mt * mt * mt + b1) + last * (b2 + t * t * t));
        x0 += dot(a1, tmp);
        x1 += dot(a2, tmp);
    }
    const double det = c00 * c11 - c01 * c01;
    double alphaL = 0.0, alphaR = 0.0;
    if (det != 0.0) {
        alphaL = (x0 * c11 - x1 * c01) / det;
        alphaR = (c00 * x1 - x0 * c01) / det;
    }
    // A tiny or negative length would collapse a handle or turn it against its tangent. If either
    // fails, or det was zero, both become a third of the chord: 3 for a chord of 9.
    const double len = (last - first).length();
    // The negated test also catches NaN lengths.
    if (!(alphaL >= 1e-6 * len) || !(alphaR >= 1e-6 * len))
        alphaL = alphaR = len / 3.0;
    return TCubicBezier<float>(first, first + t1 * alphaL, last + t2 * alphaR, last);
}

// Largest squared error over the interior points, the later point winning ties.
double maximumFitError(const PF *points, int first, int last, const TCubicBezier<float> &c, const double *u, int &split)
{
    double worst = 0.0;
    // The middle stands if no error compares as a number, as with NaN points.
    split = (first + last) / 2;
    for (int i = first + 1; i < last; ++i) {
        const PF q = c.pointAtParameter(u[i - first]);
        const double e = (q - points[i]).lengthSquared();
        if (e >= worst) {
            worst = e;
            split = i;
        }
    }
    return worst;
}

// One Newton step towards the parameter where the gap between curve and point is perpendicular to
// the tangent, which holds at the nearest curve point.
double refineFitParameter(const TCubicBezier<float> &c, const PF &p, double t)
{
    const TPoint2D<double> d = TPoint2D<double>(c.pointAtParameter(t)) - TPoint2D<double>(p);
    const TPoint2D<double> q1(c.firstDerivativeAtParameter(t));
    const TPoint2D<double> q2(c.secondDerivativeAtParameter(t));
    const double numerator = d.dotProduct(q1);
    const double denominator = q1.dotProduct(q1) + d.dotProduct(q2);
    if (denominator == 0.0)
        return t;
    return t - numerator / denominator;
}

void fitRun(const PF *points, int first, int last, const PF &startTangent, const PF &endTangent, double tolerance,
            Path *path, int depth)
{
    const int n = last - first + 1;
    if (n < 2)
        return;
    // Two points leave nothing to measure. At the depth limit the run's interior points are passed
    // over, but the segment still joins both ends.
    if (n == 2 || depth >= kMaxFitDepth) {
        const double dist = (points[last] - points[first]).length() / 3.0;
        path->addSegment(TCubicBezier<float>(points[first], points[first] + startTangent * dist,
                                             points[last] + endTangent * dist, points[last]),
                         false);
        return;
    }
    int split = first;
    {
        // Chord-length parameters: points at running distances 0, 3 and 4 get 0, 0.75 and 1. If
        // all points coincide, the total is 0 and even spacing avoids the division. The enclosing
        // block releases the arrays before the recursion, including heap storage for runs over 256
        // points.
        Parameters u(n);
        u[0] = 0.0;
        for (int k = 1; k < n; ++k)
            u[k] = u[k - 1] + (points[first + k] - points[first + k - 1]).length();
        const double total = u[n - 1];
        for (int k = 1; k < n; ++k)
            u[k] = total > 0.0 ? u[k] / total : double(k) / (n - 1);

        TCubicBezier<float> segment = estimateSegment(points + first, n, u.data(), startTangent, endTangent);
        double err = maximumFitError(points, first, last, segment, u.data(), split);
        // The comparison is strict, so a tolerance of 0 rejects even an exact fit and the run is
        // split down to point pairs.
        if (tolerance > err) {
            path->addSegment(segment, false);
            return;
        }
        // With tolerance 4, an error of 10 gets up to four refinement passes, while 20 goes
        // straight to the split.
        if (tolerance * tolerance > err) {
            Parameters refined(n);
            for (int pass = 0; pass < 4; ++pass) {
                for (int k = 0; k < n; ++k)
                    refined[k] = refineFitParameter(segment, points[first + k], u[k]);
                segment = estimateSegment(points + first, n, refined.data(), startTangent, endTangent);
                err = maximumFitError(points, first, last, segment, refined.data(), split);
                if (tolerance > err) {
                    path->addSegment(segment, false);
                    return;
                }
                for (int k = 0; k < n; ++k)
                    u[k] = refined[k];
            }
        }
    }
    // The split must lie strictly inside the run: both halves then have fewer points, and the
    // tangent below can read a neighbour on either side.
    if (split <= first || split >= last)
        split = (first + last) / 2;
    // The sum reduces to half the step from the next point back to the previous one, so c points
    // into the left half. It serves there as end tangent and, negated, as start tangent of the
    // right half, which keeps the joint smooth.
    const PF c = (((points[split - 1] - points[split]) + (points[split] - points[split + 1])) / 2.0).normalized();
    fitRun(points, first, split, startTangent, c, tolerance, path, depth + 1);
    fitRun(points, split, last, -c, endTangent, tolerance, path, depth + 1);
}

} // namespace

void FitPathToPoints(const TPoint2D<float> *points, int first, int last, const TPoint2D<float> &startTangent,
                     const TPoint2D<float> &endTangent, double tolerance, Path *path)
{
    if (!points || !path || last <= first || first < 0)
        return;
    fitRun(points, first, last, startTangent, endTangent, tolerance, path, 0);
}

} // namespace Linewright
} // namespace Oberline
