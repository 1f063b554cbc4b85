/*
 * Runs the exporter on small sheets built by the fixture and checks what ends up on disk: pixels,
 * colours, file names, folders and error texts. A typical test adds items to a sheet, gives the
 * variations their states with addMissingObjects(), exports, and opens the result with QImage.
 * Sheet units become pixels one to one in these bitmaps, so 200 by 100 stays 200 by 100 even at
 * 300 dpi. An export call answers an empty string on success and the error text otherwise, which
 * is why results are compared with QString().
 */
#include "ExportTestSupport.h"

#include "io/brookhold/ImageLoader.h"

#include <QBuffer>
#include <QFileInfo>

using namespace ExportTest;

namespace {

// The radius of 15.3 keeps the rim off the pixel grid: it reaches from 4.7 to 35.3 along both
// axes, so rim pixels are covered in part and have to be blended. The fill is pasted in as raw
// text, so it must be a plain SVG colour such as "#ff0000".
QByteArray circleArtwork(const char *fill)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
                      "<circle id=\"disc\" cx=\"20\" cy=\"20\" r=\"15.3\" fill=\"")
           + fill + "\"/></svg>";
}

// Every mode with the same arguments.
QString exportAll(const Exporter &exporter, int mode, const QList<VariationSP> &list, const QString &folder,
                  const QString &extension)
{
    // A flat export has no single item to name and leaves {Item} as it stands: variation A gives
    // "A-{Item}.png", where the layered mode gives "A-one.png" for the item "one".
    const QString pattern = QStringLiteral("{Variation}-{Item}");
    switch (mode) {
    case 0:
        return exporter.exportVariationsFlat(list, 72, folder, pattern, extension, 90);
    case 1:
        return exporter.exportVariationsLayered(list, 72, folder, pattern, extension, 90);
    default:
        return exporter.exportVariationsSources(list, 72, folder, pattern, extension, 90);
    }
}

} // namespace

TEST_F(ExportFixture, PngFilesAreCompressedAndDecodeToTheRenderedPixels)
{
    const SheetItemSP a = namedSheet(QStringLiteral("Card"), QSizeF(200, 100));
    addImageItem(a, addPictures(QStringLiteral("pictures"), {solidImage(QSize(100, 100), 0xFF2080C0)}),
                 QSizeF(100, 100));
    // The artwork sits to the right of the picture, so the sheet has both a flat area and a
    // blended rim to compare.
    addImageItem(a, addArtwork(QStringLiteral("art"), circleArtwork("#c03020")), QSizeF(100, 100), QPointF(100, 0));
    const QList<VariationSP> list = {VariationSP(a->workingVariation())};

    // BMP keeps the pixels as they are, uncompressed.
    QTemporaryDir raw;
    ASSERT_EQ(exporter.exportVariationsFlat(list, 300, raw.path(), QStringLiteral("card"), QStringLiteral("bmp"), 90),
              QString());
    const QImage reference(raw.path() + QStringLiteral("/card.bmp"));
    ASSERT_EQ(reference.size(), QSize(200, 100));

    // PNG is lossless, so the quality may change the size of the file but no pixel. 100 is the
    // telling value: Qt's own PNG writer takes it to mean no compression.
    for (const int quality : {90, 100, 0, -1}) {
        SCOPED_TRACE(quality);
        QTemporaryDir out;
        ASSERT_EQ(exporter.exportVariationsFlat(list, 300, out.path(), QStringLiteral("card"), QStringLiteral("png"),
                                                quality),
                  QString());
        const QString path = out.path() + QStringLiteral("/card.png");
        // Unpacked, the pixels take 80,000 bytes, or 60,000 without alpha. The limit is 40,000, so
        // a file that merely stores them fails.
        EXPECT_LT(QFileInfo(path).size(), 200 * 100 * 4 / 2);
        const QImage decoded(path);
        ASSERT_EQ(decoded.size(), reference.size());
        // QImage compares unequal when the formats differ, and the two readers may choose
        // different ones. RGB32 brings both to one format and leaves alpha out.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32));
        // 300 dots per inch over 0.0254 metres per inch is 11811.02, kept as a whole number.
        EXPECT_EQ(decoded.dotsPerMeterX(), 11811);
    }
}

