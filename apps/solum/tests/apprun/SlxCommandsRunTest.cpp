// The 3D edit mode's commands from their shortcuts in the real program: the
// looks walked, duplicated, deleted and loaded, each checked on the viewer's
// pixels and in the project as saved on leaving.
#include "SlxRunSupport.h"

#include <QDir>

using namespace AppRun;

namespace {

const QStringList kCtrlKey{QStringLiteral("Control_L")};
const QStringList kAltKey{QStringLiteral("Alt_L")};

// A key with its modifiers.
struct Press
{
    const char *key;
    QStringList modifiers;
};

// The project with "Original" (red) and "Blue".
class SlxLookCommandsRun : public SlxRunFixture
{
protected:
    void SetUp() override { writeTheProject({QStringLiteral("--two-looks")}); }

    bool showsRed()
    {
        return waitFor(
            [&] {
                const QImage screen = grabScreen();
                return redPart(screen, viewer()).width() > 100 && bluePart(screen, viewer()).isEmpty();
            },
            30000);
    }

    void press(const Press &p)
    {
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        input.key(p.key, p.modifiers);
        screenSettles(grabScreen().rect());
    }
};

} // namespace

// Left applies the look before the chosen one and Right the one after, in
// the viewer, wrapping round; with none chosen yet Left takes the last look.
// Left without saving, the project is as it was.
TEST_F(SlxLookCommandsRun, TheArrowKeysWalkTheLooksInTheViewer)
{
    enterEditMode(QStringLiteral("AppSlxWalkEntered"), "n");
    if (HasFatalFailure())
        return;
    press({"Left", {}});
    EXPECT_TRUE(showsBlue()) << saveScreenshot(grabScreen(), QStringLiteral("AppSlxWalkPrevious")).toStdString();
    press({"Right", {}});
    EXPECT_TRUE(showsRed()) << saveScreenshot(grabScreen(), QStringLiteral("AppSlxWalkWrapped")).toStdString();
    press({"Right", {}});
    EXPECT_TRUE(showsBlue()) << saveScreenshot(grabScreen(), QStringLiteral("AppSlxWalkNext")).toStdString();
    finishDiscarding(QStringLiteral("AppSlxWalk"));
}

namespace {

// A command on the looks after keys that choose them, and the looks the
// project holds once the edit mode is left with Save.
struct LookCase
{
    const char *name;
    QList<Press> keys;
    QStringList looks;
};

class SlxLookEditsRun : public SlxLookCommandsRun, public ::testing::WithParamInterface<LookCase>
{ };

} // namespace

TEST_P(SlxLookEditsRun, TheCommandChangesTheSavedLooks)
{
    const LookCase &c = GetParam();
    const QString shot = QStringLiteral("AppSlxLooks%1").arg(QLatin1String(c.name));
    enterEditMode(shot + QStringLiteral("Entered"), "n");
    if (HasFatalFailure())
        return;
    for (const Press &p : c.keys)
        press(p);
    saveScreenshot(grabScreen(), shot + QStringLiteral("Done"));
    QImage screen;
    QString path;
    leaveAskedWithSave(shot + QStringLiteral("Left"), screen, path);
    if (HasFatalFailure())
        return;
    const QStringList looks = savedLooks(project);
    EXPECT_EQ(looks.size(), c.looks.size()) << looks.join(", ").toStdString();
    for (const QString &name : c.looks)
        EXPECT_TRUE(name.isEmpty() || looks.contains(name))
            << name.toStdString() << " in " << looks.join(", ").toStdString();
    quitWithoutSavingTheCanvas(shot + QStringLiteral("Quitting"));
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, SlxLookEditsRun,
    // An empty name stands for a copy, whatever its name.
    ::testing::Values(LookCase{"DuplicateLast", {{"Left", {}}, {"equal", kAltKey}}, {"Original", "Blue", ""}},
                      // Blue goes; the state it left in the viewer is kept on
                      // leaving as a new look.
                      LookCase{"DeleteLast", {{"Left", {}}, {"minus", kCtrlKey}}, {"Original", "Look 1"}},
                      LookCase{"DuplicateAll", {{"a", kCtrlKey}, {"equal", kAltKey}}, {"Original", "Blue", "", ""}},
                      // The original look stays whatever is chosen.
                      LookCase{"DeleteAll", {{"a", kCtrlKey}, {"minus", kCtrlKey}}, {"Original"}}),
    [](const ::testing::TestParamInfo<LookCase> &info) { return std::string(info.param.name); });

