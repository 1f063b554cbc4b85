// A program that made no texture cache still draws and exports 3D items.
#include "SlxItemFixture.h"

using namespace SlxTest;

namespace {

using SlxItemWithoutCacheTest = SlxTest::SlxItemFixture;

TEST_F(SlxItemWithoutCacheTest, AThreeDItemExportsWithoutTheTextureCache)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(kSize));
    const SlxItemSP item = addSlxItem(card);
    const VariationSP only = addVariation(card, 1, QStringLiteral("only"));
    ASSERT_NO_FATAL_FAILURE(colourParts(card, item, only));
    OpenGL::TextureManager::DestroySingleton();
    struct Restore
    {
        ~Restore() { OpenGL::TextureManager::CreateSingleton(); }
    } restore;

    ASSERT_EQ(exporter.exportVariationsFlat({only}, 72, folder.path(), QStringLiteral("{Variation}"),
                                            QStringLiteral("png"), 90),
              QString());
    const QImage image = QImage(folder.filePath(QStringLiteral("only.png"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), kSize);
    // The project's left part is drawn in its swatch, not an empty sheet.
    EXPECT_GT(qRed(image.pixel(4, 8)), 200);
    EXPECT_LT(qGreen(image.pixel(4, 8)), 40);
}

} // namespace
