// What a script that runs long meets through the script runner: what it
// holds stays usable, it runs as Python runs a script, and the files it
// works on are the files on disk.
#include "RunnerSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>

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

// A sheet of its own exported many times over: long enough that an export
// that is not stopped is seen to go on.
const QByteArray kLongExport = "import os, sys\n"
                               "import hueloom.canvas as canvas\n"
                               "root, output = sys.argv[1:3]\n"
                               "project = canvas.Project()\n"
                               "folder = project.call('initializeProject', 'Long', root)\n"
                               "document = project.call('createDocument', 'Long')\n"
                               "sheet = canvas.SheetItem(document)\n"
                               "sheet.call('addToParent', document)\n"
                               "sheet.size = (400.0, 300.0)\n"
                               "variations = [sheet.workingVariation] * 5000\n"
                               "def export(*listener):\n"
                               "    return canvas.Exporter().call('exportVariationsFlat', variations, 72.0, output,\n"
                               "                                  'image', 'png', 90, *listener)\n";

// The images an export left: each one whole, and nothing else beside them.
int wholeImagesIn(const QString &folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &file : files) {
        EXPECT_TRUE(file.endsWith(QLatin1String(".png"))) << file.toStdString();
        EXPECT_FALSE(QImage(folder + QLatin1Char('/') + file).isNull()) << file.toStdString();
    }
    return files.size();
}

// A document or project kept alone, from a helper that dropped the handles
// it opened or made, still has its files: it saves, and its export draws
// the artwork and the 3D view and names the project and the document.
TEST(LongScriptRun, AnObjectKeptAloneKeepsItsProjectAlive)
{
    AppFolder folder;
    const QString sample = folder.path() + QStringLiteral("/Sample");
    const QString fresh = folder.path() + QStringLiteral("/Fresh");
    const QString output = folder.path() + QStringLiteral("/Export");
    ASSERT_TRUE(QDir().mkpath(sample) && QDir().mkpath(fresh) && QDir().mkpath(output));
    const RunnerRun run
        = runScript(folder,
                    "import gc, os, sys\n"
                    "sys.path.insert(0, os.path.dirname(sys.argv[1]))\n"
                    "import sample_main_job as job\n"
                    "import hueloom.brookhold as brookhold, hueloom.canvas as canvas\n"
                    "sample, fresh, output = sys.argv[2:5]\n"
                    "job.build_sample(sample)\n"
                    "def document_of(path):\n"
                    "    opened = canvas.Project.openProject(path)\n"
                    "    folder = opened['projectDirectoryHandle'].stringIdentifier\n"
                    "    return brookhold.ResourceHandle(folder + '/Documents/Sample.hdm').finalAsset\n"
                    "def project_of(path):\n"
                    "    return canvas.Project.openProject(path)['project']\n"
                    "def made(path):\n"
                    "    project = canvas.Project()\n"
                    "    project.call('initializeProject', 'Fresh', path)\n"
                    "    return project, project.call('createDocument', 'Fresh')\n"
                    "document = document_of(sample + '/Project.hulm')\n"
                    "project = project_of(sample + '/Project.hulm')\n"
                    "fresh_project, fresh_document = made(fresh)\n"
                    "gc.collect()\n"
                    "print(document.owningResource is not None, project.owningResource is not None,\n"
                    "      project.documentsDirectory.resource is not None)\n"
                    "print(repr(document.owningResource.call('save', False, 0)))\n"
                    "for resource in (fresh_document.owningResource, fresh_project.owningResource):\n"
                    "    print(repr(resource.call('save', False, 0)))\n"
                    "print(sorted(os.listdir(fresh)), os.listdir(fresh + '/Documents'))\n"
                    "sheet = document.sheets[0]\n"
                    "error = canvas.Exporter().call('exportVariationsFlat', sheet.variations[:1], 40.0, output,\n"
                    "                               '{Project}_{Document}_{Variation}', 'png', 90)\n"
                    "print(repr(error), sorted(os.listdir(output)))\n",
                    {QStringLiteral(HUELOOM_SAMPLE_SCRIPT), sample, fresh, output});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("True True True\n"
                                         "''\n"
                                         "''\n"
                                         "''\n"
                                         "['Documents', 'Project.hulm'] ['Fresh.hdm']\n"
                                         "'' ['Sample_Sample_Coral.png']\n"))
        << run.errors.toStdString();
}

