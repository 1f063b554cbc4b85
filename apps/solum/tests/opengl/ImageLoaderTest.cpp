/*
 * Loads pictures and SVG files through the image loader, writes them back and makes thumbnails,
 * largely from bytes built in memory. Helpers encode Qt images or assemble TGA and TIFF files by
 * hand, and load() wraps the bytes in a buffer and passes on the loader's error code, asset and
 * message. Successful loads are cast to a texture or vector image and sampled; failed ones are
 * checked for code, message and an untouched asset. The last tests check that oversized pictures
 * are refused before decoding and that reduced thumbnails match the whole picture.
 */
#include "GLTestSupport.h"

#include "io/brookhold/ImageLoader.h"
#include "model/base/Texture.h"
#include "model/base/VectorImage.h"
#include "model/brookhold/Resource.h"

#include "base/IProgressListener.h"
#include "renderer/imageutils/PictureLimits.h"

#include "HugePng.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <sys/resource.h>

using Hueloom::Brookhold::AssetLoader;
using Hueloom::Brookhold::ImageLoader;

namespace {

class ImageLoaderTest : public GLTest::GLFixture
{
protected:
    // Feeds the bytes to the loader under a made-up path, so no file of that name has to exist;
    // the path still matters for names, messages and the choice by extension. Without a listener
    // the loader makes its own through the default factory, if one is set.
    AssetLoader::EErrors load(const QByteArray &bytes, const QString &path, Hueloom::AssetSP &asset, QString &error,
                              Hueloom::IProgressListener *listener = nullptr)
    {
        QBuffer buffer;
        // The data must be set before the buffer is opened, as QBuffer ignores setData() on an
        // open device.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return loader.loadResource(nullptr, buffer, path, asset, error, false, listener);
    }

    ImageLoader loader;
};

// Records the announced maximum and the steps of one listener, and counts constructions and
// destructions over all of them. The counts are static because they have to be read after the
// loader has deleted its listener.
class CountingListener : public Hueloom::IProgressListener
{
public:
    CountingListener() { ++made; }
    ~CountingListener() override { ++deleted; }
    bool isCancelled() override { return false; }
    void setMaximum(int value) override { maximum = value; }
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int, int) override { }
    void advance(int step) override { steps += step; }

    int maximum = 0;
    int steps = 0;
    static int made;
    static int deleted;
};

int CountingListener::made = 0;
int CountingListener::deleted = 0;

// Matches the default factory's signature; whoever calls it has to delete the result.
Hueloom::IProgressListener *makeCountingListener(const QString &, const QString &)
{
    return new CountingListener();
}

// Gives an empty array when Qt has no writer for the format, as the result of save() is not
// checked here.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(GLTEST_DATA_DIR "/") + QString::fromLatin1(name));
    // A missing file gives an empty array, so callers should assert that there are bytes before
    // they blame the loader.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


// An uncompressed true-colour TGA (version 2), rows from the top; pixel bytes as the file stores them.
QByteArray tga(int bits, int width, int height, const QByteArray &pixel, bool withId = true)
{
    // An image id: without one the header also reads as an icon directory. The
    // reader skips it twice; twelve bytes keep the pixels whole.
    const QByteArray id = withId ? QByteArray("hueloom test") : QByteArray();
    // The fixed 18-byte TGA header; the fields not set below stay zero, which also says that there
    // is no colour map.
    QByteArray bytes(18, '\0');
    bytes[0] = char(id.size());
    bytes[2] = 2;
    // Sizes are stored low byte first: a width of 16 gives the bytes 16 and 0, a width of 300
    // gives 44 and 1.
    bytes[12] = char(width & 0xff);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xff);
    bytes[15] = char(height >> 8);
    bytes[16] = char(bits);
    // The 0x20 bit puts the first row at the top; the low bits give the number of alpha bits per
    // pixel, 8 for 32-bit and 1 for 16-bit pixels.
    bytes[17] = char(0x20 | (bits == 32 ? 8 : bits == 16 ? 1 : 0));
    bytes += id;
    for (int i = 0; i < width * height; ++i)
        bytes += pixel;
    // The version 2 footer, which the reader looks for.
    bytes += QByteArray(8, '\0');
    // The text has 17 characters; a length of 18 takes in the closing zero byte, which belongs to
    // the signature. With the eight zeros before it the footer has 26 bytes.
    bytes += QByteArray("TRUEVISION-XFILE.", 18);
    return bytes;
}

