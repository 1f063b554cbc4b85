/*
 * Drives a colour wheel widget with synthetic mouse and wheel input and checks the hue,
 * saturation, value, zoom and pan it ends up with. The fixture's tests call show() first, because
 * press(), move() and release() go through the native window that showing creates; the result is
 * read back through hsvOf(), getters and signal spies. The plain tests at the end build their own
 * wheel, or take one from a control, to cover setters, colour syncing, relative drags and extreme
 * sizes. Positions are widget pixels, so a 200-pixel wheel has its centre at (100, 100).
 */
#include "ColorWheel.h"
#include "ColorControl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <limits>

using namespace Oberline::UI;

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Hsv
{
    float h, s, v;
};

// Drops the bool that getHSV() returns. It can be false, for instance with a stored value of -1,
// and the tests still need to read such out-of-range colours.
Hsv hsvOf(const ColorWheel &wheel)
{
    Hsv out{};
    wheel.getHSV(out.h, out.s, out.v);
    return out;
}

// A shown top-level wheel, so that mouse events travel through its window.
class WheelFixture : public ::testing::Test
{
protected:
    // Must run before the other helpers, which dereference wheel. The size is not applied in
    // Compact mode. ASSERT_TRUE needs a function returning void and leaves only this helper, not
    // the test that called it.
    void show(ColorWheel::DisplayMode mode, QSize size = QSize(200, 200))
    {
        wheel = std::make_unique<ColorWheel>(nullptr, mode);
        if (mode != ColorWheel::Compact)
            wheel->resize(size);
        ASSERT_TRUE(CoreUITest::showAndWait(wheel.get()));
    }
    // windowHandle() is null until the widget has a native window, so this is usable only after
    // show().
    QWindow *window() const { return wheel->windowHandle(); }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(window(), button, mods, at);
    }
    void move(QPoint at) { QTest::mouseMove(window(), at); }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window(), button, Qt::NoModifier, at);
    }
    // Qt counts 120 units of angle delta per notch, so steps = -1 gives -120. The event is sent
    // straight to the widget rather than through its window, so a position outside the widget
    // still reaches its handler.
    void notch(QPoint at, int steps)
    {
        QWheelEvent event(QPointF(at), QPointF(wheel->mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(wheel.get(), &event);
    }

    // Has no parent widget, so the fixture owns it alone. GoogleTest builds a new fixture for each
    // test, so no colour, zoom or pan carries over.
    std::unique_ptr<ColorWheel> wheel;
};

} // namespace

TEST_F(WheelFixture, GeometryOfA200PixelWheel)
{
    show(ColorWheel::Wheel);
    float side = 0, cx = 0, cy = 0, outer = 0, radius = 0;
    wheel->getMeasurements(side, cx, cy, outer, radius);
    // The radii nest: half the side is 99, one pixel less than half the widget; the outer radius
    // is 97; and the disc radius is 0.9 * 97 = 87.3. The other tests compute saturations from that
    // last number.
    EXPECT_FLOAT_EQ(side / 2, 99.0f) << "R";
    EXPECT_FLOAT_EQ(outer, 97.0f) << "r0";
    EXPECT_FLOAT_EQ(radius, 87.3f) << "r";
    EXPECT_FLOAT_EQ(cx, 100.0f);
    EXPECT_FLOAT_EQ(cy, 100.0f);
    EXPECT_EQ(wheel->sizeHint(), QSize(200, 200));
    EXPECT_EQ(wheel->focusPolicy(), Qt::WheelFocus);
}

