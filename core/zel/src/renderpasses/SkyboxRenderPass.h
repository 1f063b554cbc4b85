#pragma once

#include "core/RenderPassHelper.h"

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
    SkyboxRenderPass(const SkyboxRenderPass &other);
    SkyboxRenderPass &operator=(const SkyboxRenderPass &other);
    ~SkyboxRenderPass() override;

    void setup(RenderCallbacks *callbacks) override;
    void start(RenderCallbacks *callbacks) override;

    void init();
    void release();

private:
    void deletePrograms();

    FramebufferObject *_framebuffer = nullptr;
    ShaderProgram *_cubeProgram = nullptr;
    ShaderProgram *_latLongProgram = nullptr;
    ShaderProgram *_backgroundProgram = nullptr;
    QSharedPointer<DrawBuffers> _quad;
    int _width = 0;
    int _height = 0;
    bool _sized = false;
};

} // namespace Zel
} // namespace Oberline
