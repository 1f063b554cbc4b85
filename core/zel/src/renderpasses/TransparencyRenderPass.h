#pragma once

#include "core/RenderPassHelper.h"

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
class TransparencyRenderPass : public RenderPassHelper
{
public:
    TransparencyRenderPass();
    TransparencyRenderPass(const TransparencyRenderPass &other);
    TransparencyRenderPass &operator=(const TransparencyRenderPass &other);
    ~TransparencyRenderPass() override;

    void start(RenderCallbacks *callbacks) override;

private:
    void releaseGL();
    void remakeTargets(int width, int height);
    ShaderProgram *buildModelProgram(const QString &fragmentSource);

    FramebufferObject *_opaque = nullptr;
    FramebufferObject *_accumulation = nullptr;
    ShaderProgram *_opaqueProgram = nullptr;
    ShaderProgram *_accumulationProgram = nullptr;
    ShaderProgram *_compositeProgram = nullptr;
    QSharedPointer<DrawBuffers> _quad;
    int _width = -1;
    int _height = -1;
    bool _compositeFailed = false;
};

} // namespace Zel
} // namespace Oberline
