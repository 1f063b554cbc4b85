// Exporting 20 variations of a 4096 x 4096 sheet with 50 items to PNG, split
// into rendering, read-back and encoding, with one render manager reused; the
// argument is the bits a channel of the read-back and the encoded image.
#include "../common/CanvasBenchmarkSupport.h"
#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obtransform.h"
#include "model/canvas/obvariation.h"
#include "renderer/canvas/obexporter.h"
#include "renderer/canvas/obimagerendermanager.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using CanvasBenchmark::SolidItem;

namespace {

// Times the stages of a sheet export one after another on a single in-process scene that scene()
// builds on first use and then shares between the benchmarks. BM_Render, BM_RenderAndReadBack and
// BM_EncodePng open a GL context, build a Renderer in it and pick variations from the scene, while
// BM_ExportFlat hands the whole variation list to the exporter. The scene is created from inside
// the benchmarks, so main() has to set up the application object and the singletons before it runs
// them.
constexpr int kSheetSize = 4096;
constexpr int kItems = 50;
constexpr int kVariations = 20;

struct Scene
{
    Scene()
    {
        project = ProjectSP(new Project());
        document = DocumentSP(new Document(project.data()));
        sheet = SheetItemSP(new SheetItem(document.data()));
        sheet->insertToParent(document.data(), -1, false);
        sheet->setName(QStringLiteral("Sheet"));
        sheet->setSize(QSizeF(kSheetSize, kSheetSize));
        for (int i = 0; i < kItems; ++i) {
            // The colour varies with i so the items differ. qRgba keeps the low eight bits of each
            // channel, so blue wraps: i = 36 gives 252, i = 37 gives 259, stored as 3. Green stays
            // in range, ending at 10 for i = 49.
            ObjectPointer<SolidItem> item(new SolidItem(document.data(), qRgba(40 * (i % 6), 255 - 5 * i, 7 * i, 255)));
            item->setSize(QSizeF(512, 384));
            item->insertToParent(sheet.data(), -1, false);
            items.append(item);
        }
        // Comes after all items are in the sheet and before the loop below, which uses each item's
        // state without a null test and so relies on the working variation having one.
        sheet->workingVariation()->addMissingObjects();
        for (int i = 0; i < kItems; ++i) {
            auto state = sheet->workingVariation()->getStateFor<RenderedItemState>(items.at(i).data(), false);
            // A grid of seven columns with a pitch of 560: i = 9 lands in column 2, row 1, at
            // (1120, 560). The fiftieth item stands alone in an eighth row at y = 3920.
            state->localTransform()->setPosition(float((i % 7) * 560), float((i / 7) * 560));
            // A distinct depth for each item, rising in insertion order.
            state->localTransform()->setZIndex(float(i));
        }
        for (int v = 0; v < kVariations; ++v) {
            VariationSP variation(new Variation(sheet.data()));
            variation->setIdentifier(v + 1);
            variation->setName(QStringLiteral("V%1").arg(v + 1));
            sheet->addVariation(variation, -1);
            variations.append(variation);
        }
    }

    // Members are destroyed in reverse order, so the handles to variations, items and sheet are
    // released before those to the document and project they were built on.
    ProjectSP project;
    DocumentSP document;
    SheetItemSP sheet;
    QList<ObjectPointer<SolidItem>> items;
    QList<VariationSP> variations;
};

Scene &scene()
{
    // A function-local static, so construction waits for the first call instead of running before
    // main().
    static Scene instance;
    return instance;
}

struct Renderer
{
    explicit Renderer(int bitDepth)
        : manager(QSize(kSheetSize, kSheetSize))
    {
        // Output depth, samples, colour space and quality are all set before create() and
        // initialize().
        manager.setOutputBitDepth(bitDepth);
        manager.setSampleSize(1);
        manager.setOutputColorSpace(Colors::sRGB);
        manager.setOutputQuality(OutputQualityExport);
        manager.create(false);
        manager.initialize();
    }
    // Runs while the GL context is still current, because the users of this type declare their
    // ScopedGLContext first.
    ~Renderer() { manager.release(); }
    ImageRenderManager manager;
};

void BM_Render(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    Renderer renderer(int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        // The modulo walks the variations in turn; the 20 registered iterations take each one
        // once.
        renderer.manager.setVariation(scene().variations.at(v++ % kVariations).data());
        renderer.manager.synchronize();
        RenderManager::resetGLState();
        renderer.manager.render();
        // Waits until the GL commands have completed; without it the time could cover little more
        // than queueing them.
        OpenGL::glFunctions()->glFinish();
    }
}

void BM_RenderAndReadBack(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    Renderer renderer(int(state.range(0)));
    int v = 0;
    for (auto _ : state) {
        renderer.manager.setVariation(scene().variations.at(v++ % kVariations).data());
        // Stands in for the separate steps of BM_Render and also delivers the pixels, so the gap
        // between the two results is roughly the read-back.
        QImage image = renderer.manager.renderImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_EncodePng(benchmark::State &state)
{
    // Lives outside the block below so that the pixels outlast the renderer and context, leaving
    // just the encoding in the timed loop.
    QImage image;
    {
        OpenGL::ScopedGLContext scope;
        Renderer renderer(int(state.range(0)));
        renderer.manager.setVariation(scene().variations.first().data());
        image = renderer.manager.renderImage();
    }
    for (auto _ : state) {
        // A fresh memory buffer for each pass: output starts empty and no disk access enters the
        // time.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(90);
        writer.write(image);
        benchmark::DoNotOptimize(buffer.data().size());
    }
}

// PNG exports of rendered sheets are written at 8 bits a channel.
void BM_ExportFlat(benchmark::State &state)
{
    OpenGL::ScopedGLContext scope;
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString result = Export::Exporter().exportVariationsFlat(scene().variations, 300, folder.path(),
                                                                       QStringLiteral("{Sheet}_{VariationIndex}"),
                                                                       QStringLiteral("png"), 90);
        // An empty string means success; anything else is the error text.
        if (!result.isEmpty())
            state.SkipWithError(result.toUtf8().constData());
    }
    // The rate divides the variation count by the measured time and the inversion turns that into
    // seconds per variation: 20 variations in 10 s give 0.5.
    state.counters["perVariation_ms"] = benchmark::Counter(double(state.iterations()) * kVariations,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond)->Iterations(kVariations)->Arg(8)->Arg(16);
BENCHMARK(BM_RenderAndReadBack)->Unit(benchmark::kMillisecond)->Iterations(kVariations)->Arg(8)->Arg(16);
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(8)->Arg(16);
BENCHMARK(BM_ExportFlat)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // Qt wants this attribute set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication application(argc, argv);
    Hueloom::configure_oberline_logger(Hueloom::kDefaultLoggerConfig);
    // User-scope INI settings go to a temporary folder, which must be in place before the Settings
    // singleton is created, so that a run neither depends on nor changes the user's own.
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
    Settings::CreateSingleton();
    PerfCounterManager::CreateSingleton();
    MemoryManager::CreateSingleton();
    Brookhold::Manager::CreateSingleton();
    OpenGL::ContextProvider::CreateSingleton();
    // Follows the QGuiApplication constructor, which has by then taken its own options out of argc
    // and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
