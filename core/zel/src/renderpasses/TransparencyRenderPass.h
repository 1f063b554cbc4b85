#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

#include <QSharedPointer>

namespace Oberline {
namespace Zel {

class DrawBuffers;
class FramebufferObject;
class ShaderProgram;

// Order-independent transparency by weighted blended accumulation: opaque
// fragments first, the others accumulated with a depth weight on premultiplied
// colours, then resolved over the opaque image. Lit by the library's fixed light.
// Its programs need the instance-data plans "InstanceInfo" and "OBJMaterial".
class TransparencyRenderPass : public OwnedGLRenderPass
{
public:
    TransparencyRenderPass();

    void start(RenderCallbacks *callbacks) override;

private:
    void remakeTargets(int width, int height);
    ShaderProgram *buildModelProgram(const QString &fragmentSource);

    // The opaque stage draws into the base's framebuffer with the base's program.
    // The depth target is the opaque framebuffer's: it is let go of before the rest is deleted.
    struct DeleteAccumulation
    {
        static void release(FramebufferObject *accumulation);
    };
    PassOwned<FramebufferObject, DeleteAccumulation> _accumulation;
    PassOwned<ShaderProgram> _accumulationProgram;
    PassOwned<ShaderProgram> _compositeProgram;
    FreshOnCopy<bool> _compositeFailed = false;
};

} // namespace Zel
} // namespace Oberline
