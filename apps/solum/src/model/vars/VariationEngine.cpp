/*
 * Enumerates combinations of candidate indices, one position per asset, and cuts off branches that
 * the filters reject. produceVariants collects the surviving combinations in a set, while
 * walkVariants visits them in order, last position fastest, and lets a walker judge, take or stop.
 * Both grow a prefix one position at a time and ask isBranchIncluded at every step. The overload
 * for a sheet maps the indices back to resources and builds a variation from each combination.
 */
#include "model/vars/VariationEngine.h"

#include "model/brookhold/Resource.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"

namespace Hueloom {
namespace Vars {

VariationEngine &VariationEngine::addFilter(const Filter &filter)
{
    m_filters.append(filter);
    return *this;
}

// Returned combinations have full length, with zeros before depth that the callers fill in on the
// way back up. With counts {2, 3} and no filters, the call at depth 1 returns {0,0}, {0,1} and
// {0,2}, and depth 0 turns them into {1,0}, {1,1} and {1,2} for i = 1. A spec without positions
// gives an empty set.
QSet<QVector<int>> VariationEngine::produceVariants(const VariationSpec &spec, int depth,
                                                    const QVector<int> &prefix) const
{
    QSet<QVector<int>> result;
    const QVector<int> &counts = spec.counts();
    if (depth < 0 || depth >= counts.size())
        return result;
    const bool last = depth + 1 == counts.size();
    QVector<int> candidate = prefix;
    candidate.append(0);
    for (int i = 0; i < counts.at(depth); ++i) {
        candidate[depth] = i;
        // Rejecting a prefix here drops everything below it without recursing.
        if (!isBranchIncluded(candidate, spec))
            continue;
        if (last) {
            QVector<int> combination(counts.size(), 0);
            combination[depth] = i;
            result.insert(combination);
            continue;
        }
        const QSet<QVector<int>> below = produceVariants(spec, depth + 1, candidate);
        for (QVector<int> combination : below) {
            combination[depth] = i;
            result.insert(combination);
        }
    }
    return result;
}

// A filter applies only to prefixes as long as its own list of functions, so one with two
// functions is consulted at the second position and nowhere else. Every index of the prefix must
// then be among those allowed at its position.
bool VariationEngine::isBranchIncluded(const QVector<int> &prefix, const VariationSpec &spec) const
{
    const int m = prefix.size();
    if (m == 0)
        return true;
    for (int k = 0; k < m; ++k) {
        QSet<qint32> allowed;
        bool restricted = false;
        for (const Filter &filter : m_filters) {
            const QVector<FilterFunc *> &functions = filter.filtersByAssetIndex();
            if (functions.size() != m)
                continue;
            if (!restricted) {
                allowed.reserve(spec.counts().at(k));
                for (int i = 0; i < spec.counts().at(k); ++i)
                    allowed.insert(i);
                restricted = true;
            }
            // A missing callback names no index.
            const QSet<qint32> named = functions.at(k) ? functions.at(k)->apply() : QSet<qint32>();
            // An inclusive filter that names nothing restricts nothing; intersecting with its
            // empty set would reject every index. Of four indices, an inclusive {1, 2} and an
            // exclusive {2} leave just 1.
            if (filter.isInclusive() && !named.isEmpty())
                allowed.intersect(named);
            else
                allowed.subtract(named);
        }
        // Without a filter of this length every index of the position stays.
        if (restricted && !allowed.contains(prefix.at(k)))
            return false;
    }
    return true;
}

namespace {

// Saturates well inside 64 bits; progress totals are capped far below.
qint64 saturatedProduct(qint64 a, qint64 b)
{
    const qint64 cap = qint64(1) << 62;
    if (a == 0 || b == 0)
        return 0;
    // Comparing with cap / b first keeps a * b from being computed when it would overflow.
    return a > cap / b ? cap : qMin(a * b, cap);
}

// The combinations of positions after `depth`, counted from `start` when
// the branch lies on the starting path.
qint64 combinationsBelow(const QVector<int> &counts, int depth, bool fromStart, const QVector<int> &start)
{
    qint64 total = 1;
    qint64 before = 0;
    // Runs from the last position, the fastest digit. For counts {2, 3, 4}, depth 0 and start {1,
    // 2, 1}, before is 1 + 2 * 4 = 9 of 12, which leaves 3.
    for (int k = counts.size() - 1; k > depth; --k) {
        if (fromStart)
            before += saturatedProduct(start.at(k), total);
        total = saturatedProduct(total, counts.at(k));
    }
    // The minimum of 1 matters once the products have saturated and the difference no longer means
    // anything.
    return qMax<qint64>(1, total - before);
}

} // namespace

bool VariationEngine::walkVariants(const VariationSpec &spec, const QVector<int> &start, VariantWalker &walker) const
{
    const QVector<int> &counts = spec.counts();
    for (const int count : counts) {
        // A position without candidates allows no combination; true says that the walker did not
        // stop the walk.
        if (count <= 0)
            return true;
    }
    // Without positions there is still one combination, the empty one, passed on as not yet
    // decided.
    if (counts.isEmpty())
        return walker.take(QVector<int>(), false);
    // A start of the wrong length or with an index out of range is dropped, and the walk begins at
    // all zeros.
    bool fits = start.size() == counts.size();
    for (int k = 0; fits && k < counts.size(); ++k)
        fits = start.at(k) >= 0 && start.at(k) < counts.at(k);
    const QVector<int> from = fits ? start : QVector<int>(counts.size(), 0);
    QVector<int> combination = from;
    QVector<int> prefix;
    prefix.reserve(counts.size());
    return walkFrom(0, true, false, spec, from, combination, prefix, walker);
}

bool VariationEngine::walkFrom(int depth, bool fromStart, bool decided, const VariationSpec &spec,
                               const QVector<int> &start, QVector<int> &combination, QVector<int> &prefix,
                               VariantWalker &walker) const
{
    const QVector<int> &counts = spec.counts();
    const int n = counts.size();
    // The start counts only while all earlier positions still stand on it. Counts {2, 3} with
    // start {0, 2} visit {0,2}, then {1,0}, {1,1} and {1,2}.
    const int first = fromStart ? start.at(depth) : 0;
    for (int i = first; i < counts.at(depth); ++i) {
        const bool onStart = fromStart && i == first;
        combination[depth] = i;
        // Deeper calls leave the prefix longer, and its length decides which filters apply, so it
        // is cut back each time.
        prefix.resize(depth + 1);
        prefix[depth] = i;
        VariantWalker::Verdict verdict = VariantWalker::Excluded;
        // Once the walker has included a branch it is not asked again below it, but the filters
        // still are, since longer ones only apply deeper down.
        if (m_filters.isEmpty() || isBranchIncluded(prefix, spec))
            verdict = decided ? VariantWalker::Included : walker.testBranch(prefix);
        if (verdict == VariantWalker::Excluded) {
            // The walker learns the last combination of the dropped branch and how many are lost:
            // with counts {2, 3, 4}, dropping {1} off the starting path reports {1,2,3} and 12.
            QVector<int> last = prefix;
            for (int k = depth + 1; k < n; ++k)
                last.append(counts.at(k) - 1);
            if (!walker.skip(last, combinationsBelow(counts, depth, onStart, start)))
                return false;
            continue;
        }
        const bool included = verdict == VariantWalker::Included;
        if (depth + 1 == n) {
            if (!walker.take(combination, included))
                return false;
            continue;
        }
        // A stop requested by the walker passes up through every level and ends the whole walk.
        if (!walkFrom(depth + 1, onStart, included, spec, start, combination, prefix, walker))
            return false;
    }
    return true;
}

QSet<ObjectPointer<Canvas::Variation>> VariationEngine::produceVariants(Canvas::SheetItem &sheet) const
{
    struct Position
    {
        Canvas::BaseItem *item;
        QList<Brookhold::ResourceHandle> candidates;
    };
    QList<Position> positions;
    VariationSpec spec;
    for (Canvas::BaseItem *item : Canvas::Operations::getAllItems(sheet)) {
        const Brookhold::ResourceHandle handle = item->brookhold();
        const Brookhold::ResourceSP resource = handle.resource();
        if (!resource)
            continue;
        Position position{item, {}};
        resource->getFilteredResources(item->filter(), handle.stringIdentifier(), position.candidates);
        // Spec and positions grow together, so index f means the same item in both; items without
        // a resource get no position. A single item with no candidates makes the whole result
        // empty.
        spec.append(position.candidates.size());
        positions.append(position);
    }

    QSet<ObjectPointer<Canvas::Variation>> result;
    for (const QVector<int> &combination : produceVariants(spec, 0, QVector<int>())) {
        const ObjectPointer<Canvas::Variation> variation(new Canvas::Variation(&sheet));
        for (int f = 0; f < positions.size(); ++f) {
            const Canvas::BaseItemStateSP state(variation->addObject(positions.at(f).item));
            if (state)
                state->source()->setVariant(positions.at(f).candidates.at(combination.at(f)));
        }
        result.insert(variation);
    }
    return result;
}

} // namespace Vars
} // namespace Hueloom
