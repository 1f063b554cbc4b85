#include "ui/widgets/MovableWidget.h"

#include <QMouseEvent>

namespace Hueloom {
namespace UI {

MovableWidget::MovableWidget(QWidget *parent)
    : QWidget(parent)
{
}

MovableWidget::~MovableWidget() = default;

void MovableWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressGlobalPos = event->globalPos();
        pressWidgetPos = pos();
    }
}

void MovableWidget::mouseMoveEvent(QMouseEvent *event)
{
    // A modifier held means the user does something else than moving.
    if (event->modifiers() != Qt::NoModifier)
        return;
    move(pressWidgetPos + event->globalPos() - pressGlobalPos);
}

} // namespace UI
} // namespace Hueloom
