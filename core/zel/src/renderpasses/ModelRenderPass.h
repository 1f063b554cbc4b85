#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/OwnedRenderTargets.h"

namespace Oberline {
namespace Zel {

class FramebufferObject;
class ShaderProgram;

// Draws a whole GPU model into a material G-buffer of its own: diffuse with
// opacity, specular with shininess, camera-space normal, primitive number, depth.
// Its program needs the instance-data plans "InstanceInfo" and "OBJMaterial".
class ModelRenderPass : public RenderPassHelper
{
public:
    ModelRenderPass();
    ModelRenderPass(const ModelRenderPass &other);
    ModelRenderPass &operator=(const ModelRenderPass &other);
    ~ModelRenderPass() override;

    // The pass draws with this program and deletes it; it builds its own only while it holds none.
    void setShaderProgram(ShaderProgram *program);
    // Read when the built-in program is built, on the first frame.
    void setDiscardOnDiffuseAlpha(bool discard);

    void start(RenderCallbacks *callbacks) override;

private:
    bool buildProgram();

    FramebufferObject *_framebuffer = nullptr;
    ShaderProgram *_program = nullptr;
    RenderTargetList _targets;
    int _width = -1;
    int _height = -1;
    bool _discardOnDiffuseAlpha = false;
};

} // namespace Zel
} // namespace Oberline