TEST_F(WheelFixture, ClickPicksHueAndSaturationFromTheGeometry)
{
    show(ColorWheel::Wheel);
    struct Case
    {
        const char *name;
        QPoint at;
        // Hue is in turns and saturation is distance / r. For (30, 100) the offset is 70 pixels
        // left, half a turn, giving 0.5 and 70 / 87.3 = 0.80. The last point is 88 pixels out,
        // beyond r but short of 1.01 r = 88.17, so it still counts as the disc and 1.008 is held
        // at 1.
        float hue, saturation;
    };
    // Centre (100, 100), r = 87.3; screen y grows down, hue counter-clockwise from +x.
    const Case cases[] = {
        {"right: red", QPoint(144, 100), 0.0f, 44 / 87.3f},
        {"above: a quarter turn", QPoint(100, 56), 0.25f, 44 / 87.3f},
        {"left: cyan", QPoint(30, 100), 0.5f, 70 / 87.3f},
        {"below", QPoint(100, 150), 0.75f, 50 / 87.3f},
        {"diagonal", QPoint(130, 70), 0.125f, float(std::hypot(30, 30) / 87.3)},
        {"at the rim: saturation stops at 1", QPoint(188, 100), 0.0f, 1.0f},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Starts each row from a colour that no row expects, so hue and saturation must come from
        // the click, while the value 0.7 must survive it.
        wheel->setHSV(0.6f, 0.1f, 0.7f);
        // The spies are created after setHSV(), so they count only what the click emits.
        QSignalSpy start(wheel.get(), &ColorWheel::startDragSignal);
        QSignalSpy changed(wheel.get(), &ColorWheel::hsvChanged);
        QSignalSpy stop(wheel.get(), &ColorWheel::stopDragSignal);
        press(row.at);
        release(row.at);
        EXPECT_EQ(start.count(), 1);
        EXPECT_EQ(stop.count(), 1);
        // Fatal on purpose: changed.at(0) below needs a recorded signal.
        ASSERT_EQ(changed.count(), 1);
        const Hsv now = hsvOf(*wheel);
        EXPECT_NEAR(now.h, row.hue, 1e-5);
        EXPECT_NEAR(now.s, row.saturation, 1e-5);
        EXPECT_FLOAT_EQ(now.v, 0.7f);
        EXPECT_FLOAT_EQ(changed.at(0).at(0).toFloat(), now.h);
        EXPECT_EQ(wheel->currentDragMode(), 0u);
    }
}

