// The 3D edit mode's commands from their shortcuts in the real program: the
// looks walked, duplicated, deleted and loaded, each checked on the viewer's
// pixels and in the project as saved on leaving.
#include "SlxRunSupport.h"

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

    // The top left quarter of the screen's middle: the part, clear of the
    // panels and of the material picker's blue swatch below the part.
    QRect viewer() const { return QRect(middle.left(), middle.top(), middle.width() / 2, middle.height() / 2); }

    bool showsBlue()
    {
        return waitFor([&] { return bluePart(grabScreen(), viewer()).width() > 100; }, 30000);
    }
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

    // Leaves the edit mode; a question about unsaved changes is answered
    // with Don't Save. True when it asked.
    bool leaveDiscarding(const QString &shot)
    {
        input.key("w", kCtrlKey);
        const bool asked = waitFor([&] { return input.windowTitles().contains(kUnsavedChanges); }, 5000);
        if (asked) {
            EXPECT_TRUE(input.focusWindowTitled(kUnsavedChanges));
            input.key("d", kAltKey);
        }
        EXPECT_TRUE(editorGone()) << saveScreenshot(grabScreen(), shot + QStringLiteral("NotLeft")).toStdString();
        return asked;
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
    leaveDiscarding(QStringLiteral("AppSlxWalk"));
    EXPECT_EQ(contents(project), original);
    quitWithoutSavingTheCanvas(QStringLiteral("AppSlxWalkQuitting"));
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
    ASSERT_TRUE(askedOnLeaving()) << input.windowTitles().join(", ").toStdString() << " "
                                  << saveScreenshot(grabScreen(), shot + QStringLiteral("NotAsked")).toStdString();
    QImage screen;
    QString path;
    leaveWithSave(shot + QStringLiteral("Left"), screen, path);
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
