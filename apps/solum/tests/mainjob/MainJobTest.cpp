#include "Unprivileged.h"

#include "base/Colors.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

namespace {

// The sample's variations and their palettes (sRGB, as exported): the body,
// cap, ground and accent swatches.
struct Palette
{
    const char *variation;
    QRgb body, cap, ground, accent;
};
const Palette kPalettes[] = {
    {"Coral", 0xd9503a, 0xf2cc8c, 0xfbede4, 0x7a2e22},
    {"Meadow", 0x3c9a47, 0xedede2, 0xeaf4e4, 0x1f5128},
    {"Ocean", 0x2255cc, 0xc4cad2, 0xe4ecf8, 0x14285c},
};
const QSize kSheetSize(1240, 874); // A5 landscape at 150 dpi

struct RunResult
{
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs a program to its end; the exit code is -2 for a crash, -1 for a hang.
RunResult runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    RunResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

class MainJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        ASSERT_TRUE(runtime.isValid());
    }

    // The runs' temporary folders go below ours; Qt's runtime folder is one
    // of ours too, so that nothing but the run's own lines reach stderr.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        // A cache folder of the test's own: where the home cannot be written
        // (a build account's "/nonexistent") the GL driver's shader cache
        // says so on the error output under test.
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), temporary.path() + QStringLiteral("/cache"));
        return environment;
    }

    // The runner with the sample script.
    RunResult run(const QStringList &arguments)
    {
        return runProgram(QStringLiteral(HUELOOM_SCRIPT_RUNNER),
                          QStringList(QStringLiteral(HUELOOM_SAMPLE_SCRIPT)) + arguments, environment());
    }

    // ./run.sh on the tree already built.
    static RunResult runSh(const QStringList &arguments, QProcessEnvironment environment)
    {
        environment.insert(QStringLiteral("HUELOOM_NO_BUILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("HUELOOM_BUILD"), QStringLiteral(HUELOOM_BUILD_DIR));
        return runProgram(QStringLiteral(HUELOOM_SOURCE_DIR "/run.sh"), arguments, environment);
    }

    // The images a run printed, in the order printed.
    static QStringList printedImages(const QString &output)
    {
        QStringList images;
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("    ")) && line.endsWith(QStringLiteral(".png")))
                images << line.trimmed();
        }
        return images;
    }

    // Pixels of one kind of item in a rectangle of the sheet.
    static int countWhere(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &test)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += test(image.pixelColor(x, y)) ? 1 : 0;
        return count;
    }

    static void expectNear(const QColor &pixel, QRgb expected, int tolerance, const char *what)
    {
        EXPECT_NEAR(pixel.red(), qRed(expected), tolerance) << what;
        EXPECT_NEAR(pixel.green(), qGreen(expected), tolerance) << what;
        EXPECT_NEAR(pixel.blue(), qBlue(expected), tolerance) << what;
    }

    // Each variation's product sheet shows its own colours on every kind of
    // item: the artwork's parts, the shaded 3D flask, the palette's swatches,
    // and its own title and table text.
    static void expectSwatchColours(const QStringList &images)
    {
        ASSERT_EQ(images.size(), 3);
        QList<QImage> sheets;
        for (int i = 0; i < 3; ++i) {
            const Palette &palette = kPalettes[i];
            SCOPED_TRACE(palette.variation);
            EXPECT_EQ(QFileInfo(images.at(i)).fileName(),
                      QStringLiteral("Sample_Card_%1.png").arg(QLatin1String(palette.variation)));
            const QImage image(images.at(i));
            ASSERT_EQ(image.size(), kSheetSize);
            EXPECT_LT(QFileInfo(images.at(i)).size(), kSheetSize.width() * kSheetSize.height()) << "PNG is compressed";
            sheets << image;
            // The SVG artwork's named parts and the palette item's swatches,
            // exactly as the palette and the table give them.
            expectNear(image.pixelColor(60, 160), palette.ground, 0, "artwork ground");
            expectNear(image.pixelColor(308, 556), palette.body, 0, "artwork flask");
            expectNear(image.pixelColor(308, 481), palette.accent, 0, "artwork stripe");
            expectNear(image.pixelColor(308, 252), palette.cap, 0, "artwork cap");
            expectNear(image.pixelColor(688, 540), palette.body, 0, "palette body swatch");
            expectNear(image.pixelColor(832, 540), palette.cap, 0, "palette cap swatch");
            expectNear(image.pixelColor(976, 540), palette.ground, 0, "palette ground swatch");
            expectNear(image.pixelColor(1120, 540), palette.accent, 0, "palette accent swatch");
            // The 3D flask: the body's hue, lit more on the left than on the right.
            const QColor lit = image.pixelColor(860, 350);
            const QColor shaded = image.pixelColor(960, 350);
            EXPECT_NEAR(lit.hsvHue(), QColor(palette.body).hsvHue(), 12) << "3D body";
            EXPECT_GT(lit.saturation(), 100) << "3D body";
            EXPECT_GT(lit.value(), shaded.value() + 8) << "the 3D body is shaded";
            // Text of the title and of the table is drawn.
            const auto dark = [](const QColor &c) { return c.value() < 80; };
            EXPECT_GT(countWhere(image, QRect(48, 36, 650, 84), dark), 1000) << "title";
            EXPECT_GT(countWhere(image, QRect(616, 636, 576, 200), dark), 3000) << "table";
        }
        // The title and the table's colour column name each variation's own.
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            EXPECT_NE(sheets[i].copy(48, 36, 650, 84), sheets[j].copy(48, 36, 650, 84)) << i;
            EXPECT_NE(sheets[i].copy(808, 676, 190, 160), sheets[j].copy(808, 676, 190, 160)) << i;
        }
    }

    QTemporaryDir temporary;
    QTemporaryDir runtime;
};

