#pragma once

#include "geometry/IntrusivePointer.h"

#include <QFlags>

namespace Oberline {
namespace Linewright {

class Shape;

// What a hit test is asked. The hit tests of the kernel read only the tolerance;
// flags and shape travel with the request for the caller.
class HitContext
{
public:
    enum Flag
    {
        Shapes = 1,
        Knots = 2,
        Handles = 4,
        Segments = 8,
        Interiors = 16,
        AllFlags = Shapes | Knots | Handles | Segments | Interiors
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    // The shape handle's members are out of line so that Shape may stay incomplete here.
    HitContext(Flags flags = AllFlags, double tolerance = 0.0);
    HitContext(Flags flags, double tolerance, const IntrusivePointer<Shape> &shape);
    HitContext(const HitContext &other);
    HitContext &operator=(const HitContext &other);
    ~HitContext();

    Flags flags;
    IntrusivePointer<Shape> shape;
    double tolerance;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(HitContext::Flags)

} // namespace Linewright
} // namespace Oberline
