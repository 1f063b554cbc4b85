#pragma once

#include "shapes/SmartGroup.h"

namespace Oberline {
namespace Linewright {

// Step and repeat: copy i of every child carries the step transform i times.
class TransformGroupShape : public SmartGroup
{
public:
    static UniquePointer<TransformGroupShape> create(const QTransform &step, int count);
    UniquePointer<TransformGroupShape> clone() const;

    QTransform step() const { return m_step; }
    int count() const { return m_count; }

    UniquePointer<Shape> simplify() const override;
    QString typeName() const override;
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override;

protected:
    TransformGroupShape(const QTransform &step, int count) : m_step(step), m_count(count) {}
    TransformGroupShape(const TransformGroupShape &other) = default;
    Shape *virtualClone() const override;

private:
    QTransform m_step;
    int m_count;
};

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
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override;

protected:
    MirrorGroupShape(QPointF centre, double angle, int axes) : m_centre(centre), m_angle(angle), m_axes(axes) {}
    MirrorGroupShape(const MirrorGroupShape &other) = default;
    Shape *virtualClone() const override;

private:
    QPointF m_centre;
    double m_angle;
    int m_axes;
};

} // namespace Linewright
} // namespace Oberline
