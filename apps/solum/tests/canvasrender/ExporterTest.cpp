/*
 * Runs the canvas exporter, its render manager and the image writer end to end and checks the
 * files, messages and pixels that come back. Most tests build small sheets through the shared
 * fixture, export variations into a temporary folder and read the results with QImage or the PNG
 * reader, which also shows the stored bit depth. Expected colours start as linear values and are
 * turned into sRGB before they are compared. Two local classes supply item content of 16 bits a
 * channel, and a derived fixture supplies one tinted sheet. The render manager tests keep a fixed
 * order: set a variation, create, initialize, draw, then release, with the GPU byte counts checked
 * around it.
 */
#include "ExportTestSupport.h"

#include "base/Colors.h"
#include "base/IProgressListener.h"
#include "io/parsers/Png.h"
#include "io/writers/ImageWriter.h"
#include "model/base/Texture.h"
#include "model/base/VectorImage.h"
#include "model/canvas/items/obimageitem.h"
#include "model/canvas/items/obrendereditem.h"
#include "model/canvas/items/obrendereditemstate.h"
#include "renderer/canvas/obexporter.h"
#include "renderer/canvas/obimagerendermanager.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Hueloom;
using namespace Hueloom::Canvas;
using namespace Hueloom::Canvas::Export;
using namespace CanvasTest;

using namespace ExportTest;

namespace {

// Two rectangles, "left" and "right", in black.
const QByteArray kTwoParts
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
      "<rect id=\"left\" x=\"0\" y=\"0\" width=\"5\" height=\"10\" fill=\"#000000\"/>"
      "<rect id=\"right\" x=\"5\" y=\"0\" width=\"5\" height=\"10\" fill=\"#000000\"/></svg>";

} // namespace

TEST(ExporterNamesTest, DotsPerInchBecomeTruncatedDotsPerMetre)
{
    // An inch is 0.0254 m, and 300 / 0.0254 is 11811.0236, whose nearest float is the value here.
    // The rounded factor 39.37 would give 11811.0, which is outside the few float steps that
    // EXPECT_FLOAT_EQ allows.
    EXPECT_FLOAT_EQ(Exporter::convertDotsPerInchToDotsPerMeter(300.0f), 11811.0234375f);
    EXPECT_EQ(int(Exporter::convertDotsPerInchToDotsPerMeter(300.0f)), 11811);
    // 72 / 0.0254 is 2834.65, so this row tells truncation from rounding, which would give 2835.
    // The 300 dpi row cannot, since both ways give 11811.
    EXPECT_EQ(int(Exporter::convertDotsPerInchToDotsPerMeter(72.0f)), 2834);
}

TEST(ExporterNamesTest, RepeatedNamesGetNumbersAndNamesStayOneComponent)
{
    // The set carries the memory between calls: each path built is checked against it and recorded
    // through the pointer in the context. It has to outlive the context, and one set has to serve
    // a whole run for the numbering to work.
    QSet<QString> used;
    ExportNameContext context;
    context.pattern = QStringLiteral("report");
    context.folder = QStringLiteral("file:///tmp/out");
    context.extension = QStringLiteral("PNG");
    context.usedNames = &used;
    // The folder may be given as a file URL here and comes back as a plain path, while the
    // extension keeps its upper case. The first use of a name gets no number; the second starts at
    // 2.
    EXPECT_EQ(Exporter::buildFilePath(context), QStringLiteral("/tmp/out/report.PNG"));
    EXPECT_EQ(Exporter::buildFilePath(context), QStringLiteral("/tmp/out/report_2.PNG"));
    EXPECT_EQ(Exporter::buildFilePath(context), QStringLiteral("/tmp/out/report_3.PNG"));

    // Tokens whose object is missing stay; an index without object is 0.
    context.pattern = QStringLiteral("{Item}-{ItemIndex}-{Variation}-{VariationIndex}-{SheetIndex}");
    // The name differs from the earlier ones, so no number is added although the same set is still
    // in use.
    EXPECT_EQ(Exporter::buildFilePath(context), QStringLiteral("/tmp/out/{Item}-0-{Variation}-0-0.PNG"));

    // The extension cannot lead out of the folder either.
    context.pattern = QStringLiteral("x");
    context.extension = QStringLiteral("png/../../etc");
    // Each slash and each pair of dots becomes one underscore, so the five pieces "/", "..", "/",
    // ".." and "/" give the five underscores between "png" and "etc".
    EXPECT_EQ(Exporter::buildFilePath(context), QStringLiteral("/tmp/out/x.png_____etc"));

    // Separators and parent steps are replaced by an underscore, but control characters are
    // dropped. "../../etc/passwd" gives four underscores for its leading pieces and one more
    // before "passwd". A name is never left empty: ".." alone becomes "_". Single spaces inside a
    // name are kept.
    const struct
    {
        const char *name;
        QString given, expected;
    } rows[] = {
        {"separators", QStringLiteral("a/b\\c"), QStringLiteral("a_b_c")},
        {"parent steps", QStringLiteral("../../etc/passwd"), QStringLiteral("____etc_passwd")},
        {"control characters", QStringLiteral("a\nb\tc"), QStringLiteral("abc")},
        {"nothing left", QStringLiteral(".."), QStringLiteral("_")},
        {"plain", QStringLiteral("Sheet 1"), QStringLiteral("Sheet 1")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Exporter::sanitizeFileName(row.given), row.expected);
    }
}

