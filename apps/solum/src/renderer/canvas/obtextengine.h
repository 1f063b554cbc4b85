#pragma once

#include "model/canvas/items/oboutputquality.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>

class QRawFont;
class QTextLayout;

namespace Hueloom {
namespace TextEngine {

// The hinting modes of text-bearing items, numbered as the items number them.
enum HintingModeValue
{
    HintingModeNone = 0,
    HintingModeNative = 1,
    HintingModeSimple = 2,
    HintingModeImproved = 3,
};

// Render hint under which text is painted as filled outlines.
constexpr QPainter::RenderHint kTextAsPathsHint = QPainter::RenderHint(0x80);

// Called with the points (device coordinates), element types and point count
// of a text outline right before it is filled; moves the points in place.
using PathTextPostProcessor = void (*)(QPointF *points, const QPainterPath::ElementType *types, int count);

void setupPainterForText(QPainter &painter, Canvas::OutputQuality quality, int hintingMode);

void autoHintPathTextSimple(QPointF *points, const QPainterPath::ElementType *types, int count);
void autoHintPathTextImproved(QPointF *points, const QPainterPath::ElementType *types, int count);

QString htmlToPlainText(const QString &richText);

// Stock Qt painters have no post-processing hook, so the engine keeps the
// installed function per painter and paints text through drawText /
// drawTextLayout below. Installing null removes it.
void setPathTextPostProcessor(QPainter &painter, PathTextPostProcessor processor);
PathTextPostProcessor pathTextPostProcessor(const QPainter &painter);

// Whether text painted on this painter goes through outlines (the outline hint
// or a post-processor is set).
bool paintsTextAsPaths(const QPainter &painter);

// A glyph's outline, kept once made: outlines come from the font's hinter.
QPainterPath glyphOutline(const QRawFont &font, quint32 glyph);

// Outline of laid-out text in the painter's logical coordinates.
QPainterPath textLayoutOutline(const QTextLayout &layout, const QPointF &position);

// Paints with the painter's pen colour: through outlines (post-processed in
// device coordinates) when paintsTextAsPaths, else with the painter's own text
// drawing.
void drawTextLayout(QPainter &painter, const QTextLayout &layout, const QPointF &position);
// One line of text with its baseline starting at position, in the painter's font.
void drawText(QPainter &painter, const QPointF &position, const QString &text);

} // namespace TextEngine
} // namespace Hueloom
