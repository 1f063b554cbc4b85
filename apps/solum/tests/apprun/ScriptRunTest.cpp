// What scripts do through the script runner, seen by a second process where
// it is about files.
#include "RunnerSupport.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

using AppRun::AppFolder;
using AppRun::RunnerRun;
using AppRun::runScript;

// Writes the file whole, making its folder first; false when it could not.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(ScriptRun, AProjectOpenedByPathKeepsItsFileAndSavesItsEdits)
{
    AppFolder folder;
    const QString project = folder.path() + QStringLiteral("/Edited.slx");
    ASSERT_TRUE(AppRun::writeSlxProject(project));

    const RunnerRun edit = runScript(folder,
                                     "import sys\n"
                                     "import hueloom.slx as slx\n"
                                     "p = slx.Project(sys.argv[1])\n"
                                     "r = p.owningResource\n"
                                     "print(r is not None, r.isModified)\n"
                                     "p.looks[0].name = 'Renamed'\n"
                                     "print(r.isModified)\n"
                                     "look = p.create_look()\n"
                                     "print([l.name for l in p.looks])\n"
                                     "print(repr(r.call('save', False, 0)), r.isModified)\n",
                                     {project});
    EXPECT_EQ(edit.exitCode, 0) << edit.errors.toStdString();
    EXPECT_EQ(edit.output, QStringLiteral("True False\nTrue\n['Renamed', 'Look 1']\n'' False\n"))
        << edit.errors.toStdString();
    EXPECT_TRUE(edit.errors.isEmpty()) << edit.errors.toStdString();

    const RunnerRun reread = runScript(folder,
                                       "import sys\n"
                                       "import hueloom.slx as slx\n"
                                       "print([l.name for l in slx.Project(sys.argv[1]).looks])\n",
                                       {project});
    EXPECT_EQ(reread.exitCode, 0) << reread.errors.toStdString();
    EXPECT_EQ(reread.output, QStringLiteral("['Renamed', 'Look 1']\n"));
}

// The effects of a look's filter are known to every script: a project saved
// again by a script that never touched them keeps them.
TEST(ScriptRun, ALooksFilterSurvivesBeingSavedAgainByAnotherScript)
{
    AppFolder folder;
    const QString project = folder.path() + QStringLiteral("/Filtered.slx");
    ASSERT_TRUE(AppRun::writeSlxProject(project));
    const QByteArray script = "import sys\n"
                              "import hueloom.slx as slx\n"
                              "p = slx.Project(sys.argv[1])\n"
                              "look = p.looks[0]\n"
                              "if sys.argv[2] == 'add':\n"
                              "    look.filter.effects = list(look.filter.effects) + [slx.Effect('Color Correct')]\n"
                              "elif sys.argv[2] == 'rename':\n"
                              "    look.name = 'Renamed'\n"
                              "if sys.argv[2] != 'read':\n"
                              "    print(repr(p.owningResource.call('save', False, 0)))\n"
                              "print(look.name, [e.name for e in look.filter.effects])\n";
    struct Step
    {
        const char *action;
        const char *output;
    };
    const Step steps[] = {
        {"add", "''\nOriginal ['Color Correct']\n"},
        {"rename", "''\nRenamed ['Color Correct']\n"},
        {"read", "Renamed ['Color Correct']\n"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.action);
        const RunnerRun run = runScript(folder, script, {project, QString::fromLatin1(step.action)});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(run.output, QString::fromLatin1(step.output)) << run.errors.toStdString();
    }
}

// A relative path is a file below the current folder, as for Python's own
// open(); a missing one is named as it was given.
TEST(ScriptRun, OpeningACanvasProjectTakesPathsRelativeToTheCurrentFolder)
{
    AppFolder folder;
    // The sample from its own folder, which it reads its pieces from.
    const RunnerRun built = runScript(folder,
                                      "import os, runpy, sys\n"
                                      "sample = sys.argv[1]\n"
                                      "sys.argv = [sample]\n"
                                      "sys.path.insert(0, os.path.dirname(sample))\n"
                                      "runpy.run_path(sample, run_name='__main__')\n",
                                      {QStringLiteral(HUELOOM_SAMPLE_SCRIPT)});
    ASSERT_EQ(built.exitCode, 0) << built.errors.toStdString();
    const QString saved = built.output.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(" in "), 1);
    ASSERT_TRUE(QFileInfo::exists(saved + QStringLiteral("/Project.hulm"))) << built.output.toStdString();

    const RunnerRun run = runScript(folder,
                                    "import os, sys\n"
                                    "import hueloom.canvas as canvas\n"
                                    "os.chdir(sys.argv[1])\n"
                                    "for path in ('Project.hulm', 'badproj/Project.hulm'):\n"
                                    "    opened = canvas.Project.openProject(path)\n"
                                    "    print(opened['project'] is not None, repr(opened['errorMessage']))\n",
                                    {saved});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("True ''\nFalse 'File not found:\\n    badproj/Project.hulm'\n"))
        << run.errors.toStdString();
    QDir(saved).removeRecursively();
}