TEST_F(ExportFixture, EmptyListAndUnwritableFoldersFailFirst)
{
    RecordingListener listener;
    // The folder does not exist either, so the message shows that the empty list is tested before
    // the path. The listener must not hear of an export that never starts.
    EXPECT_EQ(exporter.exportVariationsFlat({}, 300, QStringLiteral("/nonexistent"), QStringLiteral("x"),
                                            QStringLiteral("png"), 90, &listener),
              QStringLiteral("No variations to export"));
    EXPECT_EQ(listener.calls, 0);

    const SheetItemSP one = namedSheet(QStringLiteral("One"), QSizeF(8, 8));
    const QList<VariationSP> list = {VariationSP(one->workingVariation())};
    // The flat export takes a plain path, unlike the path builder, which accepts a URL as its
    // folder.
    const QString url = QStringLiteral("file://") + folder.path();
    // A URL is no folder to make.
    EXPECT_EQ(exporter.exportVariationsFlat(list, 300, url, QStringLiteral("x"), QStringLiteral("png"), 90),
              QStringLiteral("Path does not exist:\n    ") + url);
    // The same list and folder work once the path is plain, so the failure above came from the URL
    // alone.
    EXPECT_EQ(exporter.exportVariationsFlat(list, 300, folder.path(), QStringLiteral("x"), QStringLiteral("png"), 90),
              QString());
    EXPECT_EQ(files(), QStringList{QStringLiteral("x.png")});

    // A directory where the file should go.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.png")));
    // The directory holds the very name the export will build, so the target cannot be opened as a
    // file. The message carries the full path, not just the name.
    const QString path = folder.path() + QStringLiteral("/taken.png");
    EXPECT_EQ(
        exporter.exportVariationsFlat(list, 300, folder.path(), QStringLiteral("taken"), QStringLiteral("png"), 90),
        QStringLiteral("File name is not valid:\n   ") + path);
}

TEST_F(ExportFixture, FlatNamesCountVariationsOverTheWholeList)
{
    // The two sheets have swapped width and height, so the size of a written image tells which
    // sheet it was drawn from.
    const SheetItemSP a = namedSheet(QStringLiteral("Front"), QSizeF(16, 8));
    const SheetItemSP b = namedSheet(QStringLiteral("Back"), QSizeF(8, 16));
    const QList<VariationSP> list
        = {addVariation(a, 1, QStringLiteral("Red")), addVariation(a, 2, QStringLiteral("Blue")),
           addVariation(b, 3, QStringLiteral("Red")), addVariation(b, 4, QStringLiteral("Blue"))};
    RecordingListener listener;
    EXPECT_EQ(exporter.exportVariationsFlat(list, 300, folder.path(), QStringLiteral("{Sheet}_{VariationIndex}"),
                                            QStringLiteral("png"), 90, &listener),
              QString());
    // The expected list is in alphabetical order, not in export order. The index runs on from one
    // sheet to the next, so the second sheet starts at 3 and not again at 1.
    EXPECT_EQ(files(), (QStringList{"Back_3.png", "Back_4.png", "Front_1.png", "Front_2.png"}));
    // Progress is counted in variations: the maximum is the length of the list and each variation
    // advances it by one.
    EXPECT_EQ(listener.maximum, 4);
    EXPECT_EQ(listener.advanced, 4);
    const QImage front(folder.path() + QStringLiteral("/Front_1.png"));
    // One sheet unit becomes one pixel whatever the resolution asked for. The 300 dpi only go into
    // the file's metadata, as the truncated 11811 dots per metre.
    EXPECT_EQ(front.size(), QSize(16, 8));
    EXPECT_EQ(front.dotsPerMeterX(), 11811);
    EXPECT_EQ(front.dotsPerMeterY(), 11811);
    EXPECT_EQ(QImage(folder.path() + QStringLiteral("/Back_4.png")).size(), QSize(8, 16));
}

TEST_F(ExportFixture, HostileNamesStayInsideTheFolder)
{
    // The sheet's name reaches the file name through the token, so token values need the same
    // cleaning as the pattern. Both parent steps and both slashes turn into underscores, which
    // makes four before "escape".
    const SheetItemSP a = namedSheet(QStringLiteral("../../escape"), QSizeF(4, 4));
    EXPECT_EQ(exporter.exportVariationsFlat({VariationSP(a->workingVariation())}, 72, folder.path(),
                                            QStringLiteral("{Sheet}"), QStringLiteral("png"), 90),
              QString());
    EXPECT_EQ(files(), QStringList{QStringLiteral("____escape.png")});
}

TEST_F(ExportFixture, CancellingStopsAfterTheCurrentFileAndSaysSo)
{
    const SheetItemSP a = namedSheet(QStringLiteral("S"), QSizeF(4, 4));
    const QList<VariationSP> list = {addVariation(a, 1, QStringLiteral("A")), addVariation(a, 2, QStringLiteral("B")),
                                     addVariation(a, 3, QStringLiteral("C"))};
    RecordingListener listener;
    // The listener asks to stop after one step. The file already written stays in the folder, and
    // the caller gets a message instead of the empty string that means success.
    listener.cancelAfter = 1;
    EXPECT_EQ(exporter.exportVariationsFlat(list, 72, folder.path(), QStringLiteral("{Variation}"),
                                            QStringLiteral("png"), 90, &listener),
              QStringLiteral("Export cancelled"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("A.png")});
}

