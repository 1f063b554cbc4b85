// What a user waits for in the canvas window of the real program, opened on
// the product's sample: from the process's start until the screen shows the
// sheet (the peer's own start beside it, with the CPU time of the whole
// start), from a click on the artwork until the screen shows its selection, from Alt+] until the artwork shows the next variation, and
// from a double click on the 3D item until the edit mode shows. The peer is
// a plain Qt Widgets window of the same size, in a process of its own, that
// paints the same sheet (the sample's exported pictures, one per variation)
// with QPainter at the same place, a selection frame with handles on a click
// and the next variation on Alt+]. Both get the same X test events and are
// timed the same way, from the event to the first screen read back that
// differs in the watched area; the two alternate in each round and the
// counter "ratio" is the program's median over the peer's. Beside each time
// stand the CPU time its process spent on the step (from the event until the
// screen stood still again) and the load average then. The run is pinned to
// four cores and llvmpipe told to use four threads, so that the figures do
// not follow how idle the machine's other cores are. Run it on a 1920x1080
// screen (HUELOOM_XVFB_SCREEN=1920x1080x24), where the program's window is
// 1712x872.
#include "../common/MachineLoad.h"
#include "AppBenchmarkSupport.h"
#include "XInput.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString kTitleSuffix = QStringLiteral(" - Hueloom");
const char *const kProjectShown = "First frame with the opened canvas project";
const QSizeF kSheetSize(1240, 874);
const QRectF kArtwork(48, 150, 520, 520);
const QRectF kProduct(616, 150, 576, 324);

// The sample project and its exported pictures (kept beside it for the
// peer), built once by the script runner as the tests build it.
struct Sample
{
    QString project;
    QStringList pictures;
};

const Sample &sample()
{
    static QTemporaryDir folder;
    static QTemporaryDir kept;
    static Sample built;
    if (built.project.isEmpty() && folder.isValid() && kept.isValid())
        built.project = buildSampleProject(folder.path(), [](const QDir &exported) {
            for (const QString &name : exported.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
                const QString copy = kept.filePath(name);
                if (QFile::copy(exported.filePath(name), copy))
                    built.pictures.append(copy);
            }
        });
    return built;
}

// The four cores the program and the peer run on, and the llvmpipe threads
// to match; this process, which reads the screen all the time a step lasts,
// keeps to the cores left when there are any.
cpu_set_t measuredCores;
bool measuredCoresChosen = false;

void chooseCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    CPU_ZERO(&measuredCores);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    cpu_set_t rest = allowed;
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 4; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &measuredCores);
            CPU_CLR(cpu, &rest);
            ++taken;
        }
    }
    measuredCoresChosen = taken > 0;
    if (CPU_COUNT(&rest) > 0)
        sched_setaffinity(0, sizeof rest, &rest);
    qputenv("LP_NUM_THREADS", QByteArray::number(taken));
    fprintf(stderr, "the program and the peer run on %d cores, LP_NUM_THREADS=%d, the screen reads on %d others\n",
            taken, taken, CPU_COUNT(&rest));
}

// Every thread the process has so far; the ones it starts later take the
// cores of the thread that starts them.
void pin(qint64 pid)
{
    if (!measuredCoresChosen || pid <= 0)
        return;
    const QStringList threads
        = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads)
        sched_setaffinity(pid_t(thread.toLongLong()), sizeof measuredCores, &measuredCores);
}

