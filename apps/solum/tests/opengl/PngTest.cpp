#include "io/parsers/Png.h"
#include "io/writers/ImageWriter.h"
#include "io/writers/Png.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using ImageUtils::TextureInfo;

namespace {

// Streams over memory, for the callbacks.
struct Reader
{
    QByteArray bytes;
    int position = 0;
};

void readFromMemory(png_structp png, png_bytep data, png_size_t length)
{
    Reader *reader = static_cast<Reader *>(png_get_io_ptr(png));
    if (quint64(reader->position) + length > quint64(reader->bytes.size()))
        png_error(png, "read past the end");
    std::memcpy(data, reader->bytes.constData() + reader->position, length);
    reader->position += int(length);
}

void writeToMemory(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), int(length));
}

bool readPng(const QByteArray &bytes, TextureInfo &info, bool flip = false)
{
    Reader reader{bytes, 0};
    return Hueloom::Parsers::Png::readPngImage(&readFromMemory, &reader, info, flip);
}

QByteArray writePng(TextureInfo &info, bool flip = false, bool *ok = nullptr)
{
    QByteArray bytes;
    const bool written = Hueloom::Writers::Png::writePngImage(&writeToMemory, &bytes, info, flip);
    if (ok)
        *ok = written;
    return bytes;
}

QByteArray encodeWithQt(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void fill16(TextureInfo &info, quint32 width, quint32 height, quint8 channels)
{
    info.width = width;
    info.height = height;
    info.bitDepth = 16;
    info.channels = channels;
    info.bytesPerLine = quint64(width) * channels * 2u;
    info.allocatePixels(info.bytesPerLine * height);
    auto *samples = reinterpret_cast<quint16 *>(info.pixels.get());
    for (quint64 i = 0; i < info.pixelsSize / 2; ++i)
        samples[i] = quint16(i * 2654435761u >> 7);
}

} // namespace

