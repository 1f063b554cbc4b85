/*
 * Links a widget to its colour control and undoes the link from the widget's side.
 */
#include "ColorControlWidget.h"

#include "ColorControl.h"

#include <QWidget>

namespace Oberline {
namespace UI {

// A new widget has no control yet.
ColorControlWidget::ColorControlWidget(QWidget *object)
    : object(object)
{
}

ColorControlWidget::~ColorControlWidget()
{
    deregisterWithControl();
}

void ColorControlWidget::defaultColorChanged()
{
}

// Sets only the pointer; the control does the listing itself.
void ColorControlWidget::setControl(ColorControl *newControl)
{
    control = newControl;
}

void ColorControlWidget::deregisterWithControl()
{
    if (!control)
        return;
    if (object)
        QObject::disconnect(object, nullptr, control, nullptr);
    control->removeWidget(this);
    // Makes a second call harmless: derived destructors call this first, then the base destructor.
    control = nullptr;
}

Colour::Color4 ColorControlWidget::getColorFromControl() const
{
    return control ? control->getColor() : Colour::Color4();
}

Colour::Color4 ColorControlWidget::getDefaultFromControl() const
{
    return control ? control->getDefaultColor() : Colour::Color4();
}

} // namespace UI
} // namespace Oberline
