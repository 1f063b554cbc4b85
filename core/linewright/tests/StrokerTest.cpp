#include "StrokeReference.h"
#include "geometry/PathStroker.h"
#include "geometry/SegmentOffset.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace Oberline::Linewright;
using PF = TPoint2D<float>;
using CF = TCubicBezier<float>;

namespace {

IntrusivePointer<Path> polyline(std::initializer_list<PF> points, bool closed = false)
{
    IntrusivePointer<Path> p(Path::create());
    for (const PF &q : points)
        p->addPoint(q);
    if (closed)
        p->setClosed(true);
    return p;
}

QVector<PF> knotPoints(const Path &p)
{
    QVector<PF> result;
    for (const Path::Knot &k : p.knots())
        result.append(k.point);
    return result;
}

void expectPoints(const QVector<PF> &got, const QVector<PF> &expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-4) << i;
    }
}

double signedArea(const Path &p)
{
    // Shoelace over a fine sampling; positive for clockwise on screen.
    double sum = 0.0;
    const int n = p.numSegments();
    PF prev = p.pointAtParameter(0);
    for (int i = 0; i < n; ++i) {
        for (int k = 1; k <= 64; ++k) {
            const PF q = p.segment(i).pointAtParameter(k / 64.0);
            sum += double(prev.x) * q.y - double(q.x) * prev.y;
            prev = q;
        }
    }
    return sum / 2.0;
}

} // namespace

TEST(SegmentOffsetTest, StraightArcAndDegenerateSegments)
{
    CF out[10];
    EXPECT_EQ(offsetSegment(CF(PF(0, 0), PF(0, 0), PF(10, 0), PF(10, 0)), 2, 2, 0.25, out, 10), 1);
    EXPECT_EQ(out[0].p0, PF(0, 2));
    EXPECT_EQ(out[0].p3, PF(10, 2));

    const float k = 10 * 0.551915024494f;
    const CF quarter(PF(10, 0), PF(10, k), PF(k, 10), PF(0, 10));
    ASSERT_EQ(offsetSegment(quarter, 2, 2, 0.25, out, 10), 1);
    EXPECT_NEAR(out[0].p0.length(), 8.0, 1e-4); // the normal points to the centre here

    EXPECT_EQ(offsetSegment(CF(PF(4, 4), PF(4, 4), PF(4, 4), PF(4, 4)), 2, 2, 0.25, out, 10), 0);
    EXPECT_EQ(offsetSegment(quarter, 2, 2, 0.25, out, 0), 0);
}

TEST(SegmentOffsetTest, CurvesStayAtTheDistanceWithinCapacity)
{
    struct Case
    {
        const char *name;
        CF segment;
        double d;
    };
    const Case cases[] = {
        {"gentle S", CF(PF(0, 0), PF(30, 20), PF(60, -20), PF(90, 0)), 3.0},
        {"other side", CF(PF(0, 0), PF(30, 20), PF(60, -20), PF(90, 0)), -3.0},
        // Outside the bend: inside, its radius is below the distance and the offset folds.
        {"tight bend", CF(PF(0, 0), PF(100, 0), PF(100, 10), PF(0, 10)), -4.0},
        {"loop", CF(PF(0, 0), PF(100, 100), PF(0, 100), PF(100, 0)), 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int capacity : {1, 3, 10}) {
            CF out[10];
            const int n = offsetSegment(c.segment, c.d, c.d, 0.25, out, capacity);
            EXPECT_GE(n, 1);
            EXPECT_LE(n, capacity);
            if (capacity < 10 || std::string(c.name) == "loop")
                continue;
            // Accepted pieces keep their sample points at the distance.
            for (int i = 0; i < n; ++i) {
                for (double t : {0.25, 0.5, 0.75}) {
                    const PF q = out[i].pointAtParameter(t);
                    const double dist = (c.segment.closestPointTo(q, nullptr) - q).length();
                    EXPECT_NEAR(dist * dist, c.d * c.d, 0.25 * c.d * c.d) << i << " " << t;
                }
            }
        }
    }
}

