#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/OwnedRenderTargets.h"

namespace Oberline {
namespace Zel {

class FramebufferObject;
class ShaderProgram;

// Draws a GPU model lit directly by the library's fixed directional light
// (Blinn-Phong) into a colour and a primitive-number target of its own.
// Its program needs the instance-data plans "InstanceInfo" and "OBJMaterial".
class ForwardRenderPass : public RenderPassHelper
{
public:
    ForwardRenderPass();
    ForwardRenderPass(const ForwardRenderPass &other);
    ForwardRenderPass &operator=(const ForwardRenderPass &other);
    ~ForwardRenderPass() override;

    // The pass draws with this program and deletes it; it builds its own only while it holds none.
    void setShaderProgram(ShaderProgram *program);

    void start(RenderCallbacks *callbacks) override;

private:
    bool buildProgram();
    void releaseGL();

    FramebufferObject *_framebuffer = nullptr;
    ShaderProgram *_program = nullptr;
    int _width = 0;
    int _height = 0;
};

} // namespace Zel
} // namespace Oberline
