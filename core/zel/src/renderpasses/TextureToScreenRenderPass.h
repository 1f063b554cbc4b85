#pragma once

#include "core/RenderPassHelper.h"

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
    TextureToScreenRenderPass(const TextureToScreenRenderPass &other);
    TextureToScreenRenderPass &operator=(const TextureToScreenRenderPass &other);
    ~TextureToScreenRenderPass() override;

    void start(RenderCallbacks *callbacks) override;
    void teardownContextData(RenderCallbacks *callbacks) override;

private:
    void releaseContextObjects();

    ShaderProgram *_program = nullptr;
    QSharedPointer<DrawBuffers> _quad;
    Texture *_fallback = nullptr;
    unsigned _readFramebuffer = 0;
    unsigned _drawFramebuffer = 0;
    bool _superSampling = false;
    // The quad whose attribute arrays the program was set up on.
    DrawBuffers *_arraysEnabledOn = nullptr;
};

} // namespace Zel
} // namespace Oberline
