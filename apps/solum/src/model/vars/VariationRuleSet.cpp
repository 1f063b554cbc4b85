/*
 * Judges variations and candidate resources by expression trees. The join expression decides on a
 * whole variation; an item's own filter thins out the resources offered for that item, each one
 * set in turn on a scratch copy of the sheet's working variation. In both tests a value that is
 * invalid or converts to false counts as a refusal. The trees can also be had as flat lists of
 * operands or as text, and two rule sets can be compared.
 */
#include "model/vars/VariationRuleSet.h"

#include "model/base/ObjectMutex.h"
#include "model/canvas/items/obbaseitem.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obvariation.h"

#include <stdexcept>

namespace Hueloom {
namespace Vars {

namespace {

FilterExpressionSP unwrapped(const FilterExpressionSP &expression)
{
    if (auto *root = dynamic_cast<ExpressionRoot *>(expression.data()))
        return root->expression();
    return expression;
}

template <typename Junction>
QList<FilterExpressionSP> split(const FilterExpressionSP &expression)
{
    QList<FilterExpressionSP> result;
    FilterExpressionSP current = unwrapped(expression);
    if (!current)
        return result;
    // Follows the left side only, so the operands come out last first: (A and B) and C gives C, B,
    // A, while in A and (B and C) the bracket stays whole.
    while (auto *junction = dynamic_cast<Junction *>(current.data())) {
        result.append(junction->right());
        current = junction->left();
    }
    result.append(current);
    return result;
}

} // namespace

VariationRuleSet::VariationRuleSet(FilterExpression *join)
    : m_joinExpression(join)
{
}

QList<FilterExpressionSP> VariationRuleSet::filterExpressionForItemId(const QString &itemName) const
{
    return split<AndExpression>(m_filterExpressions.value(itemName));
}

QList<FilterExpressionSP> VariationRuleSet::joinExpressionList() const
{
    return split<OrExpression>(m_joinExpression);
}

bool VariationRuleSet::testVariation(const Canvas::Variation &variation) const
{
    if (!m_joinExpression)
        return true;
    const QVariant value = m_joinExpression->eval(variation);
    return value.isValid() && value.toBool();
}

QSet<Brookhold::ResourceHandle>
VariationRuleSet::filteredResources(Canvas::BaseItem &item, const QSet<Brookhold::ResourceHandle> &candidates) const
{
    const FilterExpressionSP filter = m_filterExpressions.value(item.name());
    // An item without a filter keeps all its candidates; from here on a missing sheet, variation
    // or state yields none.
    if (!filter)
        return candidates;
    const ObjectPointer<Canvas::SheetItem> sheet = item.owningSheet();
    if (!sheet)
        return QSet<Brookhold::ResourceHandle>();
    ObjectPointer<Canvas::Variation> working;
    {
        ObjectMutexLocker locker(sheet->mutex());
        working = ObjectPointer<Canvas::Variation>(sheet->workingVariation());
    }
    if (!working)
        return QSet<Brookhold::ResourceHandle>();
    // The copy is made after the sheet's lock is let go: copying locks the
    // variation, which ranks below its sheet.
    const ObjectPointer<Canvas::Variation> scratch(new Canvas::Variation(*working, sheet.data()));
    if (!scratch)
        return QSet<Brookhold::ResourceHandle>();
    const Canvas::BaseItemStateSP state = scratch->getStateFor<Canvas::BaseItemState>(&item, false);
    if (!state)
        return QSet<Brookhold::ResourceHandle>();

    QSet<Brookhold::ResourceHandle> result;
    // One candidate whose test throws std::logic_error empties the whole result, even of those
    // already let through; one with an invalid value is merely left out.
    try {
        for (const Brookhold::ResourceHandle &candidate : candidates) {
            state->source()->setVariant(candidate);
            const QVariant value = filter->eval(*scratch);
            if (value.isValid() && value.toBool())
                result.insert(candidate);
        }
    } catch (const std::logic_error &) {
        return QSet<Brookhold::ResourceHandle>();
    }
    return result;
}

bool VariationRuleSet::eq(const VariationRuleSet *other) const
{
    if (!other)
        return false;
    if (!m_joinExpression || !other->m_joinExpression) {
        if (m_joinExpression || other->m_joinExpression)
            return false;
    } else if (!m_joinExpression->eq(other->m_joinExpression.data())) {
        return false;
    }
    // The loop below visits this side's entries only, so item names that only the other side has
    // must be caught here.
    if (itemsWithFilters() != other->itemsWithFilters())
        return false;
    for (auto it = m_filterExpressions.cbegin(); it != m_filterExpressions.cend(); ++it) {
        const FilterExpressionSP theirs = other->m_filterExpressions.value(it.key());
        if (!it.value() || !theirs) {
            if (it.value() || theirs)
                return false;
        } else if (!it.value()->eq(theirs.data())) {
            return false;
        }
    }
    return true;
}

QString VariationRuleSet::toString() const
{
    QString text;
    // An item sky with condition C gives the line sky { C }, and without a condition its braces
    // stay empty; the join rule follows last, in braces without a name.
    for (auto it = m_filterExpressions.cbegin(); it != m_filterExpressions.cend(); ++it)
        text += it.key() + QStringLiteral(" { ") + (it.value() ? it.value()->toString() : QString())
                + QStringLiteral(" }\n");
    if (m_joinExpression)
        text += QStringLiteral("{\n  ") + m_joinExpression->toString() + QStringLiteral("\n}");
    return text;
}

} // namespace Vars
} // namespace Hueloom
