// The real program, started as a user starts it, under the tests' X server.
#include "AppProcess.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace AppRun;

namespace {

const QString kWindowShown = QStringLiteral("First frame of qrc:/QML/Hueloom/Canvas/Window.qml");

// The singletons in the order the program creates them.
const QStringList kCreationOrder = {
    "OpenGL::ContextProvider",
    "Hueloom::Settings",
    "Hueloom::PerfCounterManager",
    "Hueloom::HueloomManager",
    "Hueloom::AsyncJobManager",
    "Hueloom::MemoryManager",
    "OpenGL::TextureManager",
    "Hueloom::RecentFiles",
    "QmlManager",
    "OpenGL::MipmapProvider",
    "Hueloom::Canvas::Export::Exporter",
    "Hueloom::Canvas::Consolidator",
    "Hueloom::Brookhold::Manager",
    "Hueloom::Brookhold::ThumbnailProvider",
};

// And the order they go in: the consolidator, the lists, the QML manager and the repositories
// first, then Python, then the rest in reverse, the GL context provider
// after the job manager that renders with it.
const QStringList kDestructionOrder = {
    "Hueloom::Canvas::Consolidator",
    "Hueloom::RecentFiles",
    "QmlManager",
    "Hueloom::Brookhold::ThumbnailProvider",
    "Hueloom::Brookhold::Manager",
    "OpenGL::MipmapProvider",
    "Hueloom::Canvas::Export::Exporter",
    "OpenGL::TextureManager",
    "Hueloom::MemoryManager",
    "Hueloom::AsyncJobManager",
    "OpenGL::ContextProvider",
    "Hueloom::HueloomManager",
    "Hueloom::PerfCounterManager",
    "Hueloom::Settings",
};

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// The position of the first pixel of the colour in the image, or (-1, -1).
QPoint find(const QImage &image, const QColor &colour, int tolerance)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

} // namespace

TEST(AppRun, StartsShowsTheCanvasWindowAndQuitsInReverseOrder)
{
    AppFolder folder;
    AppProcess app(folder, {});
    ASSERT_TRUE(app.waitForLog(kWindowShown)) << folder.log().toStdString();
    // The window is centred on the screen and opens a new canvas: its
    // middle is the empty white sheet, its menus and bars are drawn around
    // it, and the title names the unsaved project. Shown comes before the
    // canvas is first drawn, which under load takes a while.
    const auto drawn = [](const QImage &screen) {
        const QRect window(screen.width() / 2 - 500, screen.height() / 2 - 380, 1000, 760);
        return screen.pixelColor(screen.width() / 2, screen.height() / 2) == QColor(255, 255, 255)
               && distinctColours(screen, window) > 8;
    };
    QImage screen;
    waitFor([&] { return drawn(screen = grabScreen()); }, 30000);
    const QString path = saveScreenshot(screen, QStringLiteral("AppCanvasWindow"));
    EXPECT_EQ(screen.pixelColor(screen.width() / 2, screen.height() / 2), QColor(255, 255, 255)) << path.toStdString();
    const QRect window(screen.width() / 2 - 500, screen.height() / 2 - 380, 1000, 760);
    EXPECT_GT(distinctColours(screen, window), 8) << path.toStdString();
    EXPECT_TRUE(XInput().windowTitles().contains(QStringLiteral("Unsaved Project - Hueloom")))
        << XInput().windowTitles().join(QStringLiteral(", ")).toStdString();

    EXPECT_EQ(app.quit(), 0) << app.ending().toStdString();
    EXPECT_EQ(folder.created(), kCreationOrder);
    EXPECT_EQ(folder.destroyed(), kDestructionOrder);
    const QString log = folder.log();
    EXPECT_LT(log.indexOf("Finalising Python"), log.indexOf("Destroying OpenGL::MipmapProvider"));
    EXPECT_GT(log.indexOf("Destroying Hueloom::Brookhold::Manager"), log.indexOf("Destroying QmlManager"));
    EXPECT_TRUE(log.trimmed().endsWith("Stopped the single-instance guard"));
    EXPECT_FALSE(log.contains("WARN  UI.Qt")) << log.toStdString();
}

TEST(AppRun, ShowsTheSplashScreenFirst)
{
    AppFolder folder;
    AppProcess app(folder, {});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Showing the splash screen")));
    QImage screen;
    waitFor(
        [&] {
            screen = grabScreen();
            return find(screen, QColor(231, 76, 60), 10) != QPoint(-1, -1)
                   && find(screen, QColor(69, 188, 237), 40) != QPoint(-1, -1);
        },
        10000);
    const QString path = saveScreenshot(screen, QStringLiteral("AppSplashScreen"));
    // The splash picture is centred: its first swatch (red) sits left of the
    // middle, its text in the text colour at the lower right.
    EXPECT_NE(find(screen, QColor(231, 76, 60), 10), QPoint(-1, -1)) << path.toStdString();
    EXPECT_NE(find(screen, QColor(69, 188, 237), 40), QPoint(-1, -1)) << path.toStdString();
    ASSERT_TRUE(app.waitForLog(kWindowShown));
    // The splash stays at least two seconds.
    EXPECT_EQ(app.quit(), 0) << app.ending().toStdString();
}

