/*
 * Covers colour sliders on their own, then the control that shares one colour between sliders, a
 * wheel and a client. Data takes two paths: the control's state setters refresh the attached
 * widgets silently, while edits made through widgets, or through the same slots called directly,
 * change the colour and are reported to the client. A recording client and signal spies tell the
 * two apart. Tests with mouse input show the widget first, because their events are sent through
 * its native window.
 */
#include "ColorControl.h"
#include "ColorSlider.h"
#include "ColorWheel.h"
#include "IColorControlClient.h"
#include "TestSupport.h"
#include "Theme.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using namespace Oberline::UI;
using Oberline::Colour::Color4;

namespace {

// Keeps every reported colour in order. A checkpoint is stored with the number of changes seen so
// far, so "checkpoint 0" proves that it came before the first change.
class RecordingClient : public IColorControlClient
{
public:
    void colorChanged(float r, float g, float b, float a) override { changes << Color4(r, g, b, a); }
    void colorCheckPoint() override { events << QStringLiteral("checkpoint %1").arg(changes.size()); }

    QList<Color4> changes;
    QStringList events;
};

// Exposes the mapping and counts the tick painting of a colour slider.
class ProbeColorSlider : public ColorSlider
{
public:
    using ColorSlider::ColorSlider;
    using Slider::valueToPosition;
    // Counted over all paints since the last reset by a test. The overrides still call the base
    // class, so the painted image is the usual one.
    int ticks = 0;
    int labels = 0;

protected:
    void paintTick(QVector<QLine> &lines, const QRect &slot, int position, int length) override
    {
        ++ticks;
        Slider::paintTick(lines, slot, position, length);
    }
    void paintLabel(QPainter &painter, const QRect *slot, int position, double value) override
    {
        ++labels;
        Slider::paintLabel(painter, slot, position, value);
    }
};

// Clicks through the native window, so the widget must be a top-level one that has been shown;
// otherwise windowHandle() is null.
void pressAt(QWidget &widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow *window = widget.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, at);
}

} // namespace

TEST(ColorSlider, NewSlidersAndTheirRanges)
{
    struct Case
    {
        const char *name;
        ColorUIConstants::Component component;
        // The range of a new slider, then the range after rangeChanged(0, 4). The two-sided
        // components ignore the given minimum and mirror the maximum, which gives -4 to 4.
        double minimum, maximum, minimumAfter, maximumAfter;
        Slider::SliderMode mode;
    };
    const Case cases[] = {
        {"temperature", ColorUIConstants::Temperature, -1, 1, -4, 4, Slider::Logarithmic},
        {"magenta-green", ColorUIConstants::MagentaGreen, -1, 1, -4, 4, Slider::Logarithmic},
        {"red", ColorUIConstants::Red, 0, 1, 0, 4, Slider::Logarithmic},
        {"hue maps linearly", ColorUIConstants::Hue, 0, 1, 0, 4, Slider::Linear},
        {"alpha", ColorUIConstants::Alpha, 0, 1, 0, 4, Slider::Logarithmic},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ColorSlider slider(row.component, Qt::Horizontal);
        EXPECT_EQ(slider.getCompenent(), row.component);
        EXPECT_EQ(slider.minimum(), row.minimum);
        EXPECT_EQ(slider.maximum(), row.maximum);
        EXPECT_EQ(slider.value(), 0);
        EXPECT_EQ(slider.mode(), row.mode);
        // This is the float 0.01f widened to double; a comparison with the double 0.01 would fail.
        EXPECT_EQ(slider.step(), 0.009999999776482582);
        slider.rangeChanged(0, 4);
        EXPECT_EQ(slider.minimum(), row.minimumAfter);
        EXPECT_EQ(slider.maximum(), row.maximumAfter);
    }
    // A linear mapping would put 0.25 at a quarter of the way, so this tells the logarithmic mode
    // from the linear one.
    ProbeColorSlider red(ColorUIConstants::Red, Qt::Horizontal);
    EXPECT_DOUBLE_EQ(red.valueToPosition(0.25, true), 0.5) << "0.25 sits in the middle of a red slider";
}