// The CPU milliseconds a process has spent, all its threads, those that
// ended too; -1 when it cannot be read.
double cpuMs(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = file.readAll();
    // The command's name may hold blanks: the fields count from its end.
    const int end = line.lastIndexOf(')');
    if (end < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    // utime and stime are fields 14 and 15, 12 and 13 after the state.
    if (fields.size() < 13)
        return -1;
    const double ticks = double(fields.at(11).toLongLong() + fields.at(12).toLongLong());
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// X test events without the waits the journeys' input adds after each.
class Fake
{
public:
    Fake()
        : m_display(XOpenDisplay(nullptr))
        , m_library(dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        if (m_library) {
            m_key = reinterpret_cast<Key>(dlsym(m_library, "XTestFakeKeyEvent"));
            m_motion = reinterpret_cast<Motion>(dlsym(m_library, "XTestFakeMotionEvent"));
            m_button = reinterpret_cast<Button>(dlsym(m_library, "XTestFakeButtonEvent"));
        }
    }
    ~Fake()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_library)
            dlclose(m_library);
    }
    bool isValid() const { return m_display && m_key && m_motion && m_button; }
    void move(QPoint at)
    {
        m_motion(m_display, -1, at.x(), at.y(), CurrentTime);
        XFlush(m_display);
    }
    void click(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            m_button(m_display, 1, True, CurrentTime);
            m_button(m_display, 1, False, CurrentTime);
        }
        XFlush(m_display);
    }
    // Alt+]
    void nextVariation()
    {
        const unsigned alt = XKeysymToKeycode(m_display, XStringToKeysym("Alt_L"));
        const unsigned bracket = XKeysymToKeycode(m_display, XStringToKeysym("bracketright"));
        m_key(m_display, alt, True, CurrentTime);
        m_key(m_display, bracket, True, CurrentTime);
        m_key(m_display, bracket, False, CurrentTime);
        m_key(m_display, alt, False, CurrentTime);
        XFlush(m_display);
    }

private:
    using Key = int (*)(Display *, unsigned int, Bool, unsigned long);
    using Motion = int (*)(Display *, int, int, int, unsigned long);
    using Button = int (*)(Display *, unsigned int, Bool, unsigned long);
    Display *m_display;
    void *m_library;
    Key m_key = nullptr;
    Motion m_motion = nullptr;
    Button m_button = nullptr;
};

QImage grab(const QRect &area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Until the area shows the same picture for a while, with this process's
// events handled meanwhile.
bool settle(const QRect &area, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    QImage last = grab(area);
    QElapsedTimer still;
    still.start();
    while (timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
        const QImage now = grab(area);
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() > 400) {
            return true;
        }
    }
    return false;
}

// Milliseconds from the act to the first read-back of the area that
// differs from before it (or that done accepts); -1 after the time-out.
double until(const QRect &area, const std::function<void()> &act,
             const std::function<bool(const QImage &, const QImage &)> &done, int timeoutMs = 30000)
{
    const QImage before = grab(area);
    QElapsedTimer timer;
    timer.start();
    act();
    while (timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        const QImage now = grab(area);
        if (done(before, now))
            return double(timer.nsecsElapsed()) * 1e-6;
    }
    return -1;
}

bool differs(const QImage &before, const QImage &now)
{
    return before != now;
}

// The program, started on the sample with fresh settings.
class Program
{
public:
    bool start(const QString &project)
    {
        const QString program = prepareFreshStart(m_dir, m_process);
        const QString log = m_dir.filePath(QStringLiteral("app.log"));
        m_started.start();
        m_process.start(program, {project});
        m_process.waitForStarted();
        pin(m_process.processId());
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000 && m_process.state() != QProcess::NotRunning) {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(kProjectShown))
                break;
            QThread::msleep(20);
        }
        // The project's name reaches the window's title a little after the
        // first frame is logged: the title is waited for, not read once.
        while (timer.elapsed() < 60000 && m_process.state() != QProcess::NotRunning) {
            m_frame = m_input.frameOfWindowTitled(kTitleSuffix);
            if (!m_frame.isEmpty())
                break;
            QThread::msleep(20);
        }
        if (m_frame.isEmpty()) {
            QFile file(log);
            file.open(QIODevice::ReadOnly);
            fprintf(stderr, "no window titled so (%s); the program logged:\n%s\n",
                    qPrintable(m_input.windowTitles().join(QStringLiteral(", "))), file.readAll().constData());
        }
        return m_process.state() == QProcess::Running && !m_frame.isEmpty() && m_input.focusWindowTitled(kTitleSuffix);
    }
    ~Program()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QRect frame() const { return m_frame; }
    bool focus() { return m_input.focusWindowTitled(kTitleSuffix); }
    qint64 pid() const { return m_process.processId(); }
    // Milliseconds since the process was asked to start.
    double sinceStart() const { return double(m_started.nsecsElapsed()) * 1e-6; }

private:
    QTemporaryDir m_dir;
    QElapsedTimer m_started;
    QProcess m_process;
    AppRun::XInput m_input;
    QRect m_frame;
};

