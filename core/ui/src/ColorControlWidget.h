#pragma once

#include "Color4.h"

class QObject;
class QWidget;

namespace Oberline {
namespace UI {

class ColorControl;

// Second base of every widget a colour control drives.
class ColorControlWidget
{
public:
    explicit ColorControlWidget(QWidget *object);
    ColorControlWidget(const ColorControlWidget &other) = default;
    ColorControlWidget &operator=(const ColorControlWidget &other) = default;
    virtual ~ColorControlWidget();

    virtual void defaultColorChanged();
    virtual void updateFromControl() = 0;
    virtual void rangeChanged(double minimum, double maximum) = 0;
    virtual void setAlphaEnabled(bool enabled) = 0;

    void setControl(ColorControl *control);
    ColorControl *colorControl() const { return control; }
    // Cuts the widget's connections to the control and leaves its list.
    void deregisterWithControl();
    // Opaque black without a control.
    Colour::Color4 getColorFromControl() const;
    Colour::Color4 getDefaultFromControl() const;

private:
    ColorControl *control = nullptr;
    QObject *object;
};

} // namespace UI
} // namespace Oberline
