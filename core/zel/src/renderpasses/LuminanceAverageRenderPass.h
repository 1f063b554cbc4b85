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
    LuminanceAverageRenderPass(const LuminanceAverageRenderPass &other);
    LuminanceAverageRenderPass &operator=(const LuminanceAverageRenderPass &other);
    ~LuminanceAverageRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

protected:
    void releaseGL() override;

private:
    void releaseOwnGL();
    void reduce(FramebufferObject *target, Texture *source, int left, int top, int width, int height, float size);

    FramebufferObject *_result = nullptr;
};

} // namespace Zel
} // namespace Oberline