// A TIFF with one uncompressed 8-bit grey page per level (width * height kept even).
QByteArray greyTiff(int width, int height, const QList<int> &levels)
{
    // The explicit length keeps the zero byte, at which a plain C string would end. The two
    // leading letters announce low byte first, which the helpers below follow.
    QByteArray bytes("II*\0", 4);
    auto put16 = [&bytes](int v) {
        bytes += char(v & 0xff);
        bytes += char((v >> 8) & 0xff);
    };
    auto put32 = [&](quint32 v) {
        put16(int(v & 0xffff));
        put16(int(v >> 16));
    };
    // Overwrites four bytes already written, low byte first. It fills in an offset that was not
    // known when its place was reserved.
    auto patch32 = [&bytes](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (8 * i)) & 0xff);
    };
    // Position of the offset field that must point to the next page's directory; at first the one
    // in the file header, at byte 4.
    int link = bytes.size();
    put32(0);
    for (const int level : levels) {
        // The pixels come before their directory. For 4 x 2 pages the first strip starts at 8 and
        // its directory at 16. That directory takes 2 + 9 * 12 + 4 = 114 bytes, so the second
        // strip starts at 130 and its directory at 138.
        const quint32 strip = quint32(bytes.size());
        bytes += QByteArray(width * height, char(level));
        patch32(link, quint32(bytes.size()));
        struct Entry
        {
            int tag, type;
            quint32 value;
        };
        // TIFF wants the entries sorted by tag, so a new one has to go in at its place.
        const Entry entries[] = {{256, 3, quint32(width)},
                                 {257, 3, quint32(height)},
                                 {258, 3, 8},
                                 {259, 3, 1},
                                 {262, 3, 1},
                                 {273, 4, strip},
                                 {277, 3, 1},
                                 {278, 3, quint32(height)},
                                 {279, 4, quint32(width * height)}};
        put16(int(sizeof(entries) / sizeof(entries[0])));
        for (const Entry &e : entries) {
            put16(e.tag);
            put16(e.type);
            put32(1);
            // With the low byte first, a 16-bit value written as 32 bits still lies in the first
            // two bytes of the field, where readers look for it, so one call serves both entry
            // types.
            put32(e.value);
        }
        // Reserves the link to the next page. The next round patches it; after the last page it
        // stays zero, which ends the chain.
        link = bytes.size();
        put32(0);
    }
    return bytes;
}
} // namespace

TEST_F(ImageLoaderTest, AnimatedGifGivesOneNamedFramePerImage)
{
    const QByteArray gif = fixture("a.gif");
    ASSERT_FALSE(gif.isEmpty());
    Hueloom::AssetSP asset;
    QString error;
    // Lives on the stack, so the loader must leave a listener it was given undeleted.
    CountingListener listener;
    ASSERT_EQ(load(gif, QStringLiteral("/images/a.gif"), asset, error, &listener), AssetLoader::kNoError)
        << error.toStdString();
    EXPECT_EQ(listener.maximum, 11);
    const Hueloom::ObjectPointer<Hueloom::Texture> texture(qobject_cast<Hueloom::Texture *>(asset.data()));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->filename(), QStringLiteral("a.gif"));
    EXPECT_EQ(texture->fullFilePath(), QStringLiteral("/images/a.gif"));
    // The texture keeps the file's own bytes beside the decoded frames; saving in the same format
    // relies on them.
    EXPECT_EQ(texture->rawData(), gif);
    const QList<Hueloom::TextureFrameSP> frames = texture->frames();
    ASSERT_EQ(frames.size(), 5);
    const QRgb colours[5] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const OpenGL::Texture frame = frames.at(i)->texture();
        // The first frame carries the plain file name, later ones a number counted from 1: i = 1
        // gives a.gif:2, i = 4 gives a.gif:5.
        EXPECT_EQ(frame.name(), i == 0 ? QStringLiteral("a.gif") : QStringLiteral("a.gif:%1").arg(i + 1));
        // The frames wait 100, 200 and so on up to 500 ms, so a delay taken from the neighbouring
        // frame would show.
        EXPECT_EQ(frames.at(i)->nextImageDelayMs(), (i + 1) * 100);
        EXPECT_EQ(frame.toImage(false).pixel(1, 1), colours[i]);
    }
}

