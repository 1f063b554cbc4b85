/*
 * Draws a slider with tick marks and labels and turns mouse positions into values. positionToValue
 * and valueToPosition map between the value range and a position from 0 to 1, on a linear,
 * logarithmic or square-root scale; dragging uses the first, the thumb and the nonlinear ticks use
 * the second. The slot and tick rectangles are computed anew from the widget's size for each use,
 * so no layout is stored. Value signals come from the mouse handlers only: setValue changes the
 * value silently, so a slot may call it without causing a loop.
 */
#include "Slider.h"

#include "Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Oberline {
namespace UI {

namespace {
// Half away from zero, into the 32-bit range; NaN gives 0.
double roundToInt32(double v)
{
    // Tested first because clamp would pass NaN through. Infinities need no test: they end at
    // INT_MIN or INT_MAX. A value of -2.5 becomes -3.
    if (std::isnan(v))
        return 0.0;
    return std::clamp(std::round(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
}

QString numberText(double v)
{
    // Six significant digits keep labels short: 0.5 stays "0.5", while 1234567 becomes
    // "1.23457e+06".
    return QString::number(v, 'g', 6);
}
} // namespace

Slider::Slider(ValueType type, SliderMode mode, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , _value(type == Real ? 0.5 : 0.0)
    , _maximum(type == Real ? 1.0 : 100.0)
    , _step(type == Real ? 0.01 : 1.0)
    , _type(type)
    , _mode(mode)
{
    _color = palette().color(QPalette::Light);
    setOrientation(orientation);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setObjectName(kSliderName);
}

void Slider::setColor(const QColor &color)
{
    _color = color;
    _useGradient = false;
}

void Slider::setColor(const QGradient &gradient)
{
    _gradient = gradient;
    _useGradient = true;
}

QSize Slider::sizeHint() const
{
    return _orientation == Qt::Horizontal ? QSize(30, 20) : QSize(20, 30);
}

void Slider::setOrientation(Qt::Orientation orientation)
{
    _orientation = orientation;
    if (orientation == Qt::Horizontal) {
        // The slider stretches along its long axis only; the other one stays at the 20 pixels of
        // the size hint.
        setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        setMinimumSize(30, 20);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
        setMinimumSize(20, 30);
    }
}

void Slider::setValue(double value)
{
    // A value that is not a number cannot be shown or compared: ignored.
    if (std::isnan(value))
        return;
    // Rounding comes before the comparison, so an integer slider at 3 ignores 2.6 without a
    // repaint. The value is not clamped to the range: one outside is kept, and paintThumb marks it
    // with a triangle.
    if (_type == Integer)
        value = roundToInt32(value);
    if (value != _value) {
        _value = value;
        update();
    }
}

void Slider::setMode(SliderMode mode)
{
    _mode = mode;
    update();
}

void Slider::setType(ValueType type)
{
    _type = type;
    update();
}

void Slider::setRange(double minimum, double maximum)
{
    // Ends given in the wrong order are swapped, so the mapping code can rely on minimum <=
    // maximum. The current value is left alone and may now lie outside.
    if (maximum < minimum)
        std::swap(minimum, maximum);
    _minimum = minimum;
    _maximum = maximum;
    update();
}

void Slider::setMinimum(double minimum)
{
    // A minimum beyond the maximum pushes the range along instead of being refused: 0 to 10 with a
    // new minimum of 20 becomes 10 to 20.
    if (minimum > _maximum) {
        _minimum = _maximum;
        _maximum = minimum;
    } else {
        _minimum = minimum;
    }
    update();
}

void Slider::setMaximum(double maximum)
{
    // Mirrors setMinimum: 0 to 10 with a new maximum of -5 becomes -5 to 0.
    if (maximum < _minimum) {
        _maximum = _minimum;
        _minimum = maximum;
    } else {
        _maximum = maximum;
    }
    update();
}

void Slider::setMinTickSeparation(int pixels)
{
    _minTickSeparation = pixels;
    update();
}

bool Slider::isLog() const
{
    // A true logarithm needs a range that excludes zero; one that touches or crosses it uses the
    // square-root scale even in Logarithmic mode.
    return _mode == Logarithmic && (_minimum > 0 || _maximum < 0);
}

double Slider::positionToValue(double p) const
{
    // The ends return the exact limits, free of rounding error from exp or sqrt, and positions
    // outside the slot stop there.
    if (p <= 0)
        return _minimum;
    if (p >= 1)
        return _maximum;
    double lo = _minimum;
    double hi = _maximum;
    double t = p;
    // A range without positive values is computed as its mirror image and negated at the end. For
    // -100 to -1 on the logarithmic scale, p = 0.25 becomes t = 0.75 on 1 to 100, which gives
    // about 31.6 and returns -31.6.
    const bool mirrored = hi <= 0;
    if (mirrored) {
        lo = -_maximum;
        hi = -_minimum;
        t = 1 - p;
    }
    double v;
    if (_mode == Linear) {
        // At t = 0.5 a range of 1 to 100 gives 50.5 here and 10 in the logarithmic branch; 0 to
        // 100 gives 25 in the quadratic one.
        v = lo + (hi - lo) * t;
    } else if (lo > 0) {
        v = std::exp(std::log(lo) + (std::log(hi) - std::log(lo)) * t);
    } else if (lo == 0) {
        v = t * t * hi;
    } else {
        // Both halves grow quadratically away from zero; the negative one takes a/(a+b).
        const double a = std::sqrt(-lo);
        const double b = std::sqrt(hi);
        // For -100 to 100 both a and b are 10, so zero sits at 0.5. Then t = 0.25 gives s = 0.5
        // and v = -25, and t = 0.75 gives w = 0.5 and v = 25. Any change here has to be matched in
        // valueToPosition.
        if (t < a / (a + b)) {
            const double s = (a + b) * t / a;
            v = (1 - s) * (1 - s) * lo;
        } else {
            const double w = ((a + b) * t - a) / b;
            v = w * w * hi;
        }
    }
    if (_type == Integer)
        v = roundToInt32(v);
    return mirrored ? -v : v;
}

double Slider::valueToPosition(double v, bool clamp) const
{
    // An empty range would divide by zero below.
    if (_maximum == _minimum)
        return 0;
    double lo = _minimum;
    double hi = _maximum;
    const bool mirrored = _maximum <= 0;
    if (mirrored) {
        v = -v;
        lo = -_maximum;
        hi = -_minimum;
    }
    if (_type == Integer)
        v = roundToInt32(v);
    double p;
    if (_mode == Linear) {
        p = (v - lo) / (hi - lo);
    } else if (lo > 0) {
        // Values at or below the low end stop at 0 before the logarithm is taken, as it has no
        // result for zero or negative numbers.
        p = v <= lo ? 0 : (std::log(v) - std::log(lo)) / (std::log(hi) - std::log(lo));
    } else if (lo == 0) {
        p = v <= 0 ? 0 : std::sqrt(v / hi);
    } else {
        const double a = std::sqrt(-lo);
        const double b = std::sqrt(hi);
        // Inverse of the two halves in positionToValue: on -100 to 100, 25 gives (0.5 * 10 + 10) /
        // 20 = 0.75 and -25 gives 0.25.
        p = v < 0 ? (1 - std::sqrt(v / lo)) * a / (a + b) : (std::sqrt(v / hi) * b + a) / (a + b);
    }
    if (mirrored)
        p = 1 - p;
    if (clamp) {
        // Written as a negated comparison so that NaN also ends at 0. Without clamping, values
        // outside the range may give positions below 0 or above 1.
        if (!(p > 0))
            p = 0;
        else if (p > 1)
            p = 1;
    }
    return p;
}

void Slider::slotSize(int &start, int &end)
{
    const QRect r = rect();
    // Start belongs to the minimum and end to the maximum. A vertical slider has its minimum at
    // the bottom, so start is larger than end there: 97 and 2 for a height of 100. Code using the
    // pair has to cope with a negative span.
    if (_orientation == Qt::Horizontal) {
        start = r.left() + 2;
        end = r.right() - 2;
    } else {
        start = r.bottom() - 2;
        end = r.top() + 2;
    }
}

int Slider::eventSlotSize(int &start, int &end, QPoint point)
{
    slotSize(start, end);
    return _orientation == Qt::Horizontal ? point.x() : point.y();
}

void Slider::figureThumbSlot(QRect &slot)
{
    const QRect r = rect();
    int start = 0, end = 0;
    slotSize(start, end);
    if (_orientation == Qt::Horizontal) {
        const int top = height() / 6;
        slot = QRect(QPoint(start, top), QPoint(end, r.bottom() / 2 - 1 + top));
    } else {
        // QRect wants the top-left corner first, and on a vertical slider that is the end
        // coordinate.
        slot = QRect(QPoint(r.right() / 2 - 2, end), QPoint(r.right() - 1, start));
    }
}

void Slider::figureTickSlots(QRect &ticks, QRect &labels)
{
    const QRect r = rect();
    int start = 0, end = 0;
    slotSize(start, end);
    if (_orientation == Qt::Horizontal) {
        // The three pixels between ticks and labels hold the groove of paintBackground. At a
        // height of 20 the ticks end at y = 7 and the groove takes rows 8 to 10.
        ticks = QRect(QPoint(start, r.top() - 1), QPoint(end, r.bottom() / 2 - 2));
        labels = QRect(QPoint(start, ticks.bottom() + 3), QPoint(end, r.bottom() + 1));
    } else {
        ticks = QRect(QPoint(r.right() / 2 + 2, end), QPoint(r.right(), start));
        labels = QRect(QPoint(r.left() + 1, end), QPoint(ticks.left() - 3, start));
    }
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    emit sliderPressed();
    // Handling the press as a move makes the thumb jump to the pointer at once, after
    // sliderPressed was emitted.
    mouseMoveEvent(event);
}

void Slider::mouseReleaseEvent(QMouseEvent *)
{
    emit sliderReleased();
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    int start = 0, end = 0;
    const int c = eventSlotSize(start, end, event->pos());
    if (end == start)
        return; // a slot without length has no positions
    const double span = end - start;
    double v = positionToValue((c - start) / span);
    // The value change over one pixel tells how precise a drag can be, and the result is snapped
    // to a matching round step.
    double d = std::fabs(positionToValue((c - start + 1) / span) - v);

    // A difference of 0, as beyond an end of the slot, has no logarithm, so the value stays
    // unsnapped and the exact limit survives.
    bool snap = d > 1e-9 && d < 1e9;
    if (_type == Integer && d < 1) {
        d = 1;
        snap = true;
    }
    if (snap) {
        const double l = std::log10(d);
        const double e = std::ceil(l);
        double divisor = 1;
        // Picks the smallest step of 1, 2 or 5 times a power of ten that is not below d. For d =
        // 0.0103, e is -1 and the divisor 5, so the step is 0.02 and v = 0.3371 becomes 17 / 50 =
        // 0.34.
        if (e - l > 0.69897)
            divisor = 5;
        else if (e - l > 0.30103)
            divisor = 2;
        // Split into whole powers so that decimal steps stay exact.
        const double p = e > 0 ? std::pow(10.0, e) : 1.0;
        const double n = (e <= -1 ? std::pow(10.0, -e) : 1.0) * divisor;
        v = std::floor(n * v / p + 0.5) * p / n;
    }
    if (v != _value && !std::isnan(v)) {
        // Stored before the signals go out, so a connected slot that asks for the value gets the
        // new one.
        _value = v;
        emit valueChanged(v);
        emit sliderMoved(v);
        update();
    }
}

void Slider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The thumb is painted last so that it covers the groove and ticks.
    paintBackground(painter);
    paintTicks(painter);
    paintThumb(painter);
}

void Slider::resizeEvent(QResizeEvent *)
{
}

void Slider::paintBackground(QPainter &painter)
{
    QRect ticks, labels;
    figureTickSlots(ticks, labels);
    const QPen shadow(palette().color(QPalette::Shadow));
    painter.setPen(shadow);
    if (_orientation == Qt::Horizontal) {
        const int y = ticks.bottom();
        painter.drawLine(ticks.left(), y + 1, ticks.right(), y + 1);
        painter.drawLine(ticks.left(), y + 3, ticks.right(), y + 3);
        if (_useGradient) {
            painter.setPen(Qt::NoPen);
            painter.fillRect(QRect(QPoint(ticks.left(), y + 2), QPoint(ticks.right(), y + 2)), QBrush(_gradient));
        } else {
            painter.setPen(_color);
            painter.drawLine(ticks.left(), y + 2, ticks.right(), y + 2);
        }
    } else {
        const int x = ticks.left();
        painter.drawLine(x - 1, ticks.bottom(), x - 1, ticks.top());
        painter.drawLine(x - 3, ticks.bottom(), x - 3, ticks.top());
        if (_useGradient) {
            painter.setPen(Qt::NoPen);
            painter.fillRect(QRect(QPoint(x - 2, ticks.top()), QPoint(x - 2, ticks.bottom())), QBrush(_gradient));
        } else {
            painter.setPen(_color);
            painter.drawLine(x - 2, ticks.bottom(), x - 2, ticks.top());
        }
    }
}

void Slider::paintTicks(QPainter &painter)
{
    QRect ticks, labels;
    figureTickSlots(ticks, labels);
    // Saved so that the small font and the pens set here do not carry over to the thumb.
    painter.save();
    painter.setPen(palette().color(QPalette::Mid));
    if (_orientation == Qt::Horizontal) {
        painter.drawLine(ticks.left(), ticks.top(), ticks.left(), ticks.bottom());
        painter.drawLine(ticks.right(), ticks.top(), ticks.right(), ticks.bottom());
    } else {
        painter.drawLine(ticks.left(), ticks.top(), ticks.right(), ticks.top());
        painter.drawLine(ticks.left(), ticks.bottom(), ticks.right(), ticks.bottom());
    }
    QFont font = painter.font();
    font.setPointSize(6);
    painter.setFont(font);

    if (_mode == Linear)
        paintLinearTicks(painter, ticks, &labels);
    else if (_minimum > 0)
        paintLogTicks(painter, ticks, &labels);
    else
        paintSquareTicks(painter, ticks, &labels);

    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignBottom, numberText(_minimum));
    if (_orientation == Qt::Horizontal)
        painter.drawText(labels, Qt::AlignRight | Qt::AlignBottom, numberText(_maximum));
    else
        painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, numberText(_maximum));
    painter.restore();
}

void Slider::paintTick(QVector<QLine> &lines, const QRect &slot, int position, int length)
{
    // Ticks start at the edge next to the groove and grow away from it. They are collected and
    // drawn together by drawTickLines, which sets the pen again because paintLabel changes it in
    // between.
    if (_orientation == Qt::Horizontal)
        lines.append(QLine(position, slot.bottom(), position, slot.bottom() - length));
    else
        lines.append(QLine(slot.left(), position, slot.left() + length, position));
}

void Slider::paintLabel(QPainter &painter, const QRect *labels, int position, double value)
{
    if (!labels)
        return;
    QRect r = *labels;
    if (_orientation == Qt::Horizontal)
        r.setLeft(position);
    else
        r.setBottom(position);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignBottom, numberText(value));
}

