/*
 * Cuts, welds and remaps shapes that run across the seams between islands, which are the contours
 * of the path shapes in m_layer. addIslandEdge records a seam as two twin segments, and the
 * transform of each carries points from its own island's space to its twin's. The splitting and
 * mapping methods find the island under a point as a Path address and look for records with that
 * address, so recorded paths must be the very objects the layer holds. modifyShape chains closing,
 * splitting and clipping for fills and otherwise just splits.
 */
#include "shapes/UVIslandClipper.h"

#include "geometry/BooleanOp.h"
#include "geometry/LineGeometry.h"
#include "svg/SVGWriter.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Oberline {
namespace Linewright {

namespace {

using PF = TPoint2D<float>;

double dist2(const PF &a, const PF &b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return dx * dx + dy * dy;
}

PF mapped(const QTransform &t, const PF &p)
{
    return PF(t.map(QPointF(p.x, p.y)));
}

// A zero vector comes back unchanged, so callers that offset along the result then move nothing.
PF normalised(const PF &v)
{
    const double l = std::sqrt(double(v.x) * v.x + double(v.y) * v.y);
    return l > 0 ? PF(v.x / l, v.y / l) : v;
}

// Limit for the sum of two squared distances in splitShapeAtSeams. Ends 50 away from both edge
// midpoints give 5000 and pass; 60 away gives 7200 and fails.
const double kSeamSearch = 5625.0; // 75 squared

} // namespace

UVIslandClipper::UVIslandClipper()
    : m_records(new Records)
{
}

// The copy uses the same Records object, so an edge added through one clipper shows up in the
// other. The base is default-constructed, so its state is not taken over.
UVIslandClipper::UVIslandClipper(const UVIslandClipper &other)
    : ShapeModifier()
    , m_layer(other.m_layer)
    , m_records(other.m_records)
{
}

UVIslandClipper::~UVIslandClipper() = default;

QVector<const UVSegment *> UVIslandClipper::segments() const
{
    QVector<const UVSegment *> out;
    for (const UVSegment *s : m_records->list)
        out.append(s);
    return out;
}

void UVIslandClipper::addIslandEdge(IntrusivePointer<Path> path1, int s1, IntrusivePointer<Path> path2, int s2,
                                    bool reversed)
{
    if (!path1 || !path2 || s1 < 0 || s1 >= path1->numSegments() || s2 < 0 || s2 >= path2->numSegments()) {
        std::printf("ERROR: Mapping UV island edge %d to %d\n", s1, s2);
        return;
    }
    auto build = [](IntrusivePointer<Path> path, int index, bool backwards) {
        UVSegment *r = new UVSegment;
        const TCubicBezier<float> c = path->segment(index);
        r->path = path;
        r->index = index;
        // Unless reversed, an edge runs from p3 to p0, against its path. The twins' starts must be
        // the matching ends of the seam, because the transform maps start to start and end to end.
        r->start = backwards ? c.p0 : c.p3;
        r->end = backwards ? c.p3 : c.p0;
        const PF d = r->end - r->start;
        r->length = std::sqrt(double(d.x) * d.x + double(d.y) * d.y);
        r->direction = r->length > 0 ? PF(d.x / r->length, d.y / r->length) : d;
        return r;
    };
    UVSegment *a = build(path1, s1, false);
    UVSegment *b = build(path2, s2, reversed);
    // The searches follow twin without a null check, so both halves have to be linked and listed
    // together.
    a->twin = b;
    b->twin = a;
    const PF dA = a->end - a->start, dB = b->end - b->start;
    // QTransform applies the last call first: a point is moved by minus a's start, rotated,
    // scaled, then moved to b's start. With a from (0, 0) to (10, 0) and b from (100, 0) to (100,
    // 20) the scale is 2 and the angle 90 degrees, so (10, 0) lands on (100, 20).
    QTransform t;
    t.translate(b->start.x, b->start.y);
    // An edge without length has no scale: its twin is reached by translation.
    if (a->length > 0 && b->length > 0) {
        const double scale = b->length / a->length;
        t.scale(scale, scale);
        const float angle = float(std::atan2(dB.y, dB.x)) - float(std::atan2(dA.y, dA.x));
        t.rotate(double(angle * 180.0f) / M_PI);
    }
    t.translate(-a->start.x, -a->start.y);
    a->transform = t;
    // Always invertible, since the scale is positive when there is one and the rest is rotation
    // and translation.
    b->transform = t.inverted();
    m_records->list.append(a);
    m_records->list.append(b);
    m_records->needsSort = true;
    std::printf("Mapping UV island edge %d to %d (%s)\n", s1, s2, reversed ? "R" : "F");
}

// Looks at the first contour of each path shape, in layer order, so the first match wins where
// islands overlap. The returned pointer does not own the path; null means the point lies on no
// island.
Path *UVIslandClipper::clipPathContaining(const PF &p) const
{
    if (!m_layer)
        return nullptr;
    for (const ShapeIP &s : m_layer->shapes()) {
        const IntrusivePointer<PathShape> ps = s ? s->asPathShape() : IntrusivePointer<PathShape>();
        if (!ps || ps->numContours() == 0)
            continue;
        const IntrusivePointer<Path> c = ps->contour(0);
        if (c && c->contains(p, Qt::WindingFill))
            return c.data();
    }
    return nullptr;
}

const UVSegment *UVIslandClipper::nearestSegmentToPoint(const PF &p) const
{
    const UVSegment *best = nullptr;
    double bestDistance = 1e20;
    for (const UVSegment *r : m_records->list) {
        const double proj = r->direction.dotProduct(p - r->start);
        // Accepts points up to one edge length beyond either end: for length 10 the projection
        // must lie between -10 and 20. An edge without length never passes.
        if (!(proj > -r->length && proj < 2 * r->length))
            continue;
        // Distance is taken to the midpoint, not to the nearest spot on the edge, and stays
        // squared because it is only compared.
        const double d = dist2(r->midpoint(), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = r;
        }
    }
    return best;
}

// Considers only edges leading from path1 to path2 and scores both sides together, which picks the
// right seam when two islands share several.
const UVSegment *UVIslandClipper::nearestSegmentToPoint(const PF &p1, const Path *path1, const PF &p2,
                                                        const Path *path2) const
{
    const UVSegment *best = nullptr;
    double bestDistance = 1e20;
    for (const UVSegment *r : m_records->list) {
        if (r->path.data() != path1 || r->twin->path.data() != path2)
            continue;
        const double proj = r->direction.dotProduct(p1 - r->start);
        if (!(proj > -r->length && proj < 2 * r->length))
            continue;
        const double d = dist2(r->midpoint(), p1) + dist2(r->twin->midpoint(), p2);
        if (d < bestDistance) {
            bestDistance = d;
            best = r;
        }
    }
    return best;
}

// Rescues a point that lies just off every island. Within 0.2 of the nearest edge it is mirrored
// to the other side and counted as part of that edge's island: 0.1 outside becomes 0.1 inside. The
// caller's point is changed in place.
Path *UVIslandClipper::catchEdgePoint(Path *path, PF &p) const
{
    if (path)
        return path;
    const UVSegment *r = nearestSegmentToPoint(p);
    if (r && distanceToLine(p, r->start, r->end) < 0.2) {
        p = reflectOver(p, r->start, r->end);
        return r->path.data();
    }
    return nullptr;
}

bool UVIslandClipper::crossesIslands(ShapeIP shape) const
{
    const IntrusivePointer<PathShape> ps = shape ? shape->asPathShape() : IntrusivePointer<PathShape>();
    if (!ps)
        return false;
    for (const IntrusivePointer<Path> &c : ps->contours()) {
        if (!c)
            continue;
        // Null stands for being off all islands and is compared like any island, so a step from an
        // island to empty space also counts as a crossing. Only knots are tested, not the curve
        // between them.
        const Path *previous = c->numKnots() > 0 ? clipPathContaining(c->knot(0).point) : nullptr;
        for (int i = 1; i < c->numKnots(); ++i) {
            const Path *current = clipPathContaining(c->knot(i).point);
            if (current != previous)
                return true;
            previous = current;
        }
    }
    return false;
}

// Moves the point over its nearest edge even when it already lies on an island, unlike
// adjustPoints, which leaves such knots alone.
PF UVIslandClipper::adjustPoint(const PF &p) const
{
    const UVSegment *r = nearestSegmentToPoint(p);
    return r ? mapped(r->transform, p) : p;
}

void UVIslandClipper::adjustPoints(IntrusivePointer<Path> path) const
{
    if (!path)
        return;
    for (int i = 0; i < path->numKnots(); ++i) {
        Path::Knot k = path->knot(i);
        if (pointIsOnAnIsland(k.point))
            continue;
        PF q[3] = {k.in, k.point, k.out};
        // Each of the three points looks up its own nearest edge, so a handle may be carried by
        // another transform than its knot.
        for (PF &x : q) {
            if (const UVSegment *r = nearestSegmentToPoint(x))
                x = mapped(r->transform, x);
        }
        k.setPoints(q[0], q[1], q[2]);
        path->setKnot(i, k);
    }
}

void UVIslandClipper::sortRecords() const
{
    if (!m_records->needsSort)
        return;
    // Sorted by path address, then segment index; edges with equal keys keep the order they were
    // added in. std::less gives unrelated pointers a total order, which a plain comparison does
    // not promise.
    std::stable_sort(m_records->list.begin(), m_records->list.end(), [](const UVSegment *a, const UVSegment *b) {
        if (a->path.data() != b->path.data())
            return std::less<const Path *>()(a->path.data(), b->path.data());
        return a->index < b->index;
    });
    m_records->needsSort = false;
}

ShapeIP UVIslandClipper::splitShapeAtSeams(ShapeIP shape, bool markSeams) const
{
    sortRecords();
    const IntrusivePointer<PathShape> ps = shape ? shape->asPathShape() : IntrusivePointer<PathShape>();
    if (!ps)
        return shape;
    QVector<IntrusivePointer<Path>> pieces;
    bool crossed = false;
    for (const IntrusivePointer<Path> &C : ps->contours()) {
        if (!C)
            continue;
        IntrusivePointer<Path> current(Path::create());
        // Marks where this contour's pieces begin, so that its tail can find its first piece
        // below.
        const int first = pieces.size();
        for (int si = 0; si < C->numSegments(); ++si) {
            TCubicBezier<float> S = C->segment(si);
            // May shift S.p0 and S.p3 slightly. The shift reaches the output only if some segment
            // crosses, since otherwise the original shape is returned.
            Path *i0 = catchEdgePoint(clipPathContaining(S.p0), S.p0);
            Path *i3 = catchEdgePoint(clipPathContaining(S.p3), S.p3);
            bool found = false;
            TCubicBezier<float> left, right;
            if (i0 && i3 && i0 != i3) {
                // Set as soon as the ends lie on different islands. If no recorded edge joins
                // them, the segment is added whole.
                crossed = true;
                double bestDistance = kSeamSearch, bestMiss = 1e20;
                for (const UVSegment *R : m_records->list) {
                    if (R->path.data() != i0 || R->twin->path.data() != i3)
                        continue;
                    const double d = dist2(R->twin->midpoint(), S.p3) + dist2(R->midpoint(), S.p0);
                    if (!(d < bestDistance))
                        continue;
                    // Brings the far half of the curve into the first island's space, where it can
                    // be cut against the edge as one continuous curve. The part behind the cut is
                    // then sent back with R's transform.
                    TCubicBezier<float> W = S;
                    W.p2 = mapped(R->twin->transform, S.p2);
                    W.p3 = mapped(R->twin->transform, S.p3);
                    double u = 0, t = 0;
                    const QVector<double> hits = W.intersectionsWithLineSegment(R->start, R->end, u, t);
                    if (!hits.isEmpty()) {
                        W.divide(hits[0], left, right);
                        right.transform(R->transform);
                        bestDistance = d;
                        // Without a true crossing, the edge with u closest to 0.5 is cut at t
                        // instead. This does not tighten bestDistance, so a farther edge that is
                        // really crossed can still replace it.
                        found = true;
                    } else if (std::abs(u - 0.5) < bestMiss) {
                        bestMiss = std::abs(u - 0.5);
                        W.divide(t, left, right);
                        right.transform(R->transform);
                        found = true;
                    }
                }
            }
            if (found) {
                current->addSegment(left, false);
                // Keeps both halves in one path with a pair of seam knots between them, the form
                // weldShapeAtSeams takes apart again.
                if (markSeams) {
                    current->setKnotType(current->numKnots() - 1, Path::Knot::Seam);
                    current->addPoint(right.p0);
                    current->setKnotType(current->numKnots() - 1, Path::Knot::Seam);
                    current->addSegment(right, false);
                } else {
                    // Directions point out of each piece across the seam. If the handle sits on
                    // the end point, the chord is used instead. A left piece ending at (10, 0) and
                    // heading right is stretched to (10.1, 0).
                    const PF dirL = normalised(left.p2 == left.p3 ? left.p3 - left.p0 : left.p3 - left.p2);
                    const PF dirR = normalised(right.p1 == right.p0 ? right.p0 - right.p3 : right.p0 - right.p1);
                    // The pieces overlap by 0.1 beyond the seam on each side.
                    const int last = current->numKnots() - 1;
                    Path::Knot k = current->knot(last);
                    k.setPoints(k.in + dirL * 0.1f, k.point + dirL * 0.1f, k.out + dirL * 0.1f);
                    current->setKnot(last, k);
                    pieces.append(current);
                    current = IntrusivePointer<Path>(Path::create());
                    current->addSegment(right, false);
                    Path::Knot f = current->knot(0);
                    f.setPoints(f.in + dirR * 0.1f, f.point + dirR * 0.1f, f.out + dirR * 0.1f);
                    current->setKnot(0, f);
                }
            } else {
                current->addSegment(S, false);
            }
        }
        if (current->numKnots() <= 1)
            continue;
        // A closed contour usually starts in the middle of an island, so its tail and its first
        // piece belong together. Two cuts leave pieces A and B and a tail C; C followed by A takes
        // A's slot, and two pieces remain.
        if (pieces.size() > first && C->isClosed() && !markSeams) {
            current->append(pieces[first], true);
            pieces[first] = current;
        } else {
            if (markSeams)
                current->setClosed(C->isClosed(), Path::MergeEnds);
            pieces.append(current);
        }
    }
    if (crossed && !pieces.isEmpty()) {
        UniquePointer<PathShape> out = PathShape::create(pieces);
        out->setStyle(shape->style());
        return ShapeIP(out);
    }
    return shape;
}

// Replaces each pair of seam knots by one merged curve between their neighbours. A shape without
// seam knots is returned as it is.
ShapeIP UVIslandClipper::weldShapeAtSeams(ShapeIP shape) const
{
    const IntrusivePointer<PathShape> ps = shape ? shape->asPathShape() : IntrusivePointer<PathShape>();
    if (!ps)
        return shape;
    bool welded = false;
    QVector<IntrusivePointer<Path>> kept;
    for (const IntrusivePointer<Path> &C : ps->contours()) {
        if (!C || C->numKnots() == 0)
            continue;
        IntrusivePointer<Path> out(Path::create());
        bool pending = false;
        PF pendingHandle;
        // If knot 0 is a seam knot, its partner is the last knot, so the walk starts at -1 to meet
        // the pair in order. This relies on knot() and segment() wrapping round.
        const int startIndex = C->knot(0).type() == Path::Knot::Seam ? -1 : 0;
        for (int i = startIndex; i < C->numKnots() + startIndex; ++i) {
            const Path::Knot &k = C->knot(i);
            if (k.type() == Path::Knot::Seam) {
                welded = true;
                // For knots A, seam, seam, B this merges segments 0 and 2 and drops the bridge
                // between them. The curve's p1 becomes A's out handle, and p2 waits as the in
                // handle of B.
                const TCubicBezier<float> M = mergeSegments(C->segment(i - 1), C->segment(i + 1));
                ++i;
                if (out->numKnots() > 0)
                    out->setKnotPosition(out->numKnots() - 1, Path::Knot::Out, M.p1);
                pending = true;
                pendingHandle = M.p2;
                continue;
            }
            Path::Knot copy = k;
            if (pending) {
                copy.in = pendingHandle;
                pending = false;
            }
            out->addKnot(copy);
        }
        if (out->numKnots() < 2)
            continue;
        // The pair ended the contour, so the waiting handle belongs to the first knot.
        if (pending)
            out->setKnotPosition(0, Path::Knot::In, pendingHandle);
        out->setClosed(C->isClosed());
        kept.append(out);
    }
    if (welded && !kept.isEmpty()) {
        UniquePointer<PathShape> result = PathShape::create(kept);
        result->setStyle(shape->style());
        return ShapeIP(result);
    }
    return shape;
}

ShapeIP UVIslandClipper::closeShape(ShapeIP shape) const
{
    const IntrusivePointer<PathShape> ps = shape ? shape->asPathShape() : IntrusivePointer<PathShape>();
    if (!ps)
        return shape;
    QVector<IntrusivePointer<Path>> closed;
    for (const IntrusivePointer<Path> &c : ps->contours()) {
        if (!c)
            continue;
        // Closing a clone leaves the contours of the input shape as they were.
        IntrusivePointer<Path> copy(c->clone());
        copy->setClosed(true);
        closed.append(copy);
    }
    if (closed.isEmpty())
        return shape;
    UniquePointer<PathShape> result = PathShape::create(closed);
    result->setStyle(shape->style());
    return ShapeIP(result);
}

ShapeIP UVIslandClipper::clipShapeToSeams(ShapeIP shape) const
{
    const IntrusivePointer<PathShape> ps = shape ? shape->asPathShape() : IntrusivePointer<PathShape>();
    if (!ps)
        return shape;
    // A single straight segment encloses no area to intersect, so it passes through.
    if (ps->numContours() == 1 && ps->contour(0) && ps->contour(0)->numKnots() == 2
        && ps->contour(0)->segment(0).isStraight())
        return shape;
    QVector<IntrusivePointer<Path>> islands;
    if (m_layer) {
        for (const ShapeIP &s : m_layer->shapes()) {
            const IntrusivePointer<PathShape> island = s ? s->asPathShape() : IntrusivePointer<PathShape>();
            // Takes every contour of a shape, whereas clipPathContaining looks at the first alone.
            if (island)
                islands += island->contours();
        }
    }
    UniquePointer<PathShape> result
        = PathShape::create(booleanOp(islands, ps->contours(), BooleanOp::Intersection, false));
    result->setStyle(shape->style());
    return ShapeIP(result);
}

ShapeIP UVIslandClipper::modifyShape(ShapeIP shape, bool asFill) const
{
    if (asFill)
        return clipShapeToSeams(splitShapeAtSeams(closeShape(shape), false));
    return splitShapeAtSeams(shape, false);
}

// Expresses a knot from a neighbouring island in the space of the island under ref, where it lies
// beyond the seam. The knot stays as it is if either point is off the islands, both share one, or
// no edge qualifies.
void UVIslandClipper::mapKnotToSingleUVSpace(Path::Knot &knot, const PF &ref) const
{
    const Path *K = clipPathContaining(knot.point);
    const Path *R = clipPathContaining(ref);
    if (!K || !R || K == R)
        return;
    double bestDistance = 1e20, bestMiss = 1e20;
    bool accepted = false;
    // Collected apart from knot, because each further edge has to be tested against the original
    // position.
    Path::Knot result = knot;
    for (const UVSegment *X : m_records->list) {
        if (X->path.data() != R || X->twin->path.data() != K)
            continue;
        const double d = dist2(X->twin->midpoint(), knot.point) + dist2(X->midpoint(), ref);
        if (!(d < bestDistance))
            continue;
        const PF p = mapped(X->twin->transform, knot.point);
        // The unfolded position has to fall on empty space; landing on an island would make it
        // read as a point of that island.
        if (pointIsOnAnIsland(p))
            continue;
        // With three control points at ref this is a straight line from ref to the candidate.
        const TCubicBezier<float> L(ref, ref, ref, p);
        double u = 0, t = 0;
        const QVector<double> hits = L.intersectionsWithLineSegment(X->start, X->end, u, t);
        if (!hits.isEmpty()) {
            bestDistance = d;
        } else if (std::abs(u - 0.5) < bestMiss) {
            bestMiss = std::abs(u - 0.5);
        } else {
            continue;
        }
        result.setPoints(mapped(X->twin->transform, knot.in), p, mapped(X->twin->transform, knot.out));
        accepted = true;
    }
    if (accepted)
        knot.setPoints(result.in, result.point, result.out);
}

void UVIslandClipper::mapPointToSingleUVSpace(PF &p, const PF &ref) const
{
    // A temporary knot lets points share the knot code; its handles are thrown away.
    Path::Knot k(p);
    mapKnotToSingleUVSpace(k, ref);
    p = k.point;
}

void UVIslandClipper::mapPathToSingleUVSpace(IntrusivePointer<Path> path, const PF &ref) const
{
    if (!path)
        return;
    for (int i = 0; i < path->numKnots(); ++i) {
        Path::Knot k = path->knot(i);
        mapKnotToSingleUVSpace(k, ref);
        path->setKnot(i, k);
    }
}

void UVIslandClipper::mapShapeToSingleUVSpace(IntrusivePointer<PathShape> shape, const PF &ref) const
{
    if (!shape)
        return;
    for (const IntrusivePointer<Path> &c : shape->contours())
        mapPathToSingleUVSpace(c, ref);
}

// Goes the other way from mapKnotToSingleUVSpace: a knot lying beyond a seam of ref's island is
// carried onto the island behind it. The first edge in record order that the line from ref meets
// and that lands the knot on an island wins, so one call crosses one seam.
void UVIslandClipper::mapKnotToIslandUVSpace(Path::Knot &knot, const PF &ref) const
{
    const Path *K = clipPathContaining(knot.point);
    const Path *R = clipPathContaining(ref);
    if (K == R || !R)
        return;
    for (const UVSegment *X : m_records->list) {
        if (X->path.data() != R)
            continue;
        const TCubicBezier<float> L(ref, ref, ref, knot.point);
        if (L.intersectionsWithLine(X->start, X->end).isEmpty())
            continue;
        const PF p = mapped(X->transform, knot.point);
        if (pointIsOnAnIsland(p)) {
            knot.setPoints(mapped(X->transform, knot.in), p, mapped(X->transform, knot.out));
            return;
        }
    }
}

void UVIslandClipper::mapPointToIslandUVSpace(PF &p, const PF &ref) const
{
    Path::Knot k(p);
    mapKnotToIslandUVSpace(k, ref);
    p = k.point;
}

void UVIslandClipper::mapPathToIslandUVSpace(IntrusivePointer<Path> path, const PF &ref) const
{
    if (!path)
        return;
    for (int i = 0; i < path->numKnots(); ++i) {
        Path::Knot k = path->knot(i);
        mapKnotToIslandUVSpace(k, ref);
        path->setKnot(i, k);
    }
}

void UVIslandClipper::mapShapeToIslandUVSpace(IntrusivePointer<PathShape> shape, const PF &ref) const
{
    if (!shape)
        return;
    for (const IntrusivePointer<Path> &c : shape->contours())
        mapPathToIslandUVSpace(c, ref);
}

void UVIslandClipper::paint(QPainter &painter)
{
    if (!m_layer)
        return;
    for (const ShapeIP &s : m_layer->shapes()) {
        if (s && s->asPathShape())
            s->paint(painter);
    }
}

void UVIslandClipper::dump() const
{
    if (m_layer) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        SVGWriter writer;
        writer.setDevice(&buffer);
        writer.writeLayer(m_layer);
        std::fwrite(buffer.data().constData(), 1, size_t(buffer.data().size()), stdout);
    }
    // Paths are printed as 1 if they are the path of the first record and 0 otherwise. Each seam
    // gives two lines, one per direction.
    const Path *firstPath = m_records->list.isEmpty() ? nullptr : m_records->list.first()->path.data();
    for (const UVSegment *r : m_records->list) {
        std::printf("<lw:map s1->_path='%d' s2->_path='%d' s1='%d' t1='%d' s2='%d' t2='%d'/>\n",
                    r->path.data() == firstPath ? 1 : 0, r->twin->path.data() == firstPath ? 1 : 0, r->index, r->index,
                    r->twin->index, r->twin->index);
    }
}

} // namespace Linewright
} // namespace Oberline
