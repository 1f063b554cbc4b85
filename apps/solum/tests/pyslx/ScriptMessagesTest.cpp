#include "ScriptSupport.h"
#include "SlxProjectFiles.h"

#include "python/utils/PythonInterpreter.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QProcess>
#include <QTemporaryDir>

using namespace ScriptTest;
using Hueloom::Python::Utils::PythonInterpreter;

namespace {

// What a script is told when something it asked for cannot be done, one
// case a row: the code sets `result`; an exception it raises is the result
// "Type: message". Paths are named as the script gave them.
struct Row
{
    const char *name;
    const char *code;
    QString expected; // {root} is the test's folder
};

const Row kRows[] = {
    {"a relative path to nothing", "result = canvas.Project.openProject('nothere/Project.hulm')['errorMessage']",
     "File not found:\n    nothere/Project.hulm"},
    {"a project that was opened and then went away",
     "first = canvas.Project.openProject(root + '/gone/Project.hulm')\n"
     "shutil.rmtree(root + '/gone')\n"
     "result = canvas.Project.openProject(root + '/gone/Project.hulm')['errorMessage']",
     "File not found:\n    {root}/gone/Project.hulm"},
    {"a folder that holds no project", "result = canvas.Project.openProject(root + '/empty')['errorMessage']",
     "Not a canvas project (no \"Project.hulm\" in the folder):\n    {root}/empty"},
    {"a file that is no project", "result = canvas.Project.openProject('notes/notes.txt')['errorMessage']",
     "Not a canvas project:\n    notes/notes.txt"},
    {"a project folder, with its names",
     "o = canvas.Project.openProject('good')\n"
     "docs = [r.asset for r in o['project'].documentsDirectory.resource.children]\n"
     "result = '%r %s %s' % (o['errorMessage'], o['project'].name, [d.name for d in docs])",
     "'' good ['Card']"},
    {"a saved project, with the names of its files",
     "o = canvas.Project.openProject(root + '/saved/Project.hulm')\n"
     "docs = [r.asset for r in o['project'].documentsDirectory.resource.children]\n"
     "result = '%r %s %s' % (o['errorMessage'], o['project'].name, [d.name for d in docs])",
     "'' saved ['Plan']"},
    {"a project file that holds data",
     "o = canvas.Project.openProject(root + '/garbage/Project.hulm')\n"
     "result = '%s | %s' % (o['project'] is not None, o['errorMessage'])",
     "True | The project file holds 12 bytes that are not read (a project file is empty), so the folder may not "
     "be a canvas project:\n    {root}/garbage/Project.hulm"},
    {"an index past the variants", "pstate.source.variantIndex = 3\nresult = 'set'",
     "ValueError: Error setting attribute: variantIndex 3 is out of range: the source has 2 variants (0 to 1)"},
    {"a read-only property", "pstate.variantIndex = 1\nresult = 'set'",
     "AttributeError: Error setting attribute: variantIndex is read-only"},
    {"a sheet without area",
     "card.size = (0.0, 10.0)\nresult = export([card.workingVariation], '{Sheet}')\ncard.size = (40.0, 30.0)",
     "Sheet \"Card\" cannot be exported at 0 x 10 pixels: it has no area\n"},
    {"a sheet larger than an image",
     "card.size = (60000.0, 60000.0)\nresult = export([card.workingVariation], '{Sheet}')\n"
     "card.size = (40.0, 30.0)",
     "Sheet \"Card\" cannot be exported at 60000 x 60000 pixels: an image holds at most 536870911 pixels\n"},
    {"a file name too long", "result = export([card.workingVariation], 'x' * 300)",
     QStringLiteral("Writing \"{root}/out/%1.png\" failed: File name too long\n").arg(QString(300, QLatin1Char('x')))},
    {"an export that works", "result = export([card.workingVariation], '{Sheet}')", ""},
};

// The project of the rows, made as a script makes one; the folders around
// it are made by the test.
const char *kPrologue = R"(import os, shutil, sys
import hueloom, hueloom.canvas as canvas, hueloom.brookhold as brookhold
os.chdir(root)
project = canvas.Project()
directory = project.call('initializeProject', 'good', root + '/good')
document = project.call('createDocument', 'Card')
card = canvas.SheetItem(document)
card.identifier = 1
card.name = 'Card'
card.call('addToParent', document)
card.size = (40.0, 30.0)
picture = canvas.ImageItem(document)
picture.identifier = 2
picture.call('addToParent', card)
picture.brookhold = brookhold.ResourceHandle(root + '/pictures')
pstate = card.workingVariation.call('getStateFor', picture)
for resource in (document.owningResource, project.owningResource):
    resource.call('save', False, 0)
def export(variations, pattern):
    return canvas.Exporter().call('exportVariationsFlat', variations, 150.0, root + '/out', pattern, 'png', 90)
)";

