#include "shapes/ClipGroup.h"

#include "geometry/BooleanOp.h"
#include "shapes/PathShape.h"

#include <QPainter>

namespace Oberline {
namespace Linewright {

UniquePointer<ClipGroup> ClipGroup::create()
{
    return UniquePointer<ClipGroup>(new ClipGroup);
}

UniquePointer<ClipGroup> ClipGroup::clone() const
{
    return UniquePointer<ClipGroup>(static_cast<ClipGroup *>(virtualClone()));
}

Shape *ClipGroup::virtualClone() const
{
    return new ClipGroup(*this);
}

QString ClipGroup::typeName() const
{
    return QStringLiteral("ClipGroup");
}

void ClipGroup::paint(QPainter &painter)
{
    if (numShapes() <= 1)
        return;
    painter.save();
    const ShapeIP first = shape(0);
    const IntrusivePointer<PathShape> mask = first ? first->asPathShape() : IntrusivePointer<PathShape>();
    if (mask) {
        mask->setVisible(false);
        painter.setClipPath(mask->toPainterPath(), Qt::ReplaceClip);
    }
    CompoundShape::paint(painter);
    painter.restore();
}

UniquePointer<Shape> ClipGroup::simplify() const
{
    // The content as plain shapes: every other child's outline cut to the mask,
    // each in that child's style. Without a path-shape mask, or with fewer than
    // two children, the group is plain copies of its children (nothing to cut).
    const QVector<ShapeIP> children = shapes();
    const IntrusivePointer<PathShape> mask
        = children.size() >= 2 && children.first() ? children.first()->asPathShape() : IntrusivePointer<PathShape>();
    if (!mask)
        return UniquePointer<Shape>(
            GroupShape::create(children.size() >= 2 ? Linewright::clone(children) : QVector<ShapeIP>()));
    QVector<ShapeIP> content;
    for (int i = 1; i < children.size(); ++i) {
        if (!children[i])
            continue;
        const UniquePointer<PathShape> form = children[i]->toPathShape();
        if (!form)
            continue;
        UniquePointer<PathShape> cut
            = PathShape::create(booleanOp(form->contours(), mask->contours(), BooleanOp::Intersection, true));
        cut->setStyle(children[i]->style());
        content.append(ShapeIP(cut));
    }
    return UniquePointer<Shape>(GroupShape::create(content));
}

} // namespace Linewright
} // namespace Oberline
