#pragma once

#include "model/base/Asset.h"
#include "model/base/IRuleSetHolder.h"
#include "model/vars/ExpressionRow.h"
#include "model/vars/VariationRuleSet.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace Hueloom {
namespace Vars {

// A rule-set resource: its text in the rule language, the rule set parsed
// from it, and the rows through which the rule editor shows and edits it.
// The asset owns its rule set (copies share it); a text the parser rejects
// is not taken: the asset keeps its last accepted text and rule set.
class VariationFilterAsset : public Asset, public IRuleSetHolder
{
    Q_OBJECT
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY textChanged)

public:
    explicit VariationFilterAsset(Brookhold::Resource *resource = nullptr);
    // Takes ownership of the rule set.
    explicit VariationFilterAsset(VariationRuleSet *ruleSet, Brookhold::Resource *resource = nullptr);
    VariationFilterAsset(const VariationFilterAsset &other, Brookhold::Resource *resource = nullptr);
    ~VariationFilterAsset() override;

    QString filterText() const;
    void setFilterText(const QString &text);
    // Why the last text given to setFilterText was refused; empty once a
    // text is taken.
    QString parseError() const;

    VariationRuleSet *ruleSet() const override { return m_ruleSet.data(); }
    const QList<ExpressionRow> &filterRows() const { return m_filterRows; }
    const QList<QPair<ExpressionRow, ExpressionRow>> &joinRows() const { return m_joinRows; }
    QString itemNameForFilterRow(int row) const { return m_filterRowItemNames.value(row); }

    Q_INVOKABLE void addFilterExpressionRow(QString itemName);
    Q_INVOKABLE void removeFilterExpressionRow(int row);
    Q_INVOKABLE void addJoinRow();
    Q_INVOKABLE void removeJoinRow(int row);

    Oberline::Base::Hash hash() const override;
    VariationFilterAsset *clone(Brookhold::Resource *owningResource) const override;

signals:
    void textChanged();
    void filterChanged();
    void filterRowAdded(int row);
    void filterRowRemoved(int row);
    void filterRowChanged(int row, int flags);
    void joinRowAdded(int row);
    void joinRowRemoved(int row);

private slots:
    void onFilterTextChanged();
    void onFilterChanged();

private:
    void setUp();
    VariationRuleSet &ensureRuleSet();

    bool m_updatingFromText = false;
    QSharedPointer<VariationRuleSet> m_ruleSet;
    // Parsed by setFilterText and taken over when the text change arrives.
    QSharedPointer<VariationRuleSet> m_pendingRuleSet;
    QList<ExpressionRow> m_filterRows;
    QList<QPair<ExpressionRow, ExpressionRow>> m_joinRows;
    // The item of each filter row, in the rows' order.
    QStringList m_filterRowItemNames;
    QString m_filterText;
    QString m_parseError;
};

using VariationFilterAssetSP = ObjectPointer<VariationFilterAsset>;

} // namespace Vars
} // namespace Hueloom

Q_DECLARE_METATYPE(Hueloom::Vars::VariationFilterAssetSP)
