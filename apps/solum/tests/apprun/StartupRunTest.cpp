// The program and the script runner share one start-up: what each has set
// up once started, what a script finds, and how a run ends.
#include "AppProcess.h"
#include "RunnerSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

using AppRun::AppFolder;
using AppRun::AppProcess;
using AppRun::pythonScript;
using AppRun::RunnerRun;
using AppRun::runScript;

// The "Library started: ..." lines of a log.
QStringList inventory(const QString &log)
{
    QStringList lines;
    // MultilineOption lets ^ and $ match at each line; without it the pattern would have to fit
    // the whole log. The capture drops the prefix, so "DEBUG main - Library started: meta types:
    // A, B" is kept as "meta types: A, B".
    const QRegularExpression line(QStringLiteral("^DEBUG main - Library started: (.+)$"),
                                  QRegularExpression::MultilineOption);
    auto it = line.globalMatch(log);
    while (it.hasNext())
        lines << it.next().captured(1);
    return lines;
}

// What only the program with windows makes.
const QStringList kWindowParts = {QStringLiteral("Hueloom::RecentFiles"), QStringLiteral("QmlManager")};

// Takes the list by value, so the caller's log entries stay as read. The order of the remaining
// names is kept, which the comparisons of creation and destruction order rest on.
QStringList withoutWindowParts(QStringList names)
{
    for (const QString &part : kWindowParts)
        names.removeAll(part);
    return names;
}

TEST(StartupRun, TheProgramAndTheScriptRunnerSetUpTheSameLibrary)
{
    AppFolder programFolder;
    AppProcess app(programFolder, {QStringLiteral("-no-gui")});
    // The meta types entry is taken as the last of the inventory below, so once it is in the log
    // the entries before it are there too. Quitting earlier could leave the inventory short.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Library started: meta types"))) << programFolder.log().toStdString();
    // The log is read only after the program has ended, because the list of destroyed parts is not
    // complete before that.
    EXPECT_EQ(app.quit(), 0);

    AppFolder runnerFolder;
    const RunnerRun run = runScript(runnerFolder, "print('ran')\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("ran\n"));

    QStringList program = inventory(programFolder.log());
    const QStringList runner = inventory(runnerFolder.log());
    // These two stop the test on a short inventory, since last(), first() and at(2) below need the
    // entries to exist.
    ASSERT_EQ(program.size(), 5);
    ASSERT_EQ(runner.size(), 5);
    // The windows' own classes, which QML knows, are the program's only.
    QStringList metaTypes = program.last().split(QStringLiteral(", "));
    // Matches a name with a Quick or UI namespace inside it, or one that ends in "Model*".
    // "A::UI::B" and "ListModel*" are dropped, "ListModel" without the star stays.
    const QRegularExpression windowClass(QStringLiteral("::(Quick|UI)::|Model\\*$"));
    // Runs from the back because removeAt shifts the entries behind the removed one; a forward
    // loop would skip the neighbour of each removed name.
    for (int i = metaTypes.size() - 1; i >= 0; --i)
        if (windowClass.match(metaTypes.at(i)).hasMatch())
            metaTypes.removeAt(i);
    // Joined with the separator it was split at, so the entry can be compared as plain text with
    // the runner's, order included.
    program.last() = metaTypes.join(QStringLiteral(", "));
    EXPECT_EQ(runner, program);
    // An entry that ends in ": " has a label and nothing after it. The comparison above would not
    // notice when both sides are empty in the same way.
    for (const QString &entry : program)
        EXPECT_FALSE(entry.endsWith(QLatin1String(": "))) << entry.toStdString();
    EXPECT_TRUE(program.first().contains(QStringLiteral("OpenGL::TextureManager")));
    EXPECT_TRUE(program.at(2).contains(QStringLiteral("Color Correct"))) << program.at(2).toStdString();

    // Made and destroyed in the same order, the windows' parts aside.
    const QStringList created = programFolder.created();
    // Shows that the filter below has something to take out, so the two lists really differ by the
    // windows' parts.
    EXPECT_TRUE(created.contains(QStringLiteral("QmlManager")));
    EXPECT_EQ(runnerFolder.created(), withoutWindowParts(created));
    EXPECT_EQ(runnerFolder.destroyed(), withoutWindowParts(programFolder.destroyed()));
}

// What a script reaches right away: the effects, the consolidator, the
// model's meta types, its own folder's modules.
TEST(StartupRun, AScriptFindsTheLibraryReady)
{
    AppFolder folder;
    // QFile::open does not create missing folders, so the folder has to be there first.
    QDir().mkpath(folder.path() + QStringLiteral("/scripts"));
    QFile helper(folder.path() + QStringLiteral("/scripts/jobhelper.py"));
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.write("VALUE = 'beside'\n");
    // Closing writes out the buffered text before the runner, a process of its own, imports the
    // module.
    helper.close();

    const RunnerRun run = runScript(folder, "import os, sys\n"
                                            "import hueloom, hueloom.slx, hueloom.canvas, hueloom.brookhold\n"
                                            "import jobhelper\n"
                                            "print(sys.path[0] == os.path.dirname(os.path.abspath(__file__)))\n"
                                            "print(jobhelper.VALUE)\n"
                                            "print(hueloom.slx.Effect('Color Correct') is not None)\n"
                                            "print(hueloom.canvas.Consolidator() is not None)\n"
                                            "print(hueloom.brookhold.Resource().resourceType)\n"
                                            // A disk repository added to the manager is among its repositories.
                                            "b = hueloom.brookhold\n"
                                            "r = b.Resource.createResource(None, 'repository')\n"
                                            "d = b.DiskRepository()\n"
                                            "r.call('setAsset', d, False)\n"
                                            "r.name = r.stringIdentifier = 'Library'\n"
                                            "d.directoryPath = os.path.dirname(os.path.abspath(__file__))\n"
                                            "r.call('addToParent', b.manager, False)\n"
                                            "print([x.name for x in b.manager.repositories])\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'));
    // The script prints six lines, and the split adds an empty string after the last newline,
    // which makes seven. Fewer means that the script stopped early, and the indices below would
    // not all exist.
    ASSERT_GE(lines.size(), 7) << run.output.toStdString() << run.errors.toStdString();
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"True", "beside", "True", "True"}))
        << run.output.toStdString() << run.errors.toStdString();
    // The resource type only has to be there; its text is not fixed by this test.
    EXPECT_FALSE(lines.at(4).isEmpty());
    EXPECT_EQ(lines.at(5), QStringLiteral("['Temporary Resources', 'Library']"));
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

