/*
 * Both constructors hand QGLWidget a newly made context, which it takes ownership of; they differ
 * only in where the format comes from.
 */
#include "GLWidget.h"

#include "OpenGL_3_2_Core_QGLContext.h"

namespace Oberline {
namespace Zel {

GLWidget::GLWidget(QWidget *parent, const QGLWidget *shareWidget)
    : QGLWidget(new OpenGL_3_2_Core_QGLContext(OpenGL_3_2_Core_QGLContext::coreFormat()), parent, shareWidget)
{
}

GLWidget::GLWidget(const QGLFormat &format, QWidget *parent, const QGLWidget *shareWidget)
    : QGLWidget(new OpenGL_3_2_Core_QGLContext(format), parent, shareWidget)
{
}

} // namespace Zel
} // namespace Oberline