namespace {

// The looks panel opened beside the viewer, and Blue's thumbnail clicked:
// chosen there, not applied.
class SlxChosenLookRun : public SlxLookCommandsRun
{
protected:
    QRect panel() const
    {
        const QImage screen = grabScreen();
        return QRect(screen.width() * 3 / 4, 0, screen.width() / 4, screen.height());
    }

    void enterAndChooseBlue(const QString &shot)
    {
        enterEditMode(shot + QStringLiteral("Entered"), "n");
        if (HasFatalFailure())
            return;
        press({"1", kCtrlKey});
        ASSERT_NO_FATAL_FAILURE(chooseBlue(panel(), shot, &blueThumbnail));
        const QString path = saveScreenshot(grabScreen(), shot + QStringLiteral("Chosen"));
        ASSERT_TRUE(showsRed()) << "a click only chooses " << path.toStdString();
    }

    QRect blueThumbnail;
};

} // namespace

// "/" applies the look chosen in the panel; left without saving, the
// project is as it was.
TEST_F(SlxChosenLookRun, TheSlashLoadsTheChosenLook)
{
    enterAndChooseBlue(QStringLiteral("AppSlxLoad"));
    if (HasFatalFailure())
        return;
    press({"slash", {}});
    EXPECT_TRUE(showsBlue()) << saveScreenshot(grabScreen(), QStringLiteral("AppSlxLoadDone")).toStdString();
    saveScreenshot(grabScreen(), QStringLiteral("AppSlxLoadShown"));
    finishDiscarding(QStringLiteral("AppSlxLoad"));
}

// Shift+= stores the viewer's red into the chosen look: its thumbnail turns
// red, "/" then shows red, and the project keeps its two looks.
TEST_F(SlxChosenLookRun, ShiftEqualsUpdatesTheChosenLookFromTheViewer)
{
    enterAndChooseBlue(QStringLiteral("AppSlxUpdate"));
    if (HasFatalFailure())
        return;
    press({"equal", {QStringLiteral("Shift_L")}});
    const bool repainted = waitFor([&] { return bluePart(grabScreen(), panel()).isEmpty(); }, 30000);
    EXPECT_TRUE(repainted) << "Blue's thumbnail "
                           << saveScreenshot(grabScreen(), QStringLiteral("AppSlxUpdateDone")).toStdString();
    saveScreenshot(grabScreen(), QStringLiteral("AppSlxUpdateStored"));
    EXPECT_FALSE(redPart(grabScreen(), blueThumbnail).isEmpty())
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxUpdateThumbnail")).toStdString();
    press({"slash", {}});
    EXPECT_TRUE(showsRed()) << saveScreenshot(grabScreen(), QStringLiteral("AppSlxUpdateLoaded")).toStdString();
    QImage screen;
    QString path;
    leaveAskedWithSave(QStringLiteral("AppSlxUpdateLeft"), screen, path);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(savedLooks(project), (QStringList{QStringLiteral("Original"), QStringLiteral("Blue")}));
    EXPECT_NE(contents(project), original);
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxUpdateQuitting"));
}

namespace {

// Keys on the project's one warm light, and whether the part goes dark in
// the viewer after them.
struct LightCase
{
    const char *name;
    QList<Press> keys;
    bool dark;
};

class SlxLightCommandsRun : public SlxLookCommandsRun, public ::testing::WithParamInterface<LightCase>
{ };

} // namespace

