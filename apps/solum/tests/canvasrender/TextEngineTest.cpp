/*
 * Checks how text drawing is set up on a painter and how glyph outlines are moved onto whole
 * pixels. The hinting cases build an outline by hand, pass its raw arrays to a hinting function
 * and compare the coordinates that come back, so neither a font nor a painter takes part. The last
 * case goes the whole way: it draws a letter with a real font and counts partly covered pixels. A
 * post-processor is set per painter, and each painter here is given a null one again after it has
 * ended.
 */
#include "renderer/canvas/obtextengine.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QVector>
#include <gtest/gtest.h>

using namespace Hueloom;
using namespace Hueloom::TextEngine;

namespace {

struct Outline
{
    QVector<QPointF> points;
    QVector<QPainterPath::ElementType> types;

    // Only the MoveTo marks where a new contour begins in the flat arrays. The first point is not
    // repeated at the end, so four corners take four entries.
    void addContour(const QVector<QPointF> &contour)
    {
        for (int i = 0; i < contour.size(); ++i) {
            points.append(contour.at(i));
            types.append(i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement);
        }
    }
    // Corners run round from left top: indices 0 and 1 hold the top, 2 and 3 the bottom. A second
    // box continues at 4.
    void addBox(double left, double top, double right, double bottom)
    {
        addContour({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    }
    double y(int i) const { return points.at(i).y(); }
};

using Hinter = void (*)(QPointF *, const QPainterPath::ElementType *, int);

// The hinter writes into the outline itself. The non-const data() detaches a shared vector first,
// so a copy of the outline taken earlier keeps its values.
void hint(Hinter hinter, Outline &outline)
{
    hinter(outline.points.data(), outline.types.constData(), outline.points.size());
}

} // namespace

TEST(TextEngineTest, PainterSetUpFollowsQualityAndHintingMode)
{
    struct Row
    {
        const char *name;
        Canvas::OutputQuality quality;
        int mode;
        bool outlineHint;
        PathTextPostProcessor processor;
    };
    const Row rows[] = {
        {"draft ignores the mode", Canvas::OutputQualityDraft, HintingModeImproved, false, nullptr},
        {"display, simple", Canvas::OutputQualityDisplay, HintingModeSimple, false, &autoHintPathTextSimple},
        {"display, improved", Canvas::OutputQualityDisplay, HintingModeImproved, false, &autoHintPathTextImproved},
        {"export, native turns outlines off", Canvas::OutputQualityExport, HintingModeNative, false, nullptr},
        {"export, none", Canvas::OutputQualityExport, HintingModeNone, true, nullptr},
        {"export, simple", Canvas::OutputQualityExport, HintingModeSimple, true, &autoHintPathTextSimple},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // A processor left from before must not survive a new set-up.
        setPathTextPostProcessor(painter, &autoHintPathTextImproved);
        setupPainterForText(painter, row.quality, row.mode);
        EXPECT_EQ(painter.testRenderHint(kTextAsPathsHint), row.outlineHint);
        EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
        EXPECT_EQ(painter.background().color(), QColor(Qt::transparent));
        EXPECT_EQ(pathTextPostProcessor(painter), row.processor);
        // Either one is enough: in the display rows the hint is off, and the processor alone sends
        // the text through paths.
        EXPECT_EQ(paintsTextAsPaths(painter), row.outlineHint || row.processor);
        painter.end();
        setPathTextPostProcessor(painter, nullptr);
    }
}

// The limit is on the height: 30.3 - 10.4 = 19.9 leaves both edges alone, while 30.4 - 10.4 = 20
// rounds both.
TEST(TextEngineTest, SimpleHintingRoundsHorizontalEdgesOfTallOutlines)
{
    struct Row
    {
        const char *name;
        double top, bottom;
        double expectedTop, expectedBottom;
    };
    const Row rows[] = {
        {"19.9 high stays", 10.4, 30.3, 10.4, 30.3},
        {"20 high is hinted", 10.4, 30.4, 10.0, 30.0},
        {"halves go up", 10.5, 40.5, 11.0, 41.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Outline outline;
        outline.addBox(0.25, row.top, 9.75, row.bottom);
        hint(&autoHintPathTextSimple, outline);
        EXPECT_DOUBLE_EQ(outline.y(0), row.expectedTop);
        EXPECT_DOUBLE_EQ(outline.y(1), row.expectedTop);
        EXPECT_DOUBLE_EQ(outline.y(2), row.expectedBottom);
        EXPECT_DOUBLE_EQ(outline.y(3), row.expectedBottom);
        // Only y moves.
        EXPECT_DOUBLE_EQ(outline.points.at(0).x(), 0.25);
        EXPECT_DOUBLE_EQ(outline.points.at(2).x(), 9.75);
    }
}

TEST(TextEngineTest, SimpleHintingMovesExtremaUnlessTheyWouldReachANeighbour)
{
    // A pointed contour: its lowest point is a vertical extremum.
    Outline outline;
    outline.addContour({{0, 10}, {5, -3.7}, {10, 10}, {5, 30}});
    hint(&autoHintPathTextSimple, outline);
    EXPECT_DOUBLE_EQ(outline.y(1), -4.0); // qRound, not towards zero
    EXPECT_DOUBLE_EQ(outline.y(0), 10.0);
    EXPECT_DOUBLE_EQ(outline.y(3), 30.0);

    // The extremum at 9.6 would land on its neighbours' height 10: it stays.
    Outline touching;
    // Rounding 9.6 to 10 would flatten the tip into a straight line. At 30.4 high the contour is
    // over the height limit, so it is the neighbour check that keeps the point.
    touching.addContour({{0, 10}, {5, 9.6}, {10, 10}, {5, 40}});
    hint(&autoHintPathTextSimple, touching);
    EXPECT_DOUBLE_EQ(touching.y(1), 9.6);
}

TEST(TextEngineTest, ImprovedHintingChoosesItsMethodByHeight)
{
    // Below 10: nothing moves.
    Outline small;
    // The height is 10.29 - 0.3 = 9.99, just under the limit.
    small.addContour({{0, 0.3}, {5, 10.29}, {10, 0.3}});
    const Outline smallBefore = small;
    hint(&autoHintPathTextImproved, small);
    EXPECT_EQ(small.points, smallBefore.points);

    // 33.7 high: by glyph group, the box's bottom snaps (towards zero for
    // negative values) and the rest follows in proportion.
    Outline grouped;
    grouped.addContour({{0, 10}, {5, -3.7}, {10, 10}, {5, 30}});
    hint(&autoHintPathTextImproved, grouped);
    EXPECT_DOUBLE_EQ(grouped.y(1), -3.0);
    EXPECT_DOUBLE_EQ(grouped.y(3), 30.0);
    // The point at 10 is 13.7 of 33.7 away from the moved tip, so it takes 1 - 13.7 / 33.7 = 0.593
    // of the shift of 0.7 and ends near 10.415. The far end takes none.
    EXPECT_NEAR(grouped.y(0), 10.0 + 0.7 * (1.0 - 13.7 / 33.7), 1e-9);

    // 53.7 high: by turning points; the points between the turning points
    // move in proportion to their distance from the moved one.
    Outline turning;
    turning.addContour({{0, 10}, {5, -3.7}, {10, 10}, {5, 50}});
    hint(&autoHintPathTextImproved, turning);
    EXPECT_NEAR(turning.y(1), -3.0, 1e-12);
    EXPECT_DOUBLE_EQ(turning.y(3), 50.0);
    // The share here is 1 - 13.7 / 53.7 = 0.745, which takes 10 to about 10.521.
    EXPECT_NEAR(turning.y(0), 10.0 + 0.7 * (1.0 - 13.7 / 53.7), 1e-9);
    EXPECT_NEAR(turning.y(2), turning.y(0), 1e-12);
}

TEST(TextEngineTest, ImprovedHintingSnapsHorizontalEdgesLikeRounding)
{
    struct Row
    {
        const char *name;
        double edge, expected;
    };
    const Row rows[] = {{"10.4 goes down", 10.4, 10.0}, {"10.5 goes up", 10.5, 11.0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Outline outline;
        outline.addBox(0, row.edge, 10, row.edge + 30);
        hint(&autoHintPathTextImproved, outline);
        EXPECT_NEAR(outline.y(0), row.expected, 1e-12);
        EXPECT_NEAR(outline.y(3), row.expected + 30, 1e-12);
    }
}

TEST(TextEngineTest, GlyphGroupsJoinEnclosedContoursOnly)
{
    // A ring: the inner contour lies within the outer one and moves with it,
    // off its whole-number edges.
    Outline ring;
    ring.addBox(0, 0.3, 20, 20.3);
    ring.addBox(5, 5, 15, 15);
    hint(&autoHintPathTextImproved, ring);
    EXPECT_NEAR(ring.y(0), 0.0, 1e-12);
    EXPECT_NEAR(ring.y(2), 20.0, 1e-12);
    // Two shifts in turn. Moving the edge at 0.3 to 0 takes 5 to 5 - 0.3 * (1 - 4.7 / 20) =
    // 4.7705; moving the edge at 20.3 to 20 then pulls that by its share of 20.3, to about 4.7.
    const double inner = 5.0 - 0.3 * (1.0 - 4.7 / 20.0);
    EXPECT_NEAR(ring.y(4), inner - 0.3 * inner / 20.3, 1e-9);

    // A stem with a separate dot above it: two groups, each snapped by itself.
    Outline letter;
    letter.addBox(0, 10.3, 4, 30.3);
    letter.addBox(0, 2.4, 4, 6.4);
    hint(&autoHintPathTextImproved, letter);
    EXPECT_NEAR(letter.y(0), 10.0, 1e-12);
    EXPECT_NEAR(letter.y(2), 30.0, 1e-12);
    // Joined with the stem, only the outermost edges 2.4 and 30.3 would be snapped, and the dot's
    // edge at 6.4 would get just a share of the shift instead of reaching 6.
    EXPECT_NEAR(letter.y(4), 2.0, 1e-12);
    EXPECT_NEAR(letter.y(6), 6.0, 1e-12);
}

TEST(TextEngineTest, HtmlBecomesPlainText)
{
    EXPECT_EQ(htmlToPlainText(QStringLiteral("<p>Hello <b>bold</b> world</p>")), QStringLiteral("Hello bold world"));
    EXPECT_EQ(htmlToPlainText(QStringLiteral("plain text")), QStringLiteral("plain text"));
}

namespace {

// Pixels of partial coverage in the column between the stems of an "H",
// where only the crossbar is drawn.
int partialCrossbarPixels(int mode, QImage *out)
{
    static const int fontId = QFontDatabase::addApplicationFont(QStringLiteral(CANVASRENDER_TEST_FONT));
    EXPECT_GE(fontId, 0) << "test font missing";
    QFont font(QFontDatabase::applicationFontFamilies(fontId).value(0));
    font.setPixelSize(61);
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // At export quality both modes asked for here draw the text as paths, so the two images differ
    // by the post-processor alone.
    setupPainterForText(painter, Canvas::OutputQualityExport, mode);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Puts the glyph off the pixel grid. The hinted drawing can end on whole pixels only if the
    // snapping takes this shift into account.
    painter.translate(0.0, 0.37);
    drawText(painter, QPointF(10, 65), QStringLiteral("H"));
    painter.end();
    setPathTextPostProcessor(painter, nullptr);
    *out = image;

    // The middle column of the glyph's box.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The caller wants more than 0 without hinting and exactly 0 with it, so -1 fails both and an
    // empty image cannot pass as a sharp one.
    if (right < left)
        return -1;
    const int column = (left + right) / 2;
    int partial = 0, covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        const int a = qAlpha(image.pixel(column, y));
        if (a == 255)
            ++covered;
        else if (a > 0)
            ++partial;
    }
    // Proves that the column meets the crossbar; a column that missed it would have no partial
    // pixels either.
    EXPECT_GT(covered, 0);
    return partial;
}

} // namespace

TEST(TextEngineTest, HintedOutlinesPutTheCrossbarOnWholePixels)
{
    QImage unhinted, hinted;
    const int partialUnhinted = partialCrossbarPixels(HintingModeNone, &unhinted);
    const int partialHinted = partialCrossbarPixels(HintingModeSimple, &hinted);
    unhinted.save(QStringLiteral("TextEngineUnhinted.png"));
    hinted.save(QStringLiteral("TextEngineHinted.png"));
    EXPECT_GT(partialUnhinted, 0);
    EXPECT_EQ(partialHinted, 0);
}
