/*
 * Declares a rectangle shape whose four doubles can be set directly, through float points and
 * sizes, or by handles. The overrides supply geometry, properties and hash to the Shape interface,
 * while name, style and transform stay in the base.
 */
#pragma once

#include "shapes/Shape.h"

#include <QSizeF>

namespace Oberline {
namespace Linewright {

// The parametric rectangle; width and height may be negative.
class Rectangle : public Shape
{
public:
    ~Rectangle() override;

    static UniquePointer<Rectangle> create();
    static UniquePointer<Rectangle> create(double x, double y, double width, double height);
    // Hides Shape::clone() with the same result; the copy's real type comes from virtualClone(),
    // so a subclass is not cut down to a Rectangle.
    UniquePointer<Shape> clone() const;

    void setX(double x) { m_x = x; }
    double x() const { return m_x; }
    void setY(double y) { m_y = y; }
    double y() const { return m_y; }
    void setWidth(double w) { m_width = w; }
    double width() const { return m_width; }
    void setHeight(double h) { m_height = h; }
    double height() const { return m_height; }
    void setPosition(const TPoint2D<float> &p);
    // Narrows to float, so 16777217 comes back as 16777216; x() and y() keep the full double.
    TPoint2D<float> position() const { return TPoint2D<float>(m_x, m_y); }
    void setSize(const QSizeF &size);
    QSizeF size() const { return QSizeF(m_width, m_height); }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    QRectF boundingBox() const override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    UniquePointer<PathShape> toPathShape() const override;
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    Rectangle() = default;
    Rectangle(double x, double y, double width, double height);
    Rectangle(const Rectangle &other) = default;
    Shape *virtualClone() const override;

private:
    // A new rectangle without arguments is 100 x 100 at the origin.
    double m_x = 0.0;
    double m_y = 0.0;
    // Signed extents from m_x and m_y; the setters neither clamp nor normalize them.
    double m_width = 100.0;
    double m_height = 100.0;
};

} // namespace Linewright
} // namespace Oberline