QString script(const QString &root)
{
    QString text = QStringLiteral("root = %1\n").arg(QLatin1Char('\'') + root + QLatin1Char('\''));
    text += QString::fromLatin1(kPrologue);
    text += QStringLiteral("rows = [\n");
    for (const Row &row : kRows) {
        QString code = QString::fromLatin1(row.code);
        code.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\n"), QLatin1String("\\n"));
        text += QStringLiteral("    \"%1\",\n").arg(code.replace(QLatin1Char('"'), QLatin1String("\\\"")));
    }
    text += QStringLiteral("]\n"
                           "for code in rows:\n"
                           "    space = dict(globals())\n"
                           "    try:\n"
                           "        exec(code, space)\n"
                           "        result = space['result']\n"
                           "    except Exception as error:\n"
                           "        result = '%s: %s' % (type(error).__name__, error)\n"
                           "    print('row', repr(result))\n");
    return text;
}

class ScriptMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SlxTest::ensureRenderSingletons();
        ASSERT_TRUE(folder.isValid());
        root = folder.path();
        const QDir dir(root);
        for (const char *name : {"good", "empty", "notes", "gone", "garbage", "pictures", "out", "saved/Documents"})
            ASSERT_TRUE(dir.mkpath(QLatin1String(name)));
        const std::pair<const char *, QByteArray> files[] = {
            {"notes/notes.txt", "some notes"},
            {"gone/Project.hulm", QByteArray()},
            {"garbage/Project.hulm", "not a marker"},
            {"saved/Project.hulm", QByteArray()},
            {"saved/Documents/Plan.hdm", "{\"sheets\": []}"},
        };
        for (const auto &file : files) {
            QFile out(dir.filePath(QLatin1String(file.first)));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file.second);
        }
        for (const char *name : {"a.png", "b.png"}) {
            QImage image(4, 4, QImage::Format_ARGB32);
            image.fill(Qt::red);
            ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("pictures/") + QLatin1String(name))));
        }
    }

    // The printed results in row order, compared with the table.
    void expectRows(const QString &output)
    {
        QStringList results;
        for (const QString &line : output.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("row ")))
                results << line.mid(4);
        ASSERT_EQ(results.size(), int(std::size(kRows))) << output.toStdString();
        for (int i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(kRows[i].name);
            QString expected = kRows[i].expected;
            expected.replace(QLatin1String("{root}"), root);
            EXPECT_EQ(results[i].toStdString(), pythonRepr(expected).toStdString());
        }
    }

    // The text as Python's repr() shows a str of printable characters.
    static QString pythonRepr(QString text)
    {
        text.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\n"), QLatin1String("\\n"));
        if (text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('"')))
            return QLatin1Char('"') + text + QLatin1Char('"');
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("\\'")) + QLatin1Char('\'');
    }

    QString writeScript() const;

    QTemporaryDir folder;
    QString root;
};

} // namespace

// The one script of the rows, as a file of the test's folder.
QString ScriptMessagesTest::writeScript() const
{
    const QString path = root + QStringLiteral("/messages.py");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script(root).toUtf8());
    return path;
}

TEST_F(ScriptMessagesTest, ScriptsInThisProcessAreToldTheCauseAndThePathTheyGave)
{
    // The export draws in the context the caller has current; the runner
    // keeps the thread's own one current for the whole script, and so
    // until the interpreter has let go of what it drew.
    const OpenGL::ScopedGLContext context;
    ASSERT_NE(QOpenGLContext::currentContext(), nullptr) << "no GL context";
    PythonInterpreter interpreter;
    const QString current = QDir::currentPath();
    // Run as the runner runs a file: its names are its module's globals.
    const QString output
        = run(interpreter, QStringLiteral("exec(open('%1').read(), {'__name__': '__main__'})").arg(writeScript()));
    QDir::setCurrent(current);
    expectRows(output);
    EXPECT_EQ(QImage(root + QStringLiteral("/out/Card.png")).size(), QSize(40, 30));
}

TEST_F(ScriptMessagesTest, ScriptsTheRunnerRunsAreToldTheSame)
{
    const QString path = writeScript();
    QProcess runner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/home/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/home/cache"));
    runner.setProcessEnvironment(environment);
    runner.start(QStringLiteral(HUELOOM_SCRIPT_RUNNER), {path});
    ASSERT_TRUE(runner.waitForFinished(180000));
    const QString output = QString::fromUtf8(runner.readAllStandardOutput());
    EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.exitCode(), 0) << QString::fromUtf8(runner.readAllStandardError()).toStdString();
    expectRows(output);
}
