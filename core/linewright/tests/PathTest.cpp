/*
 * Checks the knot storage itself: index handling, degenerate paths, closing, cached hash and
 * bounds, handle coupling, knot types, selection, iteration, painter paths and hit tests. square()
 * and knotAt() give exact coordinates and types, so the handle rules can be checked on known
 * input. The hash and box are cached, and they are read before an edit so that a stale value would
 * be noticed afterwards.
 */
#include "geometry/Path.h"

#include <gtest/gtest.h>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using Knot = Path::Knot;

namespace {

// Four corner knots of the square (0,0)-(10,10), clockwise on screen.
UniquePointer<Path> square(bool closed)
{
    UniquePointer<Path> p = Path::create();
    p->addRectangle(0, 0, 10, 10);
    if (closed)
        p->setClosed(true, Path::KeepClosingCurve);
    return p;
}

// The type is stored as given even when the handles disagree with it, so callers can start from a
// wrong type and watch it being recalculated.
Knot knotAt(PF in, PF point, PF out, quint32 type)
{
    Knot k;
    k.setPoints(in, point, out);
    k.setSelection(0);
    k.setType(type);
    return k;
}

} // namespace

TEST(PathTest, KnotIndicesWrapWhenClosedAndClampWhenOpen)
{
    UniquePointer<Path> closed = square(true);
    UniquePointer<Path> open = square(false);
    struct Case
    {
        const Path *path;
        int i;
        int expected;
    };
    // Closed indices wrap modulo 4 in both directions, so -5 becomes 3 and 9 becomes 1. Open ones
    // clamp to 0 and 3.
    const Case cases[] = {
        {closed.data(), -1, 3}, {closed.data(), 4, 0}, {closed.data(), 9, 1}, {closed.data(), -5, 3},
        {open.data(), -1, 0},   {open.data(), 9, 3},   {open.data(), 2, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.path->knotIndex(c.i), c.expected) << c.i;
        EXPECT_EQ(c.path->knot(c.i).point, c.path->knots().at(c.expected).point) << c.i;
    }
    EXPECT_EQ(closed->previousKnot(0).point, PF(0, 10));
    EXPECT_EQ(open->nextKnot(3).point, PF(0, 10));

    // Segments: open paths have n - 1, and the would-be closing one is a straight line.
    EXPECT_EQ(open->numSegments(), 3);
    EXPECT_EQ(closed->numSegments(), 4);
    const TCubicBezier<float> back = open->segment(3);
    EXPECT_TRUE(back.isStraight());
    EXPECT_EQ(back.p0, PF(0, 10));
    EXPECT_EQ(back.p3, PF(0, 0));
    EXPECT_EQ(closed->segment(-1).p0, PF(0, 10));
}

TEST(PathTest, EmptyAndSingleKnotPathsAreSafe)
{
    UniquePointer<Path> empty = Path::create();
    EXPECT_EQ(empty->numSegments(), 0);
    EXPECT_EQ(empty->knotIndex(5), 0);
    EXPECT_EQ(empty->boundingBox(), QRectF(0, 0, 0, 0));
    EXPECT_TRUE(empty->toPainterPath().isEmpty());
    // Out-of-range access on an empty path gives a defined knot, edits do nothing.
    empty->knot(3);
    empty->segment(2);
    empty->setKnot(1, Knot(PF(1, 1)));
    empty->setKnotHandle(0, Knot::Out, PF(1, 1));
    empty->setKnotSelected(0, true);
    empty->removeKnot(0);
    empty->straightenSegment(0);
    EXPECT_EQ(empty->numKnots(), 0);
    HitInfo info;
    EXPECT_FALSE(empty->hitTest(PF(0, 0), HitContext(HitContext::AllFlags, 5), info));

    UniquePointer<Path> one = Path::create();
    one->addPoint(PF(3, 4));
    EXPECT_EQ(one->numSegments(), 0);
    // A lone knot at (3, 4) has no extent, so the box is the same empty rectangle as for no knots,
    // not one placed at the point.
    EXPECT_EQ(one->boundingBox(), QRectF(0, 0, 0, 0));
    EXPECT_TRUE(one->toPainterPath().isEmpty());
    // With no area to measure, the orientation falls back to clockwise.
    EXPECT_TRUE(one->isClockwise());
}

