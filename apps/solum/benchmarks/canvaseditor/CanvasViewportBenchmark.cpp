// Frame time of the canvas viewport in a Quick window on llvmpipe: 50 sheets
// of 20 items all in view, panned a few pixels each frame, and repainted with
// nothing changed. The peer is a plain Qt Quick scene of the same rectangles
// in a window of the same size, panned by moving their parent item; the two
// alternate frame by frame and the counter is the ratio. Both pictures are
// compared inside every rectangle before and after the timed frames.
#include "../common/CanvasBenchmarkSupport.h"
#include "base/Logging.h"
#include "base/PerfCounter.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"
#include "renderer/opengl/ContextProvider.h"
#include "ui/canvas/CanvasViewport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using CanvasBenchmark::SolidItem;

namespace {

constexpr int kSheets = 50;
constexpr int kItemsPerSheet = 20;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 800;
const QSizeF kSheetSize(800, 600);
const QSizeF kItemSize(150, 110);
// Largest difference of a channel inside a rectangle: colour precision of
// the two pipelines, not placement.
constexpr int kPixelTolerance = 3;

QRgb itemColor(int sheet, int item)
{
    return qRgba(12 * (item % 20), 255 - 5 * sheet, 40 * (item % 6), 255);
}

QPointF sheetPosition(int sheet)
{
    return QPointF((sheet % 10) * 850, (sheet / 10) * 650);
}

QPointF itemPosition(int item)
{
    return QPointF((item % 5) * 160, (item / 5) * 120);
}

// The items' texels are linear values; the viewport shows them encoded for
// the display, so the plain scene gets the encoded colour.
QColor displayed(QRgb linear)
{
    auto encode = [](int v) {
        const double c = v / 255.0;
        const double e = c < 0.04045 / 12.92 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
        return int(std::lround(std::clamp(e, 0.0, 1.0) * 255.0));
    };
    return QColor(encode(qRed(linear)), encode(qGreen(linear)), encode(qBlue(linear)), qAlpha(linear));
}

struct Scene
{
    Scene()
    {
        repository = Brookhold::RepositorySP(new Brookhold::Repository());
        repository->setAsset(new CanvasBenchmark::NullProvider(), false);
        repository->setStringIdentifier(QStringLiteral("Bench"));
        repository->insertToParent(&Brookhold::Manager::Instance(), -1, false);
        project = ProjectSP(new Project());
        document = DocumentSP(new Document(project.data()));
        documentResource = Brookhold::ResourceTypeInfo::createLoadedResource(
            Brookhold::ResourceType_CanvasDocument, document.data(), QStringLiteral("Doc.hdm"),
            QStringLiteral("Doc.hdm"), repository.data(), -1);
        for (int s = 0; s < kSheets; ++s) {
            SheetItemSP sheet(new SheetItem(document.data()));
            sheet->insertToParent(document.data(), -1, false);
            sheet->setName(QStringLiteral("Sheet %1").arg(s));
            sheet->setSize(kSheetSize);
            QList<ObjectPointer<SolidItem>> items;
            for (int i = 0; i < kItemsPerSheet; ++i) {
                ObjectPointer<SolidItem> item(new SolidItem(document.data(), itemColor(s, i)));
                item->setSize(kItemSize);
                item->insertToParent(sheet.data(), -1, false);
                items.append(item);
            }
            sheet->workingVariation()->addMissingObjects();
            sheet->workingVariation()
                ->getStateFor<RenderedItemState>(sheet.data(), false)
                ->localTransform()
                ->setPosition(float(sheetPosition(s).x()), float(sheetPosition(s).y()));
            for (int i = 0; i < kItemsPerSheet; ++i) {
                auto state = sheet->workingVariation()->getStateFor<RenderedItemState>(items.at(i).data(), false);
                state->localTransform()->setPosition(float(itemPosition(i).x()), float(itemPosition(i).y()));
                state->localTransform()->setZIndex(float(i));
            }
            sheets.append(sheet);
            for (int i = 0; i < kItemsPerSheet; ++i)
                allItems.append(items.at(i));
        }
    }

