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
    TransformGroupShape(const QTransform &step, int count)
        : m_step(step)
        , m_count(count)
    {
    }
    TransformGroupShape(const TransformGroupShape &other) = default;
    Shape *virtualClone() const override;

private:
    QTransform m_step;
    int m_count;
};

} // namespace Linewright
} // namespace Oberline
