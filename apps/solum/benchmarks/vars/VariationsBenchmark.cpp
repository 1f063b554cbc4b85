// Generating the variations of a sheet of 6 items with 8 candidates each
// (262,144 combinations) under rules that accept about 1 % of them: once by
// trying every combination against the join rule, once by pruning each
// item's candidates with its item filter before combining.
#include "base/IProgressListener.h"
#include "base/Logging.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"
#include "model/vars/ConditionParser.h"
#include "model/vars/ResourceVariations.h"
#include "model/vars/VariationEngine.h"
#include "model/vars/VariationRuleSet.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace Hueloom;
using namespace Hueloom::Brookhold;
using namespace Hueloom::Canvas;
using namespace Hueloom::Vars;

namespace {

const int kItems = 6;
const int kChoices = 8;
// How many of the 8 candidates each item's rule keeps: 4·4·4·4·2·5 = 2560
// of 262,144 combinations, 0.98 %. The kept ones are the last of each list,
// so that the first accepted combination comes late in the enumeration.
const int kKept[kItems] = {4, 4, 4, 4, 2, 5};

// Names the rejected candidate indices of one position; the positions
// before it get a callback that names nothing.
class IndexSet : public FilterFunc
{
public:
    // The indices are positions in one item's candidate list, and apply() returns the same set
    // however often it is called.
    explicit IndexSet(QSet<qint32> indices)
        : m_indices(std::move(indices))
    {
    }
    QSet<qint32> apply() const override { return m_indices; }
    FilterFunc *clone() const override { return new IndexSet(m_indices); }

private:
    QSet<qint32> m_indices;
};

// The fixture shared by the benchmarks below. It owns both rule sets; the document is lent a raw
// pointer to the join rule only while generateByJoinRule runs. The items list holds plain pointers
// in the order Item0 to Item5, and that order fixes the columns in shownCombinations.
struct Sheet
{
    RepositorySP repository;
    DocumentSP document;
    SheetItemSP sheet;
    QList<BaseItem *> items;
    std::unique_ptr<VariationRuleSet> itemRules;
    std::unique_ptr<VariationRuleSet> joinRule;
};

ResourceSP addChild(Resource *parent, const QString &id, int type)
{
    return ResourceTypeInfo::createLoadedResource(type, nullptr, id, id, parent, -1);
}

// Builds everything on the first call, including the Qt application, because the main that
// BENCHMARK_MAIN supplies creates none. Later calls return the same object, which is left
// undeleted. Callers fetch it before their timing loop, so the set-up is not measured.
Sheet &sheet()
{
    static Sheet *instance = nullptr;
    if (instance)
        return *instance;
    // Must happen before the application is constructed, since Qt picks its platform plugin there.
    // A value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so these are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "HueloomVariationsBenchmark";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    configure_oberline_logger(kDefaultLoggerConfig);
    ResourceTypeInfo::registerBuiltInResourceTypes();
    Manager::CreateSingleton();

    instance = new Sheet();
    instance->repository = RepositorySP(new Repository());
    instance->repository->setStringIdentifier("Bench");
    instance->repository->insertToParent(Manager::InstancePtr(), -1, false);
    instance->document = DocumentSP(new Document(nullptr));
    instance->sheet = SheetItemSP(new SheetItem(instance->document.data()));
    instance->sheet->insertToParent(instance->document.data(), -1, false);

    // The same condition is written in two forms. The item rules get one block per item, such as
    // Item0 { stringIdentifier contains "keep" }, while the join rule is a single block that ties
    // all six conditions together with "and".
    QString itemRules;
    QStringList joins;
    for (int i = 0; i < kItems; ++i) {
        const QString itemName = QStringLiteral("Item%1").arg(i);
        const ResourceSP folder
            = addChild(instance->repository.data(), QStringLiteral("set%1").arg(i), ResourceType_Directory);
        for (int c = 0; c < kChoices; ++c) {
            // For Item4, which keeps 2 of 8, this is true from c = 6 on: c0drop.png to c5drop.png,
            // then c6keep.png and c7keep.png.
            const bool kept = c >= kChoices - kKept[i];
            addChild(folder.data(), QStringLiteral("c%1%2.png").arg(c).arg(kept ? "keep" : "drop"), ResourceType_Image);
        }
        ImageItemSP item(new ImageItem(instance->document.data()));
        item->setName(itemName);
        item->insertToParent(instance->sheet.data(), -1, false);
        // The item points at the folder rather than at one image, so the images in that folder are
        // its candidates.
        item->setBrookhold(ResourceHandle(folder));
        instance->items.append(item.data());
        itemRules += itemName + QStringLiteral(" { stringIdentifier contains \"keep\" }\n");
        joins << itemName + QStringLiteral(".stringIdentifier contains \"keep\"");
    }
    instance->sheet->workingVariation()->addMissingObjects();
    instance->itemRules.reset(ConditionParser::parse(itemRules));
    instance->joinRule.reset(
        ConditionParser::parse(QStringLiteral("{ ") + joins.join(QStringLiteral(" and ")) + QStringLiteral(" }")));
    return *instance;
}

// The combination each variation shows, as text, sorted.
QStringList shownCombinations(const QList<VariationSP> &variations, const QList<BaseItem *> &items)
{
    // Sorting makes the result independent of the order of generation, which matters because
    // generateByItemFilters passes through an unordered set. Duplicates stay in, so a combination
    // produced twice shows up as a difference.
    QStringList rows;
    for (const VariationSP &variation : variations) {
        QStringList row;
        for (BaseItem *item : items) {
            // An item without a state adds an empty string, so the later columns do not shift.
            const BaseItemStateSP state = variation->getStateFor<BaseItemState>(item, false);
            row << (state ? state->source()->variant(false).stringIdentifier() : QString());
        }
        rows << row.join(QLatin1Char(','));
    }
    rows.sort();
    return rows;
}

// Every combination tried against the join rule.
QList<VariationSP> generateByJoinRule(Sheet &s, int maxCount)
{
    // The rule set belongs to the shared document, so it is attached for this run only and
    // detached before returning. Left in place, it would still be set when the item filter way
    // uses the same sheet.
    s.document->setRuleSet(s.joinRule.get());
    ResourceVariations variations;
    variations.init(s.sheet, s.items, false);
    const QList<VariationSP> result = variations.produceVariations(true, maxCount, nullptr);
    s.document->setRuleSet(nullptr);
    return result;
}

// Each item's rule narrows its candidates first; only the survivors are
// combined.
QList<VariationSP> generateByItemFilters(Sheet &s)
{
    VariationEngine engine;
    const QList<BaseItem *> all = Operations::getAllItems(*s.sheet);
    int position = 0;
    for (BaseItem *item : all) {
        const ResourceHandle handle = item->brookhold();
        const ResourceSP resource = handle.resource();
        // Skipping leaves position unchanged, so positions count only the items that have a
        // resource.
        if (!resource)
            continue;
        QList<ResourceHandle> candidates;
        resource->getFilteredResources(item->filter(), handle.stringIdentifier(), candidates);
        const QSet<ResourceHandle> accepted
            = s.itemRules->filteredResources(*item, QSet<ResourceHandle>(candidates.begin(), candidates.end()));
        // The engine's callbacks name what to drop, so the accepted set is turned into its
        // complement, given as indices into candidates. With candidates in creation order, Item4
        // rejects 0 to 5.
        QSet<qint32> rejected;
        for (int c = 0; c < candidates.size(); ++c) {
            if (!accepted.contains(candidates.at(c)))
                rejected.insert(c);
        }
        // Slots before this item's position get empty sets, its own slot gets the rejected indices
        // and later slots stay null. At position 2 that means two empty sets, the rejected set and
        // seven nulls. The position has to stay below the ten slots; six items reach 5 at most.
        FilterFunc *functions[10] = {};
        for (int k = 0; k < position; ++k)
            functions[k] = new IndexSet({});
        functions[position] = new IndexSet(rejected);
        engine.addFilter(Filter(false, functions[0], functions[1], functions[2], functions[3], functions[4],
                                functions[5], functions[6], functions[7], functions[8], functions[9]));
        ++position;
    }
    const QSet<VariationSP> produced = engine.produceVariants(*s.sheet);
    return QList<VariationSP>(produced.begin(), produced.end());
}

// This is kChoices to the power kItems, 8^6, written out by hand, so it must change along with
// either of them.
const int kAllCombinations = 262144;

void BM_AllCombinationsThenJoinRule(benchmark::State &state)
{
    Sheet &s = sheet();
    int produced = 0;
    for (auto _ : state) {
        const QList<VariationSP> result = generateByJoinRule(s, -1);
        produced = result.size();
        benchmark::DoNotOptimize(produced);
    }
    state.counters["accepted"] = produced;
    // An iteration-invariant rate multiplies the value by the number of iterations and divides by
    // the elapsed time.
    state.counters["combinations_per_s"]
        = benchmark::Counter(kAllCombinations, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AllCombinationsThenJoinRule)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstAcceptedByJoinRule(benchmark::State &state)
{
    Sheet &s = sheet();
    // A limit of 1 asks for a single variation, so this measures the search up to the first hit
    // rather than the whole enumeration.
    for (auto _ : state)
        benchmark::DoNotOptimize(generateByJoinRule(s, 1));
}
BENCHMARK(BM_FirstAcceptedByJoinRule)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ItemFiltersPruneBeforeCombining(benchmark::State &state)
{
    Sheet &s = sheet();
    int produced = 0;
    for (auto _ : state) {
        const QList<VariationSP> result = generateByItemFilters(s);
        produced = result.size();
        benchmark::DoNotOptimize(produced);
    }
    state.counters["accepted"] = produced;
    // Combinations decided per second: the pruned ones count as decided.
    state.counters["combinations_per_s"]
        = benchmark::Counter(kAllCombinations, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ItemFiltersPruneBeforeCombining)->Unit(benchmark::kMillisecond);

// Both ways give the same variations; checked once before timing.
void BM_SameVariationsBothWays(benchmark::State &state)
{
    Sheet &s = sheet();
    const QStringList byJoin = shownCombinations(generateByJoinRule(s, -1), s.items);
    const QStringList byFilters = shownCombinations(generateByItemFilters(s), s.items);
    // The count is checked as well, because two equal lists could both be wrong; two empty ones
    // would compare equal.
    if (byJoin != byFilters || byJoin.size() != 2560) {
        state.SkipWithError("the two ways disagree");
        return;
    }
    // The comparison above is the point of this benchmark; the loop only gives the library its one
    // iteration, and its time says nothing about generation.
    for (auto _ : state)
        benchmark::DoNotOptimize(byJoin.size());
    state.counters["accepted"] = byJoin.size();
}
BENCHMARK(BM_SameVariationsBothWays)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
