// The 3D edit mode's window commands from their keys and the canvas
// window's File menu in the real program: full screen with its hiding
// buttons and the Escape that leaves it, the export of the chosen looks and
// the project's textures, the import of a Showdeck looks file, the purge of
// unused textures, the revert, the repository browser, the steps through a
// view's frames and the help pages.
#include "SlxRunSupport.h"

#include <QDir>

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

    EXPECT_FALSE(finishDiscarding(QStringLiteral("AppSlxFullScreen"))) << "full screen is no change to ask about";
}

namespace {


// The project with "Original" (red) and "Blue", and a picture beside it.
class SlxFileCommandsRun : public SlxRunFixture
{
protected:
    void SetUp() override
    {
        writeTheProject({QStringLiteral("--two-looks")});
        picture = folder.path() + QStringLiteral("/Stripes.png");
        QImage stripes(16, 16, QImage::Format_RGB32);
        stripes.fill(Qt::green);
        ASSERT_TRUE(stripes.save(picture));
    }

    QRect panel() const
    {
        const QImage screen = grabScreen();
        return QRect(screen.width() * 3 / 4, 0, screen.width() / 4, screen.height());
    }

    void focus() { ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom"))); }

    // The File menu's entry of that text, taken from the menu.
    void fileMenuEntry(const char *entry, const QString &shot)
    {
        focus();
        ASSERT_TRUE(
            menus.chooseMenuPath({QStringLiteral("File"), QString::fromLatin1(entry)}, shot + QStringLiteral("Menu")));
    }

    // Waits for the window of that title, takes its picture and gives it
    // the keyboard.
    void answer(const QString &title, const QString &shot)
    {
        const bool shown = waitFor([&] { return input.windowTitles().contains(title); }, 30000);
        screenSettles(grabScreen().rect());
        const QString path = saveScreenshot(grabScreen(), shot);
        ASSERT_TRUE(shown) << title.toStdString() << " in " << input.windowTitles().join(", ").toStdString() << " "
                           << path.toStdString();
        ASSERT_TRUE(input.focusWindowTitled(title));
    }

    void closed(const QString &title)
    {
        ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(title); }, 10000)) << title.toStdString();
    }

    // The looks panel by Ctrl+1, while the viewer has the keyboard.
    void openLooks()
    {
        focus();
        input.key("1", kCtrl);
    }

    // Ctrl+I with the picture typed into the chooser, and the import's
    // message answered.
    void importPicture(const QString &shot)
    {
        focus();
        input.key("i", kCtrl);
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Choose Texture Files"), shot + QStringLiteral("Chooser")));
        input.type(picture);
        input.key("Return");
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Success"), shot + QStringLiteral("Imported")));
        input.key("Return");
        ASSERT_NO_FATAL_FAILURE(closed(QStringLiteral("Success")));
    }


    QString picture;
};

const QString kExportSelected = QStringLiteral("Export selected looks to 3D");

} // namespace

// File > Export Selected Looks To 3D...: with no look chosen it warns and
// asks for no file; with Blue chosen it writes Blue and the original look
// into the file typed, says so, and the project stays as it was.
TEST_F(SlxFileCommandsRun, ExportSelectedLooksWritesTheChosenLookAndTheOriginal)
{
    enterEditMode(QStringLiteral("AppSlxExportSelectedEntered"), "n");
    if (HasFatalFailure())
        return;
    openLooks();
    ASSERT_NO_FATAL_FAILURE(
        fileMenuEntry("Export Selected Looks To 3D...", QStringLiteral("AppSlxExportSelectedNone")));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Warning"), QStringLiteral("AppSlxExportSelectedWarning")));
    EXPECT_FALSE(input.windowTitles().contains(kExportSelected));
    input.key("Return");
    ASSERT_NO_FATAL_FAILURE(closed(QStringLiteral("Warning")));

    ASSERT_NO_FATAL_FAILURE(chooseBlue(panel(), QStringLiteral("AppSlxExportSelected")));
    ASSERT_NO_FATAL_FAILURE(
        fileMenuEntry("Export Selected Looks To 3D...", QStringLiteral("AppSlxExportSelectedBlue")));
    ASSERT_NO_FATAL_FAILURE(answer(kExportSelected, QStringLiteral("AppSlxExportSelectedChooser")));
    const QString target = folder.path() + QStringLiteral("/Chosen.lks");
    input.type(target);
    input.key("Return");
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Success"), QStringLiteral("AppSlxExportSelectedTold")));
    // The file lists them in the project's order.
    EXPECT_EQ(savedLooks(target), (QStringList{QStringLiteral("Original"), QStringLiteral("Blue")}));
    input.key("Return");
    ASSERT_NO_FATAL_FAILURE(closed(QStringLiteral("Success")));
    EXPECT_FALSE(finishDiscarding(QStringLiteral("AppSlxExportSelected"))) << "an export is no change";
}

