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
    EXPECT_GT(distinctColours(editing, bar), 8)
        << saveScreenshot(editing, QStringLiteral("AppSlxHintsNoBar")).toStdString();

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
    const QRect swatch = listedRedThumbnail(screen);
    const bool listed = !swatch.isEmpty();
    QString path = saveScreenshot(screen, QStringLiteral("AppSlxPickerStrip"));
    ASSERT_TRUE(listed) << path.toStdString();
    // Beyond the thumbnail and the add button the strip is bare: it shows
    // as grey over the viewer's black, where a dark strip would vanish.
    const QPoint bare(swatch.right() + 50, swatch.center().y());
    const QPoint viewer(swatch.right() + 200, swatch.center().y());
    EXPECT_LT(screen.pixelColor(viewer).lightness(), 30)
        << "the viewer's black beside the strip " << path.toStdString();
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
        const QString path
            = saveScreenshot(grabScreen(), QStringLiteral("AppSlxPanel%1").arg(QLatin1String(panel.name)));
        EXPECT_TRUE(shown) << panel.name << " " << path.toStdString();
        input.key(panel.key, {QStringLiteral("Control_L")});
        waitFor([&] { return changedPixels(before, grabScreen(), right) < 500; }, 20000);
    }

    input.key("r", {QStringLiteral("Control_L")});
    const QString title = QStringLiteral("Render Project");
    const bool dialog = waitFor([&] { return input.windowTitles().contains(title); }, 30000);
    // The dialog drawn whole before its picture is taken.
    screenSettles(input.frameOfWindowTitled(title));
    const QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderSingle"));
    ASSERT_TRUE(dialog) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    ASSERT_TRUE(input.focusWindowTitled(title));
    input.key("Escape");
    ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(title); }, 10000));
    leaveAndQuit(QStringLiteral("AppSlxPanels"));
}

namespace {

// Rows of the region that are mostly not the colour of `area`: a scroll bar
// is a run of them, a frame's border one or two.
int rowsUnlike(const QImage &screen, const QRect &region, const QColor &area)
{
    int rows = 0;
    const QRect r = region.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int unlike = 0;
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (qAbs(c.red() - area.red()) + qAbs(c.green() - area.green()) + qAbs(c.blue() - area.blue()) > 24)
                ++unlike;
        }
        if (unlike * 10 > r.width() * 3)
            ++rows;
    }
    return rows;
}

} // namespace

// Ctrl+3 after Ctrl+1 opens the lights panel with no light chosen: its
// property area below the list is empty, with no scroll bar over it.
TEST_F(SlxPanelsRun, TheLightsPanelWithoutALightShowsNoScrollBar)
{
    enterEditMode(QStringLiteral("AppSlxEmptyLightEntered"));
    if (HasFatalFailure())
        return;
    const QImage before = grabScreen();
    const QRect right(before.width() * 2 / 3, 0, before.width() / 3, before.height());
    // The looks panel first, as a user switching panels does: the lights
    // panel then takes the narrower width the looks panel had.
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    input.key("1", {QStringLiteral("Control_L")});
    ASSERT_TRUE(waitFor([&] { return changedPixels(before, grabScreen(), right) > 2000; }, 20000))
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxEmptyLightNoLooks")).toStdString();
    screenSettles(right);
    const QImage looks = grabScreen();
    input.key("3", {QStringLiteral("Control_L")});
    const bool shown = waitFor([&] { return changedPixels(looks, grabScreen(), right) > 2000; }, 20000);
    screenSettles(right);
    const QImage screen = grabScreen();
    const QString path = saveScreenshot(screen, QStringLiteral("AppSlxEmptyLight"));
    ASSERT_TRUE(shown) << path.toStdString();
    // The bottom of the property area, just above the status bar, inside
    // the panel's right edge; its colour is read higher up.
    const QRect frame = input.frameOfWindowTitled(QStringLiteral(" - Hueloom"));
    const QRect bottom(frame.right() - 190, statusBar().top() - 26, 176, 24);
    const QColor area = screen.pixelColor(bottom.center().x(), bottom.top() - 60);
    EXPECT_LE(rowsUnlike(screen, bottom, area), 3) << path.toStdString();
    leaveAndQuit(QStringLiteral("AppSlxEmptyLight"));
}

// The first Ctrl+5 right after Ctrl+3 puts the filters panel in the
// lights panel's place, and Ctrl+3 brings the lights back.
TEST_F(SlxPanelsRun, CtrlFiveRightAfterCtrlThreeShowsTheFilters)
{
    enterEditMode(QStringLiteral("AppSlxThreeFiveEntered"));
    if (HasFatalFailure())
        return;
    const QImage before = grabScreen();
    const QRect right(before.width() * 2 / 3, 0, before.width() / 3, before.height());
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    QImage last = before;
    for (const char *key : {"3", "5", "3"}) {
        SCOPED_TRACE(key);
        input.key(key, {QStringLiteral("Control_L")});
        const bool changed = waitFor([&] { return changedPixels(last, grabScreen(), right) > 2000; }, 20000);
        screenSettles(right);
        last = grabScreen();
        const QString path = saveScreenshot(last, QStringLiteral("AppSlxThreeFive%1").arg(QLatin1String(key)));
        ASSERT_TRUE(changed) << path.toStdString();
    }
    leaveAndQuit(QStringLiteral("AppSlxThreeFive"));
}

