#pragma once

#include <QGLContext>

namespace Oberline {
namespace Zel {

// A context that asks for OpenGL 3.2 core without deprecated functions unless
// it is given a format of its own.
class OpenGL_3_2_Core_QGLContext : public QGLContext
{
public:
    OpenGL_3_2_Core_QGLContext();
    explicit OpenGL_3_2_Core_QGLContext(const QGLFormat &format);
    OpenGL_3_2_Core_QGLContext(const QGLFormat &format, QPaintDevice *device);

    // Qt's default format, version 3.2, core profile, no deprecated functions.
    static QGLFormat coreFormat();
};

} // namespace Zel
} // namespace Oberline