// A resource made from a copy of a palette is not put into the folder it was
// made for, yet it belongs to that folder's repository; the run ends
// cleanly although the repository's own holders go first.
TEST(ScriptRun, AResourceMadeForAFolderWithoutANameOutlivesTheFoldersRepository)
{
    AppFolder folder;
    const RunnerRun run = runScript(
        folder,
        "import os, sys\n"
        "import hueloom.brookhold as b, hueloom.canvas as canvas\n"
        "root = sys.argv[1]\n"
        "os.makedirs(root + '/Assets/Palettes')\n"
        "open(root + '/Project.hulm', 'w').close()\n"
        "with open(root + '/Assets/Palettes/Warm.jpl', 'w') as stream:\n"
        "    stream.write('{\"sRGB\": true, \"swatches\": [{\"stringIdentifier\": \"Red\", \"hexValue\": "
        "\"#FF0000\"}]}')\n"
        "opened = canvas.Project.openProject(root)\n"
        "handle = b.ResourceHandle(opened['projectDirectoryHandle'].stringIdentifier + '/Assets/Palettes/Warm.jpl')\n"
        "palette = handle.finalAsset\n"
        "folderResource = handle.resource.parent\n"
        "made = b.Resource.createResource(folderResource, 'palette', palette.call('clone'))\n"
        "print(type(made).__name__, repr(made.name), repr(made.stringIdentifier), made.parent is None)\n"
        "print(made.repository.stringIdentifier == opened['projectDirectoryHandle'].resource.stringIdentifier,\n"
        "      made.asset.owningResource == made, [r.name for r in folderResource.children])\n",
        {folder.path() + QStringLiteral("/Cards")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("EmbeddedRepository '' '' True\nTrue True ['Warm.jpl']\n"))
        << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

// Files that do not open: a 3D project raises the OSError or ValueError of
// its cause (still a TypeError, as before), and a canvas project names a
// missing file as missing, however much of its path is missing.
TEST(ScriptRun, FilesThatDoNotOpenSayWhyInPythonsOwnErrors)
{
    AppFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Projects/Folder.slx"));
    ASSERT_TRUE(writeFile(folder.path() + QStringLiteral("/Projects/Damaged.slx"), "garbage"));
    const RunnerRun run
        = runScript(folder,
                    "import sys\n"
                    "import hueloom.slx as slx, hueloom.canvas as canvas\n"
                    "projects = sys.argv[1] + '/Projects/'\n"
                    "for name in ('Missing.slx', 'Damaged.slx', 'Folder.slx'):\n"
                    "    try:\n"
                    "        slx.Project(projects + name)\n"
                    "    except TypeError as error:\n"
                    "        kinds = [k.__name__ for k in (FileNotFoundError, IsADirectoryError, ValueError)\n"
                    "                 if isinstance(error, k)]\n"
                    "        print(name, kinds, error.errno if isinstance(error, OSError) else None,\n"
                    "              repr(str(error).replace(projects, '')))\n"
                    "for path in ('/nonexistent/x', projects + 'none/x'):\n"
                    "    print(repr(canvas.Project.openProject(path)['errorMessage'].replace(projects, '')))\n",
                    {folder.path()});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output,
              QStringLiteral("Missing.slx ['FileNotFoundError'] 2 'SLX project loading failed! File not found:\\n  "
                             "Missing.slx'\n"
                             "Damaged.slx ['ValueError'] None 'SLX project loading failed!\\nWrong Magic Number "
                             "read.'\n"
                             "Folder.slx ['IsADirectoryError'] 21 'SLX project loading failed! Is a folder:\\n  "
                             "Folder.slx'\n"
                             "'File not found:\\n    /nonexistent/x'\n"
                             "'File not found:\\n    none/x'\n"))
        << run.errors.toStdString();
}

// As python3 has it: the script's folder, then the folders of PYTHONPATH in
// their order (relative ones and an empty entry taken from the current
// folder), then the rest.
TEST(ScriptRun, ModulesOnPythonPathImportAfterTheScriptsFolder)
{
    AppFolder folder;
    const auto writeModule = [&folder](const QString &path, const QByteArray &text) {
        return writeFile(folder.path() + QLatin1Char('/') + path, text);
    };
    ASSERT_TRUE(writeModule(QStringLiteral("scripts/shared.py"), "where = 'beside the script'\n"));
    ASSERT_TRUE(writeModule(QStringLiteral("first/shared.py"), "where = 'first'\n"));
    ASSERT_TRUE(writeModule(QStringLiteral("first/tools.py"), "where = 'first'\n"));
    ASSERT_TRUE(writeModule(QStringLiteral("second/tools.py"), "where = 'second'\n"));
    ASSERT_TRUE(writeModule(QStringLiteral("second/extra.py"), "where = 'second'\n"));
    const QString root = folder.path();
    const RunnerRun run
        = runScript(folder,
                    "import os, sys\n"
                    "import shared, tools, extra\n"
                    "print(shared.where, tools.where, extra.where)\n"
                    "root = sys.argv[1]\n"
                    "print([p.replace(root, '.') for p in sys.path[:4]])\n",
                    {root}, [&root](QProcessEnvironment &environment) {
                        environment.insert(QStringLiteral("PYTHONPATH"), root + QStringLiteral("/first:second:"));
                    });
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("beside the script first second\n['./scripts', './first', './second', '.']\n"))
        << run.errors.toStdString();
}

// Every read makes a new wrapper: wrappers of one object are equal and hash
// alike, so `in` and sets work; a colour is a value that shows itself.
TEST(ScriptRun, WrappersOfOneObjectAreEqualAndColoursAreValues)
{
    AppFolder folder;
    const QString project = folder.path() + QStringLiteral("/Looks.slx");
    ASSERT_TRUE(AppRun::writeSlxProject(project));
    const RunnerRun run
        = runScript(folder,
                    "import sys\n"
                    "import hueloom, hueloom.slx as slx\n"
                    "p = slx.Project(sys.argv[1])\n"
                    "look = p.create_look()\n"
                    "print(p.looks[0] == p.looks[0], p.looks[0] != p.looks[0], look in p.looks,\n"
                    "      p.looks[0] == look, len({p.looks[0], p.looks[0], look}), p.looks[0] == 'x')\n"
                    "c = hueloom.Color(1, 0.5, 0)\n"
                    "print(repr(c), [n for n in dir(c) if not n.startswith('_')])\n"
                    "print(c == hueloom.Color(1, 0.5, 0, 1), c == eval(repr(c)), c != hueloom.Color(1, 0.5, 0.25),\n"
                    "      c == (1, 0.5, 0, 1), c.__hash__ is None)\n",
                    {project});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("True False True False 2 False\n"
                                         "hueloom.Color(1.0, 0.500008, 0.0, 1.0) ['a', 'b', 'g', 'r', 'rgba']\n"
                                         "True True True False True\n"))
        << run.errors.toStdString();
}

// A run outside a session (no XDG_RUNTIME_DIR) makes a private runtime folder
// of its own, says nothing about it, and takes it away at its end.
TEST(ScriptRun, ARunWithoutARuntimeFolderMakesItsOwnQuietly)
{
    AppFolder folder;
    const RunnerRun run = runScript(
        folder,
        "import os, stat\n"
        "runtime = os.environ['XDG_RUNTIME_DIR']\n"
        "print(runtime)\n"
        "print(oct(stat.S_IMODE(os.stat(runtime).st_mode)))\n",
        {}, [](QProcessEnvironment &environment) { environment.remove(QStringLiteral("XDG_RUNTIME_DIR")); });
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << run.output.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(folder.path() + QStringLiteral("/tmp/"))) << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("0o700"));
    EXPECT_FALSE(QFileInfo::exists(lines.at(0)));
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

// What a script did wrong is said in Python's words: the range a property
// holds, the type a method's argument takes, the item of a list that is not
// what the list holds.
TEST(ScriptRun, SetterAndArgumentErrorsNamePythonTypesAndRanges)
{
    AppFolder folder;
    const RunnerRun run
        = runScript(folder,
                    "import sys\n"
                    "import hueloom.canvas as canvas\n"
                    "p = canvas.Project()\n"
                    "d = p.call('createDocument', 'Cards')\n"
                    "sheet = canvas.SheetItem(d)\n"
                    "sheet.call('addToParent', d)\n"
                    "export = 'canvas.Exporter().call(\"exportVariationsFlat\", %s, 72.0, sys.argv[1], "
                    "\"{Variation}\", \"png\", 90)'\n"
                    "for code in ('d.dpi = 2**40', 'd.dpi = -2**31 - 1', 'd.dpi = \"many\"', 'd.dpi = 300',\n"
                    "             export % '[sheet]', export % 'sheet'):\n"
                    "    try:\n"
                    "        exec(code)\n"
                    "        print(d.dpi)\n"
                    "    except Exception as error:\n"
                    "        print(type(error).__name__ + ': ' + str(error))\n",
                    {folder.path()});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output,
              QStringLiteral(
                  "OverflowError: Error setting attribute: dpi must be an int from -2147483648 to 2147483647, got "
                  "1099511627776\n"
                  "OverflowError: Error setting attribute: dpi must be an int from -2147483648 to 2147483647, got "
                  "-2147483649\n"
                  "AttributeError: Error setting attribute: dpi expects a value of type int, got str\n"
                  "300\n"
                  "TypeError: Hueloom::Canvas::Export::Exporter::exportVariationsFlat expects argument 1 to be list "
                  "of Variation, item 0 is SheetItem\n"
                  "TypeError: Hueloom::Canvas::Export::Exporter::exportVariationsFlat expects argument 1 to be list "
                  "of Variation, SheetItem given\n"))
        << run.errors.toStdString();
}

