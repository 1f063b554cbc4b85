#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/OwnedRenderTargets.h"

namespace Oberline {
namespace Zel {

class FramebufferObject;
class ShaderProgram;

// Rasterises bare draw bundles into targets of its own: object normals, texture
// coordinates, primitive numbers (gl_PrimitiveID + 1) and window depth.
class GBufferRenderPass : public RenderPassHelper
{
public:
    GBufferRenderPass();
    GBufferRenderPass(const GBufferRenderPass &other);
    GBufferRenderPass &operator=(const GBufferRenderPass &other);
    ~GBufferRenderPass() override;

    // The pass draws with this program and deletes it; it builds its own only while it holds none.
    void setShaderProgram(ShaderProgram *program);

    void start(RenderCallbacks *callbacks) override;

private:
    FramebufferObject *_framebuffer = nullptr;
    ShaderProgram *_program = nullptr;
    RenderTargetList _targets;
    int _width = -1;
    int _height = -1;
    bool _programFailed = false;
};

} // namespace Zel
} // namespace Oberline
