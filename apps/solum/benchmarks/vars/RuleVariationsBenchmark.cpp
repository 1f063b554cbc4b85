// The variations of a sheet that a rule set accepts, as the exporter makes
// them, against plain C++ that runs through every combination testing the
// same rule on the same candidate names. Each iteration times both, the
// order swapping every iteration; "ratio" is the product's time over the
// plain loop's.
//
// Items with N candidates each; K candidates of each item have "keep" in
// their name and the rule keeps combinations where every item shows one, so
// K^items combinations pass whatever N is. With K of 2 the walk's pruning
// dominates; with K of 8 (512 kept of 32,768) building the kept variations
// does.
#include "base/Logging.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/obvariation.h"
#include "model/vars/ConditionParser.h"
#include "model/vars/VariationRuleSet.h"
#include "renderer/canvas/obexporter.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace Hueloom;
using namespace Hueloom::Brookhold;
using namespace Hueloom::Canvas;
using namespace Hueloom::Vars;

namespace {

struct Bench
{
    DocumentSP document;
    SheetItemSP sheet;
    std::unique_ptr<VariationRuleSet> rules;
    // What the rule reads of each item's candidates, in candidate order.
    std::vector<QStringList> names;
};

RepositorySP &repository()
{
    static RepositorySP *instance = nullptr;
    if (instance)
        return *instance;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "HueloomRuleVariationsBenchmark";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    configure_oberline_logger(kDefaultLoggerConfig);
    ResourceTypeInfo::registerBuiltInResourceTypes();
    Manager::CreateSingleton();
    instance = new RepositorySP(new Repository());
    (*instance)->setStringIdentifier("Bench");
    (*instance)->insertToParent(Manager::InstancePtr(), -1, false);
    return *instance;
}

Bench &bench(int items, int candidates, int keptPerItem)
{
    // Kept to the end of the process: taking sheets down after the
    // application's statics are gone would crash.
    static auto *made = new std::map<std::tuple<int, int, int>, std::unique_ptr<Bench>>();
    std::unique_ptr<Bench> &slot = (*made)[{items, candidates, keptPerItem}];
    if (slot)
        return *slot;
    RepositorySP &repo = repository();
    slot.reset(new Bench());
    Bench &b = *slot;
    b.document = DocumentSP(new Document(nullptr));
    b.sheet = SheetItemSP(new SheetItem(b.document.data()));
    b.sheet->insertToParent(b.document.data(), -1, false);
    QStringList joins;
    for (int i = 0; i < items; ++i) {
        const QString itemName = QStringLiteral("Item%1").arg(i);
        const QString folderName = QStringLiteral("set%1x%2k%3_%4").arg(items).arg(candidates).arg(keptPerItem).arg(i);
        const ResourceSP folder = ResourceTypeInfo::createLoadedResource(ResourceType_Directory, nullptr, folderName,
                                                                         folderName, repo.data(), -1);
        QStringList names;
        for (int c = 0; c < candidates; ++c) {
            // The kept ones lie in the middle of the list.
            const int firstKept = (candidates - keptPerItem) / 2;
            const bool kept = c >= firstKept && c < firstKept + keptPerItem;
            const QString id = QStringLiteral("c%1%2.png").arg(c).arg(kept ? "keep" : "drop");
            const ResourceSP resource
                = ResourceTypeInfo::createLoadedResource(ResourceType_Image, nullptr, id, id, folder.data(), -1);
            names << resource->absoluteStringId();
        }
        b.names.push_back(names);
        ImageItemSP item(new ImageItem(b.document.data()));
        item->setName(itemName);
        item->insertToParent(b.sheet.data(), -1, false);
        item->setBrookhold(ResourceHandle(folder));
        joins << itemName + QStringLiteral(".stringIdentifier contains \"keep\"");
    }
    b.sheet->workingVariation()->addMissingObjects();
    b.rules.reset(
        ConditionParser::parse(QStringLiteral("{ ") + joins.join(QStringLiteral(" and ")) + QStringLiteral(" }")));
    b.document->setRuleSet(b.rules.get());
    return b;
}

// The peer: every combination, the rule written out in C++ over the names.
std::vector<std::vector<int>> plainEnumeration(const Bench &b)
{
    const QString keep = QStringLiteral("keep");
    const int items = int(b.names.size());
    std::vector<int> index(size_t(items), 0);
    std::vector<std::vector<int>> accepted;
    for (;;) {
        bool all = true;
        for (int i = 0; i < items && all; ++i)
            all = b.names[size_t(i)].at(index[size_t(i)]).contains(keep);
        if (all)
            accepted.push_back(index);
        int turning = 0;
        while (turning < items && index[size_t(turning)] == b.names[size_t(turning)].size() - 1)
            ++turning;
        if (turning == items)
            return accepted;
        ++index[size_t(turning)];
        for (int k = 0; k < turning; ++k)
            index[size_t(k)] = 0;
    }
}

void BM_RuleVariationsAgainstPlainEnumeration(benchmark::State &state)
{
    const int items = int(state.range(0));
    const int candidates = int(state.range(1));
    const int keptPerItem = int(state.range(2));
    Bench &b = bench(items, candidates, keptPerItem);
    Export::Exporter exporter;
    const int expected = int(std::lround(std::pow(double(keptPerItem), items)));
    if (exporter.generateFilteredVariations(b.sheet.data()).size() != expected
        || int(plainEnumeration(b).size()) != expected) {
        state.SkipWithError("the product and the plain loop disagree");
        return;
    }
    QElapsedTimer timer;
    qint64 productNs = 0;
    qint64 peerNs = 0;
    bool productFirst = true;
    for (auto _ : state) {
        qint64 product = 0;
        qint64 peer = 0;
        for (int half = 0; half < 2; ++half) {
            if ((half == 0) == productFirst) {
                timer.start();
                QList<VariationSP> variations = exporter.generateFilteredVariations(b.sheet.data());
                benchmark::DoNotOptimize(variations.size());
                product = timer.nsecsElapsed();
                // Letting the variations go is not generating them.
                variations.clear();
            } else {
                timer.start();
                const std::vector<std::vector<int>> accepted = plainEnumeration(b);
                benchmark::DoNotOptimize(accepted.size());
                peer = timer.nsecsElapsed();
            }
        }
        productFirst = !productFirst;
        productNs += product;
        peerNs += peer;
        state.SetIterationTime(double(product) * 1e-9);
    }
    const double n = double(state.iterations());
    state.counters["product_us"] = double(productNs) * 1e-3 / n;
    state.counters["plain_us"] = double(peerNs) * 1e-3 / n;
    state.counters["ratio"] = peerNs > 0 ? double(productNs) / double(peerNs) : 0.0;
    state.counters["combinations"] = std::pow(double(candidates), items);
    state.counters["accepted"] = expected;
}
BENCHMARK(BM_RuleVariationsAgainstPlainEnumeration)
    ->ArgNames({"items", "N", "K"})
    ->Args({3, 4, 2})
    ->Args({3, 8, 2})
    ->Args({3, 16, 2})
    ->Args({3, 32, 2})
    ->Args({4, 16, 2})
    ->Args({3, 32, 8})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