// The script is the module __main__: what it defines pickles, a pool's
// workers find its functions, and unittest.main() runs its tests and fails
// with them.
TEST(LongScriptRun, TheScriptRunsAsTheMainModule)
{
    AppFolder folder;
    const RunnerRun run
        = runScript(folder, "import multiprocessing, pickle, sys, unittest\n"
                            "def square(x):\n"
                            "    return x * x\n"
                            "class Point:\n"
                            "    def __init__(self, x):\n"
                            "        self.x = x\n"
                            "print(pickle.loads(pickle.dumps(Point(3))).x, pickle.loads(pickle.dumps(square))(4))\n"
                            "with multiprocessing.Pool(2) as pool:\n"
                            "    print(pool.map(square, [1, 2, 3]))\n"
                            "print(sys.modules['__main__'].__dict__ is globals(), 'hueloom' in globals())\n"
                            "class Checks(unittest.TestCase):\n"
                            "    def test_fails(self):\n"
                            "        self.assertEqual(1, 2)\n"
                            "    def test_passes(self):\n"
                            "        pass\n"
                            "unittest.main(argv=[sys.argv[0]])\n");
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("3 16\n[1, 4, 9]\nTrue False\n")) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Ran 2 tests"))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("FAILED (failures=1)"))) << run.errors.toStdString();
}

// A process the script forks, as a pool's worker is made, ends at SIGTERM as
// under python3. With the runner's own handler it raised SystemExit and went
// on through the runner's ending, or lost a signal that came as it was being
// forked and lived on, so that a pool's terminate() could wait for ever.
TEST(LongScriptRun, AForkedProcessEndsAtSigtermAsUnderPython)
{
    AppFolder folder;
    const RunnerRun run
        = runScript(folder, "import os, signal, time\n"
                            "child = os.fork()\n"
                            "if child == 0:\n"
                            "    time.sleep(60)\n"
                            "    os._exit(0)\n"
                            "os.kill(child, signal.SIGTERM)\n"
                            "pid, status = os.waitpid(child, 0)\n"
                            "signalled = os.WIFSIGNALED(status)\n"
                            "print(signalled, os.WTERMSIG(status) if signalled else os.WEXITSTATUS(status))\n"
                            "signal.raise_signal(signal.SIGTERM)\n");
    EXPECT_EQ(run.output, QStringLiteral("True 15\n")) << run.errors.toStdString();
    // The script itself still ends through SystemExit, as before.
    EXPECT_EQ(run.exitCode, 143) << run.errors.toStdString();
}

