/*
 * Pins the rule language in both directions, from text through tokens to expression trees and from
 * trees back to text. Small helpers turn a parse into a string, either the error raised or the
 * tree with its grouping made visible, so most tests are tables of input and expected text. The
 * written form is checked by parsing it again and comparing the two rule sets, which is the
 * property that stored rules and edited rows depend on. Refused input has its exact message fixed
 * here, and very deep or unbalanced texts must end in an error.
 */
#include "model/vars/ConditionParser.h"
#include "model/vars/ExpressionRow.h"
#include "model/vars/FilterExpression.h"
#include "model/vars/VariationRuleSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Hueloom::Vars;

namespace {

using RuleSetPtr = std::unique_ptr<VariationRuleSet>;

// What the parser raised: the message of either form, or empty.
QString errorOf(const QString &text)
{
    try {
        // The parser hands over an owned pointer, so the result is held even though just the error
        // matters here.
        RuleSetPtr parsed(ConditionParser::parse(text));
    } catch (const std::logic_error &e) {
        return QString::fromUtf8(e.what());
    } catch (const char *message) {
        // An unclosed string is thrown as a plain character pointer, which no std::exception
        // handler would catch. The prefix lets the tests tell that form from the logic_error form.
        return QStringLiteral("bare:") + QString::fromUtf8(message);
    }
    return QString();
}

// The tree with every operator node in brackets, so grouping shows.
QString shape(const FilterExpressionSP &node)
{
    // A missing expression gets its own marker, distinct from the one the callers below use when
    // the parser returned no rule set at all.
    if (!node)
        return QStringLiteral("<null>");
    // The root is a wrapper without an operator, so it is passed through and leaves no brackets in
    // the result.
    if (auto *root = dynamic_cast<ExpressionRoot *>(node.data()))
        return shape(root->expression());
    if (auto *negation = dynamic_cast<NotExpression *>(node.data()))
        return QStringLiteral("[not ") + shape(negation->argument()) + QLatin1Char(']');
    if (auto *binary = dynamic_cast<BinaryExpression *>(node.data()))
        return QLatin1Char('[') + shape(binary->left()) + QLatin1Char(' ') + binary->token() + QLatin1Char(' ')
               + shape(binary->right()) + QLatin1Char(']');
    // The "@" marks a reference that takes its item from the filter around it. A colon separates
    // item and property because a property may contain points itself, as in "@Logo:a.b.c".
    if (auto *reference = dynamic_cast<ResourceExpression *>(node.data()))
        return (reference->implicitItem() ? QStringLiteral("@") : QString()) + reference->baseItemName()
               + QLatin1Char(':') + reference->propertyId();
    return node->toString();
}

QString joinShape(const QString &text)
{
    RuleSetPtr parsed(ConditionParser::parse(text));
    // An empty text parses to a null pointer, so the result is tested before it is used.
    return parsed ? shape(parsed->joinExpression()) : QStringLiteral("<no rule set>");
}

QString filterShape(const QString &text, const QString &item)
{
    RuleSetPtr parsed(ConditionParser::parse(text));
    return parsed ? shape(parsed->filterExpression(item)) : QStringLiteral("<no rule set>");
}

} // namespace

