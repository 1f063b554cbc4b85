#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

#include <QMatrix4x4>
#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// Accumulates successive frames into a running mean while the view stands
// still; restarts when the camera, the projection or the size changes.
class TemporalAARenderPass : public RenderPassHelper
{
public:
    TemporalAARenderPass();

    void start(RenderCallbacks *callbacks) override;

private:
    PassOwned<FramebufferObject, DeleteWithPooledAttachments> _framebuffer;
    PassQuad _quad;
    PassOwned<ShaderProgram> _program;
    FreshOnCopy<QMatrix4x4> _projection;
    FreshOnCopy<QMatrix4x4> _camera;
    FreshOnCopy<int> _width = 0;
    FreshOnCopy<int> _height = 0;
    FreshOnCopy<int> _count = 0;
};

} // namespace Zel
} // namespace Oberline