TEST_F(ExportFixture, PdfHasOnePageAVariationInPoints)
{
    // Here the resolution does set the size: 1000 units at 300 dpi are 1000 / 300 * 72 = 240
    // points, and 500 units are 120 points.
    const SheetItemSP a = namedSheet(QStringLiteral("Poster"), QSizeF(1000, 500));
    const QList<VariationSP> list = {addVariation(a, 1, QStringLiteral("A")), addVariation(a, 2, QStringLiteral("B"))};
    // Both variations go into a single file, so its name is built once: the variation and item
    // tokens have no object and stay as written, and the index is 0. The upper-case extension
    // still selects PDF and is kept in the name.
    EXPECT_EQ(exporter.exportVariationsFlat(list, 300, folder.path(),
                                            QStringLiteral("{Sheet}-{Variation}-{Item}-{VariationIndex}"),
                                            QStringLiteral("PDF"), 90),
              QString());
    ASSERT_EQ(files(), QStringList{QStringLiteral("Poster-{Variation}-{Item}-0.PDF")});
    QFile pdf(folder.path() + QStringLiteral("/Poster-{Variation}-{Item}-0.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Each page states its own media box as plain text in the file, so counting that string counts
    // the pages and checks their size at once.
    EXPECT_EQ(bytes.count("/MediaBox [0 0 240.000000 120.000000]"), 2);
}

TEST_F(ExportFixture, SvgNeedsAVectorAsset)
{
    // A null state is answered with a message before a file is made at the target path.
    EXPECT_EQ(exporter.exportImageToSvg(nullptr, folder.path() + QStringLiteral("/a.svg")),
              QStringLiteral("Cannot save image to SVG - empty item state"));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ExportFixture, LayersAreOneImagePerItemAndSourcesTheItemsOwnPixels)
{
    const SheetItemSP a = namedSheet(QStringLiteral("S"), QSizeF(20, 10));
    ObjectPointer<SolidItem> red(new SolidItem(document.data(), 0xFFFF0000));
    red->setName(QStringLiteral("red"));
    red->setSize(QSizeF(5, 5));
    red->insertToParent(a.data(), -1, false);
    ObjectPointer<SolidItem> blue(new SolidItem(document.data(), 0xFF0000FF));
    blue->setName(QStringLiteral("blue"));
    blue->setSize(QSizeF(4, 3));
    blue->insertToParent(a.data(), -1, false);
    // Both items join the sheet after its working variation exists, so this call comes after the
    // last insert and before the export.
    a->workingVariation()->addMissingObjects();
    const QList<VariationSP> list = {VariationSP(a->workingVariation())};

    RecordingListener listener;
    EXPECT_EQ(exporter.exportVariationsLayered(list, 72, folder.path(), QStringLiteral("{Item}_{ItemIndex}"),
                                               QStringLiteral("png"), 90, &listener),
              QString());
    // The sheet, then its two items: one step each.
    EXPECT_EQ(listener.maximum, 3);
    // The sheet counts as the first item, which is why the two solids are numbered 2 and 3 in the
    // file names below.
    EXPECT_EQ(listener.advanced, 3);
    const QStringList layers = files();
    EXPECT_TRUE(layers.contains(QStringLiteral("red_2.png"))) << layers.join(' ').toStdString();
    EXPECT_TRUE(layers.contains(QStringLiteral("blue_3.png")));
    const QImage redLayer(folder.path() + QStringLiteral("/red_2.png"));
    // A layer has the size of the whole sheet, not of its item, so layers can be stacked without
    // any offsets.
    EXPECT_EQ(redLayer.size(), QSize(20, 10));
    // Neither item has been moved, so this point lies inside the 4 x 3 blue item as well as the 5
    // x 5 red one. Plain red here shows that the blue item was left out of this layer.
    EXPECT_EQ(redLayer.pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(redLayer.pixel(10, 8)), 0) << "alone on a transparent background";

    // The sources get a folder of their own, which keeps them apart from the layers written above.
    QTemporaryDir sources;
    EXPECT_EQ(
        exporter.exportVariationsSources(list, 72, sources.path(), QStringLiteral("{Item}"), QStringLiteral("png"), 90),
        QString());
    const QImage blueSource(sources.path() + QStringLiteral("/blue.png"));
    // A source has the item's own size of 4 x 3, not the 20 x 10 of the sheet.
    EXPECT_EQ(blueSource.size(), QSize(4, 3));
    EXPECT_EQ(blueSource.pixel(1, 1), 0xFF0000FFu);
}

TEST_F(ExportFixture, EachVariationExportsWithItsOwnPaletteColours)
{
    const QList<QColor> colours = tintColours();
    // All the variations go through one exporter in one run, so a colour left over from the
    // variation before would show up in the next file.
    const QList<VariationSP> list = tintedVariations(QStringLiteral("p"));
    EXPECT_EQ(exporter.exportVariationsFlat(list, 72, folder.path(), QStringLiteral("{Variation}"),
                                            QStringLiteral("png"), 90),
              QString());
    ASSERT_EQ(files(), (QStringList{"V1.png", "V2.png", "V3.png"}));
    for (int i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage image(folder.path() + QStringLiteral("/V%1.png").arg(i + 1));
        // The tint colours are linear while PNG pixels hold sRGB codes, so they are converted
        // first. The tolerance of 1 covers rounding on the way to 8 bits; alpha has to match
        // exactly.
        const QColor expected = Colors::linearColorToSRgb(colours.at(i));
        const QColor pixel = image.pixelColor(2, 4);
        EXPECT_NEAR(pixel.red(), expected.red(), 1);
        EXPECT_NEAR(pixel.green(), expected.green(), 1);
        EXPECT_NEAR(pixel.blue(), expected.blue(), 1);
        EXPECT_EQ(pixel.alpha(), 255);
    }
}

TEST_F(ExportFixture, ImageItemsRenderTheirPicturesAndOnlyVectorArtworkBecomesSvg)
{
    const SheetItemSP a = namedSheet(QStringLiteral("Art"), QSizeF(20, 10));
    const ImageItemSP rasterItem = addImageItem(
        a, addPictures(QStringLiteral("pictures"), {solidImage(QSize(10, 10), 0xFF00FF00)}), QSizeF(10, 10));
    const ImageItemSP vectorItem = addImageItem(
        a,
        addArtwork(QStringLiteral("drawings"),
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
                   "<rect id=\"square\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#0000ff\"/></svg>"),
        QSizeF(10, 10), QPointF(10, 0));
    // The SVG export works on an item's state within one variation, not on the item, so the states
    // are looked up here for the calls further down.
    const ImageItemStateSP rasterState = stateOf(a->workingVariation(), rasterItem);
    const ImageItemStateSP vectorState = stateOf(a->workingVariation(), vectorItem);
    ASSERT_TRUE(rasterState && vectorState);

    EXPECT_EQ(exporter.exportVariationsFlat({VariationSP(a->workingVariation())}, 72, folder.path(),
                                            QStringLiteral("{Sheet}"), QStringLiteral("png"), 90),
              QString());
    const QImage image(folder.path() + QStringLiteral("/Art.png"));
    ASSERT_EQ(image.size(), QSize(20, 10));
    // The picture covers x from 0 to 10 and the drawing x from 10 to 20, so one sample in the
    // middle of each half checks both kinds of item in a single render.
    EXPECT_EQ(image.pixel(5, 5), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(15, 5), 0xFF0000FFu);

    const QString rasterSvg = folder.path() + QStringLiteral("/raster.svg");
    // A picture made of pixels has no vector data to write. It is refused with a different message
    // from the null state, and no empty file may be left behind.
    EXPECT_EQ(exporter.exportImageToSvg(rasterState.data(), rasterSvg),
              QStringLiteral("Cannot save image to SVG - invalid asset"));
    EXPECT_FALSE(QFile::exists(rasterSvg));
    const QString vectorSvg = folder.path() + QStringLiteral("/vector.svg");
    EXPECT_EQ(exporter.exportImageToSvg(vectorState.data(), vectorSvg), QString());
    QFile written(vectorSvg);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The source spelled the colour as "#0000ff". Finding it as rgb(0,0,255) shows that the
    // drawing is written out anew and not copied from its source text.
    EXPECT_TRUE(written.readAll().contains("fill=\"rgb(0,0,255)\""));
    // Missing folders are not created for the target; the error names the full path.
    EXPECT_EQ(exporter.exportImageToSvg(vectorState.data(), folder.path() + QStringLiteral("/no/such/dir/x.svg")),
              QStringLiteral("Cannot open target file for writing:\n    ") + folder.path()
                  + QStringLiteral("/no/such/dir/x.svg"));
}

TEST_F(ExportFixture, VectorArtworkPartsTakeTheirSwatches)
{
    const SheetItemSP sheet = namedSheet(QStringLiteral("Parts"), QSizeF(10, 10));
    // The item has the size of the artwork's view box, so artwork units map to pixels one to one:
    // x = 2 falls in the left part and x = 7 in the right.
    const ImageItemSP item = addImageItem(sheet, addArtwork(QStringLiteral("parts"), kTwoParts), QSizeF(10, 10));
    const ImageItemStateSP state = stateOf(sheet->workingVariation(), item);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isMultipart());

    // The unscaled render of the same artwork is made again for every colour.
    const QList<QColor> colours = {QColor(255, 0, 0), QColor(0, 0, 255)};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SwatchSP swatch(new Swatch());
        swatch->setColor(colours.at(round));
        state->setColorForPartId(QStringLiteral("left"), swatch.data());
        // Each round writes under its own name, so the image read back cannot be the one from the
        // round before.
        const QString name = QStringLiteral("Parts%1").arg(round);
        ASSERT_EQ(exporter.exportVariationsFlat({VariationSP(sheet->workingVariation())}, 72, folder.path(), name,
                                                QStringLiteral("png"), 90),
                  QString());
        const QImage image(folder.path() + QLatin1Char('/') + name + QStringLiteral(".png"));
        ASSERT_EQ(image.size(), QSize(10, 10));
        const QColor left = image.pixelColor(2, 5);
        const QColor right = image.pixelColor(7, 5);
        // No conversion to sRGB is needed here: the channels are 0 or 255, and the curve leaves
        // both ends where they are.
        const QColor expected = colours.at(round);
        EXPECT_NEAR(left.red(), expected.red(), 2);
        EXPECT_NEAR(left.blue(), expected.blue(), 2);
        EXPECT_EQ(right.red(), 0) << "the part without a swatch keeps its own colour";
        EXPECT_EQ(right.blue(), 0);
    }
}


