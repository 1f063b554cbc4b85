#pragma once

#include "model/canvas/items/obrenderedcacheditemstate.h"
#include "model/canvas/items/obrendereditem.h"

namespace Hueloom {
namespace Canvas {

// An item that gathers child items under one transform. It draws nothing of
// its own: the renderer visits its children as items of their own.
class GroupItem : public RenderedItem
{
    Q_OBJECT

public:
    explicit GroupItem(Document *document);
    ~GroupItem() override;

    GroupItem *clone(Document *owningDocument, SheetItem *targetSheet) const override;
    ObjectState *createState(Variation *owningVariation) override;

protected:
    GroupItem(const GroupItem &other, Document *document);
};

class GroupItemState : public RenderedCachedItemState
{
    Q_OBJECT

public:
    GroupItemState(GroupItem *item, Variation *variation);
    GroupItemState(const GroupItemState &other, GroupItem *item, Variation *variation);
    ~GroupItemState() override;

    GroupItemState *clone(ObjectWithState *owningObject, Variation *owningVariation) const override;
    bool isItemValid() const override;
    QRectF localBoundingBox() override;

public slots:
    void movePivotToCenter() override;

protected slots:
    void onOwnerLocalTransformChange() override;
    void onStateLocalTransformChange() override;
};

using GroupItemSP = ObjectPointer<GroupItem>;
using GroupItemStateSP = ObjectPointer<GroupItemState>;

} // namespace Canvas
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Canvas::GroupItemSP)
