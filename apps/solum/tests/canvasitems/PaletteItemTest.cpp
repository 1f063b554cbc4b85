#include "ColourNear.h"
#include "ItemsTestSupport.h"

#include "model/canvas/items/oboutputquality.h"
#include "model/canvas/items/obpaletteitem.h"
#include "model/canvas/items/obtextitem.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace ItemsTest;

namespace {

const QList<QColor> kFour = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)};

class PaletteItemTest : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        palettes = addChild(projectFolder, QStringLiteral("palettes"), ResourceType_Directory);
        four = addPalette(palettes, QStringLiteral("Four"), kFour);
        sheet->setSize(1000.f, 1000.f);
        sheet->workingVariation()->setSelectedPalette(ResourceHandle(four));
        item = PaletteItemSP(new PaletteItem(document.data()));
        item->setSize(400.f, 100.f);
        item->insertToParent(sheet.data(), -1, false);
        state = sheet->workingVariation()->getStateFor<PaletteItemState>(item.data(), false);
        ASSERT_TRUE(state);
    }

    QImage render(PaletteItemState *of, const char *saveAs)
    {
        QMatrix4x4 textureMatrix;
        const OpenGL::Texture texture = of->texture(QMatrix4x4(), textureMatrix, OutputQualityExport);
        if (!texture.isValid())
            return QImage();
        QImage image = texture.toImage(true);
        image.save(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(saveAs));
        return image;
    }

    // The colour, name, value and number texts of one swatch, as the state
    // builds them for drawing.
    QStringList insideTexts(const ResourceHandle &swatch, const QColor &color, int index)
    {
        QStringList above;
        QStringList inside;
        QStringList below;
        const QFontMetrics metrics{QFont()};
        EXPECT_TRUE(QMetaObject::invokeMethod(state.data(), "assignSwatchNamesToGroups", Qt::DirectConnection,
                                              Q_ARG(QStringList &, above), Q_ARG(QStringList &, inside),
                                              Q_ARG(QStringList &, below),
                                              Q_ARG(Hueloom::Brookhold::ResourceHandle, swatch), Q_ARG(QColor, color),
                                              Q_ARG(int, index), Q_ARG(QFontMetrics, metrics), Q_ARG(int, 32767)));
        return inside;
    }

    ResourceSP palettes;
    ResourceSP four;
    PaletteItemSP item;
    PaletteItemStateSP state;
};


} // namespace

TEST_F(PaletteItemTest, FontSettingsAndTheirFaults)
{
    EXPECT_EQ(QString::fromLatin1(TextItem::kDefaultFontFamily),
              QStringLiteral("'Helvetica Neue', Helvetica, Arial, 'Lucida Grande', sans-serif"));
    EXPECT_EQ(item->fontFamily(), QString::fromLatin1(TextItem::kDefaultFontFamily));
    item->setFontFamily(QStringLiteral("DejaVu Sans"));
    item->setFontFamily(QString());
    EXPECT_EQ(item->fontFamily(), QString::fromLatin1(TextItem::kDefaultFontFamily));

    document->setDpi(300);
    item->setFontPointSize(12.f);
    EXPECT_FLOAT_EQ(item->fontPixelSize(), 50.f);
    EXPECT_FLOAT_EQ(item->fontPointSize(), 12.f);
}

TEST_F(PaletteItemTest, SwatchTextsNameTheColourInTheChosenFormat)
{
    item->setSwatchNamePlacement(PaletteItem::Inside);
    item->setColorPlacement(PaletteItem::Inside);
    item->setIdPlacement(PaletteItem::Inside);
    const ResourceHandle red = state->swatches().value(0);
    ASSERT_FALSE(red.stringIdentifier().isEmpty());
    EXPECT_EQ(insideTexts(red, QColor(255, 0, 0), 0),
              (QStringList{QStringLiteral("s0"), QStringLiteral("#ff0000"), QStringLiteral("1")}));
    item->setColorFormat(PaletteItem::RGB);
    EXPECT_EQ(insideTexts(red, QColor(255, 0, 0), 3).value(1), QStringLiteral("R255 G0 B0"));
    EXPECT_EQ(insideTexts(red, QColor(255, 0, 0), 3).value(2), QStringLiteral("4"));
    // A swatch that no longer resolves has neither a name nor a colour.
    EXPECT_EQ(insideTexts(ResourceHandle(), QColor(), 0),
              (QStringList{QStringLiteral("[INVALID]"), QStringLiteral("[INVALID]"), QStringLiteral("1")}));
    item->setColorPlacement(PaletteItem::None);
    EXPECT_EQ(insideTexts(red, QColor(255, 0, 0), 0).size(), 2);
}