// Where the sheet lies in a picture of the program's window: the box of the
// sheet's white margin round the title, found once from the screen.
QRectF sheetIn(const QImage &window)
{
    // The title's band is the sheet's only wide white run at its top; the
    // sheet's left and right edges are where the first row of white runs.
    int bestRow = -1;
    int bestLeft = 0;
    int bestRight = 0;
    for (int y = 0; y < window.height() && bestRow < 0; ++y) {
        int run = 0;
        for (int x = 0; x < window.width(); ++x) {
            const QRgb p = window.pixel(x, y);
            if (qRed(p) > 250 && qGreen(p) > 250 && qBlue(p) > 250) {
                if (++run > window.width() / 3) {
                    int left = x - run + 1;
                    int right = x;
                    while (right + 1 < window.width() && qRed(window.pixel(right + 1, y)) > 250
                           && qGreen(window.pixel(right + 1, y)) > 250 && qBlue(window.pixel(right + 1, y)) > 250)
                        ++right;
                    bestRow = y;
                    bestLeft = left;
                    bestRight = right;
                    break;
                }
            } else {
                run = 0;
            }
        }
    }
    if (bestRow < 0)
        return QRectF();
    const double width = bestRight - bestLeft + 1;
    return QRectF(bestLeft, bestRow, width, width * kSheetSize.height() / kSheetSize.width());
}

QRect onScreen(const QRect &frame, const QRectF &sheet, const QRectF &item)
{
    const double scale = sheet.width() / kSheetSize.width();
    return QRectF(frame.topLeft() + sheet.topLeft() + item.topLeft() * scale, item.size() * scale).toAlignedRect();
}

// The plain program: the sheet's pictures painted where the program shows
// the sheet, a selection frame on a click on the artwork.
class PeerWindow : public QWidget
{
public:
    PeerWindow(const QList<QImage> &pictures, const QRectF &sheet)
        : m_pictures(pictures)
        , m_sheet(sheet)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(200, 200, 200));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(m_sheet, m_pictures.at(m_variation));
        if (!m_selected)
            return;
        const double scale = m_sheet.width() / kSheetSize.width();
        const QRectF box(m_sheet.topLeft() + kArtwork.topLeft() * scale, kArtwork.size() * scale);
        painter.setPen(QPen(QColor(30, 120, 230), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        painter.setBrush(Qt::white);
        for (const QPointF &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight(),
                                      QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()),
                                      QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y())})
            painter.drawRect(QRectF(corner - QPointF(4, 4), QSizeF(8, 8)));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        const double scale = m_sheet.width() / kSheetSize.width();
        const QRectF box(m_sheet.topLeft() + kArtwork.topLeft() * scale, kArtwork.size() * scale);
        m_selected = box.contains(event->pos());
        update();
    }
    // Hidden, it starts its next round as the program does after the click
    // beside the sheet: nothing selected.
    void hideEvent(QHideEvent *) override { m_selected = false; }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_BracketRight && (event->modifiers() & Qt::AltModifier)) {
            m_variation = (m_variation + 1) % m_pictures.size();
            update();
        }
    }

private:
    QList<QImage> m_pictures;
    QRectF m_sheet;
    int m_variation = 0;
    bool m_selected = false;
};

const char *const kPeerOption = "--plain-peer";

QString rectText(const QRectF &rect)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rect.x(), 0, 'g', 17)
        .arg(rect.y(), 0, 'g', 17)
        .arg(rect.width(), 0, 'g', 17)
        .arg(rect.height(), 0, 'g', 17);
}

QRectF rectFrom(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QRectF();
    return QRectF(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble());
}

// The peer in a process of its own, as the program has one: its CPU time is
// then its own, not the screen reads'. It shows and hides on a line on its
// input and answers once the screen has it.
class Peer
{
public:
    Peer(const QStringList &pictures, const QRectF &sheet, const QRect &geometry)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        QStringList{QString::fromLatin1(kPeerOption), rectText(geometry), rectText(sheet)} + pictures);
        m_process.waitForStarted();
        pin(m_process.processId());
        m_ready = answer("ready");
    }
    ~Peer()
    {
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool isReady() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }
    bool show(bool shown)
    {
        m_process.write(shown ? "show\n" : "hide\n");
        return answer(shown ? "shown" : "hidden");
    }

