/*
 * Draws a colour wheel and turns mouse input on it into hue, saturation and value. A press chooses
 * a set of drag flags and records the starting state, handleMove() computes new values from it on
 * the press and on each move, and the release ends the drag. In the disc modes the result goes out
 * through hsvChanged, and a connected control answers by calling updateFromControl(). Mouse
 * handling and painting share geometry() and a coordinate system with y pointing up. Painting also
 * records where the marker stands, and relative drags start from there.
 */
#include "ColorWheel.h"

#include "ColourConversions.h"

#include <QConicalGradient>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Oberline {
namespace UI {

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
constexpr int kTextureSide = 512;

float wrapUnit(float t)
{
    if (t > 1.0f)
        t -= 1.0f;
    if (t < 0.0f)
        t += 1.0f;
    return t;
}

// The negated comparison sends a NaN to lo.
float clampf(float v, float lo, float hi)
{
    return !(v > lo) ? lo : (v > hi ? hi : v);
}

// A triangle of "radius" 7.5 around a point, first vertex at angle `angle`.
QPolygonF marker(float x, float y, float angle)
{
    QPolygonF triangle;
    for (int k = 0; k < 3; ++k) {
        const float a = angle + k * kTwoPi / 3.0f;
        triangle << QPointF(x + 7.5f * std::cos(a), y + 7.5f * std::sin(a));
    }
    return triangle;
}
} // namespace

// The wheel picture is shared by all wheels in the process and built at the first paint. The image
// does not own its pixels, so the buffer has to live as long as the image.
QImage *ColorWheel::_texture = nullptr;
unsigned char *ColorWheel::_texture_bits = nullptr;
bool ColorWheel::_texture_ready = false;
// Pan is counted in wheel radii, so the centre can move at most 1.9 radii from the middle of the
// widget on each axis.
const float ColorWheel::_max_pan = 1.9f;

ColorWheel::ColorWheel(Colour::TransformI *transform)
    : ColorWheel(transform, Wheel)
{
}

ColorWheel::ColorWheel(Colour::TransformI *transform, const DisplayMode &mode)
    : QWidget(nullptr)
    , ColorControlWidget(this)
{
    init(transform, mode);
}

ColorWheel::~ColorWheel()
{
    deregisterWithControl();
}

