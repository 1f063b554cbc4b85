// What scripts do through the script runner, seen by a second process where
// it is about files.
#include "RunnerSupport.h"

#include <gtest/gtest.h>

namespace {

using AppRun::AppFolder;
using AppRun::RunnerRun;
using AppRun::runScript;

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

} // namespace
