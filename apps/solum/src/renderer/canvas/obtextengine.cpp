/*
 * Paints text on a QPainter, either with the painter's own drawing or as filled outlines whose
 * points may first be moved onto whole device pixels. setupPainterForText chooses the route by
 * setting a render hint and registering a post-processor for the painter; drawTextLayout later
 * reads both, builds the outline from cached glyph paths, maps it to device coordinates, runs the
 * processor and fills the result. A painter therefore has to be set up before text is drawn on it.
 * The registry and the glyph cache are shared by all callers, each under its own mutex.
 */
#include "renderer/canvas/obtextengine.h"

#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <QTextDocument>
#include <QTextLayout>
#include <QVector>

#include <cmath>
#include <cstdlib>

namespace Hueloom {
namespace TextEngine {

namespace {

// The keys are only compared, never dereferenced; an entry stays until null is installed for that
// address.
struct ProcessorRegistry
{
    QMutex mutex;
    QHash<const QPainter *, PathTextPostProcessor> processors;
};

ProcessorRegistry &registry()
{
    static ProcessorRegistry instance;
    return instance;
}

// Outlines of glyphs already asked for: the font engine runs the font's
// hinting program for every outline it hands out, which made drawing many
// small texts (table cells) cost most of its time there.
struct GlyphKey
{
    QRawFont font;
    quint32 glyph;
    bool operator==(const GlyphKey &other) const { return glyph == other.glyph && font == other.font; }
};

// The global overloads are qualified because this function's name hides them inside the namespace.
uint qHash(const GlyphKey &key, uint seed = 0)
{
    return ::qHash(key.font, seed) ^ ::qHash(key.glyph, seed);
}

struct GlyphCache
{
    static const int kMaxGlyphs = 20000;
    QMutex mutex;
    QHash<GlyphKey, QPainterPath> outlines;
};

GlyphCache &glyphCache()
{
    static GlyphCache cache;
    return cache;
}

} // namespace

QPainterPath glyphOutline(const QRawFont &font, quint32 glyph)
{
    GlyphCache &cache = glyphCache();
    const GlyphKey key{font, glyph};
    {
        QMutexLocker locker(&cache.mutex);
        const auto found = cache.outlines.constFind(key);
        if (found != cache.outlines.constEnd())
            return found.value();
    }
    // The outline is made with the mutex released, so other threads can use the cache meanwhile.
    // Two threads missing the same glyph may both make it; the later insert then replaces the
    // earlier entry.
    const QPainterPath outline = font.pathForGlyph(glyph);
    QMutexLocker locker(&cache.mutex);
    // A full cache is emptied whole; no single entries are evicted.
    if (cache.outlines.size() >= GlyphCache::kMaxGlyphs)
        cache.outlines.clear();
    cache.outlines.insert(key, outline);
    return outline;
}

namespace {

bool isMoveTo(const QPainterPath::ElementType *types, int i)
{
    return types[i] == QPainterPath::MoveToElement;
}

// End (exclusive) of the contour that starts at start.
int contourEnd(const QPainterPath::ElementType *types, int start, int count)
{
    int end = start + 1;
    while (end < count && !isMoveTo(types, end))
        ++end;
    return end;
}

// Height that the hinting functions compare with their thresholds. Curve control points count like
// points on the outline, so the result can exceed the drawn height. Single-point contours are
// skipped.
double tallestContour(const QPointF *points, const QPainterPath::ElementType *types, int count)
{
    double tallest = 0.0;
    int start = 0;
    while (start < count) {
        const int end = contourEnd(types, start, count);
        if (end - start >= 2) {
            double low = points[start].y();
            double high = low;
            for (int i = start + 1; i < end; ++i) {
                low = std::min(low, points[i].y());
                high = std::max(high, points[i].y());
            }
            tallest = std::max(tallest, high - low);
        }
        start = end;
    }
    return tallest;
}

// Offset that moves v to a whole number: the nearest one (halves upward) for
// v >= 0, the next one towards zero below.
double snapOffset(double v)
{
    // For example, 2.3 gives -0.3 and lands on 2, 2.5 gives -0.5, corrected to 0.5, and lands on
    // 3, and -2.7 gives 0.7 and lands on -2.
    double c = std::trunc(v) - v;
    if (c <= -0.5)
        c += 1.0;
    return c;
}

// Applies the full offset at y == base, fading linearly to nothing at base + span. With base 10,
// offset 0.4 and span 20, a point at 20 moves by 0.2 and one at 30 stays. A zero span cannot be
// divided by, so the point takes the whole offset.
void shiftProportional(QPointF &point, double base, double offset, double span)
{
    if (span == 0.0)
        point.setY(point.y() + offset);
    else
        point.setY(point.y() + offset * (1.0 - (point.y() - base) / span));
}

struct Box
{
    double left, top, right, bottom;
    bool within(const Box &other) const
    {
        return left >= other.left && right <= other.right && top >= other.top && bottom <= other.bottom;
    }
};

Box boxOf(const QPointF *points, int start, int end)
{
    Box box{points[start].x(), points[start].y(), points[start].x(), points[start].y()};
    for (int i = start + 1; i < end; ++i) {
        box.left = std::min(box.left, points[i].x());
        box.right = std::max(box.right, points[i].x());
        box.top = std::min(box.top, points[i].y());
        box.bottom = std::max(box.bottom, points[i].y());
    }
    return box;
}

// Gathers consecutive contours while one bounding box contains the other, so that a shape and its
// holes are stretched together. A contour that neither contains the group's box nor lies within it
// starts the next group.
void hintByGlyphGroups(QPointF *points, const QPainterPath::ElementType *types, int count)
{
    int start = 0;
    while (start < count - 1) {
        int end = contourEnd(types, start, count);
        Box box = boxOf(points, start, end);
        while (end < count) {
            const int next = contourEnd(types, end, count);
            const Box contour = boxOf(points, end, next);
            if (contour.within(box)) {
                end = next;
            } else if (box.within(contour)) {
                box = contour;
                end = next;
            } else {
                break;
            }
        }
        double yMin = box.top;
        const double yMax = box.bottom;
        // The top is snapped with the bottom held fixed, then the bottom with the new top held
        // fixed. A box from 10.3 to 30.6 first becomes 10 to 30.6, then 10 to 31. yMin has to
        // follow the first shift, or the second would move the snapped top again.
        double c = snapOffset(yMin);
        if (c != 0.0) {
            for (int i = start; i < end; ++i)
                shiftProportional(points[i], yMin, c, yMax - yMin);
            yMin += c;
        }
        c = snapOffset(yMax);
        if (c != 0.0) {
            for (int i = start; i < end; ++i)
                shiftProportional(points[i], yMax, c, yMin - yMax);
        }
        start = end;
    }
}

// One contour seen as a cycle of n points.
struct Contour
{
    QPointF *points;
    int n;
    double y(int i) const { return points[((i % n) + n) % n].y(); }
    QPointF &at(int i) { return points[((i % n) + n) % n]; }
    int wrap(int i) const { return ((i % n) + n) % n; }
};

// Walks forward and returns the last point before the y direction reverses, or stop if that is
// reached first. A level stretch after a slope ends the run at its far end once y changes again,
// in either direction: from the first of y = 0, 5, 5, 9 the result is index 2. A run that begins
// level takes its direction from the first slope and ends at the latest where the next level
// stretch begins.
int turningPoint(const Contour &contour, int from, int stop)
{
    const int n = contour.n;
    int r = contour.wrap(from + 1);
    if (r == stop)
        return r;
    double d = contour.y(r) - contour.y(from);
    bool flat = d == 0.0;
    bool hasBeenFlat = flat;
    int previous = r;
    for (int k = 2; k <= n - 1; ++k) {
        r = contour.wrap(from + k);
        const double dd = contour.y(r) - contour.y(previous);
        bool ends = false;
        if (dd == 0.0) {
            if (!flat) {
                if (hasBeenFlat)
                    ends = true;
                else
                    flat = hasBeenFlat = true;
            }
        } else {
            if (d == 0.0)
                d = dd;
            else if (flat)
                ends = true;
            flat = false;
        }
        if (!ends && dd * d < 0.0)
            ends = true;
        if (ends)
            return contour.wrap(r - 1);
        if (r == stop)
            return r;
        previous = r;
    }
    return contour.wrap(from - 1);
}

void snapTurningPoint(Contour &contour, int previous, int current, int next)
{
    const double v = contour.y(current);
    const double c = snapOffset(v);
    if (c == 0.0)
        return;
    // The snap is dropped when it would reach or pass a neighbouring turning point. With the
    // current point at 10.6 and the previous at 10.9, the offset 0.4 exceeds the gap of 0.3 and
    // would turn the slope over.
    const double dp = contour.y(previous) - v;
    const double dn = contour.y(next) - v;
    if (dp * c > 0.0 && std::fabs(c) >= std::fabs(dp))
        return;
    if (dn * c > 0.0 && std::fabs(c) >= std::fabs(dn))
        return;
    // Points on both slopes follow with an offset that fades to zero at the neighbouring turning
    // points, so a neighbour that is already snapped keeps its place.
    for (int i = contour.wrap(previous + 1); i != current; i = contour.wrap(i + 1))
        shiftProportional(contour.at(i), v, c, dp);
    for (int i = contour.wrap(current + 1); i != next; i = contour.wrap(i + 1))
        shiftProportional(contour.at(i), v, c, dn);
    contour.at(current).setY(v + c);
}

void hintContourByTurningPoints(Contour contour)
{
    // Point 0 may lie in the middle of a slope, so the first search only finds a turning point to
    // start from. The walk then runs from b until b comes round again.
    const int a = turningPoint(contour, 0, 0);
    const int b = turningPoint(contour, a, a);
    int previous = a;
    int current = b;
    // Every step moves on by at least one point; the bound only guards
    // against outlines that never reach b again.
    for (int guard = 0; guard <= contour.n + 1; ++guard) {
        const int next = turningPoint(contour, current, b);
        snapTurningPoint(contour, previous, current, next);
        if (next == b)
            break;
        previous = current;
        current = next;
    }
}

void hintByTurningPoints(QPointF *points, const QPainterPath::ElementType *types, int count)
{
    int start = 0;
    while (start < count) {
        const int end = contourEnd(types, start, count);
        if (end - start >= 3)
            hintContourByTurningPoints(Contour{points + start, end - start});
        start = end;
    }
}

} // namespace

void setupPainterForText(QPainter &painter, Canvas::OutputQuality quality, int hintingMode)
{
    painter.setBackground(QBrush(Qt::transparent));
    painter.setRenderHint(kTextAsPathsHint, quality == Canvas::OutputQualityExport);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Installed functions are kept by painter address, so a painter set up
    // again starts without the one a former painter at that address had.
    setPathTextPostProcessor(painter, nullptr);
    // Draft text ends up with neither the outline hint nor a post-processor, whatever the hinting
    // mode.
    if (quality == Canvas::OutputQualityDraft)
        return;
    switch (hintingMode) {
    case HintingModeNative:
        // Native hinting relies on the painter's own text drawing, so the outline hint set above
        // for export is taken back.
        painter.setRenderHint(kTextAsPathsHint, false);
        break;
    case HintingModeSimple:
        setPathTextPostProcessor(painter, &autoHintPathTextSimple);
        break;
    case HintingModeImproved:
        setPathTextPostProcessor(painter, &autoHintPathTextImproved);
        break;
    default:
        break;
    }
}

// Rounds level edges and local extremes to whole pixels and leaves points on slopes alone. Points
// change in place, so each one is compared with a predecessor that may already have been rounded.
void autoHintPathTextSimple(QPointF *points, const QPainterPath::ElementType *types, int count)
{
    if (count <= 0 || tallestContour(points, types, count) < 20.0)
        return;
    for (int i = 0; i < count; ++i) {
        const int in = (i + 1) % count;
        const int ip = (i - 1 + count) % count;
        const double y = points[i].y();
        const double yn = points[in].y();
        const double yp = points[ip].y();
        if (yn == y) {
            points[i].setY(qRound(y));
            points[in].setY(qRound(points[in].y()));
            continue;
        }
        const float dn = float(yn - y);
        const float dp = float(yp - y);
        if (dn * dp > 0.0f) {
            const double r = qRound(y);
            // Rounding must leave both neighbours on the side where they were. A point at 10.4
            // with neighbours at 10.1 and 5 stays, because 10 would pass the one at 10.1.
            if ((yp - r) * dp > 0.0 && (yn - r) * dn > 0.0)
                points[i].setY(r);
        }
    }
}

// Chooses by the tallest contour: below 10 nothing moves, from 10 up to 45 whole contour groups
// are stretched, and from 45 on the turning points of each contour are snapped one by one.
void autoHintPathTextImproved(QPointF *points, const QPainterPath::ElementType *types, int count)
{
    if (count <= 0)
        return;
    const double tallest = tallestContour(points, types, count);
    if (tallest < 10.0)
        return;
    if (tallest < 45.0)
        hintByGlyphGroups(points, types, count);
    else
        hintByTurningPoints(points, types, count);
}

QString htmlToPlainText(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

void setPathTextPostProcessor(QPainter &painter, PathTextPostProcessor processor)
{
    ProcessorRegistry &r = registry();
    QMutexLocker locker(&r.mutex);
    if (processor)
        r.processors.insert(&painter, processor);
    else
        r.processors.remove(&painter);
}

PathTextPostProcessor pathTextPostProcessor(const QPainter &painter)
{
    ProcessorRegistry &r = registry();
    QMutexLocker locker(&r.mutex);
    return r.processors.value(&painter, nullptr);
}

bool paintsTextAsPaths(const QPainter &painter)
{
    return painter.testRenderHint(kTextAsPathsHint) || pathTextPostProcessor(painter) != nullptr;
}

QPainterPath textLayoutOutline(const QTextLayout &layout, const QPointF &position)
{
    QPainterPath outline;
    // The default odd-even rule would leave holes where glyphs overlap.
    outline.setFillRule(Qt::WindingFill);
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < indexes.size() && i < positions.size(); ++i) {
            QPainterPath glyph = glyphOutline(font, indexes.at(i));
            // This moves a copy; the cached outline stays at its origin.
            glyph.translate(position + layout.position() + positions.at(i));
            outline.addPath(glyph);
        }
    }
    return outline;
}

void drawTextLayout(QPainter &painter, const QTextLayout &layout, const QPointF &position)
{
    if (!paintsTextAsPaths(painter)) {
        layout.draw(&painter, position);
        return;
    }
    // Mapping to device coordinates first is what makes a whole number mean a whole pixel for the
    // processors. The transform is reset before filling so that it is not applied twice.
    QPainterPath path = painter.deviceTransform().map(textLayoutOutline(layout, position));
    if (PathTextPostProcessor processor = pathTextPostProcessor(painter)) {
        const int count = path.elementCount();
        QVector<QPointF> points(count);
        QVector<QPainterPath::ElementType> types(count);
        for (int i = 0; i < count; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            points[i] = QPointF(e.x, e.y);
            types[i] = e.type;
        }
        processor(points.data(), types.constData(), count);
        // Only positions are written back, so a processor cannot add or remove points or change
        // their types.
        for (int i = 0; i < count; ++i)
            path.setElementPositionAt(i, points.at(i).x(), points.at(i).y());
    }
    painter.save();
    painter.resetTransform();
    painter.fillPath(path, painter.pen().brush());
    painter.restore();
}

void drawText(QPainter &painter, const QPointF &position, const QString &text)
{
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    // No width is set, so the text is not wrapped. The ascent is read only after endLayout has
    // completed the line.
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    // position is the baseline; the layout places the line's top at its origin.
    drawTextLayout(painter, layout, QPointF(position.x(), position.y() - line.ascent()));
}

} // namespace TextEngine
} // namespace Hueloom
