// Saving and opening a canvas document of 200 sheets with 50 items each,
// beside parsing the same bytes with QJsonDocument alone.
#include "base/Logging.h"
#include "model/base/Swatch.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obdocumentjson.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonDocument>

using namespace Hueloom;
using namespace Hueloom::Canvas;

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
    static int argc = 1;
    static char name[] = "HueloomCanvasDocumentBenchmark";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    configure_oberline_logger(kDefaultLoggerConfig);
    Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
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

void BM_SaveDocument(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        DocumentWriter writer(f.document.data());
        benchmark::DoNotOptimize(writer.writeJson(nullptr));
    }
    state.counters["items"] = kSheets * kItemsPerSheet;
    state.counters["per_item"] = benchmark::Counter(kSheets * kItemsPerSheet, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
    state.counters["per_item"] = benchmark::Counter(kSheets * kItemsPerSheet, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseSameBytes(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(f.bytes));
}

} // namespace

BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSameBytes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
