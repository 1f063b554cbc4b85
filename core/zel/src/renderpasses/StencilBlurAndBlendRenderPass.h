#pragma once

#include "renderpasses/BlurBaseRenderPass.h"

namespace Oberline {
namespace Zel {

// Blurs the covered parts (alpha > 0) of one frame and adds them to another.
class StencilBlurAndBlendRenderPass : public BlurBaseRenderPass
{
public:
    StencilBlurAndBlendRenderPass();

    void start(RenderCallbacks *callbacks) override;

private:
    void drawWithBlurOnlyShader(const bool &changed, Texture *source, Texture *target);
    void drawWithBlurAndAddShader(const bool &changed, Texture *original, Texture *blurred, Texture *target);

    PassOwned<ShaderProgram> _blendProgram;
    int _width = 0;
    int _height = 0;
};

} // namespace Zel
} // namespace Oberline
