/*
 * Round-trips PNG data in memory and image files in temporary folders, checking layout, pixel
 * values and refusals. PNG bytes come from the writer under test, from Qt, from libpng directly or
 * from chunks assembled by hand, so the reader also meets files its own writer did not make.
 * readPng and writePng pass libpng callbacks that use a Reader or a QByteArray as their stream.
 * The hand-made files declare sizes far beyond what they hold, and the tests then measure what is
 * requested or allocated. The ImageWriter tests compare the stored files with the encoded bytes
 * and the error texts.
 */
#include "io/parsers/Png.h"
#include "GLTestSupport.h"
#include "io/writers/ImageWriter.h"
#include "io/writers/Png.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

using ImageUtils::TextureInfo;

namespace {

// Streams over memory, for the callbacks.
struct Reader
{
    QByteArray bytes;
    // Offset of the next unread byte; it moves only after a copy has succeeded.
    int position = 0;
    png_size_t largestRead = 0; // what libpng had a buffer for at once
};

// The libpng read callback. It must deliver exactly the requested length or not return at all:
// png_error jumps back to the error handler of whoever set up the read, so the copy below is never
// reached with too few bytes left.
void readFromMemory(png_structp png, png_bytep data, png_size_t length)
{
    Reader *reader = static_cast<Reader *>(png_get_io_ptr(png));
    // Recorded before the bounds check, so a request that fails still counts. The test of
    // oversized chunks relies on this, as its reads end in failure.
    reader->largestRead = std::max(reader->largestRead, length);
    // Added in 64 bits, since position is an int and a length near 2 GB would overflow a 32-bit
    // sum.
    if (quint64(reader->position) + length > quint64(reader->bytes.size()))
        png_error(png, "read past the end");
    std::memcpy(data, reader->bytes.constData() + reader->position, length);
    reader->position += int(length);
}

// The libpng write callback, shared by writePng and encodeRgba8. Both register a QByteArray as the
// I/O pointer, which the cast here depends on.
void writeToMemory(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), int(length));
}

// Each call reads from a fresh Reader at position 0, so the same bytes can be read repeatedly.
// largestRead is filled in whether the read succeeds or fails.
bool readPng(const QByteArray &bytes, TextureInfo &info, bool flip = false, png_size_t *largestRead = nullptr)
{
    Reader reader{bytes, 0};
    const bool ok = Hueloom::Parsers::Png::readPngImage(&readFromMemory, &reader, info, flip);
    if (largestRead)
        *largestRead = reader.largestRead;
    return ok;
}

// Returns whatever the callback collected, even after a failure; only ok tells the two apart.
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

// Bitwise CRC-32 as PNG chunks use it: start with all ones, shift right with the reflected
// polynomial, invert at the end. Empty input gives 0.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // The cast to quint8 stops a negative char from being sign-extended, which would flip the
        // upper 24 bits of the CRC too.
        crc ^= quint8(byte);
        // Subtracting the low bit from 0 gives a mask of all ones when that bit is 1 and of zero
        // when it is 0, so the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores integers with the high byte first whatever the host's order: 100000, or 0x000186a0,
// becomes 00 01 86 a0.
void append32(QByteArray &bytes, quint32 value)
{
    const char be[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    bytes.append(be, 4);
}

// A chunk with its length and CRC; declaredLength stands in for the real one.
void appendChunk(QByteArray &bytes, const char *type, const QByteArray &data, qint64 declaredLength = -1,
                 bool withCrc = true)
{
    // A negative declaredLength means the real size. Only the length field changes; the data
    // appended stays as given.
    append32(bytes, quint32(declaredLength < 0 ? data.size() : declaredLength));
    // The CRC covers type and data but not the length, so the two are joined first and the sum is
    // taken over both.
    const QByteArray typed = QByteArray(type, 4) + data;
    bytes.append(typed);
    if (withCrc)
        append32(bytes, crc32(typed));
}

// Signature and IHDR, 33 bytes in all: 8 for the signature, then 4 for the length, 4 for the type,
// 13 for the data and 4 for the CRC. Other tests count their offsets from this.
QByteArray header(quint32 width, quint32 height, int bitDepth, int colourType, int interlace)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    append32(ihdr, width);
    append32(ihdr, height);
    // The two zeros are the compression and filter methods, the only values PNG defines there.
    ihdr.append(char(bitDepth)).append(char(colourType)).append('\0').append('\0').append(char(interlace));
    appendChunk(bytes, "IHDR", ihdr);
    return bytes;
}

