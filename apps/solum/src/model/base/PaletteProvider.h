#pragma once

#include "model/brookhold/ResourceHandle.h"

namespace Hueloom {

// Offered by objects that have a palette in effect (a variation of a sheet).
// Implementers emit selectedPaletteChanged() when the palette changes.
class PaletteProvider
{
public:
    PaletteProvider() = default;
    PaletteProvider(const PaletteProvider &) { }
    PaletteProvider &operator=(const PaletteProvider &) { return *this; }
    virtual ~PaletteProvider();

    // The palette resource in effect; an empty handle when there is none.
    virtual Brookhold::ResourceHandle effectivePalette() const = 0;
};

} // namespace Hueloom