// A script's own thread exports as the main thread does: into the file, with
// a GL context of its own.
TEST(ScriptRun, AnExportFromAScriptsThreadWritesItsImage)
{
    AppFolder folder;
    const QString out = folder.path() + QStringLiteral("/Export");
    const RunnerRun run = runScript(folder,
                                    "import os, sys, threading\n"
                                    "import hueloom.canvas as canvas\n"
                                    "p = canvas.Project()\n"
                                    "d = p.call('createDocument', 'Cards')\n"
                                    "sheet = canvas.SheetItem(d)\n"
                                    "sheet.call('addToParent', d)\n"
                                    "sheet.size = (40.0, 20.0)\n"
                                    "variation = canvas.Variation(sheet)\n"
                                    "variation.name = 'Plain'\n"
                                    "sheet.call('addVariation', variation)\n"
                                    "variation.call('addObject', sheet)\n"
                                    "os.makedirs(sys.argv[1])\n"
                                    "answers = []\n"
                                    "def export():\n"
                                    "    answers.append(canvas.Exporter().call('exportVariationsFlat', [variation],\n"
                                    "                   72.0, sys.argv[1], '{Variation}', 'png', 90))\n"
                                    "worker = threading.Thread(target=export)\n"
                                    "worker.start()\n"
                                    "worker.join()\n"
                                    "print(answers, os.listdir(sys.argv[1]))\n",
                                    {out});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("[''] ['Plain.png']\n")) << run.errors.toStdString();
    EXPECT_EQ(QImage(out + QStringLiteral("/Plain.png")).size(), QSize(40, 20));
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

// The sample's 3D item loads its textures in the background, and the notice
// of a finished load reaches the main thread alone: a script's thread that
// exports first waits for the load itself and draws what the main thread draws.
TEST(ScriptRun, AnExportFromAThreadWaitsForContentLoadingInTheBackground)
{
    AppFolder folder;
    const RunnerRun built = runScript(folder,
                                      "import os, runpy, sys\n"
                                      "sample = sys.argv[1]\n"
                                      "sys.argv = [sample]\n"
                                      "sys.path.insert(0, os.path.dirname(sample))\n"
                                      "runpy.run_path(sample, run_name='__main__')\n",
                                      {QStringLiteral(HUELOOM_SAMPLE_SCRIPT)});
    ASSERT_EQ(built.exitCode, 0) << built.errors.toStdString();
    const QString saved = built.output.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(" in "), 1);
    const QString out = folder.path() + QStringLiteral("/Export");
    const RunnerRun run
        = runScript(folder,
                    "import os, sys, threading\n"
                    "import hueloom.canvas as canvas\n"
                    "opened = canvas.Project.openProject(sys.argv[1])\n"
                    "document = opened['project'].documentsDirectory.resource.children[0].asset\n"
                    "variation = document.sheets[0].variations[0]\n"
                    "def export(folder):\n"
                    "    os.makedirs(folder)\n"
                    "    return canvas.Exporter().call('exportVariationsFlat', [variation],\n"
                    "                                  float(document.dpi), folder, 'Card', 'png', 90)\n"
                    "def inThread(folder):\n"
                    "    answers = []\n"
                    "    worker = threading.Thread(target=lambda: answers.append(export(folder)))\n"
                    "    worker.start()\n"
                    "    worker.join()\n"
                    "    return answers[0]\n"
                    "print(repr(inThread(sys.argv[2] + '/thread')), repr(export(sys.argv[2] + '/main')))\n",
                    {saved, out});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("'' ''\n")) << run.errors.toStdString();
    const QImage main(out + QStringLiteral("/main/Card.png"));
    ASSERT_FALSE(main.isNull());
    EXPECT_EQ(QImage(out + QStringLiteral("/thread/Card.png")), main);
    QDir(saved).removeRecursively();
}

// ./run.sh in a process group of its own, as a shell starts a job.
class JobProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

// A signal to ./run.sh (kill PID, Popen.terminate()) or to its whole group (a
// terminal's Ctrl+C, kill -PGID) reaches the script once, as python3's own
// handlers have it: its finally block runs and the run ends with the signal's
// status, with and without the X server ./run.sh starts for a run without a
// display.
TEST(ScriptRun, ASignalToTheRunEndsTheScriptThroughItsFinallyBlock)
{
    struct Case
    {
        const char *name;
        int number;
        bool toGroup;
        bool withDisplay;
        int exitCode;
    };
    const Case cases[] = {
        {"SIGTERM to ./run.sh", SIGTERM, false, false, 143},
        {"SIGTERM to the group", SIGTERM, true, false, 143},
        {"SIGINT to the group", SIGINT, true, false, 130},
        {"SIGINT to ./run.sh", SIGINT, false, false, 130},
        {"SIGTERM to ./run.sh with a display", SIGTERM, false, true, 143},
        {"SIGINT to the group with a display", SIGINT, true, true, 130},
    };
    AppFolder folder;
    const QString script = folder.path() + QStringLiteral("/stopped.py");
    ASSERT_TRUE(writeFile(script, "import sys, time\n"
                                  "try:\n"
                                  "    print('waiting', flush=True)\n"
                                  "    time.sleep(60)\n"
                                  "    print('slept')\n"
                                  "except KeyboardInterrupt:\n"
                                  "    print('interrupted', flush=True)\n"
                                  "    raise\n"
                                  "finally:\n"
                                  "    with open(sys.argv[1], 'w') as marker:\n"
                                  "        marker.write('cleaned up')\n"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString marker = folder.path() + QStringLiteral("/marker-") + QString::number(&c - cases);
        QProcessEnvironment environment = folder.environment();
        environment.insert(QStringLiteral("HUELOOM_NO_BUILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("HUELOOM_BUILD"), QStringLiteral(HUELOOM_BUILD_DIR));
        if (!c.withDisplay)
            environment.remove(QStringLiteral("DISPLAY"));
        JobProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral(HUELOOM_SOURCE_DIR "/run.sh"), {QStringLiteral("--script"), script, marker});
        ASSERT_TRUE(run.waitForStarted());
        QByteArray output;
        while (!output.contains("waiting\n") && run.waitForReadyRead(60000))
            output += run.readAllStandardOutput();
        ASSERT_TRUE(output.contains("waiting\n")) << run.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(c.toGroup ? -pid_t(run.processId()) : pid_t(run.processId()), c.number), 0);
        // The script sleeps a minute: a signal that does not reach it shows.
        const bool finished = run.waitForFinished(30000);
        if (!finished) {
            ::kill(-pid_t(run.processId()), SIGKILL);
            run.waitForFinished();
        }
        ASSERT_TRUE(finished);
        output += run.readAllStandardOutput();
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), c.exitCode) << errors.toStdString();
        EXPECT_EQ(QString::fromUtf8(output),
                  c.number == SIGINT ? QStringLiteral("waiting\ninterrupted\n") : QStringLiteral("waiting\n"));
        if (c.number == SIGINT)
            EXPECT_TRUE(errors.contains(QStringLiteral("KeyboardInterrupt"))) << errors.toStdString();
        else
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        QFile written(marker);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("cleaned up"));
    }
}