TEST(RuleLanguage, EveryTokenKindIsReadAsWritten)
{
    // The sample packs in the edge cases of token borders. A number is made of digits and points,
    // so `1.2.3` is one Number token, while `1e5` breaks into `1` and the word `e5`. Keywords
    // match in any letter case but just as whole words, which leaves `android` and `notes` as
    // words. The Arabic-Indic digit three counts as a digit, so the letter after it starts a new
    // token.
    const QList<ConditionParser::Token> tokens = ConditionParser::tokenize(
        QStringLiteral("  \"a } b\" 12.5 1.2.3 3. 1e5 Logo.width = > < not AND Or CONTAINS ( ) { } \"\" android notes "
                       "\u0663x  "));
    struct Expected
    {
        ConditionParser::TokenType type;
        const char *text;
    };
    // Strings are listed without their quotes, and a brace inside one does not end anything.
    // Keyword tokens keep the spelling of the input, such as "AND" and "Or".
    const Expected expected[] = {
        {ConditionParser::String, "a } b"},
        {ConditionParser::Number, "12.5"},
        {ConditionParser::Number, "1.2.3"},
        {ConditionParser::Number, "3."},
        {ConditionParser::Number, "1"},
        {ConditionParser::Word, "e5"},
        {ConditionParser::Word, "Logo.width"},
        {ConditionParser::Equal, "="},
        {ConditionParser::Greater, ">"},
        {ConditionParser::Lesser, "<"},
        {ConditionParser::Not, "not"},
        {ConditionParser::And, "AND"},
        {ConditionParser::Or, "Or"},
        {ConditionParser::Contains, "CONTAINS"},
        {ConditionParser::OpenParenthesis, "("},
        {ConditionParser::CloseParenthesis, ")"},
        {ConditionParser::OpenBrace, "{"},
        {ConditionParser::CloseBrace, "}"},
        {ConditionParser::String, ""},
        {ConditionParser::Word, "android"},
        {ConditionParser::Word, "notes"},
        {ConditionParser::Number, "\u0663"},
        {ConditionParser::Word, "x"},
    };
    // This has to stop the test on a mismatch, because the loop below indexes the expected array
    // by the number of tokens found.
    ASSERT_EQ(tokens.size(), int(sizeof(expected) / sizeof(expected[0])));
    for (int i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tokens.at(i).type, expected[i].type);
        EXPECT_EQ(tokens.at(i).text, QString::fromUtf8(expected[i].text));
    }
    // The token type is used as an index into the operator table, so the numeric values are part
    // of the contract. Reordering the enumeration would pair operators with the wrong rows.
    EXPECT_EQ(ConditionParser::String, 0);
    EXPECT_EQ(ConditionParser::CloseBrace, 13);
}

TEST(RuleLanguage, OperatorTableGivesAssociativityAndPrecedence)
{
    struct Row
    {
        ConditionParser::TokenType type;
        int associativity;
        int precedence;
    };
    // A smaller precedence number binds tighter: `not` at 3 comes before `>` at 8, `=` at 9, `and`
    // at 13 and `or` at 14. Associativity 1 groups from the left, 2 belongs to the prefix `not`,
    // and operands carry 0 in both columns.
    const Row table[] = {
        {ConditionParser::String, 0, 0},   {ConditionParser::Number, 0, 0},  {ConditionParser::Word, 0, 0},
        {ConditionParser::Equal, 1, 9},    {ConditionParser::Greater, 1, 8}, {ConditionParser::Lesser, 1, 8},
        {ConditionParser::Not, 2, 3},      {ConditionParser::And, 1, 13},    {ConditionParser::Or, 1, 14},
        {ConditionParser::Contains, 1, 9},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(int(row.type));
        EXPECT_EQ(ConditionParser::kOperatorInfo[row.type].associativity, row.associativity);
        EXPECT_EQ(ConditionParser::kOperatorInfo[row.type].precedence, row.precedence);
    }
    // The nodes carry the same precedences and the tokens the editor shows.
    EXPECT_EQ(EqualExpression().precedence(), 9);
    EXPECT_EQ(ContainsExpression().precedence(), 9);
    EXPECT_EQ(GreaterThanExpression().precedence(), 8);
    EXPECT_EQ(LesserThanExpression().precedence(), 8);
    EXPECT_EQ(AndExpression().precedence(), 13);
    EXPECT_EQ(OrExpression().precedence(), 14);
    EXPECT_EQ(NotExpression().precedence(), 3);
    EXPECT_EQ(LesserThanExpression().token(), QStringLiteral("<"));
    EXPECT_EQ(GreaterThanExpression().token(), QStringLiteral(">"));
    EXPECT_EQ(EqualExpression().token(), QStringLiteral("="));
    EXPECT_EQ(ContainsExpression().token(), QStringLiteral("contains"));
    EXPECT_EQ(AndExpression().token(), QStringLiteral("and"));
    EXPECT_EQ(OrExpression().token(), QStringLiteral("or"));
}