    float worldZ(BaseItem *item) const
    {
        return item->owningSheetPtr()
            ->workingVariation()
            ->getStateFor<RenderedItemState>(item, false)
            ->worldTransform()
            ->zIndex();
    }

    // Where the model puts a sheet or an item, in scene units.
    QRectF worldRect(BaseItem *item) const
    {
        SheetItem *sheet = item->owningSheetPtr();
        auto state = sheet->workingVariation()->getStateFor<RenderedItemState>(item, false);
        return state->worldTransform()->transform().mapRect(QRectF(QPointF(0, 0), state->size()));
    }

    Brookhold::RepositorySP repository;
    ProjectSP project;
    DocumentSP document;
    Brookhold::ResourceSP documentResource;
    QList<SheetItemSP> sheets;
    QList<ObjectPointer<SolidItem>> allItems;
};

// Asks a window for one frame and returns when it is on screen; `item` is
// the one asking, or none for the window itself.
bool frameOf(QQuickWindow &window, QQuickItem *item)
{
    QEventLoop loop;
    bool swapped = false;
    const QMetaObject::Connection connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (item)
        item->update();
    else
        window.update();
    loop.exec();
    QObject::disconnect(connection);
    return swapped;
}

// A plain scene-graph rectangle, as a Quick scene draws one.
class PlainRect : public QQuickItem
{
public:
    PlainRect(QQuickItem *parent, const QRectF &rect, const QColor &color)
        : QQuickItem(parent)
        , m_color(color)
    {
        setFlag(ItemHasContents);
        setPosition(rect.topLeft());
        setSize(rect.size());
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = static_cast<QSGSimpleRectNode *>(old);
        if (!node)
            node = new QSGSimpleRectNode(boundingRect(), m_color);
        else
            node->setRect(boundingRect());
        return node;
    }

private:
    QColor m_color;
};

// The same sheets and items as plain rectangles under one parent, which a
// pan moves.
struct PlainView
{
    PlainView(const Scene &scene, const QMatrix4x4 &camera, const QColor &sheetColor)
    {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setVersion(3, 2);
        window.setFormat(format);
        window.resize(kWindowWidth, kWindowHeight);
        content.setParentItem(window.contentItem());
        content.setTransformOrigin(QQuickItem::TopLeft);
        content.setScale(double(camera(0, 0)));
        content.setPosition(QPointF(double(camera(0, 3)), double(camera(1, 3))));
        // The viewport draws every sheet behind every item.
        for (int s = 0; s < kSheets; ++s)
            rects.push_back(
                std::make_unique<PlainRect>(&content, scene.worldRect(scene.sheets.at(s).data()), sheetColor));
        // Items stack by their world z index across sheets, later sheets on
        // top of equal ones.
        for (int s = 0; s < kSheets; ++s)
            for (int i = 0; i < kItemsPerSheet; ++i) {
                rects.push_back(std::make_unique<PlainRect>(
                    &content, scene.worldRect(scene.allItems.at(s * kItemsPerSheet + i).data()),
                    displayed(itemColor(s, i))));
                rects.back()->setZ(1.0 + double(scene.worldZ(scene.allItems.at(s * kItemsPerSheet + i).data())));
            }
        window.show();
        frame();
        frame();
    }

    bool frame() { return frameOf(window, nullptr); }

    QQuickWindow window;
    QQuickItem content;
    std::vector<std::unique_ptr<PlainRect>> rects;
};

struct View
{
    View()
    {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setVersion(3, 2);
        window.setFormat(format);
        window.resize(kWindowWidth, kWindowHeight);
        viewport.setParentItem(window.contentItem());
        viewport.setSize(QSizeF(kWindowWidth, kWindowHeight));
        viewport.setSampleSize(1);
        viewport.setDocumentHandle(Brookhold::ResourceHandle(scene.documentResource));
        window.show();
        frame();
        frame();
    }

