/*
 * Repeats all children along a step transform, adding one full set of transformed clones per pass.
 */
#include "shapes/TransformGroupShape.h"

#include "shapes/PathShape.h"
#include "shapes/PointProperty.h"

#include <QPainter>
#include <QVector2D>

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

// Copies are made eagerly; counts beyond this are clipped.
const int kMaxCopies = 100000;

} // namespace

// ---- TransformGroupShape

UniquePointer<TransformGroupShape> TransformGroupShape::create(const QTransform &step, int count)
{
    return UniquePointer<TransformGroupShape>(new TransformGroupShape(step, count));
}

UniquePointer<TransformGroupShape> TransformGroupShape::clone() const
{
    return UniquePointer<TransformGroupShape>(static_cast<TransformGroupShape *>(virtualClone()));
}

Shape *TransformGroupShape::virtualClone() const
{
    return new TransformGroupShape(*this);
}

UniquePointer<Shape> TransformGroupShape::simplify() const
{
    return UniquePointer<Shape>(virtualClone());
}

QString TransformGroupShape::typeName() const
{
    return QStringLiteral("Transform Group");
}

QVector<ShapeIP> TransformGroupShape::generateShapes(const QVector<ShapeIP> &children) const
{
    QVector<ShapeIP> result;
    // The product is taken in double, so a large count cannot overflow int. For 100 children a
    // count of 1000 still passes, while 1001 gives an empty result, not a shortened one. Null
    // children count towards the limit.
    if (m_count < 1 || double(m_count) * children.size() > kMaxCopies)
        return result;
    QTransform m;
    for (int i = 0; i < m_count; ++i) {
        for (const ShapeIP &child : children) {
            if (!child)
                continue;
            ShapeIP copy(child->clone());
            copy->transformShape(m);
            result.append(copy);
        }
        // Updated after the pass, so the first set keeps its place: a step of 10 to the right puts
        // the sets at 0, 10 and 20.
        m = m * m_step;
    }
    return result;
}

} // namespace Linewright
} // namespace Oberline