// Escape in that chooser writes nothing.
TEST_F(SlxFileCommandsRun, ACancelledSelectedLooksExportWritesNothing)
{
    enterEditMode(QStringLiteral("AppSlxExportSelectedCancelEntered"), "n");
    if (HasFatalFailure())
        return;
    openLooks();
    ASSERT_NO_FATAL_FAILURE(chooseBlue(panel(), QStringLiteral("AppSlxExportSelectedCancel")));
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_NO_FATAL_FAILURE(
        fileMenuEntry("Export Selected Looks To 3D...", QStringLiteral("AppSlxExportSelectedCancel")));
    ASSERT_NO_FATAL_FAILURE(answer(kExportSelected, QStringLiteral("AppSlxExportSelectedCancelChooser")));
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(closed(kExportSelected));
    EXPECT_FALSE(waitFor([&] { return input.windowTitles().size() > 1; }, 2000))
        << input.windowTitles().join(", ").toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_FALSE(finishDiscarding(QStringLiteral("AppSlxExportSelectedCancel")));
}

// File > Export Textures To Disk...: the imported picture is written into
// the folder typed into the chooser; Escape there writes nothing.
TEST_F(SlxFileCommandsRun, ExportTexturesWritesThePicturesIntoTheChosenFolder)
{
    enterEditMode(QStringLiteral("AppSlxExportTexturesEntered"), "n");
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(importPicture(QStringLiteral("AppSlxExportTextures")));
    const QString title = QStringLiteral("Export Project Textures");
    const QString target = folder.path() + QStringLiteral("/Textures");
    ASSERT_TRUE(QDir().mkpath(target));

    ASSERT_NO_FATAL_FAILURE(fileMenuEntry("Export Textures To Disk...", QStringLiteral("AppSlxExportTexturesCancel")));
    ASSERT_NO_FATAL_FAILURE(answer(title, QStringLiteral("AppSlxExportTexturesCancelChooser")));
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(closed(title));
    EXPECT_TRUE(QDir(target).isEmpty());

    ASSERT_NO_FATAL_FAILURE(fileMenuEntry("Export Textures To Disk...", QStringLiteral("AppSlxExportTextures")));
    ASSERT_NO_FATAL_FAILURE(answer(title, QStringLiteral("AppSlxExportTexturesChooser")));
    input.type(target);
    input.key("Return");
    const bool written = waitFor([&] { return QFileInfo::exists(target + QStringLiteral("/Stripes.png")); }, 30000);
    const QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxExportTexturesDone"));
    EXPECT_TRUE(written) << QDir(target).entryList(QDir::Files).join(", ").toStdString() << " " << path.toStdString();
    EXPECT_EQ(QImage(target + QStringLiteral("/Stripes.png")).pixelColor(8, 8), QColor(Qt::green));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Success"), QStringLiteral("AppSlxExportTexturesTold")));
    input.key("Return");
    ASSERT_TRUE(waitFor([&] { return input.windowTitles().size() == 1; }, 10000))
        << input.windowTitles().join(", ").toStdString();
    finishDiscarding(QStringLiteral("AppSlxExportTextures"));
}

