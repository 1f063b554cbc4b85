#pragma once

#include "core/RenderPassHelper.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// Combines frame A (source) and frame B (destination, scaled by "brightness") with
// one of the compositing and blend modes, on premultiplied colours, into a pooled
// RGBA16F texture.
class BlendRenderPass : public RenderPassHelper
{
public:
    enum BlendMode
    {
        Clear = 0,
        Src,
        Dst,
        SrcOver,
        DstOver,
        SrcIn,
        DstIn,
        SrcOut,
        DstOut,
        SrcAtop,
        DstAtop,
        Xor,
        Add,
        Multiply,
        Screen,
        Overlay,
        Darken,
        Lighten,
        ColorDodge,
        ColorBurn,
        HardLight,
        SoftLight,
        Exclusion,
        Difference,
        InvertAndAdd,
        MultiplyKeepAlpha
    };

    explicit BlendRenderPass(BlendMode mode = DstOver);
    BlendRenderPass(const BlendRenderPass &other);
    BlendRenderPass &operator=(const BlendRenderPass &other);
    ~BlendRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

    int blendMode() const { return _blendMode; }

private:
    int _blendMode = DstOver;
    FramebufferObject *_framebuffer = nullptr;
    ShaderProgram *_program = nullptr;
    QSharedPointer<DrawBuffers> _quad;
    Texture *_transparent = nullptr;
    bool _programBuilt = false;
    bool _programFailed = false;
};

} // namespace Zel
} // namespace Oberline
