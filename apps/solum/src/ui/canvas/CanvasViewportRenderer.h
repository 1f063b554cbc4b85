#pragma once

#include "renderer/canvas/obrendermanager.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMatrix4x4>
#include <QRect>
#include <QSGSimpleTextureNode>
#include <QSize>

#include <memory>

class QOpenGLFramebufferObject;
class QSGTexture;

namespace Hueloom {
namespace Canvas {
namespace UI {

class CanvasViewport;

// Draws one canvas viewport: copies the viewport's state into the canvas
// render manager while the GUI thread waits, then renders on the Quick
// window's GL thread into the framebuffer it keeps.
class CanvasViewportRenderer
{
public:
    explicit CanvasViewportRenderer(CanvasViewport *viewport);
    ~CanvasViewportRenderer();
    CanvasViewportRenderer(const CanvasViewportRenderer &) = delete;
    CanvasViewportRenderer &operator=(const CanvasViewportRenderer &) = delete;

    // Draws into the framebuffer, which is bound, with the viewport set.
    void render();
    // Replaces the framebuffer with one of the given size.
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size);
    QOpenGLFramebufferObject *framebufferObject() const { return m_framebuffer.get(); }
    void synchronize(CanvasViewport *viewport);

    RenderManager &renderManager() { return m_renderManager; }
    quint64 reservedGpuBytes() const { return m_reservedGpuBytes; }
    // Frames actually drawn into the framebuffer.
    int renderedFrames() const { return m_renderedFrames; }

private:
    CanvasViewport *m_viewport;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    RenderManager m_renderManager;
    bool m_initialised = false;
    bool m_synchronizing = false;
    quint64 m_reservedGpuBytes = 0;

    // What the last synchronisation handed over: a frame that changes none of
    // it walks only the sheets whose content changed.
    QList<VariationSP> m_lastVariations;
    QMatrix4x4 m_lastCamera;
    QMatrix4x4 m_lastProjection;
    QRect m_lastViewport;
    int m_lastSampleSize = -1;
    float m_lastOffSheetOpacity = -1;
    const BaseItem *m_lastSingleItem = nullptr;
    bool m_lastHadProxy = false;
    bool m_wasLoading = false;
    // The framebuffer keeps the last picture: a frame in which nothing that
    // is drawn changed is not drawn again.
    bool m_needsRender = true;
    // Something but the camera changed since the last render.
    bool m_contentChangePending = true;
    QHash<BaseItemSP, QColor> m_lastOutlines;
    Colors::ColorSpace m_lastColorSpace = Colors::Linear;
    int m_renderedFrames = 0;
    QSize m_drawnSize;
    bool m_synchronizedOnce = false;
};

// The viewport's picture in the scene. It draws in the frame that
// synchronised it, before the scene is drawn, and asks the window for no
// frame of its own: a request made while the window prepares a frame
// would make a whole second frame with nothing changed.
class CanvasViewportNode : public QSGSimpleTextureNode
{
public:
    explicit CanvasViewportNode(CanvasViewport *viewport);
    ~CanvasViewportNode() override;

    // While the GUI thread waits: the viewport's state, and a framebuffer
    // of the item's size in device pixels.
    void synchronize(CanvasViewport *viewport);
    void preprocess() override;

    CanvasViewportRenderer &renderer() { return *m_renderer; }

private:
    std::unique_ptr<CanvasViewportRenderer> m_renderer;
    std::unique_ptr<QSGTexture> m_texture;
    bool m_renderPending = true;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
