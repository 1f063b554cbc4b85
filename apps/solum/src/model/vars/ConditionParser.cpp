/*
 * Reads rule text in two stages: tokenize() cuts it into tokens, then parse() splits these into
 * brace blocks and hands each body to a BodyParser. A block with a word in front becomes that
 * item's filter, and a bare block the join rule. BodyParser keeps one stack of operators and one
 * of finished expressions, and applies an operator once precedence or a parenthesis shows that its
 * operands are complete. Precedence and associativity come from the shared operator table. Errors
 * end parsing by exception, so no partial rule set is returned.
 */
#include "model/vars/ConditionParser.h"

#include "model/vars/FilterExpression.h"
#include "model/vars/VariationRuleSet.h"

#include <QVector>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Hueloom {
namespace Vars {

namespace {

using Token = ConditionParser::Token;

// The rule operator of each operator kind, from Equal to Contains.
constexpr RuleOperators::Operator kTokenOperators[] = {
    RuleOperators::Equal, RuleOperators::Greater, RuleOperators::Lesser,   RuleOperators::Not,
    RuleOperators::And,   RuleOperators::Or,      RuleOperators::Contains,
};
// Catches a token kind added without a table entry. It compares lengths only, so the order of the
// table has to be kept by hand.
static_assert(sizeof(kTokenOperators) / sizeof(kTokenOperators[0])
                  == ConditionParser::Contains - ConditionParser::Equal + 1,
              "one operator per operator kind");

[[noreturn]] void fail(const char *message)
{
    throw std::logic_error(message);
}

// Relies on the operator kinds forming one unbroken run from Equal to Contains.
bool isOperator(ConditionParser::TokenType type)
{
    return type >= ConditionParser::Equal && type <= ConditionParser::Contains;
}

// For an operator kind only.
RuleOperators::Operator operatorOf(ConditionParser::TokenType type)
{
    // The distance from Equal is the table index, so Equal reads slot 0 and Contains the last one.
    return kTokenOperators[type - ConditionParser::Equal];
}

ConditionParser::OperatorInfo infoOf(ConditionParser::TokenType type)
{
    // Operands and brackets have no table entry, so they get zeros instead of an index out of
    // range.
    if (!isOperator(type))
        return {0, 0};
    const RuleOperators::Entry &entry = RuleOperators::entry(operatorOf(type));
    return {entry.associativity, entry.precedence};
}

// An expression with the height of its tree; a single operand counts 1.
struct Node
{
    FilterExpressionSP expression;
    int depth;
};

// Parses one block body with two stacks. They are not cleared between calls, so each body needs a
// new instance.
class BodyParser
{
public:
    // An empty item name reads the join rule.
    BodyParser(const QString &itemName, bool isJoin)
        : m_itemName(itemName)
        , m_isJoin(isJoin)
    {
    }

    // Reads the tokens from begin up to but not including end. For "a = b", a and b land on
    // m_nodes and Equal on m_operators; the final loop then takes both operands and leaves one
    // Equal node, which is the result.
    FilterExpressionSP parse(const QList<Token> &tokens, int begin, int end)
    {
        int openParentheses = 0;
        // After an operator (or an opening parenthesis) comes an operand:
        // an operator with nothing on one side is an error, never a rule
        // made of what lies around it.
        bool operandNext = true;
        // Unlike operandNext, it is left alone by an opening parenthesis, so "a and ()" is still
        // refused at the closing one.
        bool afterOperator = false;
        for (int i = begin; i < end; ++i) {
            const Token &token = tokens.at(i);
            switch (token.type) {
            case ConditionParser::String:
            case ConditionParser::Number:
            case ConditionParser::Word:
                m_nodes.append(Node{operand(token), 1});
                operandNext = false;
                afterOperator = false;
                break;
            case ConditionParser::OpenParenthesis:
                // Parentheses create no nodes, so the depth check in push() doesn't see them and
                // they are counted here.
                if (++openParentheses > ConditionParser::kMaxDepth)
                    fail("Expression is nested too deeply!");
                m_operators.append(token.type);
                operandNext = true;
                break;
            case ConditionParser::CloseParenthesis:
                if (afterOperator)
                    fail("Operand expected!");
                // Finishes everything opened since the matching parenthesis, so the group is a
                // single operand to what stands around it.
                while (!m_operators.isEmpty() && m_operators.last() != ConditionParser::OpenParenthesis)
                    apply(takeOperator());
                if (m_operators.isEmpty())
                    fail("Parenthesis was never opened!");
                m_operators.removeLast();
                --openParentheses;
                break;
            default:
                // An opening brace inside a body ends up here, as blocks can't be nested.
                if (!isOperator(token.type))
                    fail("Unexpected expression!");
                // Not is the one operator that may stand where an operand is due, because it comes
                // before its argument.
                if (token.type != ConditionParser::Not && operandNext)
                    fail("Operand expected!");
                pushOperator(token.type);
                operandNext = true;
                afterOperator = true;
                break;
            }
        }
        if (afterOperator)
            fail("Operand expected!");
        // An opening parenthesis still on the stack reaches apply(), which rejects it; this is how
        // an unclosed one is reported.
        while (!m_operators.isEmpty())
            apply(takeOperator());
        // Reached for an empty body, for example "Card { }".
        if (m_nodes.isEmpty())
            fail("Expression expected!");
        // Operands left without an operator play no part.
        return m_nodes.last().expression;
    }

private:
    FilterExpressionSP operand(const Token &token) const
    {
        if (token.type == ConditionParser::String)
            return FilterExpressionSP(new StringLiteralExpression(token.text));
        if (token.type == ConditionParser::Number) {
            bool ok = false;
            // The tokenizer lets any number of dots into a number, so text like "1.2.3" is refused
            // at this conversion.
            const float value = token.text.toFloat(&ok);
            if (!ok)
                fail("Number can't be parsed!");
            return FilterExpressionSP(new NumberLiteralExpression(value));
        }
        // Empty parts are kept, so "a..b" counts as three parts and fails the join rule's check
        // for two.
        const QStringList parts = token.text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
        if (m_isJoin) {
            if (parts.size() != 2)
                fail("The format of references is ITEM.PROPERTY!");
            return FilterExpressionSP(new ResourceExpression(parts.at(0), parts.at(1), false));
        }
        // In a filter the item is given by the block: "Card.cost" and "cost" both read the
        // property cost of m_itemName. Text with more than one dot is taken whole as the property
        // name.
        const QString property = parts.size() == 2 ? parts.at(1) : token.text;
        return FilterExpressionSP(new ResourceExpression(m_itemName, property, true));
    }