void Slider::drawTickLines(QPainter &painter, const QVector<QLine> &lines)
{
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLines(lines);
}

int Slider::coordinateAt(double p, int start, int end)
{
    return static_cast<int>((1 - p) * start + end * p);
}

void Slider::paintLinearTicks(QPainter &painter, const QRect &ticks, const QRect *labels)
{
    const bool horizontal = _orientation == Qt::Horizontal;
    const int pixels = horizontal ? ticks.width() : ticks.height();
    const int thickness = horizontal ? ticks.height() : ticks.width();
    const double range = _maximum - _minimum;
    if (range == 0 || pixels == 0 || !std::isfinite(range))
        return;

    const double scale = pixels / range;
    // Finds the smallest power of ten whose ticks lie further apart than the minimum separation.
    // With a separation of 5, a range of 100 and 200 pixels, log10(2.5) gives e = 1: a step of 10,
    // or 20 pixels.
    double e = std::floor(std::log10(_minTickSeparation * range / pixels)) + 1;
    // An integer slider has no values between whole numbers, so its step never falls below 1.
    if (_type == Integer && e < 0)
        e = 0;
    const double step = std::pow(10.0, e);
    const int spacing = static_cast<int>(step * scale);
    if (spacing < 1 || !std::isfinite(step))
        return;
    // Narrow spacing labels fewer ticks so the texts have room: at 20 pixels every second tick is
    // labelled, one label per 40 pixels.
    const int labelEvery = spacing > 25 ? 1 : spacing > 12 ? 2 : spacing > 6 ? 5 : 10;

    // Stop half the minimum separation before the far end.
    const double farPixels = pixels - 1 - _minTickSeparation / 2.0;
    const double last = _minimum + farPixels / scale;
    QVector<QLine> lines;
    // Starts at the first multiple above the minimum, whose own label is drawn by paintTicks.
    // Counting whole k instead of adding up steps avoids growing rounding error and keeps the fmod
    // tests below exact.
    for (double k = std::floor(_minimum / step) + 1;; ++k) {
        const double v = k * step;
        if (v > last)
            break;
        const int c = horizontal ? static_cast<int>(std::floor(v * scale + ticks.left() - scale * _minimum))
                                 : static_cast<int>(std::floor(ticks.bottom() + scale * _minimum - v * scale));
        const bool full = std::fmod(k, 10.0) == 0;
        paintTick(lines, ticks, c, full ? thickness : thickness / 2);
        if (full || std::fmod(k, static_cast<double>(labelEvery)) == 0)
            paintLabel(painter, labels, c, v);
    }
    drawTickLines(painter, lines);
}

