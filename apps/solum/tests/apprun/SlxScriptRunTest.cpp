// What scripts do to 3D projects through the script runner, read back by a
// second process.
#include "RunnerSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using AppRun::AppFolder;
using AppRun::RunnerRun;
using AppRun::runScript;

// Opens the project, runs one edit (when given), saves, and prints what the
// expression reads.
const QByteArray kEditScript = "import os, sys\n"
                               "import hueloom\n"
                               "import hueloom.slx as slx\n"
                               "p = slx.Project(sys.argv[1])\n"
                               "r = p.owningResource\n"
                               "png = sys.argv[4]\n"
                               "if sys.argv[2]:\n"
                               "    exec(sys.argv[2])\n"
                               "    print(r.isModified, p.isModified)\n"
                               "    print(repr(r.call('save', False, 0)), r.isModified, p.isModified)\n"
                               "print(eval(sys.argv[3]))\n";

// Gives the path of the copy, or an empty string when copying failed; both tests assert on that
// before they run a script.
QString copyOfSample(const AppFolder &folder, const QString &name)
{
    const QString path = folder.path() + QLatin1Char('/') + name;
    // QFile::copy refuses to overwrite, so a file already there under this name would make it
    // fail. With no such file, remove just returns false, which is ignored.
    QFile::remove(path);
    return QFile::copy(QStringLiteral(HUELOOM_3D_SAMPLE), path) ? path : QString();
}

// Every edit a script makes is written by the next save, each on its own:
// one edit that marks the file would carry the others along.
TEST(SlxScriptRun, EveryEditOfTheProjectIsSavedAndReadBackByAnotherProcess)
{
    AppFolder folder;
    // One copy serves the whole table: each row opens the file as the rows before it saved it.
    const QString project = copyOfSample(folder, QStringLiteral("Edited.slx"));
    ASSERT_FALSE(project.isEmpty());
    // A name beyond ASCII, as the file system gives it.
    const QString png = folder.path() + QStringLiteral("/K\u00f6rnung.png");
    // A real picture on disk for the "new texture" row, whose edit reaches its path through the
    // script's variable png.
    QImage grain(8, 8, QImage::Format_RGB32);
    grain.fill(QColor(40, 120, 200));
    ASSERT_TRUE(grain.save(png, "PNG"));

    struct Edit
    {
        const char *what;
        // Run by exec inside the script, so it can use the script's own names (p, hueloom, png)
        // and hold several lines, as the reflectivity row does.
        const char *edit;
        const char *read;
        // The text Python's print gives for the read value: a plain string comes without quotes
        // (Ocean body), while strings inside a list keep them (['Grain']).
        const char *value;
    };
    // Opens a call that the loop closes with ")". Around p.materials[0].color it makes the tuple
    // of r, g and b and formats it as "0.10 0.30 0.90", so small floating point differences don't
    // show.
    const char *const colour = "'%.2f %.2f %.2f' % (lambda c: (c.r, c.g, c.b))(";
    // The order matters. "look name" and "look filter" need the fourth look that "new look"
    // creates, "texture name" needs the texture that "new texture" adds, and the expected lists
    // include earlier renames. A new row must fit the state left by those above it.
    const Edit edits[] = {
        {"material colour", "p.materials[0].color = hueloom.Color(0.1, 0.3, 0.9)", "p.materials[0].color",
         "0.10 0.30 0.90"},
        {"material name", "p.materials[1].name = 'Pale cap'", "[m.name for m in p.materials][:2]",
         "['Coral body', 'Pale cap']"},
        {"material diffuse", "p.materials[2].diffuse = 0.25", "round(p.materials[2].diffuse, 2)", "0.25"},
        {"material reflectivity", "p.materials[3].overrideReflectivity = True\np.materials[3].reflectivity = 0.75",
         "(p.materials[3].overrideReflectivity, round(p.materials[3].reflectivity, 2))", "(True, 0.75)"},
        {"part state material", "p.looks[1].partStates[0].material = p.materials[4]",
         "p.looks[1].partStates[0].material.name", "Ocean body"},
        {"part state mute", "p.looks[0].partStates[1].isMute = True", "p.looks[0].partStates[1].isMute", "True"},
        {"light state intensity", "p.looks[0].lightStates[0].intensity = 0.4",
         "round(p.looks[0].lightStates[0].intensity, 2)", "0.4"},
        {"light state colour", "p.looks[2].lightStates[1].color = hueloom.Color(1.0, 0.5, 0.25)",
         "p.looks[2].lightStates[1].color", "1.00 0.50 0.25"},
        {"light state mute", "p.looks[2].lightStates[0].isMute = True", "p.looks[2].lightStates[0].isMute", "True"},
        {"new look", "p.create_look()", "[l.name for l in p.looks]", "['Coral', 'Meadow', 'Ocean', 'Look 1']"},
        {"look name", "p.looks[3].name = 'Dusk'", "[l.name for l in p.looks]", "['Coral', 'Meadow', 'Ocean', 'Dusk']"},
        {"look filter", "p.looks[3].filter = p.filters[2]", "p.looks[3].filter.name", "Ocean"},
        {"filter name", "p.filters[1].name = 'Lawn'", "[f.name for f in p.filters]", "['Coral', 'Lawn', 'Ocean']"},
        {"filter enabled", "p.filters[0].isEnabled = False", "[f.isEnabled for f in p.filters]", "[False, True, True]"},
        {"filter effects", "p.filters[2].effects = list(p.filters[2].effects)[:1]",
         "[len(f.effects) for f in p.filters]", "[2, 1, 1]"},
        {"new texture", "p.create_texture(png)", "[(t.name, os.path.basename(t.filename)) for t in p.textures][1:]",
         "[('Texture 1', 'K\u00f6rnung.png')]"},
        {"texture name", "p.textures[1].name = 'Grain'", "[t.name for t in p.textures][1:]", "['Grain']"},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.what);
        QString read = QString::fromUtf8(edit.read);
        // Only reads ending in ".color" yield a colour object to be formatted; the others already
        // print as the text in value.
        if (QByteArray(edit.read).endsWith(".color"))
            read = QString::fromUtf8(colour) + read + QStringLiteral(")");
        // A failed run ends the whole test, since later rows build on this one's save; a wrong
        // value is only recorded and the loop goes on.
        const RunnerRun changed = runScript(folder, kEditScript, {project, QString::fromUtf8(edit.edit), read, png});
        ASSERT_EQ(changed.exitCode, 0) << changed.errors.toStdString();
        // The first line shows both modified flags set by the edit, the second the save's empty
        // result through repr and both flags cleared, the third the value read in the same
        // process.
        EXPECT_EQ(changed.output.toStdString(), std::string("True True\n'' False False\n") + edit.value + "\n")
            << changed.errors.toStdString();
        // With an empty edit the script skips both exec and save, so it prints the value alone, as
        // loaded from the file.
        const RunnerRun reread = runScript(folder, kEditScript, {project, QString(), read, png});
        ASSERT_EQ(reread.exitCode, 0) << reread.errors.toStdString();
        EXPECT_EQ(reread.output.toStdString(), std::string(edit.value) + "\n") << reread.errors.toStdString();
    }
}

