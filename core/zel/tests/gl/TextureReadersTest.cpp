// KTX, Radiance HDR and ASTC files built by the tests, read by the engine's
// readers and uploaded to a real driver; texels are read back and compared.
#include "GLTestSupport.h"
#include "TextureFileBuilders.h"

#include "../MessageCapture.h"
#include "core/RawMemory.h"
#include "gl/ASTCReader.h"
#include "gl/AutoBinder.h"
#include "gl/HDRReader.h"
#include "gl/KTXReader.h"
#include "gl/Texture.h"
#include "gl/TextureIO.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

using namespace Oberline::Zel;
using namespace TextureFiles;

namespace {

std::vector<unsigned char> readRGBA8(Texture &texture, GLenum target = GL_TEXTURE_2D, int level = 0)
{
    AutoBinder binder(&texture);
    const int w = texture.width(level), h = texture.height(level);
    // The size is that of the requested level, so level 1 of a 2x2 picture gives 4 bytes. The
    // lower bound of 0 keeps a negative size from turning into a huge size_t.
    std::vector<unsigned char> texels(size_t(qMax(0, w * h * 4)), 0);
    // Rows are packed without padding, so GL writes exactly the bytes the vector holds.
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

std::vector<float> readRGBFloat(Texture &texture)
{
    AutoBinder binder(&texture);
    const int w = texture.width(0), h = texture.height(0);
    // Filled with -1, a value no picture in these tests contains, so texels that were never
    // written cannot pass for decoded ones.
    std::vector<float> texels(size_t(qMax(0, w * h * 3)), -1.0f);
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, texels.data());
    return texels;
}

// A 2x2 RGBA8 picture, one distinct colour per texel, rows in file order.
QByteArray fourTexels()
{
    // Red and green in the first row, blue and white in the second. Each position has its own
    // colour, so a swapped row, column or channel shows up in a comparison.
    const unsigned char bytes[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    return QByteArray(reinterpret_cast<const char *>(bytes), 16);
}

KTX twoByTwo()
{
    KTX file;
    file.width = 2;
    file.height = 2;
    file.images = {fourTexels()};
    return file;
}

// Null when no reader recognises the bytes. A loader that is returned may still be invalid, so
// callers check valid() separately.
std::unique_ptr<TextureLoader> identify(const QByteArray &bytes, const QString &name = QStringLiteral("test"))
{
    return std::unique_ptr<TextureLoader>(IdentifyTextureFromMemory(handOver(bytes), quint64(bytes.size()), name));
}

// Goes the whole way from bytes to a GL texture and so needs a context. The caller owns the
// result, which is null when the file is refused.
Texture *loadBytes(const QByteArray &bytes, const TextureFileInfo &info = TextureFileInfo())
{
    return LoadTextureFromMemory(handOver(bytes), quint64(bytes.size()), info, QStringLiteral("test"));
}

} // namespace

using TextureReaders = GLFixture;

TEST_F(TextureReaders, KtxTexelsArriveInFileOrderOrFlipped)
{
    TextureFileInfo stored;
    // Switches off the vertical flip that loading does by default, so texels can be compared with
    // the file byte for byte.
    stored.keepAsStored = true;
    std::unique_ptr<Texture> asStored(loadBytes(twoByTwo().bytes(), stored));
    ASSERT_TRUE(asStored);
    EXPECT_EQ(asStored->target(), GLenum(GL_TEXTURE_2D));
    const QByteArray file = fourTexels();
    const std::vector<unsigned char> raw(file.begin(), file.end());
    EXPECT_EQ(readRGBA8(*asStored), raw);

    std::unique_ptr<Texture> flipped(loadBytes(twoByTwo().bytes()));
    ASSERT_TRUE(flipped);
    // A row is 2 texels of 4 bytes, so the second row starts at byte 8. The expected order is
    // blue, white, red, green.
    std::vector<unsigned char> expected(raw.begin() + 8, raw.end());
    expected.insert(expected.end(), raw.begin(), raw.begin() + 8);
    EXPECT_EQ(readRGBA8(*flipped), expected) << "the file's first row ends up last";

    // Written on a machine of the other byte order: the same texels.
    KTX big = twoByTwo();
    // The header words change their byte order, but single-byte channels have none, so the texels
    // must come out unchanged.
    big.bigEndian = true;
    std::unique_ptr<Texture> fromBig(loadBytes(big.bytes(), stored));
    ASSERT_TRUE(fromBig);
    EXPECT_EQ(readRGBA8(*fromBig), raw);
    AutoBinder binder(fromBig.get());
    EXPECT_EQ(fromBig->internalFormat(0), GL_RGBA8);
}

TEST_F(TextureReaders, KtxReversedElementsAreSwapped)
{
    // 16-bit texels in a big-endian file: each element's bytes are turned round.
    KTX file;
    file.bigEndian = true;
    file.glType = GL_UNSIGNED_SHORT;
    // The element size tells the reader how many bytes to turn round at a time. With 2, each
    // 16-bit value is swapped on its own.
    file.glTypeSize = 2;
    file.glFormat = GL_RED;
    file.glInternalFormat = GL_R16;
    file.width = 2;
    file.height = 1;
    const unsigned char texels[4] = {0x12, 0x34, 0xFF, 0x00}; // 0x1234 and 0xFF00, high byte first
    file.images = {QByteArray(reinterpret_cast<const char *>(texels), 4)};
    TextureFileInfo stored;
    stored.keepAsStored = true;
    std::unique_ptr<Texture> texture(loadBytes(file.bytes(), stored));
    ASSERT_TRUE(texture);
    AutoBinder binder(texture.get());
    unsigned short values[2] = {};
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Format and type match the 16-bit storage, so values come back exactly. Without the swap a
    // little-endian host would read 0x3412 and 0x00FF.
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_SHORT, values);
    EXPECT_EQ(values[0], 0x1234);
    EXPECT_EQ(values[1], 0xFF00);
}

