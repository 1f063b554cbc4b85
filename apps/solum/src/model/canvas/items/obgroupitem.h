#pragma once

#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"

namespace Hueloom {
namespace Canvas {

// An item that holds child items.
class GroupItem : public RenderedItem
{
    Q_OBJECT

public:
    explicit GroupItem(Document *document);
    GroupItem(const GroupItem &other, Document *document);
    ~GroupItem() override;

    GroupItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;
    ObjectState *createState(Variation *owningVariation) override;
};

class GroupItemState : public RenderedItemState
{
    Q_OBJECT

public:
    GroupItemState(GroupItem *item, Variation *variation);
    GroupItemState(const GroupItemState &other, GroupItem *item, Variation *variation);
    ~GroupItemState() override;

    GroupItemState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
};

using GroupItemSP = ObjectPointer<GroupItem>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::GroupItemSP)
