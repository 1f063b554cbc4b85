// An export that cannot write what it was asked for says so instead of
// answering success with nothing written.
#include "ExportTestSupport.h"

#include <limits>

using namespace ExportTest;

namespace {

using ExportRefusalsTest = ExportTest::ExportFixture;

// A resolution has to be finite, above zero and not absurdly large, and the refusal has to come
// before a file is made, for bitmaps, PDF and layers alike.
TEST_F(ExportRefusalsTest, AResolutionThatIsNoNumberOfDotsIsRefused)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(8, 8));
    addSolid(card, QStringLiteral("fill"), QSizeF(8, 8), qRgb(200, 10, 10));
    const VariationSP red = addVariation(card, 1, QStringLiteral("red"));
    red->addMissingObjects();
    // 1e30 is finite, so testing for infinity alone would miss it. NaN compares false with every
    // number, so a check such as dpi <= 0 would let it through.
    for (const float dpi :
         {0.0f, -72.0f, 1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(dpi);
        for (const char *format : {"png", "pdf"}) {
            SCOPED_TRACE(format);
            const QString result = exporter.exportVariationsFlat(
                {red}, dpi, folder.path(), QStringLiteral("{Variation}"), QString::fromLatin1(format), 90);
            EXPECT_TRUE(result.startsWith(QStringLiteral("Invalid resolution: "))) << result.toStdString();
        }
        EXPECT_TRUE(exporter
                        .exportVariationsLayered({red}, dpi, folder.path(), QStringLiteral("{Variation}_{Item}"),
                                                 QStringLiteral("png"), 90)
                        .startsWith(QStringLiteral("Invalid resolution: ")));
        // The folder is shared by all rounds, so a file left behind by one value fails the later
        // rounds too.
        EXPECT_EQ(files(), QStringList());
    }
    // The smallest sound resolution still exports.
    EXPECT_EQ(exporter.exportVariationsFlat({red}, 1.0f, folder.path(), QStringLiteral("{Variation}"),
                                            QStringLiteral("png"), 90),
              QString());
    EXPECT_EQ(files(), QStringList(QStringLiteral("red.png")));
}

// A variation can outlive its sheet. Skipping it quietly would return an empty string, which
// callers read as success, so the error has to name it.
TEST_F(ExportRefusalsTest, VariationsOfAClosedDocumentAreReportedNotSkipped)
{
    const SheetItemSP card = namedSheet(QStringLiteral("Card"), QSizeF(8, 8));
    const VariationSP kept = addVariation(card, 1, QStringLiteral("kept"));
    kept->addMissingObjects();
    // The sheet leaves its document and goes; the script still holds the variation.
    card->removeFromParent();
    const VariationSP orphan = kept;
    const_cast<SheetItemSP &>(card).reset();
    // Makes sure that the sheet is gone; if something still kept it alive, the refusal below would
    // be tested in the wrong state.
    ASSERT_EQ(orphan->owningSheet(), nullptr);
    const QString result = exporter.exportVariationsFlat({orphan}, 72.0f, folder.path(), QStringLiteral("{Variation}"),
                                                         QStringLiteral("png"), 90);
    EXPECT_EQ(result, QStringLiteral("The variation \"kept\" belongs to no open document: nothing was exported"));
    EXPECT_EQ(files(), QStringList());
}

} // namespace
