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
    TransparencyRenderPass(const TransparencyRenderPass &other);
    TransparencyRenderPass &operator=(const TransparencyRenderPass &other);
    ~TransparencyRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

private:
    void releaseGL() override;
    void releaseOwnGL();
    void remakeTargets(int width, int height);
    ShaderProgram *buildModelProgram(const QString &fragmentSource);

    // The opaque stage draws into the base's framebuffer with the base's program.
    FramebufferObject *_accumulation = nullptr;
    ShaderProgram *_accumulationProgram = nullptr;
    ShaderProgram *_compositeProgram = nullptr;
    bool _compositeFailed = false;
};

} // namespace Zel
} // namespace Oberline
