// A later start hands its project to the program that runs, under a real
// window manager: the window comes back from being minimised, in front and
// with the keyboard, showing the project handed over.
#include "JourneySupport.h"

#include <QProcess>
#include <QStandardPaths>

using namespace AppRun;

namespace {

// Runs the program under a real openbox, so that minimising, raising and giving the keyboard are a
// window manager's doing. SetUp has the manager up before the test starts any program. The test
// then minimises the window on a first project and starts a second process on another project.
// That process must end by itself, and the first one's window must show the second project.
class CanvasHandOverRun : public JourneyTest
{
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        ASSERT_FALSE(manager.isEmpty()) << "no window manager: .ci/packages.txt installs openbox";
        m_manager.setProcessChannelMode(QProcess::MergedChannels);
        m_manager.start(manager, QStringList());
        ASSERT_TRUE(m_manager.waitForStarted(10000));
        // A started process may not manage windows yet, so this polls for the manager itself.
        ASSERT_TRUE(waitFor([&] { return input.hasWindowManager(); }, 20000))
            << "the window manager did not come up: " << m_manager.readAll().toStdString();
    }
    void TearDown() override
    {
        // This also runs when SetUp failed; on a manager that never started, both calls do
        // nothing.
        m_manager.terminate();
        m_manager.waitForFinished(10000);
        input.clearWindowManagerMarks();
    }

    QProcess m_manager;
};

} // namespace

TEST_F(CanvasHandOverRun, AProjectHandedToAMinimisedWindowBringsItBackInFront)
{
    const QString first = copySample(QStringLiteral("First"));
    const QString second = copySample(QStringLiteral("Second"));
    ASSERT_FALSE(first.isEmpty()) << journeySampleOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(startOn(first));
    EXPECT_TRUE(waitFor([&] { return input.activeWindowTitle() == title; }, 20000))
        << input.activeWindowTitle().toStdString();

    // Minimised as its title bar's button does: the window leaves the screen.
    ASSERT_TRUE(input.minimiseWindowTitled(kTitleSuffix));
    // Only a window that has really gone can prove below that it was brought back.
    ASSERT_TRUE(windowGone(title)) << input.windowTitles().join(QStringLiteral(", ")).toStdString();
    shot(QStringLiteral("AppHandOverMinimised"));

    AppProcess later(folder, {second + QStringLiteral("/Project.hulm")});
    ASSERT_TRUE(later.process().waitForFinished(30000));
    EXPECT_EQ(later.process().exitCode(), 0) << later.standardError().toStdString();

    const QString handed = second + kTitleSuffix;
    EXPECT_TRUE(windowShown(handed, 30000)) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                                            << shot(QStringLiteral("AppHandOverNotShown")).toStdString();
    // Read before focusWindowTitled below, which asks for the focus itself and would hide a window
    // left behind.
    EXPECT_TRUE(waitFor([&] { return input.activeWindowTitle() == handed; }, 20000))
        << "active: " << input.activeWindowTitle().toStdString();
    EXPECT_TRUE(input.focusWindowTitled(kTitleSuffix));
    EXPECT_TRUE(screenSettles(window()));
    const QImage screen = grabScreen();
    saveScreenshot(screen, QStringLiteral("AppHandOverBroughtBack"));
    // A blank window of one colour would fail this.
    EXPECT_GT(distinctColours(screen, window()), 16) << "the window is drawn";
    title = handed;
    quitAndCheckLog();
}
