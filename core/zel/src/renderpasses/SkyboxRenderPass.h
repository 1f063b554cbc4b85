#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;

// Fills the background of a frame from a background picture, a cube map or a
// latitude-longitude map (the first present), seen through the camera, into a
// fresh frame, where the stencil is 0, or where the given frame is transparent.
class SkyboxRenderPass : public RenderPassHelper
{
public:
    SkyboxRenderPass();

    void setup(RenderCallbacks *callbacks) override;
    void start(RenderCallbacks *callbacks) override;

    void init();
    void release();

private:
    PassOwned<FramebufferObject, DeleteWithPooledAttachments> _framebuffer;
    PassOwned<ShaderProgram> _cubeProgram;
    PassOwned<ShaderProgram> _latLongProgram;
    PassOwned<ShaderProgram> _backgroundProgram;
    PassQuad _quad;
    int _width = 0;
    int _height = 0;
    FreshOnCopy<bool> _sized = false;
};

} // namespace Zel
} // namespace Oberline
