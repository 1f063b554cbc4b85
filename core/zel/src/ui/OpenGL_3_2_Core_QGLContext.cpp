/*
 * The constructors only pass a format to QGLContext, the default one taking it from coreFormat().
 */
#include "OpenGL_3_2_Core_QGLContext.h"

namespace Oberline {
namespace Zel {

QGLFormat OpenGL_3_2_Core_QGLContext::coreFormat()
{
    QGLFormat format;
    format.setVersion(3, 2);
    format.setProfile(QGLFormat::CoreProfile);
    format.setOption(QGL::NoDeprecatedFunctions);
    // This is a request: what the platform granted shows in the context's format() after creation.
    return format;
}

OpenGL_3_2_Core_QGLContext::OpenGL_3_2_Core_QGLContext()
    : QGLContext(coreFormat())
{
}

OpenGL_3_2_Core_QGLContext::OpenGL_3_2_Core_QGLContext(const QGLFormat &format)
    : QGLContext(format)
{
}

OpenGL_3_2_Core_QGLContext::OpenGL_3_2_Core_QGLContext(const QGLFormat &format, QPaintDevice *device)
    : QGLContext(format, device)
{
}

} // namespace Zel
} // namespace Oberline
