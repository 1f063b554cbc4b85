#pragma once

#include "core/RenderPassHelper.h"
#include "renderpasses/OwnedRenderTargets.h"
#include "renderpasses/PassOwned.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;
class Texture;

// The life cycle shared by the passes whose framebuffer, targets, program and
// fallback texture belong to the pass alone. A copy or an assigned pass keeps
// the ports and values but none of the GL objects: it makes its own on its
// first frame, so no two passes ever delete the same object.
class OwnedGLRenderPass : public RenderPassHelper
{
public:
    OwnedGLRenderPass();

protected:
    // The framebuffer, made on first use, with the targets remade whenever the
    // size differs from the last one.
    void ensureTargets(const RenderTargetList &targets, bool withDepth, int width, int height, unsigned colourDataType);
    // A full-screen program of the pass-through vertex shader and one fragment
    // source of the library, built on first use, and the quad to draw it with.
    // A failed build fails this and every later frame; false when there is
    // nothing to draw with.
    bool ensureQuadProgram(const QString &fragmentFile, const char *passName);
    // The pass's program and its variant for models whose maps are all plain,
    // made by build(plainMaps). Tried again every frame until the plans are
    // there; each frame without a program is a failed frame.
    template <typename Build>
    void ensureProgramPair(PassOwned<ShaderProgram> &plain, Build build)
    {
        if (_program)
            return;
        _program = build(false);
        if (_program)
            plain = build(true);
        else
            setErrorCode(0xFFFFFFFFu);
    }

    PassOwned<FramebufferObject, DeleteWithTargets> _framebuffer;
    PassOwned<ShaderProgram> _program;
    PassQuad _quad;
    PassOwned<Texture> _fallback;
    FreshOnCopy<int> _width = 0;
    FreshOnCopy<int> _height = 0;
    FreshOnCopy<bool> _programFailed = false;
};

} // namespace Zel
} // namespace Oberline
