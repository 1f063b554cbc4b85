/*
 * Holds the operator table, indexed by the Operator value, and the functions that join two
 * operands. The join functions expect operands that read has already converted as their table row
 * asks, which is the order apply follows.
 */
#include "model/vars/RuleOperators.h"

#include "model/vars/FilterExpression.h"

namespace Hueloom {
namespace Vars {
namespace RuleOperators {

namespace {

QVariant negated(const QVariant &value, const QVariant &)
{
    return RuleValues::negation(value);
}

QVariant lesser(const QVariant &left, const QVariant &right)
{
    // Both operands arrive as floats here; on unread text that is no number, toFloat would quietly
    // give 0 instead of an error.
    return QVariant(left.toFloat() < right.toFloat());
}

QVariant greater(const QVariant &left, const QVariant &right)
{
    return QVariant(left.toFloat() > right.toFloat());
}

QVariant equal(const QVariant &left, const QVariant &right)
{
    return QVariant(left == right);
}

QVariant contains(const QVariant &left, const QVariant &right)
{
    return QVariant(RuleValues::contains(left, right));
}

QVariant both(const QVariant &left, const QVariant &right)
{
    // The short circuit skips only a conversion, as both operands were evaluated before the join.
    return QVariant(left.toBool() && right.toBool());
}

QVariant either(const QVariant &left, const QVariant &right)
{
    return QVariant(left.toBool() || right.toBool());
}

// In the order of Operator.
constexpr Entry kEntries[] = {
    {Not, "not", 3, 2, AsIs, -1, negated},
    {Lesser, "<", 8, 1, AsNumber, -1, lesser},
    {Greater, ">", 8, 1, AsNumber, -1, greater},
    {Equal, "=", 9, 1, AsIs, -1, equal},
    {Contains, "contains", 9, 1, AsIs, -1, contains},
    {And, "and", 13, 1, AsTruth, 0, both},
    {Or, "or", 14, 1, AsTruth, 1, either},
};
// entry indexes by enum value, so a missing or misplaced row would give an operator another one's
// precedence and join. These checks stop the build instead.
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == Or + 1, "one entry per operator");
static_assert(kEntries[Not].op == Not && kEntries[Lesser].op == Lesser && kEntries[Greater].op == Greater
                  && kEntries[Equal].op == Equal && kEntries[Contains].op == Contains && kEntries[And].op == And
                  && kEntries[Or].op == Or,
              "entries in the order of Operator");

} // namespace

const Entry &entry(Operator op)
{
    return kEntries[op];
}

// The text "3.5" passes, while "abc" and an invalid value do not.
bool isNumber(const QVariant &value)
{
    bool ok = false;
    if (value.isValid())
        value.toFloat(&ok);
    return ok;
}

QVariant read(Reading reading, const QVariant &value)
{
    switch (reading) {
    case AsIs:
        break;
    case AsNumber:
        return QVariant(RuleValues::number(value));
    case AsTruth:
        return QVariant(RuleValues::truth(value));
    }
    return value;
}

} // namespace RuleOperators
} // namespace Vars
} // namespace Hueloom
