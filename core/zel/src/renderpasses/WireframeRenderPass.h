#pragma once

#include "core/RenderPassHelper.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;

// Marks pixels whose identifiers (red: primitive, blue: tessellation) differ
// from their eight neighbours, in the wire colour scaled by edge coverage.
class WireframeRenderPass : public RenderPassHelper
{
public:
    WireframeRenderPass();
    WireframeRenderPass(const WireframeRenderPass &other);
    WireframeRenderPass &operator=(const WireframeRenderPass &other);
    ~WireframeRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

private:
    void releaseGL();

    FramebufferObject *_framebuffer = nullptr;
    ShaderProgram *_program = nullptr;
    QSharedPointer<DrawBuffers> _quad;
};

} // namespace Zel
} // namespace Oberline
