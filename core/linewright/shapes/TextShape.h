/*
 * Declares a text shape that stores a string and a baseline origin and works out drawing, box,
 * outlines and hash from these and the style when asked. It keeps no cached layout, so setText and
 * setOrigin count from the next call on. Objects are made by create() or clone(), and textOutline
 * is a free function that needs no shape.
 */
#pragma once

#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// One line of text whose baseline starts at the origin, in the style's font.
class TextShape : public Shape
{
public:
    ~TextShape() override;

    // Starts with the string "Text" at (0, 0).
    static UniquePointer<TextShape> create();
    static UniquePointer<TextShape> create(const TPoint2D<float> &origin, const QString &text);
    UniquePointer<TextShape> clone() const;

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    TPoint2D<float> origin() const { return m_origin; }
    void setOrigin(const TPoint2D<float> &origin) { m_origin = origin; }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    void paint(QPainter &painter) override;
    void highlight(QPainter &painter) override;
    QRectF boundingBox() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    void bakeTransform() override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    UniquePointer<PathShape> toPathShape() const override;
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    TextShape();
    TextShape(const TPoint2D<float> &origin, const QString &text);
    TextShape(const TextShape &other) = default;
    // Hands over a raw pointer that clone() wraps at once; a subclass must override it to keep its
    // own type when cloned.
    Shape *virtualClone() const override;

private:
    // Widens the float origin to the type Qt's drawing calls take.
    QPointF originPoint() const { return QPointF(m_origin.x, m_origin.y); }

    QString m_text;
    TPoint2D<float> m_origin;
};

// Glyph outlines of one laid-out line whose baseline starts at origin.
QPainterPath textOutline(const QString &text, const QFont &font, const QPointF &origin);

} // namespace Linewright
} // namespace Oberline
