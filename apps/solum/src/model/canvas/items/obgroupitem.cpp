/*
 * Implements an item whose extent comes entirely from its children, with one state per variation.
 * The state unites the children's boxes for that variation, and movePivotToCenter uses the result.
 * Two handlers carry transform changes between the item and the state while each side keeps its
 * own pivot.
 */
#include "model/canvas/items/obgroupitem.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obmultipartitem.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Canvas {

namespace {

Brookhold::ResourceFilter groupFilter()
{
    // Every type, nothing embedded: a group shows no resource of its own.
    return Brookhold::ResourceFilter(QList<int>(), false);
}

} // namespace

GroupItem::GroupItem(Document *document)
    : RenderedItem(groupFilter(), document)
{
}

GroupItem::GroupItem(const GroupItem &other, Document *document)
    : RenderedItem(other, document)
{
}

GroupItem::~GroupItem() = default;

GroupItem *GroupItem::clone(Document *owningDocument, SheetItem *targetSheet) const
{
    // Must be a named local, so that it lives through both the copy constructor and finalizeClone.
    const MultiPartItem::MaterialCloneScope sharedMaterials;
    auto *copy = new GroupItem(*this, owningDocument);
    copy->finalizeClone(*this, targetSheet);
    return copy;
}

ObjectState *GroupItem::createState(Variation *owningVariation)
{
    return new GroupItemState(this, owningVariation);
}

GroupItemState::GroupItemState(GroupItem *item, Variation *variation)
    : RenderedCachedItemState(item, variation)
{
}

GroupItemState::GroupItemState(const GroupItemState &other, GroupItem *item, Variation *variation)
    : RenderedCachedItemState(other, item, variation)
{
}

GroupItemState::~GroupItemState() = default;

GroupItemState *GroupItemState::clone(ObjectWithState *owningObject, Variation *owningVariation) const
{
    // The cast gives null for any other type, so the new owner has to be a GroupItem.
    auto *copy = new GroupItemState(*this, qobject_cast<GroupItem *>(owningObject), owningVariation);
    copy->finalizeClone(*this);
    return copy;
}

// A group counts as valid even without children, when its bounding box is empty.
bool GroupItemState::isItemValid() const
{
    return true;
}

QRectF GroupItemState::localBoundingBox()
{
    QRectF box;
    BaseItem *item = owningItem();
    Variation *variation = owningVariation();
    if (!item || !variation)
        return box;
    for (const BaseItemSP &child : item->childrenItems()) {
        const BaseItemStateSP state = variation->getStateFor<BaseItemState>(child.data(), false);
        if (!state)
            continue;
        // Maps the child's box into the group's space before uniting. A 10 wide child at 0 and
        // another moved by 20 give a box from 0 to 30.
        box |= state->localTransform()->transform().mapRect(state->localBoundingBox());
    }
    return box;
}

void GroupItemState::movePivotToCenter()
{
    ObjectMutexLocker locker(mutex());
    const QRectF box = localBoundingBox();
    // The box centre becomes the pivot: x 10 with width 40 gives 30. An empty default box gives
    // (0, 0).
    localTransform()->setPivotPreserveWorldPosition(
        QVector2D(float(box.x() + box.width() * 0.5), float(box.y() + box.height() * 0.5)));
}

void GroupItemState::onOwnerLocalTransformChange()
{
    BaseItem *item = owningItem();
    if (isSyncingTransform() || !item)
        return;
    ObjectMutexLocker locker(mutex());
    // While the flag is set both handlers return early, so writing one transform can't bounce back
    // as a change of the other.
    setSyncingTransform(true);
    LocalTransform copy(item->localTransformRef());
    // Takes over the item's transform but re-expresses it around the state's present pivot, so the
    // pivot isn't overwritten and the placement stays the same.
    copy.setPivotPreserveWorldPosition(localTransform()->pivot());
    localTransformRef() = copy;
    setSyncingTransform(false);
}

// The reverse direction: the state's transform goes to the item, which keeps its own pivot.
void GroupItemState::onStateLocalTransformChange()
{
    BaseItem *item = owningItem();
    if (isSyncingTransform() || !item)
        return;
    ObjectMutexLocker locker(mutex());
    setSyncingTransform(true);
    LocalTransform copy(localTransformRef());
    copy.setPivotPreserveWorldPosition(item->localTransform()->pivot());
    item->localTransformRef() = copy;
    setSyncingTransform(false);
}

} // namespace Canvas
} // namespace Hueloom