// These readers stay readable after their last picture and give it again.
TEST_F(ImageLoaderTest, StillAndMultiPageFilesGiveOneFramePerPicture)
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 90));
    struct Row
    {
        const char *label;
        QByteArray bytes;
        QList<QRgb> colours; // one per frame; 0 where the format's rounding is not checked
        QSize size;
    };
    // The three TIFF pages have different greys, so a repeated or swapped page shows. TGA pixels
    // are stored blue first: the bytes 10 20 30 come back as red 0x30, green 0x20 and blue 0x10.
    const Row rows[] = {
        {"tiff, one page", encoded(picture, "TIFF"), {qRgb(200, 30, 90)}, {6, 4}},
        {"tiff, three pages",
         greyTiff(4, 2, {10, 128, 250}),
         {qRgb(10, 10, 10), qRgb(128, 128, 128), qRgb(250, 250, 250)},
         {4, 2}},
        {"tga, 24 bits", tga(24, 16, 8, QByteArray("\x10\x20\x30", 3)), {qRgb(0x30, 0x20, 0x10)}, {16, 8}},
        {"tga, 32 bits", tga(32, 16, 8, QByteArray("\x10\x20\x30\xff", 4)), {qRgb(0x30, 0x20, 0x10)}, {16, 8}},
        {"tga, 16 bits", tga(16, 16, 8, QByteArray("\xff\xff", 2)), {0}, {16, 8}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // New for each row, so a failed load cannot be hidden by the previous row's texture.
        Hueloom::AssetSP asset;
        QString error;
        ASSERT_EQ(load(row.bytes, QStringLiteral("/images/picture"), asset, error), AssetLoader::kNoError)
            << error.toStdString();
        const Hueloom::ObjectPointer<Hueloom::Texture> texture(qobject_cast<Hueloom::Texture *>(asset.data()));
        ASSERT_TRUE(texture);
        const QList<Hueloom::TextureFrameSP> frames = texture->frames();
        // A loader that reads on until the reader says stop would give too many frames here.
        ASSERT_EQ(frames.size(), row.colours.size());
        for (int i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const QImage image = frames.at(i)->texture().toImage(false);
            EXPECT_EQ(image.size(), row.size);
            // The 0 marker cannot clash with a real expectation: qRgb() sets alpha to 255, so even
            // black is not 0.
            if (row.colours.at(i)) {
                EXPECT_EQ(image.pixel(1, 1), row.colours.at(i));
            }
        }
    }
}

// A file whose first bytes the wrong reader claims is read by the reader its
// extension names; without an extension nothing else is tried.
TEST_F(ImageLoaderTest, FilesTheSniffedReaderCannotReadFallBackToTheirExtension)
{
    const QByteArray bytes = tga(24, 16, 8, QByteArray("\x10\x20\x30", 3), false);
    // Makes sure the bytes really start in the way that misleads detection; otherwise the test
    // would pass without reaching the fallback.
    ASSERT_TRUE(bytes.startsWith(QByteArray("\x00\x00\x02\x00", 4)));
    Hueloom::AssetSP asset;
    QString error;
    // The upper-case extension also checks that the fallback does not depend on case.
    ASSERT_EQ(load(bytes, QStringLiteral("/images/plain.TGA"), asset, error), AssetLoader::kNoError)
        << error.toStdString();
    const Hueloom::ObjectPointer<Hueloom::Texture> texture(qobject_cast<Hueloom::Texture *>(asset.data()));
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->frames().size(), 1);
    const QImage image = texture->frames().at(0)->texture().toImage(false);
    EXPECT_EQ(image.size(), QSize(16, 8));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0x30, 0x20, 0x10));
    EXPECT_EQ(texture->rawData(), bytes);

    Hueloom::AssetSP none;
    // The same bytes without an extension leave nothing to fall back on, so the load fails and the
    // asset stays null.
    EXPECT_EQ(load(bytes, QStringLiteral("/images/plain"), none, error), AssetLoader::kErrorExtension);
    EXPECT_FALSE(none);
}

