#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

namespace Oberline {
namespace Zel {

// The arithmetic mean colour of a texture, by two box reductions on the GPU
// (to an eighth of the width, then to one texel), as a 1 x 1 float texture
// and as the luminance of that colour read back to the CPU.
class LuminanceAverageRenderPass : public OwnedGLRenderPass
{
public:
    LuminanceAverageRenderPass();

    void start(RenderCallbacks *callbacks) override;

protected:
private:
    void reduce(FramebufferObject *target, Texture *source, int left, int top, int width, int height, float size);

    PassOwned<FramebufferObject, DeleteWithTargets> _result;
};

} // namespace Zel
} // namespace Oberline
