/*
 * Checks how VariationEngine turns a VariationSpec, the number of choices per position, into index
 * combinations, and how filters and a walker prune them. FixedFunc stands in for a filter callback
 * with known indices, and RecordingWalker logs what an ordered walk tests, takes and skips.
 * produceVariants() returns unordered sets, so those results are sorted before comparison, while
 * walkVariants() is checked in its own order. One test runs the engine on a real sheet, where
 * positions come from the items.
 */
#include "VarsTestSupport.h"

#include "model/canvas/oboperations.h"
#include "model/vars/VariationEngine.h"

#include <algorithm>

using namespace VarsTest;
using namespace Hueloom::Vars;

namespace {

// Names a fixed set of indices and counts how often it is asked.
class FixedFunc : public FilterFunc
{
public:
    explicit FixedFunc(QSet<qint32> indices, int *calls = nullptr)
        : m_indices(std::move(indices))
        , m_calls(calls)
    {
    }
    QSet<qint32> apply() const override
    {
        if (m_calls)
            ++*m_calls;
        return m_indices;
    }
    // The clone shares the counter, so calls made through a filter's copies still reach the test's
    // variable, which has to outlive them all.
    FilterFunc *clone() const override { return new FixedFunc(m_indices, m_calls); }

private:
    QSet<qint32> m_indices;
    int *m_calls;
};

QList<QVector<int>> sorted(const QSet<QVector<int>> &set)
{
    // A QSet has no dependable order. QVector compares element by element, so {0, 2} comes before
    // {1, 0}, as in the expected lists.
    QList<QVector<int>> list = set.values();
    std::sort(list.begin(), list.end());
    return list;
}

// Records an ordered walk; excludes the prefixes it is given and includes
// the ones it is told to.
class RecordingWalker : public VariantWalker
{
public:
    Verdict testBranch(const QVector<int> &prefix) override
    {
        tested << prefix;
        // A prefix listed in both sets counts as excluded.
        if (excluded.contains(prefix))
            return Excluded;
        return included.contains(prefix) ? Included : Open;
    }
    bool take(const QVector<int> &combination, bool decided) override
    {
        taken << combination;
        decidedCount += decided ? 1 : 0;
        // Returning false ends the walk. take() and skip() share the step count, and the default
        // of -1 is never met because the count goes up from 1.
        return ++steps != stopAfter;
    }
    // One call stands for a whole dropped block: its last combination and the number of
    // combinations in it.
    bool skip(const QVector<int> &last, qint64 count) override
    {
        skipped << qMakePair(last, count);
        return ++steps != stopAfter;
    }

    QList<QVector<int>> excluded, included, tested, taken;
    QList<QPair<QVector<int>, qint64>> skipped;
    int decidedCount = 0;
    int steps = 0;
    int stopAfter = -1;
};

} // namespace

TEST(VariationSpec, CountsStopAtTheFirstNegativeOneAndMultiplyWrapping)
{
    EXPECT_EQ(VariationSpec(2, 3).counts(), (QVector<int>{2, 3}));
    EXPECT_EQ(VariationSpec(2, 3).allVariants(), 6);
    EXPECT_EQ(VariationSpec(2, -1, 5).counts(), QVector<int>{2});
    EXPECT_EQ(VariationSpec(2, -1, 5).allVariants(), 2);
    EXPECT_TRUE(VariationSpec().counts().isEmpty());
    // With no positions the product is the empty one, 1.
    EXPECT_EQ(VariationSpec().allVariants(), 1);
    // 65536 × 65536 is 2^32, which wraps to 0 in 32 bits.
    EXPECT_EQ(VariationSpec(65536, 65536).allVariants(), 0);
    EXPECT_EQ(VariationSpec(8, 8, 8, 8, 8, 8).allVariants(), 262144);
}