    // Before an operator is stored, those on top that bind at least as tightly are applied. A
    // smaller precedence number binds tighter: a new 5 above a stored 3 applies the 3 first, while
    // a new 3 above a stored 5 waits on top of it. On equal numbers, associativity 1 applies the
    // stored one first, which groups from the left.
    void pushOperator(ConditionParser::TokenType type)
    {
        const ConditionParser::OperatorInfo current = infoOf(type);
        while (!m_operators.isEmpty() && m_operators.last() != ConditionParser::OpenParenthesis) {
            const ConditionParser::OperatorInfo top = infoOf(m_operators.last());
            const bool popTop = current.associativity == 1 ? current.precedence >= top.precedence
                                                           : current.precedence > top.precedence;
            if (!popTop)
                break;
            apply(takeOperator());
        }
        m_operators.append(type);
    }

    // Needs a stack that isn't empty; the callers check that beforehand.
    ConditionParser::TokenType takeOperator()
    {
        const ConditionParser::TokenType type = m_operators.last();
        m_operators.removeLast();
        return type;
    }

    Node takeNode()
    {
        // An operator with too few operands to its name fails here instead of reading an empty
        // stack.
        if (m_nodes.isEmpty())
            fail("Operand expected!");
        const Node node = m_nodes.last();
        m_nodes.removeLast();
        return node;
    }

    void apply(ConditionParser::TokenType type)
    {
        if (!isOperator(type))
            fail("Token is not an operator!");
        const RuleOperators::Operator op = operatorOf(type);
        // Not takes one operand and returns early, so the two takes below are for binary
        // operators.
        if (op == RuleOperators::Not) {
            const Node argument = takeNode();
            push(FilterExpressionSP(new NotExpression(argument.expression)), argument.depth + 1);
            return;
        }
        // The right operand was pushed last and comes off first. Swapping these two lines would
        // turn "a > b" into "b > a".
        const Node right = takeNode();
        const Node left = takeNode();
        BinaryExpression *node = nullptr;
        switch (op) {
        case RuleOperators::Equal:
            node = new EqualExpression();
            break;
        case RuleOperators::Greater:
            node = new GreaterThanExpression();
            break;
        case RuleOperators::Lesser:
            node = new LesserThanExpression();
            break;
        case RuleOperators::And:
            node = new AndExpression();
            break;
        case RuleOperators::Or:
            node = new OrExpression();
            break;
        // Not has returned above; its label is here so that the switch names every operator.
        case RuleOperators::Contains:
        case RuleOperators::Not:
            node = new ContainsExpression();
            break;
        }
        // The pointer takes the new node before push() can throw, so a tree that is too deep is
        // released again.
        const FilterExpressionSP held(node);
        node->setLeft(left.expression);
        node->setRight(right.expression);
        push(held, std::max(left.depth, right.depth) + 1);
    }

    // Bounds the height of the tree, since code such as CompiledRule::add() recurses once per
    // level. Joining operands of depth 2 and 4 gives depth 5.
    void push(const FilterExpressionSP &expression, int depth)
    {
        if (depth > ConditionParser::kMaxDepth)
            fail("Expression is nested too deeply!");
        m_nodes.append(Node{expression, depth});
    }

