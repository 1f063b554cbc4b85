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

} // namespace
