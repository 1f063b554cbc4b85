/*
 * Keeps a star as absolute points and a count, from which the outline is computed whenever a path
 * is asked for. No derived geometry is stored, so the inline setters need no follow-up step and
 * hash() reads the fields as they are.
 */
#pragma once

#include "geometry/Path.h"
#include "shapes/Shape.h"

namespace Oberline {
namespace Linewright {

// A star: centre, one inner and one outer point (absolute), and the points count.
class Star : public Shape
{
public:
    static UniquePointer<Star> create();
    UniquePointer<Star> clone() const;

    // Moves the centre alone: the inner and outer points stay put, so the star changes its form,
    // not just its place.
    void setCentre(const TPoint2D<float> &c) { m_centre = c; }
    TPoint2D<float> centre() const { return m_centre; }
    void setInnerPoint(const TPoint2D<float> &p) { m_inner = p; }
    TPoint2D<float> innerPoint() const { return m_inner; }
    void setOuterPoint(const TPoint2D<float> &p) { m_outer = p; }
    TPoint2D<float> outerPoint() const { return m_outer; }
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
    Star()
        : m_centre(300, 100)
        , m_inner(350, 120)
        , m_outer(380, 170)
    {
    }
    Star(const Star &other) = default;
    Shape *virtualClone() const override;

private:
    // The inner and outer points of spike i, in order.
    QVector<TPoint2D<float>> outlinePoints() const;

    // Stored as given: the outline uses at most 100000 and is empty for zero or less.
    int m_sides = 5;
    TPoint2D<float> m_centre;
    TPoint2D<float> m_inner;
    TPoint2D<float> m_outer;
};

} // namespace Linewright
} // namespace Oberline