TEST_F(MainJobTest, SampleIsBuiltSavedReopenedAndEveryVariationExported)
{
    const RunResult sample = run({});
    ASSERT_EQ(sample.exitCode, 0) << sample.output.toStdString() << sample.errors.toStdString();
    const QRegularExpressionMatch saved
        = QRegularExpression(QStringLiteral("Sample project saved in (.*)\n")).match(sample.output);
    ASSERT_TRUE(saved.hasMatch()) << sample.output.toStdString();
    const QString folder = saved.captured(1);
    EXPECT_TRUE(folder.startsWith(temporary.path()));
    EXPECT_TRUE(sample.output.contains(QStringLiteral("Exported 3 image(s) to %1/Export:").arg(folder)));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Project.hulm")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Documents/Sample.hdm")).isFile());
    expectSwatchColours(printedImages(sample.output));
    // The colours checked above are the ones the sample's tables print and
    // its palettes define.
    for (const Palette &palette : kPalettes) {
        SCOPED_TRACE(palette.variation);
        const QString name = QLatin1String(palette.variation);
        QFile table(folder + QStringLiteral("/Assets/Tables/%1.csv").arg(name));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        QFile defined(folder + QStringLiteral("/Assets/Palettes/%1.jpl").arg(name));
        ASSERT_TRUE(defined.open(QIODevice::ReadOnly));
        const QString printed = QString::fromUtf8(table.readAll());
        const QString palettes = QString::fromUtf8(defined.readAll());
        const struct
        {
            const char *swatch;
            QRgb color;
        } swatches[]
            = {{"Body", palette.body}, {"Cap", palette.cap}, {"Ground", palette.ground}, {"Accent", palette.accent}};
        for (const auto &swatch : swatches) {
            const QString hex = QColor(swatch.color).name().toUpper();
            EXPECT_TRUE(printed.contains(QStringLiteral("\n%1,%2,").arg(QLatin1String(swatch.swatch), hex)))
                << swatch.swatch << " " << printed.toStdString();
            EXPECT_TRUE(palettes.contains(QStringLiteral("\"stringIdentifier\": \"%1\", \"hexValue\": \"%2\"")
                                              .arg(QLatin1String(swatch.swatch), hex)))
                << swatch.swatch << " " << palettes.toStdString();
        }
    }
    // A normal run is quiet: no engine diagnostics, no warnings of Qt's about
    // the shared contexts or the default format.
    EXPECT_TRUE(sample.errors.isEmpty()) << sample.errors.toStdString();
    for (const char *noise : {"SamplerTextureManager", "BindlessTextureManager", "Creating token",
                              "AA_ShareOpenGLContexts", "default format"})
        EXPECT_FALSE(sample.output.contains(QLatin1String(noise))) << noise;

    // Given the project file, the same variations come out of what was saved.
    const QString output = temporary.path() + QStringLiteral("/again");
    const RunResult again = run({folder + QStringLiteral("/Project.hulm"), output});
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString() << again.errors.toStdString();
    const QStringList images = printedImages(again.output);
    for (const QString &image : images)
        EXPECT_TRUE(image.startsWith(output + QLatin1Char('/'))) << image.toStdString();
    expectSwatchColours(images);

    // The folder that holds "Project.hulm" stands for the project.
    const QString fromFolder = temporary.path() + QStringLiteral("/from-folder");
    const RunResult byFolder = run({folder, fromFolder});
    ASSERT_EQ(byFolder.exitCode, 0) << byFolder.output.toStdString() << byFolder.errors.toStdString();
    EXPECT_TRUE(byFolder.output.contains(QStringLiteral("Exported 3 image(s) to %1:").arg(fromFolder)));
    expectSwatchColours(printedImages(byFolder.output));
}