// A crash keeps what the script printed before it and names its signal.
TEST(StartupRun, ACrashKeepsWhatWasPrintedAndNamesTheSignal)
{
    AppFolder folder;
    // Reading a string at address 0 raises SIGSEGV inside the interpreter. Python gets no chance
    // to flush its output at exit, so the printed line arrives only if it was passed on before the
    // crash.
    const RunnerRun run = runScript(folder, "import ctypes\n"
                                            "print('before the crash')\n"
                                            "ctypes.string_at(0)\n");
    EXPECT_EQ(run.exitCode, -2);
    EXPECT_EQ(run.output, QStringLiteral("before the crash\n"));
    // Trimming removes the final newline, so last() is the message and not an empty string. Other
    // lines may stand before it.
    const QStringList lines = run.errors.trimmed().split(QLatin1Char('\n'));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("HueloomScriptRunner: stopped by signal SIGSEGV (segmentation fault)"))
        << run.errors.toStdString();
}

// A daemon thread still rendering when the script ends: the run ends
// cleanly, every time.
TEST(StartupRun, AScriptEndingWhileItsThreadRendersExitsCleanly)
{
    AppFolder folder;
    const QString project = folder.path() + QStringLiteral("/Render.slx");
    QProcess writer;
    writer.start(QStringLiteral(HUELOOM_SLX_WRITER_PATH), {project});
    // Returns false on a timeout and also when the writer could not be started, so the exit code
    // is read only from a finished process.
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    const QByteArray script = pythonScript("ADaemonThreadRendersUntilTheScriptEnds.py");
    // Whether the thread is in the middle of a render when the script ends is a matter of timing,
    // so a single run could pass by chance. Each attempt starts a new runner on the same project
    // file.
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE(attempt);
        const RunnerRun run = runScript(folder, script, {project});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(run.output, QStringLiteral("leaving\n"));
    }
}

} // namespace
