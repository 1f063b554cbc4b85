// Frame time of the canvas viewport in a Quick window on llvmpipe: 50 sheets
// of 20 items all in view, panned a few pixels each frame (every node walked
// again), and repainted with nothing changed (nothing walked again).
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
#include <QQuickWindow>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using CanvasBenchmark::SolidItem;

namespace {

constexpr int kSheets = 50;
constexpr int kItemsPerSheet = 20;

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
            sheet->setSize(QSizeF(800, 600));
            QList<ObjectPointer<SolidItem>> items;
            for (int i = 0; i < kItemsPerSheet; ++i) {
                ObjectPointer<SolidItem> item(
                    new SolidItem(document.data(), qRgba(12 * (i % 20), 255 - 5 * s, 40 * (i % 6), 255)));
                item->setSize(QSizeF(150, 110));
                item->insertToParent(sheet.data(), -1, false);
                items.append(item);
            }
            sheet->workingVariation()->addMissingObjects();
            sheet->workingVariation()
                ->getStateFor<RenderedItemState>(sheet.data(), false)
                ->localTransform()
                ->setPosition(float((s % 10) * 850), float((s / 10) * 650));
            for (int i = 0; i < kItemsPerSheet; ++i) {
                auto state = sheet->workingVariation()->getStateFor<RenderedItemState>(items.at(i).data(), false);
                state->localTransform()->setPosition(float((i % 5) * 160), float((i / 5) * 120));
                state->localTransform()->setZIndex(float(i));
            }
            sheets.append(sheet);
        }
    }

    Brookhold::RepositorySP repository;
    ProjectSP project;
    DocumentSP document;
    Brookhold::ResourceSP documentResource;
    QList<SheetItemSP> sheets;
};

struct View
{
    View()
    {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setVersion(3, 2);
        window.setFormat(format);
        window.resize(1280, 800);
        viewport.setParentItem(window.contentItem());
        viewport.setSize(QSizeF(1280, 800));
        viewport.setSampleSize(1);
        viewport.setDocumentHandle(Brookhold::ResourceHandle(scene.documentResource));
        window.show();
        frame();
        frame();
    }

    // Asks for one frame and returns when it is on screen.
    bool frame()
    {
        QEventLoop loop;
        bool swapped = false;
        const QMetaObject::Connection connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
            swapped = true;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        viewport.update();
        loop.exec();
        QObject::disconnect(connection);
        return swapped;
    }

    Scene scene;
    QQuickWindow window;
    UI::CanvasViewport viewport;
};

View &view()
{
    static View *instance = new View();
    return *instance;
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
        v.viewport.pan(QVector2D((step++ % 20) < 10 ? 4.0f : -4.0f, 0));
        if (!v.frame())
            state.SkipWithError("no frame");
    }
    reportCounters(state, true);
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

} // namespace

BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond)->Iterations(100);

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
