/*
 * Shows and edits a single component of the control's colour as a slider. Refreshes from the
 * control go through componentOf(), which picks the number out of the whole colour, while user
 * changes leave as the slider's valueChanged signal. Before each paint of the background the bar
 * gets either a fixed theme colour or a gradient computed for the current size and range.
 */
#include "ColorSlider.h"

#include "ColourConversions.h"
#include "Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Oberline {
namespace UI {

using namespace ColorUIConstants;

// Hue gets an even scale and the other components a logarithmic one. The ranges set here hold
// until a control supplies its own; temperature and magenta-green need the negative half as well.
ColorSlider::ColorSlider(Component component, Qt::Orientation orientation)
    : Slider(Real, component == Hue ? Linear : Logarithmic, orientation, nullptr)
    , ColorControlWidget(this)
    , component(component)
{
    setValue(0);
    setStep(static_cast<double>(0.01f));
    if (component == Temperature || component == MagentaGreen)
        setRange(-1, 1);
    else
        setRange(0, 1);
}

ColorSlider::~ColorSlider()
{
    deregisterWithControl();
}

// The getters skip null pointers, so each case asks for just the part it returns. A value outside
// the enum falls through to 0.
float ColorSlider::componentOf(const Colour::Color4 &colour) const
{
    float h = 0, s = 0, v = 0, t = 0, m = 0, i = 0;
    switch (component) {
    case Red:
        return colour.r;
    case Green:
        return colour.g;
    case Blue:
        return colour.b;
    case Alpha:
        return colour.a;
    case Hue:
        colour.getHSV(&h, nullptr, nullptr);
        return h;
    case Saturation:
        colour.getHSV(nullptr, &s, nullptr);
        return s;
    case Value:
        colour.getHSV(nullptr, nullptr, &v);
        return v;
    case Temperature:
        colour.getTMI(&t, nullptr, nullptr);
        return t;
    case MagentaGreen:
        colour.getTMI(nullptr, &m, nullptr);
        return m;
    case Intensity:
        colour.getTMI(nullptr, nullptr, &i);
        return i;
    }
    return 0;
}

// Without a control the colour is opaque black, so an alpha slider shows 1 and a red one 0.
void ColorSlider::updateFromControl()
{
    setValue(componentOf(getColorFromControl()));
}

// Stores the number for the Ctrl reset and does not move the slider.
void ColorSlider::defaultColorChanged()
{
    setDefaultValue(componentOf(getDefaultFromControl()));
}

// For the two-sided components the minimum is ignored: a range of 0..4 becomes -4..4.
void ColorSlider::rangeChanged(double minimum, double maximum)
{
    if (component == Temperature || component == MagentaGreen)
        setRange(-maximum, maximum);
    else
        setRange(minimum, maximum);
}

void ColorSlider::setAlphaEnabled(bool)
{
}

void ColorSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        Slider::mouseMoveEvent(event);
        return;
    }
    // Ctrl resets to the default; the signals go out before the value changes.
    const double reset = defaultValue;
    // The mouse keeps sending moves while Ctrl is held; this stops the signals once the slider
    // stands at its default.
    if (value() == reset)
        return;
    emit valueChanged(reset);
    emit sliderMoved(reset);
    // A connected control has already refreshed the slider by now; this line also covers a slider
    // without one.
    setValue(reset);
}

// Places six stops at 0, 0.2 and so on up to 1, each coloured for the value the slider has at that
// position, so the gradient follows a logarithmic scale too. A vertical gradient starts at
// height() so that low values lie at the bottom.
QLinearGradient ColorSlider::createGradient()
{
    QLinearGradient gradient
        = orientation() == Qt::Horizontal ? QLinearGradient(0, 0, width(), 0) : QLinearGradient(0, height(), 0, 0);
    for (int k = 0; k <= 5; ++k) {
        const double t = k * 0.2;
        const float v = static_cast<float>(positionToValue(t));
        float r = 0, g = 0, b = 0;
        switch (component) {
        case Red:
            r = v;
            break;
        case Green:
            g = v;
            break;
        case Blue:
            b = v;
            break;
        case Hue:
            Colour::hsvToRgb(v, 1, 1, r, g, b);
            break;
        case Temperature:
            // The other axis is held at 0 and the intensity at 0.5, so the stops differ in
            // temperature alone.
            Colour::tmiToRgb(v, 0, 0.5f, r, g, b);
            break;
        case MagentaGreen:
            Colour::tmiToRgb(0, v, 0.5f, r, g, b);
            break;
        case Saturation:
            break;
        case Value:
        case Intensity:
        case Alpha:
            r = g = b = v;
            break;
        }
        // The range can go past 1 and conversions can leave 0..1, while setRgbF() accepts only
        // that interval: 2.5 becomes 1, and a NaN becomes 0.
        auto unit = [](float c) { return !(c > 0.0f) ? 0.0f : std::min(c, 1.0f); };
        QColor stop;
        stop.setRgbF(unit(r), unit(g), unit(b), 1.0);
        gradient.setColorAt(t, stop);
    }
    return gradient;
}

void ColorSlider::paintBackground(QPainter &painter)
{
    // The colour has to be set before the base class paints with it. The gradient is rebuilt each
    // time because it depends on the widget's size and range.
    switch (component) {
    case Red:
        setColor(kThemeRed);
        break;
    case Green:
        setColor(kThemeGreen);
        break;
    case Blue:
        setColor(kThemeBlue);
        break;
    case Alpha:
        setColor(kThemeGrey);
        break;
    case Saturation:
        break; // keeps whatever was set last
    default:
        setColor(createGradient());
        break;
    }
    Slider::paintBackground(painter);
}

void ColorSlider::paintTicks(QPainter &painter)
{
    if (ticksEnabled)
        Slider::paintTicks(painter);
}

} // namespace UI
} // namespace Oberline