// Runs the read in a child whose address space is capped at 1 GiB above what
// it holds now, so an allocation of the declared size cannot succeed.
void readWithMemoryCap(const QByteArray &bytes)
{
    // Runs only in the child of a death test, because the lowered limit and the exit below would
    // end the whole test program. VmSize is given in kB, hence the factor of 1024; stoull skips
    // the blanks before the number and stops at the unit.
    std::ifstream status("/proc/self/status");
    std::string line;
    rlim_t used = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            used = rlim_t(std::stoull(line.substr(7))) * 1024u;
    // A failed ASSERT returns from the function without exiting, so EXPECT_EXIT in the parent
    // reports that the child did not die as expected.
    ASSERT_GT(used, 0u);
    const rlimit cap{used + (rlim_t(1) << 30), used + (rlim_t(1) << 30)};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &cap), 0);
    TextureInfo info;
    const bool ok = readPng(bytes, info);
    // Leaving early skips the environment's end: its settings folder goes here.
    const QString settings = GLTest::settingsFolder();
    // Removes the folder only if it lies below the temporary directory, so settings kept anywhere
    // else are left alone.
    if (settings.startsWith(QDir::tempPath() + QLatin1Char('/')))
        QDir(settings).removeRecursively();
    // Exit code 0 means the read was refused and no pixels were kept, 1 means anything else. _Exit
    // runs no destructors or exit handlers, which is why the folder is removed by hand above.
    std::_Exit(!ok && !info.pixels ? 0 : 1);
}

// Square RGBA8 at low compression, optionally interlaced (Qt writes neither).
QByteArray encodeRgba8(std::vector<uchar> &pixels, quint32 size, int interlace)
{
    // bytes and rows are built before setjmp, so a jump back from libpng finds them alive and they
    // are destroyed by the normal return. An error gives an empty array, which the caller asserts
    // against.
    QByteArray bytes;
    std::vector<png_bytep> rows(size);
    // The rows point into the caller's buffer and are not copied. At 4 bytes per pixel and size
    // 4100, row 2 starts at byte 32800.
    for (quint32 y = 0; y < size; ++y)
        rows[y] = pixels.data() + size_t(y) * size * 4;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pngInfo = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pngInfo);
        return QByteArray();
    }
    png_set_write_fn(png, &bytes, &writeToMemory, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, pngInfo, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, pngInfo);
    // Lets libpng split full rows into the Adam7 passes itself. It comes after png_set_IHDR
    // because the number of passes depends on the interlace method set there.
    png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &pngInfo);
    return bytes;
}

// Fills a 16-bit image with tightly packed rows: 5 x 4 pixels of 4 channels make 40 bytes per line
// and 160 in total.
void fill16(TextureInfo &info, quint32 width, quint32 height, quint8 channels)
{
    info.width = width;
    info.height = height;
    info.bitDepth = 16;
    info.channels = channels;
    info.bytesPerLine = quint64(width) * channels * 2u;
    info.allocatePixels(info.bytesPerLine * height);
    auto *samples = reinterpret_cast<quint16 *>(info.pixels.get());
    // Runs after allocatePixels, since pixelsSize bounds the loop. The multiplication scatters the
    // values so that neighbouring samples differ; sample 1 becomes 28403, or 0x6ef3, whose two
    // bytes differ, so a swap of them would show.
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
    // Only the colour table differs from the opaque palette. Its alpha values make Qt write a tRNS
    // chunk, which has to turn three channels into four.
    translucentPalette.setColorTable({qRgba(255, 0, 0, 0), qRgba(0, 255, 0, 128)});
    // A true 1-bit grey file (Qt would write a palette).
    TextureInfo oneBit;
    oneBit.width = 9;
    oneBit.height = 2;
    oneBit.bitDepth = 1;
    oneBit.channels = 1;
    // Nine one-bit pixels need 9 bits, so each row takes 2 bytes and the last 7 bits are padding.
    oneBit.bytesPerLine = 2;
    oneBit.allocatePixels(4);
    // The highest bit is the leftmost pixel. The first row therefore sets pixel 0 and the second
    // row, in its second byte, pixel 8.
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
    // The rows check layout only, so the contents of the blank images do not matter.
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
        // Rows come back without padding: 7 pixels of RGBA at 16 bits take 7 * 4 * 2 = 56 bytes.
        EXPECT_EQ(info.bytesPerLine, quint64(info.width) * info.channels * (row.bitDepth / 8));
        EXPECT_EQ(info.left, -1);
    }

    // One-bit samples become 0 and 255.
    TextureInfo expanded;
    ASSERT_TRUE(readPng(mono, expanded));
    EXPECT_EQ(expanded.pixels[0], 255);
    EXPECT_EQ(expanded.pixels[1], 0);
    // Row 1 starts at index 9 once each sample has its own byte, so this is the last pixel of the
    // second row.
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
        // The key is stored uncompressed in the file, so a plain byte search finds it.
        EXPECT_EQ(bytes.contains("Is Half Float"), halfFloat);

        TextureInfo read;
        ASSERT_TRUE(readPng(bytes, read));
        EXPECT_EQ(read.bytesPerLine, 5u * 8u);
        EXPECT_EQ(read.halfFloat, halfFloat);
        // An ASSERT, because memcmp below reads that many bytes from both buffers.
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