TEST(PathTest, ClosingMergesOrStraightens)
{
    // Last point 0.05 from the first: fused, the first knot takes the last in handle.
    UniquePointer<Path> p = Path::create();
    p->addKnot(knotAt(PF(-1, -1), PF(0, 0), PF(5, 0), Knot::Cusp));
    p->addKnot(knotAt(PF(10, 5), PF(10, 10), PF(5, 10), Knot::Cusp));
    p->addKnot(knotAt(PF(-3, 2), PF(0.05f, 0), PF(0.05f, 0), Knot::Cusp));
    p->setClosed(true, Path::MergeEnds);
    ASSERT_EQ(p->numKnots(), 2);
    // 0.05 apart is 0.0025 squared, close enough to fuse. The survivor joins the in handle of the
    // dropped last knot to its own out handle, so the segments on both sides keep their handles.
    EXPECT_EQ(p->knot(0).in, PF(-3, 2));
    EXPECT_EQ(p->knot(0).out, PF(5, 0));
    EXPECT_TRUE(p->isClosed());

    // 0.2 apart (squared 0.04): no fusion; without flag 2 the closing segment is straightened.
    UniquePointer<Path> q = Path::create();
    q->addKnot(knotAt(PF(-1, -1), PF(0, 0), PF(5, 0), Knot::Cusp));
    q->addKnot(knotAt(PF(10, 5), PF(10, 10), PF(5, 10), Knot::Cusp));
    q->addKnot(knotAt(PF(-3, 2), PF(0.2f, 0), PF(1, 1), Knot::Cusp));
    q->setClosed(true, Path::MergeEnds);
    ASSERT_EQ(q->numKnots(), 3);
    // Straightening retracts the two handles that face the closing segment: (1, 1) goes to (0.2,
    // 0) and (-1, -1) to (0, 0).
    EXPECT_EQ(q->knot(2).out, PF(0.2f, 0));
    EXPECT_EQ(q->knot(0).in, PF(0, 0));
    EXPECT_TRUE(q->segment(2).isStraight());

    // KeepClosingCurve keeps the handles.
    UniquePointer<Path> r = Path::create();
    r->addKnot(knotAt(PF(-1, -1), PF(0, 0), PF(5, 0), Knot::Cusp));
    r->addKnot(knotAt(PF(10, 5), PF(10, 10), PF(5, 10), Knot::Cusp));
    r->setClosed(true, Path::KeepClosingCurve);
    EXPECT_EQ(r->knot(0).in, PF(-1, -1));

    // Already closed: nothing changes; opening clears the cached hash.
    const auto closedHash = r->hash();
    r->setClosed(true);
    EXPECT_EQ(r->knot(0).in, PF(-1, -1));
    r->setClosed(false);
    EXPECT_NE(r->hash(), closedHash);
}

