/*
 * Describes the look of shapes as one reference-counted object: a pen, a brush and the settings
 * around them. Styles are made by create() or clone(), changed through setters, and read either as
 * stored or, by pen() and brush(), as drawn. A setter acts on the object itself, so all shapes
 * that hold it change; clone it first to change one alone. The hash is cached until a value it
 * covers is set.
 */
#pragma once

#include "geometry/IntrusivePointer.h"
#include "geometry/UniquePointer.h"

#include "Hash.h"
#include "PropertyList.h"

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QSharedData>
#include <QVector>

namespace Oberline {
namespace Linewright {

class Shape;

// How a shape is stroked, filled and blended; shared by shapes.
class Style : public QSharedData, public Oberline::PropertyUI::Properties
{
public:
    ~Style() override;

    static UniquePointer<Style> create();
    static UniquePointer<Style> create(const QPen &pen, const QBrush &brush);
    UniquePointer<Style> clone() const;

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    // Strokes and fills the shape's painter path; the painter is in the shape's coordinates.
    virtual void paintShape(QPainter &painter, IntrusivePointer<Shape> shape);
    virtual Oberline::Base::Hash hash() const;

    // The pen and brush as drawn: disabled gives none, the opacities scale alpha.
    QPen pen() const;
    QBrush brush() const;
    void setPen(const QPen &pen);
    void setBrush(const QBrush &brush);
    // The one to edit and hand back to setPen(), not pen(). With an opaque colour and a stroke
    // opacity of 0.5, pen() has alpha 0.5; stored back, it would be drawn at 0.25.
    QPen storedPen() const { return m_pen; }
    QBrush storedBrush() const { return m_brush; }

    // Width, cap, join, style, dashes, miter limit, scaling and stroke colour live in the pen
    // itself, so setPen() replaces them all at once.
    float penWidth() const { return float(m_pen.widthF()); }
    void setPenWidth(float width);
    Qt::PenCapStyle strokeCap() const { return m_pen.capStyle(); }
    void setStrokeCap(Qt::PenCapStyle cap);
    Qt::PenJoinStyle strokeJoin() const { return m_pen.joinStyle(); }
    void setStrokeJoin(Qt::PenJoinStyle join);
    Qt::PenStyle penStyle() const { return m_pen.style(); }
    void setPenStyle(Qt::PenStyle style);
    QVector<qreal> dashPattern() const { return m_pen.dashPattern(); }
    void setDashPattern(const QVector<qreal> &pattern);
    float dashOffset() const { return float(m_pen.dashOffset()); }
    void setDashOffset(float offset);
    float miterLimit() const { return float(m_pen.miterLimit()); }
    void setMiterLimit(float limit);
    bool nonScalingStroke() const { return m_pen.isCosmetic(); }
    void setNonScalingStroke(bool on);
    QColor strokeColor() const { return m_pen.color(); }
    void setStrokeColor(const QColor &color);
    QColor fillColor() const { return m_brush.color(); }
    void setFillColor(const QColor &color);

    bool strokeEnabled() const { return m_strokeEnabled; }
    void setStrokeEnabled(bool on);
    bool fillEnabled() const { return m_fillEnabled; }
    void setFillEnabled(bool on);
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity);
    float strokeOpacity() const { return m_strokeOpacity; }
    void setStrokeOpacity(float opacity);
    float fillOpacity() const { return m_fillOpacity; }
    void setFillOpacity(float opacity);
    Qt::FillRule fillRule() const { return m_fillRule; }
    void setFillRule(Qt::FillRule rule);
    QPainter::CompositionMode compositionMode() const { return m_compositionMode; }
    void setCompositionMode(QPainter::CompositionMode mode);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QFlags<Qt::AlignmentFlag> textAnchor() const { return m_textAnchor; }
    void setTextAnchor(QFlags<Qt::AlignmentFlag> anchor);
    QString identifier() const { return m_identifier; }
    // Leaves the cached hash alone, as the identifier takes no part in it.
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

    // Brush matrix times the affine part of t, for transforms baked into geometry.
    void transform(const QTransform &t);

protected:
    Style();
    Style(const Style &other);
    // Copies go through clone(), which keeps the derived class; assignment could not.
    Style &operator=(const Style &) = delete;
    virtual Style *virtualClone() const;

private:
    // Must follow a write to any field that hash() reads.
    void changed() { m_hashValid = false; }

    bool m_strokeEnabled = true;
    bool m_fillEnabled = true;
    QPen m_pen;
    QBrush m_brush;
    float m_opacity = 1.0f;
    float m_strokeOpacity = 1.0f;
    float m_fillOpacity = 1.0f;
    Qt::FillRule m_fillRule = Qt::WindingFill;
    QPainter::CompositionMode m_compositionMode = QPainter::CompositionMode_SourceOver;
    QFont m_font;
    // No flag is set by default, which is none of the three values the text-anchor property lists.
    QFlags<Qt::AlignmentFlag> m_textAnchor;
    QString m_identifier;
    // Mutable so that the const hash() can fill the cache; m_cachedHash means something only while
    // this is true.
    mutable bool m_hashValid = false;
    mutable Oberline::Base::Hash m_cachedHash;
};

} // namespace Linewright
} // namespace Oberline
