// The 3D edit mode's own panels and bars, driven by keys and the pointer in
// the real program: what the status bar offers, the material picker over the
// black viewer, the lights panel without a light, the undo stack's way back
// to the saved state and the render dialog's fields.
#include "SlxRunSupport.h"

using namespace AppRun;

namespace {

// The project with its one look, "Original", whose part is red.
class SlxPanelsRun : public SlxRunFixture
{
protected:
    void SetUp() override { writeTheProject({}); }

    // The canvas window's status bar: its bottom row of pixels.
    QRect statusBar() const
    {
        const QRect frame = input.frameOfWindowTitled(QStringLiteral(" - Hueloom"));
        return QRect(frame.left(), frame.bottom() - 21, frame.width(), 20);
    }

    // Leaves the edit mode by the canvas window's shortcut when nothing
    // asks, and ends the program.
    void leaveAndQuit(const QString &shot)
    {
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        input.key("w", {QStringLiteral("Control_L")});
        const bool gone = editorGone();
        ASSERT_TRUE(gone) << input.windowTitles().join(", ").toStdString() << " "
                          << saveScreenshot(grabScreen(), shot + QStringLiteral("NotLeft")).toStdString();
        quitWithoutSavingTheCanvas(shot + QStringLiteral("Quitting"));
    }
};

// The lowest red on the screen's middle: the red material's thumbnail in
// the material picker under the part.
QRect redThumbnailOf(const QImage &screen)
{
    const QRect band(screen.width() / 4, 0, screen.width() / 2, 1);
    for (int y = screen.height() * 9 / 10; y > screen.height() / 2; --y) {
        if (redPart(screen, band.translated(0, y)).isEmpty())
            continue;
        const QRect row = redPart(screen, band.translated(0, y - 10));
        return QRect(row.left(), y - 20, row.width(), 20);
    }
    return QRect();
}

} // namespace

// In the edit mode the status bar lists the 3D editor's keys, not the
// canvas tools that do nothing there; back on the canvas it lists those again.
TEST_F(SlxPanelsRun, TheStatusBarShowsTheEditorsOwnKeysInTheEditMode)
{
    enterEditMode(QStringLiteral("AppSlxHintsEntered"));
    if (HasFatalFailure())
        return;
    const QRect bar = statusBar();
    ASSERT_GT(bar.width(), 200);
    const QImage editing = grabScreen();
    saveScreenshot(editing.copy(bar), QStringLiteral("AppSlxHintsEditBar"));
    // The bar holds text: far more than its grey and a border line.
    EXPECT_GT(distinctColours(editing, bar), 8) << saveScreenshot(editing, QStringLiteral("AppSlxHintsNoBar")).toStdString();

    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    input.key("w", {QStringLiteral("Control_L")});
    ASSERT_TRUE(editorGone()) << input.windowTitles().join(", ").toStdString();
    screenSettles(bar);
    const QImage canvas = grabScreen();
    saveScreenshot(canvas.copy(bar), QStringLiteral("AppSlxHintsCanvasBar"));
    EXPECT_GT(changedPixels(editing, canvas, bar), 100)
        << "the same hints on the canvas and in the edit mode "
        << saveScreenshot(canvas, QStringLiteral("AppSlxHintsLeft")).toStdString();
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxHintsQuitting"));
}