namespace {

// The shipped 3D sample: the flask in three looks, each with a filter of its
// own name whose backdrop is in the look's colours (Coral warm, Meadow green).
class SlxSamplePanelsRun : public SlxRunFixture
{
protected:
    void SetUp() override { copyTheSample(); }

    // The backdrop beside the flask, once it is drawn.
    QColor backdrop()
    {
        const QPoint beside(grabScreen().width() / 4, grabScreen().height() / 2);
        waitFor([&] { return grabScreen().pixelColor(beside).lightness() > 120; }, 30000);
        screenSettles(QRect(beside, QSize(40, 40)));
        return grabScreen().pixelColor(beside);
    }
};

// The first row of the looks panel's thumbnails whose colours match.
QRect thumbnailOf(const QImage &screen, const QRect &panel, const std::function<bool(const QColor &)> &match)
{
    return matching(screen, panel, match);
}

} // namespace

// A look applied in the edit mode shows on its own filter's backdrop, as
// the look's render does: Meadow on its green, not on the first filter's
// warm one.
TEST_F(SlxSamplePanelsRun, AnAppliedLookShowsOnItsOwnBackdrop)
{
    enterOnTheSample(QStringLiteral("AppSlxBackdrop"));
    if (HasFatalFailure())
        return;
    const QColor coral = backdrop();
    saveScreenshot(grabScreen(), QStringLiteral("AppSlxBackdropCoral"));
    EXPECT_GT(coral.red(), coral.green()) << "the first look on its warm backdrop " << coral.name().toStdString();

    input.key("1", {QStringLiteral("Control_L")});
    const QRect panel(grabScreen().width() * 3 / 4, 0, grabScreen().width() / 4, grabScreen().height());
    QImage screen;
    QRect green;
    // Meadow's thumbnail: its flask in the look's green.
    const auto meadowGreen = [](const QColor &c) { return c.green() - c.red() > 50 && c.green() - c.blue() > 40; };
    const bool listed = waitFor(
        [&] {
            screen = grabScreen();
            green = thumbnailOf(screen, panel, meadowGreen);
            return green.width() > 6 && green.height() > 6;
        },
        30000);
    QString path = saveScreenshot(screen, QStringLiteral("AppSlxBackdropLooks"));
    ASSERT_TRUE(listed) << "Meadow's thumbnail " << path.toStdString();
    input.doubleClick(green.center());
    const QRect flask(grabScreen().width() / 3, grabScreen().height() / 3, grabScreen().width() / 4,
                      grabScreen().height() / 3);
    const bool applied = waitFor([&] { return !matching(grabScreen(), flask, meadowGreen).isEmpty(); }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxBackdropMeadow"));
    ASSERT_TRUE(applied) << path.toStdString();
    input.key("1", {QStringLiteral("Control_L")});
    const QColor meadow = backdrop();
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxBackdropMeadow"));
    EXPECT_GT(meadow.green(), meadow.red()) << meadow.name().toStdString() << " " << path.toStdString();

    // The filters panel edits that backdrop, its values as a person reads them.
    // By its button in the viewer's corner: the last of the column.
    const QRect frame = input.frameOfWindowTitled(QStringLiteral(" - Hueloom"));
    const QImage before = grabScreen();
    input.click(QPoint(frame.right() - 20, frame.top() + 122));
    const bool filters = waitFor([&] { return changedPixels(before, grabScreen(), panel) > 2000; }, 20000);
    screenSettles(panel);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxBackdropFilters"));
    EXPECT_TRUE(filters) << path.toStdString();
    EXPECT_EQ(contents(project), original) << "applying a look wrote nothing";

    // Saved with Meadow, the canvas item shows Meadow; the edit mode entered
    // on it again keeps Meadow's backdrop rather than the first filter's.
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    leaveAskedWithSave(QStringLiteral("AppSlxBackdropLeft"), screen, path);
    if (HasFatalFailure())
        return;
    const bool shownOnCanvas = waitFor([&] { return !matching(grabScreen(), middle, meadowGreen).isEmpty(); }, 30000);
    ASSERT_TRUE(shownOnCanvas) << saveScreenshot(grabScreen(), QStringLiteral("AppSlxBackdropCanvas")).toStdString();
    ASSERT_NO_FATAL_FAILURE(doubleClickTheSample(QStringLiteral("AppSlxBackdropReentered")));
    const QColor again = backdrop();
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxBackdropReentered"));
    EXPECT_GT(again.green(), again.red()) << again.name().toStdString() << " " << path.toStdString();

    leaveDiscarding(QStringLiteral("AppSlxBackdrop"), 10000);
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxBackdropQuitting"));
}

// With the look's colours taken into the canvas ("y"), a look double-clicked
// in the looks panel still brings its own materials into the viewer, not
// only its backdrop: Meadow's green flask.
TEST_F(SlxSamplePanelsRun, ALookAppliedAfterTakingTheColoursShowsItsMaterials)
{
    enterOnTheSample(QStringLiteral("AppSlxTakenColours"), "y");
    if (HasFatalFailure())
        return;
    const QRect flask(grabScreen().width() / 3, grabScreen().height() / 3, grabScreen().width() / 4,
                      grabScreen().height() / 3);
    const auto meadowGreen = [](const QColor &c) { return c.green() - c.red() > 50 && c.green() - c.blue() > 40; };
    backdrop();
    QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxTakenColoursEntered"));
    ASSERT_TRUE(matching(grabScreen(), flask, meadowGreen).isEmpty()) << "the first look first " << path.toStdString();

    input.key("1", {QStringLiteral("Control_L")});
    const QRect panel(grabScreen().width() * 3 / 4, 0, grabScreen().width() / 4, grabScreen().height());
    QRect green;
    const bool listed = waitFor(
        [&] {
            green = thumbnailOf(grabScreen(), panel, meadowGreen);
            return green.width() > 6 && green.height() > 6;
        },
        30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxTakenColoursLooks"));
    ASSERT_TRUE(listed) << "Meadow's thumbnail " << path.toStdString();
    input.doubleClick(green.center());
    const bool applied = waitFor([&] { return !matching(grabScreen(), flask, meadowGreen).isEmpty(); }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxTakenColoursMeadow"));
    EXPECT_TRUE(applied) << "Meadow's materials " << path.toStdString();
    input.key("1", {QStringLiteral("Control_L")});
    const QColor meadow = backdrop();
    EXPECT_GT(meadow.green(), meadow.red()) << meadow.name().toStdString();

    leaveDiscarding(QStringLiteral("AppSlxTakenColours"), 10000);
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxTakenColoursQuitting"));
}

// The Filters panel opened over the viewer covers the material picker's
// strip where they meet: the panel's light grey runs unbroken along the
// strip's row, from the panel's frame to the window's edge.
TEST_F(SlxSamplePanelsRun, TheFiltersPanelCoversTheMaterialPicker)
{
    enterOnTheSample(QStringLiteral("AppSlxPickerUnderPanel"));
    if (HasFatalFailure())
        return;
    backdrop();
    const QImage screen = grabScreen();
    // The strip's blue swatch, below the flask.
    const QRect lower(screen.width() / 4, screen.height() / 2, screen.width() / 2, screen.height() / 2);
    const QRect swatch = bluePart(screen, lower);
    ASSERT_FALSE(swatch.isEmpty())
        << saveScreenshot(screen, QStringLiteral("AppSlxPickerUnderPanelNoStrip")).toStdString();

    const QRect frame = input.frameOfWindowTitled(QStringLiteral(" - Hueloom"));
    const QRect right(frame.left() + frame.width() / 2, frame.top(), frame.width() / 2, frame.height());
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    input.key("5", {QStringLiteral("Control_L")});
    ASSERT_TRUE(waitFor([&] { return changedPixels(screen, grabScreen(), right) > 2000; }, 20000));
    screenSettles(right);
    const QImage shown = grabScreen();
    const QString path = saveScreenshot(shown, QStringLiteral("AppSlxPickerUnderPanel"));
    const auto panelGrey = [](const QColor &c) {
        return c.red() >= 200 && c.green() >= 200 && c.blue() >= 200
               && qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())) < 8;
    };
    // The panel's frame: the first break in its grey leftwards from the
    // window's edge, on a row of the panel's empty foot below the strip.
    const int y = swatch.center().y();
    int edge = frame.right() - 12;
    while (edge > frame.left() && panelGrey(shown.pixelColor(edge, frame.bottom() - 100)))
        --edge;
    ASSERT_GT(edge, swatch.left() - 100) << "the panel reaches the strip " << path.toStdString();
    int broken = 0;
    for (int x = edge + 4; x < frame.right() - 12; ++x)
        for (int dy = -8; dy <= 8; dy += 4)
            broken += panelGrey(shown.pixelColor(x, y + dy)) ? 0 : 1;
    EXPECT_EQ(broken, 0) << "the strip drawn over the panel " << path.toStdString();

    input.key("5", {QStringLiteral("Control_L")});
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    input.key("w", {QStringLiteral("Control_L")});
    EXPECT_TRUE(editorGone());
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxPickerUnderPanelQuitting"));
}
