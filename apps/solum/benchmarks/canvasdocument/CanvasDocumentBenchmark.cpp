// Saving and opening canvas documents, beside parsing the same bytes with
// QJsonDocument alone: 200 sheets of 50 items; one sheet of 1,000 to 20,000
// items; 10 sheets of 1,000 items with 3 variations. In the last two shapes
// every item shows one shared image resource, so every state's variant holds
// a handle to the same resource.
#include "../common/CanvasBenchmarkSupport.h"
#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/MemoryManager.h"
#include "model/base/Swatch.h"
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

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <tuple>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using CanvasBenchmark::NullProvider;

namespace {

const int kSheets = 200;
const int kItemsPerSheet = 50;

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

// The shared image every item of the large shapes shows.
Brookhold::ResourceHandle sharedImage()
{
    static Brookhold::RepositorySP repository;
    static Brookhold::ResourceSP image;
    if (!image) {
        repository = Brookhold::RepositorySP(new Brookhold::Repository());
        repository->setAsset(new NullProvider(), false);
        repository->setStringIdentifier(QStringLiteral("Repo"));
        repository->setName(QStringLiteral("Repo"));
        repository->insertToParent(&Brookhold::Manager::Instance(), -1, false);
        image = Brookhold::ResourceTypeInfo::createLoadedResource(Brookhold::ResourceType_Image, nullptr,
                                                                  QStringLiteral("shared.png"),
                                                                  QStringLiteral("shared.png"), repository.data(), -1);
    }
    return Brookhold::ResourceHandle(image);
}

// The saved text of `sheets` sheets of `items` image items each, with
// `variations` variations per sheet; built once per shape.
const QByteArray &sharedImageDocument(int sheets, int items, int variations)
{
    static std::map<std::tuple<int, int, int>, QByteArray> cache;
    QByteArray &bytes = cache[std::make_tuple(sheets, items, variations)];
    if (!bytes.isEmpty())
        return bytes;
    const Brookhold::ResourceHandle image = sharedImage();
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

// The fastest of a few parses of the bytes, in seconds.
double parseSeconds(const QByteArray &bytes)
{
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
        best = std::min(best, double(timer.nsecsElapsed()) * 1e-9);
    }
    return best;
}

// Opens the bytes once per iteration; "x_parse" is the open's time over the
// plain parse of the same bytes.
void openAndCompare(benchmark::State &state, const QByteArray &bytes, int items)
{
    const double parse = parseSeconds(bytes);
    double opened = 0;
    for (auto _ : state) {
        DocumentSP document(new Document(nullptr));
        QElapsedTimer timer;
        timer.start();
        {
            DocumentReader reader(document.data());
            reader.readJson(bytes);
        }
        opened += double(timer.nsecsElapsed()) * 1e-9;
        benchmark::DoNotOptimize(document.data());
        // Tearing the model down is not part of opening it.
        state.PauseTiming();
        document = nullptr;
        state.ResumeTiming();
    }
    state.counters["items"] = items;
    state.counters["parse_ms"] = parse * 1e3;
    state.counters["x_parse"] = opened / double(state.iterations()) / parse;
    state.counters["us_per_item"] = opened / double(state.iterations()) / items * 1e6;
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

void BM_OpenDocument(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        DocumentSP document(new Document(nullptr));
        {
            DocumentReader reader(document.data());
            reader.readJson(f.bytes);
        }
        benchmark::DoNotOptimize(document.data());
        // Tearing the model down is not part of opening it.
        state.PauseTiming();
        document = nullptr;
        state.ResumeTiming();
    }
    state.counters["bytes"] = f.bytes.size();
    state.counters["per_item"] = benchmark::Counter(
        kSheets * kItemsPerSheet, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseSameBytes(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(f.bytes));
}

// One sheet of state.range(0) items.
void BM_OpenOneSheet(benchmark::State &state)
{
    const int items = int(state.range(0));
    openAndCompare(state, sharedImageDocument(1, items, 0), items);
}

// 10 sheets of 1,000 items with 3 variations each.
void BM_OpenTenSheetsWithVariations(benchmark::State &state)
{
    openAndCompare(state, sharedImageDocument(10, 1000, 3), 10 * 1000);
}

} // namespace

BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOneSheet)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(20000);
BENCHMARK(BM_OpenTenSheetsWithVariations)->Unit(benchmark::kMillisecond)->Iterations(1);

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
