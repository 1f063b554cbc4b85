/*
 * Maps the integer positions of a QSlider to real values on a logarithmic scale and paints decade
 * ticks and labels beside the groove. A position is the exponent times the precision: with
 * precision 100, position 250 stands for 10^2.5, about 316. setRealRange() must come first, as a
 * precision of 0 means "no range" and makes realValue() and setRealValue() throw. Painting places
 * its marks through the same conversion as setRealValue(), so ticks and handle positions agree.
 */
#include "LogSlider.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Oberline {
namespace UI {

namespace {
const char *const kRangeFirst = "Call setRealRange method first";

// 10^exponent by whole multiplications, so the decade ends are exact.
double powerOfTen(int exponent)
{
    double result = 1;
    for (int i = 0; i < std::abs(exponent); ++i)
        result *= 10;
    return exponent < 0 ? 1 / result : result;
}
} // namespace

LogSlider::LogSlider(QWidget *parent)
    : QSlider(parent)
{
}

LogSlider::LogSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
}

// The exponents may come in either order. For (3, -2, 100) the values run from 0.01 to 1000 and
// the positions from -200 to 300. All checks come before the first assignment, so a throw leaves
// the old range intact.
void LogSlider::setRealRange(int newMinExp, int newMaxExp, int newPrecision)
{
    if (newPrecision < 1)
        throw std::invalid_argument("precision argument should be > 0");
    if (newMinExp == newMaxExp)
        throw std::invalid_argument("minExp cannot be equal to maxExp");
    const int lo = std::min(newMinExp, newMaxExp);
    const int hi = std::max(newMinExp, newMaxExp);
    // Slider positions are ints: a range whose ends do not fit would overflow.
    const long long loPos = static_cast<long long>(lo) * newPrecision;
    const long long hiPos = static_cast<long long>(hi) * newPrecision;
    if (loPos < std::numeric_limits<int>::min() || hiPos > std::numeric_limits<int>::max())
        throw std::invalid_argument("exponent range and precision exceed the slider's positions");
    precision = newPrecision;
    minExp = lo;
    maxExp = hi;
    minReal = powerOfTen(minExp);
    maxReal = powerOfTen(maxExp);
    // The fields are already set here, because changing the limits can move the value and emit
    // valueChanged, whose slots may call realValue().
    setMinimum(static_cast<int>(loPos));
    setMaximum(static_cast<int>(hiPos));
}

double LogSlider::realValue() const
{
    if (precision == 0)
        throw std::logic_error(kRangeFirst);
    return calculateRealValue(value());
}

void LogSlider::setRealValue(double v)
{
    if (precision == 0)
        throw std::logic_error(kRangeFirst);
    if (std::isnan(v))
        return; // no position stands for it
    setValue(calculateSliderValue(v));
}

double LogSlider::calculateRealValue(int position) const
{
    // The cast keeps the fraction; an integer division would leave only whole decades.
    return std::pow(10.0, static_cast<double>(position) / precision);
}

int LogSlider::calculateSliderValue(double v) const
{
    // Zero and negative values become minReal, so the logarithm below gets a positive number.
    const double clamped = std::clamp(v, minReal, maxReal);
    // Truncation goes towards position 0. With precision 100, 500 gives 269.897 and so 269, which
    // reads back as about 489.8; a value set is therefore not always returned exactly.
    return static_cast<int>(std::trunc(std::log10(clamped) * precision));
}

QSize LogSlider::withTickText(QSize size) const
{
    // Labels lie across the slider's direction, so they need extra height when it is horizontal
    // and extra width when vertical.
    if (_drawLogTicks) {
        if (orientation() == Qt::Horizontal)
            size.rheight() += _tickTextSize;
        else
            size.rwidth() += _tickTextSize;
    }
    return size;
}

QSize LogSlider::sizeHint() const
{
    return withTickText(QSlider::sizeHint());
}

QSize LogSlider::minimumSizeHint() const
{
    // QSlider builds its minimum from sizeHint(), which already holds the tick text.
    return QSlider::minimumSizeHint();
}

// Scales a value to pixels along the groove. For positions 0 to 300, precision 100 and length 200,
// the value 20 has position 130 and lands 86 pixels after offset. A negative length counts upwards
// from offset, as vertical sliders need. Values outside the range land on its ends.
int LogSlider::tickPosition(double v, int offset, int length) const
{
    return static_cast<int>((calculateSliderValue(v) - minimum()) / static_cast<double>(maximum() - minimum()) * length)
           + offset;
}