// File > Purge Unused Textures...: the imported picture, used by no part, is
// listed; Cancel keeps it, Ok removes it, and the project saved on leaving
// no longer holds it.
TEST_F(SlxFileCommandsRun, PurgeUnusedTexturesRemovesTheUnusedPicture)
{
    enterEditMode(QStringLiteral("AppSlxPurgeEntered"), "n");
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(importPicture(QStringLiteral("AppSlxPurge")));
    const QString warning = QStringLiteral("Warning");
    ASSERT_NO_FATAL_FAILURE(fileMenuEntry("Purge Unused Textures...", QStringLiteral("AppSlxPurgeCancel")));
    ASSERT_NO_FATAL_FAILURE(answer(warning, QStringLiteral("AppSlxPurgeAsked")));
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(closed(warning));

    ASSERT_NO_FATAL_FAILURE(fileMenuEntry("Purge Unused Textures...", QStringLiteral("AppSlxPurge")));
    ASSERT_NO_FATAL_FAILURE(answer(warning, QStringLiteral("AppSlxPurgeAskedAgain")));
    input.key("Return");
    ASSERT_NO_FATAL_FAILURE(closed(warning));
    // Nothing is left to purge now: an untitled box says so over the
    // viewer's middle, and Return closes it.
    const QImage screen = grabScreen();
    const QRect box(screen.width() / 2 - 100, screen.height() / 2 - 60, 200, 80);
    ASSERT_NO_FATAL_FAILURE(fileMenuEntry("Purge Unused Textures...", QStringLiteral("AppSlxPurgeNone")));
    const bool told = waitFor([&] { return changedPixels(screen, grabScreen(), box) > 2000; }, 30000);
    screenSettles(box);
    const QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxPurgeNoneTold"));
    ASSERT_TRUE(told) << path.toStdString();
    input.key("Return");
    ASSERT_TRUE(waitFor([&] { return changedPixels(screen, grabScreen(), box) < 100; }, 10000))
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxPurgeNoneNotClosed")).toStdString();

    focus();
    QImage canvas;
    QString left;
    leaveAskedWithSave(QStringLiteral("AppSlxPurgeLeft"), canvas, left);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(storedXml(project).contains("Stripes")) << "the purged texture left in the saved project";
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxPurgeQuitting"));
}

