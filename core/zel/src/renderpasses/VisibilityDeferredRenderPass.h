#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

namespace Oberline {
namespace Zel {

// Shades the per-pixel fragment lists of a visibility buffer into a frame: each
// fragment's position comes from its depth, its normal and texture coordinate
// from the model's own vertex buffers (read as buffer textures), its material
// from its draw; lit by the library's fixed light and composited in list order.
class VisibilityDeferredRenderPass : public OwnedGLRenderPass
{
public:
    VisibilityDeferredRenderPass();

    void start(RenderCallbacks *callbacks) override;

protected:
private:
    // Buffer textures over the vertex, texture-coordinate, normal and index
    // buffers; pointed at the current model's buffers on every draw.
    PassOwned<Texture> _attributes[4];
    FreshOnCopy<bool> _warnedUnusable = false;
};

} // namespace Zel
} // namespace Oberline