TEST_F(TextureReaders, KtxLevelsAndFacesAsTheFileGives)
{
    KTX mips;
    mips.width = 2;
    mips.height = 2;
    mips.mipLevels = 2;
    const unsigned char level1[4] = {10, 20, 30, 40};
    mips.images = {fourTexels(), QByteArray(reinterpret_cast<const char *>(level1), 4)};
    TextureFileInfo stored;
    stored.keepAsStored = true;
    std::unique_ptr<Texture> texture(loadBytes(mips.bytes(), stored));
    ASSERT_TRUE(texture);
    EXPECT_EQ(readRGBA8(*texture, GL_TEXTURE_2D, 1), (std::vector<unsigned char>{10, 20, 30, 40}));
    {
        AutoBinder binder(texture.get());
        GLint maxLevel = -1;
        // The texture's range of levels must end at the last one in the file. With the GL default
        // of 1000, a chain that stops early would leave a mipmapped texture incomplete.
        zgl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        EXPECT_EQ(maxLevel, 1);
    }

    // No levels stored: the chain is generated, with a warning.
    KTX generated = twoByTwo();
    // A level count of 0 in a KTX file asks the loader to make the chain itself, so hasMipMaps()
    // is true although one level is stored.
    generated.mipLevels = 0;
    std::unique_ptr<TextureLoader> loader = identify(generated.bytes());
    ASSERT_TRUE(loader);
    EXPECT_TRUE(loader->hasMipMaps());
    MessageCapture capture;
    std::unique_ptr<Texture> chained(loader->load(stored));
    ASSERT_TRUE(chained);
    EXPECT_EQ(capture.count(QtWarningMsg, "Generating Mipmaps. For increased loading performance, include these in "
                                          "the .ktx file."),
              1);
    AutoBinder binder(chained.get());
    // Level 1 is not in the file; a width of 1, half of 2, shows that it was generated.
    EXPECT_EQ(chained->width(1), 1);

    // A cube map of six 1x1 faces, one colour each, +X first.
    KTX cube;
    cube.width = 1;
    cube.height = 1;
    cube.faces = 6;
    QByteArray faces;
    // Face 3, for example, holds (120, 135, 3, 255). The colours differ per face, so a wrong face
    // order is seen; the largest value, 5 x 40 = 200, still fits a byte.
    for (int face = 0; face < 6; ++face)
        faces.append(char(face * 40)).append(char(255 - face * 40)).append(char(face)).append(char(255));
    cube.images = {faces};
    std::unique_ptr<Texture> cubeMap(loadBytes(cube.bytes()));
    ASSERT_TRUE(cubeMap);
    EXPECT_EQ(cubeMap->target(), GLenum(GL_TEXTURE_CUBE_MAP)) << "cube maps are not flipped";
    AutoBinder cubeBinder(cubeMap.get());
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        unsigned char texel[4] = {};
        // The six face targets are consecutive constants beginning with +X, the order in which the
        // file stores them.
        zgl::glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        EXPECT_EQ(texel[0], face * 40);
        EXPECT_EQ(texel[1], 255 - face * 40);
    }
}

// planUploads() works out offsets and sizes without making GL calls, so this runs without a
// context.
TEST(KtxPlans, CubeFacesSitAtTheirStride)
{
    KTX cube;
    cube.width = 64;
    cube.height = 64;
    cube.faces = 6;
    // One RGBA8 face of 64 x 64 takes 64 x 64 x 4 = 16384 bytes, and all six follow one another in
    // a single image.
    cube.images = {QByteArray(6 * 16384, '\x7f')};
    const QByteArray bytes = cube.bytes();
    KTXReader reader(new RawMemory(handOver(bytes), quint64(bytes.size())), QStringLiteral("cube"));
    ASSERT_TRUE(reader.valid());
    QVector<KTXReader::Upload> uploads;
    ASSERT_TRUE(reader.planUploads(uploads));
    ASSERT_EQ(uploads.size(), 6);
    // 64 bytes of header plus 4 bytes of image size give 68. Face 3 then starts 3 x 16384 = 49152
    // bytes later; the face size is a multiple of 4, so no padding comes between.
    EXPECT_EQ(uploads[0].offset, 68u) << "after the header and the size word";
    EXPECT_EQ(uploads[3].offset, 68u + 49152u);
    EXPECT_EQ(uploads[5].size, 16384u);
}

