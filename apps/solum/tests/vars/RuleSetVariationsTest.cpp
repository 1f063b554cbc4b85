/*
 * Runs ResourceVariations over items of one sheet and checks which combinations the document's
 * rule set lets through, how many are tried and how a failing rule surfaces. The fixture gives A
 * two texts and B three; produce() enumerates them and returns rows such as "a2,b1", with A
 * turning fastest. The tests own the rule sets and hand the document a bare pointer, which they
 * set back to null at the end.
 */
#include "VarsTestSupport.h"

#include "model/canvas/oboperations.h"
#include "model/vars/ResourceVariations.h"

#include <stdexcept>

using namespace VarsTest;
using namespace Hueloom::Vars;

namespace {

class RuleSetVariationsTest : public RulesFixture
{
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        // Two texts against three make 2 × 3 = 6 combinations. The texts are numbers, so rules can
        // compare them with each other and with constants.
        a = namedItem("A", textFolder("as", {{"a1", "1"}, {"a2", "2"}}));
        b = namedItem("B", textFolder("bs", {{"b1", "1"}, {"b2", "2"}, {"b3", "3"}}));
    }

    QStringList produce(bool onlyValid, int maxCount = -1, CountingListener *listener = nullptr)
    {
        // Built anew on each call because the object keeps its position between runs: reused
        // without rewinding, it would try the last combination only.
        ResourceVariations variations;
        variations.init(sheet, QList<BaseItem *>{a.data(), b.data()}, false);
        return combinations(variations.produceVariations(onlyValid, maxCount, listener), {a.data(), b.data()});
    }

    BoxItemSP a, b;
};

} // namespace

TEST_F(RuleSetVariationsTest, TheJoinRuleKeepsExactlyTheCombinationsItAccepts)
{
    const QStringList all{"a1,b1", "a2,b1", "a1,b2", "a2,b2", "a1,b3", "a2,b3"};
    EXPECT_EQ(produce(false), all) << "(0,0),(1,0),(0,1),(1,1),(0,2),(1,2)";
    EXPECT_TRUE(produce(true).isEmpty()) << "no rule set accepts nothing";

    struct Case
    {
        const char *rules;
        QStringList accepted;
    };
    // The named form "A { ... }" rejects no pair, not even those with a1, whose text is 1. In the
    // second case a2,b1 and a1,b2 drop out, as their texts differ and B's is not above 2; b3 has
    // text 3 and passes with either.
    const Case cases[] = {
        {"A { plainText > 1 }", all},
        {"{ A.plainText = B.plainText or B.plainText > 2 }", {"a1,b1", "a2,b2", "a1,b3", "a2,b3"}},
        {"{ not (A.plainText = B.plainText) }", {"a2,b1", "a1,b2", "a1,b3", "a2,b3"}},
        {"{ A.stringIdentifier contains \"a2\" and B.plainText < 3 }", {"a2,b1", "a2,b2"}},
        {"{ A.plainText > 5 }", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rules);
        const auto ruleSet = rules(QString::fromUtf8(c.rules));
        document->setRuleSet(ruleSet.get());
        const QStringList accepted = produce(true);
        EXPECT_EQ(accepted, c.accepted);
        // What is rejected is exactly the rest.
        for (const QString &combination : all)
            EXPECT_NE(accepted.contains(combination), !c.accepted.contains(combination)) << combination.toStdString();
        document->setRuleSet(nullptr);
    }
}

TEST_F(RuleSetVariationsTest, ProgressTotalIsTheNumberOfCombinationsTried)
{
    const auto ruleSet = rules("{ A.plainText = B.plainText }");
    document->setRuleSet(ruleSet.get());
    CountingListener listener;
    EXPECT_EQ(produce(true, -1, &listener), (QStringList{"a1,b1", "a2,b2"}));
    EXPECT_EQ(listener.maximum, 6);
    EXPECT_EQ(listener.advanced, 6);

    // A limit on what is kept bounds what is tried only once it is met.
    CountingListener limited;
    EXPECT_EQ(produce(true, 1, &limited), QStringList{"a1,b1"});
    EXPECT_EQ(limited.maximum, 1);
    EXPECT_EQ(limited.advanced, 1);
    CountingListener second;
    // The second match is the fourth combination tried: a2,b1 and a1,b2 are rejected in between,
    // so the total is 4, not 2 or 6.
    EXPECT_EQ(produce(true, 2, &second), (QStringList{"a1,b1", "a2,b2"}));
    EXPECT_EQ(second.maximum, 4);
    EXPECT_EQ(second.advanced, 4);
    CountingListener everyOne;
    EXPECT_EQ(produce(false, 4, &everyOne).size(), 4);
    EXPECT_EQ(everyOne.maximum, 4);

    // Choices over 3D projects leave the plain total, but they are tried.
    const ResourceSP projects = addChild(projectFolder, "projects", ResourceType_Directory);
    for (const char *name : {"p1", "p2", "p3", "p4"})
        addChild(projects, name, ResourceType_Slx);
    BoxItemSP slx(new BoxItem(document.data(), QRectF(0, 0, 10, 10), ResourceFilter(ResourceType_Slx, true)));
    slx->insertToParent(sheet.data(), -1, false);
    slx->setBrookhold(ResourceHandle(projects));
    sheet->workingVariation()->addMissingObjects();
    ResourceVariations variations;
    variations.init(sheet, QList<BaseItem *>{a.data(), slx.data()}, false);
    // Counts A's two texts only, while the run below goes through 2 × 4 = 8 pairs.
    EXPECT_EQ(variations.numberOfAllVariations(), 2);
    CountingListener mixed;
    EXPECT_EQ(variations.produceVariations(false, -1, &mixed).size(), 8);
    EXPECT_EQ(mixed.maximum, 8);
    EXPECT_EQ(mixed.advanced, 8);
    // A second run without rewinding tries the last combination only.
    CountingListener again;
    EXPECT_EQ(variations.produceVariations(false, -1, &again).size(), 1);
    EXPECT_EQ(again.maximum, 1);
    document->setRuleSet(nullptr);
}

TEST_F(RuleSetVariationsTest, PickingKeepsTheItemsResourceAndErrorsPassOn)
{
    const auto ruleSet = rules("{ A.plainText = B.plainText }");
    document->setRuleSet(ruleSet.get());
    // Has to come before the pick, which keeps a2 for A; the join then leaves b2 as B's only
    // match.
    show(a, "a2");
    ResourceVariations variations;
    variations.init(sheet, QList<BaseItem *>{a.data(), b.data()}, false);
    const VariationSP picked = variations.pickVariation(*a);
    ASSERT_TRUE(picked);
    EXPECT_EQ(combinations(QList<VariationSP>{picked}, {a.data(), b.data()}), QStringList{"a2,b2"});

    // Parsing has to succeed here, outside EXPECT_THROW; the error belongs to the evaluation. With
    // a1 the first comparison is already false (1 > 1), so it takes a2 to make the result depend
    // on the second one.
    const auto failing = rules("{ A.plainText > 1 and A.stringIdentifier > 1 }");
    document->setRuleSet(failing.get());
    ResourceVariations broken;
    broken.init(sheet, QList<BaseItem *>{a.data(), b.data()}, false);
    EXPECT_THROW(broken.produceVariations(true, -1, nullptr), std::logic_error);
    document->setRuleSet(nullptr);
}