// Flipping while writing and again while reading must cancel out. Flipping only while reading must
// put row 3 of the original into row 0 of the result, row 2 into row 1, and so on.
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
    // Leaves the 33 bytes of signature and IHDR and the closing 12-byte IEND chunk intact, so the
    // refusal comes from the damaged body and not from a missing start or end.
    for (int i = 40; i < corrupt.size() - 12; ++i)
        corrupt[i] = char(corrupt[i] ^ 0x5a);
    EXPECT_FALSE(readPng(corrupt, info));
    EXPECT_FALSE(readPng(QByteArray("not a png at all"), info));
    EXPECT_FALSE(readPng(QByteArray(), info));

    // A header that claims 100000 x 100000 RGBA16 (80 GB) is refused, not allocated.
    QByteArray huge = encodeWithQt(QImage(1, 1, QImage::Format_RGBA64));
    const unsigned char size[8] = {0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0};
    // Width and height start at offset 16, after 8 bytes of signature, 4 of length and 4 of type.
    huge.replace(16, 8, reinterpret_cast<const char *>(size), 8);
    // The CRC has to match the new size, or the read would fail on the checksum and never reach
    // the size. 12 is where the type starts, 17 is 4 bytes of type plus 13 of data, and the CRC
    // follows at 29.
    const quint32 crc = crc32(huge.mid(12, 17)); // chunk type and data of IHDR
    const unsigned char crcBytes[4] = {uchar(crc >> 24), uchar(crc >> 16), uchar(crc >> 8), uchar(crc)};
    huge.replace(29, 4, reinterpret_cast<const char *>(crcBytes), 4);
    TextureInfo big;
    EXPECT_FALSE(readPng(huge, big));
    EXPECT_EQ(big.pixels, nullptr);

    TextureInfo five;
    fill16(five, 2, 2, 4);
    // Changed after the allocation, so the buffer still holds four channels. The writer has to
    // refuse the count before it emits a single byte; ok starts as true so that the false below
    // must come from the call.
    five.channels = 5;
    bool ok = true;
    EXPECT_TRUE(writePng(five, false, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(Png, ChunksThatDeclareMoreThanTheyHoldAreSkippedUnallocated)
{
    // 45 bytes: a 1 x 1 header, then a chunk that declares 2 GB and holds 4.
    for (const char *type : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
        SCOPED_TRACE(type);
        QByteArray bytes = header(1, 1, 8, 0, 0);
        // The explicit length keeps the zero bytes after the key. Without a CRC the chunk takes 4
        // + 4 + 4 = 12 bytes, which with the 33 of the header gives 45.
        appendChunk(bytes, type, QByteArray("k\0\0\0", 4), 0x7ffffff0, false);
        ASSERT_EQ(bytes.size(), 45);
        TextureInfo info;
        png_size_t largestRead = 0;
        EXPECT_FALSE(readPng(bytes, info, false, &largestRead));
        // A reader that trusted the length would ask for about 2 GB in one call, while the limit
        // here is 1 MiB.
        EXPECT_LT(largestRead, png_size_t(1) << 20);
    }
    // Other text chunks do not mark half floats, and a key that only starts
    // like the marker does not either.
    TextureInfo written;
    fill16(written, 2, 2, 4);
    const QByteArray plain = writePng(written);
    // The end of signature and IHDR. A chunk inserted here comes before the image data, where the
    // reader meets it first.
    const int afterHeader = 33;
    struct Row
    {
        const char *type;
        QByteArray data;
        bool halfFloat;
    };
    // The first row shows that an inserted marker is noticed at all, so the false ones mean
    // something. The third has no zero byte between key and value. In the last, the five zeros are
    // the end of the key, the compression flag and method, and an empty language tag and
    // translated key.
    const Row rows[] = {{"tEXt", QByteArray("Is Half Float\0Yes", 17), true},
                        {"tEXt", QByteArray("Is Half Floating\0Yes", 20), false},
                        {"tEXt", QByteArray("Is Half Float", 13), false},
                        {"iTXt", QByteArray("Is Half Float\0\0\0\0\0Yes", 21), false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.data.constData());
        QByteArray chunk;
        appendChunk(chunk, row.type, row.data);
        TextureInfo info;
        // insert works on a copy, so plain stays free of markers for the next row.
        ASSERT_TRUE(readPng(QByteArray(plain).insert(afterHeader, chunk), info));
        EXPECT_EQ(info.halfFloat, row.halfFloat);
    }
}

// The threadsafe style starts the test program afresh for the child instead of carrying on from a
// fork. The address space measured there is then the child's own, and the parent keeps its limits.
TEST(Png, AHeaderLargerThanItsDataFailsWithoutAllocatingTheClaim)
{
    // 1,000,000 x 2,147 RGBA at 16 bits claims 16 GiB; the data holds nothing.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const int interlace : {0, 1}) {
        SCOPED_TRACE(interlace);
        QByteArray bytes = header(1000000, 2147, 16, 6, interlace);
        // An empty zlib stream: header, one final stored block of no bytes, Adler-32 of nothing.
        const QByteArray packed("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11);
        appendChunk(bytes, "IDAT", packed);
        appendChunk(bytes, "IEND", QByteArray());
        // 33 bytes of header, 23 for IDAT (12 around 11 of data) and 12 for the empty IEND.
        EXPECT_EQ(bytes.size(), 68);
        EXPECT_EXIT(readWithMemoryCap(bytes), ::testing::ExitedWithCode(0), "");
    }
}

TEST(Png, ImagesAboveTheUpFrontSizeDecodeRowByRow)
{
    // 4100 x 4100 RGBA is past the size allocated from the header at once;
    // both layouts and the flip land every pixel where it belongs.
    const quint32 size = 4100;
    // The factors differ for column, row and channel, so a swap of any two shows. Rows y and 4099
    // - y differ by 13 * (4099 - 2y), which is odd and so never a multiple of 256: a missing flip
    // would make every sample wrong.
    const auto expected = [](quint64 x, quint64 y, int c) { return uchar(x * 7 + y * 13 + quint64(c) * 61); };
    for (const int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
        SCOPED_TRACE(interlace);
        std::vector<uchar> pixels(size_t(size) * size * 4);
        for (quint32 y = 0; y < size; ++y)
            for (quint32 x = 0; x < size; ++x)
                for (int c = 0; c < 4; ++c)
                    pixels[(size_t(y) * size + x) * 4 + size_t(c)] = expected(x, y, c);
        const QByteArray bytes = encodeRgba8(pixels, size, interlace);
        ASSERT_FALSE(bytes.isEmpty());

        TextureInfo info;
        ASSERT_TRUE(readPng(bytes, info, true));
        // Guards the loops below, which index info.pixels over the full size.
        ASSERT_EQ(info.pixelsSize, quint64(pixels.size()));
        // Mismatches are counted and checked once, as an expectation for each of the 67,240,000
        // samples would be slow and could flood the output.
        quint64 wrong = 0;
        for (quint32 y = 0; y < size; ++y)
            for (quint32 x = 0; x < size; ++x)
                for (int c = 0; c < 4; ++c)
                    wrong += info.pixels[(quint64(size - 1 - y) * size + x) * 4 + quint64(c)] != expected(x, y, c);
        EXPECT_EQ(wrong, 0u);
        // Cut short, the same file fails cleanly.
        TextureInfo truncated;
        EXPECT_FALSE(readPng(bytes.left(bytes.size() / 2), truncated));
    }
}

TEST(ImageWriter, FormatsFiltersAndExtensions)
{
    using Hueloom::Writers::ImageWriter;
    const QStringList formats = ImageWriter::supportedFileFormats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.first(), QStringLiteral("png"));
    const QStringList filters = ImageWriter::supportedFileFormatFilters();
    // One combined filter precedes those of the single formats, so the filter at i + 1 belongs to
    // the format at i. The combined filter and unknown text both fall back to png.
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
    const Row rows[] = {{"a.png", true, "png"},
                        {"b.bmp", true, "bmp"},
                        {"c.jpg", true, "jpeg"},
                        {"d.nosuchformat", false, ""},
                        {"e", false, ""}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QString::fromLatin1(row.name));
        EXPECT_EQ(ImageWriter::write(image, path, 90), row.written);
        // A refused name must not leave an empty file behind.
        EXPECT_EQ(QFile::exists(path), row.written);
        if (row.written) {
            EXPECT_EQ(QImageReader(path).format(), QByteArray(row.format));
        }
    }
    // The reason of a refusal, and of a failure of the file itself.
    QString error;
    // The extension is lowered before it is looked up, so the message names xyz and not XYZ.
    EXPECT_FALSE(ImageWriter::write(image, folder.filePath(QStringLiteral("g.XYZ")), 90, error));
    EXPECT_EQ(error, QStringLiteral("Unsupported image format: xyz"));
    EXPECT_FALSE(ImageWriter::write(image, folder.filePath(QStringLiteral("no/such/h.png")), 90, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, QStringLiteral("Unknown error"));
    // High PNG qualities still get zlib's default level.
    EXPECT_EQ(ImageWriter::writerQuality(QStringLiteral("PNG"), 90), 39);
    EXPECT_EQ(ImageWriter::writerQuality(QStringLiteral("png"), 20), 20);
    EXPECT_EQ(ImageWriter::writerQuality(QStringLiteral("png"), -1), -1);
    EXPECT_EQ(ImageWriter::writerQuality(QStringLiteral("jpg"), 90), 90);
    // The overload for several images refuses png and must not create the file.
    EXPECT_FALSE(ImageWriter::write(QList<QImage>{image}, folder.filePath(QStringLiteral("f.png")), 90));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("f.png"))));
    EXPECT_EQ(QImage(folder.filePath(QStringLiteral("a.png"))).pixel(3, 3), qRgba(10, 200, 30, 255));
}