// The README's pipeline example over a folder of two projects, one of them with
// a document that does not load: the good one is exported whole, each project
// has its progress lines and the run ends with 1, naming the broken one.
TEST(ScriptRun, TheBatchExportExampleExportsEveryProjectAndFailsForABrokenOne)
{
    AppFolder folder;
    const QString projects = folder.path() + QStringLiteral("/Projects");
    const QString cards = projects + QStringLiteral("/Cards");
    const RunnerRun built = runScript(folder,
                                      "import sys\n"
                                      "sys.dont_write_bytecode = True  # the sample's folder is the source tree\n"
                                      "sys.path.insert(0, sys.argv[1])\n"
                                      "import journey_sample\n"
                                      "journey_sample.build_sample(sys.argv[2])\n",
                                      {QFileInfo(QStringLiteral(HUELOOM_JOURNEY_SAMPLE_SCRIPT)).absolutePath(), cards});
    ASSERT_EQ(built.exitCode, 0) << built.errors.toStdString();
    const QString broken = projects + QStringLiteral("/Broken");
    ASSERT_TRUE(QDir().mkpath(broken + QStringLiteral("/Documents")));
    for (const auto &file :
         {std::make_pair("/Project.hulm", ""), std::make_pair("/Documents/Main.hdm", "not a document")}) {
        ASSERT_TRUE(writeFile(broken + QString::fromLatin1(file.first), file.second));
    }

    const QString out = folder.path() + QStringLiteral("/Out");
    const RunnerRun run = runScript(folder,
                                    "import runpy, sys\n"
                                    "sys.argv = sys.argv[1:]\n"
                                    "runpy.run_path(sys.argv[0], run_name='__main__')\n",
                                    {QStringLiteral(HUELOOM_BATCH_EXPORT_SCRIPT), projects, out});
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("[1/2] Broken\n"
                                         "[1/2] Broken: FAILED: Documents/Main.hdm does not load as a canvas document\n"
                                         "[2/2] Cards\n"
                                         "[2/2] Cards: 3 image(s)\n"))
        << run.errors.toStdString();
    EXPECT_TRUE(run.errors.endsWith(QStringLiteral("Failed: Broken\n"))) << run.errors.toStdString();
    const QStringList images = QDir(out + QStringLiteral("/Cards")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(images.size(), 3) << images.join(QLatin1Char(' ')).toStdString();
    for (const QString &image : images) {
        SCOPED_TRACE(image.toStdString());
        EXPECT_TRUE(image.startsWith(QStringLiteral("Sample_Card_")) && image.endsWith(QStringLiteral(".png")));
        EXPECT_FALSE(QImage(out + QStringLiteral("/Cards/") + image).isNull());
    }
    EXPECT_TRUE(QDir(out + QStringLiteral("/Broken")).entryList(QDir::Files).isEmpty());
}

// A file written into a project's folder after the project is made is seen by
// a later listing, as the program's watching of the folder has it, and its
// artwork's parts are what a part id is checked against.
TEST(ScriptRun, AFileWrittenAfterTheProjectOpensIsListedAndItsPartsAreChecked)
{
    AppFolder folder;
    const QString project = folder.path() + QStringLiteral("/Late");
    ASSERT_TRUE(QDir().mkpath(project));
    const RunnerRun run
        = runScript(folder,
                    "import os, sys, time\n"
                    "import hueloom, hueloom.canvas as canvas, hueloom.brookhold as brookhold\n"
                    "folder = sys.argv[1]\n"
                    "project = canvas.Project()\n"
                    "directory = project.call('initializeProject', 'Late', folder)\n"
                    "document = project.call('createDocument', 'Late')\n"
                    "sheet = canvas.SheetItem(document)\n"
                    "sheet.identifier = 1\n"
                    "sheet.call('addToParent', document)\n"
                    "sheet.size = (100.0, 100.0)\n"
                    "item = canvas.ImageItem(document)\n"
                    "item.identifier = 2\n"
                    "item.call('addToParent', sheet)\n"
                    "state = sheet.workingVariation.call('getStateFor', item)\n"
                    "print(sorted(c.name for c in directory.resource.children))\n"
                    "os.makedirs(os.path.join(folder, 'Artwork'))\n"
                    "with open(os.path.join(folder, 'Artwork', 'late.svg'), 'w') as stream:\n"
                    "    stream.write('<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">'\n"
                    "                 '<rect id=\"box\" width=\"10\" height=\"10\"/></svg>')\n"
                    "def listed():\n"
                    "    found = [c for c in directory.resource.children if c.name == 'Artwork']\n"
                    "    return [c.name for c in found[0].children] if found else None\n"
                    "# The folder's watcher tells of the files a moment after they are written.\n"
                    "deadline = time.monotonic() + 20\n"
                    "while listed() != ['late.svg'] and time.monotonic() < deadline:\n"
                    "    time.sleep(0.01)\n"
                    "print(listed())\n"
                    "item.brookhold = brookhold.ResourceHandle(directory.stringIdentifier + '/Artwork')\n"
                    "swatch = hueloom.Swatch()\n"
                    "print([state.call('hasPartId', part) for part in ('box', 'nothing', '')],\n"
                    "      [state.call('setColorForPartId', part, swatch) for part in ('box', 'nothing')])\n",
                    {project});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output,
              QStringLiteral("['Documents', 'Project.hulm']\n['late.svg']\n[True, False, False] [True, False]\n"))
        << run.errors.toStdString();
}

// help() on the 3D module's renderer names the arguments its calls take.
TEST(ScriptRun, TheRenderersHelpNamesTheArgumentsItsCallsTake)
{
    AppFolder folder;
    const RunnerRun run
        = runScript(folder, "import hueloom.slx as slx\n"
                            "for doc in (slx.Project.create_renderer.__doc__, slx.ProjectRenderer.render.__doc__):\n"
                            "    print(doc.splitlines()[0])\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output,
              QStringLiteral("self.create_renderer(width, height) -> ProjectRenderer.\n"
                             "self.render(look=None, format='png', quality=100, passes=-1, output=0) -> bytes.\n"))
        << run.errors.toStdString();
}

