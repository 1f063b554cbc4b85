#pragma once

#include "renderpasses/OwnedGLRenderPass.h"
#include "renderpasses/OwnedRenderTargets.h"

namespace Oberline {
namespace Zel {

class ShaderProgram;

// Draws a whole GPU model into a material G-buffer of its own: diffuse with
// opacity, specular with shininess, camera-space normal, primitive number, depth.
// Its program needs the instance-data plans "InstanceInfo" and "OBJMaterial".
class ModelRenderPass : public OwnedGLRenderPass
{
public:
    ModelRenderPass();

    // The pass draws with this program and deletes it; it builds its own only while it holds none.
    void setShaderProgram(ShaderProgram *program);
    // Read when the built-in program is built, on the first frame.
    void setDiscardOnDiffuseAlpha(bool discard);

    void start(RenderCallbacks *callbacks) override;

private:
    ShaderProgram *buildProgram(bool plainMaps);

    RenderTargetList _targets;
    // Ours for models whose materials name no map but the plain white texture:
    // it samples nothing. None while a caller's program is set.
    PassOwned<ShaderProgram> _plainProgram;
    bool _discardOnDiffuseAlpha = false;
};

} // namespace Zel
} // namespace Oberline
