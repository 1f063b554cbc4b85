/*
 * Stores pen, brush, opacities, blend mode and font, exposes them as named properties, and paints
 * a shape's outline with them. The setters write the stored value and then drop the cached hash,
 * which hash() builds again on its next call. pen() and brush() derive the drawing versions from
 * the stored ones, and paintShape() uses those. The property list is built once from getter and
 * setter pointers, so an edit through a property takes the same route as a direct call.
 */
#include "shapes/Style.h"

#include "shapes/Shape.h"

#include <QMetaType>

#include <cstdint>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

// Takes the value as a fixed 32-bit type, so enums and flags add four bytes to the hash whatever
// their own width.
void appendInt(Oberline::Base::Hash &h, std::int32_t v)
{
    h.appendBytes(&v, 4);
}
void appendFloat(Oberline::Base::Hash &h, float v)
{
    h.appendBytes(&v, 4);
}
void appendDouble(Oberline::Base::Hash &h, double v)
{
    h.appendBytes(&v, 8);
}

// Goes through the RGB channels, so a colour kept as HSV or CMYK is hashed by its red, green, blue
// and alpha like an RGB one.
void appendColor(Oberline::Base::Hash &h, const QColor &c)
{
    appendFloat(h, float(c.redF()));
    appendFloat(h, float(c.greenF()));
    appendFloat(h, float(c.blueF()));
    appendFloat(h, float(c.alphaF()));
}

