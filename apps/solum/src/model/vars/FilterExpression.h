#pragma once

#include "model/vars/RuleOperators.h"

#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <optional>

namespace Hueloom {
namespace Brookhold {
class ResourceHandle;
} // namespace Brookhold
namespace Canvas {
class Variation;
} // namespace Canvas

namespace Vars {

class FilterExpression;
using FilterExpressionSP = QSharedPointer<FilterExpression>;

// How the nodes read their operands' values; prepared rules read them alike.
namespace RuleValues {
bool truth(const QVariant &value);
// Throws std::logic_error "Value must be a number!" for anything else.
float number(const QVariant &value);
QVariant negation(const QVariant &value);
bool contains(const QVariant &left, const QVariant &right);
} // namespace RuleValues

// A node of a rule's expression tree. Children are shared; the parent link is
// a plain back pointer so that a row of the rule editor can find the slot
// that holds its node.
class FilterExpression
{
public:
    explicit FilterExpression(int precedence)
        : m_precedence(precedence)
    {
    }
    FilterExpression(const FilterExpression &other) = default;
    virtual ~FilterExpression() = default;

    virtual QVariant eval(const Canvas::Variation &variation) = 0;
    virtual bool eq(const FilterExpression *other) const = 0;
    virtual QString toString() = 0;
    // The shared operator this node joins its operands by: a NotExpression
    // or a BinaryExpression of one of the operator classes tells it, every
    // other node none.
    virtual std::optional<RuleOperators::Operator> ruleOperator() const { return std::nullopt; }

    int precedence() const { return m_precedence; }
    FilterExpression *parent() const { return m_parent; }
    void setParent(FilterExpression *parent) { m_parent = parent; }

protected:
    // The operand's text, in parentheses when it binds more loosely than
    // the node that writes it.
    QString operandText(const FilterExpressionSP &operand) const;

private:
    FilterExpression &operator=(const FilterExpression &) = delete;

    int m_precedence = 0;
    FilterExpression *m_parent = nullptr;
};

class ExpressionRoot : public FilterExpression
{
public:
    ExpressionRoot()
        : FilterExpression(0)
    {
    }
    // Takes ownership; the expression's parent is left as it is.
    explicit ExpressionRoot(FilterExpression *expression)
        : FilterExpression(0)
        , m_expression(expression)
    {
    }
    ExpressionRoot(const ExpressionRoot &other) = default;
    ~ExpressionRoot() override;

    FilterExpressionSP expression() const { return m_expression; }
    void setExpression(FilterExpression *expression);
    void setExpression(const FilterExpressionSP &expression);

    // Without a wrapped expression: an invalid value, equal to nothing, no text.
    QVariant eval(const Canvas::Variation &variation) override;
    bool eq(const FilterExpression *other) const override;
    QString toString() override;

private:
    FilterExpressionSP m_expression;
};

class NumberLiteralExpression : public FilterExpression
{
public:
    explicit NumberLiteralExpression(float number = 0.f)
        : FilterExpression(0)
        , m_number(number)
    {
    }
    NumberLiteralExpression(const NumberLiteralExpression &other) = default;

    float number() const { return m_number; }
    void setNumber(float number) { m_number = number; }

    QVariant eval(const Canvas::Variation &variation) override;
    bool eq(const FilterExpression *other) const override;
    QString toString() override;

private:
    float m_number = 0.f;
};

class StringLiteralExpression : public FilterExpression
{
public:
    explicit StringLiteralExpression(const QString &value = QString())
        : FilterExpression(0)
        , m_value(value)
    {
    }
    StringLiteralExpression(const StringLiteralExpression &other) = default;

    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }

    QVariant eval(const Canvas::Variation &variation) override;
    bool eq(const FilterExpression *other) const override;
    QString toString() override;

private:
    QString m_value;
};

// A property of the resource that an item of the variation shows.
class ResourceExpression : public FilterExpression
{
public:
    explicit ResourceExpression(const QString &baseItemName = QString(), const QString &propertyId = QString(),
                                bool implicitItem = false)
        : FilterExpression(0)
        , m_baseItemName(baseItemName)
        , m_propertyId(propertyId)
        , m_implicitItem(implicitItem)
    {
    }
    ResourceExpression(const ResourceExpression &other) = default;

    QString baseItemName() const { return m_baseItemName; }
    void setBaseItemName(const QString &name) { m_baseItemName = name; }
    QString propertyId() const { return m_propertyId; }
    void setPropertyId(const QString &id) { m_propertyId = id; }
    bool implicitItem() const { return m_implicitItem; }