void Slider::paintLogTicks(QPainter &painter, const QRect &ticks, const QRect *labels)
{
    const bool horizontal = _orientation == Qt::Horizontal;
    const int pixels = horizontal ? ticks.width() : ticks.height();
    const int thickness = horizontal ? ticks.height() : ticks.width();
    if (_maximum == _minimum || pixels == 0)
        return;
    const bool mirrored = _maximum <= 0;
    const double lo = mirrored ? -_maximum : _minimum;
    const double hi = mirrored ? -_minimum : _maximum;
    if (!(lo > 0) || !std::isfinite(hi))
        return;

    const int dl = static_cast<int>(std::floor(std::log10(lo)));
    const int du = static_cast<int>(std::floor(std::log10(hi)));
    const double pxPerLn = pixels / std::log(hi / lo);
    const int decadeStep = std::max(1, static_cast<int>(std::floor(_minTickSeparation / pxPerLn)));

    // Which mantissas keep a tick and a label, given the room between them.
    float gap[11];
    // Pixels between mantissa m and m + 1, the same in each decade of a logarithmic scale.
    for (int m = 1; m <= 10; ++m)
        gap[m] = static_cast<float>((std::log(m + 1.0) - std::log(double(m))) * pxPerLn);
    bool tick[11] = {};
    bool label[11] = {};
    tick[1] = label[1] = true;
    auto room = [&gap](const bool *flags, int m) {
        float sum = gap[m];
        for (int j = m + 1; j < 10 && !flags[j]; ++j)
            sum += gap[j];
        return sum;
    };
    // Runs downwards because room() measures up to the next mantissa already kept, or to 10. For 1
    // to 1000 on 200 pixels with a separation of 5, 9 has 3 pixels and is dropped, 8 has 6.5 and
    // stays, 7 is dropped; ticks remain at 1 to 6 and 8, labels at 1 and 4.
    for (int m = 9; m >= 2; --m) {
        tick[m] = label[m] = false;
        tick[m] = room(tick, m) > _minTickSeparation;
        label[m] = room(label, m) > 25.0f;
    }

    const int start = horizontal ? ticks.left() : ticks.bottom();
    const int end = horizontal ? ticks.right() : ticks.top();
    QVector<QLine> lines;
    for (int d = dl; d <= du; d += decadeStep) {
        for (int m = 1; m <= 9; ++m) {
            if (!tick[m])
                continue;
            double v = m * std::pow(10.0, d);
            if (mirrored)
                v = -v;
            // The first and last decade can reach outside the range. Clamping moves such ticks
            // onto an end, where the distance test drops them.
            const int c = coordinateAt(valueToPosition(v, true), start, end);
            if (std::abs(c - start) < _minTickSeparation || std::abs(end - c) < _minTickSeparation)
                continue;
            paintTick(lines, ticks, c, m == 1 ? thickness : thickness / 2);
            if (labels && label[m])
                paintLabel(painter, labels, c, v);
        }
    }
    drawTickLines(painter, lines);
}

