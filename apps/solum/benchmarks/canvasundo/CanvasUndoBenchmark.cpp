// Registering a canvas project with its undo stack: 10 sheets of 1,000
// items with 2 stored variations each, so 10,000 items and their 30,000
// states are watched; and letting the stack go again.
#include "../common/CanvasBenchmarkSupport.h"
#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oblinkedsheets.h"
#include "model/canvas/obproject.h"
#include "model/canvas/obvariation.h"
#include "ui/canvas/UndoStack.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using CanvasBenchmark::NullProvider;

namespace {

// The "items" counter is computed from these two, so it follows a change; sheets are not counted
// in it.
const int kSheets = 10;
const int kItemsPerSheet = 1000;

// Holds the references that keep repository, project and document alive between the benchmarks.
struct Fixture
{
    Brookhold::ResourceSP repository;
    ProjectSP project;
    DocumentSP document;
};

// Builds the project at the first call and returns the same one afterwards. The object is never
// deleted, so its members are not torn down at exit, when main()'s application object is already
// gone.
Fixture &fixture()
{
    static Fixture *instance = nullptr;
    if (instance)
        return *instance;
    instance = new Fixture();
    auto *repository = new Brookhold::Repository();
    instance->repository = Brookhold::ResourceSP(repository);
    // Set before the repository joins the Manager's tree. With this back-end saving reports
    // success without writing, so no disk access disturbs the timing.
    repository->setAsset(new NullProvider(), false);
    repository->setStringIdentifier(QStringLiteral("Bench"));
    repository->insertToParent(&Brookhold::Manager::Instance(), -1, false);
    const Brookhold::ResourceSP folder = Brookhold::ResourceTypeInfo::createLoadedResource(
        Brookhold::ResourceType_Directory, nullptr, QStringLiteral("Proj"), QStringLiteral("Proj"), repository, -1);
    // Project and document become resources in the same folder, and the document is also
    // constructed with the project, which is what the undo stack is later given.
    instance->project = ProjectSP(new Project());
    Brookhold::ResourceTypeInfo::createLoadedResource(Brookhold::ResourceType_CanvasProject, instance->project.data(),
                                                      Project::kProjectFileName, Project::kProjectFileName,
                                                      folder.data(), -1);
    instance->document = DocumentSP(new Document(instance->project.data()));
    Brookhold::ResourceTypeInfo::createLoadedResource(Brookhold::ResourceType_CanvasDocument, instance->document.data(),
                                                      QStringLiteral("Doc.hdm"), QStringLiteral("Doc.hdm"),
                                                      folder.data(), -1);
    for (int s = 0; s < kSheets; ++s) {
        SheetItemSP sheet(new SheetItem(instance->document.data()));
        sheet->insertToParent(instance->document.data(), -1, false);
        // Collected before any item exists, because each new item has to be added to both
        // variations.
        QList<VariationSP> variations;
        for (int v = 0; v < 2; ++v) {
            VariationSP variation(new Variation(sheet.data()));
            // Identifiers start at 1, so the two variations of every sheet are 1 and 2.
            variation->setIdentifier(v + 1);
            sheet->addVariation(variation, -1);
            variations << variation;
        }
        for (int i = 0; i < kItemsPerSheet; ++i) {
            ObjectPointer<ImageItem> item(new ImageItem(instance->document.data()));
            // The item joins the sheet first and is then added to the stored variations: 2
            // addObject calls per item, 20,000 over all sheets.
            item->insertToParent(sheet.data(), -1, false);
            for (const VariationSP &variation : variations)
                variation->addObject(item.data());
        }
    }
    return *instance;
}

void BM_RegisterProject(benchmark::State &state)
{
    // Fetched before the loop, so building the project is not timed.
    Fixture &f = fixture();
    for (auto _ : state) {
        auto stack = std::make_unique<UI::UndoStack>(f.project);
        stack->registerProject();
        // Reads from the registered stack, so that its result counts as used.
        benchmark::DoNotOptimize(stack->canUndo());
        state.PauseTiming(); // letting it go is in the next benchmark
        // Released by hand while the clock stands still. Left to the unique_ptr, the release would
        // come at the end of the loop body, with the timer running again.
        stack.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = kSheets * kItemsPerSheet;
}

// The same steps with the release inside the timed part. Its figure less that of
// BM_RegisterProject is roughly what letting the stack go costs.
void BM_RegisterAndRelease(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto stack = std::make_unique<UI::UndoStack>(f.project);
        stack->registerProject();
        stack.reset();
    }
}

} // namespace

// Three iterations are enough to repeat the run on one shared project; each makes its own stack,
// so none starts with watches of an earlier one.
BENCHMARK(BM_RegisterProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterAndRelease)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    configure_oberline_logger(kDefaultLoggerConfig);
    // Declared before the benchmarks run and removed when main() returns, so the settings of a run
    // stay apart from the user's.
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // Registers the pointer type under its fully qualified name, so that Qt can find it where a
    // type is looked up by name, as for queued signal arguments.
    qRegisterMetaType<LinkedSheets *>("Hueloom::Canvas::LinkedSheets*");
    // Types and singletons must be in place before the first fixture() call, which creates
    // resources and inserts into the Manager.
    Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
    Settings::CreateSingleton();
    PerfCounterManager::CreateSingleton();
    MemoryManager::CreateSingleton();
    Brookhold::Manager::CreateSingleton();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
