#pragma once

#include "geometry/Arc.h"
#include "geometry/Path.h"
#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// A circular arc; "wedge" joins its end to the centre, "closed" closes it back
// to its start (open arc, chord, open wedge, pie slice).
class ArcShape : public Shape
{
public:
    static UniquePointer<ArcShape> create();
    UniquePointer<ArcShape> clone() const;

    void setArc(const Arc &arc) { m_arc = arc; }
    Arc arc() const { return m_arc; }
    void setWedge(bool on) { m_wedge = on; }
    bool isWedge() const { return m_wedge; }
    void setClosed(bool on) { m_closed = on; }
    bool isClosed() const { return m_closed; }
    void setCentre(const TPoint2D<float> &centre);
    TPoint2D<float> centre() const { return m_arc.centre; }
    void setRadius(double radius);
    double radius() const { return m_arc.radius.x; }
    void setStartAngleDegrees(double degrees);
    double startAngleDegrees() const;
    void setSweepAngleDegrees(double degrees);
    double sweepAngleDegrees() const;

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    UniquePointer<PathShape> toPathShape() const override;
    // In the shape's own coordinates: paint adds the transform.
    QPainterPath toPainterPath() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;

protected:
    ArcShape();
    ArcShape(const ArcShape &other) = default;
    Shape *virtualClone() const override;

private:
    IntrusivePointer<Path> outline() const;
    void rebuild(const TPoint2D<float> &centre, double radius, double start, double sweep);

    Arc m_arc;
    bool m_wedge = true;
    bool m_closed = true;
};

} // namespace Linewright
} // namespace Oberline