// Compact mode is a fixed 89 pixel square with relative dragging and no zoom; the other modes
// start with absolute dragging, zoom allowed and a size hint of 200.
void ColorWheel::init(Colour::TransformI *newTransform, DisplayMode mode)
{
    transform = newTransform;
    hue = 0;
    saturation = 0;
    value = 1;
    _displayMode = mode;
    const bool compact = mode == Compact;
    _interactionMode = compact ? Relative : Absolute;
    dragMode = 0;
    sideLength = compact ? 89 : 200;
    _zoomEnabled = !compact;
    _zoom = 1;
    panX = panY = 0;
    // In a relative drag the marker moves a tenth of the mouse's way: 50 pixels of mouse give 5
    // pixels of marker.
    _interactionScale = 0.1f;
    _hueRotation = 0;
    if (compact) {
        setFixedSize(89, 89);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    setFocusPolicy(Qt::WheelFocus);
    // With this policy Qt delivers right button presses to the widget, which uses them to drag the
    // value.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

// Wraps into one turn: -0.25 is stored as 0.75 and 1.0 as 0. Like the other setters it repaints
// but emits no hsvChanged.
void ColorWheel::setHue(float h)
{
    hue = std::fmod(h, 1.0f);
    if (hue < 0)
        hue += 1.0f;
    update();
}

void ColorWheel::setSaturation(float s)
{
    saturation = s;
    update();
}

void ColorWheel::setValue(float v)
{
    value = v;
    update();
}

void ColorWheel::setRingValue(float v)
{
    _ringValue = v;
    update();
}

// Stores the numbers as given, without wrapping the hue or clamping; getClampedHue() wraps when a
// reader needs it.
void ColorWheel::setHSV(float h, float s, float v)
{
    hue = h;
    saturation = s;
    value = v;
    update();
}

void ColorWheel::setHSVSlot(float h, float s, float v)
{
    setHSV(h, s, v);
}

// Returns true for black, where hue and saturation have no visible effect.
bool ColorWheel::getHSV(float &h, float &s, float &v) const
{
    h = hue;
    s = saturation;
    v = value;
    return value == 0.0f;
}

float ColorWheel::getClampedHue() const
{
    float h = std::fmod(hue, 1.0f);
    if (h < 0)
        h += 1.0f;
    return h;
}

// Changes only the layout. The interaction mode, the zoom permission and any fixed size stay as
// init() set them.
void ColorWheel::setDisplayMode(DisplayMode mode)
{
    if (mode == _displayMode)
        return;
    _displayMode = mode;
    update();
}

void ColorWheel::setZoomEnabled(bool enabled)
{
    _zoomEnabled = enabled;
    update();
}

QSize ColorWheel::sizeHint() const
{
    return QSize(sideLength, sideLength);
}

// Hue and saturation cannot be recovered from a black RGB colour, nor the hue from a grey one.
// Keeping the old ones means that a value dragged down to 0 and up again returns to the same hue.
// Nothing is emitted here, so an answer from the control cannot start a loop.
void ColorWheel::updateFromControl()
{
    float h = 0, s = 0, v = 0;
    getColorFromControl().getHSV(&h, &s, &v);
    if (v == 0.0f) {
        value = 0; // black keeps hue and saturation
    } else if (s == 0.0f) {
        saturation = s; // grey keeps the hue
        value = v;
    } else {
        hue = h;
        saturation = s;
        value = v;
    }
    update();
}

void ColorWheel::rangeChanged(double, double)
{
}

void ColorWheel::setAlphaEnabled(bool)
{
}

// Computes the layout for a given zoom, so zoom() can compare two of them. At zoom 1 in a widget
// of 200 by 200, Wheel mode has half 99, outer 97, wheel 87.3 and a band of 9.7. ValueRing gives
// 16 pixels to the ring around the disc, so outer and wheel are both 81 and the band is 0.
ColorWheel::Geometry ColorWheel::geometry(float atZoom) const
{
    Geometry g;
    g.width = static_cast<float>(width());
    g.height = static_cast<float>(height());
    g.side = std::min(g.width, g.height);
    g.half = atZoom * (g.side - 2.0f) / 2.0f;
    g.outer = g.half - 2.0f;
    if (_displayMode == ValueRing)
        g.outer -= 16.0f * atZoom;
    g.wheel = _displayMode == Compact ? 0.83f * g.outer : _displayMode == ValueRing ? g.outer : 0.9f * g.outer;
    g.cx = g.width / 2.0f + g.wheel * panX;
    // Measured upwards from the bottom edge, like the converted mouse positions.
    g.cy = g.height / 2.0f + g.wheel * panY;
    g.band = g.outer - g.wheel;
    return g;
}

void ColorWheel::getMeasurements(float &side, float &centreX, float &centreY, float &outerRadius,
                                 float &wheelRadius) const
{
    const Geometry g = geometry();
    side = g.side - 2.0f;
    centreX = g.cx;
    centreY = g.cy;
    outerRadius = g.outer;
    wheelRadius = g.wheel;
}

// Hue 0 points right and grows counter-clockwise on screen: straight up is 0.25, and straight down
// gives -0.25 from atan2, which wraps to 0.75.
float ColorWheel::hueAt(float dx, float dy) const
{
    return wrapUnit((std::atan2(dy, dx) - _hueRotation) / kTwoPi);
}

bool ColorWheel::isAbsoluteMode() const
{
    return _interactionMode == Absolute || (dragMode & DragAbsolute);
}

// The order of the tests is the priority. The right button wins over everything, then come the
// zoom and pan gestures if zoom is enabled, then a press outside the disc, and last the modifiers
// inside it. There, no key drags hue and saturation, Shift saturation, Ctrl hue, and Ctrl with
// Shift the value; in ValueRing mode Ctrl alone also drags the value.
unsigned int ColorWheel::getDragMode(unsigned int requested, QMouseEvent *event, bool outside)
{
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool control = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;

    if (button == Qt::RightButton)
        return DragValue;
    if (_zoomEnabled) {
        if ((requested & DragZoom) || (button == Qt::MiddleButton && alt))
            return DragZoom;
        if ((requested & DragBoxZoom) || button == Qt::MiddleButton)
            return DragBoxZoom;
        if (alt)
            return DragPan;
    }
    if (outside)
        return _displayMode == ValueRing ? DragValue : (DragHue | DragAbsolute);
    // Alt lets a compact wheel jump to the pointer for one drag. With zoom enabled Alt has already
    // returned as a pan.
    unsigned int flags = (alt && _displayMode == Compact) ? static_cast<unsigned int>(DragAbsolute) : 0u;
    if (control)
        flags |= (!shift && _displayMode != ValueRing) ? DragHue : DragValue;
    else if (shift)
        flags |= DragSaturation;
    else
        flags |= DragHue | DragSaturation;
    return flags;
}

void ColorWheel::mousePressEvent(QMouseEvent *event)
{
    const Geometry g = geometry();
    const float dx = event->x() - g.cx;
    // Qt counts y downwards; the subtraction turns it upwards to match geometry().
    const float dy = (g.height - event->y()) - g.cy;
    lastX = dx;
    lastY = dy;

    if (_displayMode == HueRingAndSquare) {
        const float q = std::sqrt(dx * dx + dy * dy) / g.outer;
        // Written as a negation so that a NaN distance also counts as outside.
        if (!(q <= 1.0f)) {
            dragMode = 0;
        } else if (q >= 0.8f) {
            dragMode = DragHue;
        } else {
            // Half the side of the square inside the wheel. For a wheel radius of 87.3 it is 85.3
            // / 1.414, about 60.3.
            const float h = (g.wheel - 2.0f) / std::sqrt(2.0f);
            if (dx >= -h && dx <= h && dy >= -h && dy <= h)
                dragMode = DragSaturation | DragValue;
        }
    } else {
        // The drag is computed from these starting values rather than from the previous move, so
        // rounding does not pile up.
        pressX = event->x();
        pressY = event->y();
        pressZoom = _zoom;
        pressOuterRadius = g.outer;
        pressHue = hue;
        pressSaturation = saturation;
        pressValue = value;
        const bool outside = std::sqrt(dx * dx + dy * dy) / g.wheel > 1.01f;
        dragMode = getDragMode(0, event, outside);
        // The anchor has two meanings. A relative drag starts at the painted marker, whose
        // position counts from the widget's left and bottom edges; the other drags keep the
        // pointer's offset from the wheel centre. handleMove() must use the same test to read it
        // correctly.
        if (_interactionMode == Relative && !(dragMode & DragAbsolute) && (dragMode & (DragHue | DragSaturation))) {
            anchorX = markerX;
            anchorY = markerY;
        } else {
            anchorX = dx;
            anchorY = dy;
        }
        if (dragMode == DragPan)
            setCursor(Qt::SizeAllCursor);
        else if (dragMode == (DragHue | DragSaturation))
            setCursor(Qt::ArrowCursor);
    }

    // Goes out before the press is applied, so a listener still sees the old colour.
    if (dragMode != 0)
        emit startDragSignal();
    handleMove(event, true);
    update();
}

void ColorWheel::mouseMoveEvent(QMouseEvent *event)
{
    handleMove(event, false);
}

void ColorWheel::handleMove(QMouseEvent *event, bool press)
{
    if (dragMode == 0)
        return;
    const Geometry g = geometry();
    const float x = event->x();
    const float y = event->y();
    float dx, dy;
    const bool relative = _interactionMode == Relative && !(dragMode & DragAbsolute)
                          && (dragMode & (DragHue | DragSaturation)) && _displayMode != HueRingAndSquare;
    if (relative) {
        // Mouse travel is scaled and added to the marker's position, then the centre is taken off.
        // The y term is subtracted because event coordinates grow downwards.
        dx = anchorX + (x - pressX) * _interactionScale - g.cx;
        dy = anchorY - (y - pressY) * _interactionScale - g.cy;
    } else {
        dx = x - g.cx;
        dy = (g.height - y) - g.cy;
    }
    // Kept for the rubber band that paintEvent() draws during a box zoom.
    lastX = dx;
    lastY = dy;

    if (_displayMode == HueRingAndSquare) {
        if (dragMode == DragHue) {
            hue = hueAt(dx, dy);
        } else {
            const Qt::KeyboardModifiers mods = event->modifiers();
            const bool control = mods & Qt::ControlModifier;
            const bool shift = mods & Qt::ShiftModifier;
            // Must match the half side used in mousePressEvent(). The centre of the square gives
            // 0.5 and its right edge 1; a pointer beyond the edge is held there by the clamp.
            const float h = (g.wheel - 2.0f) / std::sqrt(2.0f);
            // Control (with or without Shift) moves saturation only, Shift value only.
            if (!shift || control)
                saturation = clampf(dx / (2.0f * h) + 0.5f, 0.0f, 1.0f);
            if (!control)
                value = clampf(dy / (2.0f * h) + 0.5f, 0.0f, 1.0f);
        }
    } else if (dragMode & (DragHue | DragSaturation | DragValue)) {
        float u = std::sqrt(dx * dx + dy * dy) / g.wheel;
        const float hNew = hueAt(dx, dy);
        if (dragMode == DragSaturation) {
            // Shift: only the projection on the press hue's radius counts.
            const float phi = kTwoPi * pressHue + _hueRotation;
            // Moving sideways from the radius changes nothing, and moving past the centre gives a
            // negative length, which becomes 0.
            u = (dx * std::cos(phi) + dy * std::sin(phi)) / g.wheel;
            if (!(u > 0.0f))
                u = 0.0f;
        }
        // A component that is not being dragged goes back to its value at the press.
        hue = (dragMode & DragHue) ? hNew : pressHue;
        saturation = (dragMode & DragSaturation) ? std::min(u, 1.0f) : pressSaturation;
        value = pressValue;
        if (dragMode & DragValue) {
            if (_displayMode == ValueRing) {
                const float t = wrapUnit(std::atan2(dy, dx) / kTwoPi);
                // The ring starts with 0 at the bottom and grows clockwise: left is 0.25, top 0.5
                // and right 0.75. To the right of the bottom t is 0.76, which gives -0.01 and
                // wraps to 0.99.
                float ring = 1.0f - (t + 0.25f);
                if (ring < 0.0f)
                    ring += 1.0f;
                // Across the seam at the bottom the ring stops at its end.
                if (!press) {
                    // Going from 0.95 to 0.05 in one move means the pointer crossed the seam, so
                    // the value stays at 1 instead of falling to black. A new press may jump
                    // anywhere.
                    if (_ringValue > 0.9f && ring < 0.1f)
                        ring = 1.0f;
                    else if (_ringValue < 0.1f && ring > 0.9f)
                        ring = 0.0f;
                }
                _ringValue = ring;
                value = ring;
            } else {
                // Horizontal travel of 500 pixels changes the value by 1, so 50 pixels to the
                // right add 0.1. There is no clamp, and the value can go above 1 or below 0.
                value = pressValue + (dx - anchorX) / 500.0f;
            }
        }
        // A connected control handles this at once and calls updateFromControl(), so the three
        // members may have been rewritten when the emit returns.
        emit hsvChanged(hue, saturation, value);
    }

    if (dragMode & DragPan) {
        // The offset is measured from the centre, and the centre moves with the pan. After one
        // step the pointer is back at its anchor offset, so adding the difference on each move
        // does not count it twice.
        panX = clampf(panX + (dx - anchorX) / g.wheel, -_max_pan, _max_pan);
        panY = clampf(panY + (dy - anchorY) / g.wheel, -_max_pan, _max_pan);
    }
    if (dragMode & DragZoom) {
        // Zoom is counted in 96 steps per doubling, one per pixel to the right or up. From zoom 2,
        // n is 96, and 96 more pixels to the right give 2 to the power 2, which is 4.
        const float n = std::round(96.0f * std::log2(pressZoom));
        const float z = std::pow(2.0f, ((x - pressX) - (y - pressY) + n) / 96.0f);
        zoom(z, anchorX / pressOuterRadius, anchorY / pressOuterRadius);
    }
    emit draggingSignal();
    update();
}

void ColorWheel::mouseReleaseEvent(QMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    if (dragMode == DragBoxZoom) {
        // A box of less than 4 pixels both ways counts as a click and resets zoom and pan.
        if (std::fabs(event->x() - pressX) < 4.0f && std::fabs(event->y() - pressY) < 4.0f) {
            _zoom = 1;
            panX = panY = 0;
            emit stopDragSignal();
            dragMode = 0;
            update();
            return;
        }
        const Geometry g = geometry();
        box_zoom(anchorX, anchorY, event->x() - g.cx, (g.height - event->y()) - g.cy);
    }
    if (dragMode != 0) {
        // Listeners can still see the finished drag's mode, since it is cleared only after the
        // signal.
        emit stopDragSignal();
        dragMode = 0;
        update();
    }
}

void ColorWheel::wheelEvent(QWheelEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (!rect().contains(at)) {
        event->ignore();
        return;
    }
    const QPoint delta = event->angleDelta();
    // One notch of a usual mouse wheel is 120 units. The division drops the remainder, so a
    // smaller delta counts as no step.
    const int steps = delta.y() != 0 ? static_cast<int>(delta.y() / 120) : 0;
    const Geometry g = geometry();
    // Four notches double the zoom, and one takes it from 1 to about 1.19. Rounding first puts a
    // zoom left by a drag back on this scale.
    const float n = std::round(4.0f * std::log2(_zoom)) + steps;
    zoom(std::pow(2.0f, n / 4.0f), (at.x() - g.cx) / g.outer, ((g.height - at.y()) - g.cy) / g.outer);
    event->accept();
}

// The focus is an offset from the wheel centre in outer radii, so it names the same spot of the
// wheel at every zoom.
void ColorWheel::zoom(float newZoom, float focusX, float focusY)
{
    if (!_zoomEnabled)
        return;
    const float z = clampf(newZoom, 1.0f, 6.0f);
    if (z == _zoom) {
        // Zooming out further at the lower limit moves the wheel back to the middle.
        if (z == 1.0f && (panX != 0.0f || panY != 0.0f)) {
            panX = panY = 0;
            update();
        }
        return;
    }
    // Both layouts are measured with the old pan; it is changed only after the two have been
    // compared.
    const Geometry before = geometry(_zoom);
    const Geometry after = geometry(z);
    const float fx = before.width / 2.0f + panX * before.wheel + before.outer * focusX;
    const float fy = before.height / 2.0f + panY * before.wheel + before.outer * focusY;
    _zoom = z;
    // Keep the focus point where it was on screen.
    panX -= (after.width / 2.0f + panX * after.wheel + after.outer * focusX - fx) / after.outer;
    panY -= (after.height / 2.0f + panY * after.wheel + after.outer * focusY - fy) / after.outer;
    panX = clampf(panX, -_max_pan, _max_pan);
    panY = clampf(panY, -_max_pan, _max_pan);
    update();
}

// Takes two opposite corners in any order, as offsets from the current centre.
void ColorWheel::box_zoom(float x1, float y1, float x2, float y2)
{
    const Geometry g = geometry();
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const float bw = x2 - x1;
    const float bh = y2 - y1;
    // The box side that fills the widget first sets the zoom. In a widget of 200 by 200 a box 99
    // wide and 50 high is limited by its width, and at zoom 1 the target is 198 / 99 = 2. The test
    // for a zero width also avoids a division of 0 by 0.
    const float e = (bw == 0.0f || g.width / g.height > bw / bh) ? bh : bw;
    const float target = _zoom * (g.side - 2.0f) / e;
    // Starting from zoom 1 without pan lets zoom() apply its limits without carrying over the old
    // position.
    _zoom = 1;
    panX = panY = 0;
    zoom(target, 0, 0);
    // Uses the layout from before the zoom, because the corners were measured in it.
    panX = -(x1 + bw / 2.0f) / g.outer;
    panY = -(y1 + bh / 2.0f) / g.outer;
    update();
}

void ColorWheel::createWheelTexture()
{
    // The buffer is allocated once and reused if the texture is built again.
    if (!_texture_bits)
        _texture_bits = new unsigned char[kTextureSide * kTextureSide * 4];
    auto *pixels = reinterpret_cast<quint32 *>(_texture_bits);
    for (int j = 0; j < kTextureSide; ++j) {
        for (int i = 0; i < kTextureSide; ++i) {
            // Rows run upwards here, because the image is drawn with the painter flipped.
            const float dx = static_cast<float>(i - 256);
            const float dy = static_cast<float>(j - 256);
            const float d = std::sqrt(dx * dx + dy * dy) / 254.0f;
            quint32 &pixel = pixels[j * kTextureSide + i];
            if (d > 1.015f) {
                pixel = 0;
                continue;
            }
            float r = 0, g = 0, b = 0;
            Colour::hsvToRgb(hueAt(dx, dy), std::min(d, 1.0f), 1.0f, r, g, b);
            float f = 1.0f;
            if (d > 1.0f) {
                // Soft rim: the channels fade with the alpha.
                const float t = (d - 1.0f) / 0.015f;
                // A smooth step from 1 at the rim to 0 at 1.015 radii. Halfway, t is 0.5 and f is
                // 1 - 2 * 0.25 = 0.5.
                f = 1.0f - (3.0f - 2.0f * t) * t * t;
            }
            const quint32 alpha = static_cast<quint32>(f * 255.0f);
            pixel = alpha << 24 | static_cast<quint32>(r * 255.0f * f) << 16 | static_cast<quint32>(g * 255.0f * f) << 8
                    | static_cast<quint32>(b * 255.0f * f);
        }
    }
    // Frees only the image object; the pixels stay in the buffer that the new image wraps.
    delete _texture;
    _texture = new QImage(_texture_bits, kTextureSide, kTextureSide, QImage::Format_ARGB32);
    _texture_ready = true;
}

void ColorWheel::paintEvent(QPaintEvent *)
{
    static const QColor white(255, 255, 255);
    static const QColor low(102, 178, 255, 255);
    static const QColor over(255, 51, 51, 255);

    // Values are not validated; what cannot be drawn is drawn as 0.
    auto drawable = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    const float shownHue = drawable(hue);
    const float shownValue = drawable(value);
    const float shownRing = drawable(_ringValue);

    QPainter painter(this);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const Geometry g = geometry();
    // Together with the scale this puts the origin at the bottom left with y pointing up, so the
    // formulas of the mouse handlers apply unchanged. The names top and bottom below are therefore
    // swapped on screen.
    painter.translate(0, g.height);
    painter.scale(1, -1);
    if (!_texture_ready)
        createWheelTexture();

    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter.setOpacity(1);

    float left = g.cx - g.half;
    float top = g.cy - g.half;
    float right = g.cx + g.half;
    float bottom = g.cy + g.half;
    if (_displayMode == ValueRing) {
        // The same 16 pixels per zoom unit that geometry() takes off, so the picture leaves room
        // for the ring.
        const float inset = 16.0f * _zoom;
        left += inset;
        top += inset;
        right -= inset;
        bottom -= inset;
    }
    const QRect square(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                       static_cast<int>(bottom - top));
    painter.drawImage(square, *_texture);

    const QColor window = palette().color(QPalette::Window);
    if (_displayMode == Compact) {
        painter.setPen(QPen(window, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(square);
    }
    if (_displayMode == ValueRing) {
        // In the flipped painter the start at 90 degrees lies at the bottom and the gradient runs
        // clockwise, from black at ring value 0 to light grey at 1.
        QConicalGradient shade(g.cx, g.cy, 90);
        shade.setColorAt(0, Qt::black);
        shade.setColorAt(1, Qt::lightGray);
        const int grow = static_cast<int>(16.0f * _zoom);
        QPainterPath ring;
        // With this rule the area inside both ellipses stays empty and only the band between them
        // is filled.
        ring.setFillRule(Qt::OddEvenFill);
        ring.addEllipse(square.adjusted(-grow, -grow, grow, grow));
        ring.addEllipse(square);
        painter.setPen(window.lighter(150));
        painter.setBrush(shade);
        painter.drawPath(ring);

        // The inverse of the ring formula in handleMove(): 0.5 gives -270 degrees, which is the
        // top.
        const float a = -kTwoPi * (shownRing + 0.25f);
        const float rm = g.outer + 8.0f * _zoom + 1.0f;
        painter.setPen(Qt::black);
        painter.setBrush(white);
        painter.drawPolygon(marker(g.cx + rm * std::cos(a), g.cy + rm * std::sin(a), a - kPi));
    }

    const float band = g.band;
    if (shownValue >= 0) {
        painter.setOpacity(0.3);
        painter.setPen(QPen(QBrush(Qt::black), band, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so the ellipse is drawn half a band further in.
        painter.drawEllipse(QRectF(left + band / 2, top + band / 2, (right - left) - band, (bottom - top) - band));
        painter.setOpacity(1);
    }

    // The value may be negative after a drag, and its size alone decides the brightness.
    const float a = std::fabs(shownValue);
    const QRectF disc(left + band, top + band, (right - left) - 2 * band, (bottom - top) - 2 * band);
    // A black layer dims the disc: value 0.25 gives opacity 0.75. Above 1 the result is negative,
    // which QPainter limits to 0. In ValueRing mode the dimming is fixed at half.
    painter.setOpacity(_displayMode == ValueRing ? 0.5 : 1.0 - a);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter.drawEllipse(disc);
    painter.setOpacity(1);
    painter.setPen(Qt::black);
    const float aMarker = std::max(a, 0.1f);
    const bool isLow = a < 0.1f;
    const float s = clampf(saturation, 0.0f, 1.0f);
    // The marker's fill warns of a value above 1 or below 0.1 and is white in between.
    const QColor &markerBrush = aMarker > 1.0f ? over : isLow ? low : white;

    if (_displayMode == HueRingAndSquare) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(window);
        // Covers the disc with the window colour, so only the outer band is left as the hue ring.
        painter.drawEllipse(disc);
        // About 1 - 1/sqrt(2), the inset of a square inscribed in a circle: a radius of 100 gives
        // an inset of 29.3 and a half side of 70.7.
        const qreal q = disc.width() * 0.5 * 0.293;
        const QRectF sv(disc.left() + q, disc.top() + q, disc.width() - 2 * q, disc.height() - 2 * q);
        // The square is computed at half resolution and stretched when drawn, a quarter of the
        // pixels per paint.
        const int iw = static_cast<int>(sv.width() / 2);
        const int ih = static_cast<int>(sv.height() / 2);
        // In a very small widget the image would have no pixels to write to.
        if (iw > 0 && ih > 0) {
            QImage image(iw, ih, QImage::Format_ARGB32);
            for (int y = 0; y < ih; ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < iw; ++x) {
                    float r = 0, gg = 0, b = 0;
                    Colour::hsvToRgb(shownHue, float(x) / iw, float(y) / ih, r, gg, b);
                    line[x] = qRgb(static_cast<int>(clampf(r, 0, 1) * 255), static_cast<int>(clampf(gg, 0, 1) * 255),
                                   static_cast<int>(clampf(b, 0, 1) * 255));
                }
            }
            painter.drawImage(sv, image);
        }
        const float vClamped = clampf(shownValue, 0.0f, 1.0f);
        painter.setPen(Qt::black);
        painter.setBrush(markerBrush);
        painter.drawEllipse(QRectF(sv.left() + s * sv.width() - 4, sv.top() + vClamped * sv.height() - 4, 8, 8));
    }

    // The inverse of hueAt().
    const float theta = kTwoPi * shownHue + _hueRotation;
    const float px = g.cx + g.outer * std::cos(theta);
    const float py = g.cy + g.outer * std::sin(theta);
    if (_displayMode != ValueRing) {
        const bool saturationOnly = (dragMode & DragSaturation) && !(dragMode & DragHue);
        // The half turn makes the first corner of the triangle point at the wheel centre.
        const float angle = (saturationOnly ? kTwoPi * pressHue + _hueRotation : theta) - kPi;
        painter.setPen(Qt::black);
        painter.setBrush(saturation > 1.0f ? over : white);
        painter.drawPolygon(marker(px, py, angle));
    }

    if (_displayMode != HueRingAndSquare) {
        const int fx = static_cast<int>(std::floor(g.cx + 0.5f));
        const int fy = static_cast<int>(std::floor(g.cy + 0.5f));
        // The cross is white on a dimmed disc and black on a bright one.
        painter.setPen(a < 0.6f ? white : QColor(Qt::black));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(fx - 3, fy, fx + 3, fy);
        painter.drawLine(fx, fy - 3, fx, fy + 3);
        if (dragMode & (DragHue | DragSaturation | DragBoxZoom))
            painter.setPen(QPen(QBrush(a < 0.6f ? QColor(178, 178, 178) : QColor(Qt::black)), 1, Qt::DashLine,
                                Qt::SquareCap, Qt::BevelJoin));
        if (dragMode & DragSaturation)
            painter.drawLine(fx, fy, static_cast<int>(g.cx + g.wheel * std::cos(theta)),
                             static_cast<int>(g.cy + g.wheel * std::sin(theta)));
        const float sr = s * g.wheel;
        // A circle of practically no radius is left out.
        if ((dragMode & DragHue) && sr > 1.1920929e-07f)
            painter.drawEllipse(QPointF(g.cx, g.cy), sr, sr);
        if (dragMode & DragBoxZoom) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(Qt::white);
            painter.setBrush(QColor(255, 255, 255, 25));
            painter.drawRect(static_cast<int>(anchorX + g.cx), static_cast<int>(anchorY + g.cy),
                             static_cast<int>(lastX - anchorX), static_cast<int>(lastY - anchorY));
            painter.setRenderHint(QPainter::Antialiasing, true);
        }
        painter.setPen(Qt::black);
        painter.setBrush(markerBrush);
        // Stored for the next relative drag, which starts here. The saturation is already clamped,
        // so the marker never lies outside the wheel.
        markerX = g.cx + sr * std::cos(theta);
        markerY = g.cy + sr * std::sin(theta);
        painter.drawEllipse(QRectF(markerX - 4, markerY - 4, 8, 8));
    }
    painter.restore();
}

} // namespace UI
} // namespace Oberline
