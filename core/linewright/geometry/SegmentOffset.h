#pragma once

#include "geometry/TCubicBezier.h"

namespace Oberline {
namespace Linewright {

enum PieceOffsetResult
{
    OffsetAccepted = 0,
    OffsetDropped = 1,
    OffsetNeedsSplit = 2,
    OffsetSemicircle = 3
};

// Cubic pieces running at distance da (start) to db (end) beside the segment, on
// the side of the normal (-T.y, T.x); at most capacity pieces, in curve order.
int offsetSegment(const TCubicBezier<float> &segment, double da, double db, double tolerance, TCubicBezier<float> *out,
                  int capacity);

// One attempt on one piece: its control polygon offset edge by edge.
PieceOffsetResult offsetControlPolygon(const TCubicBezier<float> &piece, TCubicBezier<float> &out, double da, double db,
                                       double tolerance);
// Distance and sliding checked at t = 0.25, 0.5 and 0.75.
bool isOffsetAcceptable(const TCubicBezier<float> &piece, const TCubicBezier<float> &offsetPiece, double d,
                        double tolerance);
// A tiny hairpin replaced by two arcs around it, into out[0] and out[1].
bool semicircleOffset(const TCubicBezier<float> &piece, double d, TCubicBezier<float> *out);

} // namespace Linewright
} // namespace Oberline
