/*
 * Orders canvas items by depth for use as sort predicates. The world orderings share one depth
 * lookup, which prefers the item's state in the working variation and falls back to the local
 * transform when the sheet, its working variation or the state is missing. Items of equal depth
 * compare false both ways, so their mutual order is left to the sort algorithm.
 */
#include "model/canvas/obcomparisons.h"

#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Canvas {

float Comparisons::worldZIndex(const BaseItem &item)
{
    const SheetItemSP sheet = item.owningSheet();
    Variation *working = sheet ? sheet->workingVariation() : nullptr;
    if (working) {
        if (const auto state = working->getStateFor<BaseItemState>(&item, false))
            return state->worldTransform()->zIndex();
    }
    // Off a sheet there is no world: the item's own depth is all there is.
    return item.localTransform()->zIndex();
}

bool Comparisons::compareByLocalZIndexAsc(const BaseItemSP &a, const BaseItemSP &b)
{
    return a->localTransform()->zIndex() < b->localTransform()->zIndex();
}

bool Comparisons::compareByLocalZIndexDesc(const BaseItemSP &a, const BaseItemSP &b)
{
    return a->localTransform()->zIndex() > b->localTransform()->zIndex();
}

bool Comparisons::compareByWorldZIndexAsc(BaseItem *a, BaseItem *b)
{
    return worldZIndex(*a) < worldZIndex(*b);
}

bool Comparisons::compareByWorldZIndexDesc(BaseItem *a, BaseItem *b)
{
    return worldZIndex(*a) > worldZIndex(*b);
}

bool Comparisons::compareByBlendModeAndWorldZIndex(BaseItem *a, BaseItem *b)
{
    auto *renderedA = qobject_cast<RenderedItem *>(a);
    auto *renderedB = qobject_cast<RenderedItem *>(b);
    if (!renderedA || !renderedB)
        return compareByWorldZIndexAsc(a, b);
    const RenderedItem::BlendMode modeA = renderedA->blendMode();
    const RenderedItem::BlendMode modeB = renderedB->blendMode();
    if (modeA != modeB)
        return modeA < modeB;
    // The modes are equal here, so testing one is enough. With depths 1 and 2, two NoBlend items
    // sort as 1, 2, while two items sharing another mode sort as 2, 1.
    return modeA == RenderedItem::NoBlend ? compareByWorldZIndexAsc(a, b) : compareByWorldZIndexDesc(a, b);
}

} // namespace Canvas
} // namespace Hueloom
