/*
 * Cuts a stored font size down to whole pixels within int range: 12.9 becomes 12.
 */
#include "model/canvas/items/obdrawnfontsize.h"

#include <cmath>
#include <limits>

namespace Hueloom {
namespace Canvas {

int drawnFontPixelSize(float size)
{
    if (!std::isfinite(size) || size < 1.f)
        return 1;
    // The float conversion rounds the limit up to 2147483648, so >= keeps the cast below in range.
    if (size >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(size);
}

} // namespace Canvas
} // namespace Hueloom
