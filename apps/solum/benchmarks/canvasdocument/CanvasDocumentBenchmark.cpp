// Saving and opening canvas documents; every opening is timed beside a parse
// of the same bytes with QJsonDocument alone, in the same iteration. Shapes:
// 200 sheets of 50 items; 10 sheets of 1,000 items with 3 variations; one
// sheet of 1,000 to 20,000 items. In the last two every item shows one shared
// image resource, so every state's variant holds a handle to the same resource:
// a small picture stored in a folder repository, as the images of a user's
// document are. The 10 sheets are also opened with that image not stored.
#include "../common/CanvasBenchmarkSupport.h"
#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/base/Swatch.h"
#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obdocumentjson.h"
#include "model/canvas/obvariation.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>
#include <vector>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using CanvasBenchmark::NullProvider;

namespace {

const int kSheets = 200;
const int kItemsPerSheet = 50;
// Even, so that either side goes first equally often.
const int kRatioIterations = 4;

struct Fixture
{
    DocumentSP document;
    QByteArray bytes;
    QList<SwatchSP> swatches;
};

Fixture &fixture()
{
    static Fixture *instance = nullptr;
    if (instance)
        return *instance;
    instance = new Fixture();
    instance->document = DocumentSP(new Document(nullptr));
    int id = 1;
    for (int s = 0; s < kSheets; ++s) {
        SheetItemSP sheet(new SheetItem(instance->document.data()));
        sheet->setIdentifier(id++);
        sheet->setSize(1000.f, 800.f);
        // Placed apart up front, so that reading does not move them.
        sheet->localTransform()->setPosition(QVector2D(float(s % 8) * 1200.f, float(s / 8) * 1000.f));
        for (int i = 0; i < kItemsPerSheet; ++i) {
            ImageItemSP item(new ImageItem(instance->document.data()));
            item->setIdentifier(id++);
            item->setName(QStringLiteral("Item %1").arg(i));
            item->setSize(40.f, 30.f);
            item->localTransform()->setPosition(QVector2D(float(i % 10) * 50.f, float(i / 10) * 50.f));
            item->insertToParent(sheet.data(), -1, false);
            const SwatchSP swatch(new Swatch(QColor(i * 5, 255 - i * 5, 128)));
            instance->swatches << swatch;
            sheet->workingColors()->setObjectSwatch(item.data(), 0, swatch.data());
        }
        sheet->insertToParent(instance->document.data(), -1, false);
        sheet->createAndAddVariation();
    }
    DocumentWriter writer(instance->document.data());
    instance->bytes = writer.writeJson(nullptr);
    return *instance;
}

// The shared image every item of the large shapes shows: stored in a folder
// repository, or (stored false) known to a repository that holds nothing, so
// that its asset never loads.
Brookhold::ResourceHandle sharedImage(bool stored)
{
    static QTemporaryDir *folder = nullptr;
    static Brookhold::RepositorySP repositories[2];
    static Brookhold::ResourceSP images[2];
    Brookhold::ResourceSP &image = images[stored ? 1 : 0];
    if (image)
        return Brookhold::ResourceHandle(image);
    Brookhold::RepositorySP &repository = repositories[stored ? 1 : 0];
    repository = Brookhold::RepositorySP(qobject_cast<Brookhold::Repository *>(
        Brookhold::ResourceTypeInfo::createDetachedResource(Brookhold::ResourceType_Repository, nullptr).data()));
    const QString id = stored ? QStringLiteral("Repo") : QStringLiteral("Missing");
    repository->setStringIdentifier(id);
    repository->setName(id);
    if (stored) {
        folder = new QTemporaryDir();
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(QColor(200, 120, 40));
        picture.save(folder->filePath(QStringLiteral("shared.png")));
        auto *provider = new Brookhold::DiskRepository();
        repository->setAsset(provider, false);
        provider->setDirectoryPath(folder->path(), true);
        provider->setEnabled(true);
        repository->insertToParent(&Brookhold::Manager::Instance(), -1, false);
        image = repository->findResourceByStringId(QStringLiteral("shared.png"));
    } else {
        repository->setAsset(new NullProvider(), false);
        repository->insertToParent(&Brookhold::Manager::Instance(), -1, false);
        image = Brookhold::ResourceTypeInfo::createLoadedResource(Brookhold::ResourceType_Image, nullptr,
                                                                  QStringLiteral("shared.png"),
                                                                  QStringLiteral("shared.png"), repository.data(), -1);
    }
    if (!image)
        qFatal("The shared image could not be made.");
    return Brookhold::ResourceHandle(image);
}

// The saved text of `sheets` sheets of `items` image items each, with
// `variations` variations per sheet; built once per shape.
const QByteArray &sharedImageDocument(int sheets, int items, int variations, bool stored = true)
{
    static std::map<std::tuple<int, int, int, bool>, QByteArray> cache;
    QByteArray &bytes = cache[std::make_tuple(sheets, items, variations, stored)];
    if (!bytes.isEmpty())
        return bytes;
    const Brookhold::ResourceHandle image = sharedImage(stored);
    const DocumentSP document(new Document(nullptr));
    int id = 1;
    for (int s = 0; s < sheets; ++s) {
        SheetItemSP sheet(new SheetItem(document.data()));
        sheet->setIdentifier(id++);
        sheet->setSize(4000.f, 4000.f);
        sheet->localTransform()->setPosition(QVector2D(float(s) * 4200.f, 0.f));
        sheet->insertToParent(document.data(), -1, false);
        for (int i = 0; i < items; ++i) {
            ImageItemSP item(new ImageItem(document.data()));
            item->setIdentifier(id++);
            item->setName(QStringLiteral("Item %1").arg(i));
            item->setSize(20.f, 20.f);
            item->localTransform()->setPosition(QVector2D(float(i % 100) * 30.f, float(i / 100) * 30.f));
            item->insertToParent(sheet.data(), -1, false);
            if (const ImageItemStateSP state
                = sheet->workingVariation()->getStateFor<ImageItemState>(item.data(), false))
                state->source()->setVariant(image);
        }
        for (int v = 0; v < variations; ++v)
            sheet->createAndAddVariation();
    }
    DocumentWriter writer(document.data());
    bytes = writer.writeJson(nullptr);
    return bytes;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Opens the bytes and parses the same bytes with QJsonDocument alone in every
// iteration, the order swapped each time so that neither side always finds
// the caches the other warmed. The iteration's time is the open's; "x_parse"
// is the open's total over the parse's.
void openBesideParse(benchmark::State &state, const QByteArray &bytes, int items)
{
    double opened = 0.0;
    double parsed = 0.0;
    bool openFirst = true;
    for (auto _ : state) {
        DocumentSP document(new Document(nullptr));
        double open = 0.0;
        const auto timeOpen = [&] {
            const auto start = Clock::now();
            DocumentReader reader(document.data());
            reader.readJson(bytes);
            open = secondsSince(start);
        };
        const auto timeParse = [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
            parsed += secondsSince(start);
        };
        if (openFirst) {
            timeOpen();
            timeParse();
        } else {
            timeParse();
            timeOpen();
        }
        openFirst = !openFirst;
        opened += open;
        state.SetIterationTime(open);
        benchmark::DoNotOptimize(document.data());
        // Tearing the model down is not part of opening it.
        document = nullptr;
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["items"] = items;
    state.counters["bytes"] = bytes.size();
    state.counters["parse_ms"] = parsed * 1e3 / iterations;
    state.counters["open_ms"] = opened * 1e3 / iterations;
    state.counters["x_parse"] = parsed > 0.0 ? opened / parsed : 0.0;
    state.counters["us_per_item"] = opened / iterations / items * 1e6;
}

double smallest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

void BM_SaveDocument(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        DocumentWriter writer(f.document.data());
        benchmark::DoNotOptimize(writer.writeJson(nullptr));
    }
    state.counters["items"] = kSheets * kItemsPerSheet;
    state.counters["per_item"] = benchmark::Counter(
        kSheets * kItemsPerSheet, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 200 sheets of 50 items, each item with a colour of its own.
void BM_OpenManySheets(benchmark::State &state)
{
    openBesideParse(state, fixture().bytes, kSheets * kItemsPerSheet);
}

// 10 sheets of 1,000 items with 3 variations each.
void BM_OpenTenSheetsWithVariations(benchmark::State &state)
{
    openBesideParse(state, sharedImageDocument(10, 1000, 3), 10 * 1000);
}

// The same, with the shared image missing from its repository: every state
// looks for an asset that never comes.
void BM_OpenTenSheetsImageNotStored(benchmark::State &state)
{
    openBesideParse(state, sharedImageDocument(10, 1000, 3, false), 10 * 1000);
}

// One sheet of state.range(0) items: the time per item stays level as the
// sheet grows.
void BM_OpenOneSheet(benchmark::State &state)
{
    const int items = int(state.range(0));
    openBesideParse(state, sharedImageDocument(1, items, 0), items);
}

} // namespace

BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManySheets)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRatioIterations)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);
BENCHMARK(BM_OpenTenSheetsWithVariations)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRatioIterations)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);
BENCHMARK(BM_OpenTenSheetsImageNotStored)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kRatioIterations)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);
BENCHMARK(BM_OpenOneSheet)->Unit(benchmark::kMillisecond)->UseManualTime()->Arg(1000)->Arg(4000)->Arg(20000);

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    configure_oberline_logger(kDefaultLoggerConfig);
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
    Settings::CreateSingleton();
    PerfCounterManager::CreateSingleton();
    MemoryManager::CreateSingleton();
    Brookhold::Manager::CreateSingleton();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
