#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// The last pass of a graph: copies a texture into the current framebuffer (or a
// target texture) by a blit, or, supersampled, draws the mean of texel blocks.
class TextureToScreenRenderPass : public RenderPassHelper
{
public:
    TextureToScreenRenderPass();

    void start(RenderCallbacks *callbacks) override;
    void teardownContextData(RenderCallbacks *callbacks) override;

private:
    void releaseContextObjects();

    PassOwned<ShaderProgram> _program;
    PassQuad _quad;
    Texture *_fallback = nullptr;
    PassFramebufferName _readFramebuffer;
    PassFramebufferName _drawFramebuffer;
    bool _superSampling = false;
    // The quad whose attribute arrays the program was set up on.
    FreshOnCopy<DrawBuffers *> _arraysEnabledOn = nullptr;
};

} // namespace Zel
} // namespace Oberline