// A TIFF whose reader hands its soft edges premultiplied is drawn with its
// straight colour: yellow at alpha 115 over the white sheet stays full yellow.
TEST_F(ExportFixture, PicturesWithSoftEdgesExportTheirOwnColour)
{
    QByteArray tiff;
    {
        // The inner scope closes this buffer before the same bytes are opened for reading.
        QBuffer out(&tiff);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(solidImage(QSize(20, 20), qRgba(255, 255, 0, 115)).save(&out, "TIFF"));
    }
    QBuffer in(&tiff);
    in.open(QIODevice::ReadOnly);
    AssetSP asset;
    QString error;
    Brookhold::ImageLoader loader;
    // The picture goes through the real loader because addPictures() builds its texture straight
    // from a QImage and would bypass the handling of the TIFF's alpha.
    ASSERT_EQ(loader.loadResource(nullptr, in, QStringLiteral("/pictures/soft.tif"), asset, error, false, nullptr),
              Brookhold::AssetLoader::kNoError)
        << error.toStdString();
    const ResourceSP pictures = addChild(projectFolder, QStringLiteral("soft"), ResourceType_Directory);
    addChild(pictures, QStringLiteral("soft.tif"), ResourceType_Image, asset.data());
    const SheetItemSP a = namedSheet(QStringLiteral("Card"), QSizeF(40, 40));
    addImageItem(a, pictures, QSizeF(40, 40));
    QTemporaryDir out;
    ASSERT_EQ(exporter.exportVariationsFlat({VariationSP(a->workingVariation())}, 72, out.path(),
                                            QStringLiteral("card"), QStringLiteral("bmp"), 90),
              QString());
    const QImage exported(out.path() + QStringLiteral("/card.bmp"));
    ASSERT_FALSE(exported.isNull());
    const QRgb pixel = exported.pixel(exported.width() / 2, exported.height() / 2);
    // Red and green are full in the yellow and in the sheet, so a correct blend keeps them at 255.
    // Colour multiplied by alpha twice would come out darker.
    EXPECT_EQ(qRed(pixel), 255);
    EXPECT_EQ(qGreen(pixel), 255);
    // Blue comes from the sheet alone and is blended in linear light: 1 - 115/255 is 0.549, which
    // encodes to 0.767 in sRGB, or 196 of 255. Blending the stored values directly would give 140.
    EXPECT_NEAR(qBlue(pixel), 196, 1);
}

// Red is 255 in the sheet and in both discs, so no blend at the rim may lower it. Green tells the
// red disc from the sheet: 0 inside, 255 outside and something between on the rim.
TEST_F(ExportFixture, AntialiasedArtworkEdgesKeepTheirColour)
{
    const struct
    {
        const char *name;
        const char *fill;
    } rows[] = {
        {"white on white", "#ffffff"},
        {"red on white", "#ff0000"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const SheetItemSP a = namedSheet(QString::fromLatin1(row.name), QSizeF(40, 40));
        addImageItem(a, addArtwork(QString::fromLatin1(row.name).remove(QLatin1Char(' ')), circleArtwork(row.fill)),
                     QSizeF(40, 40));
        QTemporaryDir out;
        ASSERT_EQ(exporter.exportVariationsFlat({VariationSP(a->workingVariation())}, 72, out.path(),
                                                QStringLiteral("disc"), QStringLiteral("png"), 90),
                  QString());
        const QImage image = QImage(out.path() + QStringLiteral("/disc.png")).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(40, 40));
        int edges = 0;
        int worst = 255;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                ASSERT_EQ(qAlpha(pixel), 255);
                worst = std::min(worst, qRed(pixel));
                // Two steps of slack at either end keep rounding from being counted as an edge.
                if (qGreen(pixel) > 2 && qGreen(pixel) < 253)
                    ++edges;
            }
        }
        EXPECT_GE(worst, 254) << "red stays full on every pixel";
        if (QByteArray(row.fill) == "#ffffff") {
            EXPECT_EQ(image.pixel(20, 20), 0xFFFFFFFFu);
            EXPECT_EQ(edges, 0) << "white over white stays white";
        } else {
            EXPECT_EQ(image.pixel(20, 20), 0xFFFF0000u);
            EXPECT_GT(edges, 20) << "the edge is antialiased";
        }
    }
}

