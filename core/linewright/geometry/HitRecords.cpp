/*
 * Holds the constructors, copy operations and destructors of the two hit-test records, placed
 * where Shape's definition is included for their handles.
 */
#include "geometry/HitContext.h"
#include "geometry/HitInfo.h"

#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

HitContext::HitContext(Flags f, double t)
    : flags(f)
    , tolerance(t)
{
}

HitContext::HitContext(Flags f, double t, const IntrusivePointer<Shape> &s)
    : flags(f)
    , shape(s)
    , tolerance(t)
{
}

HitContext::HitContext(const HitContext &other) = default;
HitContext &HitContext::operator=(const HitContext &other) = default;
HitContext::~HitContext() = default;

// Zeroed indices look like a hit on the first contour or knot; kind is what marks the record as
// empty.
HitInfo::HitInfo()
    : kind(Nothing)
    , contour(0)
    , segment(0)
    , knot(0)
    , controlPoint(0)
    , parameter(0.0)
{
}

HitInfo::HitInfo(const HitInfo &other) = default;
HitInfo &HitInfo::operator=(const HitInfo &other) = default;
HitInfo::~HitInfo() = default;

} // namespace Linewright
} // namespace Oberline
