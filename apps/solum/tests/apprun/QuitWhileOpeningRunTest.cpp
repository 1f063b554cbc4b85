// A quit that comes while the program opens a project ends it cleanly,
// whenever it comes: the project's pictures load in a progress loop that the
// quit and the window's deletion must not run inside.
#include "JourneySupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <functional>

using namespace AppRun;

namespace {

// Quitting a canvas with changes asks first.
const QString kSavePrompt = QStringLiteral("Save current workspace?");

int lineCount(const AppFolder &folder)
{
    return folder.log().count(QLatin1Char('\n'));
}

// How one moment of the opening is reached and the quit sent there.
struct Moment
{
    QString name;
    // Lines of the log, counted from the start of the run, before the quit.
    int lines;
    bool byKey;
};

class QuitWhileOpeningRun : public JourneyTest
{
protected:
    // The lines a whole opening of the arguments writes until `openedText`,
    // the run quit once it is open.
    int linesOfAnOpening(const QStringList &arguments, const QString &openedText)
    {
        const int before = lineCount(folder);
        const int openedBefore = folder.log().count(openedText);
        app.reset(new AppProcess(folder, arguments, extraEnvironment));
        EXPECT_TRUE(waitFor([&] { return folder.log().count(openedText) > openedBefore; }, 120000)) << why();
        const int lines = lineCount(folder) - before;
        app->process().terminate();
        expectACleanEnd();
        return lines;
    }

    // Waits for the end the quit asked for; the question about the changes of
    // the canvas made around a 3D project is answered as a user does.
    void expectACleanEnd()
    {
        bool prompted = false;
        const bool ended = waitFor(
            [&] {
                // Its state changes only while it is waited for.
                if (app->process().state() == QProcess::NotRunning || app->process().waitForFinished(100))
                    return true;
                if (!prompted && input.windowTitles().contains(kSavePrompt) && input.focusWindowTitled(kSavePrompt)) {
                    prompted = true;
                    input.key("n", kAlt);
                }
                return false;
            },
            60000);
        EXPECT_TRUE(ended) << input.windowTitles().join(QStringLiteral(", ")).toStdString() << " "
                           << shot(QStringLiteral("QuitWhileOpening")).toStdString();
        expectEndedCleanly(*app, folder, ended);
        app.reset();
    }

    // Starts on the arguments, quits at each moment and expects a clean end.
    void quitAtEachMoment(const QStringList &arguments, const std::vector<Moment> &moments)
    {
        for (const Moment &moment : moments) {
            SCOPED_TRACE(moment.name.toStdString());
            const int before = lineCount(folder);
            app.reset(new AppProcess(folder, arguments, extraEnvironment));
            const bool reached = waitFor(
                [&] {
                    if (lineCount(folder) - before < moment.lines)
                        return false;
                    // A key needs the window to take it.
                    return !moment.byKey || input.focusWindowTitled(kTitleSuffix);
                },
                120000, 20);
            if (!reached) {
                ADD_FAILURE() << "the moment never came " << why();
            } else if (moment.byKey) {
                input.key("q", kCtrl);
            } else {
                app->process().terminate();
            }
            expectACleanEnd();
        }
    }

    // Signals at tenths of the opening's lines, keys from the window's first
    // frame on.
    static std::vector<Moment> spreadOver(int lines, int keyFrom)
    {
        std::vector<Moment> moments;
        for (int tenth = 1; tenth <= 10; ++tenth)
            moments.push_back(
                {QStringLiteral("a signal at %1/10 of the opening").arg(tenth), lines * tenth / 10, false});
        for (int quarter = 0; quarter < 4; ++quarter) {
            const int at = keyFrom + (lines - keyFrom) * quarter / 4;
            moments.push_back({QStringLiteral("Ctrl+Q at line %1 of %2").arg(at).arg(lines), at, true});
        }
        return moments;
    }
};

} // namespace

TEST_F(QuitWhileOpeningRun, TheProductSampleEndsCleanlyWheneverTheQuitComes)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    const QStringList arguments = {sample + QStringLiteral("/Project.hulm")};
    const int before = lineCount(folder);
    const int lines = linesOfAnOpening(arguments, kCanvasFitted);
    ASSERT_GT(lines, 10) << folder.log().toStdString();
    const QString log = folder.log();
    const int shownAt = log.left(log.indexOf(kCanvasWindowShown, 0)).count(QLatin1Char('\n')) - before;
    ASSERT_GT(shownAt, 0);
    quitAtEachMoment(arguments, spreadOver(lines, shownAt));
}

