#pragma once

#include "shapes/SmartGroup.h"

namespace Oberline {
namespace Linewright {

// Copies of the children turned about their common centre, on a circle or spiral.
class RadialArrayCloneShape : public SmartGroup
{
public:
    static UniquePointer<RadialArrayCloneShape> create();
    UniquePointer<RadialArrayCloneShape> clone() const;

    double startAngle() const { return m_startAngle; }
    void setStartAngle(double a) { m_startAngle = a; }
    double endAngle() const { return m_endAngle; }
    void setEndAngle(double a) { m_endAngle = a; }
    double startRadius() const { return m_startRadius; }
    void setStartRadius(double r) { m_startRadius = r; }
    double endRadius() const { return m_endRadius; }
    void setEndRadius(double r) { m_endRadius = r; }
    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }
    bool addLast() const { return m_addLast; }
    void setAddLast(bool on) { m_addLast = on; }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override;

protected:
    RadialArrayCloneShape() = default;
    RadialArrayCloneShape(const RadialArrayCloneShape &other) = default;
    Shape *virtualClone() const override;

private:
    double m_startAngle = 0.0;
    double m_endAngle = 360.0;
    double m_startRadius = 100.0;
    double m_endRadius = 0.0;
    int m_count = 10;
    bool m_addLast = false;
};

// The radial ramp shared by the radial array and the symmetry path: step i of n
// at t = i / (count - 1), angle start + t * sweep, radius start + t * increment.
struct RadialRamp
{
    double startAngle;
    double endAngle;
    double startRadius;
    double endRadius;
    int count;
    bool addLast;

    int steps() const { return count < 2 ? 0 : (addLast ? count : count - 1); }
    // translate(c), rotate(a), translate(rho, 0), translate(-c) for step i.
    QTransform placement(int i, const QPointF &centre) const;
    double angle(int i) const;
    TPoint2D<float> handlePos(int index, const TPoint2D<float> &centre) const;
    // Moves handle 1 or 2; handle 2 is the inverse of handlePos(2).
    void setHandlePos(int index, const TPoint2D<float> &p, const TPoint2D<float> &centre);
};

} // namespace Linewright
} // namespace Oberline
