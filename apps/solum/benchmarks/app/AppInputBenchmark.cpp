// What a user waits for in the canvas window of the real program, opened on
// the product's sample: from a click on the artwork until the screen shows
// its selection, from Alt+] until the artwork shows the next variation, and
// from a double click on the 3D item until the edit mode shows. The peer is
// a plain Qt Widgets window of the same size in this process that paints the
// same sheet (the sample's exported pictures, one per variation) with
// QPainter at the same place, a selection frame with handles on a click and
// the next variation on Alt+]. Both get the same X test events and are timed
// the same way, from the event to the first screen read back that differs in
// the watched area; the two alternate in each round and the counter "ratio"
// is the program's median over the peer's. Run it on a 1920x1080 screen
// (HUELOOM_XVFB_SCREEN=1920x1080x24), where the program's window is 1712x872.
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

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kTitleSuffix = QStringLiteral(" - Hueloom");
const char *const kProjectShown = "First frame with the opened canvas project";
const QSizeF kSheetSize(1240, 874);
const QRectF kArtwork(48, 150, 520, 520);
const QRectF kProduct(616, 150, 576, 324);

// The sample project and its exported pictures, built once by the script
// runner as the tests build it.
struct Sample
{
    QString project;
    QList<QImage> pictures;
};

const Sample &sample()
{
    static QTemporaryDir folder;
    static Sample built;
    if (built.project.isEmpty() && folder.isValid())
        built.project = buildSampleProject(folder.path(), [](const QDir &exported) {
            for (const QString &name : exported.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
                built.pictures.append(QImage(exported.filePath(name)).convertToFormat(QImage::Format_RGB32));
        });
    return built;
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
        m_process.start(program, {project});
        m_process.waitForStarted();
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

private:
    QTemporaryDir m_dir;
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
class Peer : public QWidget
{
public:
    Peer(const QList<QImage> &pictures, const QRectF &sheet)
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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(benchmark::State &state, const std::vector<double> &program, const std::vector<double> &peer)
{
    auto put = [&](const char *name, const std::vector<double> &values) {
        if (values.empty())
            return;
        state.counters[std::string(name) + "_min_ms"] = *std::min_element(values.begin(), values.end());
        state.counters[std::string(name) + "_median_ms"] = median(values);
        state.counters[std::string(name) + "_max_ms"] = *std::max_element(values.begin(), values.end());
    };
    put("program", program);
    put("peer", peer);
    if (!peer.empty() && median(peer) > 0)
        state.counters["ratio"] = median(program) / median(peer);
}

struct Scene
{
    Program program;
    QRect frame;
    QRect artwork;
    QRect product;
    QPoint empty;
    std::unique_ptr<Peer> peer;
    QRect peerArtwork;
    QPoint peerEmpty;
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
    scene.peer = std::make_unique<Peer>(built.pictures, sheet);
    scene.peer->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    scene.peer->setGeometry(scene.frame);
    scene.peerArtwork = scene.artwork;
    scene.peerEmpty = scene.empty;
    return true;
}

void showPeer(Scene &scene, bool shown)
{
    if (shown) {
        scene.peer->show();
        scene.peer->raise();
        scene.peer->activateWindow();
    } else {
        scene.peer->hide();
        scene.program.focus();
    }
    settle(scene.artwork);
}

// A benchmark that alternates the program and the peer: the X test events,
// the scene and each side's times.
struct Alternating
{
    Scene scene;
    Fake fake;
    std::vector<double> program;
    std::vector<double> peer;

    // False, with the error given, when the events or the scene cannot be had.
    bool setUp(benchmark::State &state)
    {
        if (!fake.isValid()) {
            state.SkipWithError("no X test extension");
            return false;
        }
        return ::setUp(state, scene);
    }

    // The milliseconds from `act` until the artwork differs, kept in the
    // list of the side shown; false, with the error given and the screen
    // saved, when nothing was drawn.
    bool time(benchmark::State &state, bool plain, const std::function<void()> &act, const char *error,
              const QString &shot)
    {
        const double ms = until(scene.artwork, act, differs);
        if (ms < 0) {
            state.SkipWithError(error);
            grab(scene.frame).save(shot);
            return false;
        }
        (plain ? peer : program).push_back(ms);
        settle(scene.artwork);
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
            if (run.program.size() == 1 && !plain)
                grab(scene.frame).save(QStringLiteral("AppInputBenchmarkSelected.png"));
        }
        state.SetIterationTime(run.program.back() * 1e-3);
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
        state.SetIterationTime(run.program.back() * 1e-3);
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
    std::vector<double> program;
    for (auto _ : state) {
        Scene scene;
        if (!setUp(state, scene))
            return;
        // Where the edit mode's dark viewer shows beside the project.
        const QRect edge(scene.frame.x() + scene.frame.width() / 100, scene.frame.y() + scene.frame.height() / 5,
                         scene.frame.width() / 25, scene.frame.height() * 3 / 5);
        fake.move(scene.product.center());
        settle(scene.product);
        const double ms = until(
            edge, [&] { fake.click(2); }, [](const QImage &, const QImage &now) { return darkShare(now) > 0.9; },
            60000);
        if (ms < 0) {
            state.SkipWithError("the edit mode did not show");
            grab(scene.frame).save(QStringLiteral("AppInputBenchmarkNoEditMode.png"));
            return;
        }
        program.push_back(ms);
        state.SetIterationTime(ms * 1e-3);
        settle(edge);
        grab(scene.frame).save(QStringLiteral("AppInputBenchmarkEditMode.png"));
    }
    report(state, program, {});
}

} // namespace

BENCHMARK(BM_ClickToSelectionVsPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_NextVariationVsPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_DoubleClickToEditMode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
