// A project from someone else, opened by the script runner and by the window:
// files its document names that are no regular files (a FIFO, a link to a
// device) are passed by with a message, and never hold the program.
#include "JourneySupport.h"
#include "RunnerSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

using namespace AppRun;

using Make = std::function<bool(const QString &)>;

const QString kOutsideQuestion = QStringLiteral("Load Files From Outside?");

const struct
{
    const char *kind;
    Make make;
} kNotRegular[] = {
    {"a FIFO", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
    {"a link to /dev/zero", [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
};

// The product sample, built into folder, whose title texts' folder is named
// by its absolute path outside the project, with `make` in place of each text
// there. Empty, with a failure, when it could not be made.
QString sampleWithOutsideTitles(const QString &folder, const Make &make)
{
    QDir().mkpath(folder);
    QString output;
    const QString sample = buildSample(QStringLiteral(HUELOOM_SAMPLE_SCRIPT), folder, &output);
    if (sample.isEmpty()) {
        ADD_FAILURE() << output.toStdString();
        return QString();
    }
    const QString outside = folder + QStringLiteral("/elsewhere");
    QDir().mkpath(outside);
    for (const QString &name : QDir(sample + QStringLiteral("/Assets/Titles")).entryList(QDir::Files)) {
        if (!make(outside + QLatin1Char('/') + name)) {
            ADD_FAILURE() << "cannot make " << (outside + QLatin1Char('/') + name).toStdString();
            return QString();
        }
    }
    QFile document(sample + QStringLiteral("/Documents/Sample.hdm"));
    if (!document.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no sample document";
        return QString();
    }
    QByteArray bytes = document.readAll();
    document.close();
    const QByteArray before = bytes;
    bytes.replace("\"@Assets/Titles", "\"/file/" + QFile::encodeName(outside));
    if (bytes == before || !document.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || document.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot point the sample's titles outside it";
        return QString();
    }
    return sample;
}

// Runs the sample's job (first argument) on the rest of the arguments,
// opening projects with leave to read outside them.
const QByteArray kSampleJobReadingOutside
    = "import os, sys\n"
      "sys.path.insert(0, os.path.dirname(sys.argv[1]))\n"
      "import sample_main_job as job\n"
      "import hueloom.canvas\n"
      "class Project:\n"
      "    @staticmethod\n"
      "    def openProject(path):\n"
      "        return hueloom.canvas.Project.openProject(path, allowOutsideReads=True)\n"
      "class Canvas:\n"
      "    def __getattr__(self, name):\n"
      "        return getattr(hueloom.canvas, name)\n"
      "shim = Canvas()\n"
      "shim.Project = Project\n"
      "job.canvas = shim\n"
      "sys.exit(job.main(sys.argv[2:]))\n";

TEST(ForeignProjectRun, AnExportPassesByTextsThatAreNoRegularFilesAndSaysSo)
{
    for (const auto &notRegular : kNotRegular) {
        SCOPED_TRACE(notRegular.kind);
        AppFolder folder;
        const QString sample = sampleWithOutsideTitles(folder.path() + QStringLiteral("/samples"), notRegular.make);
        ASSERT_FALSE(sample.isEmpty());
        // The sample's own job, with leave to read outside the project: what
        // is read there is still passed by when it is no regular file.
        const RunnerRun run
            = runScript(folder, kSampleJobReadingOutside,
                        {QStringLiteral(HUELOOM_SAMPLE_SCRIPT), sample, folder.path() + QStringLiteral("/Export")});
        const std::string said = (run.output + run.errors).toStdString();
        EXPECT_EQ(run.exitCode, 0) << said;
        EXPECT_TRUE(run.output.contains(QStringLiteral("Exported "))) << said;
        EXPECT_TRUE((run.output + run.errors + folder.log()).contains(QStringLiteral("Not a regular file, not read")))
            << said;
    }
}

// Three ways a project from someone else names files outside it, each a
// copy of the product sample whose title texts are "Secret of <name>" files
// in a folder beside it.
enum class Outside
{
    LinksInTheProject, // its own title files are links to them
    AbsoluteFolder, // the title's folder is stored by its absolute path
    RootFolder // the title's folder is "/", its variants the outside files
};

const struct
{
    const char *kind;
    Outside how;
} kOutside[] = {
    {"links in the project", Outside::LinksInTheProject},
    {"an absolute folder", Outside::AbsoluteFolder},
    {"the folder /", Outside::RootFolder},
};

struct ForeignSample
{
    QString project;
    QString outside; // the folder of the secret texts
    QStringList stored; // the document's title references as stored
    QStringList secret; // where a read of a secret text starts
};

// The title references the document holds, sorted.
QStringList titleReferences(const QString &project)
{
    QFile file(project + QStringLiteral("/Documents/Sample.hdm"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QString value = it.next().captured(1);
        if (value.contains(QStringLiteral("Titles")) || value.startsWith(QStringLiteral("/file/")))
            found.append(value);
    }
    found.sort();
    return found;
}

// A copy of `built` (the product sample) at `target`, changed as `how` says.
ForeignSample foreignSample(const QString &built, const QString &target, Outside how)
{
    ForeignSample sample;
    if (!copyTree(built, target)) {
        ADD_FAILURE() << "cannot copy the sample to " << target.toStdString();
        return sample;
    }
    const QString titles = target + QStringLiteral("/Assets/Titles");
    const QString outside = target + QStringLiteral("-elsewhere");
    QDir().mkpath(outside);
    for (const QString &name : QDir(titles).entryList(QDir::Files)) {
        QFile secret(outside + QLatin1Char('/') + name);
        if (!secret.open(QIODevice::WriteOnly)
            || secret.write("Secret of " + QFile::encodeName(QFileInfo(name).completeBaseName())) < 0) {
            ADD_FAILURE() << "cannot write " << secret.fileName().toStdString();
            return sample;
        }
    }
    if (how == Outside::LinksInTheProject) {
        // Relative, as a link that travels in an archive is.
        for (const QString &name : QDir(titles).entryList(QDir::Files)) {
            const QString link = titles + QLatin1Char('/') + name;
            if (!QFile::remove(link) || !QFile::link(QDir(titles).relativeFilePath(outside + '/' + name), link)) {
                ADD_FAILURE() << "cannot link " << link.toStdString();
                return sample;
            }
        }
    } else {
        QFile document(target + QStringLiteral("/Documents/Sample.hdm"));
        if (!document.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no sample document";
            return sample;
        }
        QByteArray bytes = document.readAll();
        document.close();
        const QByteArray before = bytes;
        const QByteArray folder = "\"/file/" + QFile::encodeName(outside);
        if (how == Outside::RootFolder) {
            // Each variation takes the first text found below "/".
            bytes.replace("\"@Assets/Titles\"", "\"/file//\"");
            const QRegularExpression chosen(QStringLiteral("\"variant\": *\"@Assets/Titles/[^\"]*\""));
            bytes = QString::fromUtf8(bytes).replace(chosen, QStringLiteral("\"variantIndex\": 0")).toUtf8();
        } else {
            bytes.replace("\"@Assets/Titles", folder);
        }
        if (bytes == before || !document.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || document.write(bytes) != bytes.size()) {
            ADD_FAILURE() << "cannot point the sample's titles outside it";
            return sample;
        }
    }
    sample.project = target;
    sample.outside = outside;
    sample.stored = titleReferences(target);
    sample.secret = QStringList{outside};
    if (how == Outside::LinksInTheProject)
        sample.secret.append(titles);
    return sample;
}

// The product sample built once below folder; empty, with a failure, when
// it could not be.
QString builtSample(const QString &folder)
{
    QDir().mkpath(folder);
    QString output;
    const QString sample = buildSample(QStringLiteral(HUELOOM_SAMPLE_SCRIPT), folder, &output);
    if (sample.isEmpty())
        ADD_FAILURE() << output.toStdString();
    return sample;
}

// The lines of the log where the loader opened a file below one of paths.
QStringList readsBelow(const QString &log, const QStringList &paths)
{
    QStringList reads;
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        for (const QString &path : paths) {
            if (line.contains(QStringLiteral("Brookhold.AssetLoader - Reading ") + path))
                reads.append(line);
        }
    }
    return reads;
}

// Opens the project (allowing outside reads when asked), prints each
// variation's title text, exports the sheet, then renames the sheet and
// saves the document.
const QByteArray kOpenPrintAndSave
    = "import sys\n"
      "import hueloom.brookhold as brookhold, hueloom.canvas as canvas\n"
      "project_file, mode, output = sys.argv[1:4]\n"
      "if mode == 'allow':\n"
      "    opened = canvas.Project.openProject(project_file, allowOutsideReads=True)\n"
      "else:\n"
      "    opened = canvas.Project.openProject(project_file)\n"
      "folder = opened['projectDirectoryHandle'].stringIdentifier\n"
      "handle = brookhold.ResourceHandle(folder + '/Documents/Sample.hdm')\n"
      "document = handle.finalAsset\n"
      "sheet = document.sheets[0]\n"
      "title = [item for item in sheet.children if item.name == 'Title'][0]\n"
      "print([variation.call('getStateFor', title).plainText for variation in sheet.variations])\n"
      "print(repr(canvas.Exporter().call('exportVariationsFlat', sheet.variations, 20.0, output, '{Variation}', "
      "'png', 90)))\n"
      "sheet.name = sheet.name + ' again'\n"
      "print(repr(handle.resource.call('save', False, 0)))\n";

TEST(ForeignProjectRun, AProjectReadsNothingOutsideItUnlessTheScriptAllowsIt)
{
    AppFolder folder;
    const QString built = builtSample(folder.path() + QStringLiteral("/samples"));
    ASSERT_FALSE(built.isEmpty());
    int made = 0;
    for (const auto &outside : kOutside) {
        // Reading below "/" lists thousands of folders: that case is run refused only.
        for (const bool allowed : {false, true}) {
            if (allowed && outside.how == Outside::RootFolder)
                continue;
            SCOPED_TRACE(std::string(outside.kind) + (allowed ? ", allowed" : ", refused"));
            const ForeignSample sample
                = foreignSample(built, folder.path() + QStringLiteral("/copy%1").arg(++made), outside.how);
            ASSERT_FALSE(sample.project.isEmpty());
            const QString output = sample.project + QStringLiteral("-export");
            QDir().mkpath(output);
            const int logBefore = folder.log().size();
            QElapsedTimer timer;
            timer.start();
            const RunnerRun run = runScript(folder, kOpenPrintAndSave,
                                            {sample.project + QStringLiteral("/Project.hulm"),
                                             allowed ? QStringLiteral("allow") : QStringLiteral("refuse"), output});
            const QString log = folder.log().mid(logBefore);
            const std::string said = (run.output + run.errors).toStdString();
            ASSERT_EQ(run.exitCode, 0) << said;
            const QStringList printed = run.output.split(QLatin1Char('\n'));
            ASSERT_GE(printed.size(), 3) << said;
            EXPECT_EQ(printed.at(1), QStringLiteral("''")) << said;
            EXPECT_EQ(QDir(output).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 3) << said;
            EXPECT_EQ(printed.at(2), QStringLiteral("''")) << said;
            const QStringList secretReads = readsBelow(log, sample.secret);
            if (allowed) {
                EXPECT_TRUE(printed.at(0).contains(QStringLiteral("Secret of Coral"))) << said;
                EXPECT_FALSE(secretReads.isEmpty()) << log.toStdString();
                EXPECT_FALSE(log.contains(QStringLiteral("Outside the project, not read"))) << log.toStdString();
            } else {
                EXPECT_FALSE(printed.at(0).contains(QStringLiteral("Secret"))) << said;
                EXPECT_TRUE(secretReads.isEmpty()) << secretReads.join('\n').toStdString();
                // The refusal names what was not read and how a script reads it.
                const QString named = outside.how == Outside::RootFolder
                                          ? QStringLiteral("\n    /\n")
                                          : sample.outside + QStringLiteral("/Coral.txt");
                EXPECT_TRUE(log.contains(QStringLiteral("Outside the project, not read (open it with "
                                                        "allowOutsideReads=True to read it):")))
                    << log.toStdString();
                EXPECT_TRUE(log.contains(named)) << log.toStdString();
                // Nothing below "/" was listed: the run takes seconds, not minutes.
                if (outside.how == Outside::RootFolder) {
                    EXPECT_LT(timer.elapsed(), 60000);
                }
            }
            // The save keeps every reference as it was stored.
            EXPECT_EQ(titleReferences(sample.project), sample.stored);
        }
    }
}

// A folder the user set up as a repository is the user's own: a project
// naming files there reads them without being allowed to.
TEST(ForeignProjectRun, FilesInTheUsersOwnRepositoriesAreReadWithoutLeave)
{
    AppFolder folder;
    const QString built = builtSample(folder.path() + QStringLiteral("/samples"));
    ASSERT_FALSE(built.isEmpty());
    for (const Outside how : {Outside::LinksInTheProject, Outside::AbsoluteFolder}) {
        const ForeignSample sample = foreignSample(built, folder.path() + QStringLiteral("/copy%1").arg(int(how)), how);
        ASSERT_FALSE(sample.project.isEmpty());
        {
            QSettings settings(folder.settingsFile(), QSettings::IniFormat);
            settings.beginWriteArray(QStringLiteral("Brookholds"));
            settings.setArrayIndex(0);
            settings.setValue(QStringLiteral("type"), QStringLiteral("disk"));
            const QJsonObject definition{{QStringLiteral("name"), QStringLiteral("Mine")},
                                         {QStringLiteral("enabled"), true},
                                         {QStringLiteral("path"), sample.outside}};
            settings.setValue(QStringLiteral("json"),
                              QString::fromUtf8(QJsonDocument(definition).toJson(QJsonDocument::Compact)));
            settings.endArray();
        }
        const QString output = sample.project + QStringLiteral("-export");
        QDir().mkpath(output);
        const int logBefore = folder.log().size();
        const RunnerRun run
            = runScript(folder, kOpenPrintAndSave,
                        {sample.project + QStringLiteral("/Project.hulm"), QStringLiteral("refuse"), output});
        const QString log = folder.log().mid(logBefore);
        ASSERT_EQ(run.exitCode, 0) << (run.output + run.errors).toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("Secret of Coral"))) << (run.output + run.errors).toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Outside the project, not read"))) << log.toStdString();
    }
}

class ForeignProjectWindow : public JourneyTest
{
protected:
    // The longest the program's main thread stayed in one call that opens or
    // reads a file, in milliseconds, until done (or for timeoutMs), with that
    // call in `where`. Read from /proc while it runs.
    qint64 longestMainThreadBlock(const std::function<bool()> &done, int timeoutMs, QByteArray *where)
    {
        const qint64 pid = app->process().processId();
        const QString syscall = QStringLiteral("/proc/%1/task/%1/syscall").arg(pid);
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer stretch;
        QByteArray current;
        qint64 longest = 0;
        while (timer.elapsed() < timeoutMs && !done()) {
            QFile file(syscall);
            if (!file.open(QIODevice::ReadOnly))
                break;
            const QByteArray line = file.readAll().trimmed();
            const QByteArray number = line.split(' ').value(0);
            // open, openat, read, pread64, readv: a file that does not answer
            // holds the thread in one of them.
            const bool reading = number == "2" || number == "257" || number == "0" || number == "17" || number == "19";
            if (!reading || line != current) {
                current = reading ? line : QByteArray();
                stretch.start();
            } else {
                if (stretch.elapsed() > longest) {
                    longest = stretch.elapsed();
                    *where = line;
                }
                if (longest > 1000)
                    break;
            }
            // A sample of the thread's system call: /proc tells no change.
            QThread::msleep(20);
        }
        return longest;
    }
};

TEST_F(ForeignProjectWindow, OpeningAProjectWhoseTextIsAFifoNeverHoldsTheWindow)
{
    const QString sample = sampleWithOutsideTitles(folder.path() + QStringLiteral("/samples"), kNotRegular[0].make);
    ASSERT_FALSE(sample.isEmpty());
    project = sample;
    const int fitsBefore = folder.log().count(kCanvasFitted);
    app.reset(new AppProcess(folder, {projectFile()}, extraEnvironment));
    // The FIFO is outside the project: it is touched once the user says so.
    ASSERT_TRUE(windowShown(kOutsideQuestion, 60000)) << why();
    input.focusWindowTitled(kOutsideQuestion);
    input.key("y", kAlt);
    ASSERT_TRUE(windowGone(kOutsideQuestion)) << why();
    QByteArray where;
    const qint64 longest = longestMainThreadBlock(
        [&] {
            const QString log = folder.log();
            return log.count(kCanvasFitted) > fitsBefore
                   && log.contains(QStringLiteral("Not a regular file, not read"));
        },
        60000, &where);
    EXPECT_LE(longest, 1000) << "the main thread stayed in one call (" << where.constData() << ") for " << longest
                             << " ms; " << why();
    ASSERT_GT(folder.log().count(kCanvasFitted), fitsBefore) << why();
    title = project + kTitleSuffix;
    EXPECT_TRUE(windowShown(title, 30000)) << why();
    EXPECT_TRUE(folder.log().contains(QStringLiteral("Not a regular file, not read"))) << notes().toStdString();
    quitAndCheckLog();
}

TEST_F(ForeignProjectWindow, OpeningAProjectThatNamesFilesOutsideItAsksAndNoReadsNothingThere)
{
    const QString built = builtSample(folder.path() + QStringLiteral("/samples"));
    ASSERT_FALSE(built.isEmpty());
    int made = 0;
    for (const auto &outside : kOutside) {
        SCOPED_TRACE(outside.kind);
        const ForeignSample sample
            = foreignSample(built, folder.path() + QStringLiteral("/copy%1").arg(++made), outside.how);
        ASSERT_FALSE(sample.project.isEmpty());
        project = sample.project;
        const int logBefore = folder.log().size();
        const int fitsBefore = folder.log().count(kCanvasFitted);
        app.reset(new AppProcess(folder, {projectFile()}, extraEnvironment));
        ASSERT_TRUE(windowShown(kOutsideQuestion, 60000)) << why();
        input.focusWindowTitled(kOutsideQuestion);
        input.key("Escape");
        ASSERT_TRUE(windowGone(kOutsideQuestion)) << why();
        ASSERT_TRUE(waitFor([&] { return folder.log().count(kCanvasFitted) > fitsBefore; }, 60000)) << why();
        title = project + kTitleSuffix;
        ASSERT_TRUE(windowShown(title, 30000)) << why();
        const QString log = folder.log().mid(logBefore);
        EXPECT_TRUE(log.contains(QStringLiteral("Files outside the project not loaded"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Outside the project, not read"))) << log.toStdString();
        const QStringList reads = readsBelow(log, sample.secret);
        EXPECT_TRUE(reads.isEmpty()) << reads.join('\n').toStdString();
        // Asked once per opening.
        EXPECT_FALSE(input.windowTitles().contains(kOutsideQuestion));
        quitAndCheckLog();
        EXPECT_EQ(titleReferences(sample.project), sample.stored);
    }
}

} // namespace
