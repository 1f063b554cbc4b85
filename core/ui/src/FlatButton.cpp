#include "FlatButton.h"

#include <QPainter>

namespace Oberline {
namespace UI {

FlatButton::FlatButton(const QIcon &icon, QWidget *parent)
    : QAbstractButton(parent)
{
    setIcon(icon);
    // Hover changes the icon mode, so enter and leave must repaint.
    setAttribute(Qt::WA_Hover);
}

FlatButton::~FlatButton() = default;

QSize FlatButton::sizeHint() const
{
    return QSize(22, 22);
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QIcon::Mode mode = QIcon::Normal;
    if (!isEnabled())
        mode = QIcon::Disabled;
    else if (testAttribute(Qt::WA_UnderMouse))
        mode = QIcon::Active;
    const QIcon::State state = isChecked() ? QIcon::On : QIcon::Off;
    icon().paint(&painter, rect(), Qt::AlignCenter, mode, state);
}

} // namespace UI
} // namespace Oberline
