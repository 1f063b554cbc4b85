#pragma once

#include "geometry/TPoint2D.h"

namespace Oberline {
namespace Linewright {

class Path;

// Fits points[first] ... points[last] with cubic segments appended to path. The
// start tangent leaves points[first]; the end tangent points from points[last]
// back into the curve. A fit is accepted when the largest squared distance of a
// point from its curve point is below tolerance.
void FitPathToPoints(const TPoint2D<float> *points, int first, int last, const TPoint2D<float> &startTangent,
                     const TPoint2D<float> &endTangent, double tolerance, Path *path);

} // namespace Linewright
} // namespace Oberline
