/*
 * Describes a polygon by a few parameters and derives its outline on demand, so there is no cached
 * geometry to refresh after a setter. Of its two handles, one moves the centre and the other sets
 * radius and rotation together.
 */
#pragma once

#include "geometry/Path.h"
#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// A regular polygon: centre, circumradius, rotation (degrees) and sides.
class Polygon : public Shape
{
public:
    static UniquePointer<Polygon> create();
    UniquePointer<Polygon> clone() const;

    void setCentre(const TPoint2D<float> &c) { m_centre = c; }
    TPoint2D<float> centre() const { return m_centre; }
    void setX(float x) { m_centre.x = x; }
    float x() const { return m_centre.x; }
    void setY(float y) { m_centre.y = y; }
    float y() const { return m_centre.y; }
    void setRadius(float r) { m_radius = r; }
    float radius() const { return float(m_radius); }
    void setRotationDegrees(float degrees) { m_rotation = degrees; }
    float rotationDegrees() const { return float(m_rotation); }
    // Not checked here: the range of 3 to 50 belongs to the property list, and the outline code
    // caps large counts without changing the field.
    void setSides(int sides) { m_sides = sides; }
    int sides() const { return m_sides; }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    UniquePointer<PathShape> toPathShape() const override;
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    Polygon()
        : m_centre(0, 0)
    {
    }
    Polygon(const Polygon &other) = default;
    Shape *virtualClone() const override;

private:
    TPoint2D<float> m_centre;
    // Kept as double although the accessors use float, so a handle drag is stored unrounded and
    // only radius() narrows it.
    double m_radius = 50.0;
    double m_rotation = 0.0;
    int m_sides = 5;
};

} // namespace Linewright
} // namespace Oberline
