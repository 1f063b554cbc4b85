/*
 * Runs parsed rule texts against live items: a join expression gives one truth value for the
 * sheet's working variation, and an item filter narrows a set of resource handles. The fixture
 * ties four named items to folders of short text resources, and the text an item shows is what a
 * rule reads as plainText. Cases go in as rule text and come back as "true", "false" or an error
 * message, so values and failures share one table. The last test works on the syntax trees
 * themselves: parent links, named filters, splitting into operands and structural equality.
 */
#include "VarsTestSupport.h"

#include <stdexcept>

using namespace VarsTest;
using namespace Hueloom::Vars;

namespace {

class RuleEvaluationTest : public RulesFixture
{
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        logo
            = namedItem(QStringLiteral("Logo"), textFolder(QStringLiteral("logos"), {{"big", "120"}, {"small", "80"}}));
        title = namedItem(QStringLiteral("Title"), textFolder(QStringLiteral("titles"), {{"t", "Red Apple"}}));
        zero = namedItem(QStringLiteral("Zero"), textFolder(QStringLiteral("zeros"), {{"z", "0"}}));
        // 1e39 lies above the largest float, about 3.4e38, while "nan" does convert; the two texts
        // stand for the two ways a numeric-looking text can fail to be ordinary.
        odd = namedItem(QStringLiteral("Odd"), textFolder(QStringLiteral("odds"), {{"nan", "nan"}, {"huge", "1e39"}}));
        // The table further down relies on this choice: with "120" shown, `> 100` holds and `>
        // 120` does not.
        show(logo, QStringLiteral("big"));
    }

    // The join rule's value for the working variation, or the error text.
    QString evaluate(const QString &join)
    {
        // The braces without a name in front make the text a join block. Parsing sits outside the
        // try, so a syntax error is not turned into a returned value; just what evaluation raises
        // is.
        const auto parsed = rules(QStringLiteral("{ ") + join + QStringLiteral(" }"));
        try {
            return parsed->testVariation(*sheet->workingVariation()) ? QStringLiteral("true") : QStringLiteral("false");
        } catch (const std::logic_error &e) {
            return QString::fromUtf8(e.what());
        }
    }

    BoxItemSP logo, title, zero, odd;
};

} // namespace