// Wrong paths through ./run.sh PATH and through a script's own call of
// Project.openProject: each gives its message; ./run.sh prints one line,
// exits 1 and leaves no export folder behind.
TEST_F(MainJobTest, WrongPathsAndTypesGiveTheirMessagesThroughRunShAndThroughScripts)
{
    const QString root = QDir(temporary.path()).canonicalPath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("cases/empty")));
    QFile notes(root + QStringLiteral("/cases/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a project");
    notes.close();
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/cases/notes.txt"), root + QStringLiteral("/cases/link.hulm")));
    const QString probe = root + QStringLiteral("/probe.py");
    QFile script(probe);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("import sys\nimport hueloom.canvas as canvas\n"
                 "try:\n"
                 "    opened = canvas.Project.openProject(eval(sys.argv[1]))\n"
                 "    print(opened['project'] is not None, opened['errorMessage'].replace('\\n    ', ' '))\n"
                 "except Exception as error:\n"
                 "    print('%s: %s' % (type(error).__name__, error))\n");
    script.close();

    struct Case
    {
        const char *name;
        QString argument; // the path, or a Python expression for the script alone
        QString runShError; // empty: the case is for scripts alone
        QString scriptLine;
    };
    const QString cases = root + QStringLiteral("/cases");
    const QString typeError = QStringLiteral("TypeError: expected 1 argument of type string, ResourceHandle, "
                                             "ResourceLocked or Resource (or derived), got ");
    const Case table[] = {
        {"missing file", cases + QStringLiteral("/nowhere/Project.hulm"),
         QStringLiteral("Error: No such file: %1/nowhere/Project.hulm").arg(cases),
         QStringLiteral("False File not found: %1/nowhere/Project.hulm").arg(cases)},
        {"file of another kind", cases + QStringLiteral("/notes.txt"),
         QStringLiteral("Error: %1/notes.txt is not a canvas project").arg(cases),
         QStringLiteral("False Not a canvas project: %1/notes.txt").arg(cases)},
        {"link to a file of another kind", cases + QStringLiteral("/link.hulm"),
         QStringLiteral("Error: %1/notes.txt is not a canvas project").arg(cases),
         QStringLiteral("False Not a canvas project: %1/link.hulm").arg(cases)},
        {"folder without a project", cases + QStringLiteral("/empty"),
         QStringLiteral("Error: %1/empty is not a canvas project: it holds no Project.hulm").arg(cases),
         QStringLiteral("False Not a canvas project (no \"Project.hulm\" in the folder): %1/empty").arg(cases)},
        {"number", QStringLiteral("42"), QString(), typeError + QStringLiteral("int")},
        {"list", QStringLiteral("['/a']"), QString(), typeError + QStringLiteral("list")},
    };
    const QProcessEnvironment headless = environment();
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        if (!row.runShError.isEmpty()) {
            const QString output = temporary.path() + QStringLiteral("/out");
            for (const QStringList &arguments : {QStringList{row.argument}, QStringList{row.argument, output}}) {
                const RunResult failed = runSh(arguments, headless);
                EXPECT_EQ(failed.exitCode, 1) << failed.errors.toStdString();
                EXPECT_EQ(failed.errors, row.runShError + QLatin1Char('\n'));
                EXPECT_TRUE(printedImages(failed.output).isEmpty());
                EXPECT_FALSE(QFileInfo::exists(output)) << "the named export folder is not made";
                EXPECT_TRUE(
                    QDir(temporary.path()).entryList({QStringLiteral("hueloom-export-*")}, QDir::AllEntries).isEmpty())
                    << "no temporary export folder is left";
            }
        }
        const QString expression = row.runShError.isEmpty() ? row.argument : QStringLiteral("'%1'").arg(row.argument);
        const RunResult scripted = runSh({QStringLiteral("--script"), probe, expression}, headless);
        EXPECT_EQ(scripted.exitCode, 0) << scripted.errors.toStdString();
        EXPECT_EQ(scripted.output, row.scriptLine + QLatin1Char('\n'));
    }

    // A folder the user may not read, as a user the permissions apply to. That
    // user runs the checkout's own programs, so it must reach them.
    if (::geteuid() == 0) {
        for (const QString &needed :
             {QStringLiteral(HUELOOM_SOURCE_DIR "/run.sh"), QStringLiteral(HUELOOM_BUILD_DIR)}) {
            const QString closed = TestSupport::closedToUnprivileged(needed);
            if (!closed.isEmpty())
                GTEST_SKIP() << "the permission cases run the checkout's programs as user "
                             << TestSupport::kUnprivilegedId << ", who cannot pass " << closed.toStdString();
        }
    }
    TestSupport::runUnprivileged([this] {
        QTemporaryDir own;
        ASSERT_TRUE(own.isValid());
        const QString folder = QDir(own.path()).canonicalPath() + QStringLiteral("/locked");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile project(folder + QStringLiteral("/Project.hulm"));
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.close();
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions()));
        QTemporaryDir runtimeOfTheUser;
        QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
        headless.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeOfTheUser.path());
        // The inherited home is not this user's: the GL driver's shader cache
        // (and any other cache or setting) would report that it cannot
        // create its folder there on the error output under test.
        headless.insert(QStringLiteral("HOME"), runtimeOfTheUser.path());
        headless.insert(QStringLiteral("XDG_CACHE_HOME"), runtimeOfTheUser.path() + QStringLiteral("/cache"));
        headless.insert(QStringLiteral("XDG_CONFIG_HOME"), runtimeOfTheUser.path() + QStringLiteral("/config"));
        headless.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        const RunResult failed = runSh({folder}, headless);
        EXPECT_EQ(failed.exitCode, 1) << failed.errors.toStdString();
        EXPECT_EQ(failed.errors, QStringLiteral("Error: Permission denied: cannot read the folder %1\n").arg(folder));
        const RunResult inside = runSh({folder + QStringLiteral("/Project.hulm")}, headless);
        EXPECT_EQ(inside.exitCode, 1) << inside.errors.toStdString();
        EXPECT_EQ(inside.errors, QStringLiteral("Error: No such file: %1/Project.hulm\n").arg(folder))
            << "a file behind a folder that cannot be passed is not seen";
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(QDir(own.path()).entryList({QStringLiteral("hueloom-export-*")}, QDir::AllEntries).isEmpty());
    });
}