// Readers hand pictures with soft edges (TIFF) premultiplied; frames hold
// straight colour, so yellow at alpha 115 stays full yellow.
TEST_F(ImageLoaderTest, PremultipliedPicturesGiveStraightFrames)
{
    // Premultiplied, this colour is stored as 115, 115, 0, since 255 * 115 / 255 = 115. A frame
    // that kept those values as straight colour would be a dark yellow.
    const QRgb yellow = qRgba(255, 255, 0, 115);
    QImage straight(6, 4, QImage::Format_ARGB32);
    straight.fill(yellow);
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888_Premultiplied,
                                        QImage::Format_RGBA64_Premultiplied, QImage::Format_ARGB32}) {
        SCOPED_TRACE(int(format));
        // The list covers 8-bit and 16-bit premultiplied layouts, and one straight format whose
        // pixels must come through unchanged.
        const QImage frame = Hueloom::Brookhold::detail::straightAlpha(straight.convertToFormat(format));
        EXPECT_EQ(frame.pixelFormat().premultiplied(), QPixelFormat::NotPremultiplied);
        EXPECT_EQ(frame.pixel(2, 2), yellow);
        const OpenGL::Texture texture(QStringLiteral("frame"), frame, true);
        EXPECT_EQ(texture.toImage(false).pixel(2, 2), yellow);
    }

    const QByteArray tiff = encoded(straight, "TIFF");
    {
        QBuffer buffer;
        buffer.setData(tiff);
        buffer.open(QIODevice::ReadOnly);
        // Confirms that Qt's TIFF reader does deliver premultiplied pixels; if it did not, the
        // load below would no longer test the conversion.
        ASSERT_EQ(QImageReader(&buffer).read().format(), QImage::Format_ARGB32_Premultiplied);
    }
    Hueloom::AssetSP asset;
    QString error;
    ASSERT_EQ(load(tiff, QStringLiteral("/images/soft.tif"), asset, error), AssetLoader::kNoError)
        << error.toStdString();
    const Hueloom::ObjectPointer<Hueloom::Texture> texture(qobject_cast<Hueloom::Texture *>(asset.data()));
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->frames().size(), 1);
    EXPECT_EQ(texture->frames().at(0)->texture().toImage(false).pixel(2, 2), yellow);
}