    // Whether the rule reader reads the text as one name, and which property
    // it takes from it.
    static bool isWord(const QString &text);
    static QString propertyReadFrom(const QString &word);
    // Whether a reference to the property can be written so that it reads back.
    static bool isWritableName(const QString &itemName, const QString &propertyId);
    // The property of the resource that an item shows through `shown`.
    static QVariant valueOf(const Brookhold::ResourceHandle &shown, const QString &propertyId);

    QVariant eval(const Canvas::Variation &variation) override;
    bool eq(const FilterExpression *other) const override;
    QString toString() override;

private:
    QString m_baseItemName;
    QString m_propertyId;
    bool m_implicitItem = false;
};

// Final, as are the operator classes below: a node that tells its operator
// is evaluated by the shared table, which a subclass might not be.
class NotExpression final : public FilterExpression
{
public:
    static constexpr RuleOperators::Operator kOperator = RuleOperators::Not;

    NotExpression()
        : FilterExpression(RuleOperators::entry(kOperator).precedence)
    {
    }
    explicit NotExpression(FilterExpression *argument);
    explicit NotExpression(const FilterExpressionSP &argument);
    NotExpression(const NotExpression &other) = default;
    ~NotExpression() override;

    FilterExpressionSP argument() const { return m_argument; }
    void setArgument(FilterExpression *argument);
    void setArgument(const FilterExpressionSP &argument);

    QVariant eval(const Canvas::Variation &variation) override;
    bool eq(const FilterExpression *other) const override;
    QString toString() override;
    std::optional<RuleOperators::Operator> ruleOperator() const override { return kOperator; }

private:
    FilterExpressionSP m_argument;
};

class BinaryExpression : public FilterExpression
{
public:
    explicit BinaryExpression(RuleOperators::Operator op)
        : FilterExpression(RuleOperators::entry(op).precedence)
        , m_token(QString::fromLatin1(RuleOperators::entry(op).token))
    {
    }
    BinaryExpression(RuleOperators::Operator op, FilterExpression *left, FilterExpression *right);
    BinaryExpression(const BinaryExpression &other) = default;
    ~BinaryExpression() override;

    FilterExpressionSP left() const { return m_left; }
    FilterExpressionSP right() const { return m_right; }
    QString token() const { return m_token; }
    void setLeft(FilterExpression *left);
    void setLeft(const FilterExpressionSP &left);
    void setRight(FilterExpression *right);
    void setRight(const FilterExpressionSP &right);

    QString toString() override;

protected:
    // Both operands of the very same class are eq.
    bool sameOperands(const FilterExpression *other) const;
    // Both values, the left first; an operand that is missing gives an
    // invalid value.
    QVariant leftValue(const Canvas::Variation &variation);
    QVariant rightValue(const Canvas::Variation &variation);
    // The operator's value over both operands, by the shared table.
    QVariant evaluate(RuleOperators::Operator op, const Canvas::Variation &variation);

private:
    FilterExpressionSP m_left;
    FilterExpressionSP m_right;
    QString m_token;
};

#define HUELOOM_BINARY_EXPRESSION(Class, Op)                                                                           \
    class Class final : public BinaryExpression                                                                        \
    {                                                                                                                  \
    public:                                                                                                            \
        static constexpr RuleOperators::Operator kOperator = RuleOperators::Op;                                        \
        Class()                                                                                                        \
            : BinaryExpression(kOperator)                                                                              \
        {                                                                                                              \
        }                                                                                                              \
        Class(FilterExpression *left, FilterExpression *right)                                                         \
            : BinaryExpression(kOperator, left, right)                                                                 \
        {                                                                                                              \
        }                                                                                                              \
        Class(const Class &other) = default;                                                                           \
        QVariant eval(const Canvas::Variation &variation) override;                                                    \
        bool eq(const FilterExpression *other) const override;                                                         \
        std::optional<RuleOperators::Operator> ruleOperator() const override { return kOperator; }                     \
    };

HUELOOM_BINARY_EXPRESSION(LesserThanExpression, Lesser)
HUELOOM_BINARY_EXPRESSION(GreaterThanExpression, Greater)
HUELOOM_BINARY_EXPRESSION(EqualExpression, Equal)
HUELOOM_BINARY_EXPRESSION(ContainsExpression, Contains)
HUELOOM_BINARY_EXPRESSION(AndExpression, And)
HUELOOM_BINARY_EXPRESSION(OrExpression, Or)

#undef HUELOOM_BINARY_EXPRESSION

} // namespace Vars
} // namespace Hueloom