void Slider::paintSquareTicks(QPainter &painter, const QRect &ticks, const QRect *labels)
{
    const bool horizontal = _orientation == Qt::Horizontal;
    const int pixels = horizontal ? ticks.width() : ticks.height();
    const int thickness = horizontal ? ticks.height() : ticks.width();
    if (_maximum == _minimum || pixels == 0)
        return;
    const int start = horizontal ? ticks.left() : ticks.bottom();
    const int end = horizontal ? ticks.right() : ticks.top();
    auto nearEnd
        = [&](int c) { return std::abs(c - start) < _minTickSeparation || std::abs(end - c) < _minTickSeparation; };

    QVector<QLine> lines;
    // Zero is where the square-root scale is densest in value, so ticks are planned outwards from
    // its position.
    const double z = valueToPosition(0, false);
    if (_minimum != 0 && _maximum != 0) {
        const int c = coordinateAt(z, start, end);
        if (std::abs(c - start) > _minTickSeparation && std::abs(end - c) > _minTickSeparation) {
            paintTick(lines, ticks, c, thickness);
            paintLabel(painter, labels, c, 0);
        }
    }
    const double u = positionToValue(z + double(_minTickSeparation) / pixels);
    if (std::fabs(u) == 0 || !std::isfinite(u))
        return;
    // The first decade starts no closer to zero than the tick separation, and decade labels no
    // closer than 25 pixels. For 0 to 100 on 200 pixels with a separation of 5, u is 0.0625 and
    // labelValue 1.5625, so ticks start at 0.1 and decade labels at 10.
    const int ef = static_cast<int>(std::ceil(std::log10(std::fabs(u))));
    const double labelValue = std::fabs(positionToValue(z + 25.0 / pixels));
    const int el = labelValue > 0 ? static_cast<int>(std::ceil(std::log10(labelValue))) : INT_MAX;

    for (int sign : {-1, 1}) {
        const double extreme = sign < 0 ? -_minimum : _maximum;
        if (!(extreme > 0) || !std::isfinite(extreme))
            continue;
        const int top = static_cast<int>(std::floor(std::log10(extreme)));
        for (int e = ef; e <= top; ++e) {
            const double base = std::pow(10.0, e);
            // Measures the gap between the ninth and tenth multiple, the tightest of the decade,
            // and scales it to ten steps. In the example the decade from 10 has a density of about
            // 103, so each multiple gets a tick and the even ones a label.
            const double density
                = std::fabs(valueToPosition(10 * base, false) - valueToPosition(9 * base, false)) * pixels * 10;
            auto divisor = [density](double per) {
                const double q = density / per;
                return q < 2 ? 1 : std::clamp(static_cast<int>(q), 1, 10);
            };
            const int tickEvery = 10 / divisor(_minTickSeparation);
            const int labelEvery = 10 / divisor(25);
            for (int m = 1; m <= 9; ++m) {
                if (m != 1 && m % tickEvery != 0)
                    continue;
                const double v = m * base * sign;
                const int c = coordinateAt(valueToPosition(v, true), start, end);
                if (nearEnd(c))
                    continue;
                paintTick(lines, ticks, c, (m == 1 && e != ef) ? thickness : thickness / 2);
                if ((m == 1 && e >= el) || (10 - m) % labelEvery == 0)
                    paintLabel(painter, labels, c, v);
            }
        }
    }
    drawTickLines(painter, lines);
}