TEST_F(ImageLoaderTest, ContentDecidesTheFormatAndSavesKeepTheBytes)
{
    QImage image(10, 6, QImage::Format_ARGB32);
    image.fill(qRgba(9, 8, 7, 255));
    const QByteArray png = encoded(image, "PNG");
    Hueloom::AssetSP asset;
    QString error;
    // The name says JPEG and the bytes say PNG; the load succeeds because the content is looked at
    // first.
    ASSERT_EQ(load(png, QStringLiteral("/images/named.jpg"), asset, error), AssetLoader::kNoError);

    Hueloom::Brookhold::ResourceSP resource(
        new Hueloom::Brookhold::Resource(nullptr, Hueloom::Brookhold::ResourceType_Image));
    resource->setAsset(asset);
    QByteArray saved;
    QBuffer target(&saved);
    target.open(QIODevice::WriteOnly);
    EXPECT_EQ(loader.saveResource(resource.data(), target, QStringLiteral("/out/named.png"), error, false, nullptr),
              AssetLoader::kNoError);
    // Byte for byte the input, not a new encoding: the target's extension matches the format of
    // the stored bytes.
    EXPECT_EQ(saved, png);

    // PNG bytes under another format's extension: the pixels in that format,
    // and the same without the file's bytes.
    for (const bool withRawBytes : {true, false}) {
        SCOPED_TRACE(withRawBytes);
        // The second round drops the stored bytes, so the picture has to come from the frames. The
        // order matters, as the bytes are not put back and the BMP save below also goes without
        // them.
        if (!withRawBytes)
            qobject_cast<Hueloom::Texture *>(asset.data())->setRawData(QByteArray());
        QByteArray jpeg;
        QBuffer jpegTarget(&jpeg);
        jpegTarget.open(QIODevice::WriteOnly);
        EXPECT_EQ(
            loader.saveResource(resource.data(), jpegTarget, QStringLiteral("/out/named.jpg"), error, false, nullptr),
            AssetLoader::kNoError);
        QBuffer jpegCheck(&jpeg);
        jpegCheck.open(QIODevice::ReadOnly);
        // Asks the reader to recognise the written data, so a PNG copied out under a .jpg name
        // would fail here.
        EXPECT_EQ(QImageReader(&jpegCheck).format(), QByteArray("jpeg"));
    }
    QByteArray bmp;
    QBuffer bmpTarget(&bmp);
    bmpTarget.open(QIODevice::WriteOnly);
    EXPECT_EQ(loader.saveResource(resource.data(), bmpTarget, QStringLiteral("/out/named.bmp"), error, false, nullptr),
              AssetLoader::kNoError);
    QBuffer check(&bmp);
    check.open(QIODevice::ReadOnly);
    EXPECT_EQ(QImageReader(&check).format(), QByteArray("bmp"));
    // BMP loses nothing, so the exact pixel can be compared; the JPEG rounds above check the
    // format alone.
    EXPECT_EQ(QImage::fromData(bmp).pixel(3, 3), qRgba(9, 8, 7, 255));

    QByteArray unknown;
    QBuffer unknownTarget(&unknown);
    unknownTarget.open(QIODevice::WriteOnly);
    // An extension without a writer must fail with a message and leave the target empty.
    EXPECT_EQ(
        loader.saveResource(resource.data(), unknownTarget, QStringLiteral("/out/named.nosuch"), error, false, nullptr),
        AssetLoader::kErrorFailed);
    EXPECT_EQ(error, QStringLiteral("Error writing image to:\n    '/out/named.nosuch'"));
    EXPECT_TRUE(unknown.isEmpty());
    // A texture has no vector form, so asking for SVG is reported as a wrong type and not as a
    // failed write.
    EXPECT_EQ(
        loader.saveResource(resource.data(), unknownTarget, QStringLiteral("/out/named.svg"), error, false, nullptr),
        AssetLoader::kErrorWrongType);
}