TEST_F(RuleEvaluationTest, ExpressionsOverItemPropertiesGiveTheirValues)
{
    struct Case
    {
        const char *join;
        const char *result;
    };
    // Some results follow from rules that are easy to miss. `not Missing.x` is false although
    // `Missing.x and ...` is false too, so a missing value is not the opposite of true. `not
    // Logo.plainText > 100` negates first and then compares, giving false. `Logo.plainText < 200 =
    // Zero.plainText < 1` compares two truth values, 120 < 200 and 0 < 1, and finds them equal.
    // The last case has a true left side and still gives the error from the right, so `or` does
    // not stop early.
    const Case cases[] = {
        // numbers and comparisons
        {"Logo.plainText > 100", "true"},
        {"Logo.plainText < 100", "false"},
        {"Logo.plainText > 120", "false"},
        {"Logo.plainText < 120.5", "true"},
        {"Logo.plainText = \"120\"", "true"},
        {"Logo.plainText = 120", "true"},
        {"Logo.plainText = 12", "false"},
        // strings
        {"Title.plainText = \"Red Apple\"", "true"},
        {"Title.plainText = \"red apple\"", "false"},
        {"Title.plainText contains \"Apple\"", "true"},
        {"Title.plainText contains \"apple\"", "false"},
        {"Title.plainText contains \"\"", "true"},
        {"Logo.stringIdentifier contains \"logos/big\"", "true"},
        {"Logo.stringIdentifier contains \"small\"", "false"},
        // references to nothing
        {"Title.plainText contains Missing.x", "false"},
        {"Missing.x contains \"\"", "true"},
        {"Missing.x = Missing.y", "true"},
        {"Logo.width = 1", "false"},
        {"not Missing.x", "false"},
        {"not Zero.plainText", "true"},
        {"not Logo.plainText", "false"},
        {"Missing.x or Logo.plainText > 100", "true"},
        {"Missing.x and Logo.plainText > 100", "false"},
        // logic and precedence
        {"Logo.plainText > 100 and Title.plainText contains \"Red\"", "true"},
        {"Logo.plainText > 100 and Title.plainText contains \"Green\" or Zero.plainText = 0", "true"},
        {"Logo.plainText > 100 and (Title.plainText contains \"Green\" or Zero.plainText = 1)", "false"},
        {"not (Logo.plainText > 100)", "false"},
        {"not Logo.plainText > 100", "false"},
        {"Logo.plainText < 200 = Zero.plainText < 1", "true"},
        // numbers that are not ordinary
        {"Odd.plainText > 1", "false"},
        {"Odd.plainText < 1", "false"},
        {"Odd.plainText = Odd.plainText", "true"},
        // what cannot be compared as numbers
        {"Title.plainText > 1", "Value must be a number!"},
        {"Missing.x < 1", "Value must be a number!"},
        {"Logo.plainText > 1 or Title.plainText > 1", "Value must be a number!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.join);
        EXPECT_EQ(evaluate(QString::fromUtf8(c.join)), QString::fromUtf8(c.result));
    }

    // In the table Odd held "nan", where both `<` and `>` came out false without an error. An
    // out-of-range text takes the other path and raises one.
    show(odd, QStringLiteral("huge"));
    EXPECT_EQ(evaluate(QStringLiteral("Odd.plainText > 1")), QStringLiteral("Value must be a number!"))
        << "a text beyond the float range is no number";
    // The rule text is the same as the first case of the table, but now 80 is compared with 100,
    // which shows that the value follows the working variation.
    show(logo, QStringLiteral("small"));
    EXPECT_EQ(evaluate(QStringLiteral("Logo.plainText > 100")), QStringLiteral("false"));

    // With no join expression there is no condition to fail, so the variation passes.
    VariationRuleSet noJoin;
    EXPECT_TRUE(noJoin.testVariation(*sheet->workingVariation()));
}

TEST_F(RuleEvaluationTest, FilteredResourcesKeepTheCandidatesTheItemFilterAccepts)
{
    const QSet<ResourceHandle> candidates{ResourceHandle(QStringLiteral("Repo/Proj/logos/big")),
                                          ResourceHandle(QStringLiteral("Repo/Proj/logos/small"))};
    // QSet has no fixed order, so the names are sorted before comparing. The last path section is
    // enough to tell the handles apart: "Repo/Proj/logos/big" becomes "big".
    auto ids = [](const QSet<ResourceHandle> &set) {
        QStringList out;
        for (const ResourceHandle &handle : set)
            out << handle.stringIdentifier().section(QLatin1Char('/'), -1);
        out.sort();
        return out;
    };
    const VariationSP before(new Variation(*sheet->workingVariation(), sheet.data()));
    // The texts behind the handles are 120 and 80, so `> 100` keeps the first and drops the
    // second.
    EXPECT_EQ(ids(rules("Logo { plainText > 100 }")->filteredResources(*logo, candidates)), QStringList{"big"});
    EXPECT_EQ(ids(rules("Logo { stringIdentifier contains \"sma\" }")->filteredResources(*logo, candidates)),
              QStringList{"small"});
    EXPECT_EQ(ids(rules("Logo { stringIdentifier contains \"SMA\" }")->filteredResources(*logo, candidates)),
              QStringList{});
    EXPECT_TRUE(rules("Logo { width > 100 }")->filteredResources(*logo, candidates).isEmpty())
        << "an evaluation error gives nothing";
    // The rule set holds a filter for another item, so Logo is unrestricted and both candidates
    // stay. That is the opposite of the error case above, which empties the set.
    EXPECT_EQ(ids(rules("Other { plainText > 100 }")->filteredResources(*logo, candidates)),
              (QStringList{"big", "small"}));
    // The sheet's working variation is not touched.
    EXPECT_EQ(shown(VariationSP(sheet->workingVariation()), logo.data()), QStringLiteral("big"));
}

TEST_F(RuleEvaluationTest, TreesAreBuiltWithParentsAndSplitIntoOperands)
{
    AndExpression conjunction;
    auto *left = new ResourceExpression("a", "x");
    // The conjunction holds the node from here on; the raw pointer is kept just to look at its
    // parent.
    conjunction.setLeft(left);
    EXPECT_EQ(left->parent(), &conjunction);
    const FilterExpressionSP right(new NumberLiteralExpression(2));
    conjunction.setRight(right);
    EXPECT_EQ(right->parent(), &conjunction);
    NotExpression negation;
    // The node is still the right operand of the conjunction at this point. A node has one parent
    // link, and the latest owner to take it in overwrites the earlier one.
    negation.setArgument(right);
    EXPECT_EQ(right->parent(), &negation);
    ExpressionRoot root;
    root.setExpression(conjunction.left());
    EXPECT_EQ(left->parent(), &root);

    VariationRuleSet set;
    auto *join = new StringLiteralExpression("j");
    // A join expression set directly is the top of its tree, so it has no parent.
    set.setJoinExpression(join);
    EXPECT_EQ(join->parent(), nullptr);
    set.addFilterExpression("b", new StringLiteralExpression("1"));
    set.addFilterExpression("a", new StringLiteralExpression("2"));
    // A second filter under the same name replaces the first: "b" ends with "3" and the list holds
    // two names, sorted rather than in order of arrival.
    set.addFilterExpression("b", new StringLiteralExpression("3"));
    EXPECT_EQ(set.itemsWithFilters(), (QStringList{"a", "b"}));
    EXPECT_EQ(set.filterExpression("b")->toString(), QStringLiteral("\"3\""));
    // Removing a name that has no filter changes nothing and raises nothing.
    set.removeFilterExpression("zzz");
    set.removeFilterExpression("a");
    EXPECT_EQ(set.itemsWithFilters(), QStringList{"b"});
    // Copies share their trees.
    VariationRuleSet copy(set);
    EXPECT_EQ(copy.filterExpression("b").data(), set.filterExpression("b").data());

    auto opText = [](const QList<FilterExpressionSP> &list) {
        QStringList out;
        for (const FilterExpressionSP &e : list)
            out << e->toString();
        return out;
    };
    // An item filter is split at its top-level `and`, with the last operand first: `a and (b or
    // c)` gives `b or c`, then `a`. A filter whose top node is `or` stays in one piece.
    EXPECT_EQ(opText(rules("L { a and (b or c) }")->filterExpressionForItemId("L")), (QStringList{"b or c", "a"}));
    EXPECT_EQ(opText(rules("L { a or b }")->filterExpressionForItemId("L")), QStringList{"a or b"});
    EXPECT_EQ(opText(rules("L { a and b and c }")->filterExpressionForItemId("L")), (QStringList{"c", "b", "a"}));
    // The join expression is split at `or` instead. Since `and` binds tighter, `b.y and c.z` stays
    // together as the middle entry.
    EXPECT_EQ(opText(rules("{ a.x or b.y and c.z or d.w }")->joinExpressionList()),
              (QStringList{"d.w", "b.y and c.z", "a.x"}));
    EXPECT_TRUE(rules("L { a }")->filterExpressionForItemId("M").isEmpty());

    // Structural equality.
    EXPECT_TRUE(rules("L { a = 1 }")->eq(rules("L {a=1}").get()));
    EXPECT_FALSE(rules("L { a = 1 }")->eq(rules("L { a = 2 }").get()));
    EXPECT_FALSE(rules("L { a = 1 }")->eq(rules("L { a > 1 }").get()));
    EXPECT_FALSE(rules("L { a = 1 }")->eq(rules("M { a = 1 }").get()));
    // Blank text still gives a rule set, one without a join expression, so this compares a set
    // that has a join with one that has none.
    EXPECT_FALSE(rules("{ a.b = 1 }")->eq(rules("   ").get()));
    EXPECT_FALSE(rules("L { \"A\" }")->eq(rules("L { \"a\" }").get()));
}
