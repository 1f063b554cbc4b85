/*
 * Exports sheets to PNG files through the fixture's exporter and reads the pixels back, to prove
 * that palette, table and text items take their look from the variation being drawn. Both tests
 * place items on one sheet once, then give two variations their own palette, swatch or text source
 * through that variation's states and colour assignment. Both variations go out in a single export
 * call, so a value leaking from one into the other would show up in the second file.
 */
#include "ColourNear.h"
#include "ExportTestSupport.h"

#include "base/Colors.h"
#include "model/base/Text.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obtableitem.h"
#include "model/canvas/items/obtextitem.h"
#include "model/canvas/obcolorassignment.h"

using namespace ExportTest;

namespace {


// The bounds of the pixels near the colour.
QRect inkOf(const QImage &image, const QColor &colour)
{
    // Starts as a null rectangle, which a union ignores, so the result is the tight box of the
    // matches and stays empty when nothing matches. The alpha limit and the tolerance of 40 leave
    // out faint, blended edge pixels of the glyphs.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 200 && HueloomTest::nearColour(image.pixelColor(x, y), colour, 40))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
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

    // These are linear values. The exported file holds sRGB, so the checks below convert them with
    // linearColorToSRgb before comparing.
    const QColor swatches[] = {QColor(200, 30, 30), QColor(30, 160, 40)};
    const QColor borders[] = {QColor(20, 20, 220), QColor(220, 200, 20)};
    QList<VariationSP> list;
    for (int i = 0; i < 2; ++i) {
        const ResourceSP colours = addPalette(projectFolder, QStringLiteral("p%1.jpl").arg(i), {swatches[i]});
        VariationSP variation = addVariation(a, i + 1, QStringLiteral("V%1").arg(i + 1));
        variation->setSelectedPalette(ResourceHandle(colours));
        // Must come before getStateFor: the position belongs to the table's state in this
        // variation, and the state has to exist before it can be moved.
        variation->addMissingObjects();
        const SwatchSP border(new Swatch(borders[i]));
        variation->colorAssignment()->setObjectSwatch(table.data(), RenderedItem::BorderColor, border.data());
        const BaseItemStateSP state = variation->getStateFor<BaseItemState>(table.data(), false);
        ASSERT_TRUE(state);
        // Puts the table at x 100 to 200, beside the palette. This is set per variation, since a
        // position set in one says nothing about the other.
        state->localTransform()->setPosition(100.f, 0.f);
        list << variation;
    }
    // The tests expect an empty string from a successful export, so a failure prints the returned
    // message.
    ASSERT_EQ(exporter.exportVariationsFlat(list, 72, folder.path(), QStringLiteral("{Variation}"),
                                            QStringLiteral("png"), 90),
              QString());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QImage image(folder.path() + QStringLiteral("/V%1.png").arg(i + 1));
        // A file that is missing or unreadable loads as a null image of size 0 x 0 and stops here,
        // before any pixel is read.
        ASSERT_EQ(image.size(), QSize(300, 100));
        image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/LabelItemsV%1.png").arg(i + 1));
        EXPECT_TRUE(HueloomTest::nearColour(image.pixelColor(50, 50), Colors::linearColorToSRgb(swatches[i]), 2))
            << "palette";
        // The border is 12 wide and starts at x 100, so x 103 lies well inside its left edge,
        // clear of the table's interior.
        EXPECT_TRUE(HueloomTest::nearColour(image.pixelColor(103, 50), Colors::linearColorToSRgb(borders[i]), 2))
            << "table border";
    }
}

// A text item whose text comes from a text resource: each variation draws
// its own text in its own font colour.
TEST_F(ExportFixture, TextItemsExportTheTextOfTheirSourceInEachVariation)
{
    document->setDpi(72);
    const SheetItemSP a = namedSheet(QStringLiteral("Words"), QSizeF(400, 100));
    const ResourceSP texts = addChild(projectFolder, QStringLiteral("texts"), ResourceType_Directory);
    QList<ResourceSP> sources;
    for (const char *words : {"I", "WWWWWW"}) {
        auto *text = new Text();
        text->setText(QLatin1String(words));
        // The size is read before the append, so the resources are named 0.txt and 1.txt, in the
        // order of the words.
        sources << addChild(texts, QStringLiteral("%1.txt").arg(sources.size()), ResourceType_Text, text);
    }
    TextItemSP item(new TextItem(document.data()));
    item->setSize(QSizeF(400, 100));
    item->setFontFamily(QStringLiteral("DejaVu Sans"));
    item->setFontPixelSize(60.f);
    item->setBrookhold(ResourceHandle(texts));
    item->insertToParent(a.data(), -1, false);

    const QColor inks[] = {QColor(230, 20, 20), QColor(20, 40, 230)};
    QList<VariationSP> list;
    for (int i = 0; i < 2; ++i) {
        VariationSP variation = addVariation(a, i + 1, QStringLiteral("V%1").arg(i + 1));
        variation->addMissingObjects();
        const ObjectPointer<TextItemState> state = variation->getStateFor<TextItemState>(item.data(), false);
        ASSERT_TRUE(state);
        // The item's own source is the whole folder; the state picks the one text in it that this
        // variation draws.
        state->source()->setVariant(ResourceHandle(sources.at(i)));
        const SwatchSP ink(new Swatch(inks[i]));
        variation->colorAssignment()->setObjectSwatch(item.data(), RenderedItem::FontColor, ink.data());
        ASSERT_TRUE(state->isItemValid());
        list << variation;
    }
    ASSERT_EQ(exporter.exportVariationsFlat(list, 72, folder.path(), QStringLiteral("{Variation}"),
                                            QStringLiteral("png"), 90),
              QString());
    QList<QRect> drawn;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QImage image(folder.path() + QStringLiteral("/V%1.png").arg(i + 1));
        ASSERT_EQ(image.size(), QSize(400, 100));
        image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/TextItemV%1.png").arg(i + 1));
        drawn << inkOf(image, Colors::linearColorToSRgb(inks[i]));
        EXPECT_GT(drawn.last().height(), 30) << "glyphs of the 60 px font";
        // With two inks, 1 - i is the other variation's colour. An empty box means that not one
        // solid pixel of it was drawn.
        EXPECT_TRUE(inkOf(image, Colors::linearColorToSRgb(inks[1 - i])).isEmpty()) << "only its own colour";
    }
    // One narrow letter, then six wide ones.
    EXPECT_LT(drawn.at(0).width(), 30);
    // Six letters at more than 40 px each need over 240 px, far beyond the 30 px allowed for the
    // single letter, so the two texts cannot be mistaken for each other.
    EXPECT_GT(drawn.at(1).width(), 6 * 40);
}
