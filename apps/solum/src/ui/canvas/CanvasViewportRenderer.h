#pragma once

#include "renderer/canvas/obrendermanager.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMatrix4x4>
#include <QQuickFramebufferObject>
#include <QRect>
#include <QSize>

namespace Hueloom {
namespace Canvas {
namespace UI {

class CanvasViewport;

// Draws one canvas viewport: copies the viewport's state into the canvas
// render manager while the GUI thread waits, then renders on the Quick
// window's GL thread.
class CanvasViewportRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit CanvasViewportRenderer(CanvasViewport *viewport);
    ~CanvasViewportRenderer() override;

    void render() override;
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void synchronize(QQuickFramebufferObject *item) override;

    RenderManager &renderManager() { return m_renderManager; }
    quint64 reservedGpuBytes() const { return m_reservedGpuBytes; }
    // Frames actually drawn into the framebuffer.
    int renderedFrames() const { return m_renderedFrames; }

private:
    CanvasViewport *m_viewport;
    QSize m_fboSize = QSize(-1, -1);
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

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
