// The variations of a sheet that a rule set accepts, as the exporter makes
// them, against plain C++ that runs through every combination testing the
// same rule on the same candidate names. Both sides are timed as a caller
// pays them: what they make is let go inside the timing too. Each iteration
// times the product and two plain loops, one over std::string names and one
// over QString names, the order turning every iteration; times are the
// process's CPU time, and the counters are medians over the iterations.
// "ratio" is the product's time over the std::string loop's, "ratio_qstring"
// over the QString loop's.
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
#include "renderer/opengl/ContextProvider.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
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
    std::vector<std::vector<std::string>> plainNames;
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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static QGuiApplication application(argc, argv);
    // As in the program: states that hold GL content let it go in a context.
    OpenGL::ContextProvider::CreateSingleton();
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
        std::vector<std::string> plain;
        for (const QString &name : names)
            plain.push_back(name.toStdString());
        b.plainNames.push_back(std::move(plain));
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

// The peers: every combination, the rule written out in C++ over the names.
template <typename Names, typename Contains>
std::vector<std::vector<int>> enumerateThenFilter(const std::vector<Names> &names, Contains contains)
{
    const int items = int(names.size());
    std::vector<int> index(size_t(items), 0);
    std::vector<std::vector<int>> accepted;
    for (;;) {
        bool all = true;
        for (int i = 0; i < items && all; ++i)
            all = contains(names[size_t(i)][index[size_t(i)]]);
        if (all)
            accepted.push_back(index);
        int turning = 0;
        while (turning < items && index[size_t(turning)] == int(names[size_t(turning)].size()) - 1)
            ++turning;
        if (turning == items)
            return accepted;
        ++index[size_t(turning)];
        for (int k = 0; k < turning; ++k)
            index[size_t(k)] = 0;
    }
}

size_t plainStdString(const Bench &b)
{
    return enumerateThenFilter(b.plainNames,
                               [](const std::string &name) { return name.find("keep") != std::string::npos; })
        .size();
}

size_t plainQString(const Bench &b)
{
    const QString keep = QStringLiteral("keep");
    return enumerateThenFilter(b.names, [&keep](const QString &name) { return name.contains(keep); }).size();
}

// The allocator merges the small blocks a side frees only at the next large
// allocation, wherever that comes: without this, whichever side runs after
// the product would pay for the product's teardown. Each side ends its turn
// here, inside its own timing.
void settleFreedBlocks()
{
    void *block = std::malloc(64 * 1024);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

qint64 cpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double median(std::vector<qint64> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? double(values[mid]) : (double(values[mid - 1]) + double(values[mid])) / 2.0;
}

void BM_RuleVariationsAgainstPlainEnumeration(benchmark::State &state)
{
    const int items = int(state.range(0));
    const int candidates = int(state.range(1));
    const int keptPerItem = int(state.range(2));
    Bench &b = bench(items, candidates, keptPerItem);
    Export::Exporter exporter;
    const int expected = int(std::lround(std::pow(double(keptPerItem), items)));
    if (exporter.generateFilteredVariations(b.sheet.data()).size() != expected || int(plainStdString(b)) != expected
        || int(plainQString(b)) != expected) {
        state.SkipWithError("the product and the plain loops disagree");
        return;
    }
    std::vector<qint64> product;
    std::vector<qint64> plain;
    std::vector<qint64> plainQ;
    int first = 0;
    for (auto _ : state) {
        qint64 productNs = 0;
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (first + turn) % 3;
            const qint64 start = cpuNs();
            if (which == 0) {
                // The variations are let go inside the timing.
                benchmark::DoNotOptimize(exporter.generateFilteredVariations(b.sheet.data()).size());
                settleFreedBlocks();
                productNs = cpuNs() - start;
                product.push_back(productNs);
            } else if (which == 1) {
                benchmark::DoNotOptimize(plainStdString(b));
                settleFreedBlocks();
                plain.push_back(cpuNs() - start);
            } else {
                benchmark::DoNotOptimize(plainQString(b));
                settleFreedBlocks();
                plainQ.push_back(cpuNs() - start);
            }
        }
        first = (first + 1) % 3;
        state.SetIterationTime(double(productNs) * 1e-9);
    }
    const double productMedian = median(product);
    const double plainMedian = median(plain);
    const double plainQMedian = median(plainQ);
    state.counters["product_us"] = productMedian * 1e-3;
    state.counters["plain_us"] = plainMedian * 1e-3;
    state.counters["plain_qstring_us"] = plainQMedian * 1e-3;
    state.counters["ratio"] = plainMedian > 0 ? productMedian / plainMedian : 0.0;
    state.counters["ratio_qstring"] = plainQMedian > 0 ? productMedian / plainQMedian : 0.0;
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

// The provider's contexts go before main returns: the application is a
// static, and once the statics go Qt's thread storage is gone too.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (OpenGL::ContextProvider::InstancePtr())
        OpenGL::ContextProvider::DestroySingleton();
    return 0;
}
