/*
 * Declares a group that combines its children's outlines by a selectable boolean operation; its
 * constructors are protected, so outside code obtains instances through create and clone.
 */
#pragma once

#include "geometry/BooleanOp.h"
#include "shapes/SmartGroup.h"

namespace Oberline {
namespace Linewright {

// A smart group painting one boolean operation of its children's outlines.
class BooleanGroup : public SmartGroup
{
public:
    static UniquePointer<BooleanGroup> create();
    UniquePointer<BooleanGroup> clone() const;

    BooleanOp::Op operation() const { return m_operation; }
    // Stores the value only; generateShapes reads it when it next runs.
    void setOperation(BooleanOp::Op op) { m_operation = op; }

    Oberline::PropertyUI::PropertyList *propertyList() const override;
    QString typeName() const override;
    Oberline::Base::Hash hash() const override;
    QVector<ShapeIP> generateShapes(const QVector<ShapeIP> &children) const override;

protected:
    BooleanGroup() = default;
    BooleanGroup(const BooleanGroup &other) = default;
    Shape *virtualClone() const override;

private:
    // New groups start as a union, while clones copy the current value.
    BooleanOp::Op m_operation = BooleanOp::Union;
};

} // namespace Linewright
} // namespace Oberline
