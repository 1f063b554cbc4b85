#pragma once

#include "renderpasses/OwnedGLRenderPass.h"
#include "renderpasses/OwnedRenderTargets.h"

namespace Oberline {
namespace Zel {

class FramebufferObject;
class ShaderProgram;

// Draws a GPU model lit directly by the library's fixed directional light
// (Blinn-Phong) into a colour and a primitive-number target of its own.
// Its program needs the instance-data plans "InstanceInfo" and "OBJMaterial".
class ForwardRenderPass : public OwnedGLRenderPass
{
public:
    ForwardRenderPass();

    // The pass draws with this program and deletes it; it builds its own only while it holds none.
    void setShaderProgram(ShaderProgram *program);

    void start(RenderCallbacks *callbacks) override;

private:
    ShaderProgram *buildProgram(bool plainMaps);

    // Ours for models whose materials name no map but the plain white texture:
    // it samples nothing. None while a caller's program is set.
    PassOwned<ShaderProgram> _plainProgram;
};

} // namespace Zel
} // namespace Oberline