// A value that would be taken and fail later, or quietly, is refused where
// the script writes or passes it, with the range it may take; the object
// keeps its value.
TEST(LongScriptRun, ValuesOutOfTheirRangeAreRefusedWhereTheyAreGiven)
{
    AppFolder folder;
    const QString root = folder.path() + QStringLiteral("/project");
    const QString output = folder.path() + QStringLiteral("/export");
    ASSERT_TRUE(QDir().mkpath(root) && QDir().mkpath(output));
    const RunnerRun run = runScript(
        folder,
        "import os, sys\n"
        "import hueloom.canvas as canvas\n"
        "root, output = sys.argv[1:3]\n"
        "project = canvas.Project()\n"
        "project.call('initializeProject', 'Ranges', root)\n"
        "document = project.call('createDocument', 'Ranges')\n"
        "sheet = canvas.SheetItem(document)\n"
        "sheet.call('addToParent', document)\n"
        "sheet.size = (100.0, 50.0)\n"
        "def export(dpi, pattern, quality):\n"
        "    return canvas.Exporter().call('exportVariationsFlat', [sheet.workingVariation], dpi, output,\n"
        "                                  pattern, 'png', quality)\n"
        "cases = [\n"
        "    ('dpi', lambda: setattr(document, 'dpi', -1)),\n"
        "    ('dpi 0', lambda: setattr(document, 'dpi', 0)),\n"
        "    ('size nan', lambda: setattr(sheet, 'size', (float('nan'), 10.0))),\n"
        "    ('size inf', lambda: setattr(sheet, 'size', (10.0, float('inf')))),\n"
        "    ('size huge', lambda: setattr(sheet, 'size', (1e300, 10.0))),\n"
        "    ('width', lambda: setattr(sheet, 'width', float('inf'))),\n"
        "    ('quality', lambda: export(72.0, 'a', 101)),\n"
        "    ('export dpi', lambda: export(float('nan'), 'a', 90)),\n"
        "    ('token', lambda: export(72.0, '{Sheet}_{Nosuch}', 90)),\n"
        "]\n"
        "for name, action in cases:\n"
        "    try:\n"
        "        action()\n"
        "        print(name, 'taken')\n"
        "    except ValueError as error:\n"
        "        print(name, error)\n"
        "print(document.dpi, sheet.size, os.listdir(output))\n"
        "print(repr(export(72.0, '{Sheet}{Nosuch', 0)), repr(export(10000.0, 'x', 100)), sorted(os.listdir(output)))\n",
        {root, output});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output,
              QStringLiteral(
                  "dpi Error setting attribute: dpi must be an int from 1 to 10000, got -1\n"
                  "dpi 0 Error setting attribute: dpi must be an int from 1 to 10000, got 0\n"
                  "size nan Error setting attribute: size must be a width and a height from 0 to 1000000, got (nan, "
                  "10.0)\n"
                  "size inf Error setting attribute: size must be a width and a height from 0 to 1000000, got (10.0, "
                  "inf)\n"
                  "size huge Error setting attribute: size must be a width and a height from 0 to 1000000, got "
                  "(1e+300, 10.0)\n"
                  "width Error setting attribute: width must be a number from 0 to 1000000, got inf\n"
                  "quality Hueloom::Canvas::Export::Exporter::exportVariationsFlat expects argument 6 to be an int "
                  "from 0 to 100, got 101\n"
                  "export dpi Hueloom::Canvas::Export::Exporter::exportVariationsFlat expects argument 2 to be a dpi "
                  "from 1 to 10000, got nan\n"
                  "token Hueloom::Canvas::Export::Exporter::exportVariationsFlat: {Nosuch} is no token of a file "
                  "name pattern; the tokens are {Project}, {Document}, {Sheet}, {SheetWidth}, {SheetHeight}, "
                  "{SheetIndex}, {Item}, {ItemIndex}, {Variation}, {VariationIndex}\n"
                  "300 (100.0, 50.0) []\n"
                  "'' '' ['x.png', '{Nosuch.png']\n"))
        << run.errors.toStdString();
}