// The cases follow how far an export gets: a format refused before the disk is touched, a folder
// made, a folder that cannot be made, and a failure once the folder exists.
TEST_F(ExportFixture, ExportsNameTheirErrorsAndCreateMissingFolders)
{
    const SheetItemSP a = namedSheet(QStringLiteral("S"), QSizeF(6, 6));
    addSolid(a, QStringLiteral("one"), QSizeF(3, 3), 0xFFFF0000);
    const VariationSP variation = addVariation(a, 1, QStringLiteral("A"));
    variation->addMissingObjects();
    const QList<VariationSP> list = {variation};

    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        // No extension names no format; nothing is written, no folder made.
        QTemporaryDir out;
        EXPECT_EQ(exportAll(exporter, mode, list, out.path(), QString()), QStringLiteral("Unsupported image format: "));
        // Hidden entries are listed as well, so a leftover hidden temporary file would fail here
        // too.
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        EXPECT_EQ(exportAll(exporter, mode, list, out.path() + QStringLiteral("/new"), QStringLiteral("xyz")),
                  QStringLiteral("Unsupported image format: xyz"));
        EXPECT_FALSE(QFileInfo::exists(out.path() + QStringLiteral("/new")));

        // A folder that does not exist yet is made, with its parents.
        const QString nested = out.path() + QStringLiteral("/made/below");
        EXPECT_EQ(exportAll(exporter, mode, list, nested, QStringLiteral("PNG")), QString());
        // The background layer is named after the sheet, so the layered mode writes A-S.png and
        // A-one.png, while the other two modes write one file each.
        EXPECT_EQ(QDir(nested).entryList(QDir::Files).size(), mode == 1 ? 2 : 1) << "layers have the background too";
    }

    // A folder that cannot be made says that it does not exist; what failed
    // to be made is not left behind.
    QTemporaryDir out;
    // A plain file in the place of the parent folder makes the creation fail whatever rights the
    // user has.
    const QString blocker = out.path() + QStringLiteral("/file");
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString below = blocker + QStringLiteral("/sub");
    EXPECT_EQ(exportAll(exporter, 0, list, below, QStringLiteral("png")),
              QStringLiteral("Path does not exist:\n    ") + below);

    // A failure after the folder was made takes the empty folder away again.
    const QString fresh = out.path() + QStringLiteral("/fresh/deeper");
    // A width of zero leaves nothing to draw. Both new levels, "fresh" and "deeper", have to be
    // gone afterwards, not just the inner one.
    const SheetItemSP empty = namedSheet(QStringLiteral("Empty"), QSizeF(0, 10));
    const QString failed
        = exportAll(exporter, 0, {VariationSP(empty->workingVariation())}, fresh, QStringLiteral("png"));
    EXPECT_TRUE(failed.startsWith(QStringLiteral("Sheet \"Empty\" cannot be exported"))) << failed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out.path() + QStringLiteral("/fresh")));
}

