// The program's resource windows, opened the way the program opens them,
// under the tests' X server.
#include "AppProcess.h"
#include "JourneySupport.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

using namespace AppRun;

namespace {

// The program's own QML on disk beside a copied program, so that one page
// of it can be replaced by the test.
bool copyQmlTree(const QString &target)
{
    return copyTree(QStringLiteral(HUELOOM_QML_SOURCE_DIR), target);
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text) == text.size();
}

// The screen once a window is drawn on it (more than a handful of colours),
// or as it is after 10 s.
QImage drawnScreen()
{
    QImage screen;
    waitFor(
        [&] {
            screen = grabScreen();
            return distinctColours(screen, screen.rect()) > 8;
        },
        10000);
    return screen;
}

} // namespace

// The canvas page asks its window controller for the source browser, as its
// menu does.
TEST(ResourceWindowsRun, OpensTheSourceBrowserFromTheCanvasWindow)
{
    AppFolder folder(true);
    folder.addBuildFolders(true);
    ASSERT_TRUE(copyQmlTree(folder.path() + QStringLiteral("/qml/Hueloom")));
    QFile::remove(folder.path() + QStringLiteral("/qml/Hueloom/Canvas/Window.qml"));
    ASSERT_TRUE(
        writeFile(folder.path() + QStringLiteral("/qml/Hueloom/Canvas/Window.qml"),
                  "import QtQuick 2.5\nRectangle {\n    color: \"#00ff00\"\n"
                  "    Timer { interval: 300; running: true; onTriggered: WindowController.openRepositoryBrowser() }\n"
                  "}\n"));
    AppProcess app(folder, {QStringLiteral("--qml-folder")});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("/qml/Hueloom/BrookholdBrowser/BrookholdWindow.qml")))
        << folder.log().toStdString();
    const QImage screen = drawnScreen();
    const QString path = saveScreenshot(screen, QStringLiteral("AppSourceBrowser"));
    EXPECT_GT(distinctColours(screen, screen.rect()), 8) << path.toStdString();
    EXPECT_EQ(app.quit(), 0) << app.standardError().toStdString();
    const QString log = folder.log();
    EXPECT_TRUE(log.contains(QStringLiteral("First frame of file:///") + folder.path()
                             + QStringLiteral("/qml/Hueloom/BrookholdBrowser/BrookholdWindow.qml")))
        << log.toStdString();
    EXPECT_FALSE(log.contains("WARN  UI.Qt")) << log.toStdString();
    EXPECT_FALSE(log.contains("Cannot show the window")) << log.toStdString();
}

// A palette or collection file handed to the program opens its editor.
TEST(ResourceWindowsRun, OpensThePaletteAndCollectionEditorsForTheirFiles)
{
    const struct
    {
        const char *file;
        QByteArray text;
        const char *window;
        const char *screenshot;
    } cases[] = {
        {"warm.hsw", "#category,name,r,g,b\n,Red,255,0,0\nCool,Teal,0,128,128\n",
         "/Hueloom/PaletteManager/PaletteManager.qml", "AppPaletteEditor"},
        {"set.hgr", "#name,filePath\n", "/Hueloom/CollectionManager/CollectionManager.qml", "AppCollectionEditor"},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.file);
        AppFolder folder;
        const QString path = folder.documents() + QLatin1Char('/') + QLatin1String(each.file);
        ASSERT_TRUE(writeFile(path, each.text));
        AppProcess app(folder, {path});
        ASSERT_TRUE(app.waitForLog(QStringLiteral("First frame of qrc:/QML") + QLatin1String(each.window)))
            << folder.log().toStdString();
        const QImage screen = drawnScreen();
        const QString shot = saveScreenshot(screen, QLatin1String(each.screenshot));
        EXPECT_GT(distinctColours(screen, screen.rect()), 8) << shot.toStdString();
        EXPECT_EQ(app.quit(), 0) << app.standardError().toStdString();
        const QString log = folder.log();
        EXPECT_FALSE(log.contains("WARN  UI.Qt")) << log.toStdString();
        EXPECT_FALSE(log.contains("Can't open project")) << log.toStdString();
    }
}

// The canvas window over a saved project: its "Source Browser" key opens the
// browser on the project's own resources.
TEST(ResourceWindowsRun, TheCanvasWindowsKeyOpensTheSourceBrowserOnTheProject)
{
    AppFolder folder;
    XInput input;
    ASSERT_TRUE(input.isValid()) << "the X server's test extension";
    const QString samples = folder.path() + QStringLiteral("/samples");
    ASSERT_TRUE(QDir().mkpath(samples));
    QProcess runner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), samples);
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    runner.setProcessEnvironment(environment);
    runner.start(QStringLiteral(HUELOOM_SCRIPT_RUNNER), {QStringLiteral(HUELOOM_SAMPLE_SCRIPT)});
    if (!runner.waitForFinished(120000))
        runner.kill();
    const QString built = QString::fromUtf8(runner.readAllStandardOutput() + runner.readAllStandardError());
    const QString project
        = QRegularExpression(QStringLiteral("Sample project saved in (.*)\n")).match(built).captured(1);
    ASSERT_FALSE(project.isEmpty()) << built.toStdString();

    AppProcess app(folder, {project + QStringLiteral("/Project.hulm")});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("First frame of qrc:/QML/Hueloom/Canvas/Window.qml")))
        << folder.log().toStdString();
    waitFor([&] { return input.windowTitles().contains(project + QStringLiteral(" - Hueloom")); }, 30000);
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")))
        << input.windowTitles().join(QStringLiteral(", ")).toStdString();
    screenSettles(input.frameOfWindowTitled(QStringLiteral(" - Hueloom")));
    input.key("apostrophe", {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("First frame of qrc:/QML/Hueloom/BrookholdBrowser/BrookholdWindow.qml")))
        << folder.log().toStdString();
    const bool browserShown
        = waitFor([&] { return input.windowTitles().contains(QStringLiteral("Source Browser")); }, 10000);
    if (browserShown)
        screenSettles(input.frameOfWindowTitled(QStringLiteral("Source Browser")));
    const QImage screen = grabScreen();
    const QString path = saveScreenshot(screen, QStringLiteral("AppSourceBrowserOnProject"));
    EXPECT_TRUE(browserShown) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                              << path.toStdString();
    // The browser made the project's own repositories folder, which the
    // project keeps once saved; saved, the program quits without asking.
    ASSERT_TRUE(input.focusWindowTitled(QStringLiteral(" - Hueloom")));
    input.key("s", {QStringLiteral("Control_L")});
    // The save finds every file as it is and writes none: it is over once
    // the next input is taken.
    ASSERT_TRUE(MenuDriver(input, folder).inputHandled());
    EXPECT_EQ(app.quit(), 0) << app.standardError().toStdString();
    const QString log = folder.log();
    EXPECT_FALSE(log.contains("WARN  UI.Qt")) << log.toStdString();
}
