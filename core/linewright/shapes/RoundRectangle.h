/*
 * Declares a rectangle with separate x and y corner radii, which default to zero and so to square
 * corners.
 */
#pragma once

#include "shapes/Rectangle.h"

namespace Oberline {
namespace Linewright {

class RoundRectangle : public Rectangle
{
public:
    ~RoundRectangle() override;

    static UniquePointer<RoundRectangle> create(double radius);
    static UniquePointer<RoundRectangle> create(double x, double y, double width, double height, double rx, double ry);
    UniquePointer<Shape> clone() const;

    void setRadius(double radius);
    // Takes a double but stores a float: 0.1 reads back as about 0.1000000015.
    void setXRadius(double r) { m_rx = float(r); }
    double xRadius() const { return m_rx; }
    void setYRadius(double r) { m_ry = float(r); }
    double yRadius() const { return m_ry; }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    UniquePointer<PathShape> toPathShape() const override;
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    RoundRectangle() = default;
    RoundRectangle(const RoundRectangle &other) = default;
    // Must be overridden here, or clones would come out as plain rectangles and lose the radii.
    Shape *virtualClone() const override;

private:
    float m_rx = 0.0f;
    float m_ry = 0.0f;
};

} // namespace Linewright
} // namespace Oberline
