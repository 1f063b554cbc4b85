#pragma once

namespace Hueloom {
namespace Canvas {

// How carefully a frame is rendered: the render manager's default, the
// interactive viewport's, and the exporter's.
enum OutputQuality {
    OutputQualityDraft = 0,
    OutputQualityDisplay = 1,
    OutputQualityExport = 2,
};

} // namespace Canvas
} // namespace Hueloom
