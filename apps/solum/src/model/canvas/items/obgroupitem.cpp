#include "model/canvas/items/obgroupitem.h"

namespace Hueloom {
namespace Canvas {

GroupItem::GroupItem(Document *document)
    : RenderedItem(Brookhold::ResourceFilter(), document)
{
}

GroupItem::GroupItem(const GroupItem &other, Document *document)
    : RenderedItem(other, document)
{
}

GroupItem::~GroupItem() = default;

GroupItem *GroupItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    auto *copy = new GroupItem(*this, owningDocument);
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

ObjectState *GroupItem::createState(Variation *owningVariation)
{
    return new GroupItemState(this, owningVariation);
}

GroupItemState::GroupItemState(GroupItem *item, Variation *variation)
    : RenderedItemState(item, variation)
{
}

GroupItemState::GroupItemState(const GroupItemState &other, GroupItem *item, Variation *variation)
    : RenderedItemState(other, item, variation)
{
}

GroupItemState::~GroupItemState() = default;

GroupItemState *GroupItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    auto *copy = new GroupItemState(*this, qobject_cast<GroupItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

} // namespace Canvas
} // namespace Hueloom