// A session ending while the splash shows ends the program: it opens no
// window and tears down as after a quit.
TEST(AppRun, EndingTheSessionDuringTheSplashEndsTheProgram)
{
    AppFolder folder;
    AppProcess app(folder, {});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Showing the splash screen")));
    EXPECT_EQ(app.quit(30000), 0) << folder.log().toStdString();
    const QString log = folder.log();
    EXPECT_FALSE(log.contains(kWindowShown)) << log.toStdString();
    EXPECT_EQ(folder.destroyed(), kDestructionOrder);
    EXPECT_TRUE(log.trimmed().endsWith("Stopped the single-instance guard")) << log.toStdString();
}

// A run that crashes says where: the report of its ending holds every
// thread's stack, read from the core the crash left.
TEST(AppRun, TheEndingOfACrashedRunShowsItsStacks)
{
    // Only a system that writes cores beside the program leaves one to read.
    QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
    const QByteArray where = pattern.open(QIODevice::ReadOnly) ? pattern.readAll().trimmed() : QByteArray();
    rlimit limit{};
    if (!where.startsWith("core") || where.contains('/') || getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_max == 0)
        GTEST_SKIP() << "cores are not written beside the program here: " << where.toStdString();
    AppFolder folder;
    AppProcess app(folder, {});
    ASSERT_TRUE(app.waitForLog(kWindowShown));
    ASSERT_EQ(::kill(pid_t(app.process().processId()), SIGSEGV), 0);
    ASSERT_TRUE(app.process().waitForFinished(60000));
    const QString ending = app.ending();
    EXPECT_TRUE(ending.startsWith(QStringLiteral("stopped by signal 11"))) << ending.toStdString();
    // The main thread, with the frames of its stack.
    EXPECT_TRUE(ending.contains(QRegularExpression(QStringLiteral("\\nThread 1 .*\\n#0 .*\\n#1 "))))
        << ending.toStdString();
    // The stopped thread first, so that a report cut short still holds it.
    const int stopped = ending.indexOf(QStringLiteral("Thread that stopped:\n#0 "));
    EXPECT_GE(stopped, 0) << ending.toStdString();
    EXPECT_LT(stopped, ending.indexOf(QStringLiteral("\nThread 1 "))) << ending.toStdString();
}

TEST(AppRun, ASecondInstanceHandsItsFilesToTheFirstAndExits)
{
    AppFolder folder;
    AppProcess first(folder, {});
    ASSERT_TRUE(first.waitForLog(kWindowShown));
    // The channel lives in a folder only this user can enter.
    EXPECT_EQ(modeOf(folder.path() + QStringLiteral("/runtime/Hueloom2.23.159")), mode_t(0700));
    EXPECT_EQ(modeOf(folder.path() + QStringLiteral("/runtime/Hueloom2.23.159/instance.socket")), mode_t(0600));

    // Relative paths resolve against the Documents folder; options stay with
    // the second instance.
    AppProcess second(
        folder, {QStringLiteral("missing-one.hulm"), QStringLiteral("-no-gui"), QStringLiteral("missing-one.hulm")});
    ASSERT_TRUE(second.process().waitForFinished(20000));
    EXPECT_EQ(second.process().exitCode(), 0);
    const QString expected = QStringLiteral("Can't open project ") + folder.documents()
                             + QStringLiteral("/missing-one.hulm\nFile doesn't exist.");
    EXPECT_TRUE(first.waitForLog(expected, 10000)) << folder.log().toStdString();
    EXPECT_EQ(folder.log().count(QStringLiteral("missing-one.hulm\nFile doesn't exist.")), 1);
    EXPECT_FALSE(folder.log().contains(QStringLiteral("Documents/-no-gui")));
    EXPECT_EQ(first.quit(), 0);
}

// Started outside a session, the program warns once that it has no runtime
// folder, and a second start still finds the first one through the folder
// it fell back to.
TEST(AppRun, WithoutARuntimeFolderTheProgramWarnsOnceAndStillFindsItsFirstInstance)
{
    AppFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/tmp")));
    QProcessEnvironment noSession;
    noSession.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    noSession.insert(QStringLiteral("TMPDIR"), folder.path() + QStringLiteral("/tmp"));
    AppProcess first(folder, {}, noSession);
    ASSERT_TRUE(first.waitForLog(kWindowShown)) << folder.log().toStdString();
    AppProcess second(folder, {QStringLiteral("missing-two.hulm")}, noSession);
    ASSERT_TRUE(second.process().waitForFinished(20000));
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(first.waitForLog(QStringLiteral("missing-two.hulm\nFile doesn't exist."), 10000))
        << folder.log().toStdString();
    EXPECT_EQ(first.quit(), 0);
    const QString told = folder.log() + first.standardError();
    EXPECT_LE(told.count(QStringLiteral("XDG_RUNTIME_DIR")), 1) << told.toStdString();
    EXPECT_LE(second.standardError().count(QStringLiteral("XDG_RUNTIME_DIR")), 1)
        << second.standardError().toStdString();
}

