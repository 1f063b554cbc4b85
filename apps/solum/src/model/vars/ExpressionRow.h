#pragma once

#include "model/vars/FilterExpression.h"

#include <QObject>
#include <QString>

namespace Hueloom {
namespace Vars {

// One comparison of a rule as the rule editor shows it: item, property,
// operator and value. Edits change the shared tree in place.
class ExpressionRow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString itemName READ itemName WRITE setItemName NOTIFY itemNameChanged)
    Q_PROPERTY(QString propertyName READ propertyName WRITE setPropertyName NOTIFY propertyNameChanged)
    Q_PROPERTY(QString op READ op WRITE setOperator NOTIFY operatorChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit ExpressionRow(const FilterExpressionSP &expression = FilterExpressionSP());
    ExpressionRow(const ExpressionRow &other);
    void operator=(const ExpressionRow &other);
    ~ExpressionRow() override;

    FilterExpressionSP expression() const { return *m_slot; }
    // The comparison: the argument of a negation, else the expression.
    FilterExpressionSP operatorExpression() const;

    QString itemName() const;
    QString propertyName() const;
    QString op() const;
    QString value() const;

public slots:
    void setItemName(const QString &name);
    void setPropertyName(const QString &name);
    void setOperator(const QString &op);
    void setValue(const QString &value);

signals:
    void itemNameChanged();
    void propertyNameChanged();
    void operatorChanged();
    void valueChanged();

private:
    ResourceExpression *reference() const;

    // Copies of a row share the node they stand for: a row that changes its
    // operator moves every copy to the new node.
    QSharedPointer<FilterExpressionSP> m_slot;
};

} // namespace Vars
} // namespace Hueloom
