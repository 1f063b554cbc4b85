// The variations the product generates under a rule set walk the choices
// with the variation engine and drop whole branches the rule rejects; they
// must be exactly what testing every combination in odometer order gives.
#include "VarsTestSupport.h"

#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/oboperations.h"
#include "model/vars/ResourceVariations.h"
#include "renderer/canvas/obexporter.h"

#include <functional>
#include <random>
#include <stdexcept>

using namespace VarsTest;
using namespace Hueloom::Vars;

namespace {

class PrunedVariationsTest : public RulesFixture
{
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        a = namedItem("A", textFolder("as", {{"a1", "1"}, {"a2", "2"}, {"a3", "3"}}));
        b = namedItem("B", textFolder("bs", {{"b1", "1"}, {"b2", "2"}}));
        c = namedItem("C", textFolder("cs", {{"c1", "3"}, {"c2", "1"}, {"c3", "2"}, {"c4", "x"}}));
    }

    // Every combination of the items' candidates, the first item turning
    // fastest, each tried whole against the rule set.
    QStringList everyCombinationTested(const QList<BaseItem *> &items, int maxCount = -1)
    {
        const VariationSP working(new Variation(*sheet->workingVariation(), sheet.data()));
        QList<Brookhold::Variant *> variants;
        QList<QList<ResourceHandle>> candidates;
        for (BaseItem *item : items) {
            Brookhold::Variant *variant = working->getStateFor<BaseItemState>(item, false)->source();
            QList<ResourceHandle> list;
            if (const ResourceSP source = variant->brookhold().resource())
                source->getFilteredResources(variant->filter(), variant->brookhold().stringIdentifier(), list);
            variants << variant;
            candidates << list;
        }
        QStringList out;
        QVector<int> index(items.size(), 0);
        for (;;) {
            for (int i = 0; i < items.size(); ++i) {
                if (!candidates.at(i).isEmpty())
                    variants.at(i)->setVariant(candidates.at(i).at(index.at(i)));
            }
            if (document->ruleSet()->testVariation(*working)) {
                out << combinations(QList<VariationSP>{working}, items);
                if (maxCount > 0 && out.size() >= maxCount)
                    return out;
            }
            int turning = 0;
            while (turning < items.size() && index.at(turning) >= candidates.at(turning).size() - 1)
                ++turning;
            if (turning == items.size())
                return out;
            ++index[turning];
            for (int k = 0; k < turning; ++k)
                index[k] = 0;
        }
    }

    BoxItemSP a, b, c;
};

} // namespace

TEST_F(PrunedVariationsTest, TheGeneratedVariationsAreTheAcceptedCombinationsInOdometerOrder)
{
    const BoxItemSP empty = namedItem("E", textFolder("es", {}));
    const QList<BaseItem *> items{a.data(), b.data(), c.data(), empty.data()};
    // The exporter also passes the sheet itself, which shows no resource.
    ASSERT_EQ(Operations::getAllItems(*sheet), QList<BaseItem *>{sheet.data()} + items);

    struct Case
    {
        const char *rules;
        int accepted; // of the 24 combinations
    };
    const Case cases[] = {
        {"A { plainText > 1 }", 24}, // no join rule: every combination
        {"{ B.plainText < 5 }", 24}, // prunes nothing
        {"{ C.stringIdentifier contains \"c3\" }", 6},
        {"{ C.stringIdentifier contains \"c2\" and B.plainText = \"2\" and A.plainText = \"3\" }", 1},
        {"{ A.plainText = C.plainText }", 6},
        {"{ not (A.plainText = B.plainText) or C.stringIdentifier contains \"c4\" }", 18},
        {"{ not (C.stringIdentifier contains \"c1\" or B.stringIdentifier contains \"b1\") }", 9},
        {"{ (A.plainText = B.plainText or C.plainText = \"2\") and not (B.stringIdentifier contains \"b2\") }", 6},
        {"{ Z.plainText = 1 }", 0}, // no such item
        {"{ not (Z.plainText = 1) }", 24}, // no such item, negated
        {"{ E.plainText = 1 or A.plainText = \"1\" }", 8},
        {"{ C.plainText = \"9\" }", 0},
    };
    Export::Exporter exporter;
    for (const Case &rule : cases) {
        SCOPED_TRACE(rule.rules);
        const auto ruleSet = rules(QString::fromUtf8(rule.rules));
        ASSERT_TRUE(ruleSet);
        document->setRuleSet(ruleSet.get());
        const QStringList expected = everyCombinationTested(items);
        EXPECT_EQ(expected.size(), rule.accepted);
        EXPECT_EQ(combinations(exporter.generateFilteredVariations(sheet.data()), items), expected);

        // Stopping early keeps the order; the progress total is every
        // combination whether tried or dropped with its branch.
        ResourceVariations variations;
        variations.init(sheet, items, false);
        CountingListener listener;
        EXPECT_EQ(combinations(variations.produceVariations(true, 2, &listener), items),
                  everyCombinationTested(items, 2));
        variations.resetProgress();
        CountingListener whole;
        EXPECT_EQ(combinations(variations.produceVariations(true, -1, &whole), items), expected);
        EXPECT_EQ(whole.maximum, 24);
        EXPECT_EQ(whole.advanced, 24);
        document->setRuleSet(nullptr);
    }
}

