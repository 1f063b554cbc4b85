/*
 * Paints an action's icon as a small floating widget and turns mouse input into a trigger of that
 * action. The constructor prepares a grey and a coloured picture, and paintEvent() picks one from
 * the action's checked state. Mouse and hover handlers change only the highlight and growth flags
 * and ask for a repaint. The action is held by plain pointer and read by nearly every handler, so
 * it must not be null and must outlive the widget's use.
 */
#include "ui/widgets/ButtonItem.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace Hueloom {
namespace UI {

namespace {

// Each pixel's colour bytes become their average; alpha stays.
QPixmap greyed(const QPixmap &pixmap)
{
    // Fixes the layout at four bytes a pixel, which the steps of four below rely on.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        uchar *pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            // Bytes 30, 60 and 90 add up to 180 and all become 60.
            const uchar grey = uchar((int(pixel[0]) + int(pixel[1]) + int(pixel[2])) / 3);
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

ButtonItem::ButtonItem(QAction *action, const QIcon &icon, QWidget *parent)
    : QWidget(parent)
    , action(action)
{
    // Lets eventFilter() see the action change, so the button repaints when it is checked or
    // disabled elsewhere.
    action->installEventFilter(this);
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty()) {
        // With no listed sizes there is no pixmap to grey. A null icon kept here makes
        // paintEvent() use the action's icon.
        ownIcon = icon;
        resize(48, 48);
    } else {
        const QPixmap pixmap = icon.pixmap(sizes.first(), QIcon::Normal, QIcon::Off);
        ownIcon.addPixmap(greyed(pixmap), QIcon::Normal, QIcon::Off);
        ownIcon.addPixmap(pixmap, QIcon::Normal, QIcon::On);
        resize(sizes.first());
    }
    show();
}

ButtonItem::~ButtonItem() = default;

void ButtonItem::setGrowOnHover(bool on)
{
    growOnHover = on;
    // Without this attribute Qt sends no hover events to event().
    setAttribute(Qt::WA_Hover);
}

void ButtonItem::setHighlighted(bool on)
{
    if (highlighted == on)
        return;
    highlighted = on;
    update();
}

void ButtonItem::hoverEnter()
{
    if (!growOnHover)
        return;
    grown = true;
    update();
}

void ButtonItem::hoverLeave()
{
    if (!growOnHover)
        return;
    grown = false;
    update();
}

bool ButtonItem::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        hoverEnter();
        return true;
    case QEvent::HoverLeave:
        hoverLeave();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool ButtonItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == action && event->type() == QEvent::ActionChanged)
        update();
    // False lets the action still handle the event itself.
    return false;
}

void ButtonItem::mousePressEvent(QMouseEvent *)
{
    if (!action->isEnabled())
        return;
    setHighlighted(true);
}

void ButtonItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!action->isEnabled())
        return;
    // Dragging off the button clears the highlight and dragging back restores it.
    setHighlighted(rect().contains(event->pos()));
}

void ButtonItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (!action->isEnabled())
        return;
    // Cleared first, because activate() runs directly connected slots before it returns.
    setHighlighted(false);
    if (rect().contains(event->pos()))
        action->activate(QAction::Trigger);
}

QRect ButtonItem::iconRect() const
{
    // A 48 by 48 widget paints a 40 by 40 icon, or 48 by 48 when grown.
    return grown ? rect() : rect().adjusted(4, 4, -4, -4);
}

void ButtonItem::paintEvent(QPaintEvent *)
{
    const bool checked = action->isChecked();
    const QIcon::Mode mode = !action->isEnabled() ? QIcon::Disabled : highlighted ? QIcon::Active : QIcon::Normal;
    const QIcon &shown = ownIcon.isNull() ? action->icon() : ownIcon;
    QPainter painter(this);
    shown.paint(&painter, iconRect(), Qt::AlignCenter, mode, checked ? QIcon::On : QIcon::Off);
}

} // namespace UI
} // namespace Hueloom