private:
    bool answer(const char *word)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(1000))
                continue;
            if (m_process.readLine().trimmed() == word)
                return true;
        }
        return false;
    }
    QProcess m_process;
    bool m_ready = false;
};

// The peer process's side: the window, driven by lines on its input.
int runPeer(QApplication &application, const QStringList &arguments)
{
    const int at = arguments.indexOf(QString::fromLatin1(kPeerOption));
    const QRect geometry = rectFrom(arguments.value(at + 1)).toRect();
    const QRectF sheet = rectFrom(arguments.value(at + 2));
    QList<QImage> pictures;
    for (const QString &path : arguments.mid(at + 3))
        pictures.append(QImage(path).convertToFormat(QImage::Format_RGB32));
    if (geometry.isEmpty() || sheet.isEmpty() || pictures.isEmpty())
        return 1;
    PeerWindow window(pictures, sheet);
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(geometry);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[256];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            application.quit();
            return;
        }
        pending.append(buffer, size_t(count));
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "show") {
                window.show();
                window.raise();
                window.activateWindow();
                window.repaint();
                QCoreApplication::processEvents();
                std::cout << "shown" << std::endl;
            } else if (line == "hide") {
                window.hide();
                QCoreApplication::processEvents();
                std::cout << "hidden" << std::endl;
            } else if (line == "quit") {
                application.quit();
            }
        }
    });
    std::cout << "ready" << std::endl;
    return application.exec();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One side's figures for one step: the time to the screen, the CPU time
// of its process, and the load average when the step began.
struct Side
{
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<double> load;
    void add(double time, double cpu, double loadNow)
    {
        ms.push_back(time);
        cpuMs.push_back(cpu);
        load.push_back(loadNow);
    }
};

void report(benchmark::State &state, const Side &program, const Side &peer)
{
    auto put = [&](const char *name, const std::vector<double> &values) {
        if (values.empty())
            return;
        state.counters[std::string(name) + "_min_ms"] = *std::min_element(values.begin(), values.end());
        state.counters[std::string(name) + "_median_ms"] = median(values);
        state.counters[std::string(name) + "_max_ms"] = *std::max_element(values.begin(), values.end());
    };
    put("program", program.ms);
    put("peer", peer.ms);
    if (!peer.ms.empty() && median(peer.ms) > 0)
        state.counters["ratio"] = median(program.ms) / median(peer.ms);
    if (!program.cpuMs.empty())
        state.counters["program_cpu_median_ms"] = median(program.cpuMs);
    if (!peer.cpuMs.empty())
        state.counters["peer_cpu_median_ms"] = median(peer.cpuMs);
    std::vector<double> loads = program.load;
    loads.insert(loads.end(), peer.load.begin(), peer.load.end());
    if (!loads.empty()) {
        state.counters["load_min"] = *std::min_element(loads.begin(), loads.end());
        state.counters["load_max"] = *std::max_element(loads.begin(), loads.end());
    }
}

struct Scene
{
    Program program;
    QRect frame;
    QRect artwork;
    QRect product;
    QPoint empty;
    std::unique_ptr<Peer> peer;
};

// The program on the sample, and beside it (on the same place of the
// screen, raised in turn) the peer.
bool setUp(benchmark::State &state, Scene &scene)
{
    const Sample &built = sample();
    if (built.project.isEmpty() || built.pictures.isEmpty()) {
        state.SkipWithError("the script runner built no sample project");
        return false;
    }
    if (!scene.program.start(built.project)) {
        state.SkipWithError("the program showed no window on the sample");
        return false;
    }
    scene.frame = scene.program.frame();
    QImage window;
    QRectF sheet;
    QElapsedTimer timer;
    timer.start();
    while (sheet.isEmpty() && timer.elapsed() < 30000) {
        window = grab(scene.frame);
        sheet = sheetIn(window);
    }
    if (sheet.isEmpty()) {
        state.SkipWithError("no sheet found on the program's window");
        window.save(QStringLiteral("AppInputBenchmarkNoSheet.png"));
        return false;
    }
    scene.artwork = onScreen(scene.frame, sheet, kArtwork).adjusted(-12, -12, 12, 12);
    scene.product = onScreen(scene.frame, sheet, kProduct);
    if (!settle(scene.artwork)) {
        state.SkipWithError("the artwork never stood still");
        return false;
    }
    grab(scene.frame).save(QStringLiteral("AppInputBenchmarkOpened.png"));
    // Beside the sheet, on the canvas.
    scene.empty = scene.frame.topLeft() + QPoint(int(sheet.left()) / 2 + 4, int(sheet.bottom()) - 10);
    scene.peer = std::make_unique<Peer>(built.pictures, sheet, scene.frame);
    if (!scene.peer->isReady()) {
        state.SkipWithError("the plain peer did not start");
        return false;
    }
    return true;
}

