/*
 * Repeats the combined output of a group's children in a grid of shifted copies. generateShapes
 * gathers that output once, checks the total against the limit and then clones each piece into
 * each cell, row by row. Grid and spacing are editable properties and part of the hash.
 */
#include "shapes/ArrayCloneShape.h"

#include "shapes/PointProperty.h"

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

// Grids and counts beyond this are clipped: copies are made eagerly.
const int kMaxCopies = 100000;

// Hashes the raw bytes of v, so the argument's type fixes the width and T must have no padding.
template <typename T>
void appendValue(Oberline::Base::Hash &h, T v)
{
    h.appendBytes(&v, sizeof(T));
}

} // namespace

// ---- ArrayCloneShape

UniquePointer<ArrayCloneShape> ArrayCloneShape::create()
{
    return UniquePointer<ArrayCloneShape>(new ArrayCloneShape);
}

UniquePointer<ArrayCloneShape> ArrayCloneShape::clone() const
{
    return UniquePointer<ArrayCloneShape>(static_cast<ArrayCloneShape *>(virtualClone()));
}

Shape *ArrayCloneShape::virtualClone() const
{
    return new ArrayCloneShape(*this);
}

PropertyList *ArrayCloneShape::propertyList() const
{
    static PropertyList *const list = [this] {
        PropertyList *l = new PropertyList;
        l->setNextPropertyList(Shape::propertyList());
        l->add(makeProperty<QSize, ArrayCloneShape>("grid", "Grid", kPropertyTypeSize, &ArrayCloneShape::grid,
                                                    &ArrayCloneShape::setGrid))
            .withRange(0, 100)
            .withDefaultValue(3);
        l->add(makeProperty<QPointF, ArrayCloneShape>("spacing", "Spacing", kPropertyTypePointF,
                                                      &ArrayCloneShape::spacing, &ArrayCloneShape::setSpacing))
            .withRange(0.0, 1000.0)
            .withDefaultValue(30.0);
        return l;
    }();
    return list;
}

void ArrayCloneShape::transformShape(const QTransform &t)
{
    // In Qt the left factor acts first: under an existing scale of 2, a translation t of 10 moves
    // the group by 20.
    setTransform(t * transform());
}

QString ArrayCloneShape::typeName() const
{
    return QStringLiteral("ArrayClone");
}

Oberline::Base::Hash ArrayCloneShape::hash() const
{
    Oberline::Base::Hash h = CompoundShape::hash();
    appendValue(h, qint32(m_grid.width()));
    appendValue(h, qint32(m_grid.height()));
    appendValue(h, m_spacing.x());
    appendValue(h, m_spacing.y());
    return h;
}

QVector<ShapeIP> ArrayCloneShape::generateShapes(const QVector<ShapeIP> &children) const
{
    QVector<ShapeIP> result;
    if (m_grid.height() < 1 || m_grid.width() < 1)
        return result;
    QVector<ShapeIP> outputs;
    for (const ShapeIP &child : children) {
        if (child)
            outputs += child->outputShapes();
    }
    // Multiplying in double avoids int overflow. A total above the limit gives no shapes at all:
    // 400 x 250 cells with one output make exactly 100000 and pass, while with two outputs the
    // result is empty.
    if (outputs.isEmpty() || double(m_grid.width()) * m_grid.height() * outputs.size() > kMaxCopies)
        return result;
    for (int r = 0; r < m_grid.height(); ++r) {
        for (int c = 0; c < m_grid.width(); ++c) {
            // Cell (0, 0) gets no shift; with spacing (100, 100), column 2 of row 1 moves by (200,
            // 100).
            const QTransform step = QTransform::fromTranslate(c * m_spacing.x(), r * m_spacing.y());
            for (const ShapeIP &o : outputs) {
                if (!o)
                    continue;
                // Cloned before the shift, since transformShape would otherwise act on the child's
                // own output.
                ShapeIP copy(o->clone());
                copy->transformShape(step);
                result.append(copy);
            }
        }
    }
    return result;
}

} // namespace Linewright
} // namespace Oberline