    QString m_itemName;
    bool m_isJoin;
    // Holds operators and opening parentheses waiting for their right side.
    QVector<ConditionParser::TokenType> m_operators;
    QVector<Node> m_nodes;
};

} // namespace

// The first three kinds are operands and come out as {0, 0}; the others repeat the shared operator
// table.
const ConditionParser::OperatorInfo ConditionParser::kOperatorInfo[10] = {
    infoOf(String), infoOf(Number), infoOf(Word), infoOf(Equal), infoOf(Greater),
    infoOf(Lesser), infoOf(Not),    infoOf(And),  infoOf(Or),    infoOf(Contains),
};

// Cuts the text into tokens from left to right, with white space separating them but producing
// none. Each pass moves i forward or throws, so the loop ends.
QList<ConditionParser::Token> ConditionParser::tokenize(const QString &input)
{
    const QString text = input.trimmed();
    QList<Token> tokens;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        switch (c.unicode()) {
        case '=':
            tokens.append({Equal, QString(c)});
            ++i;
            continue;
        case '>':
            tokens.append({Greater, QString(c)});
            ++i;
            continue;
        case '<':
            tokens.append({Lesser, QString(c)});
            ++i;
            continue;
        case '(':
            tokens.append({OpenParenthesis, QString(c)});
            ++i;
            continue;
        case ')':
            tokens.append({CloseParenthesis, QString(c)});
            ++i;
            continue;
        case '{':
            tokens.append({OpenBrace, QString(c)});
            ++i;
            continue;
        case '}':
            tokens.append({CloseBrace, QString(c)});
            ++i;
            continue;
        case '"': {
            // The next quote closes the literal and there is no escape for one inside. The token
            // holds the text between the quotes, which may be empty.
            const int close = text.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                throw "Unclosed string literal!";
            tokens.append({String, text.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        default:
            break;
        }
        int end = i + 1;
        if (c.isDigit()) {
            // Stops at the first character that is neither digit nor dot, so "12ab" gives the
            // number 12 and then the word ab. A leading minus sign isn't part of a number and is
            // refused as an unexpected character.
            while (end < n && (text.at(end).isDigit() || text.at(end) == QLatin1Char('.')))
                ++end;
            tokens.append({Number, text.mid(i, end - i)});
        } else if (c.isLetter()) {
            // Dots belong to words, so a reference such as "Card.cost" stays one token for
            // operand() to split.
            while (end < n && (text.at(end).isLetter() || text.at(end).isDigit() || text.at(end) == QLatin1Char('.')))
                ++end;
            const QString word = text.mid(i, end - i);
            // Keywords match in any case, but only as whole words: "AND" is an operator, "Android"
            // and "Card.and" are names. The token keeps the spelling as written.
            const QString lowered = word.toLower();
            TokenType type = Word;
            if (lowered == QLatin1String("and"))
                type = And;
            else if (lowered == QLatin1String("or"))
                type = Or;
            else if (lowered == QLatin1String("not"))
                type = Not;
            else if (lowered == QLatin1String("contains"))
                type = Contains;
            tokens.append({type, word});
        } else {
            // Nothing in the language starts with it; skipping it would make
            // a different rule than the one written.
            fail("Unexpected character!");
        }
        i = end;
    }
    return tokens;
}

// Reads a sequence such as "Card { cost > 2 } { Card.cost = Token.cost }": a filter for Card, then
// a join rule. Empty text gives null, whereas text of spaces alone gives a rule set without rules.
// The caller owns the result.
VariationRuleSet *ConditionParser::parse(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    const QList<Token> tokens = tokenize(text);
    // Frees the rule set if a later block throws; release() at the end hands it over.
    std::unique_ptr<VariationRuleSet> ruleSet(new VariationRuleSet());
    int i = 0;
    while (i < tokens.size()) {
        const Token &token = tokens.at(i);
        int bodyBegin = 0;
        if (token.type == Word) {
            if (i + 1 >= tokens.size() || tokens.at(i + 1).type != OpenBrace)
                fail("Brace expected!");
            // Skips the name and its brace; a join block has just the brace to skip.
            bodyBegin = i + 2;
        } else if (token.type == OpenBrace) {
            bodyBegin = i + 1;
        } else {
            fail("Unexpected token!");
        }
        int bodyEnd = bodyBegin;
        // The first closing brace ends the body. A brace inside a string literal doesn't count, as
        // it is part of a String token.
        while (bodyEnd < tokens.size() && tokens.at(bodyEnd).type != CloseBrace)
            ++bodyEnd;
        if (bodyEnd >= tokens.size())
            fail("Brace was never closed!");

        const bool isJoin = token.type == OpenBrace;
        BodyParser body(isJoin ? QString() : token.text, isJoin);
        auto *root = new ExpressionRoot();
        // Holds the root before the body is parsed, so a syntax error in the body doesn't leak it.
        const FilterExpressionSP held(root);
        root->setExpression(body.parse(tokens, bodyBegin, bodyEnd));
        if (isJoin)
            ruleSet->setJoinExpression(held);
        else
            ruleSet->addFilterExpression(token.text, held);
        // Continues after the closing brace, where the next block or the end of the text must
        // follow.
        i = bodyEnd + 1;
    }
    return ruleSet.release();
}

} // namespace Vars
} // namespace Hueloom