TEST(VariationEngine, EnumeratesEveryCombinationThatNoFilterExcludes)
{
    const VariationEngine plain;
    EXPECT_EQ(sorted(plain.produceVariants(VariationSpec(2, 3), 0, {})),
              (QList<QVector<int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_TRUE(plain.produceVariants(VariationSpec(2, 0, 3), 0, {}).isEmpty());
    // Without positions the set is empty, although allVariants() gives 1 for this spec and
    // walkVariants() takes one empty combination.
    EXPECT_TRUE(plain.produceVariants(VariationSpec(), 0, {}).isEmpty());

    struct Case
    {
        const char *name;
        VariationSpec spec;
        QList<Filter> filters;
        QList<QVector<int>> expected;
    };
    // The nth callback of a filter speaks for position n. Inclusive {0} and {2} over (2, 3) leave
    // only {0, 2}. Three callbacks over a single position do nothing, so both indices stay. For
    // the intersection, {0, 1, 2} and {1, 2, 3} share {1, 2}, and the exclusive {2} leaves {1}.
    // With a null first callback position 0 stays free, while {0} at position 1 still drops {0, 0}
    // and {1, 0}.
    const QList<Case> cases = {
        {"exclusive one position",
         VariationSpec(3, 3),
         {Filter(false, new FixedFunc({1}))},
         {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}}},
        {"inclusive two positions",
         VariationSpec(2, 3),
         {Filter(true, new FixedFunc({0}), new FixedFunc({2}))},
         {{0, 2}}},
        {"inclusive empty restricts nothing",
         VariationSpec(2, 2),
         {Filter(true, new FixedFunc({}))},
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"longer than the positions never applies",
         VariationSpec(2),
         {Filter(true, new FixedFunc({0}), new FixedFunc({0}), new FixedFunc({0}))},
         {{0}, {1}}},
        {"inclusive sets intersect, exclusive ones are removed",
         VariationSpec(4),
         {Filter(true, new FixedFunc({0, 1, 2})), Filter(true, new FixedFunc({1, 2, 3})),
          Filter(false, new FixedFunc({2}))},
         {{1}}},
        {"a missing callback names nothing",
         VariationSpec(2, 2),
         {Filter(false, nullptr, new FixedFunc({0}))},
         {{0, 1}, {1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filters add up in an engine, so each case needs its own.
        VariationEngine engine;
        for (const Filter &filter : c.filters)
            engine.addFilter(filter);
        EXPECT_EQ(sorted(engine.produceVariants(c.spec, 0, {})), c.expected);
    }
}

TEST(VariationEngine, ExcludedBranchesAreNeverExpanded)
{
    // A two-position filter that excludes nothing is asked once per prefix
    // of length two that survived position 0: 2 × 3 prefixes, not 3 × 3.
    int calls = 0;
    VariationEngine engine;
    engine.addFilter(Filter(false, new FixedFunc({1})))
        .addFilter(Filter(false, new FixedFunc({}, &calls), new FixedFunc({}, &calls)));
    EXPECT_EQ(engine.produceVariants(VariationSpec(3, 3), 0, {}).size(), 6);
    // Both callbacks add to the same counter. Expanding the excluded index 1 as well would make 9
    // prefixes and 18 calls.
    EXPECT_EQ(calls, 6 * 2) << "two callbacks per tested prefix";

    // Filters copy their callbacks; a filter built with (f, null, g) keeps f.
    FixedFunc *g = new FixedFunc({});
    // The null second argument ends the list: f alone is kept, and g, though given, is not part of
    // the filter.
    const Filter partial(true, new FixedFunc({0}), nullptr, g);
    EXPECT_EQ(partial.filtersByAssetIndex().size(), 1);
    delete g;
    const Filter nullFirst(false, nullptr);
    // A null in first place is different: it stays as an entry, which lets a filter leave position
    // 0 alone and still restrict position 1.
    ASSERT_EQ(nullFirst.filtersByAssetIndex().size(), 1);
    EXPECT_EQ(nullFirst.filtersByAssetIndex().first(), nullptr);
    Filter copy(partial);
    // Copying a filter clones its callbacks, so the two filters hold distinct objects.
    EXPECT_NE(copy.filtersByAssetIndex().first(), partial.filtersByAssetIndex().first());
    copy = nullFirst;
    EXPECT_EQ(copy.filtersByAssetIndex().first(), nullptr);
    EXPECT_FALSE(copy.isInclusive());
}

namespace {
using SheetEngineTest = RulesFixture;
} // namespace

TEST_F(SheetEngineTest, EachCombinationOfTheSheetItemsBecomesANewVariation)
{
    const BoxItemSP a = namedItem("A", textFolder("as", {{"a1", "1"}, {"a2", "2"}, {"a3", "3"}}));
    const BoxItemSP b = namedItem("B", textFolder("bs", {{"b1", "1"}, {"b2", "2"}}));
    // An item whose resource cannot be found must not take part as a position. Counted with zero
    // choices it would empty the whole result, as VariationSpec(2, 0, 3) does; here 3 × 2 = 6 rows
    // remain.
    const BoxItemSP unresolved = namedItem("U", ResourceHandle(QStringLiteral("Repo/Proj/missing")));
    const int stored = sheet->variations().size();

    VariationEngine engine;
    const QSet<VariationSP> produced = engine.produceVariants(*sheet);
    QStringList rows = combinations(produced, {a.data(), b.data()});
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"a1,b1", "a1,b2", "a2,b1", "a2,b2", "a3,b1", "a3,b2"}));
    for (const VariationSP &variation : produced)
        EXPECT_EQ(variation->owningSheet(), sheet.data());
    // The new variations name the sheet as their owner but are not added to its list.
    EXPECT_EQ(sheet->variations().size(), stored);

    // Item filters turned into index filters prune before combination.
    engine.addFilter(Filter(false, new FixedFunc({0})));
    rows = combinations(engine.produceVariants(*sheet), {a.data(), b.data()});
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"a2,b1", "a2,b2", "a3,b1", "a3,b2"}));
    Q_UNUSED(unresolved);
}

