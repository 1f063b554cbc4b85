#include "ExportTestSupport.h"

#include "base/Colors.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/obcolorassignment.h"

using namespace ExportTest;

namespace {

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// A palette and a table item on one sheet, exported in two variations that
// differ in palette and in the table's border colour.
TEST_F(ExportFixture, PaletteAndTableItemsExportInEachVariationsColours)
{
    const SheetItemSP a = namedSheet(QStringLiteral("Labels"), QSizeF(300, 100));
    PaletteItemSP palette(new PaletteItem(document.data()));
    palette->setSize(100.f, 100.f);
    palette->setLayoutMode(PaletteItem::SingleSwatch);
    palette->insertToParent(a.data(), -1, false);
    TableItemSP table(new TableItem(document.data()));
    table->setSize(100.f, 100.f);
    table->setBorderWidth(12.f);
    table->insertToParent(a.data(), -1, false);

    const QColor swatches[] = {QColor(200, 30, 30), QColor(30, 160, 40)};
    const QColor borders[] = {QColor(20, 20, 220), QColor(220, 200, 20)};
    QList<VariationSP> list;
    for (int i = 0; i < 2; ++i) {
        const ResourceSP colours = addPalette(projectFolder, QStringLiteral("p%1.jpl").arg(i), {swatches[i]});
        VariationSP variation = addVariation(a, i + 1, QStringLiteral("V%1").arg(i + 1));
        variation->setSelectedPalette(ResourceHandle(colours));
        variation->addMissingObjects();
        const SwatchSP border(new Swatch(borders[i]));
        variation->colorAssignment()->setObjectSwatch(table.data(), RenderedItem::BorderColor, border.data());
        const BaseItemStateSP state = variation->getStateFor<BaseItemState>(table.data(), false);
        ASSERT_TRUE(state);
        state->localTransform()->setPosition(100.f, 0.f);
        list << variation;
    }
    ASSERT_EQ(exporter.exportVariationsFlat(list, 72, folder.path(), QStringLiteral("{Variation}"),
                                            QStringLiteral("png"), 90),
              QString());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QImage image(folder.path() + QStringLiteral("/V%1.png").arg(i + 1));
        ASSERT_EQ(image.size(), QSize(300, 100));
        image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/LabelItemsV%1.png").arg(i + 1));
        EXPECT_TRUE(near(image.pixelColor(50, 50), Colors::linearColorToSRgb(swatches[i]), 2)) << "palette";
        EXPECT_TRUE(near(image.pixelColor(103, 50), Colors::linearColorToSRgb(borders[i]), 2)) << "table border";
    }
}