void Slider::paintThumb(QPainter &painter)
{
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(QBrush(thumbColor(), Qt::SolidPattern));
    QRect slot;
    figureThumbSlot(slot);
    // Clamped so that a value outside the range still puts the thumb at the nearer end, where the
    // triangle replaces the rectangle.
    const double p = valueToPosition(_value, true);
    QRect thumb;
    if (_orientation == Qt::Horizontal) {
        const int x = static_cast<int>(static_cast<float>((1 - p) * slot.left() + slot.right() * p)) - 2;
        thumb = QRect(QPoint(x, slot.top()), QPoint(x + 3, slot.bottom()));
    } else {
        const int y = static_cast<int>(static_cast<float>((1 - p) * slot.bottom() + slot.top() * p)) - 2;
        thumb = QRect(QPoint(slot.left(), y), QPoint(slot.right(), y + 3));
    }
    if (_value >= _minimum && _value <= _maximum) {
        painter.drawRect(thumb);
        return;
    }
    const bool below = _value < _minimum;
    // Sides are 0 left, 1 right, 2 bottom and 3 top.
    const int side = _orientation == Qt::Horizontal ? (below ? 0 : 1) : (below ? 2 : 3);
    paintOutOfRangeThumb(painter, thumb, side);
}

void Slider::paintOutOfRangeThumb(QPainter &painter, const QRect &r, int side) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal midY = (r.top() + r.bottom()) * 0.5;
    const qreal midX = (r.left() + r.right()) * 0.5;
    QPolygonF triangle;
    // The tip points out of the slot, towards where the value lies, and the base reaches 8 pixels
    // further inwards than the normal thumb.
    switch (side) {
    case 0:
        triangle << QPointF(r.left(), midY) << QPointF(r.right() + 8, r.bottom()) << QPointF(r.right() + 8, r.top());
        break;
    case 1:
        triangle << QPointF(r.right(), midY) << QPointF(r.left() - 8, r.bottom()) << QPointF(r.left() - 8, r.top());
        break;
    case 2:
        triangle << QPointF(midX, r.bottom()) << QPointF(r.left(), r.top() - 8) << QPointF(r.right(), r.top() - 8);
        break;
    default:
        triangle << QPointF(midX, r.top()) << QPointF(r.left(), r.bottom() + 8) << QPointF(r.right(), r.bottom() + 8);
        break;
    }
    painter.drawPolygon(triangle);
    painter.restore();
}

QColor Slider::thumbColor()
{
    return isEnabled() ? QColor(98, 82, 39) : QColor(74, 71, 63);
}

} // namespace UI
} // namespace Oberline