TEST(AppRun, ForceRunStartsBesideTheFirst)
{
    AppFolder folder;
    AppProcess first(folder, {QStringLiteral("-no-gui")});
    ASSERT_TRUE(first.waitForLog(QStringLiteral("Creating Hueloom::Brookhold::Manager")));
    AppFolder other;
    QProcessEnvironment shared;
    shared.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path() + QStringLiteral("/runtime"));
    AppProcess second(other, {QStringLiteral("--force-run"), QStringLiteral("-no-gui")}, shared);
    EXPECT_TRUE(second.waitForLog(QStringLiteral("Creating Hueloom::Brookhold::Manager")));
    EXPECT_EQ(second.process().state(), QProcess::Running);
    EXPECT_EQ(second.quit(), 0);
    EXPECT_EQ(first.quit(), 0);
}

TEST(AppRun, WithoutOpenGL32TheProgramSaysSoAndExitsWith320)
{
    AppFolder folder;
    QProcessEnvironment old;
    old.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("3.0"));
    AppProcess app(folder, {QStringLiteral("-no-gui")}, old);
    ASSERT_TRUE(app.process().waitForFinished(30000));
    // 320 reaches a parent on Linux as 320 modulo 256.
    EXPECT_EQ(app.process().exitCode(), 320 % 256);
    EXPECT_TRUE(app.standardError().contains(
        QStringLiteral("OpenGL 3.2 is not supported by your display driver!\nPlease update your driver.")))
        << app.standardError().toStdString();
    EXPECT_TRUE(folder.log().contains(QStringLiteral("OpenGL 3.2 is not supported")));
}

TEST(AppRun, BadArgumentsAreReportedAndTheProgramStillRuns)
{
    AppFolder folder;
    AppProcess app(folder, {QStringLiteral("-no-gui"), QStringLiteral("-bogus"), QStringLiteral("-test"),
                            QStringLiteral("aTestName"), QStringLiteral("/nowhere/at all.hulm"),
                            QStringLiteral("--force-run")});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Can't open project /nowhere/at all.hulm\nFile doesn't exist.")))
        << folder.log().toStdString();
    const QString log = folder.log();
    EXPECT_TRUE(log.contains(folder.program() + QStringLiteral(": Unknown argument '-bogus'"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("aTestName")));
    EXPECT_FALSE(log.contains(QStringLiteral("First frame")));
    EXPECT_EQ(app.process().state(), QProcess::Running);
    EXPECT_EQ(app.quit(), 0) << app.ending().toStdString();
}

TEST(AppRun, AMissingResourcesFolderIsReportedAndTheProgramStillStarts)
{
    AppFolder folder(true);
    folder.addBuildFolders(false);
    AppProcess app(folder, {QStringLiteral("-no-gui")});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("The default application configuration file could not be loaded. "
                                              "Resetting preferences to defaults will have no effect.")))
        << folder.log().toStdString();
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Reading effect Vignette")));
    EXPECT_EQ(app.process().state(), QProcess::Running);
    EXPECT_EQ(app.quit(), 0) << app.ending().toStdString();
    EXPECT_EQ(folder.destroyed(), kDestructionOrder);
}

TEST(AppRun, ACorruptSettingsFileDoesNotStopTheStart)
{
    AppFolder folder;
    QDir().mkpath(QFileInfo(folder.settingsFile()).absolutePath());
    QFile settings(folder.settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General\n\x01\x02\xff\xfe=\nstartupScreen=abc\n[display]\ndisplayColorSpace=\x00\x01garbage\n"
                   "recentFile/0=\n\"unterminated",
                   90);
    settings.close();
    AppProcess app(folder, {});
    ASSERT_TRUE(app.waitForLog(kWindowShown)) << folder.log().toStdString();
    saveScreenshot(grabScreen(), QStringLiteral("AppCorruptSettings"));
    EXPECT_EQ(app.quit(), 0) << app.ending().toStdString();
}