TEST_F(ImageLoaderTest, FailuresReportTheirCodeAndLeaveTheAsset)
{
    struct Row
    {
        const char *label;
        QByteArray bytes;
        AssetLoader::EErrors code;
        const char *message;
    };
    QByteArray truncated = encoded(QImage(32, 32, QImage::Format_ARGB32), "PNG");
    // A third of the file still begins with the PNG signature, so detection succeeds and decoding
    // is what fails.
    truncated.truncate(truncated.size() / 3);
    // The messages repeat the path given to load(), so they have to change together with it. The
    // GIF row states its length because the data contains zero bytes.
    const Row rows[] = {
        {"text", "just some words\n", AssetLoader::kErrorExtension,
         "The selected image format is not supported:\n    '/x/file.png'"},
        {"empty", QByteArray(), AssetLoader::kErrorExtension,
         "The selected image format is not supported:\n    '/x/file.png'"},
        {"truncated png", truncated, AssetLoader::kErrorExtension,
         "The selected image format is not supported:\n    '/x/file.png'"},
        {"gif header without frames", QByteArray("GIF89a\x04\x00\x04\x00\x00\x00\x00\x3b", 13),
         AssetLoader::kErrorExtension, "The selected image format is not supported:\n    '/x/file.png'"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // Starts out filled, so the check below can tell an asset left alone from one replaced or
        // cleared by the failed load.
        Hueloom::AssetSP asset(new Hueloom::Texture());
        Hueloom::Asset *before = asset.data();
        QString error;
        EXPECT_EQ(load(row.bytes, QStringLiteral("/x/file.png"), asset, error), row.code);
        EXPECT_EQ(error, QString::fromLatin1(row.message));
        EXPECT_EQ(asset.data(), before);
    }

    // Never opened, so it can be neither read nor written. Saving to it with a null resource still
    // reports the write error, which shows that the device is checked before the resource.
    QBuffer closed;
    Hueloom::AssetSP asset;
    QString error;
    EXPECT_EQ(loader.loadResource(nullptr, closed, QStringLiteral("/x/c.png"), asset, error, false, nullptr),
              AssetLoader::kErrorRead);
    EXPECT_EQ(error, QStringLiteral("Target is not readable:\n    '/x/c.png'"));
    EXPECT_EQ(loader.saveResource(nullptr, closed, QStringLiteral("/x/c.png"), error, false, nullptr),
              AssetLoader::kErrorWrite);
    QByteArray sink;
    QBuffer open(&sink);
    open.open(QIODevice::WriteOnly);
    // With a writable device the null resource is reached and reported as not being an image.
    EXPECT_EQ(loader.saveResource(nullptr, open, QStringLiteral("/x/c.png"), error, false, nullptr),
              AssetLoader::kErrorWrongType);
    EXPECT_EQ(error, QStringLiteral("Resource asset is not an image:\n    '/x/c.png'"));
}

TEST_F(ImageLoaderTest, OwnListenerIsMadeAndDeletedOnce)
{
    Hueloom::IProgressListener::kDefaultFactory = &makeCountingListener;
    // The counters are shared by the whole process, so the test compares differences and not
    // totals.
    const int made = CountingListener::made;
    const int deleted = CountingListener::deleted;
    Hueloom::AssetSP asset;
    QString error;
    EXPECT_EQ(load(encoded(QImage(3, 3, QImage::Format_ARGB32), "PNG"), QStringLiteral("/p.png"), asset, error),
              AssetLoader::kNoError);
    // Put back before the checks, so that later tests do not get counting listeners.
    Hueloom::IProgressListener::kDefaultFactory = nullptr;
    EXPECT_EQ(CountingListener::made - made, 1);
    EXPECT_EQ(CountingListener::deleted - deleted, 1);
}

TEST_F(ImageLoaderTest, ThumbnailsFitIn128)
{
    struct Row
    {
        QSize image;
        QSize thumbnail;
    };
    // The wide picture shrinks by 8, from 1024 x 256 to 128 x 32, keeping its shape; the 10 x 10
    // one still reports an icon of 128 x 128.
    for (const Row &row : {Row{{1024, 256}, {128, 32}}, Row{{10, 10}, {128, 128}}}) {
        SCOPED_TRACE(row.image.width());
        QByteArray bytes = encoded(QImage(row.image, QImage::Format_ARGB32), "PNG");
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QIcon icon = loader.loadThumbnail(nullptr, buffer, QStringLiteral("/t.png"));
        ASSERT_FALSE(icon.isNull());
        // value(0) gives an invalid size for an empty list, so an icon without sizes fails the
        // comparison and does not crash.
        EXPECT_EQ(icon.availableSizes().value(0), row.thumbnail);
    }
    QByteArray text("no image");
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    // Bytes that are no picture give a null icon.
    EXPECT_TRUE(loader.loadThumbnail(nullptr, buffer, QStringLiteral("/t.png")).isNull());
}

TEST_F(ImageLoaderTest, SvgFilesBecomeVectorImagesAndAreWrittenBackAsSvg)
{
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"4\" viewBox=\"0 0 8 4\">"
                           "<rect id=\"part\" x=\"0\" y=\"0\" width=\"8\" height=\"4\" fill=\"#ff0000\"/></svg>";
    Hueloom::AssetSP asset;
    QString error;
    // The mixed-case extension must select the vector path too.
    ASSERT_EQ(load(svg, QStringLiteral("/art/Logo.SVG"), asset, error), AssetLoader::kNoError);
    auto *artwork = qobject_cast<Hueloom::VectorImage *>(asset.data());
    ASSERT_NE(artwork, nullptr);
    EXPECT_EQ(artwork->width(), 8);
    EXPECT_EQ(artwork->height(), 4);
    // Broken artwork still loads; the vector image shows what it can.
    ASSERT_EQ(load("<svg", QStringLiteral("/art/broken.svg"), asset, error), AssetLoader::kNoError);
    EXPECT_NE(qobject_cast<Hueloom::VectorImage *>(asset.data()), nullptr);

    // Loaded again because the asset now holds the broken artwork.
    ASSERT_EQ(load(svg, QStringLiteral("/art/logo.svg"), asset, error), AssetLoader::kNoError);
    Hueloom::Brookhold::ResourceSP resource(
        new Hueloom::Brookhold::Resource(nullptr, Hueloom::Brookhold::ResourceType_Image));
    resource->setAsset(asset);
    QByteArray written;
    QBuffer target(&written);
    target.open(QIODevice::WriteOnly);
    ASSERT_EQ(loader.saveResource(resource.data(), target, QStringLiteral("/out/logo.svg"), error, false, nullptr),
              AssetLoader::kNoError);
    EXPECT_TRUE(written.contains("<svg")) << written.constData();
    // The source says #ff0000, so this spelling shows that the artwork was written anew and not
    // copied from the input.
    EXPECT_TRUE(written.contains("rgb(255,0,0)")) << written.constData();

    QByteArray none;
    QBuffer readOnly(&none);
    readOnly.open(QIODevice::ReadOnly);
    // An open device is not enough: this one is read-only, and the save must say so before it
    // writes.
    EXPECT_EQ(loader.saveResource(resource.data(), readOnly, QStringLiteral("/out/logo.svg"), error, false, nullptr),
              AssetLoader::kErrorWrite);
    // A device that takes nothing: the write comes up short.
    class FullDevice : public QIODevice
    {
    protected:
        // Opens normally but accepts no bytes, so the failure shows up during the write and not in
        // the check made beforehand.
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *, qint64) override { return -1; }
    } full;
    full.open(QIODevice::WriteOnly);
    EXPECT_EQ(loader.saveResource(resource.data(), full, QStringLiteral("/out/logo.svg"), error, false, nullptr),
              AssetLoader::kErrorFailed);
    EXPECT_EQ(error, QStringLiteral("Error writing SVG to:\n    '/out/logo.svg'"));
}