// What the runner itself sets up before the script (its signal handlers among
// it) imports nothing from the script's folder, where a module may bear a
// standard module's name.
TEST(ScriptRun, AModuleBesideTheScriptNamedAsAStandardOneIsNotTakenByTheRunner)
{
    AppFolder folder;
    ASSERT_TRUE(writeFile(folder.path() + QStringLiteral("/scripts/enum.py"), "print('the folder enum')\n"));
    const RunnerRun run = runScript(folder, "print('ran')\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("ran\n")) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

// help() of every module: each bound type has a line on what it is and one
// on how a script makes it, each method a signature, and an enum lists its
// names with their values.
TEST(ScriptRun, HelpOfTheModulesGivesSignaturesAndEnumValues)
{
    AppFolder folder;
    const RunnerRun run = runScript(
        folder,
        "import hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx\n"
        "faults = []\n"
        "for module in (hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx):\n"
        "    for name, kind in sorted(vars(module).items()):\n"
        "        if not isinstance(kind, type) or name.startswith('_'):\n"
        "            continue\n"
        "        lines = (kind.__doc__ or '').splitlines()\n"
        "        if not lines or not lines[0].startswith(name + ': ') or \"the model's\" in lines[0].lower():\n"
        "            faults.append('%s.%s has no line of its own' % (module.__name__, name))\n"
        "        # The plain value types and the loader base tell their own story.\n"
        "        made = ('Made as %s(' % name, 'Made by the model, not by a script.')\n"
        "        if name not in ('Color', 'Logger', 'AssetLoader') and not any(m in kind.__doc__ for m in made):\n"
        "            faults.append('%s.%s does not say how it is made' % (module.__name__, name))\n"
        "        section = ''\n"
        "        previous = ''\n"
        "        for line in lines:\n"
        "            if not line:\n"
        "                continue\n"
        "            call = line.startswith(\"  call('\") and ') -> ' in line\n"
        "            # Each method's signature, then a line on what it does.\n"
        "            described = line.startswith('      ') and previous.startswith(\"  call('\")\n"
        "            if not line.startswith(' '):\n"
        "                section = line\n"
        "            elif section.startswith('Methods') and not (call or described):\n"
        "                faults.append('%s.%s: %r' % (module.__name__, name, line))\n"
        "            elif section.startswith('Methods') and previous.startswith(\"  call('\") and not described:\n"
        "                faults.append('%s.%s: %r has no description' % (module.__name__, name, previous))\n"
        "            elif section.startswith('Enums') and ' = ' not in line:\n"
        "                faults.append('%s.%s: %r' % (module.__name__, name, line))\n"
        "            previous = line\n"
        "print(faults)\n"
        "enums = hueloom.canvas.PaletteItem.__doc__.split('Enums (their values are ints):')[1]\n"
        "print([line.split(':')[0].strip() for line in enums.strip().splitlines()])\n"
        "print(hueloom.canvas.ImageItemState.__doc__.splitlines()[2])\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("[]\n['DrawMode', 'LayoutMode', 'NamePlacementMode', 'ColorFormat']\n"
                                         "Made as ImageItemState(item: ImageItem, variation: Variation).\n"))
        << run.errors.toStdString();
}

// A .link file may hold a plain absolute path, as a handle may: it leads to
// that file, also with the line end `echo` or an editor writes after it and
// white space around it; one to nothing there stays broken, and its message
// shows the characters of the target that print as nothing.
TEST(ScriptRun, ALinkFileHoldingAPlainPathLeadsToThatFile)
{
    AppFolder folder;
    const QString art = folder.path() + QStringLiteral("/links");
    ASSERT_TRUE(writeFile(art + QStringLiteral("/art.svg"),
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                          "<rect id=\"box\" width=\"10\" height=\"10\"/></svg>"));
    const QByteArray path = (art + QStringLiteral("/art.svg")).toUtf8();
    ASSERT_TRUE(writeFile(art + QStringLiteral("/plain.link"), path));
    ASSERT_TRUE(writeFile(art + QStringLiteral("/ident.link"), "/file/" + path));
    ASSERT_TRUE(writeFile(art + QStringLiteral("/echoed.link"), path + "\n"));
    ASSERT_TRUE(writeFile(art + QStringLiteral("/spaced.link"), " \t/file/" + path + " \r\n"));
    ASSERT_TRUE(writeFile(art + QStringLiteral("/missing.link"), (art + QStringLiteral("/gone.svg")).toUtf8()));
    ASSERT_TRUE(
        writeFile(art + QStringLiteral("/hidden.link"), (art + QStringLiteral("/gone\t\u200b.svg\n")).toUtf8()));
    const RunnerRun run
        = runScript(folder,
                    "import sys\n"
                    "import hueloom.brookhold as brookhold\n"
                    "for name in ('plain', 'ident', 'echoed', 'spaced', 'missing', 'hidden'):\n"
                    "    r = brookhold.ResourceHandle(sys.argv[1] + '/' + name + '.link').resource\n"
                    "    t = r.call('referenceFinalTarget')\n"
                    "    print(name, r.isBroken, t.stringIdentifier, r.finalAssetErrorMessage.split(':')[0])\n"
                    "message = brookhold.ResourceHandle(sys.argv[1] + '/hidden.link').resource.finalAssetErrorMessage\n"
                    "print(message.replace(sys.argv[1], '').split('\\n')[3])\n",
                    {art});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("plain False art.svg \n"
                                         "ident False art.svg \n"
                                         "echoed False art.svg \n"
                                         "spaced False art.svg \n"
                                         "missing True missing.link Cannot find linked target from\n"
                                         "hidden True hidden.link Cannot find linked target from\n"
                                         " /gone\\t\\u200b.svg'\n"))
        << run.errors.toStdString();
}