TEST_F(WheelFixture, PressBeyondTheRimDragsTheHueOnly)
{
    show(ColorWheel::Wheel);
    wheel->setHSV(0.5f, 0.4f, 0.9f);
    // Distance 89 > 1.01 r (88.17).
    press(QPoint(189, 100));
    // DragAbsolute marks a drag that follows the pointer's angle directly; the compact wheel's
    // relative drag further down lacks this flag.
    EXPECT_EQ(wheel->currentDragMode(), unsigned(ColorWheel::DragHue | ColorWheel::DragAbsolute));
    // 80 pixels above the centre is inside the disc, where a click would set saturation to 80 /
    // 87.3. It stays 0.4 because the press has already fixed the drag mode.
    move(QPoint(100, 20));
    const Hsv now = hsvOf(*wheel);
    EXPECT_NEAR(now.h, 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(now.s, 0.4f);
    EXPECT_FLOAT_EQ(now.v, 0.9f);
    release(QPoint(100, 20));
}

TEST_F(WheelFixture, ShiftDragMovesAlongThePressHueOnly)
{
    show(ColorWheel::Wheel);
    wheel->setHSV(0.0f, 0.5f, 1.0f);
    // The press lies on the +x axis, which is hue 0, so the whole drag is measured along that
    // axis.
    press(QPoint(120, 100), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(wheel->currentDragMode(), unsigned(ColorWheel::DragSaturation));
    move(QPoint(160, 60)); // off the radius: only the projection counts
    Hsv now = hsvOf(*wheel);
    EXPECT_FLOAT_EQ(now.h, 0.0f);
    // The pointer is 60 right and 40 up. Its projection on the axis is 60, giving 0.687; the full
    // distance of 72.1 would have given 0.826.
    EXPECT_NEAR(now.s, 60 / 87.3f, 1e-5);
    // The projection is now -60. It has to stop at saturation 0 instead of turning into hue 0.5
    // with a positive saturation.
    move(QPoint(40, 100)); // the opposite side
    now = hsvOf(*wheel);
    EXPECT_FLOAT_EQ(now.h, 0.0f) << "no flipped hue";
    EXPECT_FLOAT_EQ(now.s, 0.0f);
    CoreUITest::saveScreenshot(wheel.get(), QStringLiteral("ColorWheelSaturationDrag"));
    release(QPoint(40, 100));
}

TEST_F(WheelFixture, RightDragRaisesTheValueWithoutClamping)
{
    show(ColorWheel::Wheel);
    wheel->setHSV(0.3f, 0.8f, 1.0f);
    QSignalSpy changed(wheel.get(), &ColorWheel::hsvChanged);
    press(QPoint(100, 100), Qt::RightButton);
    EXPECT_EQ(wheel->currentDragMode(), unsigned(ColorWheel::DragValue));
    // Both moves end outside the 200-pixel widget. The 250 pixels in total add 0.5, or 0.002 per
    // pixel, and take the value from 1.0 to 1.5.
    move(QPoint(225, 100));
    move(QPoint(350, 100));
    EXPECT_NEAR(hsvOf(*wheel).v, 1.5f, 1e-5);
    EXPECT_FLOAT_EQ(hsvOf(*wheel).h, 0.3f);
    // The arguments of hsvChanged are h, s, v, so index 2 is the value.
    EXPECT_NEAR(changed.last().at(2).toFloat(), 1.5f, 1e-5);
    CoreUITest::saveScreenshot(wheel.get(), QStringLiteral("ColorWheelValueOver"));
    release(QPoint(350, 100), Qt::RightButton);
}

TEST_F(WheelFixture, ValueRingDoesNotWrapAcrossItsSeam)
{
    show(ColorWheel::ValueRing);
    wheel->setRingValue(0.5f);
    // Below the centre, in the ring (radius 90 > 1.01 * 81).
    press(QPoint(105, 190));
    EXPECT_EQ(wheel->currentDragMode(), unsigned(ColorWheel::DragValue));
    // The ring's value grows clockwise on screen from 0 at the bottom: left 0.25, top 0.5, right
    // 0.75. Here the pointer is 5 right and 90 below the centre, about 0.009 of a turn short of
    // the full circle, so the value is about 0.991.
    const float start = wheel->ringValue();
    EXPECT_GT(start, 0.95f);
    move(QPoint(95, 190)); // across the bottom, where 0 would be
    // By angle alone this point would read about 0.009. The drag has to stick at 1 so that
    // crossing the seam never flips bright to dark.
    EXPECT_FLOAT_EQ(wheel->ringValue(), 1.0f);
    EXPECT_FLOAT_EQ(hsvOf(*wheel).v, 1.0f);
    move(QPoint(105, 190));
    // Moving back over the seam must return to the same value, so the overshoot leaves no offset
    // behind.
    EXPECT_NEAR(wheel->ringValue(), start, 1e-6);
    move(QPoint(190, 100)); // right of the centre: a quarter turn up from the bottom
    EXPECT_NEAR(wheel->ringValue(), 0.75f, 1e-5);
    release(QPoint(190, 100));
    CoreUITest::saveScreenshot(wheel.get(), QStringLiteral("ColorWheelValueRing"));
}

TEST_F(WheelFixture, NotchesZoomInQuarterOctavesBetweenOneAndSix)
{
    show(ColorWheel::Wheel);
    notch(QPoint(100, 100), 1);
    // Each notch multiplies the zoom by 2^(1/4), about 1.189. Twenty more would reach 2^5.25,
    // about 38, and stop at 6; forty back out stop at 1.
    EXPECT_NEAR(wheel->getZoom(), std::pow(2.0f, 0.25f), 1e-5);
    notch(QPoint(100, 100), 20);
    EXPECT_FLOAT_EQ(wheel->getZoom(), 6.0f);
    notch(QPoint(100, 100), -40);
    EXPECT_FLOAT_EQ(wheel->getZoom(), 1.0f);

    // Pan with Alt, then one more notch out recentres the disc.
    press(QPoint(100, 100), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(wheel->currentDragMode(), unsigned(ColorWheel::DragPan));
    move(QPoint(130, 80));
    release(QPoint(130, 80));
    // Panning works even at zoom 1, so the disc can be off centre without being enlarged.
    EXPECT_NE(wheel->getPanX(), 0.0f);
    // The zoom is already at its lower limit, yet the notch still has an effect: it clears the pan
    // to exactly 0.
    notch(QPoint(100, 100), -1);
    EXPECT_EQ(wheel->getPanX(), 0.0f);
    EXPECT_EQ(wheel->getPanY(), 0.0f);

    notch(QPoint(500, 500), 3);
    EXPECT_FLOAT_EQ(wheel->getZoom(), 1.0f) << "outside the widget: ignored";
}

TEST_F(WheelFixture, SmallBoxZoomResetsTheView)
{
    show(ColorWheel::Wheel);
    // Four quarter octaves double the zoom. The pointer is off centre, so keeping the point
    // beneath it in place requires a pan.
    notch(QPoint(150, 80), 4);
    ASSERT_FLOAT_EQ(wheel->getZoom(), 2.0f);
    EXPECT_NE(wheel->getPanX(), 0.0f) << "zoomed about the pointer";
    QSignalSpy stop(wheel.get(), &ColorWheel::stopDragSignal);
    press(QPoint(100, 100), Qt::MiddleButton);
    EXPECT_EQ(wheel->currentDragMode(), unsigned(ColorWheel::DragBoxZoom));
    // The box is only 2 by 1 pixels, which counts as a plain middle click and restores zoom 1 with
    // no pan. The drag still ends with one stop signal.
    release(QPoint(102, 101), Qt::MiddleButton);
    EXPECT_FLOAT_EQ(wheel->getZoom(), 1.0f);
    EXPECT_EQ(wheel->getPanX(), 0.0f);
    EXPECT_EQ(stop.count(), 1);

    // A real box zooms in on it.
    press(QPoint(90, 90), Qt::MiddleButton);
    move(QPoint(130, 130));
    release(QPoint(130, 130), Qt::MiddleButton);
    // The view starts again at zoom 1, and a 40-pixel box in a 200-pixel wheel suggests 200 / 40 =
    // 5. The bound of 4 leaves room for margins.
    EXPECT_GT(wheel->getZoom(), 4.0f);
}

TEST_F(WheelFixture, HueRingAndSquareIgnoresPressesOutside)
{
    show(ColorWheel::HueRingAndSquare);
    wheel->setHSV(0.4f, 0.5f, 0.5f);
    // These spies live through all the presses below, so their counts add up; the start count of 1
    // after the ring press also confirms that the corner added none.
    QSignalSpy start(wheel.get(), &ColorWheel::startDragSignal);
    QSignalSpy changed(wheel.get(), &ColorWheel::hsvChanged);
    QSignalSpy dragging(wheel.get(), &ColorWheel::draggingSignal);
    press(QPoint(2, 2)); // a corner, outside the ring
    release(QPoint(2, 2));
    EXPECT_EQ(start.count(), 0);
    EXPECT_EQ(dragging.count(), 0);
    EXPECT_FLOAT_EQ(hsvOf(*wheel).h, 0.4f);

    press(QPoint(100 + 90, 100)); // on the ring
    EXPECT_EQ(start.count(), 1);
    EXPECT_NEAR(hsvOf(*wheel).h, 0.0f, 1e-5);
    release(QPoint(190, 100));
    press(QPoint(100, 100)); // the square's centre
    EXPECT_NEAR(hsvOf(*wheel).s, 0.5f, 1e-5);
    EXPECT_NEAR(hsvOf(*wheel).v, 0.5f, 1e-5);
    // Saturation grows to the right and value grows upwards, so a point far to the upper right
    // ends at 1 for both. The drag stays with the square although the pointer has left the widget.
    move(QPoint(400, -300)); // clamped into the square
    EXPECT_FLOAT_EQ(hsvOf(*wheel).s, 1.0f);
    EXPECT_FLOAT_EQ(hsvOf(*wheel).v, 1.0f);
    release(QPoint(400, -300));
    EXPECT_EQ(changed.count(), 0) << "this mode only reports dragging";
    EXPECT_GT(dragging.count(), 0);
    CoreUITest::saveScreenshot(wheel.get(), QStringLiteral("ColorWheelHueRingAndSquare"));
}

TEST(ColorWheel, SettersWrapOnlyWhereTheySay)
{
    ColorWheel wheel(nullptr);
    wheel.setHue(1.25f);
    EXPECT_FLOAT_EQ(hsvOf(wheel).h, 0.25f);
    wheel.setHue(-0.25f);
    EXPECT_FLOAT_EQ(hsvOf(wheel).h, 0.75f);
    // Unlike setHue(), setHSV() stores what it is given. Only getClampedHue() folds the stored
    // 1.25 to 0.25.
    wheel.setHSV(1.25f, 2.0f, -1.0f);
    EXPECT_FLOAT_EQ(hsvOf(wheel).h, 1.25f);
    EXPECT_FLOAT_EQ(wheel.getClampedHue(), 0.25f);
    EXPECT_FLOAT_EQ(hsvOf(wheel).s, 2.0f);
    float h, s, v;
    EXPECT_FALSE(wheel.getHSV(h, s, v));
    // The one call between the false and the true result, so it was the value of -1 that made
    // getHSV() return false.
    wheel.setValue(0);
    EXPECT_TRUE(wheel.getHSV(h, s, v));
}

TEST(ColorWheel, ControlColoursKeepHueForGreysAndBlack)
{
    ColorControl control(nullptr);
    // The test owns the returned wheel. Being declared after the control, it is destroyed before
    // it.
    std::unique_ptr<ColorWheel> wheel(control.createColorWheel());
    control.setColorRGBA(0.2f, 0.8f, 0.2f, 1);
    const Hsv green = hsvOf(*wheel);
    EXPECT_NEAR(green.h, 1.0f / 3, 1e-6);
    control.setColorRGBA(0.5f, 0.5f, 0.5f, 1);
    EXPECT_NEAR(hsvOf(*wheel).h, 1.0f / 3, 1e-6) << "grey keeps the hue";
    EXPECT_FLOAT_EQ(hsvOf(*wheel).s, 0.0f);
    EXPECT_FLOAT_EQ(hsvOf(*wheel).v, 0.5f);
    // The grey step left saturation at 0, so green is set again to give black a saturation worth
    // keeping: 0.6 / 0.8 = 0.75.
    control.setColorRGBA(0.2f, 0.8f, 0.2f, 1);
    control.setColorRGBA(0, 0, 0, 1);
    EXPECT_NEAR(hsvOf(*wheel).h, green.h, 1e-6) << "black keeps hue and saturation";
    EXPECT_FLOAT_EQ(hsvOf(*wheel).s, green.s);
    EXPECT_FLOAT_EQ(hsvOf(*wheel).v, 0.0f);
}

TEST(ColorWheel, CompactWheelDragsRelativeToItsMarker)
{
    ColorControl control(nullptr);
    std::unique_ptr<ColorWheel> wheel(control.createColorWheel());
    control.setColorRGBA(1, 0.5f, 0.5f, 1);
    ASSERT_TRUE(CoreUITest::showAndWait(wheel.get()));
    wheel->grab(); // paints, which places the marker
    const Hsv before = hsvOf(*wheel);
    QWindow *window = wheel->windowHandle();
    // Inside the disc but away from the marker (centre 44.5, r 34.4).
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(30, 60));
    // There is no DragAbsolute here, so the drag moves the marker by the pointer's offset instead
    // of placing it under the pointer.
    EXPECT_EQ(wheel->currentDragMode(), unsigned(ColorWheel::DragHue | ColorWheel::DragSaturation));
    EXPECT_NEAR(hsvOf(*wheel).h, before.h, 1e-4) << "pressing away from the marker does not jump";
    EXPECT_NEAR(hsvOf(*wheel).s, before.s, 1e-4);
    QTest::mouseMove(window, QPoint(30, 110)); // 50 pixels down, a tenth of that on the disc
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(30, 110));
    const Hsv after = hsvOf(*wheel);
    // The 50 pixels become about 5 on the disc. The two differences are summed because the
    // marker's path may change hue, saturation or both.
    EXPECT_GT(std::fabs(after.h - before.h) + std::fabs(after.s - before.s), 0.01f);
    float r = 0, g = 0, b = 0, a = 0;
    control.getColorRGBA(r, g, b, a);
    EXPECT_NE(r, g) << "the control took the wheel's colour";
    CoreUITest::saveScreenshot(wheel.get(), QStringLiteral("ColorWheelCompact"));
}

TEST(ColorWheel, OddSizesAndValuesNeverCrash)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Degenerate sizes leave little or no radius to divide by. There are no expectations in the
    // loop: the test passes by reaching its end.
    for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 300)}) {
        SCOPED_TRACE(size.width());
        for (ColorWheel::DisplayMode mode : {ColorWheel::Wheel, ColorWheel::HueRingAndSquare, ColorWheel::ValueRing}) {
            ColorWheel wheel(nullptr, mode);
            wheel.resize(size);
            wheel.setHSV(nan, nan, nan);
            // A QImage with a zero dimension is null and cannot be painted on, so the target is at
            // least 4 by 4: 0x0 becomes 4x4 and 3x300 becomes 4x300.
            QImage image(QSize(4, 4).expandedTo(size), QImage::Format_ARGB32);
            wheel.render(&image);
            QTest::mousePress(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
            QTest::mouseRelease(&wheel, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
            wheel.setHSV(1e30f, -1e30f, 1e30f);
            wheel.render(&image);
        }
    }
}

TEST(ColorWheel, WheelModeScreenshot)
{
    ColorWheel wheel(nullptr);
    wheel.resize(200, 200);
    wheel.setHSV(0.58f, 0.7f, 0.85f);
    ASSERT_TRUE(CoreUITest::showAndWait(&wheel));
    const QImage image = wheel.grab().toImage();
    CoreUITest::saveScreenshot(&wheel, QStringLiteral("ColorWheel"));
    // At value 0.85 the disc shows through a light shade: the right edge is reddish.
    const QColor rim = image.pixelColor(180, 100);
    // The sampled point is 80 pixels right of the centre, so hue 0 at saturation 80 / 87.3 = 0.92.
    // The bounds are loose because the shade alters the exact colour.
    EXPECT_GT(rim.red(), 150);
    EXPECT_LT(rim.blue(), rim.red() / 2);
}