TEST(KtxPlans, StatedSizesMustFitTheFileAndTheTexels)
{
    struct Row
    {
        const char *name;
        std::uint32_t width, height;
        int imageBytes;
        int dropFromEnd;
        bool planned;
    };
    // The 4x4 row needs 64 bytes but states 16. The huge one needs 2^30 x 2^30 x 4 = 2^62 bytes,
    // which is 0 in 32-bit arithmetic and would then seem to fit.
    const Row rows[] = {
        {"exact", 2, 2, 16, 0, true},
        {"image size short of the texels", 4, 4, 16, 0, false},
        {"data cut short", 2, 2, 16, 5, false},
        {"huge dimensions", 0x40000000u, 0x40000000u, 16, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        KTX file;
        file.width = row.width;
        file.height = row.height;
        file.images = {QByteArray(row.imageBytes, '\x10')};
        QByteArray bytes = file.bytes();
        bytes.chop(row.dropFromEnd);
        KTXReader reader(new RawMemory(handOver(bytes), quint64(bytes.size())), QStringLiteral("plan"));
        // The header alone is sound in each row, so valid() holds even for the refused files.
        // Whether the image data fits is decided by planUploads().
        ASSERT_TRUE(reader.valid());
        QVector<KTXReader::Upload> uploads;
        EXPECT_EQ(reader.planUploads(uploads), row.planned);
    }
}

// A 2x2 GL_RGB565 picture with its 1x1 level, which states 2 bytes: rows but
// the last are padded to 4, so 2 bytes are what the level holds.
KTX sixteenBitChain()
{
    KTX file;
    file.glType = GL_UNSIGNED_SHORT_5_6_5;
    file.glTypeSize = 2;
    file.glFormat = GL_RGB;
    file.glInternalFormat = GL_RGB565;
    file.glBaseInternalFormat = GL_RGB;
    file.width = 2;
    file.height = 2;
    file.mipLevels = 2;
    // Little-endian 5-6-5 values: 0xF800, 0x07E0, 0x001F and 0xFFFF. A row is 2 x 2 = 4 bytes and
    // needs no padding.
    const unsigned char level0[8] = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}; // red, green, blue, white
    const unsigned char level1[2] = {0x1F, 0x00}; // blue
    file.images = {QByteArray(reinterpret_cast<const char *>(level0), 8),
                   QByteArray(reinterpret_cast<const char *>(level1), 2)};
    return file;
}

