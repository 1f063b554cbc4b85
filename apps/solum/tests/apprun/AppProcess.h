#pragma once

// Runs the real program in a private home, settings and runtime folder, with
// a logger configuration that writes everything at DEBUG to a file.

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <optional>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "[" << list.join(QStringLiteral(", ")).toStdString() << "]";
}

namespace AppRun {

// A folder that holds what the program finds beside itself when it is called
// through a link there (its log configuration), and its private folders.
class AppFolder
{
public:
    // copyProgram: a real copy of the program, so that "Resources", "qml" and
    // "qtplugins" beside it are the test's own (none unless added).
    explicit AppFolder(bool copyProgram = false);

    QString path() const { return m_dir.path(); }
    QString program() const { return m_program; }
    QString logPath() const { return m_dir.path() + QStringLiteral("/app.log"); }
    QString documents() const { return m_dir.path() + QStringLiteral("/home/Documents"); }
    QString settingsFile() const { return m_dir.path() + QStringLiteral("/config/The Oberline/Hueloom.conf"); }
    QProcessEnvironment environment() const;
    QString log() const;
    // Waits until the keys go to the receiver (a part of its class or its
    // name, or "in '<name>'" for the named control around it), as logged
    // past the log's first mark characters (its size before the step).
    bool keysGoTo(int mark, const QString &receiver, int timeoutMs = 10000) const;
    // ... to a text field, input or editor of a dialog.
    bool fieldTakesKeys(int mark) const { return keysGoTo(mark, QStringLiteral("Text")); }
    // ... to the selected item's handle, which hands them to a text item
    // being edited.
    bool itemTakesKeys(int mark) const { return keysGoTo(mark, QStringLiteral("'transformHandleFocus'")); }
    // The "main" lines "Creating X" / "Destroying X" in log order.
    QStringList created() const;
    QStringList destroyed() const;
    // Links "qtplugins" and copies "Resources" of the build next to a copied
    // program.
    void addBuildFolders(bool withResources);
    // Puts the logging configuration the program ships with in place of the
    // test's: warnings and errors on standard error, no log file.
    void useShippedLogging();

private:
    QTemporaryDir m_dir;
    QString m_program;
};

// One run of the program.
class AppProcess
{
public:
    AppProcess(const AppFolder &folder, const QStringList &arguments,
               const QProcessEnvironment &extra = QProcessEnvironment());
    ~AppProcess();

    QProcess &process() { return m_process; }
    // Waits until the log holds the text; false after the time limit.
    bool waitForLog(const QString &text, int milliseconds = 60000);
    // Asks the program to quit as the system does (SIGTERM) and waits.
    int quit(int milliseconds = 60000);
    QString standardError();
    // How the program ended (its exit code, or the signal that stopped it),
    // with its standard error, the log's last lines and, after a crash, the
    // stacks.
    QString ending();
    // Every thread's stack of the running program, or of a crashed one from
    // its core, for the report of a run that stopped where it should not;
    // empty when it ended normally, left no core or no debugger is installed.
    QString stacks();

private:
    const AppFolder &m_folder;
    QProcess m_process;
    bool m_crashReported = false;
    std::optional<QString> m_coreStacks;
    QByteArray m_stderr;
};

// The whole screen of the tests' X server.
QImage grabScreen();
// Saves into the build folder's screenshot folder; returns the path.
QString saveScreenshot(const QImage &image, const QString &name);
// Whether the region holds more than a handful of colours (a drawn window,
// not an empty or black one).
int distinctColours(const QImage &image, const QRect &region);
// How many pixels (every second one each way) differ between two pictures.
int changedPixels(const QImage &a, const QImage &b, const QRect &region);
// Waits until the screen holds still in the region: the same picture over
// three grabs 200 ms apart. False when it still changes after timeoutMs (a
// blinking text cursor keeps it changing).
bool screenSettles(const QRect &region, int timeoutMs = 5000);

// Waits until the region differs from before (a picture taken before an
// action) and then holds still. False when it never changed.
bool changesAndSettles(const QImage &before, const QRect &region, int timeoutMs = 10000);

// Whether the condition holds, asked every pollMs until timeoutMs passed.
// Not QTest::qWaitFor: that asks every 10 ms, and most conditions here grab
// and compare the whole screen, which at that rate would load the machine
// the program under test runs on.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs, int pollMs = 100)
{
    // The answer that ended the wait is the one given: a picture asked for
    // again may already show the next frame.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (condition())
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(pollMs);
    }
}

} // namespace AppRun