TEST_F(PaletteItemTest, RowAndColumnPlaceSwatchesWhereTheIndexRotatesThem)
{
    const struct
    {
        const char *name;
        PaletteItem::LayoutMode layout;
        int swatchIndex;
        int order[4];
    } rows[] = {
        {"row from the first", PaletteItem::Horizontal, 0, {0, 1, 2, 3}},
        {"row, index 1 the same", PaletteItem::Horizontal, 1, {0, 1, 2, 3}},
        {"row rotated by index 2", PaletteItem::Horizontal, 2, {3, 0, 1, 2}},
        {"column rotated by index 4", PaletteItem::Vertical, 4, {1, 2, 3, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        item->setLayoutMode(row.layout);
        item->setSwatchIndex(row.swatchIndex);
        const bool horizontal = row.layout == PaletteItem::Horizontal;
        item->setSize(horizontal ? QSizeF(400, 100) : QSizeF(100, 400));
        const QImage image = render(state.data(), horizontal ? "PaletteRow.png" : "PaletteColumn.png");
        ASSERT_EQ(image.size(), horizontal ? QSize(400, 100) : QSize(100, 400));
        for (int m = 0; m < 4; ++m) {
            const QPoint centre = horizontal ? QPoint(50 + 100 * m, 50) : QPoint(50, 50 + 100 * m);
            EXPECT_EQ(image.pixelColor(centre), kFour.at(row.order[m])) << "cell " << m;
        }
    }

    // 100 pixels for three swatches: cells of 34, 33 and 33; gaps split evenly.
    const ResourceSP three = addPalette(palettes, QStringLiteral("Three"), kFour.mid(0, 3));
    sheet->workingVariation()->setSelectedPalette(ResourceHandle(three));
    item->setLayoutMode(PaletteItem::Horizontal);
    item->setSwatchIndex(0);
    item->setSize(100.f, 40.f);
    const QImage image = render(state.data(), "PaletteThree.png");
    ASSERT_EQ(image.size(), QSize(100, 40));
    // Each swatch's outline reaches half a pixel into the swatch before it.
    EXPECT_EQ(image.pixelColor(32, 20), kFour.at(0));
    EXPECT_EQ(image.pixelColor(34, 20), kFour.at(1));
    EXPECT_EQ(image.pixelColor(65, 20), kFour.at(1));
    EXPECT_EQ(image.pixelColor(67, 20), kFour.at(2));
    EXPECT_EQ(image.pixelColor(99, 20), kFour.at(2));
}

TEST_F(PaletteItemTest, RingPutsTheIndexedSwatchAtTwelveAndTheOthersClockwise)
{
    item->setDrawMode(PaletteItem::Circle);
    item->setSize(200.f, 200.f);
    // Probes at 80 pixels from the centre: twelve, three, six and nine o'clock.
    const QPoint probes[] = {QPoint(100, 20), QPoint(180, 100), QPoint(100, 180), QPoint(20, 100)};
    const struct
    {
        int swatchIndex;
        int order[4];
    } rows[] = {
        {1, {0, 1, 2, 3}},
        {2, {3, 0, 1, 2}},
        // With 0 the first swatch lies one share counter-clockwise of twelve.
        {0, {1, 2, 3, 0}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.swatchIndex);
        item->setSwatchIndex(row.swatchIndex);
        const QImage image = render(state.data(), "PaletteRing.png");
        ASSERT_EQ(image.size(), QSize(200, 200));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(image.pixelColor(probes[k]), kFour.at(row.order[k])) << "probe " << k;
    }

    // A hole of half the ring leaves the middle empty; 150 percent clears it all.
    item->setSwatchIndex(1);
    item->setRadius(50);
    QImage image = render(state.data(), "PaletteRingHole.png");
    EXPECT_EQ(image.pixelColor(100, 60).alpha(), 0);
    EXPECT_EQ(image.pixelColor(probes[0]), kFour.at(0));
    item->setRadius(150);
    image = render(state.data(), "PaletteRingCleared.png");
    EXPECT_EQ(image.pixelColor(probes[0]).alpha(), 0);
}

TEST_F(PaletteItemTest, MissingSwatchIsAGreyCross)
{
    item->setLayoutMode(PaletteItem::SingleSwatch);
    item->setSize(100.f, 100.f);
    item->setSwatchIndex(2);
    QImage image = render(state.data(), "PaletteSingle.png");
    EXPECT_EQ(image.pixelColor(50, 50), kFour.at(1));
    EXPECT_EQ(image.pixelColor(2, 2), kFour.at(1));

    item->setSwatchIndex(9);
    image = render(state.data(), "PaletteMissingSwatch.png");
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_TRUE(HueloomTest::nearColour(image.pixelColor(50, 50), QColor(Qt::gray), 7, HueloomTest::Alpha::Compared));
    // Along the diagonals, not at the edges' middles.
    EXPECT_TRUE(HueloomTest::nearColour(image.pixelColor(25, 25), QColor(Qt::gray), 7, HueloomTest::Alpha::Compared));
    EXPECT_EQ(image.pixelColor(50, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
}

TEST_F(PaletteItemTest, NothingToDrawGivesNoTexture)
{
    const ResourceSP empty = addPalette(palettes, QStringLiteral("Empty"), {});
    sheet->workingVariation()->setSelectedPalette(ResourceHandle(empty));
    EXPECT_TRUE(state->swatches().isEmpty());
    QMatrix4x4 textureMatrix;
    EXPECT_FALSE(state->texture(QMatrix4x4(), textureMatrix, OutputQualityExport).isValid());
    EXPECT_EQ(state->optimalSize(), QSize(1, 1));

    // A palette with swatches but no room draws nothing in any layout.
    sheet->workingVariation()->setSelectedPalette(ResourceHandle(four));
    for (const QSizeF &size : {QSizeF(0, 100), QSizeF(100, 0), QSizeF(0.4, 0.4)}) {
        item->setSize(size);
        for (auto draw : {PaletteItem::Square, PaletteItem::Circle}) {
            item->setDrawMode(draw);
            EXPECT_FALSE(state->texture(QMatrix4x4(), textureMatrix, OutputQualityExport).isValid());
            QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            state->renderTexture(painter, QSize(0, 10), OutputQualityExport);
        }
    }
}

TEST_F(PaletteItemTest, EachVariationShowsItsOwnPalette)
{
    const ResourceSP warm = addPalette(palettes, QStringLiteral("Warm"), {QColor(200, 100, 0), QColor(250, 200, 0)});
    const VariationSP other = addVariation(sheet, 2, QStringLiteral("Warm"));
    other->setSelectedPalette(ResourceHandle(warm));
    other->addMissingObjects();
    const PaletteItemStateSP otherState = other->getStateFor<PaletteItemState>(item.data(), false);
    ASSERT_TRUE(otherState);
    const QImage working = render(state.data(), "PaletteWorkingVariation.png");
    const QImage warmImage = render(otherState.data(), "PaletteWarmVariation.png");
    EXPECT_EQ(working.pixelColor(50, 50), kFour.at(0));
    EXPECT_EQ(warmImage.pixelColor(100, 50), QColor(200, 100, 0));
    EXPECT_EQ(warmImage.pixelColor(300, 50), QColor(250, 200, 0));

    // A palette of the item's own wins over the variation's.
    item->setBrookhold(ResourceHandle(palettes));
    otherState->source()->setVariant(ResourceHandle(four));
    EXPECT_EQ(render(otherState.data(), "PaletteOwnPalette.png").pixelColor(50, 50), kFour.at(0));
}

TEST_F(PaletteItemTest, OptimalSizeFollowsTheTextsAndIsCachedUntilARepaint)
{
    item->setSpacing(10);
    const QSize first = state->optimalSize();
    // Text width at least 100: four cells of 10 + 100 + 1.
    EXPECT_EQ(first.width(), 4 * 111);
    EXPECT_EQ(first.height(), 111);
    QSignalSpy changed(state.data(), &RenderedItemState::optimalSizeChanged);
    item->setNamePlacement(PaletteItem::Below);
    EXPECT_GE(changed.count(), 1);
    const int line = QFontMetrics([this] {
                         QFont font(item->fontFamily());
                         font.setPixelSize(int(item->fontPixelSize()));
                         return font;
                     }())
                         .height();
    EXPECT_EQ(state->optimalSize(), QSize(4 * 111, 111 + line));
    item->setLayoutMode(PaletteItem::SingleSwatch);
    EXPECT_EQ(state->optimalSize(), QSize(1, 1 + line));
}
