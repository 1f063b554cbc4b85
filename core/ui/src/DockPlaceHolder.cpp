#include "DockPlaceHolder.h"

#include <QPainter>

namespace Oberline {
namespace UI {

DockPlaceHolder::DockPlaceHolder(QWidget *parent)
    : QWidget(parent)
{
}

void DockPlaceHolder::paintEvent(QPaintEvent *event)
{
    if (windowTitle().isEmpty()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(25);
    painter.setFont(font);
    painter.setPen(Qt::gray);
    painter.drawText(rect(), Qt::AlignCenter, windowTitle());
}

} // namespace UI
} // namespace Oberline
