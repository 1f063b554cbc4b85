/*
 * Checks how ResourceVariations turns the resources its items can show into a list of variations
 * of a sheet. The fixture builds folders and items over them, init takes the sheet, the items and
 * a flag for palettes, and produceVariations walks the combinations while a listener counts the
 * steps. The enumeration keeps its position between calls, so resetProgress or a new init has to
 * come before another full walk. Results are compared as rows of short resource names, which makes
 * the order of the combinations part of each check.
 */
#include "CanvasTestSupport.h"

#include "base/IProgressListener.h"
#include "model/canvas/oboperations.h"
#include "model/vars/ResourceVariations.h"

using namespace Hueloom;
using namespace Hueloom::Canvas;
using namespace CanvasTest;
using Hueloom::Vars::ResourceVariations;

namespace {

// Records what the enumeration reports and can ask it to stop. Just the maximum and the sum of the
// steps are kept; the other calls are ignored.
class CountingListener : public IProgressListener
{
public:
    // With cancelAfter = 2 this is false while advanced is 0 or 1 and true from 2 on. The negative
    // default turns cancelling off; 0 would cancel at once.
    bool isCancelled() override { return cancelAfter >= 0 && advanced >= cancelAfter; }
    void setMaximum(int value) override { maximum = value; }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int, int) override { }
    void advance(int step) override { advanced += step; }

    // Stays at -1 if setMaximum is never called, which can't be mistaken for a reported count.
    int maximum = -1;
    int advanced = 0;
    int cancelAfter = -1;
};

class VariationsFixture : public CanvasFixture
{
protected:
    // A folder below the project with one resource of the type per name;
    // "sub/x" puts x into a subfolder "sub".
    ResourceHandle folderOf(const QString &name, const QStringList &entries, int type = ResourceType_Image)
    {
        const ResourceSP folder = addChild(projectFolder, name, ResourceType_Directory);
        for (const QString &entry : entries) {
            ResourceSP parent = folder;
            const QStringList parts = entry.split(QLatin1Char('/'));
            // Stops before the last part, which is the resource itself. "a.png" has one part, so
            // the loop doesn't run; "sub/b.png" runs it once for "sub".
            for (int i = 0; i + 1 < parts.size(); ++i) {
                ResourceSP existing;
                for (const ResourceSP &child : parent->childResources()) {
                    if (child->stringIdentifier() == parts.at(i))
                        existing = child;
                }
                // An existing subfolder is used again, so two entries below "sub" end up in one
                // folder and not in two of the same name.
                parent = existing ? existing : addChild(parent, parts.at(i), ResourceType_Directory);
            }
            addChild(parent, parts.last(), type);
        }
        return ResourceHandle(folder);
    }

    BoxItemSP itemOver(const ResourceHandle &source,
                       const ResourceFilter &filter = ResourceFilter(ResourceType_Image, true))
    {
        BoxItemSP item(new BoxItem(document.data(), QRectF(0, 0, 10, 10), filter));
        item->insertToParent(sheet.data(), -1, false);
        item->setBrookhold(source);
        // Called once the item is in the sheet and has its source, so that the working variation
        // has a state for it, which the variations under test and shown() look up.
        sheet->workingVariation()->addMissingObjects();
        return item;
    }

    // The last path component of the resource the item shows in the variation.
    static QString shown(const VariationSP &variation, BaseItem *item)
    {
        const BaseItemStateSP state = variation->getStateFor<BaseItemState>(item, false);
        if (!state)
            return QStringLiteral("<no state>");
        // An item without a state and a state without a resource give different texts, so a failed
        // comparison tells which case it was. An identifier ending in "/sub/b.png" is cut to
        // "b.png".
        const QString id = state->source()->variant(false).stringIdentifier();
        return id.isEmpty() ? QStringLiteral("<none>") : id.section(QLatin1Char('/'), -1);
    }

    // Gives one row per variation, with the columns in the order of the items, such as
    // "x1.png,y1.png". With no items each variation still gives an empty row, so the number of
    // rows matches the number of variations.
    static QStringList combinations(const QList<VariationSP> &list, const QList<BaseItem *> &items)
    {
        QStringList out;
        for (const VariationSP &variation : list) {
            QStringList row;
            for (BaseItem *item : items)
                row << shown(variation, item);
            out << row.join(QLatin1Char(','));
        }
        return out;
    }
};

} // namespace

