#pragma once

#include "geometry/Path.h"
#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// The circle through three points.
class Circle3 : public Shape
{
public:
    static UniquePointer<Circle3> create();
    UniquePointer<Circle3> clone() const;

    void setP1(const TPoint2D<float> &p);
    TPoint2D<float> p1() const { return m_p[0]; }
    void setP2(const TPoint2D<float> &p);
    TPoint2D<float> p2() const { return m_p[1]; }
    void setP3(const TPoint2D<float> &p);
    TPoint2D<float> p3() const { return m_p[2]; }
    TPoint2D<float> centre() const { return m_centre; }
    double radius() const { return m_radius; }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    QRectF boundingBox() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    UniquePointer<PathShape> toPathShape() const override;
    // In the shape's own coordinates, like every other primitive: paint adds the transform.
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    Circle3();
    IntrusivePointer<Path> outline() const;
    Circle3(const Circle3 &other) = default;
    Shape *virtualClone() const override;
    void updateCircle();

private:
    TPoint2D<float> m_p[3];
    TPoint2D<float> m_centre;
    double m_radius = 0.0;
};

// The circle through three points (the centre of p1 and p3 when they are collinear).
void circleThroughPoints(const TPoint2D<float> &p1, const TPoint2D<float> &p2, const TPoint2D<float> &p3,
                         TPoint2D<float> &centre, double &radius);

} // namespace Linewright
} // namespace Oberline