TEST_F(ExportFixture, SymbolicLinksInTheFolderAreNotWrittenThrough)
{
    const SheetItemSP a = namedSheet(QStringLiteral("S"), QSizeF(6, 6));
    addSolid(a, QStringLiteral("one"), QSizeF(3, 3), 0xFFFF0000);
    const ImageItemSP art = addImageItem(
        a,
        addArtwork(QStringLiteral("art"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                                          "<rect width=\"4\" height=\"4\" fill=\"#00ff00\"/></svg>"),
        QSizeF(4, 4));
    const VariationSP variation = addVariation(a, 1, QStringLiteral("A"));
    variation->addMissingObjects();
    const QList<VariationSP> list = {variation};

    QTemporaryDir outside;
    const QString victim = outside.path() + QStringLiteral("/victim");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const struct
    {
        const char *name;
        int mode;
        const char *extension;
        const char *target; // the file the export writes first
    } rows[] = {
        {"flat", 0, "png", "A-{Item}.png"},          {"pdf", 0, "pdf", "{Variation}-{Item}.pdf"},
        {"layered background", 1, "png", "A-S.png"}, {"layer", 1, "png", "A-one.png"},
        {"source", 2, "png", "A-one.png"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir out;
        // The link takes the very name the export is about to write. If a name in the table no
        // longer matched, the export would succeed beside the link and the comparison below would
        // fail.
        const QString link = out.path() + QLatin1Char('/') + QLatin1String(row.target);
        // Dangling or not, the link is refused.
        for (const QString &pointsTo : {victim, outside.path() + QStringLiteral("/nothing")}) {
            ASSERT_TRUE(QFile::link(pointsTo, link));
            EXPECT_EQ(exportAll(exporter, row.mode, list, out.path(), QString::fromLatin1(row.extension)),
                      QStringLiteral("File name is not valid:\n   ") + link);
            // Opening a dangling link for writing would create its target, so the target must
            // still be absent.
            EXPECT_FALSE(QFileInfo::exists(outside.path() + QStringLiteral("/nothing")));
            // QFile::link() does not overwrite, so the link has to go before the next target is
            // tried. Removing it leaves the file it points to alone.
            ASSERT_TRUE(QFile::remove(link));
        }
    }
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));

    QTemporaryDir out;
    const QString svg = out.path() + QStringLiteral("/art.svg");
    ASSERT_TRUE(QFile::link(victim, svg));
    EXPECT_EQ(exporter.exportImageToSvg(stateOf(a->workingVariation(), art).data(), svg),
              QStringLiteral("Cannot open target file for writing:\n    ") + svg);
    // The first readAll() left the position at the end; without the seek this one would return
    // nothing.
    kept.seek(0);
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

TEST_F(ExportFixture, ControlCharactersInNamesNeverReachTheFileName)
{
    // The explicit length matters, as fromUtf16() otherwise stops at the null: 6 + 1 + 5 makes 12.
    // The item's name has 7 units: four letters, the null, 0x1F and 0x7F.
    const SheetItemSP a = namedSheet(QString::fromUtf16(u"Spring\u0000draft", 12), QSizeF(4, 4));
    addSolid(a, QString::fromUtf16(u"it\u0000em\u001f\u007f", 7), QSizeF(2, 2), 0xFFFF0000);
    a->workingVariation()->addMissingObjects();
    ASSERT_EQ(exporter.exportVariationsLayered({VariationSP(a->workingVariation())}, 72, folder.path(),
                                               QStringLiteral("{Sheet}-{Item}"), QStringLiteral("png"), 90),
              QString());
    // The control characters are dropped without a substitute. The first name is doubled because
    // the background layer fills {Item} with the sheet's name.
    EXPECT_EQ(files(), (QStringList{"Springdraft-Springdraft.png", "Springdraft-item.png"}));
}

// The artwork declares 100,000,000 units a side but is shown at 100 by 100, and texture memory has
// to follow the shown size.
TEST_F(ExportFixture, ArtworkDeclaredHugeCostsWhatItIsShownAt)
{
    const quint64 before = OpenGL::Texture::statistics().totalBytes;
    const SheetItemSP a = namedSheet(QStringLiteral("Huge"), QSizeF(200, 100));
    const ImageItemSP item = addImageItem(
        a,
        addArtwork(QStringLiteral("huge"),
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000000\" height=\"100000000\" "
                   "viewBox=\"0 0 100 100\"><rect id=\"r\" width=\"100\" height=\"100\" fill=\"#0000ff\"/></svg>"),
        QSizeF(100, 100));
    QList<VariationSP> list;
    for (int i = 1; i <= 3; ++i) {
        const VariationSP variation = addVariation(a, i, QStringLiteral("V%1").arg(i));
        variation->addMissingObjects();
        // addImageItem() sizes the item in the working variation only, so the state in each added
        // variation is sized here.
        stateOf(variation.data(), item)->setSize(QSizeF(100, 100));
        list.append(variation);
    }
    ASSERT_EQ(exporter.exportVariationsFlat(list, 72, folder.path(), QStringLiteral("{Variation}"),
                                            QStringLiteral("png"), 90),
              QString());
    // Well below one render at the limit (8192 squared, 256 MiB).
    EXPECT_LT(OpenGL::Texture::statistics().totalBytes - before, quint64(16) << 20);
    const QImage image(folder.path() + QStringLiteral("/V2.png"));
    ASSERT_EQ(image.size(), QSize(200, 100));
    // This is the middle of the artwork, which covers the left half of the sheet, so artwork left
    // undrawn would show here.
    EXPECT_EQ(image.pixel(50, 50), 0xFF0000FFu);
}
