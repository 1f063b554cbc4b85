/*
 * Keeps the process-wide factory of GL wrappers and, inside it, a table of full-screen quads keyed
 * by GL context. A request for the quad looks up the current context, builds the quad on the first
 * miss and registers a clean-up that takes the entry out when that context is destroyed. The table
 * is held by a shared pointer of which the clean-ups keep only weak copies, so a clean-up may
 * outlive the factory that registered it.
 */
#include "gl/OpenGLDeviceContext.h"

#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/GLContextTracker.h"
#include "gl/GLFunctions.h"
#include "gl/UniformBufferObject.h"
#include "gl/VertexArrayObject.h"

#include <QHash>
#include <QOpenGLContext>
#include <QVector>

namespace Oberline {
namespace Zel {

struct OpenGLDeviceContext::QuadTable
{
    QHash<void *, QSharedPointer<DrawBuffers>> quads;
};

namespace {

// Made at load time: the constructor touches no GL.
QSharedPointer<OpenGLDeviceContext> &processDeviceContext()
{
    // A function-local static is built on first use, so a static initialiser of another file may
    // already call current(). The reference lets resetContext() swap the pointer.
    static QSharedPointer<OpenGLDeviceContext> context(new OpenGLDeviceContext);
    return context;
}

const bool s_deviceContextMade = !processDeviceContext().isNull();

// Deletes a quad's GL objects in the context that made them, which may not be
// the current one when that context is being destroyed.
void releaseInContext(QOpenGLContext *context, QSharedPointer<DrawBuffers> quad)
{
    QOpenGLContext *previous = QOpenGLContext::currentContext();
    QSurface *previousSurface = previous ? previous->surface() : nullptr;
    bool current = previous == context;
    if (!current && context->surface())
        current = context->makeCurrent(context->surface());
    if (!current) {
        // Nowhere to delete the names: they go with the context. Keep the
        // wrappers from deleting names of whatever context is current.
        new QSharedPointer<DrawBuffers>(quad);
        return;
    }
    quad.reset();
    // Puts back what was current before the call; with no previous context, this one is released
    // so that none stays current.
    if (previous != context) {
        if (previous && previousSurface)
            previous->makeCurrent(previousSurface);
        else
            context->doneCurrent();
    }
}

} // namespace

OpenGLDeviceContext::OpenGLDeviceContext()
    : _quads(std::make_shared<QuadTable>())
{
}

OpenGLDeviceContext::~OpenGLDeviceContext() = default;

QSharedPointer<OpenGLDeviceContext> OpenGLDeviceContext::current()
{
    Q_UNUSED(s_deviceContextMade);
    return processDeviceContext();
}

void OpenGLDeviceContext::resetContext()
{
    // Holders of the old pointer keep the old instance and its quads alive; the new one starts
    // with an empty table.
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

QSharedPointer<DrawBuffers> OpenGLDeviceContext::fullscreenQuad()
{
    void *key = GLContextTracker::currentContext();
    auto it = _quads->quads.constFind(key);
    if (it != _quads->quads.constEnd())
        return it.value();
    QSharedPointer<DrawBuffers> quad = newFullscreenQuad();
    // A null key, when no context is current, is stored as well but gets no clean-up, so that
    // entry lasts as long as the table.
    _quads->quads.insert(key, quad);
    if (key) {
        std::weak_ptr<QuadTable> table = _quads;
        GLContextTracker::whenContextDestroyed(key, [table, key]() {
            std::shared_ptr<QuadTable> quads = table.lock();
            if (!quads)
                return;
            // take() empties the entry, so a later context at the same address gets a quad of its
            // own instead of this one.
            QSharedPointer<DrawBuffers> quad = quads->quads.take(key);
            if (quad)
                releaseInContext(static_cast<QOpenGLContext *>(key), quad);
        });
    }
    return quad;
}

QSharedPointer<DrawBuffers> OpenGLDeviceContext::newFullscreenQuad()
{
    QSharedPointer<DrawBuffers> quad(new DrawBuffers(nullptr));
    QSharedPointer<VertexArrayObject> vao = newVAO();
    quad->setVAO(vao);

    QSharedPointer<BufferObject> positions = newBuffer();
    positions->setTarget(GL_ARRAY_BUFFER);
    vao->registerBO(QStringLiteral("va_Vertex"), positions, 3, GL_FLOAT);
    QSharedPointer<BufferObject> texCoords = newBuffer();
    texCoords->setTarget(GL_ARRAY_BUFFER);
    vao->registerBO(QStringLiteral("va_TexCoord"), texCoords, 2, GL_FLOAT);

    // Two counter-clockwise triangles: 18 floats at 3 per vertex make 6 vertices. Each has its
    // texture coordinate at the same place in the second list, u = (x + 1) / 2 and v = (y + 1) /
    // 2, so corner (-1, 1) gets (0, 1) and corner (1, -1) gets (1, 0).
    const QVector<float> vertices = {-1, 1, -1, -1, -1, -1, 1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1};
    const QVector<float> coordinates = {0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1};
    {
        AutoBinder binder(positions.data());
        positions->upload(vertices, GL_STATIC_DRAW);
    }
    {
        AutoBinder binder(texCoords.data());
        texCoords->upload(coordinates, GL_STATIC_DRAW);
    }
    quad->setVertexCount(6);
    quad->setPrimitiveType(GL_TRIANGLES);
    return quad;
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
