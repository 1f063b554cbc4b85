#pragma once

namespace Hueloom {
namespace Canvas {

// The whole pixel size a text item's stored font size is drawn at: at least
// one pixel, and one pixel for a size that is no finite number (a stored NaN
// is kept as the user set it, but Qt can draw no such font).
int drawnFontPixelSize(float size);

} // namespace Canvas
} // namespace Hueloom