// The export encodes on workers and stores the bytes afterwards: they must be
// the file write() makes, byte for byte, dots per metre included.
TEST(ImageWriter, EncodesTheBytesWriteStores)
{
    using Hueloom::Writers::ImageWriter;
    QTemporaryDir folder;
    QImage image(37, 23, QImage::Format_ARGB32);
    // The products stay within a byte (36 * 7 = 252, 22 * 11 = 242), and alpha runs from 128 to
    // 164, so the formats with and without transparency both have something to encode.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, 128 + x));
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    for (const char *extension : {"png", "PNG", "bmp", "jpg", "tif"}) {
        SCOPED_TRACE(extension);
        const QString path = folder.filePath(QStringLiteral("a.") + QString::fromLatin1(extension));
        // Which formats exist depends on the installed Qt plugins, so a missing one is skipped and
        // not counted as a failure.
        if (!ImageWriter::isSupportedFormat(QString::fromLatin1(extension)))
            continue;
        // For PNG the two values lie on either side of the limit of 39, so both calls must adjust
        // the quality alike. The second write reuses the path and has to replace the first file
        // completely.
        for (const int quality : {90, 20}) {
            QString error;
            ASSERT_TRUE(ImageWriter::write(image, path, quality, error)) << error.toStdString();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray bytes;
            EXPECT_TRUE(ImageWriter::encode(image, QString::fromLatin1(extension), quality, bytes, error));
            EXPECT_FALSE(bytes.isEmpty());
            EXPECT_TRUE(bytes == file.readAll());
        }
    }
    // Starts filled to show that a refused encode clears the output and does not leave old bytes
    // for the caller to store.
    QByteArray bytes("left over");
    QString error;
    EXPECT_FALSE(ImageWriter::encode(image, QStringLiteral("XYZ"), 90, bytes, error));
    EXPECT_EQ(error, QStringLiteral("Unsupported image format: xyz"));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(ImageWriter::encode(QImage(), QStringLiteral("png"), 90, bytes, error));
    EXPECT_EQ(error, QStringLiteral("The image is empty"));
}
