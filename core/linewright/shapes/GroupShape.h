/*
 * Declares the plain group of shapes, built empty or from a list and handled through
 * CompoundShape.
 */
#pragma once

#include "shapes/CompoundShape.h"

namespace Oberline {
namespace Linewright {

class GroupShape : public CompoundShape
{
public:
    static UniquePointer<GroupShape> create();
    static UniquePointer<GroupShape> create(const QVector<ShapeIP> &shapes);
    UniquePointer<GroupShape> clone() const;

    UniquePointer<Shape> simplify() const override;
    bool hitTest(const TPoint2D<float> &point, const HitContext &context, HitInfo &info) override;
    QString typeName() const override;

protected:
    GroupShape() = default;
    GroupShape(const GroupShape &other) = default;
    // A subclass must override this too: clone() casts its result down, and simplify() returns it
    // as it is.
    Shape *virtualClone() const override;
};

} // namespace Linewright
} // namespace Oberline
