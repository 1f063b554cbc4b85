#pragma once

#include "renderpasses/OwnedGLRenderPass.h"
#include "renderpasses/OwnedRenderTargets.h"

namespace Oberline {
namespace Zel {

class ShaderProgram;

// Rasterises bare draw bundles into targets of its own: object normals, texture
// coordinates, primitive numbers (gl_PrimitiveID + 1) and window depth.
class GBufferRenderPass : public OwnedGLRenderPass
{
public:
    GBufferRenderPass();

    // The pass draws with this program and deletes it; it builds its own only while it holds none.
    void setShaderProgram(ShaderProgram *program);

    void start(RenderCallbacks *callbacks) override;

private:
    RenderTargetList _targets;
};

} // namespace Zel
} // namespace Oberline
