#pragma once

#include "core/RenderPassHelper.h"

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
    TemporalAARenderPass(const TemporalAARenderPass &other);
    TemporalAARenderPass &operator=(const TemporalAARenderPass &other);
    ~TemporalAARenderPass() override;

    void start(RenderCallbacks *callbacks) override;

private:
    void releaseGL();

    FramebufferObject *_framebuffer = nullptr;
    QSharedPointer<DrawBuffers> _quad;
    ShaderProgram *_program = nullptr;
    QMatrix4x4 _projection;
    QMatrix4x4 _camera;
    int _width = 0;
    int _height = 0;
    int _count = 0;
};

} // namespace Zel
} // namespace Oberline
