#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

namespace Oberline {
namespace Zel {

// Fills a float frame of its own with a vertical gradient from the bottom colour
// to the top colour, or with the top colour alone when there is no bottom one.
class GradientRenderPass : public OwnedGLRenderPass
{
public:
    GradientRenderPass();

    void start(RenderCallbacks *callbacks) override;
};

} // namespace Zel
} // namespace Oberline