TEST(AppRun, TheQmlFolderBesideTheProgramIsUsedOnlyWhenAskedFor)
{
    AppFolder folder(true);
    folder.addBuildFolders(true);
    QDir().mkpath(folder.path() + QStringLiteral("/qml/Hueloom/Canvas"));
    QFile window(folder.path() + QStringLiteral("/qml/Hueloom/Canvas/Window.qml"));
    ASSERT_TRUE(window.open(QIODevice::WriteOnly));
    window.write("import QtQuick 2.5\nRectangle { color: \"#00ff00\" }\n");
    window.close();
    {
        AppProcess app(folder, {});
        ASSERT_TRUE(app.waitForLog(kWindowShown)) << folder.log().toStdString();
        EXPECT_FALSE(folder.log().contains(QStringLiteral("Using QML files from filesystem")));
        EXPECT_EQ(app.quit(), 0) << app.ending().toStdString();
    }
    QFile::remove(folder.logPath());
    {
        AppProcess app(folder, {QStringLiteral("--qml-folder")});
        ASSERT_TRUE(app.waitForLog(QStringLiteral("First frame of file:///") + folder.path()
                                   + QStringLiteral("/qml/Hueloom/Canvas/Window.qml")))
            << folder.log().toStdString();
        EXPECT_EQ(folder.log().count(QStringLiteral("INFO  UI.QML.Manager - Using QML files from filesystem")), 1);
        QImage screen;
        waitFor(
            [&] {
                screen = grabScreen();
                return screen.pixelColor(screen.width() / 2, screen.height() / 2) == QColor(0, 255, 0);
            },
            10000);
        saveScreenshot(screen, QStringLiteral("AppQmlFolder"));
        EXPECT_EQ(screen.pixelColor(screen.width() / 2, screen.height() / 2), QColor(0, 255, 0));
        EXPECT_EQ(app.quit(), 0) << app.ending().toStdString();
    }
}

TEST(AppRun, AWindowThatCannotShowSaysWhyAndEndsTheProgramWithAnError)
{
    AppFolder folder(true);
    folder.addBuildFolders(true);
    QDir().mkpath(folder.path() + QStringLiteral("/qml/Hueloom/Canvas"));
    QFile window(folder.path() + QStringLiteral("/qml/Hueloom/Canvas/Window.qml"));
    ASSERT_TRUE(window.open(QIODevice::WriteOnly));
    window.write("import QtQuick 2.5\nRectangle { notAProperty: 1 }\n");
    window.close();
    AppProcess app(folder, {QStringLiteral("--qml-folder")});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Cannot show the window file:///"))) << folder.log().toStdString();
    EXPECT_TRUE(folder.log().contains(QStringLiteral("notAProperty")));
    // The message box stays until the user (here: the system) ends it; the
    // program then ends with an error instead of running on without a window.
    EXPECT_EQ(app.quit(), 1) << app.ending().toStdString();
}

// The canvas window's page opens the preferences as its menu would; the
// dialog is centred on the screen over the page.
TEST(AppRun, OpensThePreferencesWindowAndQuitsWithItOpen)
{
    AppFolder folder(true);
    folder.addBuildFolders(true);
    QDir().mkpath(folder.path() + QStringLiteral("/qml/Hueloom/Canvas"));
    QFile window(folder.path() + QStringLiteral("/qml/Hueloom/Canvas/Window.qml"));
    ASSERT_TRUE(window.open(QIODevice::WriteOnly));
    window.write("import QtQuick 2.5\nRectangle {\n    color: \"#00ff00\"\n"
                 "    Timer { interval: 300; running: true; onTriggered: WindowController.openPreferencesWindow() }\n"
                 "}\n");
    window.close();
    AppProcess app(folder, {QStringLiteral("--qml-folder")});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("First frame of file:///"))) << folder.log().toStdString();
    const QRect dialog(1280 / 2 - 320, 1024 / 2 - 240, 640, 480);
    // The page drawn around the dialog, and the dialog drawn in full, not
    // only begun.
    QImage screen;
    waitFor(
        [&] {
            screen = grabScreen();
            return screen.pixelColor(dialog.left() - 20, dialog.center().y()) == QColor(0, 255, 0)
                   && screen.pixelColor(dialog.center()) != QColor(0, 255, 0)
                   && distinctColours(screen, dialog.adjusted(20, 20, -20, -20)) > 8;
        },
        20000);
    const QString path = saveScreenshot(screen, QStringLiteral("AppPreferencesWindow"));
    EXPECT_NE(screen.pixelColor(dialog.center()), QColor(0, 255, 0)) << path.toStdString();
    EXPECT_GT(distinctColours(screen, dialog.adjusted(20, 20, -20, -20)), 8) << path.toStdString();
    EXPECT_EQ(screen.pixelColor(dialog.left() - 20, dialog.center().y()), QColor(0, 255, 0))
        << "the page stays around the dialog";
    EXPECT_EQ(app.quit(), 0) << app.ending().toStdString();
    EXPECT_FALSE(folder.log().contains("WARN  UI.Qt")) << folder.log().toStdString();
}
