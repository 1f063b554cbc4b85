/*
 * Declares the mirror group, whose visible shapes are computed from its children and three
 * parameters. The parameters have getters but no setters of their own; after construction they
 * change through setProperty().
 */
#pragma once

#include "shapes/SmartGroup.h"

namespace Oberline {
namespace Linewright {

// A kaleidoscope: every rotation and mirror image of the children for a number
// of axes through a centre.
class MirrorGroupShape : public SmartGroup
{
public:
    static UniquePointer<MirrorGroupShape> create(QPointF centre, double angle, int axes);
    UniquePointer<MirrorGroupShape> clone() const;

    QPointF centre() const { return m_centre; }
    double angle() const { return m_angle; }
    int axes() const { return m_axes; }

    void setProperty(int index, const QVariant &value) override;
    QVariant property(int index) const override;
    using Shape::property;
    using Shape::setProperty;
    Oberline::PropertyUI::PropertyList *propertyList() const override;
    UniquePointer<Shape> simplify() const override;
    void paint(QPainter &painter) override;
    void highlight(QPainter &painter) override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;
    // Gives two new shapes per axis for each child that is not empty: two children and three axes
    // make twelve.
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override;

protected:
    // Stores the values unchecked, so the methods that use m_axes have to cope with zero and
    // negative counts.
    MirrorGroupShape(QPointF centre, double angle, int axes)
        : m_centre(centre)
        , m_angle(angle)
        , m_axes(axes)
    {
    }
    MirrorGroupShape(const MirrorGroupShape &other) = default;
    Shape *virtualClone() const override;

private:
    QPointF m_centre;
    double m_angle;
    int m_axes;
};

} // namespace Linewright
} // namespace Oberline
