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
    VisibilityDeferredRenderPass(const VisibilityDeferredRenderPass &other);
    VisibilityDeferredRenderPass &operator=(const VisibilityDeferredRenderPass &other);
    ~VisibilityDeferredRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

protected:
    void releaseGL() override;

private:
    void releaseOwnGL();

    // Buffer textures over the vertex, texture-coordinate, normal and index
    // buffers; pointed at the current model's buffers on every draw.
    Texture *_attributes[4] = {nullptr, nullptr, nullptr, nullptr};
    bool _warnedUnusable = false;
};

} // namespace Zel
} // namespace Oberline
