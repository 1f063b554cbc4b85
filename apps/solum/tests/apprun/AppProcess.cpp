/*
 * Runs the real program from a temporary folder and follows it from outside, through its process
 * state, its log file and grabs of the screen. The folder prepares the program, its logger
 * configuration and its environment; a process keeps only a reference to that folder, so the
 * folder must outlive it. Waiting is polling: the whole log is read again, or the screen grabbed
 * again, until a condition holds or the time is up. When the program crashes, its core is looked
 * for in the private folders and read with gdb, so that the report carries the stacks.
 */
#include "AppProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QThread>

#include <iostream>

#include <sys/resource.h>

namespace AppRun {

namespace {

const QString kBacktrace = QStringLiteral("thread apply all bt 30");
// The thread a crash stopped comes first: a report cut short keeps it.
const QStringList kCrashedThreadFirst{QStringLiteral("-ex"), QStringLiteral("echo Thread that stopped:\\n"),
                                      QStringLiteral("-ex"), QStringLiteral("bt 40")};

// Runs the debugger in batch mode and keeps its thread and frame lines.
QString debuggerFrames(const QStringList &arguments)
{
    QProcess debugger;
    debugger.start(QStringLiteral("gdb"), QStringList{QStringLiteral("-batch")} + arguments);
    // Without gdb the report simply has no stacks.
    if (!debugger.waitForStarted(10000))
        return QString();
    // A debugger that hangs is killed after a minute, and what it printed until then is still
    // used.
    if (!debugger.waitForFinished(60000))
        debugger.kill();
    QStringList frames;
    // Drops gdb's notices about symbols and libraries. The heading echoed by kCrashedThreadFirst
    // passes because it too begins with "Thread ".
    for (const QString &line : QString::fromLocal8Bit(debugger.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Thread ")) || line.startsWith(QLatin1Char('#')))
            frames.append(line.left(300));
    return frames.join(QLatin1Char('\n'));
}

// A crash of the program leaves a core for its report. Raised for the
// program's start only: other tests stop programs of their own by a signal
// on purpose and want no core.
class CoreDumpsAllowed
{
public:
    CoreDumpsAllowed()
    {
        m_saved = getrlimit(RLIMIT_CORE, &m_limit) == 0;
        if (m_saved) {
            // A process may raise its soft limit up to the hard one without privileges. Where the
            // hard limit is 0, no core is written all the same.
            rlimit raised = m_limit;
            raised.rlim_cur = raised.rlim_max;
            setrlimit(RLIMIT_CORE, &raised);
        }
    }
    ~CoreDumpsAllowed()
    {
        if (m_saved)
            setrlimit(RLIMIT_CORE, &m_limit);
    }
    // A copy would set the limit back a second time, at a moment of its own.
    CoreDumpsAllowed(const CoreDumpsAllowed &) = delete;
    CoreDumpsAllowed &operator=(const CoreDumpsAllowed &) = delete;

private:
    rlimit m_limit{};
    bool m_saved = false;
};

} // namespace

AppFolder::AppFolder(bool copyProgram)
{
    const QString root = m_dir.path();
    QDir().mkpath(root + QStringLiteral("/home/Documents"));
    QDir().mkpath(root + QStringLiteral("/config"));
    QDir().mkpath(root + QStringLiteral("/runtime"));
    // The XDG base directory specification wants the runtime folder open to its owner alone.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_program = root + QStringLiteral("/HueloomApp");
    if (copyProgram)
        QFile::copy(QStringLiteral(HUELOOM_APP_PATH), m_program);
    else
        QFile::link(QStringLiteral(HUELOOM_APP_PATH), m_program);
    QFile config(root + QStringLiteral("/logger.properties"));
    if (config.open(QIODevice::WriteOnly)) {
        // mainLines() relies on this pattern: the level is padded to five characters, so a line
        // reads "DEBUG main - Creating X". The immediate flush lets log() see each line while the
        // program is still running.
        config.write("log4cplus.rootLogger=DEBUG, FILE\n"
                     "log4cplus.logger.UI.ActionManager=INFO\n"
                     "log4cplus.appender.FILE=log4cplus::FileAppender\n"
                     "log4cplus.appender.FILE.File="
                     + QFile::encodeName(logPath())
                     + "\n"
                       "log4cplus.appender.FILE.ImmediateFlush=true\n"
                       "log4cplus.appender.FILE.Append=true\n"
                       "log4cplus.appender.FILE.layout=log4cplus::PatternLayout\n"
                       "log4cplus.appender.FILE.layout.ConversionPattern=%-5p %c - %m%n\n");
    }
}

void AppFolder::addBuildFolders(bool withResources)
{
    const QString build = QFileInfo(QStringLiteral(HUELOOM_APP_PATH)).absolutePath();
    QFile::link(build + QStringLiteral("/qtplugins"), path() + QStringLiteral("/qtplugins"));
    if (withResources) {
        QDir().mkpath(path() + QStringLiteral("/Resources"));
        QFile::copy(build + QStringLiteral("/Resources/hueloomDefaults.ini"),
                    path() + QStringLiteral("/Resources/hueloomDefaults.ini"));
    }
}

void AppFolder::useShippedLogging()
{
    const QString build = QFileInfo(QStringLiteral(HUELOOM_APP_PATH)).absolutePath();
    // QFile::copy does not overwrite, so the test's own file has to go first.
    QFile::remove(path() + QStringLiteral("/logger.properties"));
    QFile::copy(build + QStringLiteral("/logger.properties"), path() + QStringLiteral("/logger.properties"));
}

QProcessEnvironment AppFolder::environment() const
{
    // Starts from the environment of the tests, so that the display and library paths stay valid;
    // only the entries below differ.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), path() + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path() + QStringLiteral("/runtime"));
    // What a program ended by the test leaves in its temporary folder (a new
    // project's folder) goes with this folder.
    QDir().mkpath(path() + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("TMPDIR"), path() + QStringLiteral("/tmp"));
    // Makes Mesa draw on the processor, so the pictures do not depend on a graphics card.
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    // The canvas window logs its menus, for finding entries by their text.
    environment.insert(QStringLiteral("HUELOOM_JOURNEY_MENUS"), QStringLiteral("1"));
    return environment;
}

QString AppFolder::log() const
{
    QFile file(logPath());
    // The file does not exist until the program's logger opens it. Callers that poll take the
    // empty string as "not yet".
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll());
}

static QStringList mainLines(const QString &log, const QString &verb)
{
    QStringList names;
    // With the multiline option ^ and $ match at every line, so "DEBUG main - Creating X" yields
    // "X". The verb goes into the pattern as it is, so it must hold no special characters.
    const QRegularExpression line(QStringLiteral("^DEBUG main - ") + verb + QStringLiteral(" (.+)$"),
                                  QRegularExpression::MultilineOption);
    auto it = line.globalMatch(log);
    while (it.hasNext())
        names.append(it.next().captured(1));
    return names;
}

QStringList AppFolder::created() const
{
    return mainLines(log(), QStringLiteral("Creating"));
}

QStringList AppFolder::destroyed() const
{
    return mainLines(log(), QStringLiteral("Destroying"));
}

AppProcess::AppProcess(const AppFolder &folder, const QStringList &arguments, const QProcessEnvironment &extra)
    : m_folder(folder)
{
    QProcessEnvironment environment = folder.environment();
    // Inserted last, so a test's own value replaces the folder's for the same name.
    for (const QString &key : extra.keys())
        environment.insert(key, extra.value(key));
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(folder.path());
    // The child takes the limit when it is forked, inside start().
    const CoreDumpsAllowed cores;
    m_process.start(folder.program(), arguments);
    m_process.waitForStarted(10000);
}

AppProcess::~AppProcess()
{
    // A program still running is killed and waited for, so that it does not go on writing into a
    // folder that is about to be removed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool AppProcess::waitForLog(const QString &text, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (m_folder.log().contains(text))
            return true;
        // The last lines may have been written between the check above and the program's end, so
        // the log is read once more before giving up.
        if (m_process.state() == QProcess::NotRunning)
            return m_folder.log().contains(text);
        // Serves as the pause between two looks at the log, and returns early when the program
        // ends.
        m_process.waitForFinished(50);
        QCoreApplication::processEvents();
    }
    return false;
}

// Gives the exit code, -1 when the program is still running after the time limit, or -2 when a
// signal ended it. SIGTERM itself counts as such a signal if the program does not handle it. A
// program that had already ended is not signalled, only judged.
int AppProcess::quit(int milliseconds)
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(milliseconds))
            return -1;
    }
    if (m_process.exitStatus() == QProcess::NormalExit)
        return m_process.exitCode();
    // Told here, where it is seen: most callers only compare the code.
    if (!m_crashReported) {
        // Set for the whole run: a second call gives -2 again without repeating the report.
        m_crashReported = true;
        std::cerr << "The program crashed as it ended: " << ending().toStdString() << std::endl;
    }
    return -2;
}

