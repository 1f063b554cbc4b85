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

// Three points like Circle3, under its own type name.
class Ellipse3 : public Circle3
{
public:
    static UniquePointer<Ellipse3> create();
    UniquePointer<Ellipse3> clone() const;

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    QRectF boundingBox() const override;
    QString typeName() const override;

protected:
    Ellipse3() = default;
    Ellipse3(const Ellipse3 &other) = default;
    Shape *virtualClone() const override;
};

} // namespace Linewright
} // namespace Oberline
