// The 3D edit mode's window commands from their keys in the real program:
// full screen with its hiding buttons and the Escape that leaves it.
#include "SlxRunSupport.h"

using namespace AppRun;

namespace {

// The project with its one look, "Original", whose part is red.
class SlxWindowCommandsRun : public SlxRunFixture
{
protected:
    void SetUp() override { writeTheProject({}); }

    // The column of buttons in the viewer's top right corner, with no panel
    // open.
    QRect buttons() const
    {
        const QRect frame = input.frameOfWindowTitled(QStringLiteral(" - Hueloom"));
        return QRect(frame.right() - 45, frame.top() + 25, 40, 110);
    }

    // How tall the buttons' light grey shows over the viewer's black.
    int buttonPixels() const
    {
        const QRect lit = matching(grabScreen(), buttons(), [](const QColor &c) { return c.lightness() > 150; });
        return lit.isEmpty() ? 0 : lit.height();
    }

    bool buttonsShown(int timeoutMs = 10000)
    {
        return waitFor([&] { return buttonPixels() > 60; }, timeoutMs);
    }
    bool buttonsHidden(int timeoutMs = 10000)
    {
        return waitFor([&] { return buttonPixels() == 0; }, timeoutMs);
    }

    void press(const char *key, const QStringList &modifiers = {})
    {
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        input.key(key, modifiers);
    }
};

} // namespace

// Ctrl+Shift+F: with no panel open the buttons go once the pointer rests
// and come back when it moves over the viewer; Escape leaves full screen
// and the buttons then stay. Nothing of the project changes.
TEST_F(SlxWindowCommandsRun, FullScreenHidesTheButtonsAndEscapeLeavesIt)
{
    enterEditMode(QStringLiteral("AppSlxFullScreenEntered"));
    if (HasFatalFailure())
        return;
    // The pointer away from the viewer, where the double click left it.
    const QPoint rest = band.center();
    ASSERT_TRUE(buttonsShown())
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxFullScreenNoButtons")).toStdString();
    // Escape outside full screen does nothing.
    press("Escape");
    EXPECT_FALSE(buttonsHidden(3000))
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxEscapeOutside")).toStdString();

    press("f", {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    const bool hidden = buttonsHidden();
    QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxFullScreenHidden"));
    ASSERT_TRUE(hidden) << path.toStdString();
    input.move(rest);
    const bool back = buttonsShown();
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxFullScreenMoved"));
    EXPECT_TRUE(back) << "a move over the viewer shows them " << path.toStdString();
    EXPECT_TRUE(buttonsHidden()) << "and they go again";

    press("Escape");
    input.move(rest + QPoint(20, 0));
    EXPECT_TRUE(buttonsShown());
    EXPECT_FALSE(buttonsHidden(4000)) << "full screen left for good "
                                      << saveScreenshot(grabScreen(), QStringLiteral("AppSlxEscapeLeft")).toStdString();
    saveScreenshot(grabScreen(), QStringLiteral("AppSlxFullScreenLeft"));

    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    input.key("w", {QStringLiteral("Control_L")});
    EXPECT_TRUE(editorGone()) << "full screen is no change to ask about";
    EXPECT_EQ(contents(project), original);
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxFullScreenQuitting"));
}