// Without an OpenGL 3.2 context the runner says so and ends with 320, which
// a parent sees as 64: the minimal platform makes no contexts at all, and the
// offscreen one none without a display.
TEST_F(MainJobTest, WithoutOpenGLTheRunnerSaysSoAndEndsWith320)
{
    for (const char *platform : {"minimal", "offscreen"}) {
        SCOPED_TRACE(platform);
        QProcessEnvironment noDisplay = environment();
        noDisplay.remove(QStringLiteral("DISPLAY"));
        noDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        const RunResult result
            = runProgram(QStringLiteral(HUELOOM_SCRIPT_RUNNER), {QStringLiteral(HUELOOM_SAMPLE_SCRIPT)}, noDisplay);
        EXPECT_EQ(result.exitCode, 320 % 256) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.endsWith(
            QStringLiteral("OpenGL 3.2 is not supported by your display driver!\nPlease update your driver.\n")))
            << result.errors.toStdString();
        EXPECT_TRUE(result.output.isEmpty()) << "the script did not run";
        EXPECT_TRUE(QDir(temporary.path()).entryList({QStringLiteral("hueloom-*")}, QDir::AllEntries).isEmpty());
    }
}

// Code that runs after the script (an exit hook, a thread still going) finds
// the manager and the exporter alive: the interpreter ends before them.
TEST_F(MainJobTest, ExitHooksAndLateThreadsStillReachTheManagerAndTheExporter)
{
    const QString path = temporary.path() + QStringLiteral("/late.py");
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("import atexit, threading, time\nimport hueloom\nimport hueloom.canvas as canvas\n"
                 "def late(label):\n"
                 "    print(label, hueloom.manager.currentBuild, len(canvas.Exporter().rttiInfo()) > 0, flush=True)\n"
                 "atexit.register(late, 'hook')\n"
                 "def worker():\n"
                 "    time.sleep(0.3)\n"
                 "    late('thread')\n"
                 "threading.Thread(target=worker).start()\n"
                 // A thread from a hook still runs while the interpreter ends,
                 // after the script's names are gone.
                 "def last():\n"
                 "    import time, hueloom, hueloom.canvas\n"
                 "    time.sleep(0.3)\n"
                 "    print('last', hueloom.manager.currentBuild, len(hueloom.canvas.Exporter().rttiInfo()) > 0,\n"
                 "          flush=True)\n"
                 "def start_last():\n"
                 "    import threading\n"
                 "    threading.Thread(target=last).start()\n"
                 "atexit.register(start_last)\n"
                 "print('script done', flush=True)\n");
    script.close();
    const RunResult result = runProgram(QStringLiteral(HUELOOM_SCRIPT_RUNNER), {path}, environment());
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_EQ(result.output, QStringLiteral("script done\nthread 159 True\nhook 159 True\nlast 159 True\n"));
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.toStdString();
}