TEST(SegmentOffsetTest, HairpinBecomesTwoArcs)
{
    // Doubles back (handles 120 degrees apart) inside a box far smaller than a
    // tenth of the distance.
    const CF hairpin(PF(0, 0), PF(0.5f, 0), PF(0.5f, 0.3f), PF(0.25f, 0.733f));
    CF piece;
    EXPECT_EQ(offsetControlPolygon(hairpin, piece, 10, 10, 0.25), OffsetSemicircle);
    CF out[10];
    ASSERT_EQ(offsetSegment(hairpin, 10, 10, 0.25, out, 10), 2);
    EXPECT_NEAR((out[0].p0 - hairpin.p0).length(), 10.0, 1e-3);
    EXPECT_NEAR((out[1].p3 - hairpin.p3).length(), 10.0, 1e-3);
    EXPECT_EQ(out[0].p3, out[1].p0);
    // No room for two arcs: the piece is split instead, within the capacity.
    EXPECT_LE(offsetSegment(hairpin, 10, 10, 0.25, out, 2), 2);

    // The angle test compares dot^2 with the product of both squared handle
    // lengths: exactly opposed handles and handles at right angles are no hairpin.
    const struct
    {
        const char *name;
        CF piece;
    } plain[] = {
        {"opposed", CF(PF(0, 0), PF(0.5f, 0), PF(0.5f, 0.2f), PF(0, 0.2f))},
        {"right angle", CF(PF(0, 0), PF(0.5f, 0), PF(0.5f, 0.5f), PF(0.5f, 0.2f))},
    };
    for (const auto &c : plain) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(offsetControlPolygon(c.piece, piece, 10, 10, 0.25), OffsetSemicircle);
    }
    // A negative distance never passes the box test.
    EXPECT_NE(offsetControlPolygon(hairpin, piece, -10, -10, 0.25), OffsetSemicircle);
}

