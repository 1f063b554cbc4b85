/*
 * Implements the nodes of a rule's expression tree, which can be evaluated for a variation,
 * compared with another tree and written back as rule text. Evaluation runs from the root down to
 * literals and to references that look up a property of an item on the sheet; operator nodes pass
 * their operands to RuleOperators::apply(). Values travel as QVariant, and an invalid one means
 * that something is missing. Parents share ownership of their children while a child points back
 * with a bare pointer, so the child setters go through place() and the destructors through letGo()
 * to keep that link valid.
 */
#include "model/vars/FilterExpression.h"

#include <QStringList>

#include "model/brookhold/Resource.h"
#include "model/canvas/items/obbaseitemstate.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/obvariation.h"

#include <stdexcept>
#include <typeinfo>

namespace Hueloom {
namespace Vars {

namespace RuleValues {

namespace {

// Stands in for an invalid right-hand side of contains, so that nothing
// ordinary holds it.
const char kNoValueText[] = "123213####~~~####";

} // namespace

// A missing value counts as false. Text follows QVariant's rules: an empty string, "0" and "false"
// are false, other text is true.
bool truth(const QVariant &value)
{
    return value.isValid() && value.toBool();
}

float number(const QVariant &value)
{
    // Stays false for an invalid value, so a missing operand throws just as text like "abc" does,
    // while the text "12.5" converts.
    bool ok = false;
    const float result = value.isValid() ? value.toFloat(&ok) : 0.f;
    if (!ok)
        throw std::logic_error("Value must be a number!");
    return result;
}

// Not the same as !truth(value): an invalid value gives false here as well, so a missing value is
// neither true nor true when negated.
QVariant negation(const QVariant &value)
{
    return QVariant(value.isValid() ? !value.toBool() : false);
}

bool contains(const QVariant &left, const QVariant &right)
{
    const QString leftText = left.isValid() ? left.toString() : QString();
    // Qt finds an empty string in any text, so turning an invalid right side into one would make
    // every left side match.
    const QString rightText = right.isValid() ? right.toString() : QString::fromLatin1(kNoValueText);
    return leftText.contains(rightText, Qt::CaseSensitive);
}

} // namespace RuleValues

namespace {

using RuleValues::number;
using RuleValues::truth;

// A child that leaves its slot, by replacement or with its parent, no longer
// names that parent: rows of the rule editor may still hold it.
void letGo(const FilterExpressionSP &child, const FilterExpression *parent)
{
    // The child may already belong to another node. ExpressionRow::setOperator() gives the
    // operands to a new comparison while the old one still holds them, and the old one must not
    // clear the new link when it is destroyed.
    if (child && child->parent() == parent)
        child->setParent(nullptr);
}

void place(FilterExpressionSP &slot, const FilterExpressionSP &child, FilterExpression *parent)
{
    // The old child is released before the assignment, which may drop the last reference to it.
    if (slot != child)
        letGo(slot, parent);
    slot = child;
    if (slot)
        slot->setParent(parent);
}

// Two missing children count as equal, a missing and a present one do not.
bool eqOrBothMissing(const FilterExpressionSP &a, const FilterExpressionSP &b)
{
    if (!a || !b)
        return !a && !b;
    return a->eq(b.data());
}

} // namespace

QString FilterExpression::operandText(const FilterExpressionSP &operand) const
{
    if (!operand)
        return QString();
    const QString text = operand->toString();
    // A larger precedence binds looser: under a node of precedence 4 an operand of 5 gets
    // parentheses, one of 4 does not. BinaryExpression::toString() deals with the equal case on
    // its right side itself.
    return operand->precedence() > m_precedence ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

// ExpressionRoot

ExpressionRoot::~ExpressionRoot()
{
    // An editor row can keep the expression alive after the root is gone. Without this its
    // parent() would dangle, and replaceInParent() reads it.
    letGo(m_expression, this);
}

void ExpressionRoot::setExpression(FilterExpression *expression)
{
    // The smart pointer takes the node over, so the caller must not delete it afterwards. The
    // other overloads with a bare pointer work the same way.
    setExpression(FilterExpressionSP(expression));
}

void ExpressionRoot::setExpression(const FilterExpressionSP &expression)
{
    place(m_expression, expression, this);
}

QVariant ExpressionRoot::eval(const Canvas::Variation &variation)
{
    return m_expression ? m_expression->eval(variation) : QVariant();
}

// An empty root equals nothing, not even itself. A root also equals a bare expression with the
// same content, but not the other way round, since the other classes accept only their own kind.
bool ExpressionRoot::eq(const FilterExpression *other) const
{
    if (!m_expression || !other)
        return false;
    if (auto *root = dynamic_cast<const ExpressionRoot *>(other))
        return root->m_expression && m_expression->eq(root->m_expression.data());
    return m_expression->eq(other);
}

QString ExpressionRoot::toString()
{
    return m_expression ? m_expression->toString() : QString();
}

// Literals

QVariant NumberLiteralExpression::eval(const Canvas::Variation &)
{
    return QVariant(m_number);
}

bool NumberLiteralExpression::eq(const FilterExpression *other) const
{
    auto *literal = dynamic_cast<const NumberLiteralExpression *>(other);
    // Exact float comparison, so a literal holding NaN does not equal itself.
    return literal && literal->m_number == m_number;
}

QString NumberLiteralExpression::toString()
{
    return QString::number(double(m_number), 'g', 6);
}

QVariant StringLiteralExpression::eval(const Canvas::Variation &)
{
    return QVariant(m_value);
}

bool StringLiteralExpression::eq(const FilterExpression *other) const
{
    auto *literal = dynamic_cast<const StringLiteralExpression *>(other);
    return literal && literal->m_value == m_value;
}

QString StringLiteralExpression::toString()
{
    return QLatin1Char('"') + m_value + QLatin1Char('"');
}

// ResourceExpression

QVariant ResourceExpression::eval(const Canvas::Variation &variation)
{
    // Any missing link on the way (sheet, item, state, resource or asset) ends in an invalid value
    // instead of an error. truth() then reads it as false, while number() throws on it.
    Canvas::SheetItem *sheet = variation.owningSheet();
    if (!sheet)
        return QVariant();
    Canvas::BaseItem *item = Canvas::Operations::findItemWithName(*sheet, m_baseItemName);
    if (!item)
        return QVariant();
    const Canvas::BaseItemStateSP state = variation.getStateFor<Canvas::BaseItemState>(item, false);
    if (!state)
        return QVariant();
    return valueOf(state->variant(), m_propertyId);
}

QVariant ResourceExpression::valueOf(const Brookhold::ResourceHandle &shown, const QString &propertyId)
{
    const Brookhold::ResourceSP resource = shown.resource();
    if (!resource)
        return QVariant();
    // Answered by the resource itself, before the asset is asked for, so it also works for a
    // resource without an asset.
    if (propertyId == QLatin1String("stringIdentifier"))
        return QVariant(resource->absoluteStringId());
    const AssetSP asset = resource->asset();
    if (!asset)
        return QVariant();
    return asset->property(propertyId.toUtf8().constData());
}

// The way of writing counts too: a reference with an implicit item differs from a qualified one to
// the same item and property.
bool ResourceExpression::eq(const FilterExpression *other) const
{
    auto *reference = dynamic_cast<const ResourceExpression *>(other);
    return reference && reference->m_baseItemName == m_baseItemName && reference->m_propertyId == m_propertyId
           && reference->m_implicitItem == m_implicitItem;
}

// Tells whether the text is one plain word: a letter first, then letters, digits or points, and no
// keyword in any case. "lamp.color" and "android" pass; "1a", "a_b" and "And" do not.
bool ResourceExpression::isWord(const QString &text)
{
    if (text.isEmpty() || !text.at(0).isLetter())
        return false;
    for (const QChar c : text) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.'))
            return false;
    }
    const QString lowered = text.toLower();
    return lowered != QLatin1String("and") && lowered != QLatin1String("or") && lowered != QLatin1String("not")
           && lowered != QLatin1String("contains");
}

QString ResourceExpression::propertyReadFrom(const QString &word)
{
    const QStringList parts = word.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    // Only a word of exactly two parts is split: "lamp.color" gives "color", but "a.b.c" comes
    // back whole.
    return parts.size() == 2 ? parts.at(1) : word;
}

namespace {

// Inside an item filter the part before the point only marks a reference as
// qualified; the reader takes the filter's own item whatever it says. An item
// name with points of its own would add parts, so the points and other signs
// are left out of it there.
QString implicitQualified(const QString &itemName, const QString &propertyId)
{
    // "door.left" becomes "doorleft". "12" becomes "item12", because a word must start with a
    // letter, and a name made of signs alone becomes "item".
    QString qualifier;
    for (const QChar c : itemName) {
        if (c.isLetterOrNumber())
            qualifier += c;
    }
    if (qualifier.isEmpty() || !qualifier.at(0).isLetter())
        qualifier.prepend(QLatin1String("item"));
    return qualifier + QLatin1Char('.') + propertyId;
}

} // namespace

// Tries the same three spellings, in the same order, as toString() does for an implicit item, so
// the two must change together. For the property "and" of the item "door.left", the bare name is a
// keyword and "door.left.and" has three parts, but "doorleft.and" reads back as "and".
bool ResourceExpression::isWritableName(const QString &itemName, const QString &propertyId)
{
    if (isWord(propertyId) && propertyReadFrom(propertyId) == propertyId)
        return true;
    const QString qualified = itemName + QLatin1Char('.') + propertyId;
    if (isWord(qualified) && propertyReadFrom(qualified) == propertyId)
        return true;
    const QString marked = implicitQualified(itemName, propertyId);
    return isWord(marked) && propertyReadFrom(marked) == propertyId;
}

QString ResourceExpression::toString()
{
    const QString qualified = m_baseItemName + QLatin1Char('.') + m_propertyId;
    if (!m_implicitItem)
        return qualified;
    // A bare name the reader would take for a number, a keyword or another
    // property is written with its item, which reads back as the same one.
    if (isWord(m_propertyId) && propertyReadFrom(m_propertyId) == m_propertyId)
        return m_propertyId;
    if (isWord(qualified) && propertyReadFrom(qualified) == m_propertyId)
        return qualified;
    const QString marked = implicitQualified(m_baseItemName, m_propertyId);
    // If no spelling reads back as the property, the plain qualified form is written. The setters
    // of ExpressionRow use isWritableName() to turn such names away.
    return isWord(marked) && propertyReadFrom(marked) == m_propertyId ? marked : qualified;
}

// NotExpression

NotExpression::NotExpression(FilterExpression *argument)
    : NotExpression()
{
    setArgument(argument);
}

NotExpression::NotExpression(const FilterExpressionSP &argument)
    : NotExpression()
{
    setArgument(argument);
}

NotExpression::~NotExpression()
{
    letGo(m_argument, this);
}

void NotExpression::setArgument(FilterExpression *argument)
{
    setArgument(FilterExpressionSP(argument));
}

void NotExpression::setArgument(const FilterExpressionSP &argument)
{
    place(m_argument, argument, this);
}

QVariant NotExpression::eval(const Canvas::Variation &variation)
{
    // A negation has one operand, passed as the left one; the right callback only fills the
    // parameter. A missing argument is treated like an invalid value.
    return RuleOperators::apply(
        kOperator, [&]() { return m_argument ? m_argument->eval(variation) : QVariant(); },
        []() { return QVariant(); });
}

bool NotExpression::eq(const FilterExpression *other) const
{
    auto *negation = dynamic_cast<const NotExpression *>(other);
    return negation && eqOrBothMissing(m_argument, negation->m_argument);
}

QString NotExpression::toString()
{
    // A nested negation has equal precedence and needs no parentheses: not not x.
    return QStringLiteral("not ") + operandText(m_argument);
}

// BinaryExpression

BinaryExpression::BinaryExpression(RuleOperators::Operator op, FilterExpression *left, FilterExpression *right)
    : BinaryExpression(op)
{
    setLeft(left);
    setRight(right);
}

BinaryExpression::~BinaryExpression()
{
    letGo(m_left, this);
    letGo(m_right, this);
}

void BinaryExpression::setLeft(FilterExpression *left)
{
    setLeft(FilterExpressionSP(left));
}

void BinaryExpression::setLeft(const FilterExpressionSP &left)
{
    place(m_left, left, this);
}

void BinaryExpression::setRight(FilterExpression *right)
{
    setRight(FilterExpressionSP(right));
}

void BinaryExpression::setRight(const FilterExpressionSP &right)
{
    place(m_right, right, this);
}

QString BinaryExpression::toString()
{
    // The reader joins operators of one precedence from the left: a right
    // operand of the same precedence keeps its parentheses.
    QString right = operandText(m_right);
    // operandText() adds parentheses only for a larger precedence, so an equal one is not wrapped
    // twice. An operator nested on the right is written x op (y op z), one nested on the left x op
    // y op z.
    if (m_right && m_right->precedence() == precedence())
        right = QLatin1Char('(') + right + QLatin1Char(')');
    return operandText(m_left) + QLatin1Char(' ') + m_token + QLatin1Char(' ') + right;
}

// Call this only once the other node is known to have the same class, as the eq() methods do with
// typeid; the cast itself checks nothing. Order matters: a = b does not equal b = a.
bool BinaryExpression::sameOperands(const FilterExpression *other) const
{
    auto *binary = static_cast<const BinaryExpression *>(other);
    return eqOrBothMissing(m_left, binary->m_left) && eqOrBothMissing(m_right, binary->m_right);
}

QVariant BinaryExpression::leftValue(const Canvas::Variation &variation)
{
    return m_left ? m_left->eval(variation) : QVariant();
}

QVariant BinaryExpression::rightValue(const Canvas::Variation &variation)
{
    return m_right ? m_right->eval(variation) : QVariant();
}

// The null test must come first, because typeid on a dereferenced null pointer throws. typeid
// compares the exact class, so equal operands under a different operator do not match.
#define HUELOOM_BINARY_EQ(Class)                                                                                       \
    bool Class::eq(const FilterExpression *other) const                                                                \
    {                                                                                                                  \
        return other && typeid(*other) == typeid(Class) && sameOperands(other);                                        \
    }

HUELOOM_BINARY_EQ(LesserThanExpression)
HUELOOM_BINARY_EQ(GreaterThanExpression)
HUELOOM_BINARY_EQ(EqualExpression)
HUELOOM_BINARY_EQ(ContainsExpression)
HUELOOM_BINARY_EQ(AndExpression)
HUELOOM_BINARY_EQ(OrExpression)

#undef HUELOOM_BINARY_EQ

QVariant BinaryExpression::evaluate(RuleOperators::Operator op, const Canvas::Variation &variation)
{
    // The operands go in as callbacks, which apply() calls to get their values; a missing operand
    // yields an invalid one.
    return RuleOperators::apply(
        op, [&]() { return leftValue(variation); }, [&]() { return rightValue(variation); });
}

// No short cut for and and or: an error in the right operand is raised
// whatever the left is.
#define HUELOOM_BINARY_EVAL(Class)                                                                                     \
    QVariant Class::eval(const Canvas::Variation &variation)                                                           \
    {                                                                                                                  \
        return evaluate(kOperator, variation);                                                                         \
    }

// Each expansion passes the kOperator found in its own class, which is how the shared evaluate()
// learns the operator to apply.
HUELOOM_BINARY_EVAL(LesserThanExpression)
HUELOOM_BINARY_EVAL(GreaterThanExpression)
HUELOOM_BINARY_EVAL(EqualExpression)
HUELOOM_BINARY_EVAL(ContainsExpression)
HUELOOM_BINARY_EVAL(AndExpression)
HUELOOM_BINARY_EVAL(OrExpression)

#undef HUELOOM_BINARY_EVAL

} // namespace Vars
} // namespace Hueloom
