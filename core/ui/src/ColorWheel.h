/*
 * Keeps one colour as hue, saturation and value, together with the display mode, zoom, pan and
 * drag state that a mouse-driven disc needs. Input and painting enter through the protected event
 * handlers, the drag in progress is held as a set of bits, and the signals carry drag steps and
 * colour changes outwards. The wheel texture is static and so shared by all instances, while the
 * colour and view state belong to each widget.
 */
#pragma once

#include "ColorControlWidget.h"

#include <QWidget>

class QImage;

namespace Oberline {
namespace Colour {
class TransformI;
}

namespace UI {

// A hue/saturation disc for picking a colour in HSV with the mouse, with
// optional zoom and pan; reports hue, saturation and value through hsvChanged.
class ColorWheel : public QWidget, public ColorControlWidget
{
    Q_OBJECT
public:
    enum DisplayMode : int
    {
        Wheel = 0,
        HueRingAndSquare = 1,
        ValueRing = 2,
        Compact = 3
    };
    enum InteractionMode : int
    {
        Absolute = 0,
        Relative = 1
    };
    // Each flag is a separate bit so that one drag can combine several: hue with saturation is 1 |
    // 2 = 3, and adding DragAbsolute gives 67. A new flag needs the next unused power of two, 128,
    // or it would read as a combination of existing ones.
    enum DragFlag : unsigned int
    {
        DragHue = 1,
        DragSaturation = 2,
        DragValue = 4,
        DragPan = 8,
        DragZoom = 16,
        DragBoxZoom = 32,
        DragAbsolute = 64
    };

    explicit ColorWheel(Colour::TransformI *transform);
    ColorWheel(Colour::TransformI *transform, const DisplayMode &mode);
    ~ColorWheel() override;

    void init(Colour::TransformI *transform, DisplayMode mode);

    void setHue(float hue);
    void setSaturation(float saturation);
    void setValue(float value);
    void setRingValue(float value);
    void setHSV(float h, float s, float v);
    // True when the value is exactly 0.
    bool getHSV(float &h, float &s, float &v) const;
    float getClampedHue() const;
    float ringValue() const { return _ringValue; }

    void setDisplayMode(DisplayMode mode);
    DisplayMode displayMode() const { return _displayMode; }
    // Stores the mode and nothing more: no repaint or signal follows from here. The same holds for
    // the interaction scale and hue rotation setters below.
    void setInteractionMode(InteractionMode mode) { _interactionMode = mode; }
    InteractionMode interactionMode() const { return _interactionMode; }
    void setInteractionScale(float scale) { _interactionScale = scale; }
    float interactionScale() const { return _interactionScale; }
    void setHueRotation(float radians) { _hueRotation = radians; }
    float hueRotation() const { return _hueRotation; }
    void setZoomEnabled(bool enabled);
    bool getZoomEnabled() const { return _zoomEnabled; }
    float getZoom() const { return _zoom; }
    float getPanX() const { return panX; }
    float getPanY() const { return panY; }
    // The result is a combination of DragFlag bits, to be tested with &; 0, the initial state,
    // means that no flag is set.
    unsigned int currentDragMode() const { return dragMode; }

    QSize sizeHint() const override;

    void updateFromControl() override;
    void rangeChanged(double minimum, double maximum) override;
    void setAlphaEnabled(bool enabled) override;

    void getMeasurements(float &side, float &centreX, float &centreY, float &outerRadius, float &wheelRadius) const;

signals:
    void startDragSignal();
    void draggingSignal();
    void stopDragSignal();
    void changedSignal();
    void hsvChanged(float h, float s, float v);

public slots:
    void setHSVSlot(float h, float s, float v);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    unsigned int getDragMode(unsigned int requested, QMouseEvent *event, bool outside);
    void zoom(float newZoom, float focusX, float focusY);
    void box_zoom(float x1, float y1, float x2, float y2);
    void createWheelTexture();
    bool isAbsoluteMode() const;

private:
    struct Geometry
    {
        float width, height, side, half, outer, wheel, cx, cy, band;
    };
    // Takes the zoom as an argument so that sizes can be worked out for a zoom other than the
    // stored one; the overload below passes the current _zoom.
    Geometry geometry(float atZoom) const;
    Geometry geometry() const { return geometry(_zoom); }
    float hueAt(float dx, float dy) const;
    void handleMove(QMouseEvent *event, bool press);

    // One image serves every wheel in the process, so a change to it or to its bits reaches all of
    // them, and its lifetime cannot be tied to a single widget.
    static QImage *_texture;
    static unsigned char *_texture_bits;
    static bool _texture_ready;
    static const float _max_pan;

    Colour::TransformI *transform = nullptr;
    float hue = 0;
    float saturation = 0;
    // With hue and saturation at 0, a value of 1 makes the initial colour white; 0 would make it
    // black.
    float value = 1;
    float _ringValue = 1; // the creator sets it before showing the ring
    DisplayMode _displayMode = Wheel;
    InteractionMode _interactionMode = Absolute;
    unsigned int dragMode = 0;
    int sideLength = 200;
    bool _zoomEnabled = true;
    float _zoom = 1;
    float panX = 0;
    float panY = 0;
    float _interactionScale = 0.1f;
    float _hueRotation = 0;
    float anchorX = 0, anchorY = 0;
    float lastX = 0, lastY = 0;
    float pressX = 0, pressY = 0;
    float pressZoom = 1;
    float pressOuterRadius = 1;
    float pressHue = 0, pressSaturation = 0, pressValue = 1;
    float markerX = 0, markerY = 0;
};

} // namespace UI
} // namespace Oberline
