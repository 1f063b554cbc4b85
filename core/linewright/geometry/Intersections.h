#pragma once

#include "geometry/TCubicBezier.h"

#include <QVector>

namespace Oberline {
namespace Linewright {

class Path;

// Two parameters of one crossing: first on the first curve or path, second on the other.
struct TPair
{
    TPair() = default;
    TPair(double f, double s)
        : first(f)
        , second(s)
    {
    }

    double first = 0.0;
    double second = 0.0;
};

// Crossings of two segments by subdivision, as (parameter on a, parameter on b).
// A crossing at parameter 1 of either segment belongs to the following segment.
QVector<TPair> findIntersections(const TCubicBezier<float> &a, const TCubicBezier<float> &b);

// Path parameter pairs; a == b searches for self-intersections. With closePaths
// an open path also contributes its closing chord.
QVector<TPair> findIntersections(const Path *a, const Path *b, bool closePaths);

// Crossings of different segments of one path, each reported from both sides.
QVector<TPair> findIntersections(const Path *p, bool closePaths);

// Internals of the segment search, visible for tests: the per-segment split depth
// and the overlap test of control boxes (touching boxes overlap).
int subdivisionDepth(const TCubicBezier<float> &c);
bool controlBoxesOverlap(const TCubicBezier<double> &a, const TCubicBezier<double> &b);

} // namespace Linewright
} // namespace Oberline