namespace {

// A sheet covered by a white item tinted with a palette colour given in linear
// values.
class DepthFixture : public ExportFixture
{
protected:
    // Builds the sheet, its item, the palette and the variation in that order and returns the
    // variation ready to export. The array is taken by reference, so the compiler rejects anything
    // but three values.
    VariationSP tintedVariation(const QString &name, const double (&linear)[3])
    {
        const SheetItemSP a = namedSheet(name, QSizeF(8, 4));
        // White leaves the tint unchanged, so the exported pixels show the palette colour itself.
        tinted = ObjectPointer<SolidItem>(new SolidItem(document.data(), 0xFFFFFFFF));
        tinted->setName(QStringLiteral("tint"));
        tinted->setSize(QSizeF(8, 4));
        tinted->insertToParent(a.data(), -1, false);
        a->workingVariation()->addMissingObjects();
        // Black takes index 0 and the wanted colour index 1, so a swatch that falls back to the
        // first entry would give a black sheet.
        const ResourceSP palette = addPalette(projectFolder, name + QStringLiteral(".jpl"),
                                              {QColor(Qt::black), QColor::fromRgbF(linear[0], linear[1], linear[2])});
        const VariationSP variation = addVariation(a, 1, QStringLiteral("V"));
        variation->addMissingObjects();
        variation->setSelectedPalette(Brookhold::ResourceHandle(palette));
        // The swatch holds an invalid colour on purpose: its index picks the colour from the
        // selected palette, and the variation carries no colour of its own.
        SwatchSP swatch(new Swatch(QColor()));
        swatch->setIndex(1);
        variation->colorAssignment()->setObjectSwatch(tinted.data(), RenderedItem::TintColor, swatch.data());
        return variation;
    }

    // The item made last. Each call of the builder replaces it, so it belongs to the newest sheet
    // only.
    ObjectPointer<SolidItem> tinted;
};

// Item content of 16 bits a channel, one value in every colour channel.
class DeepState : public RenderedItemState
{
public:
    DeepState(RenderedItem *item, Variation *variation, quint16 value, bool srgb)
        : RenderedItemState(item, variation)
        , value(value)
        , srgb(srgb)
    {
    }
    // Makes a new texture of the item's size at each call and returns it filled. The identity
    // matrix maps the whole texture onto the item without cropping or flipping.
    OpenGL::Texture texture(const QMatrix4x4 &, QMatrix4x4 &textureMatrix, OutputQuality) override
    {
        textureMatrix = QMatrix4x4();
        const QSize size = localTextureSize();
        OpenGL::Texture content(QStringLiteral("deep"), size.width(), size.height(), 1, GL_RGBA16, GL_UNSIGNED_SHORT);
        // The vector holds four 16-bit values a pixel and starts with the content value in all of
        // them; the loop then overwrites each fourth one, from index 3, with alpha. A 4 x 2 item
        // has 32 values, and 3, 7 and so on up to 31 become alpha.
        std::vector<quint16> pixels(size_t(size.width()) * size_t(size.height()) * 4u, value);
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = alpha;
        content.update(reinterpret_cast<const unsigned char *>(pixels.data()), 0, true);
        return content;
    }
    QSize localTextureSize() const override { return size().toSize(); }
    bool isItemValid() const override { return true; }
    // The colour value is declared as already multiplied by alpha, so it should not exceed alpha.
    // For half coverage both have to be lowered, not alpha alone.
    bool isPremultipliedByAlpha() const override { return true; }
    bool isSRGB() const override { return srgb; }
    quint16 value;
    bool srgb;
    quint16 alpha = 65535;
};

class DeepItem : public RenderedItem
{
public:
    DeepItem(Document *document, quint16 value, bool srgb)
        : RenderedItem(Brookhold::ResourceFilter(Brookhold::ResourceType_Image, true), document)
        , value(value)
        , srgb(srgb)
    {
    }
    // Copies the item's values into the new state. Changing alpha on the item later does not reach
    // states that already exist, so set it before the variation creates them.
    ObjectState *createState(Variation *variation) override
    {
        auto *state = new DeepState(this, variation, value, srgb);
        state->alpha = alpha;
        return state;
    }
    quint16 value;
    bool srgb;
    quint16 alpha = 65535;
};

} // namespace

