#pragma once

#include <QSharedPointer>
#include <QString>

namespace Oberline {
namespace Zel {

class BufferObject;
class UniformBufferObject;
class VertexArrayObject;

// The factory of the engine's GL wrappers. One exists per process; current()
// hands it out. Every object made here is owned by the returned pointer.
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
    virtual QSharedPointer<VertexArrayObject> newVAO();
    virtual QSharedPointer<UniformBufferObject> newUniformBuffer(const QString &name,
                                                                 QSharedPointer<BufferObject> buffer);
};

} // namespace Zel
} // namespace Oberline
