/*
 * Tests the small widgets one at a time: the frame counter, the GL widget's requested format, the
 * slider, the vector editor and the script console. The counter is driven with given times through
 * lapAt, so its results don't depend on the speed of the machine. The value widgets are checked in
 * both directions, from setValue to the inner Qt controls and from those controls back to the
 * value and its signal. Odd numbers such as NaN and huge values are included because the inner
 * controls can't hold them.
 */
#include "ui/FpsCounter.h"
#include "ui/GLWidget.h"
#include "ui/OpenGL_3_2_Core_QGLContext.h"
#include "ui/ScriptConsole.h"
#include "ui/Slider.h"
#include "ui/Vector4DWidget.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Oberline::Zel;

TEST(FpsCounter, PublishesOncePerSecondWindow)
{
    FpsCounter counter(nullptr, true);
    ASSERT_NE(counter.label(), nullptr);
    EXPECT_EQ(counter.label()->text(), "00.0000 fps, 00.0000 ms/frame");
    // The argument is the time in milliseconds since the window began. The sixtieth lap falls
    // exactly on 1000, and a window closes only when that mark is passed, so nothing is published
    // yet.
    for (int i = 1; i <= 60; ++i)
        counter.lapAt(i * 1000 / 60);
    EXPECT_EQ(counter.fps(), 0.0f);
    EXPECT_EQ(counter.msPerFrame(), 0.0f);
    // This is lap 61, at 1016 ms: 61 * 1000 / 1016 = 60.0394 fps and 1016 / 61 = 16.6557 ms per
    // frame.
    counter.lapAt(1016);
    EXPECT_NEAR(counter.fps(), 60.04, 0.01);
    EXPECT_NEAR(counter.msPerFrame(), 16.66, 0.01);
    EXPECT_EQ(counter.label()->text(), "60.0394 fps, 16.6557 ms/frame");

    // A new window has begun: its laps publish only past 1000 ms again.
    counter.lapAt(500);
    EXPECT_NEAR(counter.fps(), 60.04, 0.01);
    // restart drops the lap counted at 500 ms but keeps the published figures, so a display
    // doesn't fall back to zero.
    counter.restart();
    EXPECT_NEAR(counter.fps(), 60.04, 0.01);
    counter.lapAt(1000);
    EXPECT_NEAR(counter.fps(), 60.04, 0.01);
    counter.lapAt(1001);
    // Two laps since the restart, at 1000 and 1001. Had the lap at 500 been kept, three would
    // count and the result would be near 3 fps.
    EXPECT_NEAR(counter.fps(), 2 * 1000.0 / 1001.0, 1e-4);
    EXPECT_NEAR(counter.msPerFrame(), 500.5, 1e-3);
}

TEST(FpsCounter, MeasuresWithoutALabel)
{
    FpsCounter plain;
    EXPECT_EQ(plain.label(), nullptr);
    // A single lap can close a window: one frame in 2000 ms is 0.5 fps.
    plain.lapAt(2000);
    EXPECT_FLOAT_EQ(plain.fps(), 0.5f);

    FpsCounter labelled(nullptr, true);
    // The label may be deleted by others, for example along with a parent widget. The counter has
    // to notice, return null from label() and go on measuring.
    delete labelled.label();
    EXPECT_EQ(labelled.label(), nullptr);
    labelled.lapAt(1500);
    EXPECT_NEAR(labelled.fps(), 1000.0 / 1500.0, 1e-6);

    FpsCounter live;
    // lap() uses the real clock. Called right after construction it is far below one second, so
    // nothing is published.
    live.lap();
    EXPECT_EQ(live.fps(), 0.0f);
}

TEST(GLWidget, AsksForA32CoreContext)
{
    GLWidget widget;
    ASSERT_NE(widget.context(), nullptr);
    // The requested format is compared, not the granted one, since what the driver grants varies
    // between machines.
    const QGLFormat requested = widget.context()->requestedFormat();
    EXPECT_EQ(requested.majorVersion(), 3);
    EXPECT_EQ(requested.minorVersion(), 2);
    EXPECT_EQ(requested.profile(), QGLFormat::CoreProfile);
    EXPECT_TRUE(requested.testOption(QGL::NoDeprecatedFunctions));
    EXPECT_TRUE(requested.doubleBuffer());
    // indexOfSignal expects the normalised signature and gives -1 if the signal is missing, so
    // string-based connections rely on this exact spelling.
    EXPECT_GE(widget.metaObject()->indexOfSignal("requestRerender()"), 0);
    EXPECT_STREQ(widget.metaObject()->className(), "Oberline::Zel::GLWidget");

    // A format passed in replaces the 3.2 core default entirely; the profile isn't forced onto it.
    QGLFormat own;
    own.setVersion(2, 1);
    GLWidget given(own);
    EXPECT_EQ(given.context()->requestedFormat().majorVersion(), 2);
    EXPECT_EQ(given.context()->requestedFormat().profile(), QGLFormat::NoProfile);

    const QGLFormat core = OpenGL_3_2_Core_QGLContext::coreFormat();
    const QGLFormat plain;
    // coreFormat changes the version and profile while samples and depth stay at Qt's defaults.
    EXPECT_EQ(core.samples(), plain.samples());
    EXPECT_EQ(core.depth(), plain.depth());
}

