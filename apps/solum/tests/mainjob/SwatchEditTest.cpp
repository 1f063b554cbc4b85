/*
 * Checks that a swatch colour edited in one process reaches the project's files and is read back
 * by another. The fixture writes small Python scripts that share one opening part, runs each in a
 * separate process and returns its printed text, which the test searches for expected lines. The
 * sample project has to be built first, since its folder is the argument every later script
 * receives. The steps then depend on each other: the part gets its own swatch, that swatch is
 * changed and saved, and a last process reads the colour.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Opens the project in the folder given as first argument and hands the
// swatch of the first variation's artwork part to the rest of the script.
const char kOpen[] = R"(import sys
import hueloom
import hueloom.brookhold as brookhold
import hueloom.canvas as canvas
opened = canvas.Project.openProject("/file/" + sys.argv[1] + "/Project.hulm")
directory = opened["projectDirectoryHandle"]
document = brookhold.ResourceHandle(directory.stringIdentifier + "/Documents/Sample.hdm").finalAsset
sheet = document.sheets[0]
artwork = [child for child in sheet.children if child.name == "Artwork"][0]
state = sheet.variations[0].call("getStateFor", artwork)
swatch = state.call("colorForPartId", "flask")
)";

// Each process edits, saves or reads; only the files carry the colour over.
class SwatchEditTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(temporary.isValid()); }

    // Returns all of standard output followed by all of standard error, so the two are not
    // interleaved as they were printed. The exit code is written only when the caller passes a
    // pointer.
    QString run(const QString &script, const QStringList &arguments, int *exitCode = nullptr)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(HUELOOM_SCRIPT_RUNNER), QStringList(script) + arguments);
        // False means the process did not finish within two minutes or could not be started. After
        // the kill, the second wait lets it end before the QProcess is destroyed.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        }
        // -2 marks a process that crashed or was killed, so it can't be mistaken for an exit code
        // of 0.
        if (exitCode)
            *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    }

    // Puts the shared opening in front of the body, so a body can use document, state and swatch
    // straight away. The script must be run with the project folder as its first argument. The
    // file is closed, and so written out, when the function returns.
    QString script(const char *name, const QString &body)
    {
        const QString path = temporary.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(kOpen) + body.toUtf8());
        return path;
    }

    // Takes the project folder from the line the sample script prints: "Sample project saved in
    // /tmp/x" gives "/tmp/x". The dot does not match a line break, so the capture ends with the
    // line. Without such a line the result is empty, which the caller has to check.
    QString buildSample()
    {
        int code = -1;
        const QString output = run(QStringLiteral(HUELOOM_SAMPLE_SCRIPT), {}, &code);
        EXPECT_EQ(code, 0) << output.toStdString();
        return QRegularExpression(QStringLiteral("Sample project saved in (.*)\n")).match(output).captured(1);
    }

    // Holds the scripts and serves as TMPDIR for the processes; it is removed together with the
    // fixture, so nothing carries over between tests.
    QTemporaryDir temporary;
};

TEST_F(SwatchEditTest, ColourChangedInPlaceIsSavedAndSeenByTheNextProcess)
{
    const QString folder = buildSample();
    ASSERT_FALSE(folder.isEmpty());
    // The sample's parts follow their palette; this one gets a swatch of its own first.
    const QString own
        = script("own.py", QStringLiteral("mine = hueloom.Swatch()\n"
                                          "mine.color = hueloom.Color(1.0, 0.0, 0.0)\n"
                                          "print('own', state.call('setColorForPartId', 'flask', mine))\n"
                                          "print('saved', repr(document.owningResource.call('save', False, 0)))\n"));
    const QString owned = run(own, {folder});
    EXPECT_TRUE(owned.contains(QStringLiteral("own True\nsaved ''\n"))) << owned.toStdString();

    // The flag is printed on both sides of the assignment, before any setColorForPartId call, so
    // the change to True comes from the colour assignment alone.
    const QString edit
        = script("edit.py", QStringLiteral("print('modified before', document.owningResource.isModified)\n"
                                           "swatch.color = hueloom.Color(0.0, 1.0, 0.25)\n"
                                           "print('modified after', document.owningResource.isModified)\n"
                                           "print('unknown part', state.call('setColorForPartId', 'nosuch', swatch))\n"
                                           "print('known part', state.call('setColorForPartId', 'flask', swatch))\n"
                                           "print('saved', repr(document.owningResource.call('save', False, 0)))\n"));
    const QString edited = run(edit, {folder});
    EXPECT_TRUE(edited.contains(QStringLiteral("modified before False\n"))) << edited.toStdString();
    EXPECT_TRUE(edited.contains(QStringLiteral("modified after True\n"))) << edited.toStdString();
    // A part the artwork does not have is refused, not given a material.
    EXPECT_TRUE(edited.contains(QStringLiteral("unknown part False\n"))) << edited.toStdString();
    // Setting the swatch the part already holds is accepted too.
    EXPECT_TRUE(edited.contains(QStringLiteral("known part True\n"))) << edited.toStdString();
    EXPECT_TRUE(edited.contains(QStringLiteral("saved ''\n"))) << edited.toStdString();

    // A lost edit would show the earlier red, (1.0, 0.0, 0.0, 1.0). The fourth number is the
    // alpha, which the edit left out and which is expected to be 1.0. Rounding keeps small float
    // errors out of the text comparison.
    const QString read
        = script("read.py", QStringLiteral("print('colour', tuple(round(c, 3) for c in swatch.color.rgba))\n"));
    const QString seen = run(read, {folder});
    EXPECT_TRUE(seen.contains(QStringLiteral("colour (0.0, 1.0, 0.25, 1.0)\n"))) << seen.toStdString();
}

} // namespace