TEST_F(DepthFixture, RenderedSheetsAndLayersAreEightBitFiles)
{
    const double linear[3] = {0.5, 0.2, 0.7};
    const VariationSP variation = tintedVariation(QStringLiteral("Deep"), linear);

    // The second spelling of PNG checks that the format is chosen without regard to case. A depth
    // of 32 means four channels of 8 bits, even though the request passes through formats that
    // could hold more.
    const struct
    {
        const char *extension;
        int depth;
    } rows[] = {{"png", 32}, {"PNG", 32}, {"tif", 32}, {"bmp", 32}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.extension);
        QTemporaryDir out;
        ASSERT_EQ(exporter.exportVariationsFlat({variation}, 300, out.path(), QStringLiteral("flat"),
                                                QString::fromLatin1(row.extension), 90),
                  QString());
        const QImage image(out.path() + QStringLiteral("/flat.") + QString::fromLatin1(row.extension));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.depth(), row.depth);
        // The resolution has to survive in each of these formats, not just in PNG.
        EXPECT_EQ(image.dotsPerMeterX(), 11811);
    }

    // The sRGB codes of the palette colour, read with the asset layer's reader.
    for (int layered = 0; layered < 2; ++layered) {
        SCOPED_TRACE(layered ? "layered" : "flat");
        QTemporaryDir out;
        const QString result
            = layered ? exporter.exportVariationsLayered({variation}, 72, out.path(), QStringLiteral("{Item}"),
                                                         QStringLiteral("png"), 90)
                      : exporter.exportVariationsFlat({variation}, 72, out.path(), QStringLiteral("{Item}"),
                                                      QStringLiteral("png"), 90);
        ASSERT_EQ(result, QString());
        // The layered export has an item for the token, so the file is named after it. The flat
        // export has none and leaves the token in the name.
        const QString name = layered ? QStringLiteral("/tint.png") : QStringLiteral("/{Item}.png");
        ImageUtils::TextureInfo info;
        ASSERT_TRUE(readPng(out.path() + name, info));
        EXPECT_EQ(info.bitDepth, 8);
        ASSERT_EQ(info.channels, 4);
        // Points at row 2, column 3: two full rows of bytes, then three pixels of four bytes. That
        // is well inside the 8 x 4 sheet, away from blended edges.
        const uchar *pixel = info.pixels.get() + 2 * info.bytesPerLine + 3 * 4;
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            // Linear 0.5 is about 0.7354 in sRGB, or 187.5 of 255. It falls between two codes, so
            // either neighbour has to pass.
            EXPECT_NEAR(pixel[c], linearToSRgb(linear[c]) * 255.0, 1.0);
        }
        EXPECT_EQ(pixel[3], 255);
    }
}

TEST_F(DepthFixture, RenderManagerSwitchesItsReadBackDepth)
{
    const double linear[3] = {0.5, 0.5, 0.5};
    const VariationSP variation = tintedVariation(QStringLiteral("Grey"), linear);
    ImageRenderManager manager(QSize(6, 4));
    manager.setVariation(variation.data());
    manager.setOutputColorSpace(Colors::sRGB);
    // The variation and the output colour space are set before the target is created and
    // initialized; drawing starts only after both calls.
    manager.create(false);
    manager.initialize();
    const QImage narrow = manager.renderImage();
    EXPECT_EQ(narrow.format(), QImage::Format_ARGB32);
    // 6 x 4 pixels of four 8-bit channels take 96 bytes. At 16 bits a channel the count below
    // doubles to 192, so the old target must not stay reserved beside the new one.
    EXPECT_EQ(manager.reservedGpuBytes(), 6u * 4u * 4u);
    // The new depth takes effect at the next draw, without another create or initialize.
    manager.setOutputBitDepth(16);
    const QImage wide = manager.renderImage();
    EXPECT_EQ(wide.format(), QImage::Format_RGBA64);
    EXPECT_EQ(wide.size(), QSize(6, 4));
    EXPECT_EQ(manager.reservedGpuBytes(), 6u * 4u * 8u);
    const QRgba64 deep = wide.pixelColor(2, 1).rgba64();
    EXPECT_NEAR(deep.red(), linearToSRgb(0.5) * 65535.0, 16.0);
    // An 8-bit code n stands for n * 257 on the 16-bit scale. Rounding to 8 bits can be off by
    // half a step, 128.5, and the further 16 is the tolerance the wide value has itself.
    EXPECT_NEAR(qRed(narrow.pixel(2, 1)) * 257.0, deep.red(), 129.0 + 16.0);
    EXPECT_EQ(deep.alpha(), 65535);
    manager.release();
    EXPECT_EQ(manager.reservedGpuBytes(), 0u);
}

