/*
 * Checks the value handling, geometry, dragging and painting of Slider, and the exponent range,
 * value mapping and painting of LogSlider. ProbeSlider opens up Slider's protected mapping and
 * geometry functions and records the ticks and arrows while the real painting still runs. Dragging
 * tests send mouse events to the native window, so the slider has to be shown first; painting
 * tests mostly call grab() on a hidden widget. Many tests walk a table of cases, with SCOPED_TRACE
 * identifying the row that failed.
 */
#include "Slider.h"
#include "LogSlider.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <limits>
#include <stdexcept>

using Oberline::UI::LogSlider;
using Oberline::UI::Slider;

namespace {

// Exposes the mapping and geometry, and records what the painters were asked to draw.
class ProbeSlider : public Slider
{
public:
    using Slider::positionToValue;
    using Slider::Slider;
    using Slider::valueToPosition;

    // The geometry functions hand back their results through reference arguments; these wrappers
    // turn them into return values that fit into an expectation.
    QRect thumbSlot()
    {
        QRect r;
        figureThumbSlot(r);
        return r;
    }
    QPair<QRect, QRect> tickSlots()
    {
        QRect t, l;
        figureTickSlots(t, l);
        return {t, l};
    }
    // Returns the first and last coordinate of the slot along the slider, so second - first is the
    // length in pixels that a drag can cover.
    QPair<int, int> slot()
    {
        int s = 0, e = 0;
        slotSize(s, e);
        return {s, e};
    }

    // Both lists grow with every paint and are not cleared here, so a test that compares them
    // needs a fresh slider and a single grab().
    QList<int> tickPositions;
    QList<int> arrowSides;

protected:
    // Records the position and then forwards to the base class, so the picture stays the same as
    // without the probe.
    void paintTick(QVector<QLine> &lines, const QRect &slot, int position, int length) override
    {
        tickPositions << position;
        Slider::paintTick(lines, slot, position, length);
    }
    void paintOutOfRangeThumb(QPainter &painter, const QRect &thumb, int side) const override
    {
        // The painter is const, so the record is written through a const_cast; that is defined
        // behaviour because the probes in these tests are not const objects.
        const_cast<ProbeSlider *>(this)->arrowSides << side;
        Slider::paintOutOfRangeThumb(painter, thumb, side);
    }
};

// Presses at slot offset `from`, drags through `to` and releases, through the window.
QList<double> drag(QWidget &widget, const QList<QPoint> &points)
{
    // Collects the values emitted during the gesture. The first point is the press, the following
    // ones are moves, and the release repeats the last point; the list must not be empty.
    QList<double> values;
    QObject scope; // the connection ends with this call
    // The cast is unchecked, so the widget passed in has to be a Slider.
    QObject::connect(static_cast<Slider *>(&widget), &Slider::valueChanged, &scope, [&](double v) { values << v; });
    // Only a widget with a native window of its own has a handle here, so callers show the slider
    // as a top-level widget first. The points are then also the slider's own coordinates, and may
    // lie outside it.
    QWindow *window = widget.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, points.first());
    for (int i = 1; i < points.size(); ++i)
        QTest::mouseMove(window, points[i]);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, points.last());
    return values;
}

bool isMultipleOf(double v, double step)
{
    const double n = v / step;
    return std::fabs(n - std::round(n)) < 1e-6;
}

} // namespace