// Resources whose asset is not loaded show a generic icon: the runner has no
// widgets to take one from, on its main thread or on a script's own.
TEST(ScriptRun, ThumbnailsOfAFoldersChildrenAreGenericIconsOnAnyThread)
{
    AppFolder folder;
    const QString files = folder.path() + QStringLiteral("/files");
    ASSERT_TRUE(QDir().mkpath(files + QStringLiteral("/Sub")));
    ASSERT_TRUE(writeFile(files + QStringLiteral("/notes.txt"), "notes"));
    ASSERT_TRUE(writeFile(files + QStringLiteral("/Sub/art.svg"),
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"));
    const RunnerRun run = runScript(folder,
                                    "import sys, threading\n"
                                    "import hueloom.brookhold as brookhold\n"
                                    "root = brookhold.ResourceHandle(sys.argv[1]).resource\n"
                                    "def walk(resource):\n"
                                    "    seen = []\n"
                                    "    for child in resource.children:\n"
                                    "        icon = child.thumbnail\n"
                                    "        seen.append((child.name, icon[:4] == b'\\x89PNG'))\n"
                                    "        seen += walk(child)\n"
                                    "    return sorted(seen)\n"
                                    "print(walk(root))\n"
                                    "found = []\n"
                                    "def read_all(resource):\n"
                                    "    for child in resource.children:\n"
                                    "        found.append(type(child.thumbnail).__name__)\n"
                                    "        read_all(child)\n"
                                    "worker = threading.Thread(target=read_all, args=(root,), daemon=True)\n"
                                    "worker.start()\n"
                                    "worker.join()\n"
                                    "# Loaded meanwhile, an asset may show its own picture, or none.\n"
                                    "print(len(found), set(found) <= {'bytes', 'NoneType'})\n",
                                    {files});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("[('Sub', True), ('art.svg', True), ('notes.txt', True)]\n3 True\n"))
        << run.errors.toStdString();
}

// A folder made a repository from a script, as the settings page makes one:
// it is listed by the manager with the folder's files, named after the
// folder unless the script named it.
TEST(ScriptRun, ADiskFolderAddedToTheManagerIsListedWithItsFiles)
{
    AppFolder folder;
    const QString library = folder.path() + QStringLiteral("/Library");
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Sub")));
    ASSERT_TRUE(writeFile(library + QStringLiteral("/art.svg"),
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"));
    const RunnerRun run = runScript(folder,
                                    "import sys\n"
                                    "import hueloom.brookhold as brookhold\n"
                                    "manager = brookhold.manager\n"
                                    "for name in ('', 'Art'):\n"
                                    "    disk = brookhold.DiskRepository()\n"
                                    "    disk.name = name\n"
                                    "    disk.directoryPath = sys.argv[1]\n"
                                    "    disk.call('addToParent', manager)\n"
                                    "    print([(r.stringIdentifier, r.name) for r in manager.repositories])\n"
                                    "    repository = disk.owningResource\n"
                                    "    print(sorted(c.stringIdentifier for c in repository.children),\n"
                                    "          disk.status == 3)  # connected\n"
                                    "found = manager.call('findResourceByStringId', '/Library/art.svg')\n"
                                    "print(found.stringIdentifier if found else None)\n",
                                    {library});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("[('temp', 'Temporary Resources'), ('Library', 'Library')]\n"
                                         "['Sub', 'art.svg'] True\n"
                                         "[('temp', 'Temporary Resources'), ('Library', 'Library'), ('Art', 'Art')]\n"
                                         "['Sub', 'art.svg'] True\n"
                                         "art.svg\n"))
        << run.errors.toStdString();
}

// A copy of a file not changed since it was read keeps its bytes; one with
// edits is written by its loader.
TEST(ScriptRun, ACopyOfAnUnchangedResourceKeepsItsBytes)
{
    AppFolder folder;
    const QString files = folder.path() + QStringLiteral("/files");
    ASSERT_TRUE(writeFile(files + QStringLiteral("/art.svg"),
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"10mm\">\n"
                          "  <rect id=\"box\" fill=\"#FFF\" width=\"10\" height=\"10\"/>\n</svg>\n"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HUELOOM_SOURCE_DIR "/apps/solum/tests/data/palette/warm.jpl"),
                            files + QStringLiteral("/warm.jpl")));
    const RunnerRun run = runScript(folder,
                                    "import sys\n"
                                    "import hueloom.brookhold as brookhold\n"
                                    "for name in ('art.svg', 'warm.jpl'):\n"
                                    "    r = brookhold.ResourceHandle(sys.argv[1] + '/' + name).resource\n"
                                    "    print(repr(r.call('saveAs', sys.argv[1] + '/copy/' + name, False, 0)))\n"
                                    "    r.call('markModified', True)\n"
                                    "    print(repr(r.call('saveAs', sys.argv[1] + '/edited/' + name, False, 0)))\n",
                                    {files});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("''\n''\n''\n''\n")) << run.errors.toStdString();
    auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const QString &name : {QStringLiteral("art.svg"), QStringLiteral("warm.jpl")}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray original = bytes(files + QLatin1Char('/') + name);
        ASSERT_FALSE(original.isEmpty());
        EXPECT_EQ(bytes(files + QStringLiteral("/copy/") + name), original);
        const QByteArray edited = bytes(files + QStringLiteral("/edited/") + name);
        EXPECT_FALSE(edited.isEmpty());
        EXPECT_NE(edited, original) << "an edited resource is written anew";
    }
}

// A folder opened by path, given copies of another folder's resources, is
// saved as its files: there is no file of its own to write over the folder.
TEST(ScriptRun, AFolderSavedAfterCloningChildrenWritesThem)
{
    AppFolder folder;
    const QString source = folder.path() + QStringLiteral("/source");
    const QString target = folder.path() + QStringLiteral("/target");
    ASSERT_TRUE(QDir().mkpath(target));
    for (const QString &name : {QStringLiteral("/art.svg"), QStringLiteral("/inner/deep.svg")})
        ASSERT_TRUE(writeFile(source + name, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                             "<rect id=\"box\" width=\"10\" height=\"10\"/></svg>"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HUELOOM_SOURCE_DIR "/apps/solum/tests/data/palette/warm.jpl"),
                            source + QStringLiteral("/warm.jpl")));
    const RunnerRun run = runScript(folder,
                                    "import sys\n"
                                    "import hueloom.brookhold as brookhold\n"
                                    "source = brookhold.ResourceHandle(sys.argv[1]).resource\n"
                                    "target = brookhold.ResourceHandle(sys.argv[2]).resource\n"
                                    "target.call('cloneChildrenFrom', source)\n"
                                    "print(repr(target.call('save', False, 1)), target.isModified)\n",
                                    {source, target});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("'' False\n")) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo(target).isDir());
    for (const char *name : {"/art.svg", "/inner/deep.svg", "/warm.jpl"}) {
        const QFileInfo written(target + QLatin1String(name));
        EXPECT_TRUE(written.isFile() && written.size() > 0) << name;
    }
}

} // namespace

// A file that is there but of another kind is named as such, by the path the
// script gave, not reported missing nor as a project of a newer version.
TEST(ScriptRun, OpeningAFileOfAnotherKindSaysItIsNotAProject)
{
    AppFolder folder;
    const QString files = folder.path() + QStringLiteral("/files");
    ASSERT_TRUE(writeFile(files + QStringLiteral("/job.py"), "print(1)\n"));
    ASSERT_TRUE(writeFile(files + QStringLiteral("/text.slx"), "garbage that is not a project\n"));
    ASSERT_TRUE(AppRun::writeSlxProject(files + QStringLiteral("/real.slx")));
    const RunnerRun run = runScript(folder,
                                    "import sys\n"
                                    "import hueloom.canvas as canvas\n"
                                    "import hueloom.slx as slx\n"
                                    "d = sys.argv[1]\n"
                                    "for name in ('job.py', 'gone.py'):\n"
                                    "    print(repr(canvas.Project.openProject(d + '/' + name)['errorMessage']"
                                    ".replace(d, 'D')))\n"
                                    "for name in ('text.slx', 'real.slx'):\n"
                                    "    try:\n"
                                    "        print(len(slx.Project(d + '/' + name).looks) > 0)\n"
                                    "    except ValueError as e:\n"
                                    "        print(repr(str(e).replace(d, 'D')))\n",
                                    {files});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("'Not a canvas project:\\n    D/job.py'\n"
                                         "'File not found:\\n    D/gone.py'\n"
                                         "'SLX project loading failed!\\nFailed to load the project file "
                                         "D/text.slx.\\nIt is not a 3D project file.'\n"
                                         "True\n"))
        << run.errors.toStdString();
}