TEST(DashTest, PatternsCutTheLength)
{
    const IntrusivePointer<Path> line = polyline({PF(0, 0), PF(10, 0)});
    PathStroker stroker;
    stroker.setDashPattern({2, 1});
    struct Case
    {
        const char *name;
        QVector<double> pattern;
        double offset;
        QVector<QPair<double, double>> expected;
    };
    const Case cases[] = {
        {"2 1", {2, 1}, 0, {{0, 2}, {3, 5}, {6, 8}, {9, 10}}},
        {"offset 1", {2, 1}, 1, {{0, 1}, {2, 4}, {5, 7}, {8, 10}}},
        {"offset 4 wraps", {2, 1}, 4, {{0, 1}, {2, 4}, {5, 7}, {8, 10}}},
        {"third entry ignored", {2, 1, 5}, 0, {{0, 2}, {3, 5}, {6, 8}, {9, 10}}},
        {"all zero", {0, 0}, 0, {}},
        {"negative dash", {-2, 1}, 0, {}},
        {"negative gap", {2, -1}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<IntrusivePointer<Path>> dashes = stroker.dashPath(line, 1.0, c.pattern, c.offset);
        ASSERT_EQ(dashes.size(), c.expected.size());
        for (int i = 0; i < dashes.size(); ++i) {
            // Retracted handles: compare positions, not parameters.
            EXPECT_NEAR(dashes[i]->firstKnot().point.x, c.expected[i].first, 0.02) << i;
            EXPECT_NEAR(dashes[i]->lastKnot().point.x, c.expected[i].second, 0.02) << i;
            EXPECT_FALSE(dashes[i]->isClosed());
        }
    }
    // Widths of nothing never move the boundary: rejected rather than looping.
    EXPECT_TRUE(stroker.dashPath(line, 0.0, {2, 1}, 0).isEmpty());
    EXPECT_TRUE(stroker.dashPath(line, -1.0, {2, 1}, 0).isEmpty());
    // Without a pattern of its own the stroker hands back the path itself.
    const QVector<IntrusivePointer<Path>> solid = PathStroker().dashPath(line, 1.0, {2, 1}, 0);
    ASSERT_EQ(solid.size(), 1);
    EXPECT_EQ(solid[0].data(), line.data());
}

TEST(StrokerTest, FlatSquareAndRoundCaps)
{
    const IntrusivePointer<Path> line = polyline({PF(0, 0), PF(10, 0)});
    const QVector<IntrusivePointer<Path>> flat = PathStroker(2, Qt::MiterJoin, Qt::FlatCap).createStroke(line);
    ASSERT_EQ(flat.size(), 1);
    EXPECT_TRUE(flat[0]->isClosed());
    // The side on (-T.y, T.x) first; the closing segment has zero length.
    expectPoints(knotPoints(*flat[0]), {PF(0, 1), PF(10, 1), PF(10, -1), PF(0, -1), PF(0, 1)});

    const QVector<IntrusivePointer<Path>> square = PathStroker(2, Qt::MiterJoin, Qt::SquareCap).createStroke(line);
    ASSERT_EQ(square.size(), 1);
    expectPoints(knotPoints(*square[0]),
                 {PF(0, 1), PF(10, 1), PF(11, 1), PF(11, -1), PF(10, -1), PF(0, -1), PF(-1, -1), PF(-1, 1), PF(0, 1)});

    const QVector<IntrusivePointer<Path>> round = PathStroker(2, Qt::MiterJoin, Qt::RoundCap).createStroke(line);
    ASSERT_EQ(round.size(), 1);
    const QRectF box = round[0]->boundingBox();
    EXPECT_NEAR(box.left(), -1, 1e-3);
    EXPECT_NEAR(box.right(), 11, 1e-3);
    EXPECT_NEAR(std::abs(signedArea(*round[0])), 20 + 3.141592653589793, 0.01);

    // A floating width is kept: 2.6 is not stroked as 3.
    QPen pen(Qt::black, 2.6);
    pen.setCapStyle(Qt::FlatCap);
    PathStroker fromPen(pen);
    EXPECT_DOUBLE_EQ(fromPen.width(), 2.6);
    const QVector<IntrusivePointer<Path>> thin = fromPen.createStroke(line);
    ASSERT_EQ(thin.size(), 1);
    EXPECT_NEAR(thin[0]->boundingBox().height(), 2.6, 1e-5);
}

TEST(StrokerTest, JoinsOnASquare)
{
    const IntrusivePointer<Path> square = polyline({PF(0, 0), PF(10, 0), PF(10, 10), PF(0, 10)}, true);
    struct Case
    {
        const char *name;
        Qt::PenJoinStyle join;
        double outerArea;
    };
    const double pi = 3.141592653589793;
    const Case cases[] = {
        {"svg miter", Qt::SvgMiterJoin, 196},
        {"miter", Qt::MiterJoin, 196},
        {"bevel", Qt::BevelJoin, 196 - 4 * 2},
        {"round", Qt::RoundJoin, 196 - 4 * (4 - pi)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<IntrusivePointer<Path>> outlines = PathStroker(4, c.join, Qt::FlatCap).createStroke(square);
        ASSERT_EQ(outlines.size(), 2);
        double areas[2] = {signedArea(*outlines[0]), signedArea(*outlines[1])};
        // Two contours of opposite orientation: the inner one cut at its corners.
        EXPECT_LT(areas[0] * areas[1], 0);
        const double outer = std::max(std::abs(areas[0]), std::abs(areas[1]));
        const double inner = std::min(std::abs(areas[0]), std::abs(areas[1]));
        EXPECT_NEAR(outer, c.outerArea, 0.05);
        EXPECT_NEAR(inner, 36, 0.05);
    }
    // A miter limit below the corner's reach bevels the SVG miter.
    PathStroker limited(4, Qt::SvgMiterJoin, Qt::FlatCap);
    limited.setMiterLimit(1.0);
    const QVector<IntrusivePointer<Path>> cut = limited.createStroke(square);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_NEAR(std::max(std::abs(signedArea(*cut[0])), std::abs(signedArea(*cut[1]))), 188, 0.05);
}

TEST(StrokerTest, NegativeWidthOffsetsAndBadInput)
{
    const IntrusivePointer<Path> line = polyline({PF(0, 0), PF(10, 0)});
    const QVector<IntrusivePointer<Path>> swapped = PathStroker(-2, Qt::MiterJoin, Qt::FlatCap).createStroke(line);
    ASSERT_EQ(swapped.size(), 1);
    EXPECT_NEAR(swapped[0]->firstKnot().point.y, -1, 1e-5);
    EXPECT_GT(signedArea(*swapped[0]) * signedArea(*PathStroker(2, Qt::MiterJoin, Qt::FlatCap).createStroke(line)[0]),
              -1e9);

    PathStroker offsetter(4, Qt::MiterJoin, Qt::FlatCap);
    expectPoints(knotPoints(*offsetter.createOffsetPath(line)), {PF(0, 2), PF(10, 2)});
    offsetter.setWidth(-4);
    expectPoints(knotPoints(*offsetter.createOffsetPath(line)), {PF(0, -2), PF(10, -2)});
    EXPECT_EQ(offsetter.createOffsetPath(IntrusivePointer<Path>(Path::create()))->numKnots(), 0);

    // Vectors of paths: the first path's outlines come first.
    const IntrusivePointer<Path> other = polyline({PF(0, 50), PF(10, 50)});
    const QVector<IntrusivePointer<Path>> both = PathStroker(2, Qt::MiterJoin, Qt::FlatCap).createStroke({line, other});
    ASSERT_EQ(both.size(), 2);
    EXPECT_LT(both[0]->boundingBox().top(), both[1]->boundingBox().top());

    // Dashed strokes: one outline per dash; a zero width strokes nothing.
    PathStroker dashed(1, Qt::MiterJoin, Qt::FlatCap);
    dashed.setDashPattern({2, 1});
    EXPECT_EQ(dashed.createStroke(line).size(), 4);
    dashed.setWidth(0);
    EXPECT_TRUE(dashed.createStroke(line).isEmpty());
    dashed.setWidth(-1);
    EXPECT_EQ(dashed.createStroke(line).size(), 4);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    PathStroker plain;
    for (const IntrusivePointer<Path> &bad :
         {IntrusivePointer<Path>(Path::create()), polyline({PF(1, 1), PF(1, 1), PF(1, 1)}),
          polyline({PF(0, 0), PF(nan, 5), PF(10, 0)}), polyline({PF(0, 0), PF(10, 0), PF(0, 0.01f), PF(10, 0.02f)})}) {
        plain.createStroke(bad);
        dashed.createStroke(bad);
    }
    EXPECT_TRUE(plain.createStroke(IntrusivePointer<Path>(Path::create())).isEmpty());
    EXPECT_EQ(plain.createStroke(polyline({PF(1, 1), PF(1, 1)})).size(), 1); // caps alone
}

namespace {


} // namespace

TEST(StrokerTest, RoundStrokesOfTightTurnsCoverTheExactRegion)
{
    // Chains of cubics, each a start point and three points per segment. The
    // exact region of a round-joined, round-capped stroke is the union of the
    // discs along the curve, here of discs at dense samples and the quads
    // between them.
    const double width = 4.0, scale = 8.0;
    QVector<QVector<PF>> chains = {
        {PF(0, 0), PF(7, 0), PF(14, 0), PF(20, 0), PF(14, 0.5f), PF(7, 1), PF(0, 1)}, // a hairpin
        {PF(0, 0), PF(20, 0), PF(20, 6), PF(2, 3)}, // one tight bend
        {PF(0, 0), PF(6, 0), PF(6, 0), PF(3, 2), PF(0, 4), PF(9, 5), PF(9, 3)},
        {PF(0, 0), PF(30, 10), PF(-10, 10), PF(20, 0)}, // a loop
        // Joints where a bend tighter than the half width ends: the offset
        // runs backwards there, and an outer corner was once taken for inner.
        {PF(4.25139f, 5.60688f), PF(4.3469f, 4.19663f), PF(5.84726f, 0.924184f), PF(2.1097f, 7.0183f),
         PF(3.31718f, 3.08317f), PF(1.66975f, 1.26037f), PF(1.83592f, 0.600222f), PF(0.106585f, 2.93932f),
         PF(4.03085f, 7.82829f), PF(0.69384f, 4.46178f)},
        {PF(6.18575f, 1.17017f), PF(6.4505f, 0.248762f), PF(7.5228f, 4.87049f), PF(5.85517f, 4.92247f),
         PF(6.75046f, 4.07385f), PF(1.10032f, 3.3227f), PF(0.515801f, 4.92389f)},
        {PF(6.76589f, 4.63901f), PF(3.485f, 0.273407f), PF(2.78828f, 2.0576f), PF(1.97895f, 0.581678f),
         PF(0.838628f, 3.54407f), PF(0.704337f, 2.60051f), PF(3.37088f, 4.12154f), PF(2.75639f, 1.682f),
         PF(2.56518f, 2.58442f), PF(5.71973f, 1.36126f)},
    };
    std::mt19937 gen(64);
    std::uniform_real_distribution<double> coord(0, 8);
    for (int i = 0; i < 64; ++i) {
        QVector<PF> chain{PF(float(coord(gen)), float(coord(gen)))};
        for (int k = 0; k < 3 * (1 + i % 3); ++k)
            chain.append(PF(float(coord(gen)), float(coord(gen))));
        chains.append(chain);
    }
    const PathStroker stroker(width, Qt::RoundJoin, Qt::RoundCap);
    const double r = width / 2;
    double sum = 0.0;
    for (const QVector<PF> &chain : chains) {
        IntrusivePointer<Path> path(Path::create());
        path->addPoint(chain[0]);
        QVector<QPointF> samples;
        for (int k = 1; k + 2 < chain.size(); k += 3) {
            const CF c(chain[k - 1], chain[k], chain[k + 1], chain[k + 2]);
            path->addSegment(c, false);
            for (int j = 0; j <= 400; ++j) {
                const PF q = c.pointAtParameter(j / 400.0);
                samples.append(QPointF(q.x, q.y));
            }
        }
        QPainterPath outline;
        outline.setFillRule(Qt::WindingFill);
        for (const IntrusivePointer<Path> &loop : stroker.createStroke(path))
            outline.addPath(loop->toPainterPath());
        const QVector<QPainterPath> pieces = StrokeReference::roundPieces(samples, r);
        const QRectF box = StrokeReference::boxOf(pieces);
        const double share
            = StrokeReference::wrongShare(StrokeReference::mask(box, scale, [&](QPainter &p) { p.drawPath(outline); }),
                                          StrokeReference::maskOf(box, scale, pieces));
        sum += share;
        QStringList points;
        for (const PF &p : chain)
            points << QStringLiteral("(%1, %2)").arg(p.x).arg(p.y);
        EXPECT_LT(share, 0.05) << points.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_LT(sum / chains.size(), 0.015);
}

namespace {

// Wrong pixels of a round-joined, round-capped stroke of the chain (a start
// point and three points per segment), as a share of the exact region: the
// union of the discs along the curve, painted as discs at samples at most a
// tenth of the half width apart and the quads between them.
double roundStrokeError(const QVector<PF> &chain, double width)
{
    const double r = width / 2;
    IntrusivePointer<Path> path(Path::create());
    path->addPoint(chain[0]);
    QVector<QPointF> samples{QPointF(chain[0].x, chain[0].y)};
    for (int k = 1; k + 2 < chain.size(); k += 3) {
        const CF c(chain[k - 1], chain[k], chain[k + 1], chain[k + 2]);
        path->addSegment(c, false);
        const TCubicBezier<double> wide(c);
        const double polygon
            = (wide.p1 - wide.p0).length() + (wide.p2 - wide.p1).length() + (wide.p3 - wide.p2).length();
        const int n = std::max(8, int(std::ceil(polygon / (0.1 * r))));
        for (int j = 1; j <= n; ++j) {
            const TPoint2D<double> q = wide.pointAtParameter(double(j) / n);
            samples.append(QPointF(q.x, q.y));
        }
    }
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (const IntrusivePointer<Path> &loop : PathStroker(width, Qt::RoundJoin, Qt::RoundCap).createStroke(path))
        outline.addPath(loop->toPainterPath());
    const QVector<QPainterPath> pieces = StrokeReference::roundPieces(samples, r);
    const QRectF box = StrokeReference::boxOf(pieces);
    // Eight pixels across the stroke at least, and no side much beyond 2000.
    const double scale = std::max(8.0 / width, std::min(32.0 / width, 2000.0 / std::max(box.width(), box.height())));
    const QImage got = StrokeReference::mask(box, scale, [&](QPainter &p) { p.drawPath(outline); });
    return StrokeReference::wrongShare(got, StrokeReference::maskOf(box, scale, pieces));
}

} // namespace

TEST(StrokerTest, SidesOfWideTurnsKeepTheirDistance)
{
    // Curves that turn by a right angle or more, gently compared with the
    // width. The offset of such a curve's whole control polygon passes the
    // offset's three-point test and still lay up to a sixth of the half width
    // too near in the middle: the stroke came out a pixel thin along the curve.
    const CF curves[] = {
        CF(PF(0, 0), PF(120, 0), PF(150, 90), PF(40, 120)),
        CF(PF(0, 0), PF(30, 0), PF(100, 40), PF(100, 100)),
        // Segments of random chains whose strokes came out thin.
        CF(PF(312.375f, 843.732f), PF(786.623f, 674.352f), PF(920.262f, 981.189f), PF(868.626f, 943.653f)),
        CF(PF(650.749f, 453.119f), PF(321.607f, 227.464f), PF(100.823f, 8.20123f), PF(703.69f, 251.953f)),
    };
    const double h = 2.0;
    for (const CF &c : curves) {
        IntrusivePointer<Path> path(Path::create());
        path->addSegment(c, false);
        const TCubicBezier<double> source(c);
        for (double width : {2 * h, -2 * h}) {
            const IntrusivePointer<Path> side = PathStroker(width, Qt::RoundJoin, Qt::FlatCap).createOffsetPath(path);
            double worst = 0.0;
            for (int i = 0; i < side->numSegments(); ++i) {
                const TCubicBezier<double> piece(side->segment(i));
                for (int j = 0; j <= 16; ++j) {
                    const TPoint2D<double> p = piece.pointAtParameter(j / 16.0);
                    double t = 0.0;
                    source.closestPointTo(p, &t);
                    worst = std::max(worst, std::abs((source.pointAtParameter(t) - p).length() - h));
                }
            }
            EXPECT_LT(worst, 0.05 * h) << c.p1.x << " " << width;
        }
    }
}

TEST(StrokerTest, CuspsAndCapsFarFromTheOriginCoverTheExactRegion)
{
    struct Case
    {
        const char *name;
        QVector<PF> chain;
    };
    const Case cases[] = {
        // A round cap's half circle was found by meeting two nearly parallel
        // lines; at coordinates of some hundreds float rounding put the centre
        // metres off and the cap became a whole circle of radius 5.
        {"round cap far out",
         {PF(399.784f, 688.854f), PF(399.784f, 688.854f), PF(12.7266f, 987.27f), PF(12.7266f, 987.27f)}},
        {"round cap far out, curved",
         {PF(298.493f, 878.122f), PF(681.816f, 744.946f), PF(399.784f, 688.854f), PF(12.7266f, 987.27f)}},
        // A cusp inside one segment, between the offset's sample points: its
        // offset was one piece cutting across the turn.
        {"cusp inside a segment",
         {PF(618.099f, 336.598f), PF(110.93f, 596.211f), PF(48.9139f, 459.875f), PF(387.992f, 523.401f)}},
        {"exact cusp", {PF(0, 0), PF(30, 30), PF(0, 30), PF(30, 0)}},
        {"turn tighter than the width", {PF(0, 0), PF(40, 6), PF(40, -6), PF(0, 1)}},
        {"cusp smaller than the width", {PF(0, 0), PF(12, 12), PF(0, 12), PF(12, 0)}},
        // A round join at a hairpin between two segments, far out.
        {"hairpin join far out",
         {PF(600, 700), PF(620, 705), PF(640, 710), PF(660.5f, 715.25f), PF(640, 710.5f), PF(620, 705.75f),
          PF(600.25f, 701)}},
        {"cusps in a chain",
         {PF(207.812f, 81.7995f), PF(309.828f, 209.268f), PF(22.9256f, 370.074f), PF(352.409f, 883.644f),
          PF(267.567f, 11.3962f), PF(20.681f, 182.361f), PF(811.564f, 995.419f)}},
    };
    for (const Case &c : cases) {
        // The offset's tolerance leaves the sides up to a pixel off, a few
        // percent here; the faults above lost from 8 to 24 %.
        const double error = roundStrokeError(c.chain, 4.0);
        EXPECT_LT(error, 0.04) << c.name;
    }
}
