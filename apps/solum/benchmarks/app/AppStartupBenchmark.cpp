// Starts HueloomApp as a user would (fresh settings) and measures the time
// until its splash screen shows, until its canvas window drew its first
// frame, and - started on the sample project the script runner builds -
// until the window drew the opened project; with the program's resident
// memory at that moment. One iteration is one start and quit; the
// repetitions give the minimum, median and maximum.
#include "AppBenchmarkSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <vector>

namespace {

// What the program logs when each window is up: the splash screen, then
// (at least two seconds later, as the splash stays that long) the canvas
// window's first frame, then the first frame that shows the project the
// program was started on.
const char *const kSplashShown = "Showing the splash screen";
const char *const kWindowShown = "First frame of qrc:/QML/Hueloom/Canvas/Window.qml";
const char *const kProjectShown = "First frame with the opened canvas project";
const char *const kMarkers[] = {kSplashShown, kWindowShown, kProjectShown};

// The product's sample canvas project, built once by the script runner as
// the tests build it; empty when it could not be built.
QString sampleProject()
{
    static QTemporaryDir folder;
    static QString project;
    if (project.isEmpty() && folder.isValid())
        project = buildSampleProject(folder.path());
    return project;
}

// The milliseconds of the first log line holding the text, or -1.
qint64 loggedAt(const QByteArray &log, const char *text)
{
    const int at = log.indexOf(text);
    if (at < 0)
        return -1;
    const int start = log.lastIndexOf('\n', at) + 1;
    return log.mid(start, log.indexOf(' ', start) - start).toLongLong();
}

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
    const bool onSample = marker == kProjectShown;
    const QString sample = onSample ? sampleProject() : QString();
    if (onSample && sample.isEmpty()) {
        state.SkipWithError("the script runner built no sample project");
        return;
    }
    double memory = 0;
    double afterSplash = 0;
    double opening = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        QProcess process;
        const QString program = prepareFreshStart(dir, process);
        const QString log = dir.filePath(QStringLiteral("app.log"));
        QElapsedTimer timer;
        timer.start();
        process.start(program, onSample ? QStringList(sample) : QStringList());
        bool shown = false;
        QByteArray logged;
        while (!shown && timer.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
            QFile file(log);
            logged = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            shown = logged.contains(marker);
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
        // From the moment the splash may go to the canvas window's first
        // frame, and from that frame to the opened project's, by the
        // program's own clock.
        const qint64 mayGo = loggedAt(logged, "The splash screen may go");
        const qint64 window = loggedAt(logged, kWindowShown);
        if (mayGo >= 0 && window >= 0)
            afterSplash = double(window - mayGo) * 1e-3;
        const qint64 project = loggedAt(logged, kProjectShown);
        if (project >= 0 && window >= 0)
            opening = double(project - window) * 1e-3;
        process.terminate();
        // A program that asks before it quits (the sample reads as changed)
        // is ended: its answer is no part of the measurement.
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
        }
    }
    state.counters["RSS_MB"] = memory;
    if (state.range(0) >= 1)
        state.counters["window_after_splash_s"] = afterSplash;
    if (onSample)
        state.counters["project_after_window_s"] = opening;
}

double minimum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double maximum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

// 0: the splash screen, 1: the canvas window, 2: the sample project in it.
BENCHMARK(BM_StartToWindow)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->ReportAggregatesOnly(true);
