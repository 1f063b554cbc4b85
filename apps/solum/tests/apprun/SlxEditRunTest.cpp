// The 3D edit mode of the real program, driven by keys and the pointer: the
// project window takes the canvas area, the user's file stays as it is until
// the user saves, and leaving the mode after a change asks and keeps the
// program and its unsaved canvas alive whatever the answer. Each answer runs
// in a program of its own, so a crash fails only its case.
#include "SlxRunSupport.h"

#include <QDir>

using namespace AppRun;

namespace {

enum class Answer
{
    Save,
    DontSave,
    Cancel
};

struct Case
{
    Answer answer;
    const char *name;
};

class SlxEditModeRun : public SlxRunFixture, public ::testing::WithParamInterface<Case>
{
protected:
    // Without a stored picture, as projects made elsewhere come: the program
    // renders one on opening, which must not land in the file.
    void SetUp() override { writeTheProject({QStringLiteral("--without-thumbnail")}); }
};

TEST_P(SlxEditModeRun, LeavingAfterAChangeAsksAndKeepsTheProgramAndItsCanvas)
{
    const Case c = GetParam();
    const QString shot = QStringLiteral("AppSlxEdit%1").arg(QLatin1String(c.name));
    enterEditMode(shot + QStringLiteral("Entered"));
    if (HasFatalFailure())
        return;

    // A change through the project window's own shortcut: Ctrl+= creates a look.
    input.key("equal", {QStringLiteral("Control_L")});
    screenSettles(grabScreen().rect());
    const bool asked = askedOnLeaving();
    QString path = saveScreenshot(grabScreen(), shot + QStringLiteral("Asked"));
    ASSERT_TRUE(asked) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString() << "\n"
                       << app->standardError().right(3000).toStdString();
    ASSERT_TRUE(input.focusWindowTitled(kUnsavedChanges));
    switch (c.answer) {
    case Answer::Save:
        answerSave();
        break;
    case Answer::DontSave:
        input.key("d", {QStringLiteral("Alt_L")});
        break;
    case Answer::Cancel:
        input.key("Escape");
        break;
    }

    if (c.answer == Answer::Cancel) {
        // The editor stays, with the change; leaving once more asks again.
        EXPECT_TRUE(waitFor([&] { return !input.windowTitles().contains(kUnsavedChanges); }, 10000));
        screenSettles(grabScreen().rect());
        path = saveScreenshot(grabScreen(), shot + QStringLiteral("Stayed"));
        EXPECT_GT(darkShare(grabScreen(), band), 0.9) << path.toStdString();
        EXPECT_EQ(contents(project), original);
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        ASSERT_TRUE(askedOnLeaving()) << input.windowTitles().join(", ").toStdString();
        ASSERT_TRUE(input.focusWindowTitled(kUnsavedChanges));
        input.key("d", {QStringLiteral("Alt_L")});
    }
    const bool gone = editorGone();
    path = saveScreenshot(grabScreen(), shot + QStringLiteral("Left"));
    ASSERT_EQ(app->process().state(), QProcess::Running) << app->standardError().toStdString() << "\n"
                                                         << folder.log().right(4000).toStdString();
    EXPECT_TRUE(gone) << path.toStdString();
    EXPECT_FALSE(litPart(grabScreen(), middle).isEmpty()) << "the item is back on the canvas " << path.toStdString();

    // The file: the new look after Save, untouched otherwise.
    if (c.answer == Answer::Save) {
        EXPECT_NE(contents(project), original);
        EXPECT_EQ(savedLooks(project).size(), 2) << savedLooks(project).join(", ").toStdString();
    } else {
        EXPECT_EQ(contents(project), original);
        EXPECT_EQ(savedLooks(project), QStringList(QStringLiteral("Original")));
    }

    // The canvas made around the project is still there, unsaved.
    quitWithoutSavingTheCanvas(shot + QStringLiteral("Quitting"));
}

INSTANTIATE_TEST_SUITE_P(Answers, SlxEditModeRun,
                         ::testing::Values(Case{Answer::Save, "Save"}, Case{Answer::DontSave, "DontSave"},
                                           Case{Answer::Cancel, "Cancel"}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace

// A 3D project handed to a running program opens as at a first start: as an
// item on a canvas of its own, after the same question about its colours.
TEST(SlxHandOverRun, AProjectHandedToTheRunningProgramOpensAsAtAFirstStart)
{
    AppFolder folder;
    XInput input;
    ASSERT_TRUE(input.isValid()) << "the X server's test extension";
    const QString project = folder.path() + QStringLiteral("/Lit Part.slx");
    const QString failure = writeProject(project);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    AppProcess first(folder, {});
    ASSERT_TRUE(first.waitForLog(kCanvasWindowShown, 120000)) << folder.log().toStdString();
    AppProcess second(folder, {project});
    ASSERT_TRUE(second.process().waitForFinished(30000));
    EXPECT_EQ(second.process().exitCode(), 0);

    const bool asked = waitFor([&] { return input.windowTitles().contains(kColoursQuestion); }, 60000);
    QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxHandOverAsked"));
    ASSERT_TRUE(asked)
        << input.windowTitles().join(", ").toStdString() << " " << path.toStdString() << "\n"
        << folder.log().split(QLatin1Char('\n')).filter(QStringLiteral("ERROR")).join('\n').toStdString();
    ASSERT_TRUE(input.focusWindowTitled(kColoursQuestion));
    input.key("y", {QStringLiteral("Alt_L")});
    QImage screen;
    const bool shown = waitFor(
        [&] {
            screen = grabScreen();
            return litPart(screen, screen.rect()).width() > 200;
        },
        120000);
    path = saveScreenshot(screen, QStringLiteral("AppSlxHandOverOpened"));
    EXPECT_TRUE(shown) << path.toStdString();
    EXPECT_TRUE(waitFor([&] { return input.windowTitles() == QStringList(kCanvasTitle); }, 10000))
        << input.windowTitles().join(", ").toStdString();
    EXPECT_FALSE(folder.log().contains(QStringLiteral("Not a canvas project"))) << folder.log().toStdString();

    first.process().terminate();
    ASSERT_TRUE(waitFor([&] { return input.windowTitles().contains(kSavePrompt); }, 30000));
    ASSERT_TRUE(input.focusWindowTitled(kSavePrompt));
    input.key("n", {QStringLiteral("Alt_L")});
    EXPECT_EQ(first.quit(), 0) << first.standardError().toStdString();
}

// The batch render from its shortcut in the edit mode: every look of the
// project into a folder chosen in the folder dialog, one file per look, each
// in the look's colours.
namespace {

// The project with a second look, "Blue", beside "Original".
class SlxTwoLooksRun : public SlxRunFixture
{
protected:
    void SetUp() override { writeTheProject({QStringLiteral("--two-looks")}); }
};

} // namespace

TEST_F(SlxTwoLooksRun, TheBatchRenderFromItsShortcutWritesEveryLook)
{
    const QString renders = folder.path() + QStringLiteral("/renders");
    ASSERT_TRUE(QDir().mkpath(renders));
    enterEditMode(QStringLiteral("AppSlxRenderEntered"));
    if (HasFatalFailure())
        return;

    const QString title = QStringLiteral("Render Project");
    input.key("R", {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    const bool shown = waitFor([&] { return input.windowTitles().contains(title); }, 30000);
    QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderDialog"));
    ASSERT_TRUE(shown) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    // All looks, one file each by its name; Render asks for the folder.
    input.key("Return");
    const bool chooser = waitFor([&] { return input.windowTitles().count(title) == 2; }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRenderFolder"));
    ASSERT_TRUE(chooser) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    input.type(renders);
    input.key("Return");

    QStringList files;
    const bool written = waitFor(
        [&] {
            files = QDir(renders).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
            return files.size() >= 2;
        },
        60000);
    screenSettles(grabScreen().rect());
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRendered"));
    ASSERT_TRUE(written) << files.join(", ").toStdString() << " " << path.toStdString();
    EXPECT_EQ(files, (QStringList{QStringLiteral("Blue.png"), QStringLiteral("Original.png")}));
    // A file shows in the folder before its last bytes are written.
    QImage red, blue;
    waitFor(
        [&] {
            red = QImage(renders + QStringLiteral("/Original.png"));
            blue = QImage(renders + QStringLiteral("/Blue.png"));
            return !red.isNull() && !blue.isNull();
        },
        10000);
    ASSERT_FALSE(red.isNull());
    ASSERT_FALSE(blue.isNull());
    const QColor r = red.pixelColor(red.width() / 2, red.height() / 2);
    const QColor b = blue.pixelColor(blue.width() / 2, blue.height() / 2);
    EXPECT_GT(r.red() - r.blue(), 60) << r.name().toStdString();
    EXPECT_GT(b.blue() - b.red(), 60) << b.name().toStdString();
}

// The looks panel in the edit mode: a double click on a look's row shows
// that look in the viewer, a new look joins the saved ones, and after Save
// the canvas item shows the chosen look, in the program and after reopening.
// The canvas keeps the project's own colours ("No" to taking them into its
// palettes), so the look's materials are what the item shows.
TEST_F(SlxTwoLooksRun, TheLookChosenInTheLooksPanelIsSavedAndShownOnTheCanvas)
{
    enterEditMode(QStringLiteral("AppSlxLooksEntered"), "n");
    if (HasFatalFailure())
        return;
    QImage screen;

    input.key("1", {QStringLiteral("Control_L")});
    // Right of the material picker, whose blue material would count too.
    const QRect panelArea(grabScreen().width() * 3 / 4, 0, grabScreen().width() / 4, grabScreen().height());
    QRect thumbnail;
    const bool listed = waitFor(
        [&] {
            screen = grabScreen();
            thumbnail = bluePart(screen, panelArea);
            return thumbnail.width() > 6 && thumbnail.height() > 6;
        },
        30000);
    QString path = saveScreenshot(screen, QStringLiteral("AppSlxLooksPanel"));
    ASSERT_TRUE(listed) << "the Blue look's thumbnail " << path.toStdString();
    input.doubleClick(thumbnail.center());
    const QRect viewerMiddle(middle.left(), middle.top(), middle.width() / 2, middle.height());
    const bool applied = waitFor([&] { return bluePart(grabScreen(), viewerMiddle).width() > 100; }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxLooksApplied"));
    ASSERT_TRUE(applied) << path.toStdString();

    // Create Look from the project window's own shortcut, then leave with Save.
    input.key("equal", {QStringLiteral("Control_L")});
    screenSettles(grabScreen().rect());
    leaveAskedWithSave(QStringLiteral("AppSlxLooksLeft"), screen, path);
    if (HasFatalFailure())
        return;
    waitFor(
        [&] {
            screen = grabScreen();
            return bluePart(screen, middle).width() > 200 && redPart(screen, middle).isEmpty();
        },
        10000);
    path = saveScreenshot(screen, QStringLiteral("AppSlxLooksLeft"));
    EXPECT_GT(bluePart(screen, middle).width(), 200) << "the item shows the chosen look " << path.toStdString();
    EXPECT_TRUE(redPart(screen, middle).isEmpty()) << path.toStdString();

    const QStringList looks = savedLooks(project);
    EXPECT_EQ(looks.size(), 3) << looks.join(", ").toStdString();
    EXPECT_TRUE(looks.contains(QStringLiteral("Original")) && looks.contains(QStringLiteral("Blue")))
        << looks.join(", ").toStdString();
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxLooksQuitting"));
    if (HasFatalFailure())
        return;

    // Opened again on a new canvas, the item starts in the original look,
    // and the project holds the chosen look and the new one made from it:
    // two blue thumbnails in the looks panel.
    original = contents(project);
    enterEditMode(QStringLiteral("AppSlxLooksReopened"), "n");
    if (HasFatalFailure())
        return;
    input.key("1", {QStringLiteral("Control_L")});
    QRect blues;
    const bool both = waitFor(
        [&] {
            screen = grabScreen();
            blues = bluePart(screen, panelArea);
            return blues.height() > 2 * thumbnail.height();
        },
        30000);
    path = saveScreenshot(screen, QStringLiteral("AppSlxLooksReopenedPanel"));
    EXPECT_TRUE(both) << blues.height() << " " << thumbnail.height() << " " << path.toStdString();
    EXPECT_EQ(savedLooks(project), looks);
    ASSERT_TRUE(askedOnLeaving() || editorGone()) << input.windowTitles().join(", ").toStdString();
    if (input.windowTitles().contains(kUnsavedChanges)) {
        ASSERT_TRUE(input.focusWindowTitled(kUnsavedChanges));
        input.key("d", {QStringLiteral("Alt_L")});
    }
    EXPECT_TRUE(editorGone());
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxLooksReopenedQuitting"));
}

namespace {

// The shipped 3D sample, the shaded flask under a key and a fill light.
class SlxSampleRun : public SlxRunFixture
{
protected:
    void SetUp() override { copyTheSample(); }
};

} // namespace

// The sample in the edit mode: the viewer draws the flask in its coral, and
// the lights panel shows the key light lit (its thumbnail white, not the
// black of a light at intensity 0) beside the viewer, at the program's
// default size.
TEST_F(SlxSampleRun, TheLightsPanelShowsTheKeyLightLit)
{
    enterOnTheSample(QStringLiteral("AppSlxSample"), "y");
    if (HasFatalFailure())
        return;
    QImage screen;
    waitFor(
        [&] {
            screen = grabScreen();
            return litPart(screen, middle).width() > middle.width() / 4;
        },
        10000);
    QString path = saveScreenshot(screen, QStringLiteral("AppSlxSampleEntered"));
    EXPECT_GT(litPart(screen, middle).width(), middle.width() / 4) << path.toStdString();
    // The look's filter draws its light backdrop round the flask, where the
    // passes alone leave black.
    const QPoint beside(grabScreen().width() / 4, grabScreen().height() / 2);
    EXPECT_TRUE(waitFor([&] { return grabScreen().pixelColor(beside).lightness() > 120; }, 30000))
        << grabScreen().pixelColor(beside).name().toStdString() << " "
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxSampleNoBackdrop")).toStdString();

    input.key("3", {QStringLiteral("Control_L")});
    const QRect panelArea(grabScreen().width() * 2 / 3, 0, grabScreen().width() / 3, grabScreen().height());
    QRect lit;
    const bool shown = waitFor(
        [&] {
            screen = grabScreen();
            lit = matching(screen, panelArea, [](const QColor &c) {
                return c.red() > 200 && c.green() > 200 && c.blue() > 200 && c.red() < 255;
            });
            return lit.width() > 40 && lit.height() > 60;
        },
        30000);
    path = saveScreenshot(screen, QStringLiteral("AppSlxSampleLights"));
    EXPECT_TRUE(shown) << "the key light's thumbnail " << path.toStdString();
    finishDiscarding(QStringLiteral("AppSlxSample"));
}

namespace {

// The project with its one look, "Original", whose part is red.
class SlxOneLookRun : public SlxRunFixture
{
protected:
    void SetUp() override { writeTheProject({}); }
};

} // namespace

// A material's colour changed on the material picker's wheel in the edit
// mode: the saved look that uses it warns once, the viewer shows the new
// colour, and after Save the canvas item and the reopened project have it.
TEST_F(SlxOneLookRun, AColourPickedOnTheMaterialPickerIsSavedIntoTheProject)
{
    enterEditMode(QStringLiteral("AppSlxMaterialEntered"), "n");
    if (HasFatalFailure())
        return;
    QImage screen;
    const QRect swatch = listedRedThumbnail(screen);
    const bool listed = !swatch.isEmpty();
    QString path = saveScreenshot(screen, QStringLiteral("AppSlxMaterialPicker"));
    ASSERT_TRUE(listed) << "the picker and its red material " << path.toStdString();
    input.click(swatch.center());

    // The wheel opens above the strip; a click on its blue picks that hue.
    const QRect above(swatch.left() - 40, swatch.top() - 160, 200, 150);
    QRect blue;
    const bool wheel = waitFor(
        [&] {
            screen = grabScreen();
            blue = bluePart(screen, above);
            return blue.width() > 4 && blue.height() > 4;
        },
        30000);
    path = saveScreenshot(screen, QStringLiteral("AppSlxMaterialWheel"));
    ASSERT_TRUE(wheel) << path.toStdString();
    input.click(blue.center());
    const QString warning = QStringLiteral("Warning");
    const bool warned = waitFor([&] { return input.windowTitles().contains(warning); }, 15000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxMaterialWarning"));
    ASSERT_TRUE(warned) << "the saved look uses the material " << input.windowTitles().join(", ").toStdString() << " "
                        << path.toStdString();
    ASSERT_TRUE(input.focusWindowTitled(warning));
    input.key("Return");
    const QRect viewerMiddle(middle.left(), middle.top(), middle.width(), middle.height() / 2);
    const bool recoloured = waitFor([&] { return bluePart(grabScreen(), viewerMiddle).width() > 100; }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxMaterialChanged"));
    ASSERT_TRUE(recoloured) << path.toStdString();

    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    leaveAskedWithSave(QStringLiteral("AppSlxMaterialLeft"), screen, path);
    if (HasFatalFailure())
        return;
    waitFor(
        [&] {
            screen = grabScreen();
            return bluePart(screen, middle).width() > 200;
        },
        10000);
    path = saveScreenshot(screen, QStringLiteral("AppSlxMaterialLeft"));
    EXPECT_GT(bluePart(screen, middle).width(), 200) << "the item in the new colour " << path.toStdString();
    EXPECT_NE(contents(project), original);
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxMaterialQuitting"));
    if (HasFatalFailure())
        return;

    // The saved look keeps the new colour: a new canvas shows it.
    openOnCanvas(QStringLiteral("AppSlxMaterialReopened"), "n");
    if (HasFatalFailure())
        return;
    waitFor(
        [&] {
            screen = grabScreen();
            return bluePart(screen, middle).width() > 200 && redPart(screen, middle).isEmpty();
        },
        10000);
    path = saveScreenshot(screen, QStringLiteral("AppSlxMaterialReopened"));
    EXPECT_GT(bluePart(screen, middle).width(), 200) << path.toStdString();
    EXPECT_TRUE(redPart(screen, middle).isEmpty()) << path.toStdString();
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxMaterialReopenedQuitting"));
}
