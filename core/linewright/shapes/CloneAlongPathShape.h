/*
 * Holds the settings for repeating shapes along a guide and leaves the placing to generateShapes.
 * The setters only store their value, without clamping or regenerating anything, and
 * generateShapes is const and works from the children it is given plus these fields.
 */
#pragma once

#include "shapes/SmartGroup.h"

namespace Oberline {
namespace Linewright {

// Copies of the sources (all children after the first) placed along the first
// child's outline, every spacing units or in count equal steps.
class CloneAlongPathShape : public SmartGroup
{
public:
    static UniquePointer<CloneAlongPathShape> create();
    static UniquePointer<CloneAlongPathShape> create(int count);
    UniquePointer<CloneAlongPathShape> clone() const;

    int count() const { return m_count; }
    void setCount(int count) { m_count = count; }
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing) { m_spacing = spacing; }
    bool rotate() const { return m_rotate; }
    void setRotate(bool on) { m_rotate = on; }
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double a) { m_startAngle = a; }
    double endAngle() const { return m_endAngle; }
    void setEndAngle(double a) { m_endAngle = a; }
    double startScale() const { return m_startScale; }
    void setStartScale(double s) { m_startScale = s; }
    double endScale() const { return m_endScale; }
    void setEndScale(double s) { m_endScale = s; }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override;

protected:
    explicit CloneAlongPathShape(int count)
        : m_count(count)
    {
    }
    CloneAlongPathShape(const CloneAlongPathShape &other) = default;
    Shape *virtualClone() const override;

private:
    // Zero selects spacing mode; any other value makes m_spacing irrelevant, because the step is
    // then the contour's length divided by the count.
    int m_count = 0;
    double m_spacing = 30.0;
    // When off, copies are only moved to their stops, and the angle and scale ramps below are not
    // applied.
    bool m_rotate = true;
    // Degrees, added to the guide's direction at each stop and blended linearly from start to end.
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
    double m_startScale = 1.0;
    double m_endScale = 1.0;
};

} // namespace Linewright
} // namespace Oberline