TEST(PathTest, HashAndBoundsFollowTheGeometry)
{
    UniquePointer<Path> a = Path::create();
    a->addKnot(knotAt(PF(0, 0), PF(0, 0), PF(5, -5), Knot::Cusp));
    a->addKnot(knotAt(PF(5, 15), PF(10, 10), PF(10, 10), Knot::Cusp));
    // Reading both here fills the caches; the later comparisons would otherwise not catch an edit
    // that forgets to clear them.
    const auto h = a->hash();
    const QRectF box = a->boundingBox();

    // Types and selection are not part of the hash.
    UniquePointer<Path> b = a->clone();
    b->setKnotType(0, Knot::Smooth);
    b->setKnotSelected(1, true);
    EXPECT_EQ(b->hash(), h);

    // The hash is the documented byte stream.
    Oberline::Base::Hash expected;
    // Each knot adds point, in and out as 4-byte floats, 24 bytes in that order, and the closed
    // flag follows as 32 bits. Two knots therefore make 48 + 4 = 52 bytes; another order or width
    // gives other hashes.
    for (const Knot &k : a->knots()) {
        for (float v : {k.point.x, k.point.y, k.in.x, k.in.y, k.out.x, k.out.y})
            expected.appendBytes(&v, 4);
    }
    const qint32 closed = 0;
    expected.appendBytes(&closed, 4);
    EXPECT_EQ(h, expected);

    // reverse: hash changes, box does not.
    b->reverse();
    EXPECT_NE(b->hash(), h);
    EXPECT_EQ(b->boundingBox(), box);

    // A knot edit clears the caches.
    a->setKnotPosition(1, Knot::Point, PF(20, 10));
    EXPECT_NE(a->hash(), h);
    EXPECT_GT(a->boundingBox().right(), 20.0);
    a->transform(QTransform().translate(100, 0));
    EXPECT_GT(a->boundingBox().left(), 99.0);
}

TEST(PathTest, CoupledHandleMovement)
{
    Knot smooth = knotAt(PF(-2, 0), PF(0, 0), PF(4, 0), Knot::Smooth);
    smooth.movePoint(Knot::Out, PF(0, 4));
    EXPECT_NEAR(smooth.in.x, 0.0, 1e-6);
    EXPECT_NEAR(smooth.in.y, -2.0, 1e-6); // turned opposite, own length kept
    smooth.movePoint(Knot::Out, PF(0.5f, 0));
    EXPECT_NEAR(smooth.in.y, -2.0, 1e-6); // under 1.0: the other handle stays

    Knot sym = knotAt(PF(-2, 0), PF(0, 0), PF(2, 0), Knot::Symmetric);
    sym.movePoint(Knot::In, PF(1, 3));
    EXPECT_EQ(sym.out, PF(-1, -3));

    Knot cusp = knotAt(PF(-2, 0), PF(0, 0), PF(2, 0), Knot::Cusp);
    cusp.movePoint(Knot::Out, PF(5, 5));
    EXPECT_EQ(cusp.in, PF(-2, 0));
    // Moving the point carries both handles along by the same (1, 1), so (-2, 0) becomes (-1, 1)
    // and (5, 5) becomes (6, 6).
    cusp.movePoint(Knot::Point, PF(1, 1));
    EXPECT_EQ(cusp.in, PF(-1, 1));
    EXPECT_EQ(cusp.out, PF(6, 6));
}

TEST(PathTest, KnotClassification)
{
    struct Case
    {
        PF in, out;
        quint32 type;
        bool symmetric;
    };
    // The type follows the cross product of the handle offsets. (-1, 0) and (3, 0) give 0 and are
    // Smooth despite unequal lengths; (-1, 0) and (0, 1) give -1 and are a Cusp. (0.001, 0) and
    // (0, 0.001) give 0.000001, which counts as none.
    const Case cases[] = {
        {PF(0, 0), PF(0, 0), Knot::Corner, true},
        {PF(-1, 0), PF(1, 0), Knot::Smooth, true},
        {PF(-1, 0), PF(3, 0), Knot::Smooth, false},
        {PF(1, 0), PF(3, 0), Knot::Smooth, false}, // same direction still counts as smooth
        {PF(-1, 0), PF(0, 1), Knot::Cusp, false},
        {PF(0.001f, 0), PF(0, 0.001f), Knot::Corner, true}, // tiny cross product, equal lengths
        {PF(-1, 0), PF(0, 2), Knot::Cusp, false},
    };
    for (const Case &c : cases) {
        // Starting from Symmetric, a type recalculation does not produce, shows that each result
        // was really computed.
        Knot k = knotAt(c.in, PF(0, 0), c.out, Knot::Symmetric);
        k.calculateType();
        EXPECT_EQ(k.type(), c.type) << c.in.x << "," << c.out.x;
        EXPECT_EQ(isSymmetric(k), c.symmetric) << c.in.x << "," << c.out.x;
        EXPECT_EQ(isCusp(k), c.type == Knot::Cusp);
    }
    // Seam knots keep their type.
    Knot seam = knotAt(PF(0, 0), PF(0, 0), PF(0, 0), Knot::Seam);
    seam.calculateType();
    EXPECT_EQ(seam.type(), Knot::Seam);

    UniquePointer<Path> p = Path::create();
    p->addSegment(TCubicBezier<float>(PF(0, 0), PF(1, 1), PF(2, 1), PF(3, 0)), false);
    p->setKnotType(1, Knot::Seam);
    // This segment starts at knot 1 and gives it an out handle, which would normally retype it; a
    // Seam must survive that, and closing must spare it too.
    p->addSegment(TCubicBezier<float>(PF(3, 0), PF(4, -1), PF(5, -1), PF(6, 0)), false);
    EXPECT_EQ(p->knot(1).type(), Knot::Seam);
    p->setKnotType(0, Knot::Seam);
    p->setClosed(true);
    EXPECT_EQ(p->knot(0).type(), Knot::Seam);
}