TEST(ColorSlider, GroovesShowTheirComponent)
{
    struct Case
    {
        const char *name;
        ColorUIConstants::Component component;
        // A default QColor is invalid, so rows that leave this empty take the gradient checks
        // further down.
        QColor solid; // invalid: a gradient
        // Hue runs round the colour circle, so its row expects the same red at both ends.
        QColor atStart; // first gradient stop
        QColor atEnd; // last gradient stop
    };
    const Case cases[] = {
        {"red", ColorUIConstants::Red, kThemeRed, {}, {}},
        {"green", ColorUIConstants::Green, kThemeGreen, {}, {}},
        {"blue", ColorUIConstants::Blue, kThemeBlue, {}, {}},
        {"alpha", ColorUIConstants::Alpha, kThemeGrey, {}, {}},
        {"hue", ColorUIConstants::Hue, {}, QColor(255, 0, 0), QColor(255, 0, 0)},
        {"value", ColorUIConstants::Value, {}, QColor(0, 0, 0), QColor(255, 255, 255)},
        {"temperature: warm to cool", ColorUIConstants::Temperature, {}, QColor(255, 128, 0), QColor(0, 128, 255)},
        {"magenta-green: green to magenta",
         ColorUIConstants::MagentaGreen,
         {},
         QColor(42, 255, 42),
         QColor(213, 0, 213)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ColorSlider slider(row.component, Qt::Horizontal);
        slider.resize(200, 24);
        // grab() paints at once, so a groove that is set up while painting is in place before it
        // is read.
        slider.grab();
        if (row.solid.isValid()) {
            EXPECT_FALSE(slider.usesGradient());
            EXPECT_EQ(slider.color(), row.solid);
            continue;
        }
        ASSERT_TRUE(slider.usesGradient());
        const QGradientStops stops = slider.gradient().stops();
        ASSERT_EQ(stops.size(), 6);
        EXPECT_DOUBLE_EQ(stops.first().first, 0.0);
        EXPECT_DOUBLE_EQ(stops.last().first, 1.0);
        // One step per channel is allowed for rounding from floating point to 8 bits.
        auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
                   && std::abs(a.blue() - b.blue()) <= 1;
        };
        EXPECT_TRUE(near(stops.first().second, row.atStart)) << stops.first().second.name().toStdString();
        EXPECT_TRUE(near(stops.last().second, row.atEnd)) << stops.last().second.name().toStdString();
    }
    // A saturation slider without a control gets no gradient here: its groove is the palette's
    // Light colour.
    ColorSlider saturation(ColorUIConstants::Saturation, Qt::Horizontal);
    saturation.resize(200, 24);
    saturation.grab();
    EXPECT_FALSE(saturation.usesGradient());
    EXPECT_EQ(saturation.color(), saturation.palette().color(QPalette::Light));
}

TEST(ColorSlider, TicksCanBeSwitchedOff)
{
    ProbeColorSlider slider(ColorUIConstants::Hue, Qt::Horizontal);
    slider.resize(200, 24);
    slider.grab();
    EXPECT_GT(slider.ticks, 0);
    EXPECT_GT(slider.labels, 0);
    // Starts the count again, so that the zeros expected below concern only the paint with ticks
    // off.
    slider.ticks = slider.labels = 0;
    slider.setTicksEnabled(false);
    const QImage without = slider.grab().toImage();
    EXPECT_EQ(slider.ticks, 0);
    EXPECT_EQ(slider.labels, 0);
    slider.setTicksEnabled(true);
    EXPECT_NE(slider.grab().toImage(), without) << "the end labels go with the ticks";
}