void showPeer(Scene &scene, bool shown)
{
    scene.peer->show(shown);
    if (!shown)
        scene.program.focus();
    settle(scene.artwork);
}

// A benchmark that alternates the program and the peer: the X test events,
// the scene and each side's times.
struct Alternating
{
    Scene scene;
    Fake fake;
    Side program;
    Side peer;
    const char *step = "";

    // False, with the error given, when the events or the scene cannot be had.
    bool setUp(benchmark::State &state)
    {
        if (!fake.isValid()) {
            state.SkipWithError("no X test extension");
            return false;
        }
        return ::setUp(state, scene);
    }

    // The milliseconds from `act` until the artwork differs, and the CPU
    // time the shown side's process spent until the artwork stood still
    // again, kept for that side; false, with the error given and the screen
    // saved, when nothing was drawn.
    bool time(benchmark::State &state, bool plain, const std::function<void()> &act, const char *error,
              const QString &shot)
    {
        const qint64 pid = plain ? scene.peer->pid() : scene.program.pid();
        const double load = loadAverage();
        const double cpuBefore = cpuMs(pid);
        const double ms = until(scene.artwork, act, differs);
        if (ms < 0) {
            state.SkipWithError(error);
            grab(scene.frame).save(shot);
            return false;
        }
        settle(scene.artwork);
        const double cpu = cpuMs(pid) - cpuBefore;
        (plain ? peer : program).add(ms, cpu, load);
        fprintf(stderr, "%s %s: %.1f ms, %.0f CPU ms, load %.2f\n", step, plain ? "plain" : "program", ms, cpu, load);
        return true;
    }
};

void BM_ClickToSelectionVsPlain(benchmark::State &state)
{
    Alternating run;
    if (!run.setUp(state))
        return;
    Scene &scene = run.scene;
    Fake &fake = run.fake;
    run.step = "click";
    const QPoint onArtwork = scene.artwork.center();
    for (auto _ : state) {
        for (const bool plain : {false, true}) {
            showPeer(scene, plain);
            // The pointer rests on the artwork first: its hover is no part of
            // the click.
            fake.move(scene.empty);
            fake.click();
            settle(scene.artwork);
            fake.move(onArtwork);
            settle(scene.artwork);
            if (!run.time(
                    state, plain, [&] { fake.click(); }, "the selection was not drawn",
                    QStringLiteral("AppInputBenchmarkNoSelection.png")))
                return;
            if (run.program.ms.size() == 1 && !plain)
                grab(scene.frame).save(QStringLiteral("AppInputBenchmarkSelected.png"));
        }
        state.SetIterationTime(run.program.ms.back() * 1e-3);
    }
    showPeer(scene, false);
    report(state, run.program, run.peer);
}

void BM_NextVariationVsPlain(benchmark::State &state)
{
    Alternating run;
    if (!run.setUp(state))
        return;
    Scene &scene = run.scene;
    Fake &fake = run.fake;
    run.step = "variation";
    // Nothing selected, the pointer off the sheet. The sheet opens on its
    // working variation, which shows the first stored one: the first step
    // selects that one and changes nothing on the screen.
    fake.move(scene.empty);
    fake.click();
    settle(scene.artwork);
    fake.nextVariation();
    settle(scene.artwork);
    for (auto _ : state) {
        for (const bool plain : {false, true}) {
            showPeer(scene, plain);
            fake.move(scene.empty);
            settle(scene.artwork);
            if (!run.time(
                    state, plain, [&] { fake.nextVariation(); }, "the next variation was not drawn",
                    QStringLiteral("AppInputBenchmarkNoVariation.png")))
                return;
        }
        state.SetIterationTime(run.program.ms.back() * 1e-3);
    }
    grab(scene.frame).save(QStringLiteral("AppInputBenchmarkVariation.png"));
    report(state, run.program, run.peer);
}

