/*
 * Picks a colour from the screen with a 20 x 20 raster window that sits at the pointer and grabs
 * the mouse and keyboard. Mouse events call update, which moves the window and samples a pixel; a
 * new colour sets dirty and emits colorChanged, whose queued connection leads to redraw. Escape,
 * or a release once armed, ends it through destroy, which deletes the object later from the event
 * loop.
 */
#include "ui/widgets/ObColorPipette.h"

#include <QBackingStore>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QQmlEngine>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace Hueloom {
namespace UI {

ObColorPipette::ObColorPipette()
    : QWindow(static_cast<QWindow *>(nullptr))
    , startPosition(QCursor::pos())
{
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    setFormat(format);
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Qt::ToolTip | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint);
    // The format, surface type and flags are set first because the native window is created from
    // them.
    create();
    backingStore = new QBackingStore(this);
    backingStore->resize(QSize(20, 20));
    // Queued, so painting happens after the mouse handler returns; of several pending calls, the
    // later ones find dirty cleared and do nothing.
    connect(this, &ObColorPipette::colorChanged, this, &ObColorPipette::redraw, Qt::QueuedConnection);
    update();
    show();
}

ObColorPipette::~ObColorPipette()
{
    emit aboutToBeDestroyed();
    delete backingStore;
}

void ObColorPipette::update()
{
    const QPoint cursor = QCursor::pos();
    setGeometry(QRect(cursor, backingStore->size()));
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        const QPoint position = QCursor::pos(screen);
        if (!screen->geometry().contains(position))
            continue;
        // One row above the hot spot: the window spans the 20 x 20 pixels from
        // the hot spot down, and without a compositor its transparent parts
        // still cover the screen, so only the row above shows what is there.
        const QPoint local = position - screen->geometry().topLeft();
        const QImage pixel = screen->grabWindow(0, local.x(), local.y() - 1, 1, 1).toImage();
        const QColor sampled = pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
        // A failed grab gives an invalid colour and keeps the last good one. The member is set
        // before the signal, so listeners read the new value.
        if (sampled.isValid() && sampled != m_color) {
            m_color = sampled;
            dirty = true;
            emit colorChanged();
        }
        break;
    }
}

void ObColorPipette::redraw()
{
    // While the window is not exposed dirty stays set, and exposeEvent paints later.
    if (!dirty || !isExposed())
        return;
    dirty = false;
    const QRect area(QPoint(0, 0), backingStore->size());
    backingStore->beginPaint(area);
    {
        QPainter painter(backingStore->paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.fillRect(QRect(10, 10, 10, 10), m_color);
        // The pixel under the hot spot is opaque, so the window gets the mouse.
        painter.fillRect(QRect(0, 0, 1, 1), m_color);
        // Exclusion with white inverts what is below, so the outline stands out: (200, 30, 0)
        // becomes (55, 225, 255).
        painter.setCompositionMode(QPainter::CompositionMode_Exclusion);
        painter.setPen(Qt::white);
        painter.setBrush(Qt::transparent);
        painter.drawRect(QRect(10, 10, 8, 8));
    }
    backingStore->endPaint();
    backingStore->flush(area);
}

void ObColorPipette::destroy()
{
    // Keeps the QML engine from collecting an object that is already due for deletion. deleteLater
    // is needed because the callers are this window's own event handlers.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    deleteLater();
}

void ObColorPipette::exposeEvent(QExposeEvent *)
{
    if (!isExposed())
        return;
    setCursor(Qt::CrossCursor);
    setMouseGrabEnabled(true);
    setKeyboardGrabEnabled(true);
    // The old contents may be gone after an expose, so a repaint is forced even if the colour is
    // unchanged.
    dirty = true;
    update();
    redraw();
}

void ObColorPipette::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        destroy();
}

void ObColorPipette::mousePressEvent(QMouseEvent *)
{
    armed = true;
    update();
}

void ObColorPipette::mouseMoveEvent(QMouseEvent *)
{
    if (!armed) {
        const QPoint moved = QCursor::pos() - startPosition;
        // The larger axis decides: a move of (4, 5) does not arm, (6, 0) does, so a
        // press-drag-release from the opening click also ends the pick.
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) > 5)
            armed = true;
    }
    update();
}

void ObColorPipette::mouseReleaseEvent(QMouseEvent *)
{
    // The release of the click that opened the pipette keeps it open.
    if (armed)
        destroy();
}

} // namespace UI
} // namespace Hueloom
