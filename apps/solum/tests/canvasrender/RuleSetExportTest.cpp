/*
 * Follows a rule set from its text to the exported files. Two image items with three pictures each
 * span nine combinations; a filter resource selected on the document cuts them to four, which are
 * then exported and compared by name and by pixel. The order of the filtered list matters
 * throughout, since it decides the file numbers and the expected colours.
 */
#include "ExportTestSupport.h"

#include "model/base/Texture.h"
#include "model/canvas/items/obimageitem.h"
#include "model/vars/VariationFilterAsset.h"
#include "renderer/opengl/Texture.h"

#include <QImage>

using namespace ExportTest;

namespace {

using RuleSetExportTest = ExportFixture;

} // namespace

TEST_F(RuleSetExportTest, FilteredVariationsAreTheAcceptedCombinationsAndExportOneFileEach)
{
    // Sheet, pictures and items are all 10 x 10, so an item covers the sheet completely.
    const SheetItemSP a = namedSheet(QStringLiteral("Rules"), QSizeF(10, 10));
    QList<ImageItemSP> items;
    const QList<QList<QRgb>> colours = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0xFF000000, 0xFFFFFFFF, 0xFF808080}};
    for (int i = 0; i < 2; ++i) {
        const ResourceSP pictures = addChild(projectFolder, QStringLiteral("set%1").arg(i), ResourceType_Directory);
        for (int c = 0; c < 3; ++c) {
            QImage raster(10, 10, QImage::Format_ARGB32);
            raster.fill(colours.at(i).at(c));
            auto *texture = new Texture();
            texture->setTexture(OpenGL::Texture(QStringLiteral("t%1%2").arg(i).arg(c), raster, true));
            addChild(pictures, QStringLiteral("c%1.png").arg(c), ResourceType_Image, texture);
        }
        ImageItemSP item(new ImageItem(document.data()));
        item->setName(i == 0 ? QStringLiteral("Front") : QStringLiteral("Back"));
        // Pointing the item at the folder makes each picture in it a choice: 3 for Front times 3
        // for Back gives the 9 expected below.
        item->setBrookhold(ResourceHandle(pictures));
        item->insertToParent(a.data(), -1, false);
        items << item;
    }
    a->workingVariation()->addMissingObjects();
    for (const ImageItemSP &item : items)
        a->workingVariation()->getStateFor<ImageItemState>(item.data(), false)->setSize(QSizeF(10, 10));
    // The unfiltered count is taken before a rule set is selected, as a baseline for the filter.
    EXPECT_EQ(exporter.generateSheetVariations(a.data()).size(), 9);

    // The rule set is a resource the document selects.
    auto *rules = new Vars::VariationFilterAsset();
    rules->setFilterText(QStringLiteral("{\n  not (Front.stringIdentifier contains \"c0\") and "
                                        "(Back.stringIdentifier contains \"c0\" or Back.stringIdentifier contains "
                                        "\"c2\")\n}"));
    // A rule set is there only if the text could be read, so a syntax error stops the test here
    // and not as a puzzling count later.
    ASSERT_TRUE(rules->ruleSet());
    const ResourceSP resource = addChild(projectFolder, QStringLiteral("pick.rules"), ResourceType_RuleSet, rules);
    document->setSelectedRuleSet(ResourceHandle(resource));

    RecordingListener listener;
    // Front may be c1 or c2 and Back c0 or c2, which leaves 2 x 2 = 4 of the 9 combinations.
    const QList<VariationSP> filtered = exporter.generateFilteredVariations(a.data(), &listener);
    EXPECT_EQ(listener.maximum, 9) << "every combination is tried";
    QStringList shown;
    for (const VariationSP &variation : filtered) {
        QStringList row;
        for (const ImageItemSP &item : items)
            row << variation->getStateFor<BaseItemState>(item.data(), false)
                       ->source()
                       ->variant(false)
                       .stringIdentifier()
                       .section(QLatin1Char('/'), -2);
        // Only the last two path parts are kept, such as set0/c1.png, so the result does not
        // depend on the folders above.
        shown << row.join(QLatin1Char(','));
    }
    // The first item changes fastest: Front runs through c1 and c2 before Back moves from c0 to
    // c2.
    EXPECT_EQ(shown, (QStringList{"set0/c1.png,set1/c0.png", "set0/c2.png,set1/c0.png", "set0/c1.png,set1/c2.png",
                                  "set0/c2.png,set1/c2.png"}));

    ASSERT_EQ(exporter.exportVariationsFlat(filtered, 72, folder.path(), QStringLiteral("{Sheet}_{VariationIndex}"),
                                            QStringLiteral("png"), 90),
              QString());
    // The index in the file name counts from 1 within the filtered list, not within the nine
    // combinations.
    ASSERT_EQ(files(), (QStringList{"Rules_1.png", "Rules_2.png", "Rules_3.png", "Rules_4.png"}));
    // The back item is drawn over the front one: each file shows its back.
    const QList<QRgb> backs = {colours.at(1).at(0), colours.at(1).at(0), colours.at(1).at(2), colours.at(1).at(2)};
    for (int i = 0; i < backs.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage image(folder.path() + QStringLiteral("/Rules_%1.png").arg(i + 1));
        ASSERT_FALSE(image.isNull());
        // Compared exactly, so picture pixels must pass through the export unchanged. The grey of
        // c2 would reveal a colour conversion that leaves black as it is.
        EXPECT_EQ(image.pixel(5, 5), backs.at(i));
    }
}
