#pragma once

#include "geometry/TPoint2D.h"

namespace Oberline {
namespace Linewright {

// One elliptical arc. A point at parametric angle a is
// centre + R(rotation) * (radius.x * cos a, radius.y * sin a); a positive sweep
// runs toward increasing angles (clockwise on screen). Only centre, radius,
// rotation, startAngle, sweep and end take part in drawing.
class Arc
{
public:
    Arc()
        : radius(0.0f, 0.0f)
        , rotation(0.0)
    {
    }

    Arc &fromCentreRadiusAndAngles(const TPoint2D<float> &centre, double radius, double startAngle, double sweep);
    Arc &fromCentreStartAndEnd(const TPoint2D<float> &centre, const TPoint2D<float> &start, const TPoint2D<float> &end,
                               bool positive);
    Arc &fromStartTangentAndEnd(const TPoint2D<float> &start, const TPoint2D<float> &tangent,
                                const TPoint2D<float> &end);
    Arc &fromStartMiddleAndEnd(const TPoint2D<float> &start, const TPoint2D<float> &middle, const TPoint2D<float> &end);
    // SVG endpoint parameterisation; xAxisRotation in degrees, flags 0 or 1.
    Arc &fromSVG(double rx, double ry, double xAxisRotation, int largeArc, int sweepFlag, const TPoint2D<float> &start,
                 const TPoint2D<float> &end);

    TPoint2D<float> start;
    TPoint2D<float> end;
    TPoint2D<float> centre;
    TPoint2D<float> radius;
    // Direction of travel at start, and the direction from end back along the arc.
    TPoint2D<float> startTangent;
    TPoint2D<float> endTangent;
    double startAngle;
    double endAngle;
    double sweep;
    double rotation;

private:
    void setTangentsBySweep(bool positive);
};

} // namespace Linewright
} // namespace Oberline
