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
using AppRun::pythonScript;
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

    const RunnerRun edit
        = runScript(folder, pythonScript("AProjectOpenedByPathKeepsItsFileAndSavesItsEdits.py"), {project});
    EXPECT_EQ(edit.exitCode, 0) << edit.errors.toStdString();
    EXPECT_EQ(edit.output, QStringLiteral("True False\nTrue\n['Renamed', 'Look 1']\n'' False\n"))
        << edit.errors.toStdString();
    EXPECT_TRUE(edit.errors.isEmpty()) << edit.errors.toStdString();

    const RunnerRun reread
        = runScript(folder, pythonScript("AProjectOpenedByPathKeepsItsFileAndSavesItsEdits2.py"), {project});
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
    const QByteArray script = pythonScript("ALooksFilterSurvivesBeingSavedAgainByAnotherScript.py");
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
    const RunnerRun built
        = runScript(folder, pythonScript("OpeningACanvasProjectTakesPathsRelativeToTheCurrentFolder.py"),
                    {QStringLiteral(HUELOOM_SAMPLE_SCRIPT)});
    ASSERT_EQ(built.exitCode, 0) << built.errors.toStdString();
    const QString saved = built.output.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(" in "), 1);
    ASSERT_TRUE(QFileInfo::exists(saved + QStringLiteral("/Project.hulm"))) << built.output.toStdString();

    const RunnerRun run
        = runScript(folder, pythonScript("OpeningACanvasProjectTakesPathsRelativeToTheCurrentFolder2.py"), {saved});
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
    const RunnerRun run
        = runScript(folder, pythonScript("AResourceMadeForAFolderWithoutANameOutlivesTheFoldersRepository.py"),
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
        = runScript(folder, pythonScript("FilesThatDoNotOpenSayWhyInPythonsOwnErrors.py"), {folder.path()});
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
        = runScript(folder, pythonScript("ModulesOnPythonPathImportAfterTheScriptsFolder.py"), {root},
                    [&root](QProcessEnvironment &environment) {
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
        = runScript(folder, pythonScript("WrappersOfOneObjectAreEqualAndColoursAreValues.py"), {project});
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
    const RunnerRun run
        = runScript(folder, pythonScript("ARunWithoutARuntimeFolderMakesItsOwnQuietly.py"), {},
                    [](QProcessEnvironment &environment) { environment.remove(QStringLiteral("XDG_RUNTIME_DIR")); });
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
        = runScript(folder, pythonScript("SetterAndArgumentErrorsNamePythonTypesAndRanges.py"), {folder.path()});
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
    const RunnerRun run = runScript(folder, pythonScript("AnExportFromAScriptsThreadWritesItsImage.py"), {out});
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
    const RunnerRun built
        = runScript(folder, pythonScript("AnExportFromAThreadWaitsForContentLoadingInTheBackground.py"),
                    {QStringLiteral(HUELOOM_SAMPLE_SCRIPT)});
    ASSERT_EQ(built.exitCode, 0) << built.errors.toStdString();
    const QString saved = built.output.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(" in "), 1);
    const QString out = folder.path() + QStringLiteral("/Export");
    const RunnerRun run
        = runScript(folder, pythonScript("AnExportFromAThreadWaitsForContentLoadingInTheBackground2.py"), {saved, out});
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
    const RunnerRun built
        = runScript(folder, pythonScript("TheBatchExportExampleExportsEveryProjectAndFailsForABrokenOne.py"),
                    {QFileInfo(QStringLiteral(HUELOOM_JOURNEY_SAMPLE_SCRIPT)).absolutePath(), cards});
    ASSERT_EQ(built.exitCode, 0) << built.errors.toStdString();
    const QString broken = projects + QStringLiteral("/Broken");
    ASSERT_TRUE(QDir().mkpath(broken + QStringLiteral("/Documents")));
    for (const auto &file :
         {std::make_pair("/Project.hulm", ""), std::make_pair("/Documents/Main.hdm", "not a document")}) {
        ASSERT_TRUE(writeFile(broken + QString::fromLatin1(file.first), file.second));
    }

    const QString out = folder.path() + QStringLiteral("/Out");
    const RunnerRun run
        = runScript(folder, pythonScript("TheBatchExportExampleExportsEveryProjectAndFailsForABrokenOne2.py"),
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
    const RunnerRun run = runScript(
        folder, pythonScript("AFileWrittenAfterTheProjectOpensIsListedAndItsPartsAreChecked.py"), {project});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output,
              QStringLiteral("['Documents', 'Project.hulm']\n['late.svg']\n[True, False, False] [True, False]\n"))
        << run.errors.toStdString();
}

// help() on the 3D module's renderer names the arguments its calls take.
TEST(ScriptRun, TheRenderersHelpNamesTheArgumentsItsCallsTake)
{
    AppFolder folder;
    const RunnerRun run = runScript(folder, pythonScript("TheRenderersHelpNamesTheArgumentsItsCallsTake.py"));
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
    const RunnerRun run
        = runScript(folder, pythonScript("AModuleBesideTheScriptNamedAsAStandardOneIsNotTakenByTheRunner.py"));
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
    const RunnerRun run = runScript(folder, pythonScript("HelpOfTheModulesGivesSignaturesAndEnumValues.py"));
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
    ASSERT_TRUE(writeFile(art + QStringLiteral("/echoed.link"),
                          path + pythonScript("ALinkFileHoldingAPlainPathLeadsToThatFile2.py")));
    ASSERT_TRUE(writeFile(art + QStringLiteral("/spaced.link"),
                          " \t/file/" + path + pythonScript("ALinkFileHoldingAPlainPathLeadsToThatFile3.py")));
    ASSERT_TRUE(writeFile(art + QStringLiteral("/missing.link"), (art + QStringLiteral("/gone.svg")).toUtf8()));
    ASSERT_TRUE(
        writeFile(art + QStringLiteral("/hidden.link"), (art + QStringLiteral("/gone\t\u200b.svg\n")).toUtf8()));
    const RunnerRun run = runScript(folder, pythonScript("ALinkFileHoldingAPlainPathLeadsToThatFile.py"), {art});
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
    const RunnerRun run
        = runScript(folder, pythonScript("ThumbnailsOfAFoldersChildrenAreGenericIconsOnAnyThread.py"), {files});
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
    const RunnerRun run
        = runScript(folder, pythonScript("ADiskFolderAddedToTheManagerIsListedWithItsFiles.py"), {library});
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
    const RunnerRun run = runScript(folder, pythonScript("ACopyOfAnUnchangedResourceKeepsItsBytes.py"), {files});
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
    const RunnerRun run
        = runScript(folder, pythonScript("AFolderSavedAfterCloningChildrenWritesThem.py"), {source, target});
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
    const RunnerRun run = runScript(folder, pythonScript("OpeningAFileOfAnotherKindSaysItIsNotAProject.py"), {files});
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
    const RunnerRun run = runScript(folder, pythonScript("ACallThatFindsNoMethodNamesTheOnesThatExist.py"));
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
    const RunnerRun run = runScript(folder, pythonScript("ABrokenDocumentNamesItsFileAndThePlace.py"), {project});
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
    const RunnerRun run = runScript(folder, pythonScript("HelpShowsHowAColourIsMadeAndListenersAsCallbacks.py"));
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
    const RunnerRun run = runScript(folder, pythonScript("AnArtworksPartIdsAreListed.py"), {art});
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
    const RunnerRun run = runScript(folder, pythonScript("AnAseFileIsListedAndReadAsAPalette.py"), {palettes});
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
    const RunnerRun run = runScript(folder, pythonScript("TheRuleSetsHelpShowsRulesItTakes.py"));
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
    const QByteArray common = pythonScript("AColourChangeReachesOnlyTheVariationTheScriptNames.py");
    const RunnerRun edit = runScript(
        folder, common + pythonScript("AColourChangeReachesOnlyTheVariationTheScriptNames2.py"), {projectFolder});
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

    const RunnerRun read = runScript(
        folder, common + pythonScript("AColourChangeReachesOnlyTheVariationTheScriptNames3.py"), {projectFolder});
    EXPECT_EQ(read.exitCode, 0) << read.errors.toStdString();
    EXPECT_EQ(read.output,
              QStringLiteral("Working=(0.0, 0.0, 1.0, 1.0) A=(0.0, 1.0, 0.0, 1.0) B=(1.0, 0.0, 0.0, 1.0)\n"))
        << read.errors.toStdString();
}
