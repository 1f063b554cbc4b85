/*
 * Paints an item with its row of buttons and routes mouse and tool tip events to them. paint(),
 * editorEvent() and helpEvent() all take the strip from elementArea() and the square from
 * GenericPanelButton::elementRect(), which ties the drawn and the clickable places together.
 * Subclasses replace paintItem() and leave the buttons to paint(). Buttons are held by shared
 * pointers, so one can outlive the delegate if it is held elsewhere.
 */
#include "ui/widgets/GenericPanelDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace Hueloom {
namespace UI {

GenericPanelDelegate::GenericPanelDelegate(Solum::UI::ProjectController *context, QObject *parent,
                                           QAbstractItemView *view)
    : GenericPanelDelegate(context, parent, view, false)
{
}

GenericPanelDelegate::GenericPanelDelegate(Solum::UI::ProjectController *context, QObject *parent,
                                           QAbstractItemView *view, bool rightAligned)
    : QStyledItemDelegate(parent)
    , owner(parent)
    , view(view)
    , context(context)
    , rightAligned(rightAligned)
{
}

GenericPanelDelegate::~GenericPanelDelegate()
{
    m_elements.clear();
}

void GenericPanelDelegate::addElement(const QSharedPointer<GenericPanelButton> &element)
{
    m_elements.append(element);
}

QRect GenericPanelDelegate::elementArea(const QStyleOptionViewItem &option) const
{
    QRect area = option.rect;
    // With 48 pixel icons the strip moves 48 to the right, so the button at position 0 starts 58
    // pixels from the item's left edge.
    if (!rightAligned && view)
        area.translate(view->iconSize().width(), 0);
    return area;
}

void GenericPanelDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Each half has its own save and restore, so an opacity or font that paintItem() sets does not
    // reach the buttons.
    painter->save();
    paintItem(painter, option, index);
    painter->restore();
    const QRect area = elementArea(option);
    painter->save();
    for (const QSharedPointer<GenericPanelButton> &element : m_elements)
        element->drawElement(painter, area, index, rightAligned);
    painter->restore();
}

bool GenericPanelDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        break;
    // Other events, such as key presses, are not consumed, and the base editorEvent() is not
    // called, so its check box handling does not run.
    default:
        return false;
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    const int frame = view ? view->frameWidth() : 0;
    const QPoint position = mouse->pos() - QPoint(frame, frame);
    const QRect area = elementArea(option);
    for (const QSharedPointer<GenericPanelButton> &element : m_elements) {
        if (!element->isVisible(index) || !element->elementRect(area, rightAligned).contains(position))
            continue;
        // A button acts on release. The press leaves a flag on the owner, which
        // GridView::selectionCommand() reads when the owner is that view, so the release does not
        // change the selection. Moves and double clicks on a button are consumed without effect.
        if (event->type() == QEvent::MouseButtonRelease)
            element->clicked(mouse->modifiers() & Qt::AltModifier, index);
        else if (event->type() == QEvent::MouseButtonPress && owner)
            owner->setProperty("ignoreNextMouseRelease", true);
        return true;
    }
    return false;
}

bool GenericPanelDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    const QRect area = elementArea(option);
    for (const QSharedPointer<GenericPanelButton> &element : m_elements) {
        if (element->isVisible(index) && element->elementRect(area, rightAligned).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), element->toolTip(index), view);
            return true;
        }
    }
    return false;
}

void GenericPanelDelegate::paintItem(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

bool GenericPanelDelegate::isItemDimmed(const QModelIndex &) const
{
    return false;
}

} // namespace UI
} // namespace Hueloom