TEST_P(SlxLightCommandsRun, TheKeysActOnTheChosenLight)
{
    const LightCase &c = GetParam();
    const QString shot = QStringLiteral("AppSlxLight%1").arg(QLatin1String(c.name));
    enterEditMode(shot + QStringLiteral("Entered"), "n");
    if (HasFatalFailure())
        return;
    press({"3", kCtrlKey});
    for (const Press &p : c.keys)
        press(p);
    const bool dark = waitFor([&] { return redPart(grabScreen(), viewer()).width() < 20; }, c.dark ? 30000 : 2000);
    const QString path = saveScreenshot(grabScreen(), shot + QStringLiteral("Done"));
    EXPECT_EQ(dark, c.dark) << path.toStdString();
    finishDiscarding(shot);
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, SlxLightCommandsRun,
    ::testing::Values(
        LightCase{"MuteNext", {{"apostrophe", {}}, {"l", kCtrlKey}}, true},
        LightCase{"MutePrevious", {{"semicolon", {}}, {"l", kCtrlKey}}, true},
        LightCase{"MuteAll", {{"a", {QStringLiteral("Control_L"), QStringLiteral("Alt_L")}}, {"l", kCtrlKey}}, true},
        LightCase{"MuteNone", {{"l", kCtrlKey}}, false},
        LightCase{"SoloMuted", {{"apostrophe", {}}, {"l", kCtrlKey}, {"L", {QStringLiteral("Shift_L")}}}, false},
        LightCase{"LockThenMute", {{"apostrophe", {}}, {"l", kAltKey}, {"l", kCtrlKey}}, true}),
    [](const ::testing::TestParamInfo<LightCase> &info) { return std::string(info.param.name); });

namespace {

class SlxExportRun : public SlxLookCommandsRun
{
protected:
    const QString kTitle = QStringLiteral("Export to 3D");

    // Ctrl+E and its file chooser.
    void openChooser(const QString &shot)
    {
        enterEditMode(shot + QStringLiteral("Entered"), "n");
        if (HasFatalFailure())
            return;
        press({"e", kCtrlKey});
        const bool shown = waitFor([&] { return input.windowTitles().contains(kTitle); }, 30000);
        const QString path = saveScreenshot(grabScreen(), shot + QStringLiteral("Chooser"));
        ASSERT_TRUE(shown) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
        ASSERT_TRUE(input.focusWindowTitled(kTitle));
    }
};

} // namespace

// Ctrl+E writes the project's looks into the file chosen, says so, and
// leaves the project as it was.
TEST_F(SlxExportRun, CtrlEExportsTheLooksToTheChosenFile)
{
    openChooser(QStringLiteral("AppSlxExport"));
    if (HasFatalFailure())
        return;
    const QString target = folder.path() + QStringLiteral("/Both.lks");
    input.type(target);
    input.key("Return");
    const QString success = QStringLiteral("Success");
    const bool told = waitFor([&] { return input.windowTitles().contains(success); }, 30000);
    const QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxExportTold"));
    ASSERT_TRUE(told) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
    EXPECT_EQ(savedLooks(target), (QStringList{QStringLiteral("Original"), QStringLiteral("Blue")}));
    ASSERT_TRUE(input.focusWindowTitled(success));
    input.key("Return");
    ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(success); }, 10000));
    EXPECT_FALSE(finishDiscarding(QStringLiteral("AppSlxExport"))) << "an export is no change";
}

// Escape in the chooser writes nothing and tells nothing.
TEST_F(SlxExportRun, ACancelledExportWritesNothing)
{
    openChooser(QStringLiteral("AppSlxExportCancel"));
    if (HasFatalFailure())
        return;
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    input.key("Escape");
    ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(kTitle); }, 10000));
    EXPECT_FALSE(waitFor([&] { return input.windowTitles().size() > 1; }, 2000))
        << input.windowTitles().join(", ").toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_FALSE(finishDiscarding(QStringLiteral("AppSlxExportCancel")));
}

namespace {

// A small picture beside the project, for the texture import's chooser.
class SlxImportRun : public SlxLookCommandsRun
{
protected:
    const QString kTitle = QStringLiteral("Choose Texture Files");

