/*
 * Stateless helpers that keep top-level widgets inside the usable area of a screen and switch
 * their window state. Placement picks a screen, measures the widget, works out a position in
 * global coordinates and then moves it. Full-screen changes go through a single setter, which
 * first compares the wish with the current window state. A null widget is ignored.
 */
#include "WidgetUtils.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Oberline {
namespace UI {

namespace {
// A point on no screen falls back to the primary screen; with no screen at all the result is an
// empty rectangle.
QRect availableGeometryAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect availableGeometryOf(const QWidget *widget)
{
    QScreen *screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

void WidgetUtils::MoveWidgetNotObscuringWidget(QWidget *widget, QWidget *below)
{
    if (!widget)
        return;
    if (below)
        widget->move(below->mapToGlobal(QPoint(0, below->height())));
    // Taken after the move above, so that the area belongs to the screen the widget has been put
    // on.
    const QRect area = availableGeometryAt(widget->pos());
    // A first show() can adjust the size, so position and size are read only after it.
    widget->show();

    int x = widget->x();
    int y = widget->y();
    const int w = widget->width();
    const int h = widget->height();
    bool moved = false;
    // With area.right() at 1919, a 300 wide widget at x 1700 would reach 2000 and is moved to
    // 1619.
    if (x + w > area.right()) {
        x += area.right() - (x + w);
        moved = true;
    }
    if (y + h > area.bottom()) {
        y += area.bottom() - (y + h);
        moved = true;
    }
    if (moved)
        widget->move(x, y);
}

void WidgetUtils::MoveWidgetNearRect(QWidget *widget, QRect &rect)
{
    if (!widget)
        return;
    const int w = widget->width();
    const int h = widget->height();
    const QRect area = availableGeometryAt(rect.topLeft());
    // The zone to keep clear is the rectangle grown by 20. With rect.left() at 400 and a width of
    // 300, zl is 380 and x becomes 80, so the widget ends where the zone starts.
    const int zl = rect.left() - 20;
    const int zt = rect.top() - 20;
    const int zr = rect.right() + 20;
    const int zb = rect.bottom() + 20;

    int x = std::max(zl - w, area.left());
    int y = zt - h / 3;
    if (y + h > area.bottom())
        y = area.bottom() - h;
    // Keep clear of a title bar at the top of the screen.
    y = std::max(y, area.top() + 26);

    // Strict comparisons let the widget touch the zone. The last two fallbacks accept a widget
    // partly off the screen; when they fail too, it is neither moved nor raised.
    const bool overlaps = x < zr && x + w > zl && y < zb && y + h > zt;
    if (overlaps) {
        if (zl - area.left() > w)
            x = zl - w;
        else if (area.right() - zr > w)
            x = zr;
        else if (area.bottom() - zb > h)
            y = zb;
        else if (zt - area.top() > h + 10)
            y = zt - 10 - h;
        else if (area.right() - zr > 100)
            x = zr;
        else if (area.bottom() - zb > 5)
            y = zb;
        else
            return;
    }
    widget->move(x, y);
    widget->raise();
    widget->activateWindow();
}

void WidgetUtils::SetFloatingWindowStyle(QWidget *widget, QWidget *parent)
{
    Q_UNUSED(parent)
    if (!widget)
        return;
    // This replaces all earlier flags, and Qt hides a visible widget when its flags change, so
    // callers must show it again.
    widget->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowMaximizeButtonHint);
    widget->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
}

bool WidgetUtils::GetFullscreen(const QWidget *widget)
{
    return widget && (widget->windowState() & Qt::WindowFullScreen);
}

void WidgetUtils::SetFullscreen(QWidget *widget, bool on, const QMainWindow *mainWindow)
{
    Q_UNUSED(mainWindow)
    if (!widget || GetFullscreen(widget) == on)
        return;
    if (on) {
        widget->setWindowState(widget->windowState() | Qt::WindowFullScreen);
        return;
    }
    widget->setWindowState(widget->windowState() & ~Qt::WindowFullScreen);
    // Leaving full screen can leave the title bar above the screen: pull it down.
    const QRect area = availableGeometryOf(widget);
    const QRect frame = widget->frameGeometry();
    // move() places the frame but resize() sets the inside, so the height limit subtracts the
    // decoration, frame.height() - h.
    const int h = widget->height();
    const int top = std::max(frame.top(), area.top());
    widget->move(frame.left(), top);
    widget->resize(widget->width(), std::min(h + (top - frame.top()), area.height() - (frame.height() - h)));
}

void WidgetUtils::ToggleFullscreen(QWidget *widget, const QMainWindow *mainWindow)
{
    SetFullscreen(widget, !GetFullscreen(widget), mainWindow);
}

void WidgetUtils::SetFixedWidthForString(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    widget->setFixedWidth(widget->fontMetrics().horizontalAdvance(text));
}

} // namespace UI
} // namespace Oberline
