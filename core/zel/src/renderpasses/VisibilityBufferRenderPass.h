#pragma once

#include "renderpasses/OwnedGLRenderPass.h"

#include <QPair>
#include <QSharedPointer>
#include <QVector>

namespace Oberline {
namespace Zel {

class BufferObject;

// Records, for every covered pixel, which triangle of which draw covers it and at
// what depth: a head-pointer texture and a node buffer of per-pixel lists. With
// atomic counters, image load/store and 420pack every fragment is kept (lists in
// no depth order); without them only the nearest, as a list of one.
class VisibilityBufferRenderPass : public OwnedGLRenderPass
{
public:
    // Node-buffer width of the GL4 mode; the buffer is square.
    static constexpr int kGL4NodeBufferWidth = 4096;

    explicit VisibilityBufferRenderPass(quint64 flagValues = 0, quint64 flagMask = 0);

    void start(RenderCallbacks *callbacks) override;

    // Valid after the first frame.
    bool isGL4Mode() const { return _gl4; }

private:
    void decideMode();
    void buildProgram();
    void remakeTargets(int width, int height);
    void warnOnOverflow();

    FreshOnCopy<bool> _modeDecided = false;
    FreshOnCopy<bool> _gl4 = false;
    PassOwned<FramebufferObject, DeleteWithTargets> _headClear;
    PassOwned<FramebufferObject, DeleteWithTargets> _nodeClear;
    FreshOnCopy<QSharedPointer<BufferObject>> _counter;
    FreshOnCopy<QVector<QPair<QString, unsigned>>> _outputTargets;
    quint64 _flagValues = 0;
    quint64 _flagMask = 0;
};

} // namespace Zel
} // namespace Oberline
