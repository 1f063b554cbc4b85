// The program as shipped says nothing on the terminal while all is well.
#include "AppProcess.h"
#include "JourneySupport.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QThread>

using namespace AppRun;

// A first start, a chooser opened and closed by its keys, and a quit:
// nothing on standard error, no log file beside the program, and the user's
// settings hold the shipped defaults (auto-save every minute).
TEST(QuietStartRun, AFirstStartAsShippedIsQuietAndTakesTheShippedDefaults)
{
    AppFolder folder;
    folder.useShippedLogging();
    ASSERT_TRUE(QFile::exists(folder.path() + QStringLiteral("/logger.properties")));
    XInput input;
    ASSERT_TRUE(input.isValid()) << "the X server's test extension";
    AppProcess app(folder, {});
    const QString title = QStringLiteral("Unsaved Project - Hueloom");
    ASSERT_TRUE(waitFor([&] { return input.windowTitles().contains(title); }, 120000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString() << app.standardError().toStdString();
    ASSERT_TRUE(input.focusWindowTitled(title));
    // Start-up work (texture budgets, Python, the repositories) goes on
    // after the first frame, and with the shipped logging nothing tells when
    // it is done: time for warnings that must not come.
    QThread::msleep(3000);
    screenSettles(input.frameOfWindowTitled(title));

    const int before = input.windowTitles().size();
    const QImage withoutChooser = grabScreen();
    input.key("o", {QStringLiteral("Control_L")});
    EXPECT_TRUE(waitFor([&] { return input.windowTitles().size() > before; }, 20000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString();
    // Escape goes to the chooser once it is drawn.
    EXPECT_TRUE(
        waitFor([&] { return changedPixels(withoutChooser, grabScreen(), withoutChooser.rect()) > 2000; }, 10000))
        << saveScreenshot(grabScreen(), QStringLiteral("AppOpenProjectNoChooser")).toStdString();
    // Drawn, above its name field, whose caret blinks.
    const QRect chooser = input.frameOfWindowTitled(QStringLiteral("Open Hueloom Project"));
    screenSettles(chooser.adjusted(0, 0, 0, -90));
    saveScreenshot(grabScreen(), QStringLiteral("AppOpenProjectChooser"));
    input.key("Escape");
    EXPECT_TRUE(waitFor([&] { return input.windowTitles().size() == before; }, 20000))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString();

    EXPECT_EQ(app.quit(), 0);
    EXPECT_EQ(app.standardError(), QString());
    EXPECT_FALSE(QFile::exists(folder.logPath()));
    QSettings settings(folder.settingsFile(), QSettings::IniFormat);
    EXPECT_TRUE(settings.value(QStringLiteral("autoSave/enabled")).toBool());
    EXPECT_EQ(settings.value(QStringLiteral("autoSave/interval")).toInt(), 60);
}
