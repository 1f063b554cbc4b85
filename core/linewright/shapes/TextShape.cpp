/*
 * Draws, measures and outlines one line of text. textOutline is the common route from string to
 * glyph outlines: paint uses it when the style has a pen, and toPathShape reaches it through
 * toPainterPath. The class itself adds just the string and the origin; font, pen, brush and anchor
 * are read from style() on each call.
 */
#include "shapes/TextShape.h"

#include "shapes/PathShape.h"
#include "shapes/Style.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <cstdint>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

PropertyList *buildTextList(PropertyList *next)
{
    PropertyList *list = new PropertyList;
    list->setNextPropertyList(next);
    TPropertyBase *text = new TPropertyBase("text", "Text", kPropertyTypeString);
    // The lambdas downcast without a check, so this list may be used with TextShape objects only.
    text->bind([](const Properties *o) { return QVariant(static_cast<const TextShape *>(o)->text()); },
               [](Properties *o, const QVariant &v) { static_cast<TextShape *>(o)->setText(v.toString()); });
    list->add(text);
    TPropertyBase *origin = new TPropertyBase("origin", "Origin", kPropertyTypePointF);
    origin->bind([](const Properties *o) { return QVariant(static_cast<const TextShape *>(o)->origin().toPointF()); },
                 [](Properties *o, const QVariant &v) {
                     static_cast<TextShape *>(o)->setOrigin(TPoint2D<float>(v.toPointF()));
                 });
    PropertyTraits<QPointF>::initialize(origin);
    list->add(origin).withRange(-10000.0, 10000.0);
    return list;
}

} // namespace

QPainterPath textOutline(const QString &text, const QFont &font, const QPointF &origin)
{
    QPainterPath path;
    if (text.isEmpty())
        return path;
    QTextLayout layout(text, font);
    // Keeps the glyph layout after endLayout(), which would otherwise drop most of it before
    // glyphRuns() asks for it.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    // No width is set, so the line is not wrapped. It has to be created between beginLayout() and
    // endLayout(), and its ascent is read after that.
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return path;
    // Glyph positions are relative to the layout's top; the baseline lies at the ascent.
    const QPointF shift = origin - QPointF(0, line.ascent());
    // A line can split into several runs when glyphs come from fallback fonts, and glyph indexes
    // mean something only in their own run's raw font. With origin (10, 50) and ascent 12 the
    // shift is (10, 38), so a glyph at layout y 12 lands on y 50.
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < glyphs.size() && i < positions.size(); ++i)
            path.addPath(raw.pathForGlyph(glyphs[i]).translated(positions[i] + shift));
    }
    return path;
}

TextShape::TextShape()
    : m_text(QStringLiteral("Text"))
    , m_origin(0.0f, 0.0f)
{
}

TextShape::TextShape(const TPoint2D<float> &origin, const QString &text)
    : m_text(text)
    , m_origin(origin)
{
}

TextShape::~TextShape() = default;

UniquePointer<TextShape> TextShape::create()
{
    return UniquePointer<TextShape>(new TextShape);
}

UniquePointer<TextShape> TextShape::create(const TPoint2D<float> &origin, const QString &text)
{
    return UniquePointer<TextShape>(new TextShape(origin, text));
}

UniquePointer<TextShape> TextShape::clone() const
{
    return UniquePointer<TextShape>(static_cast<TextShape *>(virtualClone()));
}

Shape *TextShape::virtualClone() const
{
    return new TextShape(*this);
}

PropertyList *TextShape::propertyList() const
{
    static PropertyList *const list = buildTextList(Shape::propertyList());
    return list;
}

void TextShape::paint(QPainter &painter)
{
    painter.save();
    const IntrusivePointer<Style> s = style();
    const QPen pen = s->pen();
    const QBrush brush = s->brush();
    // Multiplied with the painter's own opacity so that nesting adds up: 0.5 inside 0.5 draws at
    // 0.25.
    if (s->opacity() != 1.0f)
        painter.setOpacity(painter.opacity() * s->opacity());
    painter.setCompositionMode(s->compositionMode());
    painter.setFont(s->font());
    // Read after setFont, since the metrics describe the font the painter holds at that moment.
    const QFontMetrics metrics = painter.fontMetrics();
    const QFlags<Qt::AlignmentFlag> anchor = s->textAnchor();
    // The transform goes on first, then the origin, then the anchor shift, so the later two are
    // measured in the text's own units.
    painter.setTransform(transform(), true);
    painter.translate(originPoint());
    const int w = metrics.horizontalAdvance(m_text);
    // The flags must match exactly. A text 80 wide moves left by 40 when centred and by 80 when
    // right-aligned; other values leave it starting at the origin.
    if (anchor == Qt::AlignHCenter)
        painter.translate(-w * 0.5, 0);
    else if (anchor == Qt::AlignRight)
        painter.translate(-w, 0);
    // drawText colours glyphs with the pen, so without an outline the fill brush is passed on as
    // the brush of a pen.
    if (pen.style() == Qt::NoPen) {
        painter.setPen(QPen(brush, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawText(QPointF(0, 0), m_text);
    } else {
        painter.setPen(pen);
        painter.setBrush(brush);
        // The painter has already moved to the text's start, hence the zero origin.
        painter.drawPath(textOutline(m_text, s->font(), QPointF(0, 0)));
    }
    painter.restore();
}

void TextShape::highlight(QPainter &painter)
{
    const QFontMetrics metrics(style()->font());
    const int w = metrics.horizontalAdvance(m_text);
    painter.setPen(QPen(QBrush(Qt::red), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(originPoint(), originPoint() + QPointF(w, 0));
}

QRectF TextShape::boundingBox() const
{
    const QFontMetrics metrics(style()->font());
    // Font metrics measure from the baseline start, so the top is usually negative until the box
    // is moved to the origin. transform() is not included.
    return QRectF(metrics.boundingRect(m_text)).translated(originPoint());
}

bool TextShape::hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info)
{
    return Shape::hitTest(point, context, info);
}

// Does nothing: a string and an origin cannot hold a rotation or scale, so the transform stays on
// the shape.
void TextShape::bakeTransform()
{
}

// The index is ignored because the origin is the single handle.
void TextShape::setHandlePos(int, const TPoint2D<float> &p)
{
    m_origin = p;
}

TPoint2D<float> TextShape::handlePos(int) const
{
    return m_origin;
}

int TextShape::numHandles() const
{
    return 1;
}

QPainterPath TextShape::toPainterPath() const
{
    return textOutline(m_text, style()->font(), originPoint());
}

UniquePointer<PathShape> TextShape::toPathShape() const
{
    UniquePointer<PathShape> p = PathShape::create(toPainterPath());
    // toPainterPath() leaves transform() out, so it is applied to the outlines here.
    p->transformShape(transform());
    // The outlines share the text's own style object.
    p->setStyle(style());
    return p;
}

QString TextShape::typeName() const
{
    return QStringLiteral("Text");
}

Oberline::Base::Hash TextShape::hash() const
{
    Oberline::Base::Hash h = Shape::hash();
    h.appendBytes(&m_origin.x, 4);
    h.appendBytes(&m_origin.y, 4);
    for (QChar c : m_text) {
        // Each UTF-16 unit is widened to four bytes: "A" adds 65, and a character outside the
        // basic plane adds its two surrogates.
        const std::uint32_t u = c.unicode();
        h.appendBytes(&u, 4);
    }
    return h;
}

} // namespace Linewright
} // namespace Oberline
