// Starts HueloomApp as a user would (fresh settings, no files) and measures
// the time until its canvas window drew its first frame, and the program's
// resident memory at that moment. One iteration is one start and quit.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

// What the program logs when each window is up: the splash screen, then
// (at least two seconds later, as the splash stays that long) the canvas
// window's first frame.
const char *const kMarkers[] = {"Showing the splash screen", "First frame of qrc:/QML/Hueloom/Canvas/Window.qml"};

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void BM_StartToWindow(benchmark::State &state)
{
    const char *marker = kMarkers[state.range(0)];
    double memory = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        for (const char *folder : {"home/Documents", "config", "runtime"})
            QDir().mkpath(dir.filePath(QString::fromLatin1(folder)));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString program = dir.filePath(QStringLiteral("HueloomApp"));
        QFile::link(QStringLiteral(HUELOOM_APP_PATH), program);
        const QString log = dir.filePath(QStringLiteral("app.log"));
        QFile config(dir.filePath(QStringLiteral("logger.properties")));
        config.open(QIODevice::WriteOnly);
        config.write("log4cplus.rootLogger=WARN, FILE\nlog4cplus.logger.UI.QML.WindowController=DEBUG\n"
                     "log4cplus.logger.UI.ApplicationController=DEBUG\n"
                     "log4cplus.appender.FILE=log4cplus::FileAppender\nlog4cplus.appender.FILE.ImmediateFlush=true\n"
                     "log4cplus.appender.FILE.File="
                     + QFile::encodeName(log) + "\n");
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));

        QProcess process;
        process.setProcessEnvironment(environment);
        // Nothing here reads the program's output: a full pipe would stop it
        // from quitting.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, QStringList());
        bool shown = false;
        while (!shown && timer.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
            QFile file(log);
            shown = file.open(QIODevice::ReadOnly) && file.readAll().contains(marker);
            if (!shown)
                QThread::msleep(5);
        }
        const double seconds = double(timer.nsecsElapsed()) * 1e-9;
        if (!shown) {
            state.SkipWithError("the program showed no window");
            process.kill();
            process.waitForFinished();
            break;
        }
        state.SetIterationTime(seconds);
        memory = residentMegabytes(process.processId());
        process.terminate();
        process.waitForFinished(30000);
    }
    state.counters["RSS_MB"] = memory;
}

} // namespace

// 0: the splash screen, 1: the canvas window.
BENCHMARK(BM_StartToWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
