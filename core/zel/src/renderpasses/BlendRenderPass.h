#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/PassOwned.h"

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

    void start(RenderCallbacks *callbacks) override;

    int blendMode() const { return _blendMode; }

private:
    int _blendMode = DstOver;
    PassOwned<FramebufferObject> _framebuffer;
    PassOwned<ShaderProgram> _program;
    PassQuad _quad;
    Texture *_transparent = nullptr;
    FreshOnCopy<bool> _programBuilt = false;
    FreshOnCopy<bool> _programFailed = false;
};

} // namespace Zel
} // namespace Oberline
