#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// Shades a G-buffer's normals and depth with one fixed point light at world
// (100, 100, 100) into an 8-bit colour target of its own.
class DeferredRenderPass : public OwnedGLRenderPass
{
public:
    DeferredRenderPass();

    void start(RenderCallbacks *callbacks) override;
};

} // namespace Zel
} // namespace Oberline