TEST(ColorControl, FactoriesAttachConfiguredWidgets)
{
    ColorControl control(nullptr);
    // The factories return widgets without a parent, so the test owns them. They are declared
    // after the control and therefore destroyed before it.
    std::unique_ptr<ColorWheel> wheel(control.createColorWheel());
    EXPECT_EQ(wheel->objectName(), QStringLiteral("ColorWheelEmbedded"));
    EXPECT_EQ(wheel->size(), QSize(89, 89));
    EXPECT_EQ(wheel->sizeHint(), QSize(89, 89));
    EXPECT_EQ(wheel->displayMode(), ColorWheel::Compact);
    EXPECT_EQ(wheel->interactionMode(), ColorWheel::Relative);
    EXPECT_FALSE(wheel->getZoomEnabled());

    // Set before the sliders are made, to show that new ones take over the current range. The
    // second call further down shows that existing ones follow a change.
    control.setColorRange(0, 2);
    std::unique_ptr<ColorSlider> red(control.createRedSlider(Qt::Horizontal));
    std::unique_ptr<ColorSlider> temperature(control.createVerticalTemperatureSlider());
    std::unique_ptr<ColorSlider> magentaGreen(control.createVerticalMagentaGreenSlider());
    std::unique_ptr<ColorSlider> value(control.createVerticalValueSlider());
    EXPECT_EQ(red->maximum(), 2);
    EXPECT_EQ(value->maximum(), 2);
    EXPECT_EQ(value->orientation(), Qt::Vertical);
    EXPECT_EQ(temperature->minimum(), -2);
    EXPECT_EQ(temperature->maximum(), 2);
    EXPECT_EQ(magentaGreen->minimum(), -2);
    EXPECT_TRUE(red->areTicksEnabled());
    // One wheel and four sliders; the list holds both kinds of widget.
    EXPECT_EQ(control.controlWidgets().size(), 5);

    control.setColorRange(0, 3);
    EXPECT_EQ(temperature->minimum(), -3);
    EXPECT_EQ(red->maximum(), 3);

    // A destroyed widget leaves the list; an unknown one changes nothing.
    red.reset();
    EXPECT_EQ(control.controlWidgets().size(), 4);
    ColorSlider stranger(ColorUIConstants::Red, Qt::Horizontal);
    control.removeWidget(&stranger);
    EXPECT_EQ(control.controlWidgets().size(), 4);
}

TEST(ColorControl, StateSettersRefreshWidgetsWithoutTellingTheClient)
{
    RecordingClient client;
    ColorControl control(&client);
    std::unique_ptr<ColorSlider> red(control.createRedSlider(Qt::Horizontal));
    std::unique_ptr<ColorSlider> alpha(control.createAlphaSlider(Qt::Horizontal));
    std::unique_ptr<ColorWheel> wheel(control.createColorWheel());
    // The spies show that a refresh from the control changes the widgets without emitting their
    // change signals, which would otherwise come back as edits.
    QSignalSpy redChanged(red.get(), &Slider::valueChanged);
    QSignalSpy wheelChanged(wheel.get(), &ColorWheel::hsvChanged);

    // The value is the largest channel, 0.6, and the saturation is (0.6 - 0.3) / 0.6 = 0.5, as
    // checked on the wheel below.
    control.setColorRGBA(0.6f, 0.3f, 0.3f, 0.5f);
    EXPECT_FLOAT_EQ(red->value(), 0.6f);
    EXPECT_FLOAT_EQ(alpha->value(), 0.5f);
    float h = 0, s = 0, v = 0;
    wheel->getHSV(h, s, v);
    EXPECT_FLOAT_EQ(v, 0.6f);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_EQ(redChanged.count(), 0);
    EXPECT_EQ(wheelChanged.count(), 0);
    EXPECT_TRUE(client.changes.isEmpty());

    // The flag is applied to an alpha slider when it is created and also governs the state
    // setters: the alpha of 0.9 passed below is dropped and 0.5 stays.
    control.setAlphaEnabled(false);
    EXPECT_TRUE(alpha->isEnabled()) << "an existing alpha slider keeps its state";
    std::unique_ptr<ColorSlider> laterAlpha(control.createAlphaSlider(Qt::Horizontal));
    EXPECT_FALSE(laterAlpha->isEnabled());
    control.setColorRGBA(0.1f, 0.2f, 0.3f, 0.9f);
    EXPECT_FLOAT_EQ(control.getColor().a, 0.5f) << "alpha kept while disabled";
    // The default colour follows the same rule: its alpha stays at the initial 1 although 0.1 is
    // passed, while the red slider takes its new default.
    control.setDefaultColorRGBA(1, 1, 1, 0.1);
    EXPECT_FLOAT_EQ(control.getDefaultColor().a, 1.0f);
    EXPECT_FLOAT_EQ(red->getDefaultValue(), 1.0f);

    control.alphaChanged(0.25);
    EXPECT_FLOAT_EQ(control.getColor().a, 0.25f) << "edits through widgets change alpha regardless";
    control.rgbaChanged(0.1, 0.2, 0.3, 0.75);
    EXPECT_FLOAT_EQ(control.getColor().a, 0.75f);
    // Only alphaChanged and rgbaChanged were reported; none of the state setters above counts.
    EXPECT_EQ(client.changes.size(), 2);
    float r = 0, g = 0, b = 0, a = 0;
    control.getColorRGBA(r, g, b, a);
    EXPECT_FLOAT_EQ(g, 0.2f);
}