namespace {

// The most memory the process has held so far, in bytes.
qint64 peakResident()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this figure in kilobytes. It is a high-water mark that does not fall when memory
    // is freed, so callers compare two readings.
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

// A file of a few megabytes that declares 16000 x 16000 pixels (256 MB once
// decoded) is refused before it is decoded, on each path that reads a
// picture, with its size and the limit; the process never holds it.
TEST_F(ImageLoaderTest, APictureDeclaringMorePixelsThanAnyMayHaveIsRefusedUndecodedOnEveryPath)
{
    // The file is a real picture: a small one of the same kind decodes.
    QImage small;
    // Shows that the generator makes decodable files; without this, a refusal of the large one
    // might just mean broken data.
    ASSERT_TRUE(small.loadFromData(HueloomTest::hugeGreyPng(300, 200)));
    EXPECT_EQ(small.size(), QSize(300, 200));
    // The last pixel of the last row, so the small picture was decoded to its end.
    EXPECT_EQ(small.pixelColor(299, 199), QColor(Qt::black));

    const QByteArray huge = HueloomTest::hugeGreyPng(16000, 16000);
    // Keeps the file itself small, so that its own bytes can neither explain a refusal nor use up
    // the memory allowance checked at the end.
    ASSERT_LT(huge.size(), 4 * 1024 * 1024);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two of the paths below open a file by name, so the same bytes also go to disk.
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(huge), huge.size());
    }

    // Read after the file has been built, so the growth measured at the end belongs to the
    // attempts to load it.
    const qint64 before = peakResident();
    const struct
    {
        const char *path;
        // Runs one path, checks how it fails and returns the reason, so that the loop can hold the
        // different interfaces to the same wording.
        std::function<QString()> refuse;
    } rows[] = {
        {"a sheet's picture",
         [&] {
             Hueloom::AssetSP asset;
             QString error;
             EXPECT_EQ(load(huge, QStringLiteral("/huge.png"), asset, error), AssetLoader::kErrorFailed);
             EXPECT_FALSE(asset);
             return error;
         }},
        {"an imported texture, read from its path",
         [&] {
             Hueloom::AssetSP asset;
             QString error;
             EXPECT_NE(loader.loadResource(nullptr, path, asset, error, false, nullptr), AssetLoader::kNoError);
             EXPECT_FALSE(asset);
             return error;
         }},
        {"an effect's image",
         [&] {
             QString refusal;
             EXPECT_TRUE(ImageUtils::readPictureWithinLimit(path, &refusal).isNull());
             return refusal;
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        const QString reason = row.refuse();
        EXPECT_TRUE(reason.contains(QLatin1String("16000 x 16000 pixels"))) << reason.toStdString();
        // The sides are within 16384; it is the count that is too large, 256000000 pixels against
        // 67108864.
        EXPECT_TRUE(reason.contains(QLatin1String("16384 pixels a side and 67108864 pixels"))) << reason.toStdString();
    }
    QByteArray bytes = huge;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(loader.loadThumbnail(nullptr, buffer, path).isNull()) << "a thumbnail shows its placeholder";
    // One byte per pixel would already add 256000000 bytes, far above the 67108864 allowed here.
    // The peak keeps a trace even if the picture has been freed since.
    EXPECT_LT(peakResident() - before, 64 * 1024 * 1024) << "the picture was decoded";
}

// The limit is one size a side and one pixel count; a size a reader cannot
// tell is left to the reader.
TEST(PictureLimits, ASideAndAPixelCount)
{
    // Cases on both sides of each limit: 16384 x 4096 and 8192 x 8192 are exactly 67108864 pixels
    // and pass, 8193 x 8193 is 67125249 and fails, and 16385 x 1 fails by its side alone. The
    // default QSize is invalid and stands for a size the reader cannot tell.
    const struct
    {
        QSize size;
        bool allowed;
    } rows[] = {
        {{16384, 4096}, true}, {{4096, 16384}, true}, {{16385, 1}, false}, {{1, 16385}, false},
        {{8193, 8193}, false}, {{8192, 8192}, true},  {{}, true},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ImageUtils::pictureSizeAllowed(row.size), row.allowed)
            << row.size.width() << "x" << row.size.height();
}

// A thumbnail of a large picture is decoded at its own size, with the pixels
// the whole picture scaled down gave.
TEST_F(ImageLoaderTest, ALargePicturesThumbnailIsDecodedAtItsOwnSizeWithThePixelsOfTheWholePicture)
{
    QImage picture(1600, 900, QImage::Format_RGB32);
    {
        // The block ends the painter before the picture is encoded. The gradient gives smooth
        // areas and the grey rectangle hard edges, where two ways of scaling differ most.
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 1600, 900);
        gradient.setColorAt(0, QColor(250, 20, 40));
        gradient.setColorAt(0.5, QColor(30, 200, 90));
        gradient.setColorAt(1, QColor(20, 40, 230));
        painter.fillRect(picture.rect(), gradient);
        painter.fillRect(QRect(400, 200, 800, 500), QColor(240, 240, 240));
    }
    // A reader that scales while it decodes (JPEG) differs most at sharp
    // edges; on average it stays close.
    const struct
    {
        const char *format;
        int worstTolerance;
        double meanTolerance;
    } rows[] = {{"PNG", 2, 0.5}, {"JPEG", 96, 3.0}};
    // PNG is held to a difference of 2 at the worst pixel. JPEG may be off by 96 at one, but its
    // average of at most 3 still catches a shifted or wrong picture.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.format);
        QByteArray bytes = encoded(picture, row.format);
        // The reference: everything decoded first, then scaled smoothly with its shape kept.
        const QImage whole = QImage::fromData(bytes).scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QIcon icon = loader.loadThumbnail(nullptr, buffer, QStringLiteral("/t.png"));
        ASSERT_FALSE(icon.isNull());
        const QSize size = icon.availableSizes().value(0);
        // 1600 x 900 is scaled by 0.08, which gives 128 x 72 without rounding.
        ASSERT_EQ(size, QSize(128, 72));
        // Brought to a format without alpha, so that only the three colour channels are compared.
        const QImage thumbnail = icon.pixmap(size).toImage().convertToFormat(QImage::Format_RGB32);
        // A fatal check, because the loops below read both images with the same coordinates.
        ASSERT_EQ(thumbnail.size(), whole.size());
        int worst = 0;
        double sum = 0.0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = whole.pixel(x, y);
                const QRgb b = thumbnail.pixel(x, y);
                for (const int difference :
                     {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) {
                    worst = std::max(worst, difference);
                    sum += difference;
                }
            }
        }
        // The average is per channel, over 3 * 128 * 72 = 27648 values; a sum of 13824 gives 0.5,
        // the most that PNG may reach.
        const double mean = sum / (3.0 * whole.width() * whole.height());
        EXPECT_LE(worst, row.worstTolerance);
        EXPECT_LE(mean, row.meanTolerance);
    }
}
