// A quit that comes while a 3D project auto-saves ends the program cleanly:
// the copy is written on the window's own thread, once a second here, and the
// quit's questions are answered while further copies come.
#include "SlxRunSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>

using namespace AppRun;

namespace {

class QuitWhileAutoSavingRun : public SlxRunFixture
{
protected:
    void SetUp() override
    {
        writeTheProject({QStringLiteral("--two-looks")});
        if (HasFatalFailure())
            return;
        QSettings settings(folder.settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("autoSave/enabled"), true);
        settings.setValue(QStringLiteral("autoSave/interval"), 1);
        settings.sync();
    }

    QString copy() const { return project + QStringLiteral("~tmp"); }
    QDateTime copyWritten() const { return QFileInfo(copy()).lastModified(); }

    // The edit mode entered and the "Blue" look applied from the looks panel
    // (Ctrl+1): a change, which the auto-save then writes once a second.
    void changeAndWaitForACopy(const QString &shot)
    {
        enterEditMode(shot + QStringLiteral("Entered"), "n");
        if (HasFatalFailure())
            return;
        input.key("1", {QStringLiteral("Control_L")});
        const QRect panelArea(grabScreen().width() * 3 / 4, 0, grabScreen().width() / 4, grabScreen().height());
        QRect thumbnail;
        ASSERT_TRUE(waitFor(
            [&] {
                thumbnail = bluePart(grabScreen(), panelArea);
                return thumbnail.width() > 6 && thumbnail.height() > 6;
            },
            30000))
            << saveScreenshot(grabScreen(), shot + QStringLiteral("NoPanel")).toStdString();
        input.doubleClick(thumbnail.center());
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(copy()); }, 30000))
            << saveScreenshot(grabScreen(), shot + QStringLiteral("NoCopy")).toStdString() << "\n"
            << folder.log().right(3000).toStdString();
    }

    // Waits until an auto-save is writing its copy, or, when one is too
    // quick to be seen at it, has just replaced the copy.
    bool whileACopyIsWritten()
    {
        const QDateTime before = copyWritten();
        return waitFor([&] { return QFileInfo::exists(copy() + QStringLiteral(".new")) || copyWritten() != before; },
                       10000, 1);
    }

    // The end the quit asked for: the project window's question about its
    // changes answered with Don't Save, the canvas's with No.
    void expectACleanEnd(const QString &shot)
    {
        const bool ended = waitFor(
            [&] {
                if (app->process().state() == QProcess::NotRunning || app->process().waitForFinished(100))
                    return true;
                const QStringList titles = input.windowTitles();
                if (titles.contains(kUnsavedChanges) && input.focusWindowTitled(kUnsavedChanges))
                    input.key("d", {QStringLiteral("Alt_L")});
                else if (titles.contains(kSavePrompt) && input.focusWindowTitled(kSavePrompt))
                    input.key("n", {QStringLiteral("Alt_L")});
                return false;
            },
            60000);
        EXPECT_TRUE(ended) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                           << saveScreenshot(grabScreen(), shot + QStringLiteral("NotEnded")).toStdString();
        expectEndedCleanly(*app, folder, ended);
        app.reset();
    }
};

} // namespace

TEST_F(QuitWhileAutoSavingRun, TheProgramEndsCleanlyWhenTheQuitComesAsACopyIsWritten)
{
    const struct
    {
        const char *name;
        bool byKey;
        // Sent as soon as a tick is seen writing, or once a whole copy more
        // has been written after that.
        bool afterACopy;
    } rows[] = {
        {"SIGTERM while a copy is written", false, false},
        {"SIGTERM after a copy", false, true},
        {"Ctrl+Q while a copy is written", true, false},
        {"Ctrl+Q after a copy", true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString shot = QStringLiteral("QuitWhileAutoSaving%1").arg(&row - rows);
        changeAndWaitForACopy(shot);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(whileACopyIsWritten());
        if (row.afterACopy) {
            const QDateTime before = copyWritten();
            ASSERT_TRUE(waitFor([&] { return copyWritten() != before; }, 10000, 1));
        }
        if (row.byKey)
            input.key("q", {QStringLiteral("Control_L")});
        else
            app->process().terminate();
        expectACleanEnd(shot);
        QFile::remove(copy());
    }
}