// All nine entries go in, so a projective part of the matrix counts as well.
void appendTransform(Oberline::Base::Hash &h, const QTransform &t)
{
    for (double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
        appendDouble(h, v);
}

QPen defaultPen()
{
    // With SvgMiterJoin a corner whose miter ratio exceeds the limit of 4 is bevelled, as in SVG.
    QPen pen(QBrush(Qt::black, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::SvgMiterJoin);
    pen.setMiterLimit(4.0);
    return pen;
}

// The dash array travels as this metatype.
int dashArrayType()
{
    static const int id = qRegisterMetaType<QVector<qreal>>("QVector<qreal>");
    return id;
}

struct DashArrayTraits
{
    static QVariant toVariant(const QVector<qreal> &v) { return QVariant::fromValue(v); }
};

PropertyList *buildStyleList()
{
    // Registers the type before the dash property is built, whose values cross as a QVariant of
    // it.
    dashArrayType();
    PropertyList *list = new PropertyList;
    auto floatProperty
        = [](const char *internal, const char *display, float (Style::*g)() const, void (Style::*s)(float)) {
              TPropertyBase *p = new TPropertyBase(internal, display, kPropertyTypeFloat);
              // The member pointers are captured by value because the bound functions outlive this
              // call. The casts are unchecked: the object handed in must be a Style.
              p->bind([g](const Properties *o) { return QVariant((static_cast<const Style *>(o)->*g)()); },
                      [s](Properties *o, const QVariant &v) { (static_cast<Style *>(o)->*s)(v.toFloat()); });
              PropertyTraits<float>::initialize(p);
              return p;
          };
    auto boolProperty
        = [](const char *internal, const char *display, bool (Style::*g)() const, void (Style::*s)(bool)) {
              TPropertyBase *p = new TPropertyBase(internal, display, kPropertyTypeBoolean);
              p->bind([g](const Properties *o) { return QVariant((static_cast<const Style *>(o)->*g)()); },
                      [s](Properties *o, const QVariant &v) { (static_cast<Style *>(o)->*s)(v.toBool()); });
              return p;
          };
    list->add(boolProperty("stroke-enabled", "Stroke", &Style::strokeEnabled, &Style::setStrokeEnabled));
    list->add(makeProperty<QColor, Style>("stroke", "Stroke Color", kPropertyTypeColor, &Style::strokeColor,
                                          &Style::setStrokeColor));
    list->add(floatProperty("stroke-width", "Width", &Style::penWidth, &Style::setPenWidth))
        .withRange(0.0f, 100.0f)
        .withDefaultValue(1.0f);
    TPropertyBase *penStyle
        = makeEnumProperty<Qt::PenStyle, Style>("stroke-style", "Style", &Style::penStyle, &Style::setPenStyle);
    QtPenStyleProperty(penStyle);
    list->add(penStyle);
    TPropertyBase *cap
        = makeEnumProperty<Qt::PenCapStyle, Style>("stroke-linecap", "Cap", &Style::strokeCap, &Style::setStrokeCap);
    QtCapStyleProperty(cap);
    list->add(cap);
    TPropertyBase *join = makeEnumProperty<Qt::PenJoinStyle, Style>("stroke-linejoin", "Join", &Style::strokeJoin,
                                                                    &Style::setStrokeJoin);
    QtJoinStyleProperty(join);
    list->add(join);
    list->add(floatProperty("stroke-opacity", "Stroke Opacity", &Style::strokeOpacity, &Style::setStrokeOpacity))
        .withRange(0.0f, 1.0f)
        .withDefaultValue(1.0f);
    TPropertyBase *dashes = new TPropertyBase("stroke-dasharray", "Dash Array", "dashArray");
    // A variant that cannot convert to a list of qreal reaches the setter as an empty pattern.
    dashes->bind(
        [](const Properties *o) { return DashArrayTraits::toVariant(static_cast<const Style *>(o)->dashPattern()); },
        [](Properties *o, const QVariant &v) { static_cast<Style *>(o)->setDashPattern(v.value<QVector<qreal>>()); });
    list->add(dashes);
    list->add(floatProperty("stroke-dashoffset", "Dash Offset", &Style::dashOffset, &Style::setDashOffset))
        .withRange(0.0f, 10.0f)
        .withDefaultValue(0.0f);
    list->add(floatProperty("stroke-miterlimit", "Miter Limit", &Style::miterLimit, &Style::setMiterLimit))
        .withRange(0.0f, 10.0f)
        .withDefaultValue(4.0f);
    list->add(boolProperty("stroke-non-scaling", "Non-scaling", &Style::nonScalingStroke, &Style::setNonScalingStroke));
    list->add(boolProperty("fill-enabled", "Fill", &Style::fillEnabled, &Style::setFillEnabled));
    list->add(
        makeProperty<QColor, Style>("fill", "Fill Color", kPropertyTypeColor, &Style::fillColor, &Style::setFillColor));
    list->add(floatProperty("fill-opacity", "Fill Opacity", &Style::fillOpacity, &Style::setFillOpacity))
        .withRange(0.0f, 1.0f)
        .withDefaultValue(1.0f);
    TPropertyBase *rule
        = makeEnumProperty<Qt::FillRule, Style>("fill-rule", "Fill Rule", &Style::fillRule, &Style::setFillRule);
    QtFillRuleProperty(rule);
    list->add(rule);
    list->add(floatProperty("opacity", "Opacity", &Style::opacity, &Style::setOpacity))
        .withRange(0.0f, 1.0f)
        .withDefaultValue(1.0f);
    TPropertyBase *mode = makeEnumProperty<QPainter::CompositionMode, Style>(
        "mix-blend-mode", "Blend Mode", &Style::compositionMode, &Style::setCompositionMode);
    QtCompositionModeProperty(mode);
    list->add(mode);
    list->add(makeProperty<QFont, Style>("font", "Font", kPropertyTypeFont, &Style::font, &Style::setFont));
    // The alignment crosses as an int, so the numbers in the enumeration below must be Qt's flag
    // values: 1 is AlignLeft, 4 AlignHCenter and 2 AlignRight.
    TPropertyBase *anchor = new TPropertyBase("text-anchor", "Text Alignment", kPropertyTypeEnumeration);
    anchor->bind([](const Properties *o) { return QVariant(int(static_cast<const Style *>(o)->textAnchor())); },
                 [](Properties *o, const QVariant &v) {
                     static_cast<Style *>(o)->setTextAnchor(QFlags<Qt::AlignmentFlag>(v.toInt()));
                 });
    list->add(anchor).withEnumeration({"start", 1, "middle", 4, "end", 2});
    return list;
}

} // namespace

Style::Style()
    : m_pen(defaultPen())
    , m_brush(Qt::white, Qt::SolidPattern)
{
}

// The new object starts its own reference count. The cached hash may be copied because every field
// it is built from is copied with it.
Style::Style(const Style &other)
    : QSharedData()
    , Properties()
    , m_strokeEnabled(other.m_strokeEnabled)
    , m_fillEnabled(other.m_fillEnabled)
    , m_pen(other.m_pen)
    , m_brush(other.m_brush)
    , m_opacity(other.m_opacity)
    , m_strokeOpacity(other.m_strokeOpacity)
    , m_fillOpacity(other.m_fillOpacity)
    , m_fillRule(other.m_fillRule)
    , m_compositionMode(other.m_compositionMode)
    , m_font(other.m_font)
    , m_textAnchor(other.m_textAnchor)
    , m_hashValid(other.m_hashValid)
    , m_cachedHash(other.m_cachedHash)
{
}

Style::~Style() = default;

UniquePointer<Style> Style::create()
{
    return UniquePointer<Style>(new Style);
}

UniquePointer<Style> Style::create(const QPen &pen, const QBrush &brush)
{
    UniquePointer<Style> s(new Style);
    // Written straight to the fields: a new style has no cached hash to drop.
    s->m_pen = pen;
    s->m_brush = brush;
    return s;
}

UniquePointer<Style> Style::clone() const
{
    // virtualClone() picks the class, so a derived style that overrides it is copied as its own
    // type.
    return UniquePointer<Style>(virtualClone());
}

Style *Style::virtualClone() const
{
    return new Style(*this);
}

PropertyList *Style::propertyList() const
{
    // Built once; a function-level static is initialised thread-safely.
    static PropertyList *const list = buildStyleList();
    return list;
}

QPen Style::pen() const
{
    // The stored pen is left as it is, so switching the stroke on again brings it back.
    if (!m_strokeEnabled)
        return QPen(Qt::NoPen);
    if (m_strokeOpacity == 1.0f)
        return m_pen;
    QPen p = m_pen;
    QColor c = p.color();
    // Multiplies rather than replaces: a colour with alpha 0.5 under a stroke opacity of 0.5 is
    // drawn with 0.25.
    c.setAlphaF(c.alphaF() * m_strokeOpacity);
    p.setColor(c);
    return p;
}

QBrush Style::brush() const
{
    if (!m_fillEnabled)
        return QBrush(Qt::NoBrush);
    if (m_fillOpacity == 1.0f)
        return m_brush;
    // Works on a copy, as pen() does, so repeated calls do not fade the stored colour further.
    QBrush b = m_brush;
    QColor c = b.color();
    c.setAlphaF(c.alphaF() * m_fillOpacity);
    b.setColor(c);
    return b;
}

void Style::setPen(const QPen &pen)
{
    // Like the setters below, this writes first and then calls changed(); without that call hash()
    // would go on returning the old value.
    m_pen = pen;
    changed();
}

void Style::setBrush(const QBrush &brush)
{
    m_brush = brush;
    changed();
}

void Style::setPenWidth(float width)
{
    m_pen.setWidthF(width);
    changed();
}

void Style::setStrokeCap(Qt::PenCapStyle cap)
{
    m_pen.setCapStyle(cap);
    changed();
}

void Style::setStrokeJoin(Qt::PenJoinStyle join)
{
    m_pen.setJoinStyle(join);
    changed();
}

void Style::setPenStyle(Qt::PenStyle style)
{
    // QPen clears its dash pattern and offset when the style changes, so those have to be set
    // after the style.
    m_pen.setStyle(style);
    changed();
}

void Style::setDashPattern(const QVector<qreal> &pattern)
{
    m_pen.setDashPattern(pattern);
    // A non-empty pattern has already put the pen in this style, so the call then leaves the
    // pattern alone.
    m_pen.setStyle(Qt::CustomDashLine);
    changed();
}

void Style::setDashOffset(float offset)
{
    m_pen.setDashOffset(offset);
    changed();
}

void Style::setMiterLimit(float limit)
{
    m_pen.setMiterLimit(limit);
    changed();
}

void Style::setNonScalingStroke(bool on)
{
    // A cosmetic pen keeps its width in device pixels whatever the painter's transform.
    m_pen.setCosmetic(on);
    changed();
}

void Style::setStrokeColor(const QColor &color)
{
    m_pen.setColor(color);
    changed();
}

void Style::setFillColor(const QColor &color)
{
    m_brush.setColor(color);
    changed();
}

void Style::setStrokeEnabled(bool on)
{
    m_strokeEnabled = on;
    changed();
}

void Style::setFillEnabled(bool on)
{
    m_fillEnabled = on;
    changed();
}

void Style::setOpacity(float opacity)
{
    m_opacity = opacity;
    changed();
}

void Style::setStrokeOpacity(float opacity)
{
    m_strokeOpacity = opacity;
    changed();
}

void Style::setFillOpacity(float opacity)
{
    m_fillOpacity = opacity;
    changed();
}

void Style::setFillRule(Qt::FillRule rule)
{
    m_fillRule = rule;
    changed();
}

void Style::setCompositionMode(QPainter::CompositionMode mode)
{
    m_compositionMode = mode;
    changed();
}

void Style::setFont(const QFont &font)
{
    m_font = font;
    changed();
}

void Style::setTextAnchor(QFlags<Qt::AlignmentFlag> anchor)
{
    m_textAnchor = anchor;
    changed();
}

void Style::transform(const QTransform &t)
{
    // The affine part only (toAffine is deprecated in this Qt).
    const QTransform affine(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    // Qt multiplies row vectors, so the brush's own matrix applies first and t after it: a pattern
    // offset by 10 and then scaled by 2 starts at 20. The pen is not touched.
    m_brush.setTransform(m_brush.transform() * affine);
    changed();
}

void Style::paintShape(QPainter &painter, IntrusivePointer<Shape> shape)
{
    // A null shape draws nothing and leaves the painter as it was.
    if (!shape)
        return;
    QPainterPath path = shape->toPainterPath();
    // A QPainterPath carries its own fill rule, so the style's rule has to be set on this local
    // path before drawing.
    path.setFillRule(m_fillRule);
    // Only the opacity and the blend mode are put back at the end; the pen and brush stay set on
    // the painter.
    const qreal opacity = painter.opacity();
    const QPainter::CompositionMode mode = painter.compositionMode();
    // Combines with what the painter already has: a style at 0.5 on a painter at 0.5 draws at
    // 0.25.
    if (m_opacity != 1.0f)
        painter.setOpacity(m_opacity * opacity);
    painter.setCompositionMode(m_compositionMode);
    painter.setPen(pen());
    painter.setBrush(brush());
    painter.drawPath(path);
    painter.setCompositionMode(mode);
    painter.setOpacity(opacity);
}

Oberline::Base::Hash Style::hash() const
{
    if (m_hashValid)
        return m_cachedHash;
    Oberline::Base::Hash h;
    // Reads the stored pen, not pen(), and the enabled flags and opacities are appended separately
    // below. A new width on a disabled stroke thus still gives a new hash.
    appendInt(h, m_pen.style());
    appendColor(h, m_pen.color());
    appendDouble(h, m_pen.widthF());
    appendInt(h, m_pen.capStyle());
    appendInt(h, m_pen.joinStyle());
    appendFloat(h, float(m_pen.dashOffset()));
    appendInt(h, m_brush.style());
    appendColor(h, m_brush.color());
    appendFloat(h, m_opacity);
    appendInt(h, m_fillRule);
    appendInt(h, m_compositionMode);
    for (QChar c : m_font.family())
        appendInt(h, c.unicode());
    appendFloat(h, float(m_font.pointSizeF()));
    appendInt(h, m_font.style());
    appendFloat(h, float(m_font.weight()));
    appendInt(h, int(m_textAnchor));
    // Everything else that changes the picture, so caches keyed on the hash
    // never show a stale one.
    appendInt(h, m_strokeEnabled ? 1 : 0);
    appendInt(h, m_fillEnabled ? 1 : 0);
    appendFloat(h, m_strokeOpacity);
    appendFloat(h, m_fillOpacity);
    // The count goes before the lengths, so the list cannot run into the values after it. Other
    // pen styles add 0, as their pattern follows from the style.
    appendInt(h, m_pen.style() == Qt::CustomDashLine ? m_pen.dashPattern().size() : 0);
    if (m_pen.style() == Qt::CustomDashLine) {
        for (qreal d : m_pen.dashPattern())
            appendDouble(h, d);
    }
    appendDouble(h, m_pen.miterLimit());
    appendInt(h, m_pen.isCosmetic() ? 1 : 0);
    appendTransform(h, m_brush.transform());
    if (const QGradient *g = m_brush.gradient()) {
        appendInt(h, g->type());
        appendInt(h, g->spread());
        for (const QGradientStop &stop : g->stops()) {
            appendDouble(h, stop.first);
            appendColor(h, stop.second);
        }
    }
    // Stays valid until a setter or transform() calls changed().
    m_cachedHash = h;
    m_hashValid = true;
    return h;
}

} // namespace Linewright
} // namespace Oberline
