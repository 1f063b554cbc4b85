// A project from someone else, opened by the script runner and by the window:
// files its document names that are no regular files (a FIFO, a link to a
// device) are passed by with a message, and never hold the program.
#include "JourneySupport.h"
#include "RunnerSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

using namespace AppRun;

using Make = std::function<bool(const QString &)>;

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

TEST(ForeignProjectRun, AnExportPassesByTextsThatAreNoRegularFilesAndSaysSo)
{
    for (const auto &notRegular : kNotRegular) {
        SCOPED_TRACE(notRegular.kind);
        AppFolder folder;
        const QString sample = sampleWithOutsideTitles(folder.path() + QStringLiteral("/samples"), notRegular.make);
        ASSERT_FALSE(sample.isEmpty());
        QFile script(QStringLiteral(HUELOOM_SAMPLE_SCRIPT));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        const RunnerRun run = runScript(folder, script.readAll(), {sample, folder.path() + QStringLiteral("/Export")});
        const std::string said = (run.output + run.errors).toStdString();
        EXPECT_EQ(run.exitCode, 0) << said;
        EXPECT_TRUE(run.output.contains(QStringLiteral("Exported "))) << said;
        EXPECT_TRUE((run.output + run.errors + folder.log()).contains(QStringLiteral("Not a regular file, not read")))
            << said;
    }
}

class ForeignProjectWindow : public JourneyTest
{
protected:
    // The longest the program's main thread stayed in one call that opens or
    // reads a file, in milliseconds, until the window fitted the opened
    // project (or for timeoutMs), with that call in `where`. Read from /proc
    // while it runs.
    qint64 longestMainThreadBlock(int fitsBefore, int timeoutMs, QByteArray *where)
    {
        const qint64 pid = app->process().processId();
        const QString syscall = QStringLiteral("/proc/%1/task/%1/syscall").arg(pid);
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer stretch;
        QByteArray current;
        qint64 longest = 0;
        while (timer.elapsed() < timeoutMs && folder.log().count(kCanvasFitted) <= fitsBefore) {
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
    QByteArray where;
    const qint64 longest = longestMainThreadBlock(fitsBefore, 60000, &where);
    EXPECT_LE(longest, 1000) << "the main thread stayed in one call (" << where.constData() << ") for " << longest
                             << " ms; " << why();
    ASSERT_GT(folder.log().count(kCanvasFitted), fitsBefore) << why();
    title = project + kTitleSuffix;
    EXPECT_TRUE(windowShown(title, 30000)) << why();
    EXPECT_TRUE(folder.log().contains(QStringLiteral("Not a regular file, not read"))) << notes().toStdString();
    quitAndCheckLog();
}

} // namespace
