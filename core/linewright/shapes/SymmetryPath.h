/*
 * Declares a smart group that replaces its children with one outline placed by a radial ramp.
 * Accessors, indexed properties and handles all work on the same ramp, so a change made through
 * one is seen by the others and by the next generateShapes call. Constructors are protected, so
 * callers go through create() or clone().
 */
#pragma once

#include "shapes/RadialArrayCloneShape.h"
#include "shapes/SmartGroup.h"

namespace Oberline {
namespace Linewright {

// One closed path made of the first child's first contour repeated about its
// centre with the radial ramp.
class SymmetryPath : public SmartGroup
{
public:
    static UniquePointer<SymmetryPath> create();
    UniquePointer<SymmetryPath> clone() const;

    double startAngle() const { return m_ramp.startAngle; }
    // Like the other setters here, this stores the number as it comes, without clamping.
    void setStartAngle(double a) { m_ramp.startAngle = a; }
    double endAngle() const { return m_ramp.endAngle; }
    void setEndAngle(double a) { m_ramp.endAngle = a; }
    double startRadius() const { return m_ramp.startRadius; }
    void setStartRadius(double r) { m_ramp.startRadius = r; }
    double endRadius() const { return m_ramp.endRadius; }
    void setEndRadius(double r) { m_ramp.endRadius = r; }
    int count() const { return m_ramp.count; }
    void setCount(int count) { m_ramp.count = count; }
    bool addLast() const { return m_ramp.addLast; }
    void setAddLast(bool on) { m_ramp.addLast = on; }

    void setProperty(int index, const QVariant &value) override;
    QVariant property(int index) const override;
    using Shape::property;
    using Shape::setProperty;
    Oberline::PropertyUI::PropertyList *propertyList() const override;
    void setHandlePos(int index, const TPoint2D<float> &p) override;
    TPoint2D<float> handlePos(int index) const override;
    int numHandles() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override;

protected:
    SymmetryPath() = default;
    SymmetryPath(const SymmetryPath &other) = default;
    // Returns a raw pointer that the caller must take over, as clone() does at once. A subclass
    // has to override it, or its clones come out as plain SymmetryPath objects.
    Shape *virtualClone() const override;

private:
    // Filled by position, so the values must stay in the order RadialRamp expects.
    RadialRamp m_ramp{0.0, 360.0, 100.0, 0.0, 10, false};
};

} // namespace Linewright
} // namespace Oberline