TEST_F(PrunedVariationsTest, OneItemAndItemsWithoutCandidatesGiveTheSameAsTestingEach)
{
    const BoxItemSP unresolved = namedItem("U", ResourceHandle(QStringLiteral("Repo/Proj/missing")));
    struct Case
    {
        const char *rules;
        QList<BaseItem *> items;
        QStringList accepted;
    };
    const Case cases[] = {
        {"{ A.plainText > 1 }", {a.data()}, {"a2", "a3"}},
        {"{ A.plainText > 1 }", {a.data(), unresolved.data()}, {"a2,<none>", "a3,<none>"}},
        {"{ U.plainText = 1 or A.stringIdentifier contains \"a1\" }", {unresolved.data(), a.data()}, {"<none>,a1"}},
        {"{ A.plainText > 5 }", {a.data()}, {}},
        {"{ A.plainText > 0 }", {}, {""}}, // no choice: the present combination only
    };
    for (const Case &rule : cases) {
        SCOPED_TRACE(rule.rules);
        const auto ruleSet = rules(QString::fromUtf8(rule.rules));
        document->setRuleSet(ruleSet.get());
        ResourceVariations variations;
        variations.init(sheet, rule.items, false);
        EXPECT_EQ(combinations(variations.produceVariations(true, -1, nullptr), rule.items), rule.accepted);
        if (!rule.items.isEmpty()) {
            EXPECT_EQ(everyCombinationTested(rule.items), rule.accepted);
        }
        document->setRuleSet(nullptr);
    }
}

TEST_F(PrunedVariationsTest, AnErrorSomeCombinationRaisesIsRaisedAlthoughTheRestIsRejected)
{
    // C's "x" is no number: only the combinations with c4 raise the error,
    // and they lie in branches the left side rejects for other values of A.
    const QList<BaseItem *> items{a.data(), b.data(), c.data()};
    for (const char *text : {"{ A.plainText = \"9\" and C.plainText > 1 }", "{ C.plainText > 1 and B.plainText = 7 }",
                             "{ not (C.plainText < 9) }"}) {
        SCOPED_TRACE(text);
        const auto ruleSet = rules(QString::fromUtf8(text));
        document->setRuleSet(ruleSet.get());
        EXPECT_THROW(everyCombinationTested(items), std::logic_error);
        ResourceVariations variations;
        variations.init(sheet, items, false);
        EXPECT_THROW(variations.produceVariations(true, -1, nullptr), std::logic_error);
        document->setRuleSet(nullptr);
    }
    // Without c4 nothing raises it, and the left side prunes.
    const BoxItemSP numbers = namedItem("N", textFolder("ns", {{"n1", "1"}, {"n2", "2"}}));
    const auto ruleSet = rules("{ A.plainText = \"9\" and N.plainText > 1 }");
    document->setRuleSet(ruleSet.get());
    ResourceVariations variations;
    variations.init(sheet, QList<BaseItem *>{a.data(), numbers.data()}, false);
    EXPECT_TRUE(variations.produceVariations(true, -1, nullptr).isEmpty());
    document->setRuleSet(nullptr);
}