// Chooses which multiples 1 to 10 of a decade get a mark; index 0 is unused. The ends are always
// on, and a mark is added between two others only if those are more than minSeparation apart. For
// a decade of 100 pixels and a separation of 20, the gap from 5 to 7 is about 15 and from 7 to 10
// about 16, so 6, 8 and 9 stay off and the rest are on.
void LogSlider::preprocessTicks(bool *flags, int length, int minSeparation) const
{
    int pos[11] = {};
    // The first decade stands for all, since decades are equally wide on this scale.
    for (int m = 1; m <= 10; ++m)
        pos[m] = tickPosition(m * minReal, 0, length);
    std::fill(flags, flags + 11, false);
    flags[1] = flags[10] = true;
    auto apart = [&pos, minSeparation](int a, int b) { return std::abs(pos[a] - pos[b]) > minSeparation; };
    flags[5] = apart(1, 10);
    if (flags[5]) {
        flags[3] = apart(1, 5);
        flags[7] = apart(5, 10);
    }
    if (flags[3]) {
        flags[2] = apart(1, 3);
        flags[4] = apart(3, 5);
    }
    if (flags[7]) {
        flags[6] = apart(5, 7);
        flags[8] = apart(7, 10);
        if (flags[8])
            flags[9] = apart(8, 10);
    }
}

// Tells whether the handle covers a tick. The other coordinate is taken from the handle's centre,
// so only the place along the slider matters.
bool LogSlider::checkTick(const QRect &handle, int position) const
{
    if (orientation() == Qt::Horizontal)
        return handle.contains(QPoint(position, handle.center().y()));
    return handle.contains(QPoint(handle.center().x(), position));
}

void LogSlider::drawTick(QPainter &painter, const QRect &groove, int position, bool labelled) const
{
    const int length = labelled ? 4 : 1;
    if (orientation() == Qt::Horizontal)
        painter.drawLine(position, groove.top() - length, position, groove.top());
    else
        painter.drawLine(groove.right(), position, groove.right() + length, position);
}

// The text begins at position if atStart is true and otherwise ends there.
void LogSlider::drawText(QPainter &painter, const QRect &area, int position, const QString &text, bool atStart) const
{
    const Qt::Alignment align = (atStart ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom;
    if (orientation() == Qt::Horizontal) {
        QRect r = area;
        if (atStart)
            r.setLeft(position);
        else
            r.setRight(position);
        painter.drawText(r, align, text);
        return;
    }
    // Vertical: the label runs along the slider, turned by 90 degrees.
    painter.rotate(90);
    // After the turn, x runs down the widget and y runs to the left, hence the swapped and negated
    // edges.
    QRect r(QPoint(area.top(), -area.right()), QPoint(area.bottom(), -area.left()));
    if (atStart)
        r.setLeft(position);
    else
        r.setRight(position);
    painter.drawText(r, align, text);
    // Without this, the following ticks and labels would be drawn rotated too.
    painter.resetTransform();
}

void LogSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    // Without a range there are no decades to mark.
    if (!_drawLogTicks || precision == 0)
        return;

    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // A colour not yet set is taken from the palette at the first painting and then kept.
    if (!_expTickColor.isValid())
        _expTickColor = option.palette.color(QPalette::Midlight).darker(170);
    if (!_tickColor.isValid())
        _tickColor = option.palette.color(QPalette::Midlight);

    const bool horizontal = orientation() == Qt::Horizontal;
    // A vertical slider starts at the bottom with a negative length: a groove from 10 to 110 gives
    // start 110 and length -100, so larger values lie higher.
    const int start = horizontal ? groove.left() : groove.bottom();
    const int length = horizontal ? groove.right() - groove.left() : groove.top() - groove.bottom();
    bool ticks[11];
    preprocessTicks(ticks, length, 4);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = this->font();
    font.setPixelSize(_tickTextSize);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    auto text = [this](double v) { return locale().toString(v, 'g', 6); };
    const int endWidth = metrics.horizontalAdvance(text(maxReal));

    for (int d = minExp; d < maxExp; ++d) {
        const double base = powerOfTen(d);
        bool labels[11];
        // Worked out per decade, as label widths differ: a base label 10 pixels wide asks for gaps
        // above 36.
        preprocessTicks(labels, length, 3 * (metrics.horizontalAdvance(text(base)) + 2));
        // Ten times the base is the next decade's first label, so it is written only where no
        // decade follows.
        labels[10] = d == maxExp - 1;
        for (int m = 1; m <= 10; ++m) {
            const int position = tickPosition(m * base, start, length);
            QString label = labels[m] ? text(m * base) : QString();
            painter.setPen(m == 1 || m == 10 ? _expTickColor : _tickColor);
            // In the last decade a label must not run into the end label.
            if (d == maxExp - 1 && m >= 2 && m <= 9 && !label.isEmpty()
                && !(position + metrics.horizontalAdvance(label) < start + length - endWidth))
                label.clear();
            const bool labelled = !label.isEmpty();
            // The slider is already painted, so a tick at the handle would be drawn on top of it.
            if (ticks[m] && !checkTick(handle, position))
                drawTick(painter, groove, position, labelled);
            if (labelled) {
                // Labels extend from their tick towards larger values, except the end label, which
                // runs back to stay inside. Vertical text reads downwards while values grow
                // upwards, so there the side is flipped.
                bool atStart = m != 10;
                if (!horizontal)
                    atStart = !atStart;
                drawText(painter, option.rect, position, label, atStart);
            }
        }
    }
}

} // namespace UI
} // namespace Oberline