TEST_F(QuitWhileOpeningRun, ThreeDProjectEndsCleanlyWheneverTheQuitComes)
{
    const QString project = folder.path() + QStringLiteral("/Flask.slx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HUELOOM_3D_SAMPLE), project));
    const QStringList arguments = {project};
    // Open once its colours question shows: the opening has read the project.
    const int lines = linesOfAnOpening(arguments, kCanvasWindowShown);
    ASSERT_GT(lines, 10) << folder.log().toStdString();
    std::vector<Moment> moments;
    for (int tenth = 1; tenth <= 10; ++tenth)
        moments.push_back({QStringLiteral("a signal at %1/10 of the opening").arg(tenth), lines * tenth / 10, false});
    quitAtEachMoment(arguments, moments);
}

// The script runner quit by the system while its script opens the product
// sample: the run ends through the script's own handling of the signal (143)
// or, when the script was over, as the signal ends any process; never by a
// crash or an abort.
TEST_F(QuitWhileOpeningRun, TheScriptRunnerEndsCleanlyWheneverTheQuitComesWhileItOpens)
{
    const QString sample = productSample();
    ASSERT_FALSE(sample.isEmpty());
    const QString runner = folder.path() + QStringLiteral("/HueloomScriptRunner");
    if (!QFileInfo::exists(runner)) {
        ASSERT_TRUE(QFile::link(QStringLiteral(HUELOOM_SCRIPT_RUNNER), runner));
    }
    const QString script = folder.path() + QStringLiteral("/open.py");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import sys\n"
                   "import hueloom.canvas as canvas\n"
                   "print('opening', flush=True)\n"
                   "opened = canvas.Project.openProject(sys.argv[1])\n"
                   "print('opened' if opened['project'] is not None else 'failed', flush=True)\n");
    }
    const QStringList arguments = {script, sample + QStringLiteral("/Project.hulm")};
    const auto start = [&](QProcess &process) {
        process.setProcessEnvironment(folder.environment());
        process.setWorkingDirectory(folder.path());
        process.start(runner, arguments);
        return process.waitForStarted();
    };
    // A whole run first: the lines its opening writes.
    int lines = 0;
    {
        const int before = lineCount(folder);
        QProcess whole;
        ASSERT_TRUE(start(whole));
        ASSERT_TRUE(whole.waitForFinished(120000));
        ASSERT_EQ(whole.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
        ASSERT_EQ(whole.readAllStandardOutput(), QByteArray("opening\nopened\n"));
        lines = lineCount(folder) - before;
    }
    ASSERT_GT(lines, 4) << folder.log().toStdString();
    for (int tenth = 0; tenth <= 10; ++tenth) {
        const int at = lines * tenth / 10;
        SCOPED_TRACE(QStringLiteral("a signal at line %1 of %2").arg(at).arg(lines).toStdString());
        const int before = lineCount(folder);
        QProcess run;
        ASSERT_TRUE(start(run));
        // From the script's first line on, when the moment is the start.
        QByteArray output;
        ASSERT_TRUE(waitFor(
            [&] {
                // The runner's output is read only while it is waited for.
                run.waitForReadyRead(10);
                output += run.readAllStandardOutput();
                return output.contains("opening\n") && lineCount(folder) - before >= at;
            },
            120000, 10))
            << output.toStdString();
        // At the last moments the run may have ended on its own already,
        // which waitForFinished answers with false.
        run.terminate();
        const bool finished = run.state() == QProcess::NotRunning || run.waitForFinished(60000);
        if (!finished) {
            run.kill();
            run.waitForFinished();
        }
        ASSERT_TRUE(finished);
        output += run.readAllStandardOutput();
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        if (run.exitStatus() == QProcess::CrashExit) {
            // Once the script is over no Python code is left to act on the
            // signal, and it ends the run as it ends python3: by its own
            // default action, which a shell sees as 143 too. Nothing else.
            EXPECT_EQ(run.exitCode(), SIGTERM) << errors.toStdString();
            EXPECT_TRUE(output.contains("opened\n")) << output.toStdString();
        } else if (output.contains("opened\n")) {
            EXPECT_TRUE(run.exitCode() == 0 || run.exitCode() == 143) << run.exitCode() << errors.toStdString();
        } else {
            EXPECT_EQ(run.exitCode(), 143) << errors.toStdString();
        }
        EXPECT_FALSE(errors.contains(QStringLiteral("stopped by signal"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("free()"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("destroyed while"))) << errors.toStdString();
    }
}
