#pragma once

#include "model/canvas/items/obbaseitem.h"

namespace Hueloom {
namespace Canvas {

// Strict "less than" orderings of items by stacking depth. The world z of
// an item is read from its state in its sheet's working variation.
class Comparisons
{
public:
    static bool compareByLocalZIndexAsc(const BaseItemSP &a, const BaseItemSP &b);
    static bool compareByLocalZIndexDesc(const BaseItemSP &a, const BaseItemSP &b);
    static bool compareByWorldZIndexAsc(BaseItem *a, BaseItem *b);
    static bool compareByWorldZIndexDesc(BaseItem *a, BaseItem *b);
    // Rendered items group by blend mode; unblended ones bottom up, blended
    // ones top down.
    static bool compareByBlendModeAndWorldZIndex(BaseItem *a, BaseItem *b);

    static float worldZIndex(const BaseItem &item);
};

} // namespace Canvas
} // namespace Hueloom