// A call that finds no method keeps its message and tells, with the
// traceback, what the script can call instead.
TEST(ScriptRun, ACallThatFindsNoMethodNamesTheOnesThatExist)
{
    AppFolder folder;
    const RunnerRun run
        = runScript(folder, "import hueloom.canvas as canvas, hueloom.brookhold as brookhold\n"
                            "project = canvas.Project()\n"
                            "document = project.call('createDocument', 'Calls')\n"
                            "item = canvas.ImageItem(document)\n"
                            "calls = ((brookhold.ResourceHandle('/tmp'), 'isChildOf', (1, 2, 3, 4, 5)),\n"
                            "         (item, 'hasPartId', ('box',)),\n"
                            "         (item, 'nosuch', ()))\n"
                            "for target, name, arguments in calls:\n"
                            "    try:\n"
                            "        target.call(name, *arguments)\n"
                            "    except TypeError as e:\n"
                            "        print(str(e).split('::')[-1], '|', *getattr(e, '__notes__', []))\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("isChildOf - no such method found that takes 5 parameters | "
                                         "Its methods of that name: isChildOf(Hueloom::Brookhold::ResourceHandle)\n"
                                         "hasPartId - no such method found that takes 1 parameters | "
                                         "It belongs to the object's state in a variation "
                                         "(Hueloom::Canvas::ImageItemState::hasPartId(QString)): "
                                         "variation.call('getStateFor', object).call('hasPartId', ...)\n"
                                         "nosuch - no such method found that takes 0 parameters |\n"))
        << run.errors.toStdString();
}

// A document cut off or mistyped names its file and the place the reading
// stopped, after the reader's own words.
TEST(ScriptRun, ABrokenDocumentNamesItsFileAndThePlace)
{
    AppFolder folder;
    const QString project = folder.path() + QStringLiteral("/Broken");
    ASSERT_TRUE(writeFile(project + QStringLiteral("/Project.hulm"), QByteArray()));
    ASSERT_TRUE(
        writeFile(project + QStringLiteral("/Documents/Cut.hdm"), "{\n    \"name\": \"Cut\",\n    \"sheets\": ["));
    ASSERT_TRUE(writeFile(project + QStringLiteral("/Documents/Typo.hdm"), "{\n    \"name\" \"Typo\"\n}\n"));
    const RunnerRun run = runScript(folder,
                                    "import sys\n"
                                    "import hueloom.canvas as canvas\n"
                                    "d = canvas.Project.openProject(sys.argv[1])['projectDirectoryHandle']\n"
                                    "for name in ('Cut', 'Typo'):\n"
                                    "    r = canvas.Project.openProject(d.stringIdentifier + '/Documents/' + name + "
                                    "'.hdm')\n"
                                    "    print(r['errorMessage'].replace(sys.argv[1], 'P'))\n",
                                    {project});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("unterminated array\n    in P/Documents/Cut.hdm at line 3, column 16\n"
                                         "missing name separator\n    in P/Documents/Typo.hdm at line 2, column 13\n"))
        << run.errors.toStdString();
}

// help() says how a colour is made, and a call's progress listener is shown
// as the callback a script passes, never as a type no module offers.
TEST(ScriptRun, HelpShowsHowAColourIsMadeAndListenersAsCallbacks)
{
    AppFolder folder;
    const RunnerRun run
        = runScript(folder, "import pydoc, hueloom, hueloom.canvas, hueloom.brookhold, hueloom.slx\n"
                            "print(hueloom.Color.__doc__.splitlines()[-1])\n"
                            "texts = [pydoc.render_doc(kind) for module in (hueloom.canvas, hueloom.brookhold,"
                            " hueloom.slx)\n"
                            "         for kind in vars(module).values() if isinstance(kind, type)]\n"
                            "print(sum(t.count('IProgressListener') for t in texts))\n"
                            "line = [l for t in texts for l in t.splitlines() if \"'exportVariationsFlat'\" in "
                            "l][0]\n"
                            "print(line[line.index('listener'):])\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output,
              QStringLiteral("Made as Color(r, g, b[, a]): alpha is 1 when left out, and Color() is black.\n"
                             "0\n"
                             "listener: callable(done: int, total: int) -> bool = None) -> str\n"))
        << run.errors.toStdString();
}

// A script lists the parts of an artwork it may colour: the shapes in drawing
// order, the reader's layer and a group before their members, an unnamed shape
// by the number it is picked by; help() says what the list is.
TEST(ScriptRun, AnArtworksPartIdsAreListed)
{
    AppFolder folder;
    const QString art = folder.path() + QStringLiteral("/art.svg");
    {
        QFile file(art);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                   "<rect id=\"ground\" width=\"40\" height=\"40\"/>"
                   "<g id=\"flask\"><circle id=\"body\" cx=\"20\" cy=\"20\" r=\"9\"/>"
                   "<rect x=\"18\" y=\"2\" width=\"4\" height=\"8\"/></g></svg>");
    }
    const RunnerRun run = runScript(folder,
                                    "import pydoc, sys\n"
                                    "import hueloom, hueloom.brookhold as brookhold\n"
                                    "image = brookhold.ResourceHandle(sys.argv[1]).finalAsset\n"
                                    "ids = image.call('partIds')\n"
                                    "print(ids)\n"
                                    "text = pydoc.render_doc(type(image))\n"
                                    "print([l.strip(' |') for l in text.splitlines() if 'drawing order' in l][0])\n",
                                    {art});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("['Layer', 'ground', 'flask', 'body', '5']\n"
                                         "The ids of the artwork's parts, in drawing order: what "
                                         "setColorForPartId takes for this artwork.\n"))
        << run.errors.toStdString();
}