TEST(Slider, PositionFollowsValueAndStep)
{
    Slider slider;
    auto *track = slider.findChild<QSlider *>();
    auto *text = slider.findChild<QLineEdit *>();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(text, nullptr);
    // The text field is for display; values are entered through the track.
    EXPECT_FALSE(text->isEnabled());
    slider.setSingleStep(0.01);
    slider.setMaximum(1.0);
    slider.setMinimum(0.0);
    QSignalSpy changes(&slider, &Slider::valueChanged);
    slider.setValue(0.5);
    EXPECT_EQ(track->value(), 50);
    EXPECT_EQ(text->text(), "0.5");
    changes.clear();

    // Moving the track sets the value to position times step, 73 * 0.01, and emits once.
    track->setValue(73);
    EXPECT_DOUBLE_EQ(slider.value(), 0.73);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_DOUBLE_EQ(changes.at(0).at(0).toDouble(), 0.73);

    // 0.256 / 0.01 is 25.6, which rounds to position 26. The track moves there and reports back,
    // so the value becomes 26 * 0.01 = 0.26.
    slider.setValue(0.256);
    EXPECT_EQ(track->value(), 26);
    EXPECT_DOUBLE_EQ(slider.value(), 0.26);
    changes.clear();
    // The same call again finds the track already at 26. QSlider emits nothing for an unchanged
    // position, so the exact 0.256 stays and no signal follows.
    slider.setValue(0.256);
    EXPECT_DOUBLE_EQ(slider.value(), 0.256);
    EXPECT_EQ(changes.count(), 0);

    // The step changes the meaning of each position, so the track's range is worked out anew: 1.0
    // / 0.1 gives 10.
    slider.setSingleStep(0.1);
    EXPECT_EQ(track->minimum(), 0);
    EXPECT_EQ(track->maximum(), 10);
    // The track stood at 26 and was clamped to 10, which set the value.
    EXPECT_DOUBLE_EQ(slider.value(), 1.0);

    // Keys move the track one step at a time.
    slider.show();
    track->setFocus();
    const int before = track->value();
    QTest::keyClick(track, Qt::Key_Left);
    EXPECT_EQ(track->value(), before - 1);
    EXPECT_DOUBLE_EQ(slider.value(), (before - 1) * 0.1);
}

// toPosition must always give an int. Converting a double that doesn't fit is undefined in C++, so
// large quotients stop at the int limits and NaN becomes 0. Halves round away from zero: 0.125 /
// 0.01 is 12.5 and gives 13. A step of zero makes the quotient infinite, which ends at the
// maximum.
TEST(Slider, PositionsOfOddValues)
{
    struct Row
    {
        const char *name;
        double value;
        double step;
        int expected;
    };
    const Row rows[] = {
        {"half away from zero", 0.125, 0.01, 13},
        {"negative half", -0.125, 0.01, -13},
        {"NaN", std::nan(""), 0.01, 0},
        {"huge", 1e300, 0.01, std::numeric_limits<int>::max()},
        {"huge negative", -1e300, 0.01, std::numeric_limits<int>::min()},
        {"zero step", 1.0, 0.0, std::numeric_limits<int>::max()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Slider::toPosition(row.value, row.step), row.expected);
    }
    Slider slider;
    slider.setMaximum(1.0);
    slider.setValue(std::nan(""));
    EXPECT_EQ(slider.findChild<QSlider *>()->value(), 0);
}

TEST(Vector4DWidget, ShowsTheGivenValuesWithinItsRange)
{
    // -1 and 120 lie outside the 0 to 99.99 a new QDoubleSpinBox allows, so the widget must widen
    // the range before setting values. With two decimals 0.333 is shown as 0.33.
    Vector4DWidget widget(QVariant::fromValue(QVector4D(-1.0f, 2.5f, 120.0f, 0.333f)));
    auto *grid = qobject_cast<QGridLayout *>(widget.layout());
    ASSERT_NE(grid, nullptr);
    std::vector<double> shown;
    for (int i = 0; i < 4; ++i)
        shown.push_back(qobject_cast<QDoubleSpinBox *>(grid->itemAtPosition(0, i)->widget())->value());
    EXPECT_EQ(shown, (std::vector<double>{-1.0, 2.5, 120.0, 0.33}));

    QSignalSpy changes(&widget, &Vector4DWidget::valueChanged);
    auto *first = qobject_cast<QDoubleSpinBox *>(grid->itemAtPosition(0, 0)->widget());
    EXPECT_DOUBLE_EQ(first->singleStep(), 0.1);
    widget.show();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Up);
    ASSERT_EQ(changes.count(), 1);
    const QVector4D emitted = changes.at(0).at(0).value<QVector4D>();
    EXPECT_FLOAT_EQ(emitted.x(), -0.9f);
    // The emitted vector is read from the four editors, so editing x also replaces the untouched w
    // of 0.333 by the displayed 0.33.
    EXPECT_FLOAT_EQ(emitted.w(), 0.33f);

    // Components are limited to plus or minus 1e9 and NaN turns into 0. A variant that holds no
    // vector gives the zero vector.
    Vector4DWidget odd(QVariant::fromValue(QVector4D(std::nanf(""), 1e12f, -1e12f, 0.0f)));
    EXPECT_EQ(odd.value(), QVector4D(0.0f, 1e9f, -1e9f, 0.0f));
    Vector4DWidget notAVector(QVariant(QStringLiteral("text")));
    EXPECT_EQ(notAVector.value(), QVector4D());
}

TEST(ScriptConsole, PressEvaluatesAtOnce)
{
    ScriptConsole console;
    auto *button = console.findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Evaluate");
    console.show();
    QSignalSpy evaluated(&console, &ScriptConsole::evaluateScript);
    // Evaluation happens on press. The release is sent separately to show that it doesn't evaluate
    // a second time.
    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_EQ(evaluated.count(), 1);
    EXPECT_EQ(evaluated.at(0).at(0).toString(), "");
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(evaluated.count(), 1);

    // evaluate() sends the text as it stands, line break included, without needing the button.
    console.setScript("print(1)\nprint(2)");
    console.evaluate();
    EXPECT_EQ(evaluated.at(1).at(0).toString(), "print(1)\nprint(2)");
}
