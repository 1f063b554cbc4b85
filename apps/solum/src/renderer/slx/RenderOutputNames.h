#pragma once

namespace Hueloom {
namespace Solum {

// Names of the renderer's outputs, indexed by ProjectRenderer::RenderOutput.
extern const char *const gRenderOutputNames[7];

} // namespace Solum
} // namespace Hueloom
