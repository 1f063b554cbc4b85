#pragma once

#include "renderpasses/BlurBaseRenderPass.h"

namespace Oberline {
namespace Zel {

// Blurs one texture, optionally at reduced resolution and only where a stencil
// holds a given material.
class GaussianBlurRenderPass : public BlurBaseRenderPass
{
public:
    explicit GaussianBlurRenderPass(float stencilMask = 0.0f);
    ~GaussianBlurRenderPass() override;

    void start(RenderCallbacks *callbacks) override;
};

} // namespace Zel
} // namespace Oberline
