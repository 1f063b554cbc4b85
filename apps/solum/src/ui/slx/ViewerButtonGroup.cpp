/*
 * Draws a light plate behind a column of child widgets, stacks them from the top down and computes
 * the size that fits them. Stacking and size both work from the children that count as visible. A
 * resize stacks the children again, and a move that leaves the parent's area is corrected by
 * further moves.
 */
#include "ViewerButtonGroup.h"

#include <QMoveEvent>
#include <QPainter>

#include <algorithm>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {

QList<QWidget *> visibleChildren(const QWidget *group)
{
    QList<QWidget *> list;
    const QWidget *parent = group->parentWidget();
    for (QObject *child : group->children()) {
        if (!child->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(child);
        // Asking relative to the parent makes the children of a hidden group count as hidden too,
        // while the parent itself need not be on screen.
        if (parent ? widget->isVisibleTo(parent) : widget->isVisibleTo(group))
            list << widget;
    }
    return list;
}

} // namespace

ViewerButtonGroup::ViewerButtonGroup(QWidget *viewer)
    : MovableWidget(viewer)
{
    QPalette transparent = palette();
    transparent.setColor(QPalette::Window, Qt::transparent);
    setPalette(transparent);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
}

ViewerButtonGroup::~ViewerButtonGroup() = default;

void ViewerButtonGroup::setShown(bool shown)
{
    // m_shown starts as true, so a first setShown(true) leaves the widget as it is.
    if (shown == m_shown)
        return;
    m_shown = shown;
    setVisible(shown);
}

void ViewerButtonGroup::stackChildren(QWidget *group)
{
    int y = 4;
    for (QWidget *child : visibleChildren(group)) {
        child->move(4, y);
        y += child->height();
    }
}

QSize ViewerButtonGroup::sizeHint() const
{
    const QList<QWidget *> children = visibleChildren(this);
    if (children.isEmpty())
        return QSize(8, 8);
    int width = 0, height = 0;
    for (const QWidget *child : children) {
        width = std::max(width, child->width());
        height += child->height();
    }
    // Two children of 20 by 24 give a width of 20 + 8 = 28 and a height of 48 - 5 + 8 = 51.
    if (height >= 1)
        height -= 5;
    return QSize(width + 8, height + 8);
}

void ViewerButtonGroup::paintEvent(QPaintEvent *)
{
    // The icons are black glyphs and the viewer behind them is dark: a light
    // plate keeps them legible over any look.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color(236, 236, 236, 220);
    QPen pen(color, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect(), 4, 4);
}

void ViewerButtonGroup::moveEvent(QMoveEvent *event)
{
    MovableWidget::moveEvent(event);
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    // QRect::right() is left + width - 1, hence the + 1 below. With a parent 300 wide and a hint
    // of 28, x = 290 is moved to 272, and the next event finds nothing more to do. The right and
    // bottom tests need a hint that fits the parent; otherwise they and the left and top tests
    // would push the group back and forth without end.
    const QRect area = parent->rect();
    const QSize hint = sizeHint();
    const int x = event->pos().x(), y = event->pos().y();
    // One axis per event: each move raises the next event.
    if (x < area.left())
        move(area.left(), y);
    else if (area.right() + 1 < x + hint.width() && hint.width() <= parent->width())
        move(area.right() + 1 - hint.width(), y);
    else if (y < area.top())
        move(x, area.top());
    else if (area.bottom() + 1 < y + hint.height() && hint.height() <= parent->height())
        move(x, area.bottom() + 1 - hint.height());
}

void ViewerButtonGroup::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    stackChildren(this);
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
