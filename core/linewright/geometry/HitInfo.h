#pragma once

#include "geometry/IntrusivePointer.h"
#include "geometry/TPoint2D.h"

namespace Oberline {
namespace Linewright {

class Shape;

// What a hit test reports. A test writes only the fields it names.
class HitInfo
{
public:
    enum Kind
    {
        Nothing = 0,
        Body = 1,
        ControlPoint = 3,
        Segment = 4
    };

    HitInfo();
    HitInfo(const HitInfo &other);
    HitInfo &operator=(const HitInfo &other);
    ~HitInfo();

    int kind;
    IntrusivePointer<Shape> layer;
    IntrusivePointer<Shape> group;
    IntrusivePointer<Shape> shape;
    int contour;
    int segment;
    int knot;
    int controlPoint;
    double parameter;
    TPoint2D<float> position;
    IntrusivePointer<Shape> resumeAfter;
};

} // namespace Linewright
} // namespace Oberline
