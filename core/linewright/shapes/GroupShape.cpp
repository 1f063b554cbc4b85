/*
 * Implements the plain group, which takes its children and drawing from CompoundShape and adds its
 * own identity to hits, copies and the type name.
 */
#include "shapes/GroupShape.h"

namespace Oberline {
namespace Linewright {

UniquePointer<GroupShape> GroupShape::create()
{
    return UniquePointer<GroupShape>(new GroupShape);
}

UniquePointer<GroupShape> GroupShape::create(const QVector<ShapeIP> &shapes)
{
    UniquePointer<GroupShape> g(new GroupShape);
    g->setShapes(shapes);
    return g;
}

UniquePointer<GroupShape> GroupShape::clone() const
{
    return UniquePointer<GroupShape>(static_cast<GroupShape *>(virtualClone()));
}

Shape *GroupShape::virtualClone() const
{
    return new GroupShape(*this);
}

UniquePointer<Shape> GroupShape::simplify() const
{
    return UniquePointer<Shape>(virtualClone());
}

bool GroupShape::hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info)
{
    if (!CompoundShape::hitTest(point, context, info))
        return false;
    // Set after the base call, so this group replaces any group that call left in info; on a miss
    // it is not set.
    info.group = ShapeIP(this);
    return true;
}

QString GroupShape::typeName() const
{
    return QStringLiteral("Group");
}

} // namespace Linewright
} // namespace Oberline
