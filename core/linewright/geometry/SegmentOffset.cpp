/*
 * Builds the cubic pieces that run beside one cubic segment. offsetSegment leaves straight lines
 * and arcs to the curve's own offset and sends other segments through attempt, which halves them
 * on a small stack until the pieces pass. offsetControlPolygon shifts one piece and has
 * isOffsetAcceptable judge it, while a tiny hairpin goes to semicircleOffset. If the stack or the
 * output array fills up, the whole attempt starts over with a looser tolerance, and what the last
 * one leaves on the stack is offset without being judged.
 */
#include "geometry/SegmentOffset.h"

#include <algorithm>
#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using PF = TPoint2D<float>;
using PD = TPoint2D<double>;

// Nine halvings in a row without a finished piece fill the stack, which ends the attempt.
const int kMaxStack = 10;
const double kPi = 3.141592653589793;
// Twice the handle factor of a quarter circle.
const double kHalfCircleHandle = 1.103830048988;

PD wide(const PF &p)
{
    return PD(p.x, p.y);
}

struct PieceStack
{
    TCubicBezier<float> pieces[kMaxStack];
    int size = 0;
};

enum AttemptEnd
{
    AttemptDone,
    AttemptOutOfRoom
};

AttemptEnd attempt(const TCubicBezier<float> &segment, double da, double db, double tolerance, TCubicBezier<float> *out,
                   int capacity, int &emitted, PieceStack &stack)
{
    stack.size = 0;
    stack.pieces[stack.size++] = segment;
    emitted = 0;
    // Reserves one output slot per waiting piece, which also keeps out[emitted] in range for the
    // call below.
    while (stack.size < kMaxStack && emitted + stack.size <= capacity) {
        const TCubicBezier<float> top = stack.pieces[stack.size - 1];
        const PieceOffsetResult r = offsetControlPolygon(top, out[emitted], da, db, tolerance);
        if (r == OffsetAccepted) {
            ++emitted;
            --stack.size;
        } else if (r == OffsetDropped) {
            --stack.size;
        } else if (r == OffsetSemicircle && emitted <= capacity - 3) {
            if (semicircleOffset(top, da, out + emitted))
                emitted += 2;
            --stack.size;
        } else {
            TCubicBezier<float> first, second;
            top.divide(0.5, first, second);
            // The first half goes on top, so pieces are finished in curve order.
            stack.pieces[stack.size - 1] = second;
            stack.pieces[stack.size++] = first;
        }
        if (stack.size == 0)
            return AttemptDone;
    }
    return AttemptOutOfRoom;
}

} // namespace

int offsetSegment(const TCubicBezier<float> &segment, double da, double db, double tolerance, TCubicBezier<float> *out,
                  int capacity)
{
    if (!out || capacity <= 0)
        return 0;
    // With all four points equal there is no direction to take a normal from.
    if (segment.p0 == segment.p1 && segment.p1 == segment.p2 && segment.p2 == segment.p3)
        return 0;
    if (segment.isStraight() || segment.isArc()) {
        out[0] = segment.offset(static_cast<float>(da), static_cast<float>(db));
        return 1;
    }
    double tau = tolerance;
    PieceStack stack;
    int emitted = 0;
    for (;;) {
        // A retry begins again at out[0]. From a tolerance of 0.1 the eighth and last attempt runs
        // at about 1.71, as the next step would give 2.56.
        if (attempt(segment, da, db, tau, out, capacity, emitted, stack) == AttemptDone)
            return emitted;
        tau *= 1.5;
        // The negated test also ends a NaN tolerance.
        if (!(tau <= 2.0))
            break;
    }
    // Out of room at every tolerance: what is left is offset as it stands.
    while (stack.size > 0 && emitted < capacity) {
        const TCubicBezier<float> top = stack.pieces[--stack.size];
        // A piece that still needs a split counts too, because its shifted polygon has already
        // been written to out.
        const PieceOffsetResult r = offsetControlPolygon(top, out[emitted], da, db, tau);
        if (r == OffsetAccepted || r == OffsetNeedsSplit)
            ++emitted;
    }
    return emitted;
}

