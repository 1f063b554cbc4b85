/*
 * Joins the general slider with the link to a colour control. The component is chosen in the
 * constructor and has no setter, and it decides the scale, the range, the bar's colouring and
 * which number is taken from the control's colour.
 */
#pragma once

#include "ColorControlWidget.h"
#include "ColorUIConstants.h"
#include "Slider.h"

#include <QLinearGradient>

namespace Oberline {
namespace UI {

// A slider bound to one component of a colour control's colour.
class ColorSlider : public Slider, public ColorControlWidget
{
public:
    ColorSlider(ColorUIConstants::Component component, Qt::Orientation orientation);
    ~ColorSlider() override;

    ColorUIConstants::Component getCompenent() const { return component; }
    // Stores the flag without a repaint.
    void setTicksEnabled(bool enabled) { ticksEnabled = enabled; }
    bool areTicksEnabled() const { return ticksEnabled; }
    float getDefaultValue() const { return defaultValue; }

    // These four are called by the control and change only what the slider shows.
    void defaultColorChanged() override;
    void updateFromControl() override;
    void rangeChanged(double minimum, double maximum) override;
    void setAlphaEnabled(bool enabled) override;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintBackground(QPainter &painter) override;
    void paintTicks(QPainter &painter) override;

private:
    void setDefaultValue(float value) { defaultValue = value; }
    float componentOf(const Colour::Color4 &colour) const;
    QLinearGradient createGradient();

    ColorUIConstants::Component component;
    bool ticksEnabled = true;
    // The component's value in the control's default colour; a mouse move with Ctrl held returns
    // to it.
    float defaultValue = 0;
};

} // namespace UI
} // namespace Oberline
