/*
 * Keeps the framebuffer and the proxy behind an editor's picture. A render calls begin(), draws
 * its markings, calls end(), fills in the returned proxy and calls show(); the caller must keep an
 * OpenGL context current from begin() to end(). Both objects are made on first use and reused
 * between renders.
 */
#include "ui/canvas/ItemEditorOverlay.h"

#include "renderer/canvas/obrendernodesynchronizer.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/DrawTextureProgram.h"

#include <QMatrix4x4>

namespace Hueloom {
namespace Canvas {
namespace UI {

ItemEditorOverlay::ItemEditorOverlay(CanvasViewport *viewport, const QString &framebufferName)
    : m_viewport(viewport)
    , m_framebufferName(framebufferName)
{
}

ItemEditorOverlay::~ItemEditorOverlay()
{
    release();
}

bool ItemEditorOverlay::queueRender()
{
    if (m_renderQueued)
        return false;
    m_renderQueued = true;
    return true;
}

QOpenGLFunctions *ItemEditorOverlay::begin(const QSize &size, Solum::DrawTextureProgram &program,
                                           const OpenGL::Texture &source)
{
    // Reused while the size stays the same; a new size needs a new framebuffer.
    if (m_framebuffer && m_framebuffer->size() != size)
        m_framebuffer.reset();
    if (!m_framebuffer)
        m_framebuffer = std::make_unique<OpenGL::FramebufferObject>(m_framebufferName, size, GL_TEXTURE_2D);
    QOpenGLFunctions *gl = OpenGL::glCommonFunctions();
    m_framebuffer->bind();
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glDisable(GL_BLEND);
    program.execute(source, QMatrix4x4(), size, Colors::ColorSpace(0));
    return gl;
}

BaseItemProxy &ItemEditorOverlay::end(BaseItemState *state)
{
    // Submits the commands, so that a context sharing the texture can get the finished picture.
    OpenGL::glCommonFunctions()->glFlush();
    m_framebuffer->release();
    if (!m_proxy)
        m_proxy = std::make_unique<BaseItemProxy>();
    m_proxy->state = state;
    m_proxy->texture = m_framebuffer->texture();
    return *m_proxy;
}

void ItemEditorOverlay::show()
{
    if (m_viewport)
        m_viewport->setActiveProxy(m_proxy.get());
}

void ItemEditorOverlay::hide()
{
    // Leaves another editor's proxy in place if that is the active one.
    if (m_viewport && m_proxy && m_viewport->activeProxy() == m_proxy.get())
        m_viewport->setActiveProxy(nullptr);
}

void ItemEditorOverlay::release()
{
    if (!m_proxy && !m_framebuffer)
        return;
    OpenGL::ScopedGLContext scope;
    // The viewport was given a plain pointer to the proxy, so it must let go before the proxy is
    // deleted.
    hide();
    m_proxy.reset();
    m_framebuffer.reset();
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