// A frame queued is read back later, while the next one is drawn: each comes
// back in its own variation's colours, at the size and depth it was drawn
// with, as a frame drawn and read at once.
TEST_F(ExportFixture, QueuedFramesComeBackInOrderAsDrawnAtOnce)
{
    const QList<QColor> colours = tintColours();
    const QList<VariationSP> list = tintedVariations(QStringLiteral("q"));
    // Taken before the manager exists, so that the comparison at the end covers everything the
    // manager reserved, queued frames included.
    const quint64 budgetBefore = OpenGL::Texture::reservedGpuMemory();
    ImageRenderManager manager(QSize(12, 8));
    manager.setOutputColorSpace(Colors::sRGB);
    manager.create(false);
    manager.initialize();

    // What each step draws: variation, image size, bits a channel.
    const struct
    {
        int variation;
        QSize size;
        int bits;
    } steps[] = {{0, QSize(12, 8), 8},
                 {1, QSize(12, 8), 8},
                 {2, QSize(24, 16), 8},
                 {0, QSize(24, 16), 16},
                 {2, QSize(12, 8), 16}};
    QList<QImage> expected;
    for (const auto &step : steps) {
        manager.setVariation(list.at(step.variation).data());
        manager.changeImageSize(step.size);
        manager.setOutputBitDepth(step.bits);
        // Each step is drawn and read at once by the same manager, so the queued frames can be
        // compared pixel for pixel and not just within a tolerance.
        expected.append(manager.renderImage());
    }
    // Two frames in flight at most, as the export keeps them; the size and
    // depth change between a frame's drawing and its read-back.
    QList<QImage> taken;
    for (const auto &step : steps) {
        manager.setVariation(list.at(step.variation).data());
        manager.changeImageSize(step.size);
        manager.setOutputBitDepth(step.bits);
        manager.queueImage();
        // The first take happens after the second frame is queued and returns the first one. Frame
        // 2, of 12 x 8, is taken when the manager is already set to 24 x 16, and frame 3, of 8
        // bits, when it is set to 16.
        if (manager.queuedImages() == 2)
            taken.append(manager.takeImage());
    }
    // The loop takes four of the five frames, so one is left to fetch. Skipping this would leave
    // it at the head of the queue for the checks below.
    taken.append(manager.takeImage());
    EXPECT_EQ(manager.queuedImages(), 0);
    EXPECT_TRUE(manager.takeImage().isNull()) << "nothing queued, nothing taken";
    ASSERT_EQ(taken.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taken.at(i).size(), steps[i].size);
        EXPECT_EQ(taken.at(i).format(), steps[i].bits == 16 ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
        EXPECT_TRUE(taken.at(i) == expected.at(i));
        const QColor colour = Colors::linearColorToSRgb(colours.at(steps[i].variation));
        EXPECT_NEAR(taken.at(i).pixelColor(2, 4).red(), colour.red(), 1);
        EXPECT_NEAR(taken.at(i).pixelColor(2, 4).blue(), colour.blue(), 1);
    }

    // A frame too large to be copied aside is read from the target itself,
    // after the frames queued before it and before anything else is drawn.
    const QSize large(4097, 4096);
    ASSERT_GT(quint64(large.width()) * quint64(large.height()) * 4u, ImageRenderManager::kLargestCopiedFrameBytes);
    manager.setOutputBitDepth(8);
    manager.setVariation(list.at(1).data());
    manager.changeImageSize(large);
    const QImage largeExpected = manager.renderImage();
    manager.setVariation(list.at(0).data());
    manager.changeImageSize(QSize(12, 8));
    // The result tells the caller how the frame is held: true when it was copied aside and drawing
    // may go on, false when it still sits in the target and has to be taken before the next draw.
    EXPECT_TRUE(manager.queueImage());
    manager.setVariation(list.at(1).data());
    manager.changeImageSize(large);
    EXPECT_FALSE(manager.queueImage());
    // The small frame was queued first and comes out first, although the large one is the one
    // still in the target.
    EXPECT_TRUE(manager.takeImage() == expected.at(0));
    const QImage largeTaken = manager.takeImage();
    EXPECT_EQ(largeTaken.size(), large);
    EXPECT_TRUE(largeTaken == largeExpected);

    // A frame still queued when the manager is released is let go with it.
    manager.changeImageSize(QSize(12, 8));
    manager.queueImage();
    manager.release();
    EXPECT_EQ(manager.queuedImages(), 0);
    // The total is back at its starting value, so release has returned the queued frame's memory
    // as well as the target's.
    EXPECT_EQ(OpenGL::Texture::reservedGpuMemory(), budgetBefore);
}

TEST_F(ExportFixture, GeneratedVariationsTakeEachImageOfTheSourceFolder)
{
    // Without a sheet there is nothing to generate from, and both calls answer with an empty list.
    EXPECT_TRUE(exporter.generateSheetVariations(nullptr).isEmpty());
    EXPECT_TRUE(exporter.generateFilteredVariations(nullptr).isEmpty());

    const SheetItemSP a = namedSheet(QStringLiteral("Gen"), QSizeF(10, 10));
    const QList<QRgb> colours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    QList<QImage> images;
    for (const QRgb colour : colours)
        images.append(solidImage(QSize(10, 10), colour));
    // The item shows one picture of the folder; the other two come in only through the generated
    // variations.
    addImageItem(a, addPictures(QStringLiteral("swatches"), images), QSizeF(10, 10));

    RecordingListener listener;
    // One variation for each of the three pictures, with the progress maximum set to the same
    // number.
    const QList<VariationSP> generated = exporter.generateSheetVariations(a.data(), &listener);
    ASSERT_EQ(generated.size(), 3);
    EXPECT_EQ(listener.maximum, 3);
    EXPECT_TRUE(exporter.generateFilteredVariations(a.data()).isEmpty()) << "no rule set accepts any";

    ASSERT_EQ(exporter.exportVariationsFlat(generated, 72, folder.path(), QStringLiteral("{Sheet}_{VariationIndex}"),
                                            QStringLiteral("png"), 90),
              QString());
    ASSERT_EQ(files(), (QStringList{"Gen_1.png", "Gen_2.png", "Gen_3.png"}));
    for (int i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage image(folder.path() + QStringLiteral("/Gen_%1.png").arg(i + 1));
        // The files must follow the order in which the pictures were added: red, green, blue. The
        // colours use only 0 and 255, so the pixels can be compared exactly.
        EXPECT_EQ(image.pixel(5, 5), colours.at(i));
    }
}

