/*
 * Checks the window helpers in WidgetUtils, which switch full screen, place windows and set the
 * tool window style, and the list kept by FloatingWindowRegistry. The placement tests take their
 * expected positions from the available area of the primary screen, so they adapt to its size.
 * Each case uses a fresh window, so no position carries over from one row to the next.
 */
#include "WidgetUtils.h"
#include "FloatingWindowRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using Oberline::UI::FloatingWindowRegistry;
using Oberline::UI::WidgetUtils;

namespace {
QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}
} // namespace

TEST(WidgetUtils, FullscreenOfNothingIsFalseAndSwitchingItDoesNothing)
{
    // Null windows are accepted by the three functions; for the last two, returning without a
    // crash is the whole check.
    EXPECT_FALSE(WidgetUtils::GetFullscreen(nullptr));
    WidgetUtils::SetFullscreen(nullptr, true, nullptr);
    WidgetUtils::ToggleFullscreen(nullptr, nullptr);
}

TEST(WidgetUtils, FullscreenTogglesTheWindowState)
{
    QWidget window;
    window.resize(300, 200);
    ASSERT_TRUE(CoreUITest::showAndWait(&window));
    EXPECT_FALSE(WidgetUtils::GetFullscreen(&window));
    WidgetUtils::ToggleFullscreen(&window, nullptr);
    EXPECT_TRUE(WidgetUtils::GetFullscreen(&window));
    // Asking for the state the window is already in must keep it, unlike the toggle before and
    // after.
    WidgetUtils::SetFullscreen(&window, true, nullptr);
    EXPECT_TRUE(WidgetUtils::GetFullscreen(&window));
    WidgetUtils::ToggleFullscreen(&window, nullptr);
    EXPECT_FALSE(WidgetUtils::GetFullscreen(&window));
    EXPECT_GE(window.frameGeometry().top(), screenArea().top());
}

TEST(WidgetUtils, MoveNotObscuringPullsWindowsBackOntoTheScreen)
{
    const QRect area = screenArea();
    struct Case
    {
        const char *name;
        QPoint start;
        QPoint expected;
    };
    // The window is 200 x 100. QRect::right() is the last column inside the area, so an x of
    // right() - 200 puts the window's last column at right() - 1, just inside the screen. The
    // vertical case works the same way.
    const Case cases[] = {
        {"fits: not moved", QPoint(100, 100), QPoint(100, 100)},
        {"past the right edge", QPoint(area.right() - 50, 100), QPoint(area.right() - 200, 100)},
        {"past the bottom edge", QPoint(100, area.bottom() - 10), QPoint(100, area.bottom() - 100)},
        {"past both", QPoint(area.right() - 1, area.bottom() - 1), QPoint(area.right() - 200, area.bottom() - 100)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.resize(200, 100);
        window.move(row.start);
        WidgetUtils::MoveWidgetNotObscuringWidget(&window, nullptr);
        // The test does not show the window itself, so the helper has to do it.
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.pos(), row.expected);
    }
}

TEST(WidgetUtils, MoveNotObscuringPlacesTheWindowBelowAnother)
{
    QWidget anchor;
    anchor.setGeometry(300, 200, 120, 40);
    ASSERT_TRUE(CoreUITest::showAndWait(&anchor));
    QWidget window;
    window.resize(100, 80);
    WidgetUtils::MoveWidgetNotObscuringWidget(&window, &anchor);
    // The anchor is 40 high, so its local point (0, 40) is just below its bottom left corner.
    // Mapping it to the screen keeps the check right wherever the window system put the anchor.
    EXPECT_EQ(window.pos(), anchor.mapToGlobal(QPoint(0, 40)));
}

TEST(WidgetUtils, MoveNearRectKeepsClearOfTheRect)
{
    const QRect area = screenArea();
    ASSERT_EQ(area.topLeft(), QPoint(0, 0)) << "the cases assume a screen at the origin";
    struct Case
    {
        const char *name;
        QRect rect;
        QPoint expected;
    };
    // The window is 200 x 100; the zone is the rect grown by 20.
    const Case cases[] = {
        {"left of the zone, a third of its height up", QRect(600, 400, 100, 50), QPoint(380, 347)},
        {"no room on the left: right of the zone", QRect(50, 400, 100, 50), QPoint(169, 347)},
        {"never closer than 26 to the top", QRect(600, 0, 100, 10), QPoint(380, 26)},
        {"room only above", QRect(0, area.bottom() - 143, area.width(), 50), QPoint(0, area.bottom() - 143 - 130)},
        {"no room anywhere: left where it was", area, QPoint(300, 300)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.resize(200, 100);
        window.move(300, 300);
        // Passes a copy, so the check after the call can show that the helper left the caller's
        // rectangle unchanged.
        QRect rect = row.rect;
        WidgetUtils::MoveWidgetNearRect(&window, rect);
        EXPECT_EQ(window.pos(), row.expected);
        EXPECT_EQ(rect, row.rect);
    }
}

TEST(WidgetUtils, FloatingWindowStyleMakesAToolWindow)
{
    QWidget window;
    WidgetUtils::SetFloatingWindowStyle(&window, nullptr);
    // windowType() masks out the hint bits, so this comparison holds although the maximize flag is
    // set as well.
    EXPECT_EQ(window.windowType(), Qt::Tool);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.testAttribute(Qt::WA_MacAlwaysShowToolWindow));
}

TEST(FloatingWindowRegistry, ListsEachWindowOnceAndForgetsDestroyedOnes)
{
    FloatingWindowRegistry registry;
    auto *a = new QWidget;
    auto *b = new QWidget;
    // Declared after the registry, so it is destroyed while the registry still exists.
    QWidget c;
    registry.addWindow(a);
    registry.addWindow(a);
    registry.addWindow(b);
    registry.addWindow(&c);
    EXPECT_EQ(registry.windowList(), QList<QWidget *>({a, b, &c}));

    // Nobody calls removeWindow() for a: the registry has to notice the destruction itself, or its
    // list would keep a dangling pointer.
    delete a;
    EXPECT_EQ(registry.windowList(), QList<QWidget *>({b, &c}));

    registry.removeWindow(b);
    EXPECT_EQ(registry.windowList(), QList<QWidget *>({&c}));
    delete b; // no longer watched
    EXPECT_EQ(registry.windowList(), QList<QWidget *>({&c}));
}