TEST(ColorControl, ComponentEditsKeepTheOtherCoordinates)
{
    RecordingClient client;
    ColorControl control(&client);
    control.setColorRGBA(0.5f, 0.5f, 0.5f, 1);
    // With saturation 0 the hue has no meaning, so changing the value must move all channels
    // together.
    control.valueChanged(0.8);
    EXPECT_FLOAT_EQ(control.getColor().r, 0.8f);
    EXPECT_FLOAT_EQ(control.getColor().g, 0.8f) << "grey stays grey";

    // This colour has a temperature of 0.4, which matches blue minus red, and a magenta-green of
    // 0. Only the intensity is edited next, so both must survive.
    control.setColorRGBA(0.2f, 0.4f, 0.6f, 1);
    control.intensityChanged(0.5);
    float t = 0, m = 0, i = 0;
    control.getColor().getTMI(&t, &m, &i);
    EXPECT_NEAR(t, 0.4f, 1e-6);
    EXPECT_NEAR(m, 0.0f, 1e-6);
    EXPECT_NEAR(i, 0.5f, 1e-6);
    // Each edit replaces one coordinate and keeps the other two, so both new values and the
    // earlier intensity of 0.5 are found together afterwards.
    control.temperatureChanged(-0.2);
    control.magentaGreenChanged(0.1);
    control.getColor().getTMI(&t, &m, &i);
    EXPECT_NEAR(t, -0.2f, 1e-6);
    EXPECT_NEAR(m, 0.1f, 1e-6);
    EXPECT_NEAR(i, 0.5f, 1e-6);

    control.hsvChanged(0, 1, 1);
    // Red is in the top byte and alpha in the lowest, so this is opaque full red.
    EXPECT_EQ(client.changes.last().toRGBA32(), 0xFF0000FFu);
    control.redChanged(0.5);
    control.greenChanged(0.25);
    control.blueChanged(0.125);
    // 0.5 and 0.125 are exact in binary, so a plain comparison is enough. Red is still present
    // after the later edits of green and blue.
    EXPECT_EQ(client.changes.last().r, 0.5f);
    EXPECT_EQ(client.changes.last().b, 0.125f);
    // One report for each of the eight slot calls since the start; the two setColorRGBA calls add
    // none.
    EXPECT_EQ(client.changes.size(), 8);
}

