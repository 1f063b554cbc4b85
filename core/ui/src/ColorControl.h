/*
 * Declares the object that sits between a client and a set of colour widgets. The create methods
 * hand out connected widgets, the public slots take their edits, and the setters take colours,
 * defaults and limits from outside. Each of these ends by passing the new state to the listed
 * widgets. The control and its widgets hold plain pointers to each other, so whichever goes first
 * has to clear the link: the control in its destructor, a widget through removeWidget().
 */
#pragma once

#include "Color4.h"
#include "ColorUIConstants.h"

#include <QList>
#include <QObject>

namespace Oberline {
namespace UI {

class ColorControlWidget;
class ColorSlider;
class ColorWheel;
class IColorControlClient;

// Holds one colour being edited, makes the widgets that edit it, keeps them
// showing it and reports their edits to a client. Owns none of the widgets.
class ColorControl : public QObject
{
    Q_OBJECT
public:
    // The client may be null; otherwise it must outlive the control or at least its last edit.
    explicit ColorControl(IColorControlClient *client);
    ~ColorControl() override;

    ColorWheel *createColorWheel();
    ColorSlider *createRedSlider(Qt::Orientation orientation);
    ColorSlider *createGreenSlider(Qt::Orientation orientation);
    ColorSlider *createBlueSlider(Qt::Orientation orientation);
    ColorSlider *createAlphaSlider(Qt::Orientation orientation);
    ColorSlider *createVerticalValueSlider();
    ColorSlider *createVerticalIntensitySlider();
    ColorSlider *createVerticalTemperatureSlider();
    ColorSlider *createVerticalMagentaGreenSlider();

    // None of these notify the client.
    void setColorRGBA(float r, float g, float b, float a);
    void setDefaultColorRGBA(double r, double g, double b, double a);
    void setColorRange(double minimum, double maximum);
    void setAlphaEnabled(bool enabled);
    void getColorRGBA(float &r, float &g, float &b, float &a) const;
    Colour::Color4 getColor() const { return color; }
    Colour::Color4 getDefaultColor() const { return defaultColor; }
    bool isAlphaEnabled() const { return alphaEnabled; }
    // A reference to the live list, which shrinks when a widget is destroyed; copy it before doing
    // anything that may delete one.
    const QList<ColorControlWidget *> &controlWidgets() const { return widgets; }

    void removeWidget(ColorControlWidget *widget);

public slots:
    void hsvChanged(float h, float s, float v);
    void rgbaChanged(double r, double g, double b, double a);
    void intensityChanged(double intensity);
    void temperatureChanged(double temperature);
    void magentaGreenChanged(double magentaGreen);
    void valueChanged(double value);
    void redChanged(double red);
    void greenChanged(double green);
    void blueChanged(double blue);
    void alphaChanged(double alpha);
    void dragStarted();

private:
    ColorSlider *createSlider(ColorUIConstants::Component component, Qt::Orientation orientation);
    void updateAndNotifyClient();
    void update();

    IColorControlClient *client;
    // Not owned. An entry is valid because a widget takes itself out in its destructor.
    QList<ColorControlWidget *> widgets;
    Colour::Color4 color;
    Colour::Color4 defaultColor;
    // Limits for the sliders only. The maximum of 4 lets them reach components above 1.
    double rangeMin = 0;
    double rangeMax = 4;
    // While false, the RGBA setters leave the stored alphas alone.
    bool alphaEnabled = true;
};

} // namespace UI
} // namespace Oberline
