/*
 * Shows a pixmap in a small frameless window placed at the cursor and painted through a raster
 * backing store. Setting a pixmap repaints at the current size and setting a hotspot just stores
 * it; updateGeometry() then moves and resizes the window. Nothing is painted before the window is
 * exposed, when the expose event calls redraw().
 */
#include "ui/widgets/ObCursorDecoration.h"

#include <QBackingStore>
#include <QCursor>
#include <QPainter>
#include <QQmlEngine>

namespace Hueloom {
namespace UI {

ObCursorDecoration::ObCursorDecoration()
    : QWindow(static_cast<QWindow *>(nullptr))
{
    QSurfaceFormat format;
    // Requested before create(), so that the native window gets an alpha channel and cleared
    // pixels can be see-through.
    format.setAlphaBufferSize(8);
    setFormat(format);
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Qt::ToolTip | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    create();
    backingStore = new QBackingStore(this);
    updateGeometry();
    show();
}

ObCursorDecoration::~ObCursorDecoration()
{
    delete backingStore;
}

QSize ObCursorDecoration::backingStoreSize() const
{
    return backingStore->size();
}

void ObCursorDecoration::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    redraw();
}

void ObCursorDecoration::setHotspot(const QPoint &hotspot)
{
    m_hotspot = hotspot;
}

void ObCursorDecoration::updateGeometry()
{
    // With the cursor at 100, 100 and a hotspot of 8, 8 the window's corner goes to 92, 92.
    // Without a pixmap, window and store shrink to 1 x 1.
    const QRect area(QCursor::pos() - m_hotspot, m_pixmap.size());
    if (m_pixmap.isNull())
        backingStore->resize(QSize(1, 1));
    else if (backingStore->size() != m_pixmap.size())
        backingStore->resize(m_pixmap.size());
    setGeometry(area.isEmpty() ? QRect(area.topLeft(), QSize(1, 1)) : area);
}

void ObCursorDecoration::redraw()
{
    if (!isExposed())
        return;
    const QRect area(QPoint(0, 0), size());
    backingStore->beginPaint(area);
    {
        // The inner scope ends the painter before endPaint(). Source mode makes the fill replace
        // old pixels; blending a transparent colour would leave them.
        QPainter painter(backingStore->paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.drawPixmap(0, 0, m_pixmap);
    }
    backingStore->endPaint();
    backingStore->flush(area);
}

void ObCursorDecoration::destroy()
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    deleteLater();
}

void ObCursorDecoration::exposeEvent(QExposeEvent *)
{
    redraw();
}

} // namespace UI
} // namespace Hueloom
