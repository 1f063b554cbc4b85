/*
 * Creates an offscreen surface and an OpenGL context and makes the context current; an early
 * return leaves m_valid false.
 */
#include "TestGLContext.h"

#include <QSurfaceFormat>

namespace HueloomTest {

TestGLContext::TestGLContext(QOpenGLContext *shareWith)
{
    QSurfaceFormat format;
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setRenderableType(QSurfaceFormat::OpenGL);

    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(format);
    m_surface->create();

    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(format);
    // Sharing must be set before create() to take effect.
    if (shareWith)
        m_context->setShareContext(shareWith);
    if (!m_context->create())
        return;
    // create() may succeed with another version than requested: 3.1 is turned down here, 4.1
    // passes.
    const QSurfaceFormat actual = m_context->format();
    if (actual.majorVersion() < 3 || (actual.majorVersion() == 3 && actual.minorVersion() < 2))
        return;
    m_valid = m_context->makeCurrent(m_surface.get());
}

TestGLContext::~TestGLContext()
{
    if (m_context && m_valid)
        m_context->doneCurrent();
}

} // namespace HueloomTest
