// Lock Selected Light (Alt+L) in the 3D edit mode, as a person uses it: the
// lights panel's light chosen by Next Light, its editor then refuses every
// edit while the light is locked and takes edits again once it is unlocked;
// the lock is saved with the project and holds when it is edited again.
#include "SlxRunSupport.h"

using namespace AppRun;

namespace {

// The written project: its one light, "Key", lights the red part.
class SlxLightLockRun : public SlxRunFixture
{
protected:
    void SetUp() override { writeTheProject({}); }

    QRect frame() const { return input.frameOfWindowTitled(QStringLiteral(" - Hueloom")); }
    QRect panelArea() const
    {
        const QImage screen = grabScreen();
        return QRect(screen.width() * 2 / 3, 0, screen.width() / 3, screen.height());
    }
    // The light editor below the list, as the panel lays it out at the
    // program's default size: its Intensity label and number field.
    QRect intensityLabel() const { return QRect(frame().right() - 240, frame().top() + 494, 56, 16); }
    QPoint intensityField() const { return QPoint(frame().right() - 48, frame().top() + 526); }
    // The label's text is black while the editor takes edits, grey while not.
    bool editorEnabled() const { return darkestIn(grabScreen(), intensityLabel()) < 80; }
    bool editorDisabled() const { return darkestIn(grabScreen(), intensityLabel()) > 110; }

    // Ctrl+3 opens the lights panel; Next Light (') chooses its one light,
    // whose editor shows below the list.
    void chooseTheLight(const QString &shot)
    {
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        const QImage before = grabScreen();
        input.key("3", {QStringLiteral("Control_L")});
        ASSERT_TRUE(waitFor([&] { return changedPixels(before, grabScreen(), panelArea()) > 2000; }, 30000))
            << saveScreenshot(grabScreen(), shot + QStringLiteral("NoPanel")).toStdString();
        screenSettles(panelArea());
        input.key("apostrophe");
        ASSERT_TRUE(waitFor([&] { return darkestIn(grabScreen(), intensityLabel()) < 200; }, 10000))
            << saveScreenshot(grabScreen(), shot + QStringLiteral("NoEditor")).toStdString();
        screenSettles(panelArea());
    }
    // Types the intensity into its field: a click, the old text erased
    // from its end, the new text and Return.
    void typeIntensity(const char *text)
    {
        input.click(intensityField());
        input.key("End");
        for (int i = 0; i < 8; ++i)
            input.key("BackSpace");
        typeText(input, QString::fromLatin1(text));
        input.key("Return");
    }
    // The number field, for comparing what it shows.
    QRect intensityBox() const { return QRect(intensityField() - QPoint(22, 8), QSize(44, 16)); }
    // Alt+L, and the editor as the lock leaves it.
    void lockKey(bool enabledAfter, const QString &shot)
    {
        ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
        // The keys back in the 3D window after a field or a menu had them:
        // a click on the viewer's black beside the part.
        input.click(QPoint(part.left() - 60, part.top()));
        input.key("l", {QStringLiteral("Alt_L")});
        ASSERT_TRUE(waitFor([&] { return enabledAfter ? editorEnabled() : editorDisabled(); }, 10000))
            << saveScreenshot(grabScreen(), shot).toStdString();
        screenSettles(panelArea());
        saveScreenshot(grabScreen(), shot);
    }
    QColor partColour() const { return grabScreen().pixelColor(part.center()); }
};

bool brighter(const QColor &now, const QColor &before)
{
    return now.green() > before.green() + 20 || now.blue() > before.blue() + 20;
}

} // namespace

// Locked, the light's editor greys out and a value typed into its
// intensity changes neither the field, nor the viewer, nor the saved file;
// unlocked, the same typing lights the part brighter. Locked again and
// saved, the file holds the lock, and the next edit mode shows the light's
// editor disabled.
TEST_F(SlxLightLockRun, ALockedLightsEditorTakesNoEditUntilItIsUnlocked)
{
    enterEditMode(QStringLiteral("AppSlxLightLockEntered"));
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE(chooseTheLight(QStringLiteral("AppSlxLightLock")));
    ASSERT_TRUE(editorEnabled()) << saveScreenshot(grabScreen(), QStringLiteral("AppSlxLightLockChosen")).toStdString();
    const QImage chosen = grabScreen();
    saveScreenshot(chosen, QStringLiteral("AppSlxLightLockChosen"));
    const QColor lit = partColour();

    ASSERT_NO_FATAL_FAILURE(lockKey(false, QStringLiteral("AppSlxLightLockLocked")));
    typeIntensity("2.5");
    // The keys go in the order they were sent: once the editor takes edits
    // again, the typing before has been handled.
    ASSERT_NO_FATAL_FAILURE(lockKey(true, QStringLiteral("AppSlxLightLockUnlocked")));
    EXPECT_EQ(pixelsApart(chosen, grabScreen(), intensityBox(), 6), 0) << "the locked light's field took the typing";
    EXPECT_TRUE(nearColour(partColour(), lit)) << "the viewer took the locked light's intensity";

    typeIntensity("2.5");
    EXPECT_TRUE(waitFor([&] { return brighter(partColour(), lit); }, 20000))
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxLightLockNotBrighter")).toStdString();
    screenSettles(grabScreen().rect());
    saveScreenshot(grabScreen(), QStringLiteral("AppSlxLightLockBrighter"));
    const QColor brighterLit = partColour();

    ASSERT_NO_FATAL_FAILURE(lockKey(false, QStringLiteral("AppSlxLightLockRelocked")));
    QImage screen;
    QString path;
    leaveAskedWithSave(QStringLiteral("AppSlxLightLockLeft"), screen, path);
    if (HasFatalFailure())
        return;
    const QByteArray xml = storedXml(project);
    EXPECT_TRUE(xml.contains("<light lightID=\"1\" locked=\"1\"/>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("intensity=\"2.5\"")) << xml.toStdString();

    // Edited again, the light is still locked: its editor takes nothing.
    input.doubleClick(part.center());
    ASSERT_TRUE(waitFor([&] { return darkShare(grabScreen(), band) > 0.9; }, 60000))
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxLightLockNotReentered")).toStdString();
    screenSettles(grabScreen().rect());
    EXPECT_TRUE(nearColour(partColour(), brighterLit, 12))
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxLightLockReentered")).toStdString();
    ASSERT_NO_FATAL_FAILURE(chooseTheLight(QStringLiteral("AppSlxLightLockReentered")));
    EXPECT_TRUE(editorDisabled())
        << saveScreenshot(grabScreen(), QStringLiteral("AppSlxLightLockReentered")).toStdString();
    saveScreenshot(grabScreen(), QStringLiteral("AppSlxLightLockReentered"));
    const QByteArray saved = contents(project);
    typeIntensity("0.5");
    ASSERT_NO_FATAL_FAILURE(lockKey(true, QStringLiteral("AppSlxLightLockReunlocked")));
    EXPECT_TRUE(nearColour(partColour(), brighterLit, 12)) << "the viewer took the locked light's intensity";
    finishDiscarding(QStringLiteral("AppSlxLightLockReentered"), saved, 3000);
}