TEST_F(ExportFixture, SourcesOfMoreThanEightBitsKeepThemInSixteenBitFiles)
{
    const SheetItemSP a = namedSheet(QStringLiteral("Src"), QSizeF(8, 8));
    // 1000 lies between two 8-bit codes; 13107 is linear 0.2.
    ObjectPointer<DeepItem> encoded(new DeepItem(document.data(), 1000, true));
    encoded->setName(QStringLiteral("encoded"));
    ObjectPointer<DeepItem> linear(new DeepItem(document.data(), 13107, false));
    linear->setName(QStringLiteral("linear"));
    ObjectPointer<SolidItem> narrow(new SolidItem(document.data(), 0xFF336699));
    narrow->setName(QStringLiteral("narrow"));
    // The items are of different classes, so the list holds pointers to their common base. Equal
    // sizes let one loop check the three files.
    for (RenderedItem *item : QList<RenderedItem *>{encoded.data(), linear.data(), narrow.data()}) {
        item->setSize(QSizeF(4, 2));
        item->insertToParent(a.data(), -1, false);
    }
    a->workingVariation()->addMissingObjects();
    ASSERT_EQ(exporter.exportVariationsSources({VariationSP(a->workingVariation())}, 72, folder.path(),
                                               QStringLiteral("{Item}"), QStringLiteral("png"), 90),
              QString());
    // Expected red in the units of each file. 1000 is already encoded and has to come through as
    // it is; by way of 8 bits it would become code 4, or 1028, far outside the tolerance of 2.
    // Linear 0.2 is encoded to about 31750. The ordinary item stays at 8 bits.
    const struct
    {
        const char *name;
        int bitDepth;
        double red;
    } rows[] = {
        {"encoded", 16, 1000.0},
        {"linear", 16, linearToSRgb(13107.0 / 65535.0) * 65535.0},
        {"narrow", 8, double(0x33)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ImageUtils::TextureInfo info;
        ASSERT_TRUE(readPng(folder.path() + QLatin1Char('/') + QLatin1String(row.name) + QStringLiteral(".png"), info));
        EXPECT_EQ(info.bitDepth, row.bitDepth);
        EXPECT_EQ(info.width, 4u);
        EXPECT_EQ(info.height, 2u);
        ASSERT_EQ(info.channels, 4);
        if (row.bitDepth == 16) {
            EXPECT_NEAR(sample16(info, 1, 1, 0), row.red, 2.0);
            EXPECT_EQ(sample16(info, 1, 1, 3), 65535);
        } else {
            // Row 1, pixel 1: one row of bytes plus four, which is the red byte.
            EXPECT_EQ(info.pixels.get()[info.bytesPerLine + 4], 0x33);
        }
    }
}

TEST_F(ExportFixture, SourcesOfHalfCoveredPixelsAreWrittenWithTheirStraightColour)
{
    const SheetItemSP a = namedSheet(QStringLiteral("Half"), QSizeF(8, 8));
    // Red at half coverage, alpha multiplied in.
    addSolid(a, QStringLiteral("encoded"), QSizeF(4, 2), qRgba(128, 0, 0, 128));
    // Linear 0.25 at alpha 0.5 is linear 0.5 uncovered: sRGB 188, not the
    // curve applied to 0.25 (137).
    addSolid(a, QStringLiteral("linear"), QSizeF(4, 2), qRgba(64, 0, 0, 128), true, false);
    // The first flag marks the colour as not multiplied by alpha. It has to stay at 200: dividing
    // it by the coverage would give about 398 and clip to 255.
    addSolid(a, QStringLiteral("straight"), QSizeF(4, 2), qRgba(200, 0, 0, 128), false);
    ObjectPointer<DeepItem> deep(new DeepItem(document.data(), 16384, true));
    // Set before the variation gets its states, because the state copies the value when it is
    // made. Encoded 16384 over alpha 32768 is one half, so the straight value in the file is
    // 32768.
    deep->alpha = 32768;
    deep->setName(QStringLiteral("deep"));
    deep->setSize(QSizeF(4, 2));
    deep->insertToParent(a.data(), -1, false);
    a->workingVariation()->addMissingObjects();
    ASSERT_EQ(exporter.exportVariationsSources({VariationSP(a->workingVariation())}, 72, folder.path(),
                                               QStringLiteral("{Item}"), QStringLiteral("png"), 90),
              QString());

    const struct
    {
        const char *name;
        int red;
    } narrow[] = {{"encoded", 255}, {"linear", 188}, {"straight", 200}};
    for (const auto &row : narrow) {
        SCOPED_TRACE(row.name);
        const QImage image(folder.path() + QLatin1Char('/') + QLatin1String(row.name) + QStringLiteral(".png"));
        ASSERT_EQ(image.size(), QSize(4, 2));
        const QRgb pixel = image.pixel(1, 1);
        EXPECT_NEAR(qRed(pixel), row.red, 1);
        EXPECT_EQ(qGreen(pixel), 0);
        // Alpha must come through unchanged in each case; only the colour is divided by it.
        EXPECT_EQ(qAlpha(pixel), 128);
    }
    ImageUtils::TextureInfo info;
    ASSERT_TRUE(readPng(folder.path() + QStringLiteral("/deep.png"), info));
    // Checked first, because the 16-bit samples below can be read only from a file of that depth.
    ASSERT_EQ(info.bitDepth, 16);
    EXPECT_NEAR(sample16(info, 1, 1, 0), 32768, 2);
    EXPECT_EQ(sample16(info, 1, 1, 3), 32768);
}

TEST_F(ExportFixture, PicturesAndArtworkPartsExportInEachVariationsPaletteColours)
{
    const SheetItemSP a = namedSheet(QStringLiteral("Card"), QSizeF(20, 10));
    const ImageItemSP picture = addImageItem(
        a, addPictures(QStringLiteral("pictures"), {solidImage(QSize(10, 10), 0xFF00FF00)}), QSizeF(10, 10));
    const ImageItemSP parts = addImageItem(a, addArtwork(QStringLiteral("parts"), kTwoParts), QSizeF(10, 10));

    // Swatch 1 of each palette colours the left part, swatch 2 the right one.
    const QList<QList<QColor>> palettes
        = {{QColor(Qt::black), QColor::fromRgbF(0.8, 0.1, 0.1), QColor::fromRgbF(0.1, 0.6, 0.3)},
           {QColor(Qt::black), QColor::fromRgbF(0.1, 0.5, 0.2), QColor::fromRgbF(0.7, 0.7, 0.1)},
           {QColor(Qt::black), QColor::fromRgbF(0.2, 0.2, 0.9), QColor::fromRgbF(0.5, 0.05, 0.6)}};
    // Makes a swatch with no colour of its own, only a palette index, so each variation resolves
    // it through the palette it has selected.
    auto indexSwatch = [](int index) {
        SwatchSP swatch(new Swatch(QColor()));
        swatch->setIndex(index);
        return swatch;
    };
    QList<VariationSP> list;
    // Kept so that one part's swatch can be changed after the first export.
    QList<ImageItemStateSP> partStates;
    for (int i = 0; i < palettes.size(); ++i) {
        const ResourceSP palette = addPalette(projectFolder, QStringLiteral("p%1.jpl").arg(i), palettes.at(i));
        VariationSP variation = addVariation(a, i + 1, QStringLiteral("V%1").arg(i + 1));
        variation->addMissingObjects();
        variation->setSelectedPalette(Brookhold::ResourceHandle(palette));
        const ImageItemStateSP pictureState = stateOf(variation.data(), picture);
        const ImageItemStateSP partState = stateOf(variation.data(), parts);
        EXPECT_TRUE(pictureState && partState);
        // Leaves the test before a missing state is used in the lines that follow.
        if (!pictureState || !partState)
            return;
        // Size and position are set on the state of each variation. The picture keeps x from 0 to
        // 10, and the artwork moves to x from 10 to 20.
        pictureState->setSize(QSizeF(10, 10));
        partState->setSize(QSizeF(10, 10));
        partState->localTransform()->setPosition(10, 0);
        EXPECT_TRUE(partState->isMultipart());
        partState->setColorForPartId(QStringLiteral("left"), indexSwatch(1).data());
        partState->setColorForPartId(QStringLiteral("right"), indexSwatch(2).data());
        list.append(variation);
        partStates.append(partState);
    }

    // Exports the whole list into the given folder and reads the files back in list order. It uses
    // EXPECT because gtest's ASSERT macros return without a value and cannot stand in a lambda
    // that returns the images. A file that failed to appear is read as a null image.
    auto exportInto = [&](const QString &path) {
        EXPECT_EQ(
            exporter.exportVariationsFlat(list, 72, path, QStringLiteral("{Variation}"), QStringLiteral("png"), 90),
            QString());
        QList<QImage> images;
        for (int i = 0; i < list.size(); ++i)
            images.append(QImage(path + QStringLiteral("/V%1.png").arg(i + 1)));
        return images;
    };
    // Compares one point in row 5 with a linear palette colour. The x value is added to each
    // message, since several points are checked in the same image.
    auto expectColour = [](const QImage &image, int x, const QColor &linear) {
        const QColor expected = Colors::linearColorToSRgb(linear);
        const QColor pixel = image.pixelColor(x, 5);
        EXPECT_NEAR(pixel.red(), expected.red(), 2) << x;
        EXPECT_NEAR(pixel.green(), expected.green(), 2) << x;
        EXPECT_NEAR(pixel.blue(), expected.blue(), 2) << x;
        EXPECT_EQ(pixel.alpha(), 255) << x;
    };

    const QList<QImage> first = exportInto(folder.path());
    EXPECT_EQ(files(), (QStringList{"V1.png", "V2.png", "V3.png"}));
    for (int i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(first.at(i).size(), QSize(20, 10));
        EXPECT_EQ(first.at(i).pixel(5, 5), 0xFF00FF00u) << "the picture is the same in every variation";
        // The artwork starts at x = 10 and its parts are five wide, so x = 12 lies in the left
        // part and x = 17 in the right.
        expectColour(first.at(i), 12, palettes.at(i).at(1));
        expectColour(first.at(i), 17, palettes.at(i).at(2));
    }

    // The second variation's left part takes its palette's second swatch: only
    // its file changes.
    partStates.at(1)->setColorForPartId(QStringLiteral("left"), indexSwatch(2).data());
    QTemporaryDir again;
    const QList<QImage> second = exportInto(again.path());
    // The unchanged variations must match the first export exactly, so drawing them again may not
    // shift a single pixel.
    EXPECT_EQ(second.at(0), first.at(0));
    EXPECT_EQ(second.at(2), first.at(2));
    EXPECT_NE(second.at(1), first.at(1));
    // Both parts now use swatch 2 of the palette, so the two points expect the same colour.
    expectColour(second.at(1), 12, palettes.at(1).at(2));
    expectColour(second.at(1), 17, palettes.at(1).at(2));
}

TEST(ImageWriterDepthTest, SixteenBitImagesStaySixteenBitPngs)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The premultiplied image stores red as 40000 * 32768 / 65535, about 20000, and dividing that
    // back costs some precision, hence the tolerance of 2. For 8 bits the integer division gives
    // 155 while the exact quotient is 155.64, so 1 is allowed for a writer that rounds up to 156.
    const struct
    {
        const char *name;
        QImage::Format format;
        int bitDepth;
        int red;
        int tolerance;
    } rows[] = {
        {"straight", QImage::Format_RGBA64, 16, 40000, 0},
        {"premultiplied", QImage::Format_RGBA64_Premultiplied, 16, 40000, 2},
        {"eight bits", QImage::Format_ARGB32, 8, 40000 / 257, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QImage image(3, 2, row.format);
        image.fill(QColor::fromRgba64(40000, 1000, 3, 32768));
        const QString path = out.path() + QLatin1Char('/') + QLatin1String(row.name) + QStringLiteral(".png");
        ASSERT_TRUE(Writers::ImageWriter::write(image, path, 90));
        ImageUtils::TextureInfo info;
        ASSERT_TRUE(readPng(path, info));
        EXPECT_EQ(info.bitDepth, row.bitDepth);
        ASSERT_EQ(info.channels, 4);
        if (row.bitDepth == 16) {
            // Column 2 of row 1 is the last pixel of the 3 x 2 image, so a wrong row length would
            // show here.
            EXPECT_NEAR(sample16(info, 2, 1, 0), row.red, row.tolerance) << "stored without alpha multiplied in";
            EXPECT_EQ(sample16(info, 2, 1, 1), 1000);
            EXPECT_EQ(sample16(info, 2, 1, 3), 32768);
        } else {
            // One row of bytes plus two pixels of four bytes leads to the red byte of that same
            // last pixel.
            EXPECT_NEAR(info.pixels.get()[info.bytesPerLine + 8], row.red, row.tolerance);
        }
    }
}
