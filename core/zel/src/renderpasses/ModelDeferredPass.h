#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// Resolves a material G-buffer with one camera-space directional light
// (Blinn-Phong) into an 8-bit colour target of its own.
class ModelDeferredPass : public OwnedGLRenderPass
{
public:
    ModelDeferredPass();

    void start(RenderCallbacks *callbacks) override;
};

} // namespace Zel
} // namespace Oberline
