#include "gl/OpenGLDeviceContext.h"

#include "gl/BufferObject.h"
#include "gl/UniformBufferObject.h"
#include "gl/VertexArrayObject.h"

namespace Oberline {
namespace Zel {

namespace {

// Made at load time: the constructor touches no GL.
QSharedPointer<OpenGLDeviceContext> &processDeviceContext()
{
    static QSharedPointer<OpenGLDeviceContext> context(new OpenGLDeviceContext);
    return context;
}

const bool s_deviceContextMade = !processDeviceContext().isNull();

} // namespace

OpenGLDeviceContext::OpenGLDeviceContext() = default;

OpenGLDeviceContext::~OpenGLDeviceContext() = default;

QSharedPointer<OpenGLDeviceContext> OpenGLDeviceContext::current()
{
    Q_UNUSED(s_deviceContextMade);
    return processDeviceContext();
}

void OpenGLDeviceContext::resetContext()
{
    processDeviceContext() = QSharedPointer<OpenGLDeviceContext>(new OpenGLDeviceContext);
}

QSharedPointer<BufferObject> OpenGLDeviceContext::newBuffer(unsigned bufferName)
{
    return QSharedPointer<BufferObject>(new BufferObject(bufferName, nullptr));
}

QSharedPointer<BufferObject> OpenGLDeviceContext::newBuffer()
{
    return QSharedPointer<BufferObject>(new BufferObject(nullptr));
}

QSharedPointer<VertexArrayObject> OpenGLDeviceContext::newVAO()
{
    return QSharedPointer<VertexArrayObject>(new VertexArrayObject(nullptr));
}

QSharedPointer<UniformBufferObject> OpenGLDeviceContext::newUniformBuffer(const QString &name,
                                                                           QSharedPointer<BufferObject> buffer)
{
    return QSharedPointer<UniformBufferObject>(new UniformBufferObject(name, buffer, nullptr));
}

} // namespace Zel
} // namespace Oberline
