/*
 * Supplies the fallbacks for an empty font family and an unusable resolution: a dpi of zero or
 * less becomes 300, a valid divisor for pointsFromPixels().
 */
#include "model/canvas/items/obitemfontfields.h"

#include "model/canvas/obdocument.h"

namespace Hueloom {
namespace Canvas {

QString ItemFontFields::familyOrDefault(const QString &family)
{
    return family.isEmpty() ? QString::fromLatin1(kDefaultFamily) : family;
}

int ItemFontFields::documentDpi(const Document *document)
{
    const int dpi = document ? document->dpi() : 300;
    return dpi > 0 ? dpi : 300;
}

} // namespace Canvas
} // namespace Hueloom