    void openChooser(const QString &shot)
    {
        picture = folder.path() + QStringLiteral("/Stripes.png");
        QImage stripes(16, 16, QImage::Format_RGB32);
        stripes.fill(Qt::green);
        ASSERT_TRUE(stripes.save(picture));
        enterEditMode(shot + QStringLiteral("Entered"), "n");
        if (HasFatalFailure())
            return;
        press({"i", kCtrlKey});
        const bool shown = waitFor([&] { return input.windowTitles().contains(kTitle); }, 30000);
        const QString path = saveScreenshot(grabScreen(), shot + QStringLiteral("Chooser"));
        ASSERT_TRUE(shown) << input.windowTitles().join(", ").toStdString() << " " << path.toStdString();
        ASSERT_TRUE(input.focusWindowTitled(kTitle));
    }

    QString picture;
};

} // namespace

// Ctrl+I takes the chosen picture into the project as a texture: leaving
// asks to save, and the saved project holds it.
TEST_F(SlxImportRun, CtrlIImportsTheChosenPicture)
{
    openChooser(QStringLiteral("AppSlxImport"));
    if (HasFatalFailure())
        return;
    input.type(picture);
    input.key("Return");
    ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(kTitle); }, 10000));
    // The import tells how it went.
    const QString success = QStringLiteral("Success");
    const bool told = waitFor([&] { return input.windowTitles().contains(success); }, 30000);
    screenSettles(grabScreen().rect());
    const QString done = saveScreenshot(grabScreen(), QStringLiteral("AppSlxImportDone"));
    ASSERT_TRUE(told) << input.windowTitles().join(", ").toStdString() << " " << done.toStdString();
    ASSERT_TRUE(input.focusWindowTitled(success));
    input.key("Return");
    ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(success); }, 10000));
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    QImage screen;
    QString path;
    leaveAskedWithSave(QStringLiteral("AppSlxImportLeft"), screen, path);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(storedXml(project).contains("Stripes")) << "the texture in the saved project";
    EXPECT_EQ(savedLooks(project), (QStringList{QStringLiteral("Original"), QStringLiteral("Blue")}));
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxImportQuitting"));
}

// Escape in the chooser imports nothing: leaving asks nothing.
TEST_F(SlxImportRun, ACancelledImportChangesNothing)
{
    openChooser(QStringLiteral("AppSlxImportCancel"));
    if (HasFatalFailure())
        return;
    input.key("Escape");
    ASSERT_TRUE(waitFor([&] { return !input.windowTitles().contains(kTitle); }, 10000));
    EXPECT_FALSE(finishDiscarding(QStringLiteral("AppSlxImportCancel")));
}

// E shows the project as a presentation does: the looks panel leaves out the
// original look (its red thumbnail), and E again brings it back. Left
// without saving, the project is as it was.
TEST_F(SlxChosenLookRun, ETogglesTheShowdeckView)
{
    enterEditMode(QStringLiteral("AppSlxShowdeckEntered"), "n");
    if (HasFatalFailure())
        return;
    press({"1", kCtrlKey});
    ASSERT_TRUE(waitFor([&] { return !redPart(grabScreen(), panel()).isEmpty(); }, 30000))
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxShowdeckNoPanel")).toStdString();
    press({"e", {}});
    const bool hidden = waitFor([&] { return redPart(grabScreen(), panel()).isEmpty(); }, 30000);
    QString path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxShowdeckOn"));
    EXPECT_TRUE(hidden) << path.toStdString();
    EXPECT_FALSE(bluePart(grabScreen(), panel()).isEmpty()) << "Blue stays listed " << path.toStdString();
    press({"e", {}});
    const bool back = waitFor([&] { return !redPart(grabScreen(), panel()).isEmpty(); }, 30000);
    path = saveScreenshot(grabScreen(), QStringLiteral("AppSlxShowdeckOff"));
    EXPECT_TRUE(back) << path.toStdString();
    finishDiscarding(QStringLiteral("AppSlxShowdeck"));
}
