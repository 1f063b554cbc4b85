/*
 * Asks Qt for the thread's current context anew on every call and stores nothing, so a returned
 * pointer belongs to that context and should not be kept across a context change.
 */
#include "renderer/opengl/GLFunctions.h"

#include <QOpenGLContext>

namespace OpenGL {

QOpenGLFunctions_3_2_Core *glFunctions()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    return context->versionFunctions<QOpenGLFunctions_3_2_Core>();
}

QOpenGLFunctions *glCommonFunctions()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? context->functions() : nullptr;
}

bool currentContextHasExtension(const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context && context->hasExtension(QByteArray(name));
}

} // namespace OpenGL