TEST(VariationEngine, WalksInOrderFromAStartDroppingWhatTheFiltersAndTheWalkerExclude)
{
    using Combos = QList<QVector<int>>;
    // Spec (2, 3, 2): position 0 turns slowest.
    const VariationSpec spec(2, 3, 2);
    {
        RecordingWalker walker;
        walker.excluded = {{0, 1}};
        walker.included = {{1}};
        EXPECT_TRUE(VariationEngine().walkVariants(spec, {}, walker));
        EXPECT_EQ(walker.taken, (Combos{{0, 0, 0},
                                        {0, 0, 1},
                                        {0, 2, 0},
                                        {0, 2, 1},
                                        {1, 0, 0},
                                        {1, 0, 1},
                                        {1, 1, 0},
                                        {1, 1, 1},
                                        {1, 2, 0},
                                        {1, 2, 1}}));
        ASSERT_EQ(walker.skipped.size(), 1);
        EXPECT_EQ(walker.skipped.first(), qMakePair(QVector<int>{0, 1, 1}, qint64(2)));
        // The six are the 3 × 2 combinations below {1}; the four taken below {0} were left open
        // and arrive undecided.
        EXPECT_EQ(walker.decidedCount, 6) << "below an included prefix nothing is tested";
        EXPECT_FALSE(walker.tested.contains(QVector<int>{1, 0}));
    }
    {
        // From (0, 1, 1) on: the starting branch of position 0 holds 3 more
        // combinations after it; excluded, the whole rest of it goes at once.
        RecordingWalker walker;
        walker.excluded = {{0}};
        EXPECT_TRUE(VariationEngine().walkVariants(spec, {0, 1, 1}, walker));
        ASSERT_EQ(walker.skipped.size(), 1);
        // The three are (0, 1, 1), (0, 2, 0) and (0, 2, 1): the starting combination itself
        // counts.
        EXPECT_EQ(walker.skipped.first(), qMakePair(QVector<int>{0, 2, 1}, qint64(3)));
        EXPECT_EQ(walker.taken.size(), 6);
        EXPECT_EQ(walker.taken.first(), (QVector<int>{1, 0, 0}));
    }
    {
        // The index filters come first: an exclusive filter of one function
        // drops position 0's index 0 before the walker sees it.
        VariationEngine engine;
        engine.addFilter(Filter(false, new FixedFunc({0})));
        RecordingWalker walker;
        // The skipped block of position 0 is the first step, so two combinations are taken before
        // the third step stops the walk.
        walker.stopAfter = 3;
        EXPECT_FALSE(engine.walkVariants(spec, {}, walker)) << "the walker stops it";
        EXPECT_EQ(walker.skipped.size(), 1);
        EXPECT_EQ(walker.taken, (Combos{{1, 0, 0}, {1, 0, 1}}));
        EXPECT_FALSE(walker.tested.contains(QVector<int>{0}));
    }
    {
        RecordingWalker walker;
        EXPECT_TRUE(VariationEngine().walkVariants(VariationSpec(), {}, walker));
        EXPECT_EQ(walker.taken, Combos{QVector<int>{}}) << "no positions: the one empty combination";
        RecordingWalker none;
        // A position without choices yields neither a combination nor a skipped block, yet the
        // walk counts as completed.
        EXPECT_TRUE(VariationEngine().walkVariants(VariationSpec(2, 0), {}, none));
        EXPECT_TRUE(none.taken.isEmpty() && none.skipped.isEmpty());
    }
}