QString AppProcess::standardError()
{
    // Reading empties the process's buffer, so the bytes are gathered here and each call gives the
    // whole text. They are decoded only once joined, which keeps a character split between two
    // reads intact.
    m_stderr += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_stderr);
}

QString AppProcess::ending()
{
    // After a crash Qt keeps the signal's number as the exit code.
    const bool crashed = m_process.exitStatus() == QProcess::CrashExit;
    const QStringList lines = m_folder.log().trimmed().split(QLatin1Char('\n'));
    // The last three texts go in with a single arg() call, so a "%4" that happens to stand in the
    // error output is not taken for a placeholder. Of 40 log lines the report shows those from
    // index 25 on; of 8 it shows all.
    return QStringLiteral("%1 %2\n%3\nThe log ends:\n%4\n%5")
        .arg(crashed ? QStringLiteral("stopped by signal") : QStringLiteral("exit code"))
        .arg(m_process.exitCode())
        .arg(standardError().right(3000), lines.mid(qMax(0, lines.size() - 15)).join(QLatin1Char('\n')),
             crashed ? stacks() : QString());
}

QString AppProcess::stacks()
{
    // gdb attaches to the live process, holds it while it reads the stacks and lets go of it when
    // batch mode ends.
    if (m_process.state() == QProcess::Running)
        return debuggerFrames(
            {QStringLiteral("-p"), QString::number(m_process.processId()), QStringLiteral("-ex"), kBacktrace});
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::CrashExit)
        return QString();
    // The program works in its Documents folder; the core is named "core"
    // or "core.<pid>", as the system is set.
    // Read from the core once: the report at quit and the caller's both ask.
    if (m_coreStacks)
        return *m_coreStacks;
    // Set before the search, so that finding no core is remembered as well and the folders are not
    // searched again.
    m_coreStacks = QString();
    // Matches "core" and "core.1234", but not "core.txt".
    const QRegularExpression coreName(QStringLiteral("^core(\\.[0-9]+)?$"));
    for (const QString &folder : {m_folder.documents(), m_folder.path()}) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
            if (coreName.match(file.fileName()).hasMatch()) {
                // gdb takes the program and the core as its last two arguments and runs the -ex
                // commands after loading both. The first matching file ends the search.
                m_coreStacks = debuggerFrames(
                    kCrashedThreadFirst
                    + QStringList{QStringLiteral("-ex"), kBacktrace, m_folder.program(), file.filePath()});
                return *m_coreStacks;
            }
        }
    }
    return *m_coreStacks;
}

