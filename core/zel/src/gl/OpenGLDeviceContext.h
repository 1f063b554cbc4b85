#pragma once

#include <QSharedPointer>
#include <QString>

#include <memory>

namespace Oberline {
namespace Zel {

class BufferObject;
class DrawBuffers;
class UniformBufferObject;
class VertexArrayObject;

// The factory of the engine's GL wrappers and the keeper of the full-screen
// quad. One exists per process; current() hands it out. Every object made here
// is owned by the returned pointer.
class OpenGLDeviceContext
{
public:
    OpenGLDeviceContext();
    virtual ~OpenGLDeviceContext();

    static QSharedPointer<OpenGLDeviceContext> current();
    static void resetContext();

    // Wraps an existing GL buffer, never deleted by the wrapper.
    virtual QSharedPointer<BufferObject> newBuffer(unsigned bufferName);
    virtual QSharedPointer<BufferObject> newBuffer();
    // The quad of the current GL context: vertex arrays are not shared between
    // contexts, so each context gets its own, dropped when the context goes.
    virtual QSharedPointer<DrawBuffers> fullscreenQuad();
    virtual QSharedPointer<DrawBuffers> newFullscreenQuad();
    virtual QSharedPointer<VertexArrayObject> newVAO();
    virtual QSharedPointer<UniformBufferObject> newUniformBuffer(const QString &name,
                                                                 QSharedPointer<BufferObject> buffer);

private:
    struct QuadTable;
    std::shared_ptr<QuadTable> _quads;
};

} // namespace Zel
} // namespace Oberline