PieceOffsetResult offsetControlPolygon(const TCubicBezier<float> &piece, TCubicBezier<float> &out, double da, double db,
                                       double tolerance)
{
    Q_UNUSED(db);
    const double d = da;
    const PF c[4] = {piece.p0, piece.p1, piece.p2, piece.p3};
    PD q[4];
    int map[4];
    int count = 0;
    q[count++] = wide(c[0]);
    map[0] = 0;
    for (int i = 1; i < 4; ++i) {
        if (c[i] != c[i - 1])
            q[count++] = wide(c[i]);
        // Repeated neighbours share one entry, since an edge of no length has no normal. With p0
        // == p1, q holds p0, p2, p3 and map is 0, 0, 1, 2, so both equal points move to the same
        // place.
        map[i] = count - 1;
    }
    if (count == 1)
        return OffsetDropped;

    // The ends lie on the piece, so ends a tenth of the distance apart already
    // make its box too big; the box itself is dear and rarely needed.
    const double small = 0.1 * d;
    if (count == 4 && std::abs(double(c[0].x) - c[3].x) < small && std::abs(double(c[0].y) - c[3].y) < small) {
        const QRectF b = piece.boundingBox();
        if (b.width() < 0.1 * d && b.height() < 0.1 * d) {
            // The angle test compares dot^2 with the product of both squared lengths.
            const float l = ((c[0].x - c[1].x) * (c[0].x - c[1].x) + (c[0].y - c[1].y) * (c[0].y - c[1].y))
                            * ((c[2].x - c[3].x) * (c[2].x - c[3].x) + (c[2].y - c[3].y) * (c[2].y - c[3].y));
            const float dot = (c[0] - c[1]).dotProduct(c[2] - c[3]);
            // True when the end tangents differ by more than 90 but less than about 153 degrees.
            if (dot < 0 && dot * dot < 0.8f * l)
                return OffsetSemicircle;
        }
    }

    PD s[4];
    PD n = normalTo(PD(q[1] - q[0])).normalized();
    s[0] = q[0] + n * d;
    for (int i = 1; i < count - 1; ++i) {
        const PD n2 = normalTo(PD(q[i + 1] - q[i])).normalized();
        // An inner corner moves to where its two shifted edges meet. At a right angle r is 1 and
        // the corner moves by (n + n2) * d, about 1.41 d. Edges that double back make r zero, so
        // the first normal is used alone.
        const double r = 1.0 + n.dotProduct(n2);
        if (std::abs(r) <= 1e-12)
            s[i] = q[i] + n * d;
        else
            s[i] = q[i] + (n + n2) * (d / r);
        n = n2;
    }
    s[count - 1] = q[count - 1] + n * d;
    out = TCubicBezier<float>(PF(s[map[0]]), PF(s[map[1]]), PF(s[map[2]]), PF(s[map[3]]));
    return isOffsetAcceptable(piece, out, d, tolerance) ? OffsetAccepted : OffsetNeedsSplit;
}

bool isOffsetAcceptable(const TCubicBezier<float> &piece, const TCubicBezier<float> &offsetPiece, double d,
                        double tolerance)
{
    const double d2 = d * d;
    for (double t : {0.25, 0.5, 0.75}) {
        const PD a = wide(piece.pointAtParameter(t));
        const PD o = wide(offsetPiece.pointAtParameter(t));
        // With d = 10 and a tolerance of 0.1 the squared distance must lie between 90 and 110.
        // Written negated so that NaN is refused.
        if (!(std::abs((a - o).lengthSquared() - d2) <= d2 * tolerance))
            return false;
        // The slide along the unit normal N, over |N.x| + |N.y|: both scale
        // with the derivative, so it needs no normalizing.
        const PD derivative = wide(piece.firstDerivativeAtParameter(t));
        // This sum is up to 1.41 times the derivative's length, so slides on diagonals are judged
        // more leniently. A zero derivative has no direction and skips the test.
        const double l = std::abs(derivative.x) + std::abs(derivative.y);
        if (l != 0.0
            && std::abs((a.y - o.y) * -derivative.y - (a.x - o.x) * derivative.x) / l > std::abs(d * tolerance))
            return false;
    }
    return true;
}

bool semicircleOffset(const TCubicBezier<float> &piece, double d, TCubicBezier<float> *out)
{
    const PD p0 = wide(piece.p0), p1 = wide(piece.p1), p2 = wide(piece.p2), p3 = wide(piece.p3);
    PD n0 = normalTo(PD(p1 - p0));
    if (n0.lengthSquared() <= 1e-12)
        return false;
    n0 = n0.normalized();
    PD n2 = normalTo(PD(p3 - p2));
    if (n2.lengthSquared() <= 1e-12)
        return false;
    n2 = n2.normalized();
    PD n1 = ((p0 - p1) + (p3 - p2)).normalized();
    // Angles are kept as fractions of a half turn; the clamp stops rounding from pushing acos out
    // of its domain.
    double a0 = std::acos(std::min(1.0, std::max(-1.0, n0.dotProduct(n1)))) / kPi;
    double a1 = std::acos(std::min(1.0, std::max(-1.0, n1.dotProduct(n2)))) / kPi;
    double sign = 1.0;
    // The bisector lies between the end normals only when the piece turns towards them. Otherwise
    // the two angles exceed a half turn together, so it is flipped and the handles run the other
    // way round.
    if (a0 + a1 > 1.0) {
        n1 = -n1;
        a0 = 1.0 - a0;
        a1 = 1.0 - a1;
        sign = -1.0;
    }
    const PD c[3] = {p0 + n0 * d, (p0 + p3) / 2.0 + n1 * d, p3 + n2 * d};
    const PD normals[3] = {n0, n1, n2};
    const double angles[2] = {a0, a1};
    // Handle length grows linearly with the angle. A piece turning 120 degrees gives two arcs with
    // fractions of 1/3 and handles of about 0.37 d.
    const double kappa = sign * kHalfCircleHandle * d;
    for (int i = 0; i < 2; ++i) {
        const PD h0 = c[i] + normalTo(PD(normals[i] * (kappa * angles[i])));
        const PD h1 = c[i + 1] - normalTo(PD(normals[i + 1] * (kappa * angles[i])));
        out[i] = TCubicBezier<float>(PF(c[i]), PF(h0), PF(h1), PF(c[i + 1]));
    }
    return true;
}

} // namespace Linewright
} // namespace Oberline