    bool frame() { return frameOf(window, &viewport); }

    Scene scene;
    QQuickWindow window;
    UI::CanvasViewport viewport;
};

View &view()
{
    static View *instance = new View();
    return *instance;
}

// A point inside the sheet, below its items.
QPointF sheetSample(const Scene &scene, int sheet)
{
    const QRectF box = scene.worldRect(scene.sheets.at(sheet).data());
    return QPointF(box.center().x(), box.bottom() - 40.0);
}

PlainView &plainView()
{
    static PlainView *instance = [] {
        View &v = view();
        const QImage picture = v.window.grabWindow();
        const QPointF p = v.viewport.camera().map(sheetSample(v.scene, 0));
        return new PlainView(v.scene, v.viewport.camera(), QColor(picture.pixel(p.toPoint())));
    }();
    return *instance;
}

// Largest channel difference between the two pictures over the inner part
// of every item (2 pixels in from where either side may round its edges) and
// at one point of every sheet. Pixels that two items cover are left out:
// which one is on top is the viewport's rule, not the rectangles'.
int pictureDifference(View &v, PlainView &plain)
{
    const QImage ours = v.window.grabWindow().convertToFormat(QImage::Format_RGB32);
    const QImage theirs = plain.window.grabWindow().convertToFormat(QImage::Format_RGB32);
    // Kept beside the executable for a look.
    const QString folder = QCoreApplication::applicationDirPath();
    ours.save(folder + QStringLiteral("/CanvasViewportBenchmark-ours.png"));
    theirs.save(folder + QStringLiteral("/CanvasViewportBenchmark-plain.png"));
    if (ours.size() != theirs.size() || ours.isNull())
        return 256;
    const int width = ours.width();
    const int height = ours.height();
    const QMatrix4x4 camera = v.viewport.camera();
    std::vector<QRect> inner;
    std::vector<unsigned char> cover(size_t(width) * size_t(height), 0);
    for (const auto &item : v.scene.allItems) {
        const QRectF box = camera.mapRect(v.scene.worldRect(item.data()));
        const QRect outer = QRect(QPoint(int(std::floor(box.left())) - 1, int(std::floor(box.top())) - 1),
                                  QPoint(int(std::ceil(box.right())) + 1, int(std::ceil(box.bottom())) + 1))
                                .intersected(QRect(0, 0, width, height));
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x)
                cover[size_t(y) * size_t(width) + size_t(x)]++;
        inner.push_back(QRect(QPoint(int(std::ceil(box.left())) + 2, int(std::ceil(box.top())) + 2),
                              QPoint(int(std::floor(box.right())) - 3, int(std::floor(box.bottom())) - 3))
                            .intersected(QRect(0, 0, width, height)));
    }
    int worst = 0;
    auto compare = [&](int x, int y, int covered) {
        if (x < 0 || y < 0 || x >= width || y >= height || cover[size_t(y) * size_t(width) + size_t(x)] != covered)
            return;
        const QRgb a = ours.pixel(x, y);
        const QRgb b = theirs.pixel(x, y);
        worst = std::max(
            {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    for (int s = 0; s < kSheets; ++s) {
        const QPoint p = camera.map(sheetSample(v.scene, s)).toPoint();
        compare(p.x(), p.y(), 0);
    }
    for (const QRect &box : inner)
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                compare(x, y, 1);
    return worst;
}

// The pan of both sides: a few pixels right, then as many back.
QVector2D panStep(int step)
{
    return QVector2D((step % 20) < 10 ? 4.0f : -4.0f, 0);
}

// The viewport's own counters, as means over the run.
// An unchanged frame draws nothing, so it adds no render time.
void reportCounters(benchmark::State &state, bool drawn)
{
    PerfCounterManager &counters = PerfCounterManager::Instance();
    if (PerfCounter *sync = counters.findPerfCounter(QStringLiteral("CanvasViewportSyncTime")))
        state.counters["sync_ms"] = sync->meanSample();
    PerfCounter *render = counters.findPerfCounter(QStringLiteral("CanvasViewportRenderTime"));
    if (render && drawn)
        state.counters["render_ms"] = render->meanSample();
}

void BM_PanFrame(benchmark::State &state)
{
    View &v = view();
    int step = 0;
    for (auto _ : state) {
        v.viewport.pan(panStep(step++));
        if (!v.frame())
            state.SkipWithError("no frame");
    }
    reportCounters(state, true);
}

// Ours and the plain scene, one frame each per iteration, each timed alone.
// `pan` moves both before their frame; without it both repaint unchanged.
void comparePeer(benchmark::State &state, bool pan)
{
    View &v = view();
    PlainView &plain = plainView();
    const int before = pictureDifference(v, plain);
    double oursSeconds = 0;
    double plainSeconds = 0;
    int step = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        const QVector2D delta = pan ? panStep(step++) : QVector2D();
        timer.start();
        if (pan)
            v.viewport.pan(delta);
        const bool oursDrawn = v.frame();
        oursSeconds += double(timer.nsecsElapsed()) * 1e-9;
        timer.start();
        if (pan)
            plain.content.setPosition(plain.content.position() + delta.toPointF());
        const bool plainDrawn = plain.frame();
        plainSeconds += double(timer.nsecsElapsed()) * 1e-9;
        if (!oursDrawn || !plainDrawn)
            state.SkipWithError("no frame");
    }
    const int after = pictureDifference(v, plain);
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ours_ms"] = oursSeconds * 1000.0 / n;
    state.counters["plain_ms"] = plainSeconds * 1000.0 / n;
    state.counters["ratio"] = plainSeconds > 0 ? oursSeconds / plainSeconds : 0.0;
    state.counters["pixel_diff"] = std::max(before, after);
    if (std::max(before, after) > kPixelTolerance)
        state.SkipWithError("the two pictures differ");
}

void BM_PanFrameVsPlain(benchmark::State &state)
{
    comparePeer(state, true);
}

void BM_UnchangedFrameVsPlain(benchmark::State &state)
{
    comparePeer(state, false);
}

void BM_UnchangedFrame(benchmark::State &state)
{
    View &v = view();
    for (auto _ : state) {
        if (!v.frame())
            state.SkipWithError("no frame");
    }
    reportCounters(state, false);
}

// Zoomed in to 1:1, panned one way so that items keep coming into view: the
// frames whose nodes cannot simply follow the camera. The camera is given
// back afterwards.
void BM_PanFrameZoomedIn(benchmark::State &state)
{
    View &v = view();
    const QVector2D position = v.viewport.cameraPosition();
    const double zoom = v.viewport.cameraZoom();
    v.viewport.setCameraZoom(1.0);
    v.viewport.setCameraPosition(QVector2D(640, 400));
    if (!v.frame())
        state.SkipWithError("no frame");
    for (auto _ : state) {
        v.viewport.pan(QVector2D(-4.0f, -2.0f));
        if (!v.frame())
            state.SkipWithError("no frame");
    }
    reportCounters(state, true);
    v.viewport.setCameraZoom(zoom);
    v.viewport.setCameraPosition(position);
    v.frame();
}

} // namespace

BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_PanFrameVsPlain)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_UnchangedFrameVsPlain)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_PanFrameZoomedIn)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    Hueloom::configure_oberline_logger(Hueloom::kDefaultLoggerConfig);
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
    Settings::CreateSingleton();
    PerfCounterManager::CreateSingleton();
    MemoryManager::CreateSingleton();
    Brookhold::Manager::CreateSingleton();
    OpenGL::ContextProvider::CreateSingleton();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
