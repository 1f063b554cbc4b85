/*
 * Hands the parent on; drops stay refused until setAcceptsDropsFlags() allows them.
 */
#include "DropAcceptingListWidget.h"

namespace Oberline {
namespace UI {

DropAcceptingListWidget::DropAcceptingListWidget(QWidget *parent)
    : DropAcceptingWidget<QListWidget>(parent)
{
}

} // namespace UI
} // namespace Oberline