QImage grabScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Window 0 stands for the whole screen. Without a screen the image is null, and the functions
    // below then count nothing in it.
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

QString saveScreenshot(const QImage &image, const QString &name)
{
    const QString folder = QStringLiteral(HUELOOM_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

int distinctColours(const QImage &image, const QRect &region)
{
    QSet<QRgb> colours;
    // Clipping keeps pixel() inside the image; a region wholly outside it gives 0. Every second
    // pixel each way is looked at, so 100 by 100 pixels take 2500 looks.
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

int changedPixels(const QImage &a, const QImage &b, const QRect &region)
{
    int changed = 0;
    // Clipped to both pictures, so a pair of different sizes is compared only where they overlap.
    const QRect r = region.intersected(a.rect()).intersected(b.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++changed;
    return changed;
}

bool screenSettles(const QRect &region, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QImage last = grabScreen().copy(region);
    int still = 0;
    while (still < 2) {
        // Asked only while the picture is not yet still, so a success that comes in late counts.
        // The wait can run over the limit by one pause and one grab.
        if (timer.elapsed() > timeoutMs)
            return false;
        // Holding still is a span of time: no event says a picture is final.
        QThread::msleep(200);
        QImage now = grabScreen().copy(region);
        // Grabs A, B, B, B give 0, 1, 2 and end the loop; any difference starts the count again.
        // Whole images are compared here, not every second pixel.
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return true;
}

bool AppFolder::keysGoTo(int mark, const QString &receiver, int timeoutMs) const
{
    return waitFor(
        [&] {
            // What was logged before the step is cut off, and of the rest only the latest
            // announcement counts: a receiver that had the keys in between does not.
            const QString added = log().mid(mark);
            const int at = added.lastIndexOf(QLatin1String("Keys go to: "));
            if (at < 0)
                return false;
            QString line = added.mid(at, added.indexOf(QLatin1Char('\n'), at) - at);
            // The named control around the receiver is asked for by "in '",
            // so that a class or a name asked for is the receiver's own.
            const int around = line.indexOf(QLatin1String(" in '"));
            // For a line such as "Keys go to: TextInput in 'dialog'", asking for "dialog" fails
            // because the line is cut before " in '", while asking for "in 'dialog'" keeps it
            // whole and matches.
            if (around >= 0 && !receiver.startsWith(QLatin1String("in '")))
                line.truncate(around);
            return line.contains(receiver);
        },
        timeoutMs);
}

bool changesAndSettles(const QImage &before, const QRect &region, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The region is in screen coordinates, so the earlier picture has to be one of the whole
    // screen.
    if (!waitFor([&] { return changedPixels(before, grabScreen(), region) > 0; }, timeoutMs))
        return false;
    // Settling gets the time that is left, but at least a second, since it needs 400 ms at best.
    // With a limit of 10000 ms, a change seen after 2500 leaves 7500, and one seen after 9700
    // still gets 1000.
    return screenSettles(region, qMax(1000, timeoutMs - int(timer.elapsed())));
}

} // namespace AppRun