TEST(ColorControl, DraggingASliderChecksPointsOnceThenReportsEveryChange)
{
    RecordingClient client;
    ColorControl control(&client);
    control.setColorRange(0, 1);
    std::unique_ptr<ColorSlider> red(control.createRedSlider(Qt::Horizontal));
    std::unique_ptr<ColorSlider> green(control.createGreenSlider(Qt::Horizontal));
    // With a width of 255 the columns run from 0 to 254, so the press at 127 hits the exact
    // middle.
    red->resize(255, 24);
    ASSERT_TRUE(CoreUITest::showAndWait(red.get()));

    QWindow *window = red->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(127, 12));
    // Four moves, at 140, 160, 180 and 200. Together with the press they make the five changes
    // expected below; the release at the last position adds none.
    for (int x = 140; x <= 200; x += 20)
        QTest::mouseMove(window, QPoint(x, 12));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 12));
    // A single checkpoint for the whole drag, taken before the press changes the colour, so that
    // one step can undo all of it.
    ASSERT_EQ(client.events, QStringList({QStringLiteral("checkpoint 0")}));
    ASSERT_EQ(client.changes.size(), 5);
    EXPECT_DOUBLE_EQ(client.changes.first().r, 0.25f) << "the middle of a red slider is 0.25";
    EXPECT_GT(client.changes.last().r, client.changes.first().r);
    EXPECT_FLOAT_EQ(green->value(), 0) << "other components untouched";
    EXPECT_FLOAT_EQ(red->value(), client.changes.last().r);

    // Ctrl resets to the default once; a second time there is nothing to reset.
    control.setDefaultColorRGBA(0.5, 0, 0, 1);
    // Created after the drag, so that it counts only the resets.
    QSignalSpy changed(red.get(), &Slider::valueChanged);
    // With Ctrl held the position does not matter: the value becomes 0.5, not the one that belongs
    // to x 30.
    pressAt(*red, QPoint(30, 12), Qt::ControlModifier);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(changed.at(0).at(0).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(red->value(), 0.5);
    EXPECT_FLOAT_EQ(control.getColor().r, 0.5f);
    // The slider already has its default value, so no further signal may appear.
    pressAt(*red, QPoint(60, 12), Qt::ControlModifier);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ColorControl, WidgetsOutliveTheirControl)
{
    // On the heap, so that the control can be destroyed while its widgets are still in use.
    auto control = std::make_unique<ColorControl>(nullptr);
    control->setColorRGBA(0.3f, 0.6f, 0.9f, 1);
    std::unique_ptr<ColorSlider> blue(control->createBlueSlider(Qt::Horizontal));
    std::unique_ptr<ColorWheel> wheel(control->createColorWheel());
    EXPECT_FLOAT_EQ(blue->value(), 0.9f);
    control.reset();
    EXPECT_EQ(blue->colorControl(), nullptr);
    // Without a control the slider falls back to opaque black, so widgets need a check for a null
    // control before they use it.
    EXPECT_EQ(blue->getColorFromControl().toRGBA32(), 0x000000FFu);
    // The old blue of 0.9 stays until the slider is refreshed, which then reads 0 from the
    // fallback colour.
    blue->updateFromControl();
    EXPECT_EQ(blue->value(), 0);
    wheel->updateFromControl();
    float h = 0, s = 0, v = 0;
    EXPECT_TRUE(wheel->getHSV(h, s, v)) << "black: value 0";
}

TEST(ColorControl, PanelScreenshot)
{
    ColorControl control(nullptr);
    control.setColorRGBA(0.85f, 0.45f, 0.2f, 0.8f);
    control.setDefaultColorRGBA(0.5, 0.5, 0.5, 1);
    control.setColorRange(0, 1);

    // Declared after the control, so the panel and the widgets it comes to own are destroyed
    // first.
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("Colour"));
    auto *row = new QHBoxLayout(&panel);
    auto *left = new QVBoxLayout;
    // Has no parent yet. The layout it is added to passes it to the panel once that layout is
    // itself part of the panel's layout.
    ColorWheel *wheel = control.createColorWheel();
    left->addWidget(wheel);
    auto *grid = new QGridLayout;
    const QList<QPair<QString, ColorSlider *>> sliders = {
        {QStringLiteral("R"), control.createRedSlider(Qt::Horizontal)},
        {QStringLiteral("G"), control.createGreenSlider(Qt::Horizontal)},
        {QStringLiteral("B"), control.createBlueSlider(Qt::Horizontal)},
        {QStringLiteral("A"), control.createAlphaSlider(Qt::Horizontal)},
    };
    for (int i = 0; i < sliders.size(); ++i) {
        grid->addWidget(new QLabel(sliders[i].first), i, 0);
        sliders[i].second->setMinimumHeight(24);
        grid->addWidget(sliders[i].second, i, 1);
    }
    left->addLayout(grid);
    // Only now does the left column belong to a layout installed on the panel, and its widgets
    // become the panel's children.
    row->addLayout(left);
    for (ColorSlider *slider :
         {control.createVerticalValueSlider(), control.createVerticalIntensitySlider(),
          control.createVerticalTemperatureSlider(), control.createVerticalMagentaGreenSlider()}) {
        slider->setMinimumWidth(28);
        row->addWidget(slider);
    }
    panel.resize(420, 240);
    ASSERT_TRUE(CoreUITest::showAndWait(&panel));
    // The layout may stretch the sliders, but the wheel has to keep its fixed size.
    EXPECT_EQ(wheel->size(), QSize(89, 89));
    CoreUITest::saveScreenshot(&panel, QStringLiteral("ColorControlPanel"));
    // One wheel, four horizontal sliders and four vertical ones; being moved to the panel does not
    // detach them from the control.
    EXPECT_EQ(control.controlWidgets().size(), 9);
}