TEST(Slider, DefaultsFollowTheValueType)
{
    struct Case
    {
        const char *name;
        Slider::ValueType type;
        double value, minimum, maximum, step;
    };
    const Case cases[] = {
        {"real", Slider::Real, 0.5, 0, 1, 0.01},
        {"integer", Slider::Integer, 0, 0, 100, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Slider slider(row.type);
        EXPECT_EQ(slider.value(), row.value);
        EXPECT_EQ(slider.minimum(), row.minimum);
        EXPECT_EQ(slider.maximum(), row.maximum);
        EXPECT_EQ(slider.step(), row.step);
        EXPECT_EQ(slider.orientation(), Qt::Horizontal);
        EXPECT_EQ(slider.objectName(), QStringLiteral("Slider"));
        EXPECT_EQ(slider.focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(slider.sizeHint(), QSize(30, 20));
    }
    // The vertical hint is the horizontal one with its sides swapped, and here the minimum size
    // has to match it too.
    Slider vertical(Slider::Real, Slider::Linear, Qt::Vertical);
    EXPECT_EQ(vertical.sizeHint(), QSize(20, 30));
    EXPECT_EQ(vertical.minimumSize(), QSize(20, 30));
}

TEST(Slider, GeometryOfASmallHorizontalSlider)
{
    ProbeSlider slider;
    slider.resize(30, 20);
    // A width of 30 gives a slot from 2 to 27, a length of 25. The drag tests rely on this
    // difference of 5 when they choose a widget size for a wanted slot length.
    EXPECT_EQ(slider.slot(), qMakePair(2, 27));
    EXPECT_EQ(slider.thumbSlot().top(), 3);
    EXPECT_EQ(slider.thumbSlot().bottom(), 11);
    // The two tick areas lie on either side of the groove and may reach past the widget: the first
    // starts at -1 and the second ends at 20, while the rows run from 0 to 19.
    EXPECT_EQ(slider.tickSlots().first.top(), -1);
    EXPECT_EQ(slider.tickSlots().first.bottom(), 7);
    EXPECT_EQ(slider.tickSlots().second.top(), 10);
    EXPECT_EQ(slider.tickSlots().second.bottom(), 20);

    // The groove: shadow lines at y 8 and 10 around the colour line at 9.
    ProbeSlider wide;
    wide.resize(100, 20);
    // Sends the thumb to the left end, so that column 40 shows the bare groove.
    wide.setValue(0);
    wide.setColor(QColor(255, 0, 255));
    QImage image(wide.size(), QImage::Format_ARGB32);
    wide.render(&image);
    const QColor shadow = wide.palette().color(QPalette::Shadow);
    EXPECT_EQ(image.pixel(40, 9), QColor(255, 0, 255).rgb());
    EXPECT_EQ(image.pixel(40, 8), shadow.rgb());
    EXPECT_EQ(image.pixel(40, 10), shadow.rgb());
}

TEST(Slider, SettersRoundSwapAndStaySilent)
{
    Slider integer(Slider::Integer);
    QSignalSpy changed(&integer, &Slider::valueChanged);
    struct Case
    {
        double in, stored;
    };
    // Halves round away from zero, hence -3 for -2.5, and values too large for an int stop at
    // 2147483647. The rows share one slider and run in this order.
    const Case cases[] = {{2.5, 3}, {-2.5, -3}, {2.4, 2}, {1e12, 2147483647}, {std::nan(""), 2147483647}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.in);
        integer.setValue(row.in);
        EXPECT_EQ(integer.value(), row.stored);
    }
    // Only setValue() has been called so far, so the spy shows that setting a value from code
    // emits nothing.
    EXPECT_EQ(changed.count(), 0);

    Slider real;
    real.setValue(7.25);
    EXPECT_EQ(real.value(), 7.25) << "kept outside the range";
    // Bounds given in the wrong order are swapped, and the single setters do the same: with 1 to 5
    // stored, setMinimum(9) leaves 5 to 9, and setMaximum(2) then turns that into 2 to 5.
    real.setRange(5, 1);
    EXPECT_EQ(real.minimum(), 1);
    EXPECT_EQ(real.maximum(), 5);
    real.setMinimum(9);
    EXPECT_EQ(real.minimum(), 5);
    EXPECT_EQ(real.maximum(), 9);
    real.setMaximum(2);
    EXPECT_EQ(real.minimum(), 2);
    EXPECT_EQ(real.maximum(), 5);
    EXPECT_EQ(real.rangeDelta(), 3);
}

TEST(Slider, MappingsPlaceValuesAlongTheSlot)
{
    struct Case
    {
        const char *name;
        Slider::SliderMode mode;
        double minimum, maximum, value, position;
    };
    // Across zero, each side is scaled by square roots. For -1 to 4 the roots are 1 and 2, so zero
    // sits at 1 / (1 + 2) = 1/3; the value 1 lies sqrt(1 / 4) = 1/2 of the way through the
    // remaining 2/3, which gives 2/3. Below zero the decades are mirrored: 10 lies at 1/3 between
    // 1 and 1000, so -10 lies at 1 - 1/3.
    const Case cases[] = {
        {"linear", Slider::Linear, 0, 1, 0.25, 0.25},
        {"log decades: 10", Slider::Logarithmic, 1, 1000, 10, 1.0 / 3},
        {"log decades: 100", Slider::Logarithmic, 1, 1000, 100, 2.0 / 3},
        {"from zero: square root", Slider::Logarithmic, 0, 100, 25, 0.5},
        {"across zero: zero at a/(a+b)", Slider::Logarithmic, -1, 4, 0, 1.0 / 3},
        {"across zero: negative half", Slider::Logarithmic, -1, 4, -0.25, 1.0 / 6},
        {"across zero: positive half", Slider::Logarithmic, -1, 4, 1, 2.0 / 3},
        {"below zero: mirrored", Slider::Logarithmic, -1000, -1, -10, 2.0 / 3},
        {"linear below zero", Slider::Linear, -4, -2, -3, 0.5},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ProbeSlider slider(Slider::Real, row.mode);
        slider.setRange(row.minimum, row.maximum);
        // Each row is checked in both directions, so the two functions have to stay inverses of
        // each other in every mode.
        EXPECT_NEAR(slider.valueToPosition(row.value, false), row.position, 1e-9);
        EXPECT_NEAR(slider.positionToValue(row.position), row.value, 1e-9);
    }
    ProbeSlider slider;
    // The second argument asks for clamping to 0 to 1. Without it a value of 2 in the default
    // range 0 to 1 maps to 2, while positionToValue() clamps its input in any case.
    EXPECT_EQ(slider.valueToPosition(2, true), 1);
    EXPECT_EQ(slider.valueToPosition(-1, true), 0);
    EXPECT_EQ(slider.valueToPosition(2, false), 2);
    EXPECT_EQ(slider.positionToValue(-0.5), 0);
    EXPECT_EQ(slider.positionToValue(1.5), 1);
    // With equal bounds the range delta is zero, so the mapping must not divide by it.
    slider.setRange(3, 3);
    EXPECT_EQ(slider.valueToPosition(3, true), 0) << "an empty range puts everything at the start";
}

TEST(Slider, DraggingSnapsToRoundNumbers)
{
    struct Case
    {
        const char *name;
        Slider::ValueType type;
        int slotLength;
        double step;
    };
    // The step is a round number no finer than one pixel: 1 / 250 = 0.004 goes up to 0.005 and 1 /
    // 40 = 0.025 to 0.05. For integers 100 / 250 = 0.4 per pixel, and the step stays at 1.
    const Case cases[] = {
        {"250 pixels: 0.004 per pixel", Slider::Real, 250, 0.005},
        {"40 pixels: 0.025 per pixel", Slider::Real, 40, 0.05},
        {"integer finer than a pixel", Slider::Integer, 250, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ProbeSlider slider(row.type);
        // Adds the 5 pixels that the slot leaves unused, which the assertion after showing
        // confirms in case the window system changed the size.
        slider.resize(row.slotLength + 5, 20);
        ASSERT_TRUE(CoreUITest::showAndWait(&slider));
        ASSERT_EQ(slider.slot().second - slider.slot().first, row.slotLength);
        QSignalSpy pressed(&slider, &Slider::sliderPressed);
        QSignalSpy released(&slider, &Slider::sliderReleased);
        QSignalSpy moved(&slider, &Slider::sliderMoved);
        QList<QPoint> points;
        // Moves 3 pixels at a time and stays inside the slot, so the ends, which need not be
        // multiples of the step, play no part.
        for (int x = 7; x < row.slotLength; x += 3)
            points << QPoint(x, 10);
        const QList<double> values = drag(slider, points);
        ASSERT_GE(values.size(), 3);
        for (double v : values)
            EXPECT_TRUE(isMultipleOf(v, row.step)) << v;
        // A gesture gives one press and one release, and each valueChanged is matched by one
        // sliderMoved.
        EXPECT_EQ(pressed.count(), 1);
        EXPECT_EQ(released.count(), 1);
        EXPECT_EQ(moved.count(), values.size());
    }
}

TEST(Slider, DraggingPastTheEndsGivesTheEnds)
{
    ProbeSlider slider;
    slider.setRange(0.3, 0.9);
    slider.resize(205, 20);
    ASSERT_TRUE(CoreUITest::showAndWait(&slider));
    // The last point lies 40 pixels left of the widget. The comparison is exact, so the stored
    // bound itself has to come back and not a nearby multiple of the step.
    drag(slider, {QPoint(100, 10), QPoint(-40, 10)});
    EXPECT_EQ(slider.value(), 0.3);
    drag(slider, {QPoint(100, 10), QPoint(400, 10)});
    EXPECT_EQ(slider.value(), 0.9);

    // Vertical sliders grow upwards.
    ProbeSlider vertical(Slider::Real, Slider::Linear, Qt::Vertical);
    vertical.resize(20, 105);
    ASSERT_TRUE(CoreUITest::showAndWait(&vertical));
    // A smaller y means a larger value: y 20 of 105 is near the top, and y 300, far below the
    // widget, gives exactly the minimum.
    drag(vertical, {QPoint(10, 90), QPoint(10, 20)});
    EXPECT_GT(vertical.value(), 0.7);
    drag(vertical, {QPoint(10, 50), QPoint(10, 300)});
    EXPECT_EQ(vertical.value(), 0);
}

TEST(Slider, PaintingShowsArrowsOutOfRangeAndStopsTicksBeforeTheEnd)
{
    struct Case
    {
        const char *name;
        Qt::Orientation orientation;
        double value;
        QList<int> sides;
    };
    // The side number tells the arrows apart: 0 and 1 are below and above the range on a
    // horizontal slider, 2 and 3 the same on a vertical one. A value inside the range draws the
    // thumb and must leave the list empty.
    const Case cases[] = {
        {"above, horizontal: right-pointing arrow", Qt::Horizontal, 1.5, {1}},
        {"below, horizontal", Qt::Horizontal, -0.5, {0}},
        {"below, vertical", Qt::Vertical, -0.5, {2}},
        {"above, vertical", Qt::Vertical, 3, {3}},
        {"inside: the thumb", Qt::Horizontal, 0.5, {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ProbeSlider slider(Slider::Real, Slider::Linear, row.orientation);
        slider.resize(row.orientation == Qt::Horizontal ? QSize(200, 20) : QSize(20, 200));
        slider.setValue(row.value);
        // grab() paints the hidden widget into a pixmap, which is what fills the probe's lists.
        slider.grab();
        EXPECT_EQ(slider.arrowSides, row.sides);
        ASSERT_FALSE(slider.tickPositions.isEmpty());
        const QRect ticks = slider.tickSlots().first;
        for (int c : slider.tickPositions) {
            // The maximum is at the right of a horizontal slider but at the top of a vertical one,
            // so the comparison turns round. Ticks have to stop at least half a minimum separation
            // before that end.
            if (row.orientation == Qt::Horizontal)
                EXPECT_LE(c, ticks.right() - slider.minTickSeparation() / 2);
            else
                EXPECT_GE(c, ticks.top() + slider.minTickSeparation() / 2);
        }
    }

    ProbeSlider empty;
    empty.resize(200, 20);
    // The value equals both bounds and so still counts as inside: no arrow is drawn, and the tick
    // loop has no distance to step through.
    empty.setRange(2, 2);
    empty.setValue(2);
    empty.grab();
    EXPECT_TRUE(empty.tickPositions.isEmpty()) << "only the end lines and labels";
    EXPECT_TRUE(empty.arrowSides.isEmpty());

    // The ranges cover plain decades, a start at zero, both signs, negative values only, extreme
    // magnitudes and an empty range. For most of them finishing the paint is the whole check;
    // ticks are required only for the two named in the condition below.
    for (const QPair<double, double> &range :
         {qMakePair(0.001, 1000.0), qMakePair(0.0, 100.0), qMakePair(-1.0, 4.0), qMakePair(-100.0, -0.1),
          qMakePair(-1e-300, 1e300), qMakePair(0.0, 0.0)}) {
        SCOPED_TRACE(range.second);
        ProbeSlider log(Slider::Real, Slider::Logarithmic);
        log.resize(300, 24);
        log.setRange(range.first, range.second);
        log.grab(); // must end, and draw ticks for ordinary ranges
        if (range.first == 0.001 || range.first == -1.0) {
            EXPECT_FALSE(log.tickPositions.isEmpty());
        }
    }
}

TEST(LogSlider, RangeValidationKeepsAUsableRange)
{
    LogSlider slider(Qt::Horizontal, nullptr);
    // Before the first setRealRange() there is no scale to convert with, so reading and writing
    // the real value both throw.
    EXPECT_THROW(slider.realValue(), std::logic_error);
    // Written out with try and catch, because EXPECT_THROW would check the type of the exception
    // but not its text.
    try {
        slider.setRealValue(2);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "Call setRealRange method first");
    }

    // The exponents may come in either order. The integer range is exponent times precision: -2 *
    // 10 = -20 and 3 * 10 = 30.
    slider.setRealRange(3, -2, 10);
    EXPECT_EQ(slider.minExponent(), -2);
    EXPECT_EQ(slider.maxExponent(), 3);
    EXPECT_EQ(slider.minimum(), -20);
    EXPECT_EQ(slider.maximum(), 30);

    struct Case
    {
        int minExp, maxExp, precision;
        const char *message;
    };
    const Case cases[] = {
        {1, 1, 10, "minExp cannot be equal to maxExp"},
        {0, 2, 0, "precision argument should be > 0"},
        {1, 1, 0, "precision argument should be > 0"}, // precision is checked first
        {0, 1, -5, "precision argument should be > 0"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.message);
        try {
            slider.setRealRange(row.minExp, row.maxExp, row.precision);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument &error) {
            EXPECT_STREQ(error.what(), row.message);
        }
        // A rejected call must leave the earlier range and precision untouched, so the arguments
        // have to be checked before anything is stored.
        EXPECT_EQ(slider.minimum(), -20);
        EXPECT_EQ(slider.maximum(), 30);
        EXPECT_EQ(slider.realPrecision(), 10);
    }
    // 300000000 * 10 does not fit into a 32-bit int, so the range has to be refused and not
    // wrapped round.
    EXPECT_THROW(slider.setRealRange(-300000000, 300000000, 10), std::invalid_argument);
    EXPECT_EQ(slider.maximum(), 30);
}

TEST(LogSlider, RealValuesMapToDecadePositions)
{
    LogSlider slider(Qt::Horizontal, nullptr);
    slider.setRealRange(-2, 3, 10);
    struct Case
    {
        double real;
        int position;
        double readBack;
    };
    // The position is log10(value) * 10 cut towards zero: 5 gives 6.99 and becomes 6, 0.5 gives
    // -3.01 and becomes -3. Reading back therefore returns 10^0.6, about 3.98, and not 5. Values
    // beyond the range stop at its ends, 1000 and 0.01.
    const Case cases[] = {
        {5, 6, std::pow(10.0, 0.6)}, {0.5, -3, std::pow(10.0, -0.3)}, {1e6, 30, 1000}, {1e-9, -20, 0.01}, {1, 0, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.real);
        slider.setRealValue(row.real);
        EXPECT_EQ(slider.value(), row.position);
        EXPECT_NEAR(slider.realValue(), row.readBack, 1e-9);
        EXPECT_NEAR(slider.property("realValue").toDouble(), row.readBack, 1e-9);
    }
    // The last row left the slider at 0, so an ignored NaN has to leave that 0 in place.
    slider.setRealValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(slider.value(), 0) << "ignored";
}

TEST(LogSlider, TickTextWidensTheHintsAndPaints)
{
    LogSlider slider(Qt::Horizontal, nullptr);
    slider.setTickTextSize(11);
    const QSize with = slider.sizeHint();
    const QSize minimumWith = slider.minimumSizeHint();
    slider.setDrawLogTicks(false);
    // The hints differ by exactly the tick text size, and only in height, so switching the ticks
    // off gives the space back.
    EXPECT_EQ(with.height() - slider.sizeHint().height(), 11);
    EXPECT_EQ(minimumWith.height() - slider.minimumSizeHint().height(), 11);
    EXPECT_EQ(with.width(), slider.sizeHint().width());
    slider.setDrawLogTicks(true);
    slider.grab(); // no range yet: the ticks wait for one

    slider.setRealRange(-1, 3, 20);
    slider.resize(420, with.height() + 6);
    ASSERT_TRUE(CoreUITest::showAndWait(&slider));
    slider.setRealValue(20);
    CoreUITest::saveScreenshot(&slider, QStringLiteral("LogSlider"));
    // The test sets no colours itself, so valid ones here show that painting has supplied them.
    EXPECT_TRUE(slider.tickColor().isValid()) << "filled in at the first paint";
    EXPECT_TRUE(slider.expTickColor().isValid());

    // Nothing is checked afterwards; the point is that the vertical painting runs through.
    LogSlider vertical(Qt::Vertical, nullptr);
    vertical.setRealRange(0, 2, 10);
    vertical.resize(40, 200);
    vertical.grab();
}

TEST(LogSlider, DraggingTheHandleMovesAlongTheDecades)
{
    LogSlider slider(Qt::Horizontal, nullptr);
    slider.setRealRange(0, 3, 10);
    slider.setRealValue(1);
    slider.resize(320, slider.sizeHint().height());
    ASSERT_TRUE(CoreUITest::showAndWait(&slider));
    // The style needs a filled option to work out where the handle is. QSlider's own function for
    // this is protected, so the fields are set by hand and have to match the slider's current
    // state.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = option.sliderValue = slider.value();
    const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    QSignalSpy moved(&slider, &QSlider::valueChanged);
    QWindow *window = slider.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, handle.center());
    // Moves in steps of 10 pixels, so that several valueChanged signals arrive and not one jump.
    // 150 of 320 pixels is a little under half of the 30 positions, about 14, which clears the
    // limit of 10 checked below.
    for (int dx = 10; dx <= 150; dx += 10)
        QTest::mouseMove(window, handle.center() + QPoint(dx, 0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, handle.center() + QPoint(150, 0));
    EXPECT_GT(slider.value(), 10);
    EXPECT_GT(moved.count(), 3);
    EXPECT_NEAR(slider.realValue(), std::pow(10.0, slider.value() / 10.0), 1e-9);
    EXPECT_GT(slider.realValue(), 10.0) << "past the first decade";
}
