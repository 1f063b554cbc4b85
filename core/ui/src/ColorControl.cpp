/*
 * Keeps one colour and a list of the widgets that edit it in step. A widget's signal reaches one
 * of the changed slots, which writes the new component into the colour, has each listed widget
 * reread it through updateFromControl(), and then tells the client. Colours set from outside take
 * the same path without the last step, so a client can push its own colour without hearing it
 * back. The create methods build a widget, connect it, list it and give it its first state.
 */
#include "ColorControl.h"

#include "ColorSlider.h"
#include "ColorWheel.h"
#include "IColorControlClient.h"
#include "Theme.h"

namespace Oberline {
namespace UI {

using ColorUIConstants::Component;

// Has no QObject parent, so the code that creates the control must also delete it. The client may
// be null and is not owned.
ColorControl::ColorControl(IColorControlClient *client)
    : QObject(nullptr)
    , client(client)
{
}

ColorControl::~ColorControl()
{
    // The widgets live on without a control; they are neither told nor deleted.
    for (ColorControlWidget *widget : qAsConst(widgets))
        widget->setControl(nullptr);
    widgets.clear();
}

// The wheel is created without a parent or a transform, and the caller places it in a layout and
// takes care of its lifetime. setControl() has to come before updateFromControl(), because without
// a control the wheel would read opaque black.
ColorWheel *ColorControl::createColorWheel()
{
    auto *wheel = new ColorWheel(nullptr, ColorWheel::Compact);
    wheel->setObjectName(kColorWheelEmbeddedName);
    connect(wheel, &ColorWheel::hsvChanged, this, &ColorControl::hsvChanged);
    connect(wheel, &ColorWheel::startDragSignal, this, &ColorControl::dragStarted);
    widgets.append(wheel);
    wheel->setControl(this);
    wheel->updateFromControl();
    return wheel;
}

// Does the part that the sliders share. The caller connects valueChanged after this returns, so
// the range and value set here cannot reach a changed slot and be reported to the client as an
// edit. setControl() must precede the two reads of the control's colours at the end.
ColorSlider *ColorControl::createSlider(Component component, Qt::Orientation orientation)
{
    auto *slider = new ColorSlider(component, orientation);
    connect(slider, &Slider::sliderPressed, this, &ColorControl::dragStarted);
    widgets.append(slider);
    slider->setControl(this);
    slider->setRange(rangeMin, rangeMax);
    slider->setTicksEnabled(true);
    slider->updateFromControl();
    slider->defaultColorChanged();
    return slider;
}

ColorSlider *ColorControl::createRedSlider(Qt::Orientation orientation)
{
    ColorSlider *slider = createSlider(ColorUIConstants::Red, orientation);
    connect(slider, &Slider::valueChanged, this, &ColorControl::redChanged);
    return slider;
}

ColorSlider *ColorControl::createGreenSlider(Qt::Orientation orientation)
{
    ColorSlider *slider = createSlider(ColorUIConstants::Green, orientation);
    connect(slider, &Slider::valueChanged, this, &ColorControl::greenChanged);
    return slider;
}

ColorSlider *ColorControl::createBlueSlider(Qt::Orientation orientation)
{
    ColorSlider *slider = createSlider(ColorUIConstants::Blue, orientation);
    connect(slider, &Slider::valueChanged, this, &ColorControl::blueChanged);
    return slider;
}

ColorSlider *ColorControl::createAlphaSlider(Qt::Orientation orientation)
{
    ColorSlider *slider = createSlider(ColorUIConstants::Alpha, orientation);
    connect(slider, &Slider::valueChanged, this, &ColorControl::alphaChanged);
    // Takes the state the control has at this moment.
    slider->setEnabled(alphaEnabled);
    return slider;
}

ColorSlider *ColorControl::createVerticalValueSlider()
{
    ColorSlider *slider = createSlider(ColorUIConstants::Value, Qt::Vertical);
    connect(slider, &Slider::valueChanged, this, &ColorControl::valueChanged);
    return slider;
}

ColorSlider *ColorControl::createVerticalIntensitySlider()
{
    ColorSlider *slider = createSlider(ColorUIConstants::Intensity, Qt::Vertical);
    connect(slider, &Slider::valueChanged, this, &ColorControl::intensityChanged);
    return slider;
}

ColorSlider *ColorControl::createVerticalTemperatureSlider()
{
    ColorSlider *slider = createSlider(ColorUIConstants::Temperature, Qt::Vertical);
    connect(slider, &Slider::valueChanged, this, &ColorControl::temperatureChanged);
    // Temperature runs to both sides of zero, so the range from createSlider() is replaced by a
    // mirrored one: with the initial maximum of 4 it is -4..4. ColorSlider::rangeChanged() applies
    // the same rule later on.
    slider->setRange(-rangeMax, rangeMax);
    return slider;
}

ColorSlider *ColorControl::createVerticalMagentaGreenSlider()
{
    ColorSlider *slider = createSlider(ColorUIConstants::MagentaGreen, Qt::Vertical);
    connect(slider, &Slider::valueChanged, this, &ColorControl::magentaGreenChanged);
    slider->setRange(-rangeMax, rangeMax);
    return slider;
}

// While alpha is disabled the argument a is ignored and the stored alpha stays.
void ColorControl::setColorRGBA(float r, float g, float b, float a)
{
    color.setRGB(r, g, b);
    if (alphaEnabled)
        color.a = a;
    update();
}

// Follows the same alpha rule as setColorRGBA(). The current colour does not change; the widgets
// only learn the new default.
void ColorControl::setDefaultColorRGBA(double r, double g, double b, double a)
{
    defaultColor.setRGB(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
    if (alphaEnabled)
        defaultColor.a = static_cast<float>(a);
    // Loops over a copy for the same reason as update() does.
    const QList<ColorControlWidget *> current = widgets;
    for (ColorControlWidget *widget : current)
        widget->defaultColorChanged();
}

// The range is kept for sliders made later and passed on to the existing widgets. The colour
// itself is not clamped to it.
void ColorControl::setColorRange(double minimum, double maximum)
{
    rangeMin = minimum;
    rangeMax = maximum;
    const QList<ColorControlWidget *> current = widgets;
    for (ColorControlWidget *widget : current)
        widget->rangeChanged(minimum, maximum);
}

void ColorControl::setAlphaEnabled(bool enabled)
{
    alphaEnabled = enabled;
    const QList<ColorControlWidget *> current = widgets;
    for (ColorControlWidget *widget : current)
        widget->setAlphaEnabled(enabled);
}

void ColorControl::getColorRGBA(float &r, float &g, float &b, float &a) const
{
    color.getRGBA(&r, &g, &b, &a);
}

// Called from ColorControlWidget::deregisterWithControl(). A widget that is not in the list is
// ignored.
void ColorControl::removeWidget(ColorControlWidget *widget)
{
    widgets.removeOne(widget);
}

void ColorControl::hsvChanged(float h, float s, float v)
{
    color.setHSV(h, s, v);
    updateAndNotifyClient();
}

void ColorControl::rgbaChanged(double r, double g, double b, double a)
{
    color.setRGBA(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
    updateAndNotifyClient();
}

// Hue and saturation are read back from the current RGB, and only the value is replaced. The three
// slots below do the same with temperature, magenta-green and intensity.
void ColorControl::valueChanged(double v)
{
    float h = 0, s = 0;
    color.getHSV(&h, &s, nullptr);
    color.setHSV(h, s, static_cast<float>(v));
    updateAndNotifyClient();
}

void ColorControl::intensityChanged(double intensity)
{
    float t = 0, m = 0;
    color.getTMI(&t, &m, nullptr);
    color.setTMI(t, m, static_cast<float>(intensity));
    updateAndNotifyClient();
}

void ColorControl::temperatureChanged(double temperature)
{
    float m = 0, i = 0;
    color.getTMI(nullptr, &m, &i);
    color.setTMI(static_cast<float>(temperature), m, i);
    updateAndNotifyClient();
}

void ColorControl::magentaGreenChanged(double magentaGreen)
{
    float t = 0, i = 0;
    color.getTMI(&t, nullptr, &i);
    color.setTMI(t, static_cast<float>(magentaGreen), i);
    updateAndNotifyClient();
}

void ColorControl::redChanged(double red)
{
    color.r = static_cast<float>(red);
    updateAndNotifyClient();
}

void ColorControl::greenChanged(double green)
{
    color.g = static_cast<float>(green);
    updateAndNotifyClient();
}

void ColorControl::blueChanged(double blue)
{
    color.b = static_cast<float>(blue);
    updateAndNotifyClient();
}

void ColorControl::alphaChanged(double alpha)
{
    color.a = static_cast<float>(alpha);
    updateAndNotifyClient();
}

// The wheel emits its start signal before it applies the press, so the client hears of the drag
// while it can still read the old colour.
void ColorControl::dragStarted()
{
    if (client)
        client->colorCheckPoint();
}

void ColorControl::update()
{
    // A copy: a widget may leave the list while it updates.
    const QList<ColorControlWidget *> current = widgets;
    for (ColorControlWidget *widget : current)
        widget->updateFromControl();
}

void ColorControl::updateAndNotifyClient()
{
    // The widgets are refreshed first, so they already show the new colour when the client is
    // called.
    update();
    if (client)
        client->colorChanged(color.r, color.g, color.b, color.a);
}

} // namespace UI
} // namespace Oberline