TEST_F(VariationsFixture, ThreeImagesInAFolderGiveThreeVariationsInPreOrder)
{
    const ResourceHandle pictures = folderOf(QStringLiteral("pictures"), {"a.png", "sub/b.png", "c.png"});
    // The item's filter takes images, so this text must not raise the count from 3 to 4.
    addChild(pictures.resource(), QStringLiteral("notes.txt"), ResourceType_Text);
    const BoxItemSP item = itemOver(pictures);
    const int storedVariations = sheet->variations().size();

    ResourceVariations variations;
    variations.init(sheet, Operations::getAllItems(*sheet), false);
    EXPECT_EQ(variations.numberOfAllVariations(), 3);
    CountingListener listener;
    const QList<VariationSP> list = variations.produceVariations(false, -1, &listener);
    // The subfolder was added between the two images, and its content is listed at that place,
    // before c.png.
    EXPECT_EQ(combinations(list, {item.data()}), (QStringList{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(listener.maximum, 3);
    EXPECT_EQ(listener.advanced, 3);
    // Each result belongs to the sheet and carries the working variation's identifier, yet it is
    // an object of its own.
    for (const VariationSP &variation : list) {
        EXPECT_EQ(variation->owningSheet(), sheet.data());
        EXPECT_EQ(variation->identifier(), int(Variation::kWorkingVariationId));
        EXPECT_NE(variation.data(), sheet->workingVariation());
    }
    // The sheet keeps its own variations and its working variation's choice.
    EXPECT_EQ(sheet->variations().size(), storedVariations);
    EXPECT_EQ(shown(VariationSP(sheet->workingVariation()), item.data()), QStringLiteral("a.png"));
    const ResourceHandle last = list.last()->getStateFor<BaseItemState>(item.data(), false)->source()->variant(false);
    // Changes the first copy from a.png to c.png. If the copies shared their states, the second
    // one or the working variation would change along with it.
    list.first()->getStateFor<BaseItemState>(item.data(), false)->source()->setVariant(last);
    EXPECT_EQ(shown(list.first(), item.data()), QStringLiteral("c.png"));
    EXPECT_EQ(shown(list.at(1), item.data()), QStringLiteral("b.png")) << "the copies are independent";
    EXPECT_EQ(shown(VariationSP(sheet->workingVariation()), item.data()), QStringLiteral("a.png"));
}

TEST_F(VariationsFixture, CombinationsComeInOdometerOrderTheFirstChoiceFastest)
{
    const BoxItemSP first = itemOver(folderOf(QStringLiteral("two"), {"x1.png", "x2.png"}));
    const BoxItemSP second = itemOver(folderOf(QStringLiteral("three"), {"y1.png", "y2.png", "y3.png"}));
    // Two times three candidates give six rows. The first column changes at each step, the second
    // after every two.
    const QStringList all{"x1.png,y1.png", "x2.png,y1.png", "x1.png,y2.png",
                          "x2.png,y2.png", "x1.png,y3.png", "x2.png,y3.png"};
    ResourceVariations variations;
    variations.init(sheet, QList<BaseItem *>{first.data(), second.data()}, false);
    ASSERT_EQ(variations.numberOfAllVariations(), 6);

    struct Case
    {
        const char *name;
        int maxCount;
        int cancelAfter;
        QStringList expected;
        int maximum;
    };
    // The reported maximum is the smaller of the limit and the number of combinations: 4 for a
    // limit of 4, 6 for a limit of 10. Cancelling shortens the list but leaves the maximum at 6,
    // as it was announced before the walk.
    const Case cases[] = {
        {"no limit", -1, -1, all, 6},
        {"zero is no limit", 0, -1, all, 6},
        {"limit 4", 4, -1, all.mid(0, 4), 4},
        {"limit above the count", 10, -1, all, 6},
        {"cancelled after two", -1, 2, all.mid(0, 2), 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this rewind a case would start where the one before it stopped, for instance at
        // the last combination after "no limit".
        variations.resetProgress();
        CountingListener listener;
        listener.cancelAfter = c.cancelAfter;
        const QList<VariationSP> list = variations.produceVariations(false, c.maxCount, &listener);
        EXPECT_EQ(combinations(list, {first.data(), second.data()}), c.expected);
        EXPECT_EQ(listener.maximum, c.maximum);
    }

    // A finished enumeration stays at its last combination until it is rewound.
    variations.resetProgress();
    EXPECT_EQ(variations.produceVariations(false, -1, nullptr).size(), 6);
    // No rewind before this second call, so it yields the last combination alone and not an empty
    // list.
    EXPECT_EQ(combinations(variations.produceVariations(false, -1, nullptr), {first.data(), second.data()}),
              (QStringList{"x2.png,y3.png"}));
    variations.resetProgress();
    EXPECT_EQ(variations.produceVariations(false, -1, nullptr).size(), 6);
}

TEST_F(VariationsFixture, PalettesComeFirstAndTurnFastest)
{
    const ResourceSP palettes = project->palettesDirectory().resource();
    ASSERT_TRUE(palettes);
    const ResourceSP warm = addPalette(palettes, QStringLiteral("warm.jpl"), {QColor(Qt::red)});
    const ResourceSP cold = addPalette(palettes, QStringLiteral("cold.jpl"), {QColor(Qt::blue)});
    const BoxItemSP item = itemOver(folderOf(QStringLiteral("two"), {"x1.png", "x2.png"}));

    ResourceVariations variations;
    // The last argument adds the palettes as a choice: two palettes times two images make 4.
    variations.init(sheet, Operations::getAllItems(*sheet), true);
    EXPECT_EQ(variations.numberOfAllVariations(), 4);
    const QList<VariationSP> list = variations.produceVariations(false, -1, nullptr);
    ASSERT_EQ(list.size(), 4);
    // The palette changes at each step and the image after both palettes were used. The palettes
    // come in the order they were added above.
    const QStringList expectedPalettes{"warm.jpl", "cold.jpl", "warm.jpl", "cold.jpl"};
    const QStringList expectedImages{"x1.png", "x1.png", "x2.png", "x2.png"};
    for (int i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.at(i)->selectedPalette().stringIdentifier().section(QLatin1Char('/'), -1),
                  expectedPalettes.at(i));
        EXPECT_TRUE(list.at(i)->backupPalette().stringIdentifier().isEmpty());
        EXPECT_EQ(shown(list.at(i), item.data()), expectedImages.at(i));
    }
    Q_UNUSED(warm);
    Q_UNUSED(cold);
}

TEST_F(VariationsFixture, EachStateGivesOneChoiceAndEmptySourcesNone)
{
    const BoxItemSP item = itemOver(folderOf(QStringLiteral("two"), {"x1.png", "x2.png"}));
    const BoxItemSP unresolved = itemOver(ResourceHandle(QStringLiteral("Repo/Proj/missing")));

    ResourceVariations variations;
    variations.init(sheet, QList<BaseItem *>{item.data(), item.data(), unresolved.data(), nullptr}, false);
    EXPECT_EQ(variations.choiceCount(), 2) << "the item listed twice gives one choice";
    EXPECT_EQ(variations.numberOfAllVariations(), 2);
    const QList<VariationSP> list = variations.produceVariations(false, -1, nullptr);
    EXPECT_EQ(combinations(list, {item.data(), unresolved.data()}), (QStringList{"x1.png,<none>", "x2.png,<none>"}));

    // Choices over 3D projects count as one in the progress total only.
    const BoxItemSP projects
        = itemOver(folderOf(QStringLiteral("projects"), {"p1", "p2", "p3", "p4"}, ResourceType_Slx),
                   ResourceFilter(ResourceType_Slx, true));
    // Two images times four projects give 8 variations, while the total counts the projects as one
    // and stays at 2. The total is therefore no measure for the size of the list.
    variations.init(sheet, QList<BaseItem *>{item.data(), projects.data()}, false);
    EXPECT_EQ(variations.numberOfAllVariations(), 2);
    EXPECT_EQ(variations.produceVariations(false, -1, nullptr).size(), 8);

    // A new init forgets everything before it.
    variations.init(sheet, QList<BaseItem *>{}, false);
    EXPECT_EQ(variations.choiceCount(), 0);
    // The product over no choices is 1, which matches the single variation returned below.
    EXPECT_EQ(variations.numberOfAllVariations(), 1);
    EXPECT_EQ(variations.produceVariations(false, -1, nullptr).size(), 1) << "one combination: the current one";
}

TEST_F(VariationsFixture, WithoutARuleSetNoCombinationIsValid)
{
    const BoxItemSP item = itemOver(folderOf(QStringLiteral("two"), {"x1.png", "x2.png"}));
    ResourceVariations variations;
    // Palettes are asked for, but this test adds none, so the two images alone make up the
    // combinations.
    variations.init(sheet, Operations::getAllItems(*sheet), true);
    CountingListener listener;
    EXPECT_TRUE(variations.produceVariations(true, -1, &listener).isEmpty());
    EXPECT_EQ(listener.advanced, 2) << "every combination is still visited";
    // The walk above ended at the last combination; rewinding lets the pick start from the first,
    // so its empty result doesn't come from a finished enumeration.
    variations.resetProgress();
    EXPECT_FALSE(variations.pickVariation(*item));
    const BoxItemSP elsewhere(new BoxItem(document.data()));
    EXPECT_FALSE(variations.pickVariation(*elsewhere)) << "an item without a state in the sheet";

    // Never initialised, so it has no sheet to copy from and returns nothing, although the total
    // still reads 1. This differs from a sheet with no items, which gives one variation. A null
    // sheet passed to init behaves the same way.
    ResourceVariations empty;
    EXPECT_TRUE(empty.produceVariations(false, -1, nullptr).isEmpty());
    EXPECT_EQ(empty.numberOfAllVariations(), 1);
    empty.init(SheetItemSP(), QList<BaseItem *>{}, true);
    EXPECT_TRUE(empty.produceVariations(false, -1, nullptr).isEmpty());
}
