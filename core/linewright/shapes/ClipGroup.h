#pragma once

#include "shapes/GroupShape.h"

namespace Oberline {
namespace Linewright {

// A group whose first child (a path shape) masks the others when painted.
class ClipGroup : public GroupShape
{
public:
    static UniquePointer<ClipGroup> create();
    UniquePointer<ClipGroup> clone() const;

    UniquePointer<Shape> simplify() const override;
    void paint(QPainter &painter) override;
    QString typeName() const override;

protected:
    ClipGroup() = default;
    ClipGroup(const ClipGroup &other) = default;
    Shape *virtualClone() const override;
};

} // namespace Linewright
} // namespace Oberline
