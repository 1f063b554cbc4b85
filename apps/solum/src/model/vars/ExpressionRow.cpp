/*
 * Presents one comparison of a rule tree as four editable texts. The getters look through a
 * negation to the comparison and read its two operands; most setters write into those same nodes.
 * An operator is fixed by its node's class, so changing it builds a new comparison, moves the
 * operands over and puts the result in the old node's place, both in the parent and in the slot
 * that copies of the row share. Where the expression lacks the expected shape, getters give an
 * empty string and setters do nothing.
 */
#include "model/vars/ExpressionRow.h"

#include <cmath>

namespace Hueloom {
namespace Vars {

namespace {

struct OperatorText
{
    const char *text;
    const char *token;
    // True when the text stands for the token's comparison wrapped in a NotExpression.
    bool negated;
};

// Half the operators have no node class of their own: =< is kept as not > and >= as not <. The
// texts must stay distinct, as setOperator() searches by them, and a token may have just one
// negated entry for op() to find.
const OperatorText kOperators[] = {
    {"=", "=", false},
    {"<>", "=", true},
    {"contains", "contains", false},
    {"not contains", "contains", true},
    {">", ">", false},
    {"=<", ">", true},
    {"<", "<", false},
    {">=", "<", true},
};

BinaryExpression *newComparison(const QString &token)
{
    if (token == QLatin1String("="))
        return new EqualExpression();
    if (token == QLatin1String("contains"))
        return new ContainsExpression();
    if (token == QLatin1String(">"))
        return new GreaterThanExpression();
    // Only "<" is left here. Callers must pass a token from kOperators, since an unknown one would
    // end up here too.
    return new LesserThanExpression();
}

// Puts the replacement into the slot of the parent that holds the old node.
void replaceInParent(FilterExpression *old, const FilterExpressionSP &replacement)
{
    FilterExpression *parent = old->parent();
    if (auto *binary = dynamic_cast<BinaryExpression *>(parent)) {
        // The slot is found by node identity, so the old node must still sit in its parent when
        // this runs.
        if (binary->left().data() == old)
            binary->setLeft(replacement);
        else if (binary->right().data() == old)
            binary->setRight(replacement);
    } else if (auto *negation = dynamic_cast<NotExpression *>(parent)) {
        negation->setArgument(replacement);
    } else if (auto *root = dynamic_cast<ExpressionRoot *>(parent)) {
        root->setExpression(replacement);
    } else {
        // A free-standing node has a null parent and no slot to update.
        replacement->setParent(parent);
    }
}

} // namespace

// The slot pointer is never null, even for a default row; only the expression inside it may be,
// and the casts below turn that into null results.
ExpressionRow::ExpressionRow(const FilterExpressionSP &expression)
    : QObject(nullptr)
    , m_slot(new FilterExpressionSP(expression))
{
}

// QObject cannot be copied, so the base starts afresh: the copy has no parent and none of the
// other row's connections.
ExpressionRow::ExpressionRow(const ExpressionRow &other)
    : QObject(nullptr)
    , m_slot(other.m_slot)
{
}

void ExpressionRow::operator=(const ExpressionRow &other)
{
    m_slot = other.m_slot;
}

ExpressionRow::~ExpressionRow() = default;

FilterExpressionSP ExpressionRow::operatorExpression() const
{
    // Just one negation is looked through. For not not x the result is the inner not, which is no
    // comparison, so the row reads as empty.
    if (auto *negation = dynamic_cast<NotExpression *>((*m_slot).data()))
        return negation->argument();
    return (*m_slot);
}

ResourceExpression *ExpressionRow::reference() const
{
    auto *comparison = dynamic_cast<BinaryExpression *>(operatorExpression().data());
    return comparison ? dynamic_cast<ResourceExpression *>(comparison->left().data()) : nullptr;
}

QString ExpressionRow::itemName() const
{
    ResourceExpression *ref = reference();
    return ref ? ref->baseItemName() : QString();
}

QString ExpressionRow::propertyName() const
{
    ResourceExpression *ref = reference();
    return ref ? ref->propertyId() : QString();
}

QString ExpressionRow::op() const
{
    auto *comparison = dynamic_cast<BinaryExpression *>(operatorExpression().data());
    if (!comparison)
        return QString();
    const QString token = comparison->token();
    if (!dynamic_cast<NotExpression *>((*m_slot).data()))
        return token;
    // A negated comparison takes the name of the negated entry with its token, so not (a > 5)
    // reads as =<. A negated AndExpression has no entry and gives an empty text.
    for (const OperatorText &entry : kOperators) {
        if (entry.negated && token == QLatin1String(entry.token))
            return QString::fromLatin1(entry.text);
    }
    return QString();
}

QString ExpressionRow::value() const
{
    auto *comparison = dynamic_cast<BinaryExpression *>(operatorExpression().data());
    if (!comparison)
        return QString();
    if (auto *text = dynamic_cast<StringLiteralExpression *>(comparison->right().data()))
        return text->value();
    // Six digits drop the noise of widening a float: 0.1f shows as 0.1, while 1234567 shows as
    // 1.23457e+06.
    if (auto *number = dynamic_cast<NumberLiteralExpression *>(comparison->right().data()))
        return QString::number(double(number->number()), 'g', 6);
    return QString();
}

void ExpressionRow::setItemName(const QString &name)
{
    ResourceExpression *ref = reference();
    if (!ref || ref->baseItemName() == name)
        return;
    // A name the rule text cannot carry would not come back when read.
    if (!ResourceExpression::isWord(name) || !ResourceExpression::isWritableName(name, ref->propertyId()))
        return;
    ref->setBaseItemName(name);
    emit itemNameChanged();
}

void ExpressionRow::setPropertyName(const QString &name)
{
    ResourceExpression *ref = reference();
    if (!ref || ref->propertyId() == name)
        return;
    // A keyword such as and can pass as a property, because it can be written with its item in
    // front.
    if (!ResourceExpression::isWritableName(ref->baseItemName(), name))
        return;
    ref->setPropertyId(name);
    emit propertyNameChanged();
}

void ExpressionRow::setValue(const QString &value)
{
    auto *comparison = dynamic_cast<BinaryExpression *>(operatorExpression().data());
    if (!comparison)
        return;
    // The literal keeps its kind: 5 entered for a string literal is stored as text, not as a
    // number.
    if (auto *text = dynamic_cast<StringLiteralExpression *>(comparison->right().data())) {
        if (text->value() == value)
            return;
        text->setValue(value);
    } else if (auto *number = dynamic_cast<NumberLiteralExpression *>(comparison->right().data())) {
        // Text that is no number parses as 0.
        const float parsed = value.toFloat();
        // A stored NaN differs from everything, itself included.
        if (!std::isnan(number->number()) && number->number() == parsed)
            return;
        number->setNumber(parsed);
    } else {
        return;
    }
    emit valueChanged();
}

void ExpressionRow::setOperator(const QString &op)
{
    const OperatorText *wanted = nullptr;
    for (const OperatorText &entry : kOperators) {
        if (op == QLatin1String(entry.text))
            wanted = &entry;
    }
    auto *comparison = dynamic_cast<BinaryExpression *>(operatorExpression().data());
    if (!wanted || !comparison)
        return;
    auto *negation = dynamic_cast<NotExpression *>((*m_slot).data());
    const bool negated = negation != nullptr;
    // Both parts must match, because > and =< share a token.
    if (comparison->token() == QLatin1String(wanted->token) && negated == wanted->negated)
        return;

    const FilterExpressionSP replacement(newComparison(QString::fromLatin1(wanted->token)));
    auto *fresh = static_cast<BinaryExpression *>(replacement.data());
    // The operands are moved, not cloned. They name the new node as parent while the old
    // comparison still holds them, and its destructor leaves that link alone because letGo()
    // checks it.
    fresh->setLeft(comparison->left());
    fresh->setRight(comparison->right());

    // From not contains to =<, say, the negation stays and only its argument changes, so neither
    // the parent nor the slot is touched.
    if (negated && wanted->negated) {
        negation->setArgument(replacement);
        emit operatorChanged();
        return;
    }
    // From = to <> the new comparison is wrapped and the negation becomes the row's node; from <>
    // to = the bare comparison replaces the old negation.
    const FilterExpressionSP node = wanted->negated ? FilterExpressionSP(new NotExpression(replacement)) : replacement;
    // This reference keeps the old node alive while the parent and the slot are switched over.
    const FilterExpressionSP old = (*m_slot);
    replaceInParent(old.data(), node);
    (*m_slot) = node;
    emit operatorChanged();
}

} // namespace Vars
} // namespace Hueloom