TEST(Png, ReadsColourTypesIntoChannelsAndDepths)
{
    QImage palette(5, 3, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    palette.fill(1);
    QImage translucentPalette = palette;
    translucentPalette.setColorTable({qRgba(255, 0, 0, 0), qRgba(0, 255, 0, 128)});
    // A true 1-bit grey file (Qt would write a palette).
    TextureInfo oneBit;
    oneBit.width = 9;
    oneBit.height = 2;
    oneBit.bitDepth = 1;
    oneBit.channels = 1;
    oneBit.bytesPerLine = 2;
    oneBit.allocatePixels(4);
    const unsigned char bits[4] = {0x80, 0x00, 0x00, 0x80};
    std::memcpy(oneBit.pixels.get(), bits, 4);
    const QByteArray mono = writePng(oneBit);
    const QImage grey = QImage(6, 4, QImage::Format_Grayscale8);
    struct Row
    {
        const char *label;
        QByteArray bytes;
        int channels;
        int bitDepth;
    };
    const Row rows[] = {
        {"palette", encodeWithQt(palette), 3, 8},
        {"palette with tRNS", encodeWithQt(translucentPalette), 4, 8},
        {"1-bit grey", mono, 1, 8},
        {"grey", encodeWithQt(grey), 1, 8},
        {"rgba", encodeWithQt(QImage(4, 4, QImage::Format_ARGB32)), 4, 8},
        {"rgba 16", encodeWithQt(QImage(7, 3, QImage::Format_RGBA64)), 4, 16},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        TextureInfo info;
        ASSERT_TRUE(readPng(row.bytes, info));
        EXPECT_EQ(int(info.channels), row.channels);
        EXPECT_EQ(int(info.bitDepth), row.bitDepth);
        EXPECT_EQ(info.bytesPerLine, quint64(info.width) * info.channels * (row.bitDepth / 8));
        EXPECT_EQ(info.left, -1);
    }

    // One-bit samples become 0 and 255.
    TextureInfo expanded;
    ASSERT_TRUE(readPng(mono, expanded));
    EXPECT_EQ(expanded.pixels[0], 255);
    EXPECT_EQ(expanded.pixels[1], 0);
    EXPECT_EQ(expanded.pixels[9 + 8], 255);
}

TEST(Png, SixteenBitSamplesAndTheHalfFloatMarkerRoundTrip)
{
    for (const bool halfFloat : {true, false}) {
        SCOPED_TRACE(halfFloat);
        TextureInfo written;
        fill16(written, 5, 4, 4);
        written.halfFloat = halfFloat;
        bool ok = false;
        const QByteArray bytes = writePng(written, false, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(bytes.contains("Is Half Float"), halfFloat);

        TextureInfo read;
        ASSERT_TRUE(readPng(bytes, read));
        EXPECT_EQ(read.bytesPerLine, 5u * 8u);
        EXPECT_EQ(read.halfFloat, halfFloat);
        ASSERT_EQ(read.pixelsSize, written.pixelsSize);
        EXPECT_EQ(std::memcmp(read.pixels.get(), written.pixels.get(), size_t(read.pixelsSize)), 0);
    }
    // Little-endian in memory: Qt reads the first red sample back the same.
    TextureInfo info;
    fill16(info, 1, 1, 4);
    const quint16 red = reinterpret_cast<const quint16 *>(info.pixels.get())[0];
    const QImage image = QImage::fromData(writePng(info), "PNG").convertToFormat(QImage::Format_RGBA64);
    EXPECT_EQ(reinterpret_cast<const quint16 *>(image.constBits())[0], red);
}

TEST(Png, FlippingOnOneSideReversesTheRows)
{
    TextureInfo original;
    fill16(original, 3, 4, 2);
    const QByteArray straight = writePng(original);
    const QByteArray flipped = writePng(original, true);
    TextureInfo both;
    ASSERT_TRUE(readPng(flipped, both, true));
    EXPECT_EQ(std::memcmp(both.pixels.get(), original.pixels.get(), size_t(original.pixelsSize)), 0);
    TextureInfo once;
    ASSERT_TRUE(readPng(straight, once, true));
    for (quint32 row = 0; row < 4; ++row)
        EXPECT_EQ(std::memcmp(once.pixels.get() + row * once.bytesPerLine,
                              original.pixels.get() + (3 - row) * original.bytesPerLine, size_t(once.bytesPerLine)),
                  0);
}

TEST(Png, BadInputFailsCleanly)
{
    const QByteArray good = encodeWithQt(QImage(16, 16, QImage::Format_ARGB32));
    TextureInfo info;
    EXPECT_FALSE(readPng(good.left(good.size() / 2), info)); // truncated
    QByteArray corrupt = good;
    for (int i = 40; i < corrupt.size() - 12; ++i)
        corrupt[i] = char(corrupt[i] ^ 0x5a);
    EXPECT_FALSE(readPng(corrupt, info));
    EXPECT_FALSE(readPng(QByteArray("not a png at all"), info));
    EXPECT_FALSE(readPng(QByteArray(), info));

    // A header that claims 100000 x 100000 RGBA16 (80 GB) is refused, not allocated.
    QByteArray huge = encodeWithQt(QImage(1, 1, QImage::Format_RGBA64));
    const unsigned char size[8] = {0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0};
    huge.replace(16, 8, reinterpret_cast<const char *>(size), 8);
    const quint32 crc = crc32(huge.mid(12, 17)); // chunk type and data of IHDR
    const unsigned char crcBytes[4] = {uchar(crc >> 24), uchar(crc >> 16), uchar(crc >> 8), uchar(crc)};
    huge.replace(29, 4, reinterpret_cast<const char *>(crcBytes), 4);
    TextureInfo big;
    EXPECT_FALSE(readPng(huge, big));
    EXPECT_EQ(big.pixels, nullptr);

    TextureInfo five;
    fill16(five, 2, 2, 4);
    five.channels = 5;
    bool ok = true;
    EXPECT_TRUE(writePng(five, false, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(ImageWriter, FormatsFiltersAndExtensions)
{
    using Hueloom::Writers::ImageWriter;
    const QStringList formats = ImageWriter::supportedFileFormats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.first(), QStringLiteral("png"));
    const QStringList filters = ImageWriter::supportedFileFormatFilters();
    ASSERT_EQ(filters.size(), formats.size() + 1);
    EXPECT_TRUE(filters.first().startsWith(QStringLiteral("All image files (*.png *.")));
    EXPECT_EQ(filters.at(1), QStringLiteral("png files (*.png)"));
    EXPECT_EQ(ImageWriter::getExtensionForFilter(filters.first()), QStringLiteral("png"));
    EXPECT_EQ(ImageWriter::getExtensionForFilter(QStringLiteral("nothing like it")), QStringLiteral("png"));
    EXPECT_EQ(ImageWriter::getExtensionForFilter(filters.last()), formats.last());
}

TEST(ImageWriter, WritesTheFormatTheExtensionNames)
{
    using Hueloom::Writers::ImageWriter;
    QTemporaryDir folder;
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    struct Row
    {
        const char *name;
        bool written;
        const char *format; // as the reader finds it from the content
    };
    const Row rows[] = {{"a.png", true, "png"}, {"b.bmp", true, "bmp"}, {"c.jpg", true, "jpeg"}, {"d.nosuchformat", false, ""}, {"e", false, ""}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QString::fromLatin1(row.name));
        EXPECT_EQ(ImageWriter::write(image, path, 90), row.written);
        EXPECT_EQ(QFile::exists(path), row.written);
        if (row.written) {
            EXPECT_EQ(QImageReader(path).format(), QByteArray(row.format));
        }
    }
    EXPECT_FALSE(ImageWriter::write(QList<QImage>{image}, folder.filePath(QStringLiteral("f.png")), 90));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("f.png"))));
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("a.png"))).pixel(3, 3), qRgba(10, 200, 30, 255));
}
