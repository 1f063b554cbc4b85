#pragma once

#include <QList>
#include <QString>

namespace Hueloom {
namespace Vars {

class VariationRuleSet;

// Reads the rule language into a rule set. Errors are std::logic_error with
// a fixed English message, except an unclosed string, which is thrown as
// the bare message text (const char *).
class ConditionParser
{
public:
    enum TokenType : qint32
    {
        String = 0,
        Number = 1,
        Word = 2,
        Equal = 3,
        Greater = 4,
        Lesser = 5,
        Not = 6,
        And = 7,
        Or = 8,
        Contains = 9,
        OpenParenthesis = 10,
        CloseParenthesis = 11,
        OpenBrace = 12,
        CloseBrace = 13,
    };

    struct Token
    {
        TokenType type;
        QString text;
    };

    // Associativity 1 is left to right, 2 right to left; a smaller
    // precedence binds tighter. Kinds 0 to 9 have an entry, the operator
    // kinds' read from the rule operators' table.
    struct OperatorInfo
    {
        int associativity;
        int precedence;
    };
    static const OperatorInfo kOperatorInfo[10];

    // Nesting beyond this (parentheses, or the depth of the tree a body
    // builds) is rejected, so that no later walk of the tree runs deep.
    static constexpr int kMaxDepth = 256;

    // Null for an empty text; the caller owns the result.
    static VariationRuleSet *parse(const QString &text);

    // The tokens of a text, as the parser reads them.
    static QList<Token> tokenize(const QString &text);
};

} // namespace Vars
} // namespace Hueloom