namespace {

// The one-look project, and beside it a Showdeck looks file holding the
// two-look project's "Original" and "Blue".
class SlxShowdeckImportRun : public SlxFileCommandsRun
{
protected:
    void SetUp() override
    {
        writeTheProject({});
        looksFile = folder.path() + QStringLiteral("/Showdeck Looks.lkd");
        const QString failure = writeProject(looksFile, {QStringLiteral("--showdeck-looks")});
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    QString looksFile;
};

const QString kShowdeckChooser = QStringLiteral("Import from Showdeck");

} // namespace

// Ctrl+Shift+I: Escape in the chooser imports nothing; the file typed there
// brings its Blue look in (the project's own Original is told a
// duplicate), the looks panel lists it, "/" shows the part blue, and the
// project saved on leaving holds both looks and shows blue on the canvas.
TEST_F(SlxShowdeckImportRun, CtrlShiftIImportsTheFilesNewLooks)
{
    enterEditMode(QStringLiteral("AppSlxShowdeckImportEntered"), "n");
    if (HasFatalFailure())
        return;
    const QStringList shift{QStringLiteral("Control_L"), QStringLiteral("Shift_L")};
    focus();
    input.key("i", shift);
    ASSERT_NO_FATAL_FAILURE(answer(kShowdeckChooser, QStringLiteral("AppSlxShowdeckImportCancelChooser")));
    input.key("Escape");
    ASSERT_NO_FATAL_FAILURE(closed(kShowdeckChooser));
    EXPECT_FALSE(waitFor([&] { return input.windowTitles().size() > 1; }, 2000))
        << "a cancel tells nothing: " << input.windowTitles().join(", ").toStdString();

    openLooks();
    const QImage before = grabScreen();
    focus();
    input.key("i", shift);
    ASSERT_NO_FATAL_FAILURE(answer(kShowdeckChooser, QStringLiteral("AppSlxShowdeckImportChooser")));
    input.type(looksFile);
    input.key("Return");
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Success"), QStringLiteral("AppSlxShowdeckImportTold")));
    input.key("Return");
    ASSERT_NO_FATAL_FAILURE(closed(QStringLiteral("Success")));
    EXPECT_GT(changedPixels(before, grabScreen(), panel()), 500)
        << "the looks panel lists the import "
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxShowdeckImportPanel")).toStdString();
    ASSERT_NO_FATAL_FAILURE(chooseBlue(panel(), QStringLiteral("AppSlxShowdeckImport")));
    focus();
    input.key("slash");
    EXPECT_TRUE(showsBlue())
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxShowdeckImportLoaded")).toStdString();
    saveScreenshot(grabScreen(), QStringLiteral("AppSlxShowdeckImportShown"));

    focus();
    QImage canvas;
    QString left;
    leaveAskedWithSave(QStringLiteral("AppSlxShowdeckImportLeft"), canvas, left);
    if (HasFatalFailure())
        return;
    // The imported group's look is listed first in the file.
    EXPECT_EQ(savedLooks(project), (QStringList{QStringLiteral("Blue"), QStringLiteral("Original")}));
    // The canvas item shows the saved project in the loaded look.
    EXPECT_GT(bluePart(canvas, part).width(), part.width() / 3) << left.toStdString();
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxShowdeckImportQuitting"));
}

namespace {

// A help entry of the Help menu in the edit mode and the page it opens.
struct HelpCase
{
    const char *name;
    const char *entry;
    const char *page;
};

class SlxHelpRun : public SlxRunFixture, public ::testing::WithParamInterface<HelpCase>
{
protected:
    // The desktop's page opener stands in for a browser: it notes each
    // address it is given.
    void SetUp() override
    {
        writeTheProject({});
        const QString bin = folder.path() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        opened = folder.path() + QStringLiteral("/opened.txt");
        QFile opener(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(opened).toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        extraEnvironment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    }

    QString opened;
};

} // namespace

TEST_P(SlxHelpRun, TheHelpEntryOpensItsPage)
{
    const HelpCase &c = GetParam();
    const QString shot = QStringLiteral("AppSlxHelp%1").arg(QLatin1String(c.name));
    enterEditMode(shot + QStringLiteral("Entered"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    ASSERT_TRUE(
        menus.chooseMenuPath({QStringLiteral("Help"), QString::fromLatin1(c.entry)}, shot + QStringLiteral("Menu")));
    const QString path = saveScreenshot(grabScreen(), shot + QStringLiteral("Chosen"));
    const bool shown = waitFor([&] { return !contents(opened).isEmpty(); }, 30000);
    ASSERT_TRUE(shown) << path.toStdString();
    EXPECT_EQ(contents(opened).trimmed(), QByteArray(c.page)) << path.toStdString();

    finishDiscarding(shot);
}

INSTANTIATE_TEST_SUITE_P(Pages, SlxHelpRun,
                         ::testing::Values(HelpCase{"UserGuide", "User Guide", "https://www.hueloom.example/guide"},
                                           HelpCase{"DemoContent", "Demo Content", "https://www.hueloom.example/learn"},
                                           HelpCase{"Website", "Hueloom Website", "https://www.hueloom.example/"}),
                         [](const ::testing::TestParamInfo<HelpCase> &info) { return std::string(info.param.name); });

// File > Revert to Saved...: with nothing done it asks nothing; after Blue
// is applied (Left) it asks, No keeps Blue, Yes brings the original look's
// red back and leaving then asks nothing.
TEST_F(SlxFileCommandsRun, RevertToSavedUndoesEverythingOnlyWhenAnswered)
{
    enterEditMode(QStringLiteral("AppSlxRevertEntered"), "n");
    if (HasFatalFailure())
        return;
    const QRect viewer(middle.left(), middle.top(), middle.width() / 2, middle.height() / 2);
    const QRect box(grabScreen().width() / 2 - 100, grabScreen().height() / 2 - 60, 200, 80);
    const auto asked = [&](const QImage &before) {
        return waitFor([&] { return changedPixels(before, grabScreen(), box) > 2000; }, 5000);
    };
    QImage before = grabScreen();
    ASSERT_NO_FATAL_FAILURE(fileMenuEntry("Revert to Saved...", QStringLiteral("AppSlxRevertClean")));
    EXPECT_FALSE(asked(before)) << saveScreenshot(grabScreen(), QStringLiteral("AppSlxRevertCleanAsked")).toStdString();

    // The menu took the keyboard from the viewer: a click on its black
    // gives it back.
    focus();
    input.click(band.center());
    input.key("Left");
    ASSERT_TRUE(waitFor([&] { return bluePart(grabScreen(), viewer).width() > 100; }, 30000))
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxRevertNoBlue")).toStdString();
    screenSettles(grabScreen().rect());
    for (const char *reply : {"n", "y"}) {
        SCOPED_TRACE(reply);
        before = grabScreen();
        ASSERT_NO_FATAL_FAILURE(fileMenuEntry("Revert to Saved...", QStringLiteral("AppSlxRevert")));
        ASSERT_TRUE(asked(before))
            << saveScreenshot(grabScreen(), QStringLiteral("AppSlxRevertNotAsked")).toStdString();
        screenSettles(box);
        saveScreenshot(grabScreen(), QStringLiteral("AppSlxRevertAsked"));
        input.key(reply, {QStringLiteral("Alt_L")});
        screenSettles(grabScreen().rect());
        if (*reply == 'n') {
            EXPECT_GT(bluePart(grabScreen(), viewer).width(), 100)
                << "No keeps Blue " << saveScreenshot(grabScreen(), QStringLiteral("AppSlxRevertNo")).toStdString();
        }
    }
    const bool red = waitFor(
        [&] {
            const QImage screen = grabScreen();
            return redPart(screen, viewer).width() > 100 && bluePart(screen, viewer).isEmpty();
        },
        30000);
    const QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxRevertDone"));
    EXPECT_TRUE(red) << path.toStdString();
    EXPECT_FALSE(finishDiscarding(QStringLiteral("AppSlxRevert"))) << "nothing left to save";
}

// View > Show Repository Browser opens the browser over the editor, a
// window of its own beside which the editor goes on; the project stays as it
// was.
TEST_F(SlxWindowCommandsRun, ShowRepositoryBrowserOpensTheBrowser)
{
    enterEditMode(QStringLiteral("AppSlxBrowserEntered"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    const QImage before = grabScreen();
    ASSERT_TRUE(menus.chooseMenuEntry(QStringLiteral("View"), QStringLiteral("Show Repository Browser")));
    const QRect centre(before.width() / 2 - 150, before.height() / 2 - 100, 300, 200);
    const bool shown = waitFor([&] { return changedPixels(before, grabScreen(), centre) > 2000; }, 30000);
    screenSettles(centre);
    const QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxBrowser"));
    ASSERT_TRUE(shown) << path.toStdString();
    // Its white list of repositories where the red part was.
    EXPECT_GT(matching(grabScreen(), centre, [](const QColor &c) { return c == QColor(Qt::white); }).width(), 250)
        << path.toStdString();

    finishDiscarding(QStringLiteral("AppSlxBrowser"));
}

namespace {

// The project whose view runs over two frames: in the second the red part
// is half as wide.
class SlxFramesRun : public SlxRunFixture
{
protected:
    void SetUp() override { writeTheProject({QStringLiteral("--two-frames")}); }

    // How wide the red part shows in the viewer.
    int partWidth() const { return redPart(grabScreen(), middle).width(); }

    // The View menu's entry of that text, taken from the menu.
    void viewMenuEntry(const char *entry, const QString &shot)
    {
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        ASSERT_TRUE(
            menus.chooseMenuPath({QStringLiteral("View"), QString::fromLatin1(entry)}, shot + QStringLiteral("Menu")));
    }
};

} // namespace

// View > Next Frame shows the view's second frame, where the part is half
// as wide, and stops there; Previous Frame brings the first frame back and
// stops there. A step shows another frame of the same project and changes
// nothing stored, so leaving does not ask and the file stays as it was.
TEST_F(SlxFramesRun, FrameEntriesStepThroughTheViewsFrames)
{
    enterEditMode(QStringLiteral("AppSlxFramesEntered"));
    if (HasFatalFailure())
        return;
    const int first = partWidth();
    ASSERT_GT(first, middle.width() / 3);
    const auto second = [&] {
        const int w = partWidth();
        return w > first * 3 / 10 && w < first * 7 / 10;
    };
    const auto firstAgain = [&] { return qAbs(partWidth() - first) <= 4; };
    const struct
    {
        const char *name;
        const char *entry;
        std::function<bool()> shown;
    } steps[] = {
        {"Next", "Next Frame", second},
        // At the last frame Next Frame does nothing.
        {"NextAtLast", "Next Frame", second},
        {"Previous", "Previous Frame", firstAgain},
        // At the first frame Previous Frame does nothing.
        {"PreviousAtFirst", "Previous Frame", firstAgain},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        const QString shot = QStringLiteral("AppSlxFrame") + QLatin1String(step.name);
        ASSERT_NO_FATAL_FAILURE(viewMenuEntry(step.entry, shot));
        const bool shown = waitFor(step.shown, 30000);
        screenSettles(middle);
        const QString path = saveScreenshot(grabScreen(), shot);
        ASSERT_TRUE(shown && step.shown()) << partWidth() << " of " << first << " " << path.toStdString();
    }
    EXPECT_FALSE(finishDiscarding(QStringLiteral("AppSlxFrames"))) << "a frame step is no edit";
}