// The material picker's strip stands out on the black viewer, and the
// wheel that a click on a thumbnail opens closes at a click elsewhere.
TEST_F(SlxPanelsRun, TheMaterialPickerShowsOnTheViewerAndItsWheelClosesOnAClickElsewhere)
{
    enterEditMode(QStringLiteral("AppSlxPickerEntered"), "n");
    if (HasFatalFailure())
        return;
    QImage screen;
    QRect swatch;
    const bool listed = waitFor(
        [&] {
            screen = grabScreen();
            swatch = redThumbnailOf(screen);
            return swatch.width() > 10 && swatch.bottom() < screen.height() * 9 / 10 - 2;
        },
        30000);
    QString path = saveScreenshot(screen, QStringLiteral("AppSlxPickerStrip"));
    ASSERT_TRUE(listed) << path.toStdString();
    // Beyond the thumbnail and the add button the strip is bare: it shows
    // as grey over the viewer's black, where a dark strip would vanish.
    const QPoint bare(swatch.right() + 50, swatch.center().y());
    const QPoint viewer(swatch.right() + 200, swatch.center().y());
    EXPECT_LT(screen.pixelColor(viewer).lightness(), 30) << "the viewer's black beside the strip " << path.toStdString();
    EXPECT_GT(screen.pixelColor(bare).lightness(), screen.pixelColor(viewer).lightness() + 40)
        << screen.pixelColor(bare).name().toStdString() << " " << path.toStdString();

    input.click(swatch.center());
    const QRect above(swatch.left() - 40, swatch.top() - 160, 200, 150);
    const bool wheel = waitFor([&] { return bluePart(grabScreen(), above).width() > 4; }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxPickerWheel"));
    ASSERT_TRUE(wheel) << path.toStdString();
    // A click on the viewer's black beside the project closes it.
    input.click(QPoint(grabScreen().width() / 8, grabScreen().height() / 4));
    const bool closed = waitFor([&] { return bluePart(grabScreen(), above).isEmpty(); }, 10000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxPickerWheelClosed"));
    EXPECT_TRUE(closed) << path.toStdString();
    EXPECT_EQ(contents(project), original) << "opening and closing the wheel changed nothing";
    leaveAndQuit(QStringLiteral("AppSlxPicker"));
}

// A change taken back (undone, redone and undone again) leaves the project
// as it was saved: leaving the edit mode asks nothing and writes nothing.
TEST_F(SlxPanelsRun, UndoingBackToTheSavedStateLeavesWithoutAsking)
{
    enterEditMode(QStringLiteral("AppSlxUndoEntered"));
    if (HasFatalFailure())
        return;
    const QStringList ctrl{QStringLiteral("Control_L")};
    input.key("equal", ctrl);
    screenSettles(grabScreen().rect());
    input.key("z", ctrl);
    screenSettles(grabScreen().rect());
    input.key("z", {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    screenSettles(grabScreen().rect());
    input.key("z", ctrl);
    screenSettles(grabScreen().rect());
    saveScreenshot(grabScreen(), QStringLiteral("AppSlxUndoneBack"));

    input.key("w", ctrl);
    const bool asked = waitFor([&] { return input.windowTitles().contains(kUnsavedChanges); }, 5000);
    const QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxUndoLeaving"));
    EXPECT_FALSE(asked) << "asked to save the state it was saved in " << path.toStdString();
    if (asked) {
        ASSERT_TRUE(input.focusWindowTitled(kUnsavedChanges));
        input.key("d", {QStringLiteral("Alt_L")});
    }
    EXPECT_TRUE(editorGone()) << saveScreenshot(grabScreen(), QStringLiteral("AppSlxUndoNotLeft")).toStdString();
    EXPECT_EQ(contents(project), original);
    EXPECT_EQ(savedLooks(project), QStringList(QStringLiteral("Original")));
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxUndoQuitting"));
}

// Each panel of the edit mode, opened by its shortcut, and the render
// dialog, for the eye; the lights panel shows nothing to edit until a light
// is chosen.
TEST_F(SlxPanelsRun, ThePanelsOpenFromTheirShortcuts)
{
    enterEditMode(QStringLiteral("AppSlxPanelsEntered"));
    if (HasFatalFailure())
        return;
    const QRect right(grabScreen().width() * 2 / 3, 0, grabScreen().width() / 3, grabScreen().height());
    const QImage before = grabScreen();
    struct Panel
    {
        const char *key;
        const char *name;
    };
    for (const Panel &panel : {Panel{"1", "Looks"}, Panel{"3", "Lights"}, Panel{"5", "Filters"}}) {
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        input.key(panel.key, {QStringLiteral("Control_L")});
        const bool shown = waitFor([&] { return changedPixels(before, grabScreen(), right) > 2000; }, 20000);
        screenSettles(right);
        const QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxPanel%1").arg(QLatin1String(panel.name)));
        EXPECT_TRUE(shown) << panel.name << " " << path.toStdString();
        input.key(panel.key, {QStringLiteral("Control_L")});
        waitFor([&] { return changedPixels(before, grabScreen(), right) < 500; }, 20000);
    }

    input.key("r", {QStringLiteral("Control_L")});
    const QString title = QStringLiteral("Render Project");
    const bool dialog = waitFor([&] { return input.windowTitles().contains(title); }, 30000);
    QThread::msleep(500);
    const QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderSingle"));
    ASSERT_TRUE(dialog) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    ASSERT_TRUE(input.focusWindowTitled(title));
    input.key("Escape");
    ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(title); }, 10000));
    leaveAndQuit(QStringLiteral("AppSlxPanels"));
}