// An ASE file in a folder is a palette a script lists and reads; one that is
// not ASE inside is refused and keeps its bytes.
TEST(ScriptRun, AnAseFileIsListedAndReadAsAPalette)
{
    AppFolder folder;
    const QString palettes = folder.path() + QStringLiteral("/Palettes");
    const RunnerRun run
        = runScript(folder,
                    "import os, struct, sys\n"
                    "import hueloom, hueloom.brookhold as brookhold\n"
                    "folder = sys.argv[1]\n"
                    "def name(text):\n"
                    "    t = (text + '\\0').encode('utf-16-be')\n"
                    "    return struct.pack('>H', len(t) // 2) + t\n"
                    "def block(kind, body):\n"
                    "    return struct.pack('>HI', kind, len(body)) + body\n"
                    "def colour(text, r, g, b):\n"
                    "    return block(1, name(text) + b'RGB ' + struct.pack('>fffH', r, g, b, 2))\n"
                    "blocks = [block(0xC001, name('Brand')), colour('Coral', 1.0, 0.5, 0.25), block(0xC002, b''),\n"
                    "          colour('Ink', 0.0, 0.0, 0.2)]\n"
                    "os.makedirs(folder)\n"
                    "with open(folder + '/colours.ase', 'wb') as f:\n"
                    "    f.write(b'ASEF' + struct.pack('>HHI', 1, 0, len(blocks)) + b''.join(blocks))\n"
                    "with open(folder + '/text.ase', 'wb') as f:\n"
                    "    f.write(b'not an ase file')\n"
                    "for n in ('colours.ase', 'text.ase'):\n"
                    "    r = brookhold.ResourceHandle(folder + '/' + n).resource\n"
                    "    print(n, brookhold.Resource.getResourceTypeName(r.resourceType), type(r.asset).__name__,\n"
                    "          r.finalAssetErrorMessage, [(c.name, c.asset.color) for c in r.children])\n"
                    "print(open(folder + '/text.ase', 'rb').read())\n",
                    {palettes});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("colours.ase Palette Palette  [('Coral', hueloom.Color(1.0, 0.214054, "
                                         "0.050874, 1.0)), ('Ink', hueloom.Color(0.0, 0.0, 0.033112, 1.0))]\n"
                                         "text.ase Palette NoneType Can't parse ASE Palette! []\n"
                                         "b'not an ase file'\n"))
        << run.errors.toStdString();
}

// The rules a rule set's help shows as examples are rules it takes; a
// malformed one leaves the text it had.
TEST(ScriptRun, TheRuleSetsHelpShowsRulesItTakes)
{
    AppFolder folder;
    const RunnerRun run = runScript(folder, "import re, hueloom\n"
                                            "doc = hueloom.VariationFilterAsset.__doc__\n"
                                            "examples = re.findall(r\"'([^']*[{][^']*)'\", doc)\n"
                                            "rules = hueloom.VariationFilterAsset()\n"
                                            "for text in examples + ['Logo colour']:\n"
                                            "    rules.filterText = text\n"
                                            "    print(rules.filterText == text)\n"
                                            "print('operators from tightest: not' in doc)\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("True\nTrue\nFalse\nTrue\n")) << run.errors.toStdString();
}

// Stored variations with equal colours share one colour assignment. A script
// changes a stored variation only through that variation: the shared
// assignment reached through the sheet's list refuses the change, the one
// reached through a variation is that variation's own.
TEST(ScriptRun, AColourChangeReachesOnlyTheVariationTheScriptNames)
{
    AppFolder folder;
    const QString projectFolder = folder.path() + QStringLiteral("/Shared");
    const QByteArray common = "import sys\n"
                              "import hueloom, hueloom.canvas as canvas, hueloom.brookhold as brookhold\n"
                              "def colours(sheet):\n"
                              "    out = []\n"
                              "    for v in [sheet.workingVariation] + list(sheet.variations):\n"
                              "        s = v.call('getEffectiveSwatch', sheet, 0)\n"
                              "        out.append('%s=%s' % (v.name, s.color.rgba if s else None))\n"
                              "    print(' '.join(out))\n"
                              "def swatch(*rgb):\n"
                              "    s = hueloom.Swatch()\n"
                              "    s.color = hueloom.Color(*rgb)\n"
                              "    return s\n";
    const RunnerRun edit = runScript(folder,
                                     common
                                         + "project = canvas.Project()\n"
                                           "project.call('initializeProject', 'Shared', sys.argv[1])\n"
                                           "document = project.call('createDocument', 'Shared')\n"
                                           "sheet = canvas.SheetItem(document)\n"
                                           "sheet.call('addToParent', document)\n"
                                           "for name in ('A', 'B'):\n"
                                           "    v = canvas.Variation(sheet)\n"
                                           "    v.name = name\n"
                                           "    sheet.call('addVariation', v)\n"
                                           "print([type(a).__name__ + ' ' + a.name for a in sheet.colorAssignments])\n"
                                           "try:\n"
                                           "    sheet.colorAssignmentsObj[1].call('setObjectSwatch', sheet, 0, "
                                           "swatch(1, 0, 0))\n"
                                           "except RuntimeError as error:\n"
                                           "    print(str(error).split(':')[0])\n"
                                           "colours(sheet)\n"
                                           "b = sheet.variations[1].colorAssignmentTemplate\n"
                                           "b.call('setObjectSwatch', sheet, 0, swatch(1, 0, 0))\n"
                                           "print(b.name, [a.name for a in sheet.colorAssignments])\n"
                                           "colours(sheet)\n"
                                           "# A's alone now: the list reaches it as before.\n"
                                           "sheet.colorAssignmentsObj[1].call('setObjectSwatch', sheet, 0, "
                                           "swatch(0, 1, 0))\n"
                                           "sheet.workingColors.call('setObjectSwatch', sheet, 0, swatch(0, 0, 1))\n"
                                           "colours(sheet)\n"
                                           "for r in (document.owningResource, project.owningResource):\n"
                                           "    print(repr(r.call('save', False, 0)))\n",
                                     {projectFolder});
    EXPECT_EQ(edit.exitCode, 0) << edit.errors.toStdString();
    EXPECT_EQ(edit.output,
              QStringLiteral("['ColorAssignment Working', 'ColorAssignment Color Assignment 1']\n"
                             "The colour assignment \"Color Assignment 1\" is shared by the stored variations \"A\", "
                             "\"B\", which would all change\n"
                             "Working=None A=None B=None\n"
                             "Color Assignment 2 ['Working', 'Color Assignment 1', 'Color Assignment 2']\n"
                             "Working=None A=None B=(1.0, 0.0, 0.0, 1.0)\n"
                             "Working=(0.0, 0.0, 1.0, 1.0) A=(0.0, 1.0, 0.0, 1.0) B=(1.0, 0.0, 0.0, 1.0)\n"
                             "''\n''\n"))
        << edit.errors.toStdString();

    const RunnerRun read = runScript(folder,
                                     common
                                         + "opened = canvas.Project.openProject(sys.argv[1] + '/Project.hulm')\n"
                                           "directory = opened['projectDirectoryHandle']\n"
                                           "document = brookhold.ResourceHandle(directory.stringIdentifier\n"
                                           "                                    + '/Documents/Shared.hdm').finalAsset\n"
                                           "colours(document.sheets[0])\n",
                                     {projectFolder});
    EXPECT_EQ(read.exitCode, 0) << read.errors.toStdString();
    EXPECT_EQ(read.output,
              QStringLiteral("Working=(0.0, 0.0, 1.0, 1.0) A=(0.0, 1.0, 0.0, 1.0) B=(1.0, 0.0, 0.0, 1.0)\n"))
        << read.errors.toStdString();
}