TEST(RuleLanguage, PrecedenceAndAssociativityGroupTheBody)
{
    struct Case
    {
        const char *text;
        const char *shape;
    };
    // `{ a.x < 2 = b.y }` groups as `[[a:x < 2] = b:y]` because 8 binds before 9. `not` binds
    // tighter still, so `not a.x = 1` negates a.x and then compares; the brackets in `not (a.x =
    // 1)` are needed to negate the comparison. `=` and `contains` share precedence 9 and group
    // from the left. Brackets leave no node of their own, so four pairs around a.x give just
    // `a:x`.
    const Case cases[] = {
        {"{ a.x = 1 and b.y = 2 or c.z contains d.w }", "[[[a:x = 1] and [b:y = 2]] or [c:z contains d:w]]"},
        {"{ a.x < 2 = b.y }", "[[a:x < 2] = b:y]"},
        {"{ not a.x = 1 }", "[[not a:x] = 1]"},
        {"{ not (a.x = 1) }", "[not [a:x = 1]]"},
        {"{ not not a.x }", "[not [not a:x]]"},
        {"{ a.x or b.y and c.z }", "[a:x or [b:y and c:z]]"},
        {"{ a.x = b.y contains c.z }", "[[a:x = b:y] contains c:z]"},
        {"{ a.x > 1 and not b.y }", "[[a:x > 1] and [not b:y]]"},
        {"{ a.x = not b.y }", "[a:x = [not b:y]]"},
        {"{ (a.x or b.y) and c.z }", "[[a:x or b:y] and c:z]"},
        {"{ ((((a.x)))) }", "a:x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(joinShape(QString::fromUtf8(c.text)), QString::fromUtf8(c.shape));
    }
    // Two operators of the same kind lean to the left, and bare names in a filter are taken as
    // properties of the filter's item.
    EXPECT_EQ(filterShape(QStringLiteral("L { a and b and c }"), QStringLiteral("L")), "[[@L:a and @L:b] and @L:c]");
}

TEST(RuleLanguage, ReferencesNameTheFilterItemOrItemAndProperty)
{
    struct Case
    {
        const char *text;
        const char *item;
        const char *shape;
    };
    // Inside a filter the item is fixed, so the first part of a two-part reference is dropped:
    // `Other.width` becomes Logo's width. With more points the whole word is the property, as in
    // `a.b.c`. Two operands with no operator between them are accepted and the last one stays, and
    // a second block for the same item replaces the first.
    const Case cases[] = {
        {"Logo { width > 100 }", "Logo", "[@Logo:width > 100]"},
        {"Logo { Other.width > 1 }", "Logo", "[@Logo:width > 1]"},
        {"Logo { a.b.c = 1 }", "Logo", "[@Logo:a.b.c = 1]"},
        {"Logo { a AND b }", "Logo", "[@Logo:a and @Logo:b]"},
        {"Logo { andy }", "Logo", "@Logo:andy"},
        {"Logo { a b }", "Logo", "@Logo:b"},
        {"Logo { a = 1 } Logo { b = 2 }", "Logo", "[@Logo:b = 2]"},
        {"Logo { name contains \"x } y\" }", "Logo", "[@Logo:name contains \"x } y\"]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(filterShape(QString::fromUtf8(c.text), QString::fromUtf8(c.item)), QString::fromUtf8(c.shape));
    }
    // A reference may end in its point; the property is then empty and no error is raised.
    EXPECT_EQ(joinShape(QStringLiteral("{ Logo. = 1 }")), "[Logo: = 1]");
    // A text can hold more than one join block, but a later one replaces the earlier one instead
    // of being combined with it.
    EXPECT_EQ(joinShape(QStringLiteral("{ a.b = 1 } { c.d = 2 }")), "[c:d = 2]");

    // Empty and blank texts differ: the first gives a null pointer, which callers have to check
    // for, the second a rule set with no filters and no join.
    RuleSetPtr empty(ConditionParser::parse(QString()));
    EXPECT_FALSE(empty) << "an empty text gives no rule set";
    RuleSetPtr blanks(ConditionParser::parse(QStringLiteral("   ")));
    ASSERT_TRUE(blanks);
    EXPECT_TRUE(blanks->itemsWithFilters().isEmpty());
    EXPECT_FALSE(blanks->joinExpression());
    // Filters for items no document has are kept.
    RuleSetPtr unknown(ConditionParser::parse(QStringLiteral("Nowhere { x = 1 }")));
    EXPECT_EQ(unknown->itemsWithFilters(), QStringList{"Nowhere"});
}

TEST(RuleLanguage, TextsRoundTripExactly)
{
    // These texts are already in the layout the writer uses. A filter takes one line ending in a
    // line break, while the join block is indented by two spaces and has no line break after its
    // closing brace. Brackets stand just where grouping needs them: `(a.x = 1) > 2` has to keep
    // them because `>` binds tighter than `=`.
    const char *texts[] = {
        "A { x > 1 }\n{\n  B.y = 2\n}",
        "A { x > 1 }\n",
        "{\n  a.x < 2\n}",
        "{\n  (a.x = 1) > 2\n}",
        "{\n  not (a.x = 1)\n}",
        "{\n  not a.x\n}",
        "{\n  a.x and b.y and c.z\n}",
        "{\n  (a.x or b.y) and c.z\n}",
        "{\n  a.x or b.y and c.z\n}",
        "{\n  a.x = 1 and b.y = 2 or c.z contains d.w\n}",
        "Alpha { name contains \"red\" and width > 0.5 }\nBeta { stringIdentifier contains \"\" }\n{\n  Alpha.n = "
        "Beta.n\n}",
    };
    for (const char *raw : texts) {
        const QString text = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        RuleSetPtr parsed(ConditionParser::parse(text));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->toString(), text);
        RuleSetPtr again(ConditionParser::parse(parsed->toString()));
        // Equal text alone would not show that the trees match, so the second parse is also
        // compared by structure. The pointer is lent for the comparison and stays with its owner.
        EXPECT_TRUE(again->eq(parsed.get()));
    }
    // Filters are written in the names' order, whatever order they came in.
    RuleSetPtr unordered(ConditionParser::parse(QStringLiteral("b { x = 1 } B { y = 2 } a { z = 3 }")));
    // The order goes by character code, so the capital "B" comes before "a" and "b".
    EXPECT_EQ(unordered->toString(), QStringLiteral("B { y = 2 }\na { z = 3 }\nb { x = 1 }\n"));
    // A name the language cannot hold is written anyway and fails to parse back.
    VariationRuleSet spaced;
    // The last argument marks the item as implied by the filter, which is why the property is
    // written as a bare `x`. Reading the text back fails after `My`, since the next token is
    // another word and not a brace.
    spaced.addFilterExpression(QStringLiteral("My Logo"),
                               new ExpressionRoot(new ResourceExpression("My Logo", "x", true)));
    EXPECT_EQ(spaced.toString(), QStringLiteral("My Logo { x }\n"));
    EXPECT_EQ(errorOf(spaced.toString()), QStringLiteral("Brace expected!"));
}

// What is written reads back as the same rules: brackets where the reader
// would group otherwise, and names a bare word cannot carry written with
// their item.
TEST(RuleLanguage, WrittenRulesReadBackAsTheSameRules)
{
    struct Case
    {
        const char *text;
        const char *written;
    };
    // Equal operators group from the left, so `(a = b) = c` loses its brackets and `a = (b = c)`
    // must keep them. A property gets its item in front when the bare word would read differently:
    // `7idth` would split into a number and a word, `and` and `NOT` would be operators, and an
    // empty name would vanish. `width` has no such problem and is written alone.
    const Case cases[] = {
        {"Logo { a = (b = c) }", "Logo { a = (b = c) }\n"},
        {"Logo { (a = b) = c }", "Logo { a = b = c }\n"},
        {"Logo { a and (b and c) }", "Logo { a and (b and c) }\n"},
        {"{ a.x = (b.y contains c.z) }", "{\n  a.x = (b.y contains c.z)\n}"},
        {"Logo { Logo.7idth > 1 }", "Logo { Logo.7idth > 1 }\n"},
        {"Logo { Logo.and = 1 }", "Logo { Logo.and = 1 }\n"},
        {"Logo { Logo.NOT = 1 }", "Logo { Logo.NOT = 1 }\n"},
        {"Logo { Logo. = 1 }", "Logo { Logo. = 1 }\n"},
        {"Logo { Logo.width > 1 }", "Logo { width > 1 }\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        RuleSetPtr parsed(ConditionParser::parse(QString::fromUtf8(c.text)));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->toString().toStdString(), std::string(c.written));
        QString error;
        RuleSetPtr again;
        // A failed second parse is caught here so that the assertion below can report the message
        // along with the rule text.
        try {
            again.reset(ConditionParser::parse(parsed->toString()));
        } catch (const std::logic_error &e) {
            error = QString::fromUtf8(e.what());
        }
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_TRUE(again->eq(parsed.get()));
        // The shapes also carry the implied-item mark, so a reference written as `Logo.and` has to
        // come back as belonging to the filter's item.
        EXPECT_EQ(filterShape(again->toString(), QStringLiteral("Logo")),
                  filterShape(parsed->toString(), QStringLiteral("Logo")));
    }
    // A row takes a name only when the text can carry it back.
    ExpressionRow row(FilterExpressionSP(
        new GreaterThanExpression(new ResourceExpression("Logo", "width", true), new NumberLiteralExpression(1))));
    // The name is accepted although it starts with a digit, because it can be written with its
    // item in front, as the next check shows.
    row.setPropertyName(QStringLiteral("7idth"));
    EXPECT_EQ(row.propertyName(), QStringLiteral("7idth"));
    EXPECT_EQ(row.expression()->toString(), QStringLiteral("Logo.7idth > 1"));
    // A space, a minus sign or a quote cannot be part of a word in either form. The setter then
    // leaves the old name in place and raises nothing.
    for (const char *refused : {"two words", "a-b", "x\"y"}) {
        row.setPropertyName(QString::fromUtf8(refused));
        EXPECT_EQ(row.propertyName(), QStringLiteral("7idth")) << refused;
    }
    row.setItemName(QStringLiteral("My Logo"));
    EXPECT_EQ(row.itemName(), QStringLiteral("Logo"));
}

// Item names with points: what is written reads back as the same rule.
TEST(RuleLanguage, FiltersOfItemsWithPointsReadBackAsWritten)
{
    struct Case
    {
        const char *text;
        const char *written;
    };
    // Points in the item name are dropped when it is written as a qualifier: `logo.png` becomes
    // `logopng` and `v1.2` becomes `v12`. With its point kept, `logo.png.and` would have three
    // parts and be read as one long property. Changing the qualifier does no harm, since a filter
    // ignores which item a two-part reference names. For `A.` with an empty property the result is
    // `A` plus a point.
    const Case cases[] = {
        {"logo.png { x.and = 1 }", "logo.png { logopng.and = 1 }\n"},
        {"A. { Artwork. }", "A. { A. }\n"},
        {"logo.png { width > 1 }", "logo.png { width > 1 }\n"},
        {"v1.2 { y.not }", "v1.2 { v12.not }\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        RuleSetPtr parsed(ConditionParser::parse(QString::fromUtf8(c.text)));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->toString().toStdString(), std::string(c.written));
        RuleSetPtr again(ConditionParser::parse(parsed->toString()));
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->eq(parsed.get()));
    }
}

TEST(RuleLanguage, EveryErrorHasItsText)
{
    struct Case
    {
        const char *text;
        const char *error;
    };
    // Messages follow from the stage that gives up. An unclosed quote at the very end fails the
    // whole text, even after a complete filter. `1.5.2` passes as a token and fails on conversion.
    // `>=` is read as two operators, leaving `>` without a right operand. There is no minus sign
    // in the language, so `-1` stops at an unexpected character. A bracket left open inside a
    // closed block is reported as "Token is not an operator!", while an extra closing one has a
    // message of its own.
    const Case cases[] = {
        {"Logo { name = \"open }", "bare:Unclosed string literal!"},
        {"Logo { a = 1 } \"", "bare:Unclosed string literal!"},
        {"} Logo { a = 1 }", "Unexpected token!"},
        {"Logo { a = 1 } = { b.c = 2 }", "Unexpected token!"},
        {"Logo", "Brace expected!"},
        {"Logo = 1", "Brace expected!"},
        {"Logo { a = 1 } Other", "Brace expected!"},
        {"Logo { a = 1", "Brace was never closed!"},
        {"{ a.b = 1", "Brace was never closed!"},
        {"Logo { a = 1 } { b.c = 2", "Brace was never closed!"},
        {"{ { a.b = 1 }", "Unexpected expression!"},
        {"Logo { (a = 1 }", "Token is not an operator!"},
        {"{ ((a.b = 1) }", "Token is not an operator!"},
        {"Logo { a = 1.5.2 }", "Number can't be parsed!"},
        {"{ a.b = 3. and c.d = 1..2 }", "Number can't be parsed!"},
        {"{ width = 1 }", "The format of references is ITEM.PROPERTY!"},
        {"{ a.b.c = 1 }", "The format of references is ITEM.PROPERTY!"},
        {"Logo { a = 1 } { x.y = 1 and z = 2 }", "The format of references is ITEM.PROPERTY!"},
        // Shapes the language leaves open are refused, never read past.
        {"Logo { }", "Expression expected!"},
        {"{ }", "Expression expected!"},
        {"Logo { a = }", "Operand expected!"},
        {"Logo { not }", "Operand expected!"},
        {"Logo { a >= 1 }", "Operand expected!"},
        // An operator with nothing on one side never takes the operands around it.
        {"Logo { = a b }", "Operand expected!"},
        {"Logo { a b = }", "Operand expected!"},
        {"Logo { (a =) }", "Operand expected!"},
        {"Logo { a and or b }", "Operand expected!"},
        {"Logo { a = 1) }", "Parenthesis was never opened!"},
        {"Logo { a = -1 }", "Unexpected character!"},
        {"Logo_2 { a = 1 }", "Unexpected character!"},
        {"Logo { a = 1 } !", "Unexpected character!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.error));
    }
}

TEST(RuleLanguage, HostileTextsGiveErrorsNotCrashes)
{
    // Three constructs nest in different ways and all count towards the depth limit: brackets, the
    // prefix `not`, and a plain chain of `and`. The chain has no brackets, but each further `and`
    // takes the tree so far as its left operand, so 10000 links make a tree that deep.
    const int deep = 10000;
    const QString parentheses = QStringLiteral("{ ") + QString(deep, QLatin1Char('(')) + QStringLiteral("a.b")
                                + QString(deep, QLatin1Char(')')) + QStringLiteral(" }");
    EXPECT_EQ(errorOf(parentheses), QStringLiteral("Expression is nested too deeply!"));
    QString negations = QStringLiteral("{ ");
    for (int i = 0; i < deep; ++i)
        negations += QStringLiteral("not ");
    EXPECT_EQ(errorOf(negations + QStringLiteral("a.b }")), QStringLiteral("Expression is nested too deeply!"));
    QString chain = QStringLiteral("{ a.b");
    for (int i = 0; i < deep; ++i)
        chain += QStringLiteral(" and a.b");
    EXPECT_EQ(errorOf(chain + QStringLiteral(" }")), QStringLiteral("Expression is nested too deeply!"));
    // Right at the limit it is still read.
    const int limit = ConditionParser::kMaxDepth;
    // The count is taken from the parser's constant, so this check stays on the border if the
    // limit changes. An empty result means that nothing was raised.
    EXPECT_EQ(errorOf(QStringLiteral("{ ") + QString(limit, QLatin1Char('(')) + QStringLiteral("a.b")
                      + QString(limit, QLatin1Char(')')) + QStringLiteral(" }")),
              QString());

    // The literal is a 1 followed by 60 zeros, far beyond the float range, and is refused instead
    // of being turned into infinity.
    EXPECT_EQ(errorOf(QStringLiteral("{ a.b = 1") + QString(60, QLatin1Char('0')) + QStringLiteral(" }")),
              QStringLiteral("Number can't be parsed!"));
    RuleSetPtr big(ConditionParser::parse(QStringLiteral("{ a.b = 123456789012 }")));
    ASSERT_TRUE(big);
    // Numbers are written with six significant digits, so a long one comes back rounded and in
    // exponent form.
    EXPECT_EQ(big->toString(), QStringLiteral("{\n  a.b = 1.23457e+11\n}"));
    // NaN is no number of the language: it reads as a reference.
    EXPECT_EQ(errorOf(QStringLiteral("{ a.b = NaN }")), QStringLiteral("The format of references is ITEM.PROPERTY!"));
    // In a filter a bare word is a valid property, so the same word that fails in a join block is
    // accepted here.
    EXPECT_EQ(filterShape(QStringLiteral("L { x = nan }"), QStringLiteral("L")), QStringLiteral("[@L:x = @L:nan]"));

    // These need some error, whichever it is; the exact messages are fixed in the table of the
    // test above. Three quotes in a row are an empty string followed by one that is not closed.
    const char *unbalanced[] = {"{", "}", "{{", "}}", "\"", "\"\"\"", "L {", "L }", "((", "{ ( }", "{ ) }"};
    for (const char *text : unbalanced) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(errorOf(QString::fromUtf8(text)).isEmpty());
    }
}