// The share of an area's pixels darker than the canvas's light grey.
double darkShare(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 90 ? 1 : 0;
    return image.isNull() ? 0 : double(dark) / double(image.width() * image.height());
}

// A fresh program each round: the edit mode is entered from the canvas.
void BM_DoubleClickToEditMode(benchmark::State &state)
{
    Fake fake;
    if (!fake.isValid()) {
        state.SkipWithError("no X test extension");
        return;
    }
    Side program;
    for (auto _ : state) {
        Scene scene;
        if (!setUp(state, scene))
            return;
        // Where the edit mode's dark viewer shows beside the project.
        const QRect edge(scene.frame.x() + scene.frame.width() / 100, scene.frame.y() + scene.frame.height() / 5,
                         scene.frame.width() / 25, scene.frame.height() * 3 / 5);
        fake.move(scene.product.center());
        settle(scene.product);
        const double load = loadAverage();
        const double cpuBefore = cpuMs(scene.program.pid());
        const double ms = until(
            edge, [&] { fake.click(2); }, [](const QImage &, const QImage &now) { return darkShare(now) > 0.9; },
            60000);
        if (ms < 0) {
            state.SkipWithError("the edit mode did not show");
            grab(scene.frame).save(QStringLiteral("AppInputBenchmarkNoEditMode.png"));
            return;
        }
        state.SetIterationTime(ms * 1e-3);
        settle(edge);
        const double cpu = cpuMs(scene.program.pid()) - cpuBefore;
        program.add(ms, cpu, load);
        fprintf(stderr, "edit mode program: %.1f ms, %.0f CPU ms, load %.2f\n", ms, cpu, load);
        grab(scene.frame).save(QStringLiteral("AppInputBenchmarkEditMode.png"));
    }
    report(state, program, Side());
}

// A fresh program each round, from its process's start to the screen showing
// the sample's sheet; then, on the same place once that window went, the
// peer from its process's start to its sheet on the screen.
void BM_StartToSheetVsPlain(benchmark::State &state)
{
    const Sample &built = sample();
    if (built.project.isEmpty() || built.pictures.isEmpty()) {
        state.SkipWithError("the script runner built no sample project");
        return;
    }
    Side program;
    Side peer;
    auto sheetShown = [](const QRect &frame) { return !sheetIn(grab(frame)).isEmpty(); };
    for (auto _ : state) {
        QRect frame;
        QRectF sheet;
        {
            const double load = loadAverage();
            Program started;
            if (!started.start(built.project)) {
                state.SkipWithError("the program showed no window on the sample");
                return;
            }
            frame = started.frame();
            while (sheet.isEmpty() && started.sinceStart() < 60000)
                sheet = sheetIn(grab(frame));
            const double ms = started.sinceStart();
            if (sheet.isEmpty()) {
                state.SkipWithError("no sheet found on the program's window");
                return;
            }
            const double cpu = cpuMs(started.pid());
            program.add(ms, cpu, load);
            state.SetIterationTime(ms * 1e-3);
            fprintf(stderr, "start program: %.1f ms, %.0f CPU ms, load %.2f\n", ms, cpu, load);
        }
        QElapsedTimer gone;
        gone.start();
        while (sheetShown(frame) && gone.elapsed() < 10000)
            QThread::msleep(5);
        const double load = loadAverage();
        QElapsedTimer timer;
        timer.start();
        Peer plain(built.pictures, sheet, frame);
        if (!plain.isReady() || !plain.show(true)) {
            state.SkipWithError("the plain peer did not start");
            return;
        }
        while (!sheetShown(frame) && timer.elapsed() < 30000) { }
        const double ms = double(timer.nsecsElapsed()) * 1e-6;
        const double cpu = cpuMs(plain.pid());
        peer.add(ms, cpu, load);
        fprintf(stderr, "start plain: %.1f ms, %.0f CPU ms, load %.2f\n", ms, cpu, load);
    }
    report(state, program, peer);
}

} // namespace

BENCHMARK(BM_StartToSheetVsPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ClickToSelectionVsPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_NextVariationVsPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_DoubleClickToEditMode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kPeerOption) == 0) {
            QApplication application(argc, argv);
            return runPeer(application, QCoreApplication::arguments());
        }
    }
    chooseCores();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
