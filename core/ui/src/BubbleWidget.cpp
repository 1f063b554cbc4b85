/*
 * Shows a frameless popup as a rounded balloon whose pin points at a target on the screen. The
 * popup overloads reduce a point or widget to a global rectangle, from which the last one picks
 * the pin's side, places the window and records how far clamping shifted it. Painting rebuilds the
 * outline from that stored side and shift, so both are set before the window shows.
 */
#include "BubbleWidget.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace Oberline {
namespace UI {

namespace {
// The side that governs margins, body and placement when several bits are set.
Qt::Alignment primarySide(Qt::Alignment alignment)
{
    for (Qt::AlignmentFlag side : {Qt::AlignTop, Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight}) {
        if (alignment & side)
            return side;
    }
    return {};
}

Qt::Alignment oppositeSide(Qt::AlignmentFlag side)
{
    switch (side) {
    case Qt::AlignTop:
        return Qt::AlignBottom;
    case Qt::AlignBottom:
        return Qt::AlignTop;
    case Qt::AlignLeft:
        return Qt::AlignRight;
    case Qt::AlignRight:
        return Qt::AlignLeft;
    default:
        return {};
    }
}
} // namespace

BubbleWidget::BubbleWidget(QWidget *parent)
    : QDialog(parent)
{
    // Lets what lies behind show through the partly transparent fill and around the outline, which
    // doesn't cover the whole rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setPinAlignment(Qt::AlignBottom);
}

BubbleWidget::~BubbleWidget() = default;

bool BubbleWidget::eventFilter(QObject *, QEvent *)
{
    return false;
}

void BubbleWidget::popup(const QPoint &globalPoint)
{
    popup(QRect(globalPoint, QSize(0, 0)));
}

void BubbleWidget::popup(QWidget *widget)
{
    if (!widget)
        return;
    popup(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

void BubbleWidget::popup(const QRect &rect)
{
    const QPoint c = rect.center();
    QScreen *screen = QGuiApplication::screenAt(c);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();

    adjustSize();
    const int w = width();
    const int h = height();

    // Each flag names the pin's side, opposite to where the balloon goes: with 500 free above the
    // target and h = 200, AlignBottom fits.
    Qt::Alignment fits;
    if (rect.left() - area.left() >= w)
        fits |= Qt::AlignRight;
    if (area.right() - rect.right() >= w)
        fits |= Qt::AlignLeft;
    if (rect.top() - area.top() >= h)
        fits |= Qt::AlignBottom;
    if (area.bottom() - rect.bottom() >= h)
        fits |= Qt::AlignTop;

    // Keep the wanted side if it fits, else flip it, else take the first side with room. A bottom
    // pin with 50 free above and h = 200 becomes a top pin if there is room below.
    Qt::Alignment chosen = _pinAlignment;
    if (!(chosen & fits)) {
        chosen = {};
        for (Qt::AlignmentFlag side : {Qt::AlignTop, Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight}) {
            if ((_pinAlignment & side) && (oppositeSide(side) & fits)) {
                chosen = oppositeSide(side);
                break;
            }
        }
        if (!chosen) {
            for (Qt::AlignmentFlag side : {Qt::AlignTop, Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight}) {
                if (fits & side) {
                    chosen = side;
                    break;
                }
            }
        }
    }
    // An empty choice keeps the margins but drops the pin.
    setPinAlignment(chosen);

    const Qt::Alignment side = primarySide(_pinAlignment);
    int x = c.x();
    int y = c.y();
    if (side == Qt::AlignTop) {
        x = c.x() - w / 2;
        y = rect.bottom();
    } else if (side == Qt::AlignBottom) {
        x = c.x() - w / 2;
        y = rect.top() - h;
    } else if (side == Qt::AlignLeft) {
        x = rect.right();
        y = c.y() - h / 2;
    } else if (side == Qt::AlignRight) {
        x = rect.left() - w;
        y = c.y() - h / 2;
    }

    // The pin must stay on target when clamping shifts the balloon, so the shift is kept: a target
    // at 50 with w = 200 gives x = -50, clamped to 0, and an offset of -50 moves the pin left of
    // the middle. If the balloon is wider than the area, the outer min wins and the left end runs
    // off.
    const int clampedX = std::min(std::max(x, area.left()), area.right() - w);
    const int clampedY = std::min(std::max(y, area.top()), area.bottom() - h);
    _pinOffset = (side == Qt::AlignTop || side == Qt::AlignBottom) ? x - clampedX : y - clampedY;

    move(clampedX, clampedY);
    show();
    setFocus(Qt::OtherFocusReason);
}

// The pin's side gets extra margin so that content stays off the pin: m = 10 and p = 12 with
// AlignBottom give a bottom margin of 22.
void BubbleWidget::setPinAlignment(Qt::Alignment alignment)
{
    _pinAlignment = alignment;
    const int m = _margin;
    const int p = _pinHeight;
    const Qt::Alignment side = primarySide(alignment);
    if (side == Qt::AlignTop)
        setContentsMargins(m, m + p, m, m);
    else if (side == Qt::AlignBottom)
        setContentsMargins(m, m, m, m + p);
    else if (side == Qt::AlignLeft)
        setContentsMargins(m + p, m, m, m);
    else if (side == Qt::AlignRight)
        setContentsMargins(m, m, m + p, m);
}

QPainterPath BubbleWidget::bubblePath() const
{
    const Qt::Alignment side = primarySide(_pinAlignment);
    // Without a pin side the balloon is a plain rounded panel over the whole widget.
    const QRect bounds = rect();
    qreal left = bounds.left() + 2;
    qreal top = bounds.top() + 2;
    qreal right = bounds.right() - 2;
    qreal bottom = bounds.bottom() - 2;
    if (side == Qt::AlignTop)
        top += _pinHeight;
    else if (side == Qt::AlignBottom)
        bottom -= _pinHeight;
    else if (side == Qt::AlignLeft)
        left += _pinHeight;
    else if (side == Qt::AlignRight)
        right -= _pinHeight;
    const qreal X = left;
    const qreal Y = top;
    // QRect::right() is left + width - 1, hence the + 1: a 200 wide widget with a top pin gets X =
    // 2 and W = 196, leaving 2 on both sides.
    const qreal W = right - left + 1;
    const qreal H = bottom - top + 1;

    const qreal r = _cornerRadius;
    const qreal k = _pinWidth / 2;
    const qreal L = (side == Qt::AlignTop || side == Qt::AlignBottom) ? W : H;
    // The pin's centre along its side, held so that its base stays r away from the ends. With L =
    // 196, r = 8 and k = 10, an offset of -90 would give 8 and is raised to 18. On a side too
    // short for both limits, r + k wins.
    const qreal p = std::max(r + k, std::min(_pinOffset + L * 0.5, L - k - r));
    const qreal s = p - k;

    QPainterPath path;
    // The outline runs clockwise, so bottom and left pins list their points in falling order.
    // arcTo also draws the straight edge from the previous point. As r is the side of the arc's
    // box, corners curve with radius r / 2.
    path.arcMoveTo(QRectF(X, Y, r, r), 180);
    path.arcTo(QRectF(X, Y, r, r), 180, -90);
    if (_pinAlignment & Qt::AlignTop) {
        path.lineTo(X + s, Y);
        path.lineTo(X + s + k, Y - k);
        path.lineTo(X + s + 2 * k, Y);
    }
    path.arcTo(QRectF(X + W - r, Y, r, r), 90, -90);
    if (_pinAlignment & Qt::AlignRight) {
        path.lineTo(X + W, Y + s);
        path.lineTo(X + W + k, Y + s + k);
        path.lineTo(X + W, Y + s + 2 * k);
    }
    path.arcTo(QRectF(X + W - r, Y + H - r, r, r), 0, -90);
    if (_pinAlignment & Qt::AlignBottom) {
        path.lineTo(X + s + 2 * k, Y + H);
        path.lineTo(X + s + k, Y + H + k);
        path.lineTo(X + s, Y + H);
    }
    path.arcTo(QRectF(X, Y + H - r, r, r), 270, -90);
    if (_pinAlignment & Qt::AlignLeft) {
        path.lineTo(X, Y + s + 2 * k);
        path.lineTo(X - k, Y + s + k);
        path.lineTo(X, Y + s);
    }
    path.closeSubpath();
    return path;
}

void BubbleWidget::mousePressEvent(QMouseEvent *event)
{
    // QWidget's handling closes the popup on a press outside it.
    QWidget::mousePressEvent(event);
    // Keeps the grabbed point under the cursor: pressing at x = 310 with the window at 300 stores
    // 10, so a cursor at 350 moves the window to 340.
    if (_movable)
        _dragOffset = event->globalPos() - pos();
}

void BubbleWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QDialog::mouseReleaseEvent(event);
}

void BubbleWidget::mouseMoveEvent(QMouseEvent *event)
{
    QDialog::mouseMoveEvent(event);
    if (_movable)
        move(event->globalPos() - _dragOffset);
}

void BubbleWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = palette().color(backgroundRole());
    fill.setAlphaF(0.9);
    painter.setBrush(QBrush(fill, Qt::SolidPattern));
    painter.setPen(QPen(QBrush(palette().color(QPalette::Light), Qt::SolidPattern), _borderWidth, Qt::SolidLine,
                        Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(bubblePath());
}

// Nothing to update here, as each paint computes the outline from rect().
void BubbleWidget::resizeEvent(QResizeEvent *)
{
}

} // namespace UI
} // namespace Oberline