TEST(PathTest, AddSegmentBuildsKnots)
{
    UniquePointer<Path> p = Path::create();
    p->addSegment(TCubicBezier<float>(PF(0, 0), PF(0, 0), PF(5, 5), PF(10, 0)), false);
    ASSERT_EQ(p->numKnots(), 2);
    EXPECT_EQ(p->knot(0).type(), Knot::Corner);
    EXPECT_EQ(p->knot(1).type(), Knot::Cusp);
    EXPECT_EQ(p->knot(1).in, PF(5, 5));
    EXPECT_EQ(p->knot(1).out, PF(10, 0));

    // The out handle snaps back onto a point it nearly touches.
    p->addSegment(TCubicBezier<float>(PF(10, 0), PF(10.05f, 0), PF(20, 0), PF(20, 0)), false);
    EXPECT_EQ(p->knot(1).out, PF(10, 0));
    ASSERT_EQ(p->numKnots(), 3);

    // Closing: the first knot takes the in handle, p3 is not used.
    p->addSegment(TCubicBezier<float>(PF(20, 0), PF(20, 10), PF(0, 10), PF(99, 99)), true);
    EXPECT_TRUE(p->isClosed());
    EXPECT_EQ(p->numKnots(), 3);
    // The closing segment supplies two handles and no knot: its second control point goes to knot
    // 0's in, its first to knot 2's out.
    EXPECT_EQ(p->knot(0).in, PF(0, 10));
    EXPECT_EQ(p->knot(2).out, PF(20, 10));
}

TEST(PathTest, SelectionAndIteration)
{
    UniquePointer<Path> p = square(false);
    p->setKnotSelected(0, true);
    EXPECT_TRUE(p->isKnotSelected(0));
    EXPECT_TRUE(p->knot(1).isInSelected());
    EXPECT_FALSE(p->knot(3).isOutSelected()); // open: no previous knot
    EXPECT_TRUE(p->isSegmentSelected(0));
    p->setAllKnotsSelected(false);
    EXPECT_FALSE(p->isSegmentSelected(0));
    p->setSegmentSelected(2, true);
    EXPECT_TRUE(p->isSegmentSelected(2));
    // Unlike segment(), this does not wrap: index 3 is the closing segment an open path lacks, and
    // -1 is outside.
    EXPECT_FALSE(p->isSegmentSelected(3));
    EXPECT_FALSE(p->isSegmentSelected(-1));

    UniquePointer<Path> c = square(true);
    QVector<PF> visited;
    // end(true) lies one step beyond the usual end, so the loop comes back to the first knot and a
    // closed outline is walked in full.
    for (PathIterator it = c->begin(); it != c->end(true); ++it)
        visited.append(it->point);
    ASSERT_EQ(visited.size(), 5);
    EXPECT_EQ(visited.last(), visited.first());
    int segments = 0;
    for (SegmentIterator it = c->beginSegments(); it != c->endSegments(); ++it) {
        it->p0 = PF(-50, -50); // a copy: the path is not changed
        ++segments;
    }
    EXPECT_EQ(segments, 4);
    EXPECT_EQ(c->knot(0).point, PF(0, 0));

    // erase(first, last) includes both ends; first == last removes one knot.
    PathIterator first = c->begin();
    c->erase(first, first);
    EXPECT_EQ(c->numKnots(), 3);
    c->insert(c->begin(), Knot(PF(0, 0)));
    // The insert restores the four corners; removing indices 1 and 2 then leaves (0, 0) and (0,
    // 10). With an exclusive end three knots would remain.
    c->erase(PathIterator(c.data(), 1), PathIterator(c.data(), 2));
    EXPECT_EQ(c->numKnots(), 2);
    EXPECT_EQ(c->knot(1).point, PF(0, 10));
}

