/*
 * Turns the outlines of a group's children into new path shapes through one boolean operation. The
 * operation is chosen through the property list, is part of the hash and is read when
 * generateShapes runs. Each resulting shape carries the group's own style in place of the
 * children's styles.
 */
#include "shapes/BooleanGroup.h"

#include "shapes/PathShape.h"

namespace Oberline {
namespace Linewright {

namespace {

using namespace Oberline::PropertyUI;

} // namespace

UniquePointer<BooleanGroup> BooleanGroup::create()
{
    return UniquePointer<BooleanGroup>(new BooleanGroup);
}

UniquePointer<BooleanGroup> BooleanGroup::clone() const
{
    return UniquePointer<BooleanGroup>(static_cast<BooleanGroup *>(virtualClone()));
}

Shape *BooleanGroup::virtualClone() const
{
    return new BooleanGroup(*this);
}

PropertyList *BooleanGroup::propertyList() const
{
    static PropertyList *const list = [this] {
        PropertyList *l = new PropertyList;
        l->setNextPropertyList(Shape::propertyList());
        l->add(makeEnumProperty<BooleanOp::Op, BooleanGroup>("operation", "Operation", &BooleanGroup::operation,
                                                             &BooleanGroup::setOperation))
            .withEnumeration({"Union", 0, "Intersection", 1, "Difference", 2, "Inverse Difference", 3, "Exclusion", 4,
                              "Division", 5, "Trim", 6})
            .withHint(kPropertyHintWidget, kWidgetTypeRadioButtons);
        return l;
    }();
    return list;
}

QString BooleanGroup::typeName() const
{
    return QStringLiteral("BooleanGroup");
}

Oberline::Base::Hash BooleanGroup::hash() const
{
    Oberline::Base::Hash h = CompoundShape::hash();
    // Copied into a 32-bit integer so that the four bytes appended below are there whatever the
    // enum's own size.
    const qint32 op = m_operation;
    h.appendBytes(&op, 4);
    return h;
}

QVector<ShapeIP> BooleanGroup::generateShapes(const QVector<ShapeIP> &children) const
{
    // One entry per output shape, in child order, holding the contours of that shape. A child with
    // two outputs therefore supplies two operands, and the order matters for operations such as
    // Difference.
    QVector<QVector<IntrusivePointer<Path>>> operands;
    for (const ShapeIP &child : children) {
        if (!child)
            continue;
        for (const ShapeIP &out : child->outputShapes()) {
            // Null outputs and outputs that give no path shape are left out, so the operation runs
            // on the remaining ones.
            const IntrusivePointer<PathShape> p = out ? out->asPathShape() : IntrusivePointer<PathShape>();
            if (p)
                operands.append(p->contours());
        }
    }
    QVector<ShapeIP> result;
    if (operands.isEmpty())
        return result;
    // The boolean operations give new paths (a lone operand is copied), so the
    // generated shapes never share geometry with the children.
    for (const QVector<IntrusivePointer<Path>> &compound : booleanOp(operands, m_operation, true)) {
        UniquePointer<PathShape> shape = PathShape::create(compound);
        shape->setStyle(style());
        result.append(ShapeIP(shape));
    }
    return result;
}

} // namespace Linewright
} // namespace Oberline