// ./run.sh --script runs a user's script headless, with its arguments, under
// an X server of its own when there is no display.
TEST_F(MainJobTest, RunShRunsAUsersScriptHeadless)
{
    const QString path = temporary.path() + QStringLiteral("/mine.py");
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("import os, sys\nimport hueloom\n"
                 "print('arguments', sys.argv[1:])\n"
                 "print('display', bool(os.environ.get('DISPLAY')))\n"
                 "help(hueloom)\n"
                 "sys.exit(3)\n");
    script.close();
    QProcessEnvironment noDisplay = environment();
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const RunResult result
        = runSh({QStringLiteral("--script"), path, QStringLiteral("a b"), QStringLiteral("c")}, noDisplay);
    EXPECT_EQ(result.exitCode, 3) << result.errors.toStdString();
    EXPECT_TRUE(result.output.startsWith(QStringLiteral("arguments ['a b', 'c']\ndisplay True\n")))
        << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QStringLiteral("Help on module hueloom"))) << result.output.toStdString();
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.toStdString();

    const RunResult missing
        = runSh({QStringLiteral("--script"), temporary.path() + QStringLiteral("/none.py")}, noDisplay);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.errors, QStringLiteral("No such script: %1/none.py\n").arg(temporary.path()));
}

} // namespace
