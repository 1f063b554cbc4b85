// What opening a project leaves behind: the folder as it was, and after a
// refused open the window of what is really open.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

using namespace AppRun;

namespace {

// Every file and folder under a folder, relative to it, with the digests of
// the files.
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        contents.insert(name, it.fileInfo().isDir() ? QByteArray("folder") : digestOf(path));
    }
    return contents;
}

QString differences(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList lines;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            lines << QStringLiteral("new: ") + it.key();
        else if (before.value(it.key()) != it.value())
            lines << QStringLiteral("changed: ") + it.key();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            lines << QStringLiteral("gone: ") + it.key();
    }
    return lines.join(QStringLiteral(", "));
}

class CanvasOpeningRun : public JourneyTest
{
protected:
    std::string titles() const { return input.windowTitles().join(QStringLiteral(", ")).toStdString(); }
};

} // namespace

TEST_F(CanvasOpeningRun, OpeningTheProductSampleWritesNothingIntoItsFolder)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    const QMap<QString, QByteArray> before = contentsOf(sample);
    ASSERT_TRUE(before.contains(QStringLiteral("Project.hulm")));

    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    ASSERT_TRUE(app->waitForLog(kCanvasFitted)) << notes().toStdString();
    screenSettles(window());
    shot(QStringLiteral("CanvasOpeningProductSample"));
    // Nothing asks on leaving: opening made no change to keep.
    quitAndCheckLog();
    EXPECT_EQ(differences(before, contentsOf(sample)), QString());
}

// File > Open Project on a project whose document is cut short: the box says
// why, and the window goes on showing the project that is open, under its
// own title.
TEST_F(CanvasOpeningRun, ARefusedOpenLeavesTheOpenProjectShownUnderItsTitle)
{
    const QString broken = copySample(QStringLiteral("Broken"));
    ASSERT_FALSE(broken.isEmpty()) << journeySampleOutput().toStdString();
    const QString brokenDocument = broken + QStringLiteral("/Documents/Sample.hdm");
    QFile cut(brokenDocument);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    cut.close();

    ASSERT_NO_FATAL_FAILURE(startOnSample());
    // Saved first, so that the open asks nothing about the palette the
    // opening gave the sheet.
    focusWindow();
    input.key("s", kCtrl);
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(project + QStringLiteral("/Palettes/Default Palette.jpl")); }, 20000));
    screenSettles(window());
    const QRect photo = photoBounds(grabScreen(), sampleCanvas());
    ASSERT_FALSE(photo.isEmpty()) << shot(QStringLiteral("CanvasOpeningNoPhoto")).toStdString();

    input.key("o", kCtrl);
    const QString dialog = QStringLiteral("Open Hueloom Project");
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(dialog); }, 10000)) << titles();
    ASSERT_TRUE(waitFor([&] { return distinctColours(grabScreen(), input.frameOfWindowTitled(dialog)) > 8; }, 20000));
    typeText(input, broken + QStringLiteral("/Project.hulm"));
    input.key("Return");
    const QString refusal = QStringLiteral("Cannot open the document");
    ASSERT_TRUE(waitFor([&] { return input.focusWindowTitled(refusal); }, 20000))
        << titles() << " " << shot(QStringLiteral("CanvasOpeningNoRefusal")).toStdString();
    input.key("Return");
    ASSERT_TRUE(windowGone(refusal)) << titles();
    EXPECT_TRUE(windowShown(title)) << titles();
    EXPECT_FALSE(input.windowTitles().contains(broken + kTitleSuffix)) << titles();
    focusWindow();
    screenSettles(window());
    const QString picture = shot(QStringLiteral("CanvasOpeningAfterRefusal"));
    // The sheet of the open project, drawn where it was.
    EXPECT_EQ(photoBounds(grabScreen(), sampleCanvas()), photo) << picture.toStdString();
    quitAndCheckLog();
}

// A project named at start is read and drawn while the splash shows, so
// that the window's first frame holds it.
TEST_F(CanvasOpeningRun, AProjectNamedAtStartIsInTheWindowsFirstFrame)
{
    const QString sample = copySample();
    ASSERT_FALSE(sample.isEmpty()) << journeySampleOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(startOn(sample));
    const QString withProject = QStringLiteral("First frame with the opened canvas project");
    ASSERT_TRUE(app->waitForLog(withProject)) << notes().toStdString();
    const QString log = folder.log();
    const int opened = log.indexOf(QStringLiteral("Opened the canvas project"));
    const int splashGone = log.indexOf(QStringLiteral("The splash screen may go"));
    const int firstFrame = log.indexOf(kCanvasWindowShown);
    ASSERT_GE(opened, 0) << notes().toStdString();
    EXPECT_LT(opened, splashGone) << notes().toStdString();
    EXPECT_LT(splashGone, firstFrame) << notes().toStdString();
    // Nothing was opened after the window first showed.
    EXPECT_LE(firstFrame, log.indexOf(withProject)) << notes().toStdString();
    screenSettles(window());
    EXPECT_FALSE(photoBounds(grabScreen(), sampleCanvas()).isEmpty())
        << shot(QStringLiteral("CanvasOpeningNamedAtStart")).toStdString();
    quitAndCheckLog();
}

// A 3D project named at start that cannot be read says why in a box once the
// splash went, as when it was read after the splash, and the window then
// shows an unsaved project.
TEST_F(CanvasOpeningRun, AnUnreadableProjectNamedAtStartSaysWhyOnceTheSplashWent)
{
    const QString file = folder.documents() + QStringLiteral("/Broken.slx");
    QFile cut(file);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_GT(cut.write("not a project"), 0);
    cut.close();

    app.reset(new AppProcess(folder, {file}, extraEnvironment));
    ASSERT_TRUE(windowShown(QStringLiteral("Error"), 60000))
        << titles() << " " << shot(QStringLiteral("CanvasOpeningNoError")).toStdString() << " " << why();
    const QString log = folder.log();
    EXPECT_TRUE(log.contains(QStringLiteral("The splash screen may go"))) << notes().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Can't open project ") + file)) << notes().toStdString();
    EXPECT_FALSE(log.contains(kCanvasWindowShown)) << notes().toStdString();
    input.key("Return");
    ASSERT_TRUE(windowGone(QStringLiteral("Error"))) << titles();
    EXPECT_TRUE(windowShown(QStringLiteral("Unsaved Project") + kTitleSuffix, 30000)) << titles();
    quitAndCheckLog();
}
