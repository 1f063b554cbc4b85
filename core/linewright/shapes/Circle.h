/*
 * Keeps a circle as two points, the centre and one point on the rim. The radius is not stored: it
 * is measured from the two points on every call, so it follows whichever point was changed last.
 */
#pragma once

#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// A circle given by its centre and a point on it.
class Circle : public Shape
{
public:
    static UniquePointer<Circle> create();
    static UniquePointer<Circle> create(const TPoint2D<float> &centre, double radius);
    UniquePointer<Circle> clone() const;

    TPoint2D<float> centre() const { return m_centre; }
    TPoint2D<float> radiusPoint() const { return m_radiusPoint; }
    double radius() const { return (m_radiusPoint - m_centre).length(); }

    QRectF boundingBox() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    UniquePointer<PathShape> toPathShape() const override;
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    // A new circle has its radius point 50 along x and 20 along y from the centre, which gives a
    // radius of sqrt(2500 + 400), about 53.9.
    Circle()
        : m_centre(100, 100)
        , m_radiusPoint(150, 120)
    {
    }
    Circle(const Circle &other) = default;
    Shape *virtualClone() const override;

private:
    TPoint2D<float> m_centre;
    TPoint2D<float> m_radiusPoint;
};

} // namespace Linewright
} // namespace Oberline
