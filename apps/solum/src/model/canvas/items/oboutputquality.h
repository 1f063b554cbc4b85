#pragma once

namespace Hueloom {
namespace Canvas {

// How carefully a frame is rendered, passed unchanged to every state's
// texture request. The same alias as the item states declare.
using OutputQuality = int;

constexpr OutputQuality OutputQualityDraft = 0; // the render manager's default
constexpr OutputQuality OutputQualityDisplay = 1; // the interactive viewport
constexpr OutputQuality OutputQualityExport = 2; // exports

} // namespace Canvas
} // namespace Hueloom