TEST(KtxPlans, OnlyDataPastTheEndIsRefused)
{
    struct Row
    {
        const char *name;
        int dropFromEnd;
        bool planned;
    };
    const Row rows[] = {
        {"last level padded in the file", 0, true},
        {"file ends with the last level's 2 bytes", 2, true},
        {"last level cut short", 3, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray bytes = sixteenBitChain().bytes();
        // The file pads the last level from 2 to 4 bytes. Dropping 2 removes just that padding and
        // must be accepted; dropping 3 takes a byte of the texel and must not.
        bytes.chop(row.dropFromEnd);
        KTXReader reader(new RawMemory(handOver(bytes), quint64(bytes.size())), QStringLiteral("plan"));
        ASSERT_TRUE(reader.valid());
        QVector<KTXReader::Upload> uploads;
        // A fatal check, so the entries below are read only after the plan came out as expected.
        ASSERT_EQ(reader.planUploads(uploads), row.planned);
        if (row.planned) {
            ASSERT_EQ(uploads.size(), 2);
            // Rounding the single row up to 4 bytes would make the last case but one fail, as the
            // file then ends right after 2.
            EXPECT_EQ(uploads[1].size, 2u);
            EXPECT_EQ(uploads[1].readSize, 2u);
        }
    }
}

TEST_F(TextureReaders, KtxSixteenBitChainLoadsToItsLastLevel)
{
    TextureFileInfo stored;
    stored.keepAsStored = true;
    std::unique_ptr<Texture> texture(loadBytes(sixteenBitChain().bytes(), stored));
    ASSERT_TRUE(texture);
    // The 5- and 6-bit channels are either 0 or full, and full scale expands to 255, so exact
    // comparison works. The format has no alpha, which GL reads back as 255.
    EXPECT_EQ(readRGBA8(*texture, GL_TEXTURE_2D, 1), (std::vector<unsigned char>{0, 0, 255, 255}));
    EXPECT_EQ(readRGBA8(*texture, GL_TEXTURE_2D, 0),
              (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
}

TEST(KtxHeaders, AnEmptyPairHasNoRawKeyOrValue)
{
    // An empty pair last in the block: its bytes would start where the block ends.
    KTX file = twoByTwo();
    // The lengths include the terminating NUL, so the first pair fills 4 bytes and raw access can
    // be used as a C string. The second pair has size 0.
    file.metadata = {{QByteArray("a", 2), QByteArray("b", 2)}, {QByteArray(), QByteArray()}};
    const QByteArray bytes = file.bytes();
    KTXReader reader(new RawMemory(handOver(bytes), quint64(bytes.size())), QStringLiteral("pairs"));
    ASSERT_TRUE(reader.valid());
    ASSERT_EQ(reader.numMetadataEntries(), 2u);
    EXPECT_STREQ(reader.rawKey(0), "a");
    EXPECT_STREQ(reader.rawValue(0), "b");
    // Raw access answers null here, so callers must test it before using it as a string. The
    // QString accessors give an empty string instead.
    EXPECT_EQ(reader.rawKey(1), nullptr);
    EXPECT_EQ(reader.rawValue(1), nullptr);
    EXPECT_TRUE(reader.key(1).isEmpty());
    EXPECT_TRUE(reader.value(1).isEmpty());
}

TEST(KtxHeaders, IdentifierByteOrderAndMetadataAreChecked)
{
    // No GL fixture is used here, so the recognisers are registered by the test before it calls
    // identify().
    RegisterBuiltInTextureRecognisers();
    KTX pairs = twoByTwo();
    // A 14-byte key plus NUL and an 8-byte value with its NUL: 23 bytes, one padding byte.
    pairs.metadata = {{QByteArray("KTXorientation", 15), QByteArray("S=r,T=u", 8)}};
    std::unique_ptr<TextureLoader> loader = identify(pairs.bytes());
    ASSERT_TRUE(loader);
    EXPECT_TRUE(loader->valid());
    ASSERT_EQ(loader->numMetadataEntries(), 1u);
    EXPECT_EQ(loader->key(0), QStringLiteral("KTXorientation"));
    EXPECT_EQ(loader->value(0), QStringLiteral("S=r,T=u"));

    KTX shortBlock = pairs;
    // A pair takes 4 bytes of size, 23 of content and 1 of padding. With 27 declared, the pair
    // runs past the end of its block and the file must be invalid.
    shortBlock.keyValueSizeAdjust = -1; // 27 bytes declared for a 28-byte pair
    loader = identify(shortBlock.bytes());
    ASSERT_TRUE(loader);
    EXPECT_FALSE(loader->valid());

    QByteArray badOrder = twoByTwo().bytes();
    // Byte 12 is the first after the identifier and belongs to the byte-order word. Starting with
    // 5 it matches neither order, so the file is recognised as KTX but not valid.
    badOrder[12] = char(0x05);
    loader = identify(badOrder);
    ASSERT_TRUE(loader);
    EXPECT_FALSE(loader->valid());

    QByteArray badIdentifier = twoByTwo().bytes();
    // This byte lies inside the 12-byte identifier, so the file is not recognised at all and there
    // is no loader to ask.
    badIdentifier[5] = '2';
    EXPECT_FALSE(identify(badIdentifier)) << "no reader accepts it";

    KTX array = twoByTwo();
    // An array file is parsed and described correctly; it is turned down later, when it is loaded.
    array.arrayElements = 4;
    loader = identify(array.bytes());
    ASSERT_TRUE(loader);
    EXPECT_TRUE(loader->isArrayTexture());
}

TEST_F(TextureReaders, KtxRefusalsAreReported)
{
    struct Row
    {
        const char *name;
        std::uint32_t arrayElements, faces;
        const char *message;
    };
    const Row rows[] = {
        {"array", 4, 1, "Array textures not supported yet, sorry!"},
        {"cube-map array", 4, 6, "Cubemap arrays not supported yet, sorry!"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        KTX file = twoByTwo();
        file.arrayElements = row.arrayElements;
        file.faces = row.faces;
        // A fresh capture for each row, so a message from the previous file cannot satisfy the
        // count.
        MessageCapture capture;
        EXPECT_EQ(loadBytes(file.bytes()), nullptr);
        EXPECT_EQ(capture.count(QtWarningMsg, QString::fromLatin1(row.message)), 1);
    }

    KTX cut = twoByTwo();
    // The stated size agrees with the 8 bytes present, but the 2x2 level needs 16. The refusal
    // must come back as null with a warning and leave no GL error.
    cut.images = {QByteArray(8, '\x01')}; // half the texels of a 2x2 RGBA8 level
    MessageCapture capture;
    EXPECT_EQ(loadBytes(cut.bytes()), nullptr);
    EXPECT_EQ(capture.count(QtWarningMsg, "Texture test failed to load."), 1);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureReaders, KtxSrgbTakesTheNextFormat)
{
    if (!hasGLExtension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "no ETC2 formats";
    KTX file;
    // Compressed data has no type or format of its own, so KTX stores 0 for both and an element
    // size of 1.
    file.glType = 0;
    file.glTypeSize = 1;
    file.glFormat = 0;
    file.glInternalFormat = 0x9274; // GL_COMPRESSED_RGB8_ETC2
    file.glBaseInternalFormat = GL_RGB;
    file.width = 4;
    file.height = 4;
    // A 4x4 picture is one block in this format, and one block is 8 bytes.
    file.images = {QByteArray(8, '\0')};
    TextureFileInfo info;
    info.sRGB = true;
    info.keepAsStored = true;
    std::unique_ptr<Texture> texture(loadBytes(file.bytes(), info));
    ASSERT_TRUE(texture);
    // Asking for sRGB moves the stored linear format on by one, from 0x9274 to 0x9275; the blocks
    // themselves stay the same.
    EXPECT_EQ(texture->recordedInternalFormat(), 0x9275);
}

TEST_F(TextureReaders, HdrTexelsDecodeAndRowsFollowTheSign)
{
    // Six flat pixels, 3 wide and 2 high; the first is (128, 64, 32, 129).
    QByteArray pixels;
    // A channel is its mantissa times 2 to the power of (exponent - 136). With 129 that divides by
    // 128, so 128, 64 and 32 become 1, 0.5 and 0.25.
    for (int i = 0; i < 6; ++i)
        pixels.append(char(i == 0 ? 128 : 10 * i))
            .append(char(i == 0 ? 64 : 0))
            .append(char(i == 0 ? 32 : 0))
            .append(char(129));
    struct Row
    {
        const char *resolution;
        int firstFileRowLandsOn;
    };
    // With -Y the file runs from top to bottom, so its first row becomes the last texture row, 1.
    // With +Y it runs upwards and the first row stays at 0.
    const Row rows[] = {{"-Y 2 +X 3", 1}, {"+Y 2 +X 3", 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.resolution);
        std::unique_ptr<TextureLoader> loader = identify(hdr(row.resolution, pixels));
        ASSERT_TRUE(loader);
        ASSERT_TRUE(loader->valid());
        EXPECT_EQ(loader->width(), 3u);
        EXPECT_EQ(loader->height(), 2u);
        std::unique_ptr<Texture> texture(loader->load(TextureFileInfo()));
        ASSERT_TRUE(texture);
        const std::vector<float> texels = readRGBFloat(*texture);
        ASSERT_EQ(texels.size(), 18u);
        // A row is 3 pixels of 3 floats, so row 1 begins at float 9.
        const float *first = texels.data() + row.firstFileRowLandsOn * 9;
        EXPECT_FLOAT_EQ(first[0], 1.0f);
        EXPECT_FLOAT_EQ(first[1], 0.5f);
        EXPECT_FLOAT_EQ(first[2], 0.25f);
    }

    const unsigned char black[4] = {200, 100, 50, 0};
    float out[3] = {1, 1, 1};
    // The output starts at 1, so a conversion that leaves it untouched for exponent 0 would fail
    // the check.
    HDRReader::rgbeToFloat(black, out);
    EXPECT_EQ(out[0] + out[1] + out[2], 0.0f) << "exponent 0 is black";
}

TEST_F(TextureReaders, HdrSrgbTexelsAreMadeLinear)
{
    const QByteArray pixel("\x80\x40\x20\x81", 4); // (1, 0.5, 0.25)
    TextureFileInfo info;
    info.sRGB = true;
    std::unique_ptr<Texture> texture(loadBytes(hdr("-Y 1 +X 1", pixel), info));
    ASSERT_TRUE(texture);
    const std::vector<float> texels = readRGBFloat(*texture);
    ASSERT_EQ(texels.size(), 3u);
    const float expected[3] = {1.0f, 0.5f, 0.25f};
    for (int c = 0; c < 3; ++c) {
        // The power branch of the sRGB curve suffices, as all three values lie above its linear
        // part. 0.5 becomes about 0.214, 0.25 about 0.051, and 1 stays 1.
        const double linear = std::pow((expected[c] + 0.055) / 1.055, 2.4);
        EXPECT_NEAR(texels[size_t(c)], linear, 2e-3) << "channel " << c; // half-float storage
    }
}

TEST(HdrScanlines, RunLengthAndFlatRowsDecodeTheSame)
{
    const int width = 300;
    // Row 0 run-length encoded: red as runs of 127 + 127 and a literal stretch of
    // 46; green, blue and exponent as runs. Row 1 flat with the same pixels.
    QByteArray rle;
    // Two bytes of 2 mark a run-length encoded row, followed by the width with its high byte
    // first: 300 is 1 x 256 + 44.
    rle.append(char(2)).append(char(2)).append(char(width >> 8)).append(char(width & 0xFF));
    // A count above 128 is a run of count - 128 copies of the next byte, so 255 stands for 127.
    // Two such runs cover 254 pixels.
    rle.append(char(255)).append(char(100)).append(char(255)).append(char(100));
    // A count up to 128 announces that many literal bytes: 127 + 127 + 46 = 300.
    rle.append(char(46));
    for (int i = 0; i < 46; ++i)
        rle.append(char(i));
    for (int channel = 1; channel < 4; ++channel) {
        // Exponent 136 makes the scale factor 1, so the decoded floats equal the mantissas. Green
        // is 7 and blue 14, each as three runs of 100.
        const char value = channel == 3 ? char(136) : char(7 * channel);
        rle.append(char(128 + 100))
            .append(value)
            .append(char(128 + 100))
            .append(value)
            .append(char(128 + 100))
            .append(value);
    }
    QByteArray flat;
    for (int x = 0; x < width; ++x)
        flat.append(char(x < 254 ? 100 : x - 254)).append(char(7)).append(char(14)).append(char(136));
    // The encoding is chosen row by row, so one file may mix both. The flat row begins with 100
    // and 7 and cannot be taken for the run-length marker.
    const QByteArray bytes = hdr("-Y 2 +X 300", rle + flat);
    HDRReader reader(new RawMemory(handOver(bytes), quint64(bytes.size())), QStringLiteral("rle"));
    ASSERT_TRUE(reader.valid());
    MessageCapture capture;
    const std::vector<float> texels = reader.decode();
    // Any warning would mean that a row was taken as damaged, even if the texels happened to
    // agree.
    EXPECT_EQ(capture.messages().size(), 0) << capture.dump().toStdString();
    ASSERT_EQ(texels.size(), size_t(width * 2 * 3));
    for (int x = 0; x < width; ++x) {
        SCOPED_TRACE(x);
        // The file's first row is the texture's last.
        const float *rleTexel = texels.data() + (width + x) * 3;
        const float *flatTexel = texels.data() + x * 3;
        EXPECT_EQ(rleTexel[0], flatTexel[0]);
        EXPECT_EQ(rleTexel[1], flatTexel[1]);
        EXPECT_EQ(rleTexel[2], flatTexel[2]);
        // Stops at the first differing pixel, so one decoding error does not print hundreds of
        // failures.
        if (HasFailure())
            break;
    }
}

TEST(HdrScanlines, OldRunsRepeatThePreviousPixel)
{
    const int width = 300;
    auto quad = [](int r, int g, int b, int e) { return QByteArray(1, char(r)) + char(g) + char(b) + char(e); };
    // The old scheme writes a repeat as the pixel (1, 1, 1, n). Directly following repeats add
    // higher digits in base 256, so 43 and then 1 mean 43 + 256 = 299.
    auto repeat = [&](int n) { return quad(1, 1, 1, n); };
    const QByteArray a = quad(200, 10, 10, 129), b = quad(10, 200, 10, 130), c = quad(10, 10, 200, 131);
    // Row 0: a and 299 repeats (43 + 1 x 256); row 1: b, 9 repeats, c, 289 repeats
    // (33 + 256); row 2 opens with repeats of the last pixel of row 1.
    const QByteArray runs
        = a + repeat(43) + repeat(1) + b + repeat(9) + c + repeat(33) + repeat(1) + repeat(44) + repeat(1);
    QByteArray flat;
    for (int x = 0; x < width; ++x)
        flat.append(a);
    // Row 1 is b with its 9 repeats, 10 pixels in all, then c with 33 + 256 = 289 repeats: 10 +
    // 290 = 300.
    for (int x = 0; x < width; ++x)
        flat.append(x < 10 ? b : c);
    // Row 2 holds no pixel of its own in the encoded file: 44 + 256 = 300 repeats of c. The
    // previous pixel must therefore carry over from one row to the next.
    for (int x = 0; x < width; ++x)
        flat.append(c);
    const QByteArray oldFile = hdr("-Y 3 +X 300", runs), flatFile = hdr("-Y 3 +X 300", flat);
    HDRReader oldReader(new RawMemory(handOver(oldFile), quint64(oldFile.size())), QStringLiteral("old"));
    HDRReader flatReader(new RawMemory(handOver(flatFile), quint64(flatFile.size())), QStringLiteral("flat"));
    ASSERT_TRUE(oldReader.valid());
    ASSERT_TRUE(flatReader.valid());
    const std::vector<float> decoded = oldReader.decode(), expected = flatReader.decode();
    ASSERT_EQ(decoded.size(), size_t(width * 3 * 3));
    EXPECT_EQ(decoded, expected);
    float first[3];
    HDRReader::rgbeToFloat(reinterpret_cast<const unsigned char *>(a.constData()), first);
    // The third texture row starts at float 2 x 300 x 3 = 1800. Its red is 200 / 128 = 1.5625,
    // from pixel a.
    EXPECT_EQ(decoded[size_t(2 * width * 3)], first[0]) << "the file's first row is the texture's last";
}

TEST(HdrScanlines, BadRowsAreReportedAndNothingOverflows)
{
    QByteArray overlong;
    overlong.append(char(2)).append(char(2)).append(char(1)).append(char(44)); // width 300
    // Three runs of 127 start at 0, 127 and 254. The third would end at 381, past the 300 pixels
    // of the row, so it must not be written.
    overlong.append(char(255)).append(char(1)).append(char(255)).append(char(1)).append(char(255)).append(char(1));
    const QByteArray bytes = hdr("-Y 1 +X 300", overlong);
    HDRReader reader(new RawMemory(handOver(bytes), quint64(bytes.size())), QStringLiteral("bad"));
    ASSERT_TRUE(reader.valid());
    MessageCapture capture;
    // A damaged row does not shrink the result: 300 pixels x 1 row x 3 channels are returned all
    // the same.
    EXPECT_EQ(reader.decode().size(), 900u);
    EXPECT_EQ(capture.count(QtWarningMsg, "Bad scanline: RLE run starting at 254 ends at 381, but width is only 300"),
              1)
        << capture.dump().toStdString();

    QByteArray wrongWidth;
    // The row states a width of 4 while the header says 5.
    wrongWidth.append(char(2)).append(char(2)).append(char(0)).append(char(4));
    wrongWidth.append(QByteArray(64, '\x01'));
    const QByteArray second = hdr("-Y 1 +X 5", wrongWidth);
    HDRReader other(new RawMemory(handOver(second), quint64(second.size())), QStringLiteral("width"));
    // Drops the message of the first file, so the count below concerns the second alone.
    capture.clear();
    other.decode();
    EXPECT_EQ(capture.count(QtWarningMsg, "HDR format error: bad scanline width"), 1);
}

TEST(HdrHeaders, OnlyWellFormedHeadersAreValid)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        bool valid;
    };
    const QByteArray pixel("\x80\x40\x20\x81", 4);
    // The NUL row passes its length, 26, because the literal would otherwise end at the NUL. In
    // the last row 43 + 256 = 299 repeats need just 8 bytes, so the size check must not demand 4
    // bytes per pixel.
    const Row rows[] = {
        {"rgbe", hdr("-Y 1 +X 1", pixel), true},
        {"xyze", hdr("-Y 1 +X 1", pixel, "FORMAT=32-bit_rle_xyze\n"), true},
        {"no format line", hdr("-Y 1 +X 1", pixel, "# a comment\n"), true},
        {"exposure", hdr("-Y 1 +X 1", pixel, "FORMAT=32-bit_rle_rgbe\nEXPOSURE=2.0\n"), true},
        {"other format", hdr("-Y 1 +X 1", pixel, "FORMAT=32-bit_rle_abcd\n"), false},
        {"exposure not a number", hdr("-Y 1 +X 1", pixel, "EXPOSURE=bright\n"), false},
        {"both axes Y", hdr("-Y 1 +Y 1", pixel), false},
        {"axis Z", hdr("-Z 1 +X 1", pixel), false},
        {"ends in the header", QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"), false},
        {"NUL in the header", QByteArray("#?RADIANCE\nA\0B\n\n-Y 1 +X 1\n", 26) + pixel, false},
        {"empty picture", hdr("-Y 0 +X 5", pixel), false},
        {"too large", hdr("-Y 4000000000 +X 4000000000", pixel), false},
        // Declared sizes the bytes cannot hold are refused before anything is allocated.
        {"8192 x 8192 in a few bytes", hdr("-Y 8192 +X 8192", pixel + QByteArray(8, '\x01'), ""), false},
        {"8192 x 8192 without pixels", hdr("-Y 8192 +X 8192", QByteArray(), ""), false},
        {"rows of repeats only",
         hdr("-Y 2 +X 300", pixel + QByteArray("\x01\x01\x01\x2b\x01\x01\x01\x01", 8).repeated(2)), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HDRReader reader(new RawMemory(handOver(row.bytes), quint64(row.bytes.size())), QStringLiteral("h"));
        // No pixel is decoded here: valid() must reach its answer from the header and the number
        // of bytes that follow it.
        EXPECT_EQ(reader.valid(), row.valid);
    }
}

TEST(AstcHeaders, SizesBlocksAndFormatsAreChecked)
{
    struct Row
    {
        const char *name;
        int bx, by, bz;
        std::uint32_t x, y, z;
        int blocks;
        bool valid;
    };
    // Each side is divided by the block side and rounded up: 65 in blocks of 8 gives 9 columns.
    // The number of blocks must match exactly, neither fewer nor more. In the wrapping row 2^22 x
    // 2^22 = 2^44 blocks would be 0 in 32 bits.
    const Row rows[] = {
        {"64x64 in 8x8", 8, 8, 1, 64, 64, 1, 64, true},
        {"one block too few", 8, 8, 1, 64, 64, 1, 63, false},
        {"one block too many", 8, 8, 1, 64, 64, 1, 65, false},
        {"65 wide counts 9 columns", 8, 8, 1, 65, 8, 1, 9, true},
        {"block width 0", 0, 8, 1, 64, 64, 1, 64, false},
        {"block depth 0", 8, 8, 0, 64, 64, 1, 64, false},
        {"12x8 has no format", 12, 8, 1, 24, 8, 1, 2, false},
        {"two block layers", 4, 4, 1, 4, 4, 2, 2, false},
        {"sizes that wrap 32 bits", 4, 4, 1, 0xFFFFFF, 0xFFFFFF, 1, 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Every block takes 16 bytes whatever its footprint, so the data size depends on the block
        // count alone.
        const QByteArray bytes
            = astcHeader(row.bx, row.by, row.bz, row.x, row.y, row.z) + QByteArray(row.blocks * 16, '\0');
        ASTCReader reader(new RawMemory(handOver(bytes), quint64(bytes.size())), QStringLiteral("a"));
        EXPECT_EQ(reader.valid(), row.valid);
    }
    EXPECT_EQ(astcHeader(8, 8, 1, 64, 64, 1).size() + 64 * 16, 1040);
    EXPECT_EQ(ASTCReader::formatForBlock(6, 6, false), 0x93B4u);
    // The sRGB formats lie 0x20 above the linear ones: 0x93B4 + 0x20 = 0x93D4.
    EXPECT_EQ(ASTCReader::formatForBlock(6, 6, true), 0x93D4u);
    EXPECT_EQ(ASTCReader::formatForBlock(12, 12, false), 0x93BDu);
    // 0 means there is no format for that footprint. The table above has a file of this kind whose
    // size is right and which is refused for its blocks alone.
    EXPECT_EQ(ASTCReader::formatForBlock(12, 8, false), 0u);
}

TEST_F(TextureReaders, AstcUploadsAndDecodes)
{
    if (!hasGLExtension("GL_KHR_texture_compression_astc_ldr"))
        GTEST_SKIP() << "no ASTC LDR";
    QByteArray bytes = astcHeader(8, 8, 1, 64, 64, 1);
    for (int i = 0; i < 64; ++i)
        bytes.append(astcConstantBlock(65535, 32896, 0, 65535));
    ASSERT_EQ(bytes.size(), 1040);
    std::unique_ptr<Texture> texture(loadBytes(bytes));
    ASSERT_TRUE(texture);
    AutoBinder binder(texture.get());
    EXPECT_EQ(texture->width(0), 64);
    EXPECT_EQ(texture->internalFormat(0), 0x93B7);
    const std::vector<unsigned char> texels = readRGBA8(*texture);
    ASSERT_EQ(texels.size(), 64u * 64u * 4u);
    for (size_t i = 0; i < texels.size(); i += 4 * 97) {
        EXPECT_EQ(texels[i], 255);
        EXPECT_NEAR(texels[i + 1], 128, 1);
        EXPECT_EQ(texels[i + 2], 0);
        EXPECT_EQ(texels[i + 3], 255);
    }
}

TEST(TruncatedFiles, EveryPrefixOfAHeaderIsRefusedQuietly)
{
    RegisterBuiltInTextureRecognisers();
    KTX ktx = twoByTwo();
    ktx.metadata = {{QByteArray("key", 4), QByteArray("value", 6)}};
    const QByteArray files[] = {ktx.bytes(), hdr("-Y 1 +X 2", QByteArray(8, '\x40')),
                                astcHeader(4, 4, 1, 4, 4, 1) + astcConstantBlock(1, 2, 3, 4)};
    for (const QByteArray &file : files) {
        for (int length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(length);
            std::unique_ptr<TextureLoader> loader = identify(file.left(length));
            if (!loader)
                continue;
            // Recognised from its first bytes: cut short it must not pass for whole.
            if (loader->valid()) {
                EXPECT_TRUE(loader->is2DTexture());
                if (auto *ktxReader = dynamic_cast<KTXReader *>(loader.get())) {
                    QVector<KTXReader::Upload> uploads;
                    EXPECT_FALSE(ktxReader->planUploads(uploads));
                }
                if (auto *hdrReader = dynamic_cast<HDRReader *>(loader.get())) {
                    EXPECT_EQ(hdrReader->decode().size(), 6u);
                }
                EXPECT_EQ(dynamic_cast<ASTCReader *>(loader.get()), nullptr);
            }
        }
    }
}