// A batch over projects with a 3D item gives back what each dropped project
// held: over twelve copies of the sample, each opened, exported and let go,
// the memory stays near what it was after the first few.
TEST(LongScriptRun, ABatchOfProjectsWithA3DItemGivesTheirMemoryBack)
{
    AppFolder folder;
    const RunnerRun run = runScript(folder,
                                    "import gc, os, shutil, sys\n"
                                    "sys.path.insert(0, os.path.dirname(sys.argv[1]))\n"
                                    "import sample_main_job as job\n"
                                    "root = sys.argv[2]\n"
                                    "sample = os.path.join(root, 'sample')\n"
                                    "os.makedirs(sample)\n"
                                    "job.build_sample(sample)\n"
                                    "def rss():\n"
                                    "    with open('/proc/self/status') as status:\n"
                                    "        for line in status:\n"
                                    "            if line.startswith('VmRSS:'):\n"
                                    "                return int(line.split()[1]) // 1024\n"
                                    "def export_copy(index):\n"
                                    "    copy = os.path.join(root, 'copy%d' % index)\n"
                                    "    shutil.copytree(sample, copy)\n"
                                    "    output = os.path.join(copy, 'Export')\n"
                                    "    os.makedirs(output)\n"
                                    "    project_file, project, directory = job.open_project(copy + '/Project.hulm')\n"
                                    "    return len(job.export_variations(project_file, directory, output))\n"
                                    "for index in range(12):\n"
                                    "    written = export_copy(index)\n"
                                    "    gc.collect()\n"
                                    "    print(written, rss(), flush=True)\n",
                                    {QStringLiteral(HUELOOM_SAMPLE_SCRIPT), folder.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12) << run.output.toStdString();
    QList<int> megabytes;
    for (const QString &line : lines) {
        EXPECT_EQ(line.section(QLatin1Char(' '), 0, 0), QStringLiteral("3")) << "every variation exported";
        megabytes << line.section(QLatin1Char(' '), 1, 1).toInt();
    }
    std::cout << "Resident MB after each project: " << run.output.simplified().toStdString() << std::endl;
    // One reading on a busy machine can be some forty megabytes off either
    // way (the workers' heaps give memory back as they finish), so the middle
    // reading of the last three projects is held against that of the second
    // to the fourth: what each project kept would add up over the eight
    // between.
    const auto middleOf = [&megabytes](int first) {
        QList<int> three = megabytes.mid(first, 3);
        std::sort(three.begin(), three.end());
        return three.at(1);
    };
    const int early = middleOf(1);
    const int late = middleOf(megabytes.size() - 3);
    EXPECT_LE(late, early * 13 / 10) << "projects 10 to 12 against 2 to 4";
}

// The share of pixels that differ between two images inside a rectangle given
// in the sample sheet's own pixels; -1 when the images cannot be compared.
double changedShare(const QImage &first, const QImage &second, const QRectF &onSheet)
{
    if (first.isNull() || first.size() != second.size())
        return -1;
    const QSizeF sheet(1240.0, 874.0);
    const double sx = first.width() / sheet.width();
    const double sy = first.height() / sheet.height();
    const QRect area = QRectF(onSheet.x() * sx, onSheet.y() * sy, onSheet.width() * sx, onSheet.height() * sy)
                           .toAlignedRect()
                           .intersected(first.rect());
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += first.pixel(x, y) != second.pixel(x, y);
    return double(changed) / double(area.width() * area.height());
}

// Files another program rewrites while the script runs are read again at
// their next use: the export right after the change shows the new artwork
// and the new title, and the rest of the sheet as it was.
TEST(LongScriptRun, FilesChangedOnDiskAreReadAgainAtTheirNextUse)
{
    AppFolder folder;
    const QString sample = folder.path() + QStringLiteral("/Sample");
    const QString before = folder.path() + QStringLiteral("/Before");
    const QString after = folder.path() + QStringLiteral("/After");
    ASSERT_TRUE(QDir().mkpath(sample) && QDir().mkpath(before) && QDir().mkpath(after));
    const RunnerRun run = runScript(
        folder,
        "import os, sys\n"
        "sys.path.insert(0, os.path.dirname(sys.argv[1]))\n"
        "import sample_main_job as job\n"
        "import hueloom.brookhold as brookhold, hueloom.canvas as canvas\n"
        "sample, before, after = sys.argv[2:5]\n"
        "job.build_sample(sample)\n"
        "opened = canvas.Project.openProject(sample + '/Project.hulm')\n"
        "folder = opened['projectDirectoryHandle'].stringIdentifier\n"
        "document = brookhold.ResourceHandle(folder + '/Documents/Sample.hdm').finalAsset\n"
        "variations = document.sheets[0].variations[:1]\n"
        "name = variations[0].name\n"
        "title = brookhold.ResourceHandle(folder + '/Assets/Titles/' + name + '.txt')\n"
        "def export(output):\n"
        "    return canvas.Exporter().call('exportVariationsFlat', variations, 40.0, output, 'sheet', 'png', 90)\n"
        "print(repr(export(before)), title.finalAsset.plainText == 'Flask in ' + name)\n"
        "with open(os.path.join(sample, 'Assets', 'Artwork', 'flask.svg'), 'w') as stream:\n"
        "    stream.write(job.ARTWORK.replace('width=\"500\" height=\"500\" fill', 'width=\"90\" height=\"60\" "
        "fill'))\n"
        "with open(os.path.join(sample, 'Assets', 'Titles', name + '.txt'), 'w') as stream:\n"
        "    stream.write('WWWWWWWWWWWWWWWWWWWW')\n"
        "print(repr(export(after)), title.finalAsset.plainText)\n",
        {QStringLiteral(HUELOOM_SAMPLE_SCRIPT), sample, before, after});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("'' True\n'' WWWWWWWWWWWWWWWWWWWW\n")) << run.errors.toStdString();
    const QImage first(before + QStringLiteral("/sheet.png"));
    const QImage second(after + QStringLiteral("/sheet.png"));
    ASSERT_FALSE(first.isNull());
    // The artwork's ground shrank to a corner, the title is a row of W's.
    EXPECT_GT(changedShare(first, second, QRectF(48, 150, 520, 520)), 0.3);
    EXPECT_GT(changedShare(first, second, QRectF(48, 36, 1144, 84)), 0.05);
    // The swatch table's files did not change.
    EXPECT_EQ(changedShare(first, second, QRectF(616, 636, 576, 200)), 0.0);
}