// Each look of the shipped sample has its own filter, and keeps it through a
// save by a script.
TEST(SlxScriptRun, TheSamplesLooksKeepTheirOwnFilters)
{
    AppFolder folder;
    const QString project = copyOfSample(folder, QStringLiteral("Flask.slx"));
    ASSERT_FALSE(project.isEmpty());
    const char *const filters = "[(l.name, l.filter.name) for l in p.looks]";
    const std::string own = "[('Coral', 'Coral'), ('Meadow', 'Meadow'), ('Ocean', 'Ocean')]\n";
    // Reads the shipped file itself; the empty edit means it isn't saved over. The unused picture
    // is still passed, because the script reads sys.argv[4] in every run.
    const RunnerRun shipped = runScript(
        folder, kEditScript, {QStringLiteral(HUELOOM_3D_SAMPLE), QString(), QString::fromLatin1(filters), QString()});
    ASSERT_EQ(shipped.exitCode, 0) << shipped.errors.toStdString();
    EXPECT_EQ(shipped.output.toStdString(), own);

    // The look gets the name it already has, so the expected list stays the same, and the flag is
    // set by hand so that the project counts as modified before the save.
    const RunnerRun saved = runScript(folder, kEditScript,
                                      {project, QStringLiteral("p.looks[0].name = 'Coral'\np.isModified = True"),
                                       QString::fromLatin1(filters), QString()});
    ASSERT_EQ(saved.exitCode, 0) << saved.errors.toStdString();
    EXPECT_EQ(saved.output.toStdString(), "True True\n'' False False\n" + own);
    // A fresh process shows what the save wrote, not what the saving process still held in memory.
    const RunnerRun reread
        = runScript(folder, kEditScript, {project, QString(), QString::fromLatin1(filters), QString()});
    EXPECT_EQ(reread.output.toStdString(), own) << reread.errors.toStdString();
}

} // namespace
