#pragma once

#include "shapes/SmartGroup.h"

#include <QPointF>
#include <QSize>

namespace Oberline {
namespace Linewright {

// Copies of the children's output on a grid of columns and rows.
class ArrayCloneShape : public SmartGroup
{
public:
    static UniquePointer<ArrayCloneShape> create();
    UniquePointer<ArrayCloneShape> clone() const;

    QSize grid() const { return m_grid; }
    void setGrid(const QSize &grid) { m_grid = grid; }
    QPointF spacing() const { return m_spacing; }
    void setSpacing(const QPointF &spacing) { m_spacing = spacing; }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    // The group's own transform takes t (first); the children stay as they are.
    void transformShape(const QTransform &t) override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override;

protected:
    ArrayCloneShape() = default;
    ArrayCloneShape(const ArrayCloneShape &other) = default;
    Shape *virtualClone() const override;

private:
    QSize m_grid = QSize(8, 8);
    QPointF m_spacing = QPointF(100, 100);
};

} // namespace Linewright
} // namespace Oberline