// A script that ends while a daemon thread of its own still holds what it
// drew with (a 3D renderer, a project it exported) ends cleanly: nothing of
// the library is freed under that thread, so no texture is left over at the
// end and nothing the thread holds is torn down around it.
TEST(LongScriptRun, AScriptEndingWithADaemonThreadHoldingItsWorkLeavesNoTexturesBehind)
{
    const struct
    {
        const char *name;
        QByteArray script;
        // The script takes a copy of the 3D sample, or the main job's script,
        // the 3D sample and the work folder.
        bool takesProduct;
    } cases[] = {
        {"a renderer still rendering", pythonScript("ADaemonThreadRendersUntilTheScriptEnds.py"), true},
        {"an exported project kept",
         "import os, sys, threading\n"
         "sys.path.insert(0, os.path.dirname(sys.argv[1]))\n"
         "import sample_main_job as job\n"
         "import hueloom.brookhold as brookhold, hueloom.canvas as canvas\n"
         "sample = sys.argv[3] + '/Sample'\n"
         "job.build_sample(sample)\n"
         "exported = threading.Event()\n"
         "def work():\n"
         "    opened = canvas.Project.openProject(sample + '/Project.hulm')\n"
         "    folder = opened['projectDirectoryHandle'].stringIdentifier\n"
         "    document = brookhold.ResourceHandle(folder + '/Documents/Sample.hdm').finalAsset\n"
         "    canvas.Exporter().call('exportVariationsFlat', document.sheets[0].variations, 40.0, sys.argv[3],\n"
         "                           '{Variation}', 'png', 90)\n"
         "    exported.set()\n"
         "    threading.Event().wait()\n"
         "threading.Thread(target=work, daemon=True).start()\n"
         "exported.wait()\n"
         "print('leaving')\n",
         false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        AppFolder folder;
        const QString work = folder.path() + QStringLiteral("/Work");
        ASSERT_TRUE(QDir().mkpath(work));
        // The log as ./run.sh has it, beside the program: warnings and up.
        ASSERT_TRUE(writeFile(folder.path() + QStringLiteral("/logger.properties"),
                              "log4cplus.rootLogger=WARN, STDERR\n"
                              "log4cplus.appender.STDERR=log4cplus::ConsoleAppender\n"
                              "log4cplus.appender.STDERR.logToStdErr=true\n"));
        const QString product = work + QStringLiteral("/Product.slx");
        ASSERT_TRUE(QFile::copy(QStringLiteral(HUELOOM_3D_SAMPLE), product));
        const QStringList arguments = row.takesProduct ? QStringList{product}
                                                       : QStringList{QStringLiteral(HUELOOM_SAMPLE_SCRIPT),
                                                                     QStringLiteral(HUELOOM_3D_SAMPLE), work};
        const RunnerRun run = runScript(folder, row.script, arguments);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(run.output, QStringLiteral("leaving\n")) << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains(QLatin1String("Dangling texture"))) << run.errors.toStdString();
    }
}

// ./run.sh in a process group of its own, as a shell starts a job.
class JobProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

// Waits until the folder holds `count` images; false when the run ended
// first or after two minutes.
bool waitForImages(QProcess &run, const QString &folder, int count)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000) {
        if (QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).size() >= count)
            return true;
        if (run.state() == QProcess::NotRunning)
            return false;
        run.waitForFinished(50);
    }
    return false;
}

