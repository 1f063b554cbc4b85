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

private:
    bool isBranchIncluded(const QVector<int> &prefix, const VariationSpec &spec) const;

    QList<Filter> m_filters;
};

} // namespace Vars
} // namespace Hueloom
