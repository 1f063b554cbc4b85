#pragma once

#include "model/brookhold/ResourceHandle.h"
#include "model/vars/FilterExpression.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace Hueloom {
namespace Canvas {
class BaseItem;
class Variation;
} // namespace Canvas

namespace Vars {

// The item filters (one per item name) and the join rule of one rule set.
// Copies share the expression trees.
class VariationRuleSet
{
public:
    // Takes ownership of the join expression.
    explicit VariationRuleSet(FilterExpression *join = nullptr);
    VariationRuleSet(const VariationRuleSet &other) = default;
    VariationRuleSet &operator=(const VariationRuleSet &other) = default;
    ~VariationRuleSet() = default;

    FilterExpressionSP joinExpression() const { return m_joinExpression; }
    // Takes ownership; the expression's parent link is left as it is.
    void setJoinExpression(FilterExpression *expression) { m_joinExpression = FilterExpressionSP(expression); }
    void setJoinExpression(const FilterExpressionSP &expression) { m_joinExpression = expression; }

    void addFilterExpression(const QString &itemName, FilterExpression *expression)
    {
        m_filterExpressions.insert(itemName, FilterExpressionSP(expression));
    }
    void addFilterExpression(const QString &itemName, const FilterExpressionSP &expression)
    {
        m_filterExpressions.insert(itemName, expression);
    }
    void removeFilterExpression(const QString &itemName) { m_filterExpressions.remove(itemName); }
    FilterExpressionSP filterExpression(const QString &itemName) const { return m_filterExpressions.value(itemName); }
    const QMap<QString, FilterExpressionSP> &filterExpressions() const { return m_filterExpressions; }
    QStringList itemsWithFilters() const { return m_filterExpressions.keys(); }

    // The and-operands of the item's filter, the rightmost first.
    QList<FilterExpressionSP> filterExpressionForItemId(const QString &itemName) const;
    // The or-operands of the join rule, the rightmost first.
    QList<FilterExpressionSP> joinExpressionList() const;

    // Whether the variation passes the join rule; evaluation errors pass on.
    bool testVariation(const Canvas::Variation &variation) const;
    // The candidates that pass the item's filter, tried one by one in a
    // copy of the sheet's working variation; an evaluation error gives none.
    QSet<Brookhold::ResourceHandle> filteredResources(Canvas::BaseItem &item,
                                                      const QSet<Brookhold::ResourceHandle> &candidates) const;

    bool eq(const VariationRuleSet *other) const;
    QString toString() const;

private:
    FilterExpressionSP m_joinExpression;
    QMap<QString, FilterExpressionSP> m_filterExpressions;
};

} // namespace Vars
} // namespace Hueloom
