/*
 * Paints a tool button through its current style with the auto-raise state forced on; the flag is
 * added after initStyleOption(), so the button's own autoRaise setting doesn't matter.
 */
#include "ui/widgets/ToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace Hueloom {
namespace UI {

ToolButton::ToolButton(QWidget *parent)
    : QToolButton(parent)
{
}

void ToolButton::paintEvent(QPaintEvent *)
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.state |= QStyle::State_AutoRaise;
    QStylePainter painter(this);
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
}

} // namespace UI
} // namespace Hueloom
