#pragma once

#include "model/base/ObjectPointer.h"
#include "model/vars/Filter.h"
#include "model/vars/VariationSpec.h"

#include <QList>
#include <QSet>
#include <QVector>

namespace Hueloom {
namespace Canvas {
class SheetItem;
class Variation;
} // namespace Canvas

namespace Vars {

// Steers an ordered walk of the engine: decides the prefixes that the index
// filters let through and takes the combinations that survive.
class VariantWalker
{
public:
    enum Verdict
    {
        Excluded, // the branch holds nothing to take
        Open, // undecided: test the longer prefixes
        Included // every combination of the branch is taken untested
    };
    virtual ~VariantWalker() = default;
    virtual Verdict testBranch(const QVector<int> &prefix) = 0;
    // `decided` when a prefix of the combination was Included. false stops
    // the walk.
    virtual bool take(const QVector<int> &combination, bool decided) = 0;
    // A dropped branch of `count` combinations whose last one is `last`;
    // false stops the walk.
    virtual bool skip(const QVector<int> &last, qint64 count) = 0;
};

// Enumerates combinations of candidate indices depth first; a prefix that
// the filters exclude is dropped with everything below it.
class VariationEngine
{
public:
    VariationEngine() = default;

    VariationEngine &addFilter(const Filter &filter);
    const QList<Filter> &filters() const { return m_filters; }

    // Every combination that extends the prefix (of length depth) and that
    // no filter excludes; none for a VariationSpec without positions.
    QSet<QVector<int>> produceVariants(const VariationSpec &spec, int depth, const QVector<int> &prefix) const;
    // One new variation of the sheet per surviving combination of its items
    // that resolve to a resource; the variations are not entered into the
    // sheet.
    QSet<ObjectPointer<Canvas::Variation>> produceVariants(Canvas::SheetItem &sheet) const;

    // The combinations in ascending order, position 0 turning slowest, from
    // `start` on (the first one when `start` does not fit the counts of
    // `spec`). The index filters and then the walker decide each prefix.
    // Counts without positions give one combination, the empty one. false
    // when the walker stopped the walk.
    bool walkVariants(const VariationSpec &spec, const QVector<int> &start, VariantWalker &walker) const;

private:
    bool isBranchIncluded(const QVector<int> &prefix, const VariationSpec &spec) const;
    bool walkFrom(int depth, bool fromStart, bool decided, const VariationSpec &spec, const QVector<int> &start,
                  QVector<int> &combination, QVector<int> &prefix, VariantWalker &walker) const;

    QList<Filter> m_filters;
};

} // namespace Vars
} // namespace Hueloom
