#pragma once

#include "ui/canvas/CanvasViewport.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <memory>

class QOpenGLFunctions;

namespace OpenGL {
class FramebufferObject;
class Texture;
} // namespace OpenGL

namespace Hueloom {
namespace Solum {
class DrawTextureProgram;
}

namespace Canvas {

class BaseItemState;
struct BaseItemProxy;

namespace UI {

// The picture an item editor draws over its item: a framebuffer of the
// editor's own and the proxy that puts it on the viewport in the item's place.
// Renders are queued, at most one waiting at a time.
class ItemEditorOverlay
{
public:
    ItemEditorOverlay(CanvasViewport *viewport, const QString &framebufferName);
    ~ItemEditorOverlay();

    // The editor draws again when the viewport's mode or camera changes, and
    // renders one queued request per turn of the event loop.
    template <class Editor>
    void follow(Editor *editor, void (Editor::*onEditModeChanged)(), void (Editor::*queueRender)(),
                void (Editor::*needsToRender)(), void (Editor::*render)())
    {
        if (m_viewport) {
            QObject::connect(m_viewport.data(), &CanvasViewport::editModeChanged, editor, onEditModeChanged);
            QObject::connect(m_viewport.data(), &CanvasViewport::cameraChanged, editor, queueRender);
        }
        QObject::connect(editor, needsToRender, editor, render, Qt::QueuedConnection);
    }
    // True when no render was waiting yet: the editor then asks for one.
    bool queueRender();
    void renderStarts() { m_renderQueued = false; }

    // Binds a cleared framebuffer of this size with the source drawn over it
    // and no blending; returns the functions to draw on with.
    QOpenGLFunctions *begin(const QSize &size, Solum::DrawTextureProgram &program, const OpenGL::Texture &source);
    // Ends the picture; the returned proxy shows it for this state once the
    // caller has set the rest of it and called show().
    BaseItemProxy &end(BaseItemState *state);
    void show();
    // Takes the proxy off the viewport while the viewport shows it.
    void hide();
    // Also lets the proxy and the framebuffer go.
    void release();

    const BaseItemProxy *proxy() const { return m_proxy.get(); }
    const OpenGL::FramebufferObject *framebuffer() const { return m_framebuffer.get(); }

private:
    QPointer<CanvasViewport> m_viewport;
    QString m_framebufferName;
    std::unique_ptr<BaseItemProxy> m_proxy;
    std::unique_ptr<OpenGL::FramebufferObject> m_framebuffer;
    bool m_renderQueued = false;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
