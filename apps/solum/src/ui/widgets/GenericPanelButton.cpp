/*
 * Places and draws a small round button: elementRect() derives its square from the area and the
 * position, and drawElement() paints the disc there before the subclass's paint() adds the
 * content.
 */
#include "ui/widgets/GenericPanelButton.h"

#include <QPainter>

namespace Hueloom {
namespace UI {

GenericPanelButton::GenericPanelButton(int position)
    : m_position(position)
{
}

GenericPanelButton::~GenericPanelButton() = default;

bool GenericPanelButton::isVisible(const QModelIndex &)
{
    return true;
}

QRect GenericPanelButton::elementRect(const QRect &area, bool rightAligned) const
{
    // With area.left() = 0 and left alignment, position 1 starts at x = 30.
    const int x = rightAligned ? area.right() - 20 * m_position - 20 : area.left() + 20 * m_position + 10;
    return QRect(QPoint(x, area.bottom() - 17), QPoint(x + 13, area.bottom() - 4));
}

void GenericPanelButton::drawElement(QPainter *painter, const QRect &area, const QModelIndex &index, bool rightAligned)
{
    if (!isVisible(index))
        return;
    const QRect rect = elementRect(area, rightAligned);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor fill(240, 240, 240);
    painter->setPen(fill.darker(200));
    painter->setBrush(fill);
    painter->drawEllipse(rect);
    painter->restore();
    // Called after restore(), so the content starts with the caller's pen and brush.
    paint(painter, rect, index);
}

} // namespace UI
} // namespace Hueloom