TEST(PathTest, OrientationPainterPathAndHitTest)
{
    UniquePointer<Path> p = square(true);
    EXPECT_TRUE(p->isClockwise());
    p->reverse();
    EXPECT_FALSE(p->isClockwise());

    UniquePointer<Path> c = Path::create();
    c->addCircle(PF(50, 50), 20);
    c->setClosed(true, Path::KeepClosingCurve);
    const QPainterPath pp = c->toPainterPath();
    // One move, then three elements for each cubic: 13. Straight segments are written as lines of
    // one element each, so the square has 5.
    EXPECT_EQ(pp.elementCount(), 1 + 4 * 3);
    EXPECT_TRUE(pp.contains(QPointF(50, 50)));
    EXPECT_EQ(square(true)->toPainterPath().elementCount(), 5 + 1 - 1); // move, 4 lines

    HitInfo info;
    // Knot hit (square of side = tolerance).
    ASSERT_TRUE(c->hitTest(PF(50.9f, 30.9f), HitContext(HitContext::AllFlags, 2), info));
    // The probe is 0.9 off on both axes, inside the half side of 1, though its distance of 1.27
    // exceeds 1. controlPoint 1 is the knot's point; 2, used below, is its out handle.
    EXPECT_EQ(info.kind, HitInfo::ControlPoint);
    EXPECT_EQ(info.controlPoint, 1);
    EXPECT_EQ(info.position, PF(50, 30));
    // Segment hit.
    info = HitInfo();
    const PF onCurve = c->segment(1).pointAtParameter(0.5);
    ASSERT_TRUE(c->hitTest(onCurve + PF(0.3f, 0.3f), HitContext(HitContext::AllFlags, 1), info));
    EXPECT_EQ(info.kind, HitInfo::Segment);
    EXPECT_EQ(info.segment, 1);
    EXPECT_NEAR(info.parameter, 0.5, 0.05);
    // A miss leaves the record as it was; tolerance 0 hits nothing, not even a knot.
    info = HitInfo();
    // 42 marks the record, so a miss that writes into it would be noticed.
    info.knot = 42;
    EXPECT_FALSE(c->hitTest(PF(50, 50), HitContext(HitContext::AllFlags, 1), info));
    EXPECT_FALSE(c->hitTest(PF(50, 30), HitContext(), info));
    EXPECT_EQ(info.knot, 42);
    EXPECT_EQ(info.kind, HitInfo::Nothing);
    // Handles are tested only when selected.
    const PF handle = c->knot(0).out;
    // This handle sits 2.84 off the circle, so nothing else is in reach at tolerance 0.5;
    // selecting the knot is what makes it hittable.
    EXPECT_FALSE(c->hitTest(handle, HitContext(HitContext::AllFlags, 0.5), info) && info.kind == HitInfo::ControlPoint);
    c->setKnotSelected(0, true);
    info = HitInfo();
    ASSERT_TRUE(c->hitTest(handle, HitContext(HitContext::AllFlags, 0.5), info));
    EXPECT_EQ(info.controlPoint, 2);
}