// Ctrl+C or SIGTERM during one long export call stops it after the image
// being written: the run ends soon, through the script's handler, with
// whole images only.
TEST(LongScriptRun, ASignalStopsAnExportBetweenImages)
{
    struct Case
    {
        const char *name;
        int number;
        int exitCode;
        const char *output;
    };
    const Case cases[] = {
        {"SIGINT", SIGINT, 130, "exporting\ninterrupted\n"},
        {"SIGTERM", SIGTERM, 143, "exporting\n"},
    };
    AppFolder folder;
    const QString script = folder.path() + QStringLiteral("/long.py");
    ASSERT_TRUE(writeFile(script, kLongExport
                                      + "print('exporting', flush=True)\n"
                                        "try:\n"
                                        "    print(repr(export()))\n"
                                        "except KeyboardInterrupt:\n"
                                        "    print('interrupted', flush=True)\n"
                                        "    raise\n"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = folder.path() + QStringLiteral("/project-") + QLatin1String(c.name);
        const QString output = folder.path() + QStringLiteral("/export-") + QLatin1String(c.name);
        ASSERT_TRUE(QDir().mkpath(root) && QDir().mkpath(output));
        QProcessEnvironment environment = folder.environment();
        environment.insert(QStringLiteral("HUELOOM_NO_BUILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("HUELOOM_BUILD"), QStringLiteral(HUELOOM_BUILD_DIR));
        JobProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral(HUELOOM_SOURCE_DIR "/run.sh"), {QStringLiteral("--script"), script, root, output});
        ASSERT_TRUE(run.waitForStarted());
        // Stopped once the export is seen writing.
        ASSERT_TRUE(waitForImages(run, output, 3)) << run.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(-pid_t(run.processId()), c.number), 0);
        QElapsedTimer stopping;
        stopping.start();
        const bool finished = run.waitForFinished(60000);
        if (!finished) {
            ::kill(-pid_t(run.processId()), SIGKILL);
            run.waitForFinished();
        }
        ASSERT_TRUE(finished);
        // A second on an idle machine; a loaded one is given more.
        EXPECT_LT(stopping.elapsed(), 15000);
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        EXPECT_EQ(run.exitCode(), c.exitCode) << errors.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()), QString::fromLatin1(c.output))
            << errors.toStdString();
        EXPECT_LT(wholeImagesIn(output), 5000);
    }
}

// A script stops its own export through the callback it passes as the
// listener, which hears each image written: by answering False the call
// ends as cancelled; by raising (an event set by another thread, say) the
// error comes out of the call.
TEST(LongScriptRun, AScriptStopsItsExportThroughACallback)
{
    AppFolder folder;
    const QString root = folder.path() + QStringLiteral("/project");
    const QString output = folder.path() + QStringLiteral("/export");
    ASSERT_TRUE(QDir().mkpath(root));
    const RunnerRun run = runScript(folder,
                                    kLongExport
                                        + "import shutil, threading\n"
                                          "heard = []\n"
                                          "def enough(done, total):\n"
                                          "    heard.append((done, total))\n"
                                          "    return done < 3\n"
                                          "os.makedirs(output + '/answer')\n"
                                          "output += '/answer'\n"
                                          "print(repr(export(enough)), heard, len(os.listdir(output)))\n"
                                          "stop = threading.Event()\n"
                                          "def watched(done, total):\n"
                                          "    if stop.is_set():\n"
                                          "        raise RuntimeError('stopped after %d' % done)\n"
                                          "def stopper():\n"
                                          "    while len(os.listdir(output)) < 2:\n"
                                          "        threading.Event().wait(0.01)\n"
                                          "    stop.set()\n"
                                          "output = output.replace('/answer', '/raised')\n"
                                          "os.makedirs(output)\n"
                                          "threading.Thread(target=stopper).start()\n"
                                          "try:\n"
                                          "    export(watched)\n"
                                          "except RuntimeError as error:\n"
                                          "    print(type(error).__name__, len(os.listdir(output)) < 5000)\n"
                                          "try:\n"
                                          "    export(42)\n"
                                          "except TypeError as error:\n"
                                          "    print(error)\n",
                                    {root, output});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("'Export cancelled' [(1, 5000), (2, 5000), (3, 5000)] 3\n"
                                         "RuntimeError True\n"
                                         "Hueloom::Canvas::Export::Exporter::exportVariationsFlat expects argument 7 "
                                         "to be a callable(done: int, total: int) -> bool or None, int given\n"))
        << run.errors.toStdString();
    EXPECT_EQ(wholeImagesIn(output + QStringLiteral("/answer")), 3);
    wholeImagesIn(output + QStringLiteral("/raised"));
}

} // namespace
