#pragma once

#include "renderpasses/BlurBaseRenderPass.h"

namespace Oberline {
namespace Zel {

// A glow: the bright parts of one frame, blurred, added to another.
class BlurAndCombineRenderPass : public BlurBaseRenderPass
{
public:
    BlurAndCombineRenderPass();

    void start(RenderCallbacks *callbacks) override;

private:
    void drawWithThresholdShader(Texture *source, Texture *target);
    void drawWithBlurOnlyShader(Texture *source, Texture *target);
    void drawWithBlurAndAddShader(Texture *original, Texture *blurred, Texture *target);

    PassOwned<ShaderProgram> _blurAndAddProgram;
    PassOwned<ShaderProgram> _thresholdProgram;
    float _glowAmount = 0.0f;
    float _glowThreshold = 0.0f;
    int _width = 0;
    int _height = 0;
};

} // namespace Zel
} // namespace Oberline
