#pragma once

#include <QVariant>

namespace Hueloom {
namespace Vars {

// The operators of the rule language: the text, precedence and
// associativity of each, how it reads its operands and how it joins them.
// The parser orders operators by it too. The expression nodes and the
// prepared join rules both evaluate through this one table, so a rule tested
// either way gives the same value and the same error.
namespace RuleOperators {

enum Operator
{
    Not,
    Lesser,
    Greater,
    Equal,
    Contains,
    And,
    Or
};

// What an operand is read as before the join.
enum Reading
{
    AsIs,
    AsNumber, // throws std::logic_error "Value must be a number!" for anything else
    AsTruth
};

struct Entry
{
    Operator op;
    const char *token;
    // A smaller precedence binds tighter.
    int precedence;
    // 1 is left to right, 2 right to left (the prefix not).
    int associativity;
    Reading reading;
    // The value, read as a truth, of one operand that decides the result
    // alone: 0 for and, 1 for or, -1 for the rest. Both operands are still
    // evaluated, so an error on either side is raised.
    int decisive;
    // Joins operands already read; not ignores its right one.
    QVariant (*join)(const QVariant &left, const QVariant &right);
};

const Entry &entry(Operator op);

// Whether an operand reads as a number without an error.
bool isNumber(const QVariant &value);
QVariant read(Reading reading, const QVariant &value);

// Evaluates and reads the left operand, then the right one (so the left
// one's error comes first), and joins them.
template <typename Left, typename Right>
QVariant apply(Operator op, Left &&left, Right &&right)
{
    const Entry &operation = entry(op);
    const QVariant leftValue = read(operation.reading, left());
    if (op == Not)
        return operation.join(leftValue, QVariant());
    const QVariant rightValue = read(operation.reading, right());
    return operation.join(leftValue, rightValue);
}

} // namespace RuleOperators
} // namespace Vars
} // namespace Hueloom