// A palette item without a palette of its own shows the palette each
// variation selects: the palette choice moves it, and it is no choice of
// its own.
TEST_F(PrunedVariationsTest, APaletteItemShowsThePaletteEachVariationSelects)
{
    const ResourceSP palettes = project->palettesDirectory().resource();
    ASSERT_TRUE(palettes);
    const ResourceSP warm = addPalette(palettes, QStringLiteral("warm"), {QColor(Qt::red)});
    addPalette(palettes, QStringLiteral("cold"), {QColor(Qt::blue)});
    sheet->workingVariation()->setSelectedPalette(ResourceHandle(warm));
    const PaletteItemSP palette(new PaletteItem(document.data()));
    palette->setName(QStringLiteral("P"));
    palette->setSize(100.f, 20.f);
    palette->insertToParent(sheet.data(), -1, false);
    sheet->workingVariation()->addMissingObjects();
    // Every variation: one per palette for each combination of the texts.
    Export::Exporter exporter;
    const QStringList every = combinations(exporter.generateSheetVariations(sheet.data()), {palette.data()});
    EXPECT_EQ(every.size(), 48);
    EXPECT_EQ(every.count(QStringLiteral("warm")), 24);
    EXPECT_EQ(every.count(QStringLiteral("cold")), 24);

    // The same pruned and tried whole: each palette's variations are tested
    // with the palette they show. Random rules over the palette item and
    // two text items, with a fixed seed, besides the plain cases.
    QStringList texts{"{ P.stringIdentifier contains \"cold\" }", "{ not (P.stringIdentifier contains \"cold\") }",
                      "{ P.stringIdentifier contains \"warm\" and A.plainText = \"2\" }"};
    const char *const atoms[] = {"P.stringIdentifier contains \"cold\"",
                                 "P.stringIdentifier contains \"warm\"",
                                 "A.plainText > 1",
                                 "A.stringIdentifier contains \"a3\"",
                                 "B.plainText = \"2\"",
                                 "A.plainText = B.plainText"};
    std::mt19937 random(20261230);
    const auto atom = [&]() { return QString::fromUtf8(atoms[random() % std::size(atoms)]); };
    for (int i = 0; i < 40; ++i) {
        const char *const joins[] = {" and ", " or "};
        QString text = atom();
        for (int n = int(random() % 3); n > 0; --n)
            text = (random() % 2 ? QStringLiteral("not (%1)").arg(text) : text) + QString::fromUtf8(joins[random() % 2])
                   + atom();
        texts << QStringLiteral("{ %1 }").arg(text);
    }
    const QList<BaseItem *> texts3{a.data(), b.data(), c.data()};
    for (const QString &text : qAsConst(texts)) {
        SCOPED_TRACE(text.toStdString());
        const auto ruleSet = rules(text);
        ASSERT_TRUE(ruleSet);
        document->setRuleSet(ruleSet.get());
        QStringList expected;
        for (const QString &paletteName : {QStringLiteral("warm"), QStringLiteral("cold")}) {
            sheet->workingVariation()->setSelectedPalette(
                ResourceHandle(palettes->findResourceByStringId(paletteName)));
            for (const QString &row : everyCombinationTested(texts3))
                expected << paletteName + QLatin1Char(',') + row;
        }
        sheet->workingVariation()->setSelectedPalette(ResourceHandle(warm));
        // The palette turns fastest: the walk interleaves the two lists.
        QStringList pruned = combinations(exporter.generateFilteredVariations(sheet.data()),
                                          {palette.data(), a.data(), b.data(), c.data()});
        std::sort(expected.begin(), expected.end());
        std::sort(pruned.begin(), pruned.end());
        EXPECT_EQ(pruned.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
        document->setRuleSet(nullptr);
    }
}

// After a walk the working copy shows the last combination visited, as
// testing each one whole leaves it, and a pick keeps what it shows.
TEST_F(PrunedVariationsTest, APickAfterAWalkKeepsTheLastCombinationVisited)
{
    const QList<BaseItem *> items{a.data(), b.data(), c.data()};
    // The last combination, a3,b2,c4, is rejected; the last accepted one
    // shows a2.
    const auto ruleSet = rules(QStringLiteral("{ not (A.stringIdentifier contains \"a3\" and "
                                              "C.stringIdentifier contains \"c4\") }"));
    document->setRuleSet(ruleSet.get());
    ResourceVariations variations;
    variations.init(sheet, items, false);
    EXPECT_EQ(variations.produceVariations(true, -1, nullptr).size(), 22);
    variations.resetProgress();
    const VariationSP picked = variations.pickVariation(*a);
    ASSERT_TRUE(picked);
    EXPECT_EQ(combinations(QList<VariationSP>{picked}, items), QStringList{"a3,b1,c1"});
    document->setRuleSet(nullptr);
}

// The prepared rule and the rule's own evaluation agree on random rules over
// every operator, numbers that fail to read included: the same variations,
// or the same error.
TEST_F(PrunedVariationsTest, RandomRulesGiveWhatTestingEachCombinationGives)
{
    const char *const atoms[] = {"A.plainText > 1",
                                 "C.plainText < 3",
                                 "C.plainText = \"x\"",
                                 "B.plainText = A.plainText",
                                 "C.stringIdentifier contains \"c4\"",
                                 "B.stringIdentifier contains \"b1\"",
                                 "A.plainText = 3",
                                 "not (C.plainText > 1)",
                                 "(A.plainText < B.plainText) = 1",
                                 "C.plainText contains 1"};
    const char *const joins[] = {" and ", " or "};
    std::mt19937 random(20261231);
    const QList<BaseItem *> items{a.data(), b.data(), c.data()};
    int raised = 0;
    int kept = 0;
    for (int i = 0; i < 60; ++i) {
        QString text = QString::fromUtf8(atoms[random() % std::size(atoms)]);
        for (int n = int(random() % 3); n > 0; --n) {
            const QString next = QString::fromUtf8(atoms[random() % std::size(atoms)]);
            text = (random() % 2 ? QStringLiteral("not (%1)").arg(text) : text) + QString::fromUtf8(joins[random() % 2])
                   + (random() % 2 ? QStringLiteral("(%1)").arg(next) : next);
        }
        text = QStringLiteral("{ %1 }").arg(text);
        SCOPED_TRACE(text.toStdString());
        const auto ruleSet = rules(text);
        ASSERT_TRUE(ruleSet);
        document->setRuleSet(ruleSet.get());
        const auto outcome = [](const std::function<QStringList()> &run) {
            try {
                return run().join(QLatin1Char(' '));
            } catch (const std::logic_error &error) {
                return QStringLiteral("error: ") + QString::fromUtf8(error.what());
            }
        };
        const QString expected = outcome([&] { return everyCombinationTested(items); });
        ResourceVariations variations;
        variations.init(sheet, items, false);
        EXPECT_EQ(
            outcome([&] { return combinations(variations.produceVariations(true, -1, nullptr), items); }).toStdString(),
            expected.toStdString());
        raised += expected.startsWith(QLatin1String("error: "));
        kept += !expected.isEmpty() && !expected.startsWith(QLatin1String("error: "));
        document->setRuleSet(nullptr);
    }
    // The seed reaches both kinds of outcome.
    EXPECT_GT(raised, 0);
    EXPECT_GT(kept, 0);
}
