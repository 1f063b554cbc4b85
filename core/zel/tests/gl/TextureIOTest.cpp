// Texture formats, the reader registry, the QImage path and the GPU conversions,
// with texels read back from a real driver.
#include "GLTestSupport.h"
#include "TextureFileBuilders.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/KTXReader.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureFormat.h"
#include "gl/TextureIO.h"
#include "gl/TextureProcessing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Reads level 0 with the bottom row first. The -1 fill makes a failed read stand out from real
// texels. Any format other than GL_RGBA is sized for three channels, so a one or two channel
// format would leave the tail at -1.
std::vector<float> readFloats(Texture &texture, GLenum format = GL_RGBA)
{
    AutoBinder binder(&texture);
    const int w = texture.width(0), h = texture.height(0);
    const int channels = format == GL_RGBA ? 4 : 3;
    std::vector<float> texels(size_t(qMax(0, w * h * channels)), -1.0f);
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, format, GL_FLOAT, texels.data());
    return texels;
}

// The driver converts to 8 bit channels on the way out, so this also works for textures stored as
// floats. Texel (x, y) starts at byte (y * w + x) * 4.
std::vector<unsigned char> readBytes(Texture &texture)
{
    AutoBinder binder(&texture);
    const int w = texture.width(0), h = texture.height(0);
    std::vector<unsigned char> texels(size_t(qMax(0, w * h * 4)), 0);
    // Rows are packed without padding, as the size of the vector assumes. The setting is context
    // state and stays in force after this returns.
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// A float texture of the given RGBA texels, w x h.
Texture *floatTexture(int w, int h, const std::vector<float> &texels)
{
    // The caller owns the result. It is a raw pointer because the conversions take a Texture *&
    // and may put another texture in its place.
    auto *texture = new Texture(nullptr);
    texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, w, h);
    // glTexSubImage2D writes to the bound texture and needs storage that already exists, so
    // create2D and this binder both come first.
    AutoBinder binder(texture);
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, texels.data());
    return texture;
}

double srgbToLinear(double c)
{
    return std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

TEST(TextureFormats, TablesAnswerEveryValueAndFallBack)
{
    struct Row
    {
        TextureFormat format;
        int internal, sized, external, type;
        const char *name;
    };
    // The spaces in the names count: short names are padded to eight characters, while the longer
    // DEPTH32F_STENCIL8 is not cut. The last two rows use values without an entry of their own and
    // expect the RGBA answers with GL_FLOAT, not an error.
    const Row rows[] = {
        {R, GL_RED, GL_R8, GL_RED, GL_UNSIGNED_BYTE, "R       "},
        {RGBA16F, GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_FLOAT, "RGBA16F "},
        {RG16I, GL_RG16I, GL_RG16I, GL_RG_INTEGER, GL_SHORT, "RG16I   "},
        {RGBA32I, GL_RGBA32I, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, "RGBA32I "},
        {DEPTH32F, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, "DEPTH32F"},
        {DEPTH32F_STENCIL8, GL_DEPTH32F_STENCIL8, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
         "DEPTH32F_STENCIL8"},
        {TextureFormat(23), GL_RGBA, GL_RGBA8, GL_RGBA, GL_FLOAT, "RGBA    "},
        {TextureFormat(-1), GL_RGBA, GL_RGBA8, GL_RGBA, GL_FLOAT, "RGBA    "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.format));
        EXPECT_EQ(InternalFormat(row.format), row.internal);
        EXPECT_EQ(SizedInternalFormat(row.format), row.sized);
        EXPECT_EQ(ExternalFormat(row.format), row.external);
        EXPECT_EQ(ExternalType(row.format), row.type);
        EXPECT_STREQ(TextureFormatName(row.format), row.name);
    }
}

TEST(BakedImages, NamesCarryTheMarker)
{
    // Only the last suffix is replaced, so the dot inside photo.large survives.
    EXPECT_EQ(GetBakedImagePath(QStringLiteral("a/b/photo.large.png"), QStringLiteral(".ktx")),
              QStringLiteral("a/b/photo.large[baked].ktx"));
    EXPECT_TRUE(IsBakedImagePath(QStringLiteral("a/b/photo.large[baked].ktx")));
    EXPECT_FALSE(IsBakedImagePath(QStringLiteral("a/b/photo.large.png")));
    // The marker is matched with its case, so [BAKED] does not count.
    EXPECT_FALSE(IsBakedImagePath(QStringLiteral("a/b/photo[BAKED].ktx")));
}

using TextureLoading = GLFixture;

TEST_F(TextureLoading, SuffixPicksTheReaderButContentDecides)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TextureFiles::KTX ktx;
    ktx.width = 1;
    ktx.height = 1;
    // One RGBA texel, 4 bytes, is the whole image; the builder's defaults already describe
    // GL_RGBA8 with one face and one level.
    ktx.images = {QByteArray("\x10\x20\x30\x40", 4)};
    // The first name checks that the suffix is matched without regard to case. The second has a
    // suffix that misleads, so the KTX reader can only be found from the content.
    for (const char *name : {"image.KTX", "photo.png"}) {
        SCOPED_TRACE(name);
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ktx.bytes());
        // Closing flushes the bytes to disk; the loader opens the file by name and could otherwise
        // see it empty.
        file.close();
        std::unique_ptr<TextureLoader> loader(IdentifyTextureFromFile(file.fileName()));
        ASSERT_TRUE(loader);
        EXPECT_NE(dynamic_cast<KTXReader *>(loader.get()), nullptr);
    }

    // A real PNG: refused by every reader, then read by Qt with its bottom row first.
    QImage picture(2, 2, QImage::Format_ARGB32);
    // QImage counts rows from the top, so y = 0 is the red row here, while row 0 of a GL texture
    // is the bottom one.
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(0, 1, qRgba(0, 0, 255, 255));
    picture.setPixel(1, 1, qRgba(0, 0, 255, 255));
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(png));
    EXPECT_EQ(IdentifyTextureFromFile(png), nullptr);
    std::unique_ptr<Texture> texture(LoadTextureFromFile(png, TextureFileInfo()));
    ASSERT_TRUE(texture);
    const std::vector<unsigned char> texels = readBytes(*texture);
    EXPECT_EQ(std::vector<unsigned char>(texels.begin(), texels.begin() + 4),
              (std::vector<unsigned char>{0, 0, 255, 255}))
        << "texture row 0 is the picture's bottom row";
    // Byte 8 is where the second row starts, 2 texels of 4 bytes each, and it holds the red top
    // row of the picture.
    EXPECT_EQ(std::vector<unsigned char>(texels.begin() + 8, texels.begin() + 12),
              (std::vector<unsigned char>{255, 0, 0, 255}));
    AutoBinder binder(texture.get());
    GLint maxLevel = -1;
    zgl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 4);

    // The same bytes from memory: no Qt fallback there.
    QFile pngFile(png);
    ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = pngFile.readAll();
    MessageCapture capture;
    // The loader gets its own block from new[], which is not deleted here although the load
    // returns null.
    EXPECT_EQ(LoadTextureFromMemory(TextureFiles::handOver(bytes), quint64(bytes.size()), TextureFileInfo()), nullptr);
    EXPECT_EQ(capture.count(QtDebugMsg, "Unable to recognise the file format for texture data '<unnamed>'"), 1);

    EXPECT_EQ(LoadTextureFromFile(dir.path(), TextureFileInfo()), nullptr);
    EXPECT_EQ(LoadTextureFromFile(dir.filePath(QStringLiteral("missing.png")), TextureFileInfo()), nullptr);
    // The capture started before the memory load, and the count covers both calls above: a
    // directory is reported as not found just like a missing file.
    EXPECT_EQ(capture.count(QtWarningMsg, "not found"), 2);

    // Recognised but broken: no other reader is tried.
    QByteArray broken = ktx.bytes();
    // Byte 12 follows the 12 byte identifier and is the first byte of the endianness word, so
    // 0x04030201 turns into 0x04030207. The identifier stays intact, which lets the file be
    // recognised and then fail.
    broken[12] = char(0x07);
    const QString brokenPath = dir.filePath(QStringLiteral("broken.ktx"));
    QFile brokenFile(brokenPath);
    ASSERT_TRUE(brokenFile.open(QIODevice::WriteOnly));
    brokenFile.write(broken);
    brokenFile.close();
    EXPECT_EQ(LoadTextureFromFile(brokenPath, TextureFileInfo()), nullptr);
    EXPECT_EQ(capture.count(QtDebugMsg, "Data appears invalid for texture file"), 1);
}

TEST_F(TextureLoading, ColourTexturesAndByteOrder)
{
    std::unique_ptr<Texture> red(MakeColorTexture(QColor(255, 0, 0)));
    ASSERT_TRUE(red);
    EXPECT_EQ(readBytes(*red), (std::vector<unsigned char>{255, 0, 0, 255}));

    // A 32-bit image in R, G, B, A byte order must not come out with red and blue swapped.
    QImage rgba(1, 1, QImage::Format_RGBA8888);
    // Four different values, so that any swapped pair of channels shows: red and blue exchanged
    // would read 30, 20, 10, 40. Alpha below 255 also shows that the colour is not premultiplied
    // on the way.
    rgba.setPixelColor(0, 0, QColor(10, 20, 30, 40));
    std::unique_ptr<Texture> texture(QImageToTexture(rgba, false, TextureFileInfo()));
    EXPECT_EQ(readBytes(*texture), (std::vector<unsigned char>{10, 20, 30, 40}));

    TextureFileInfo srgb;
    srgb.sRGB = true;
    std::unique_ptr<Texture> encoded(QImageToTexture(rgba, false, srgb));
    EXPECT_EQ(encoded->recordedInternalFormat(), GL_SRGB8_ALPHA8);
}

using TextureConversions = GLFixture;

TEST_F(TextureConversions, FormulasHoldOnEveryTexel)
{
    // Two texels with alpha 1.0 and 0.5. Premultiplying leaves the first unchanged and halves the
    // colours of the second, 1.0 to 0.5 and 0.75 to 0.375, so using the wrong texel's alpha would
    // be noticed.
    const std::vector<float> source = {0.0f, 0.25f, 0.5f, 1.0f, 1.0f, 0.75f, 0.2f, 0.5f};
    struct Row
    {
        const char *name;
        bool (*apply)(Texture *&);
        double (*expected)(double value, double alpha);
    };
    // The sRGB rows expect the pure power curve down to 0, without a linear part near black: 0
    // becomes about 0.0008 in one direction and -0.055 in the other. The negative value survives
    // only in a float texture.
    const Row rows[] = {
        {"sRGB to linear", &SrgbToLinear, [](double c, double) { return std::pow((c + 0.055) / 1.055, 2.4); }},
        {"linear to sRGB", &LinearToSrgb, [](double c, double) { return 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }},
        {"premultiply", &Premultiply, [](double c, double a) { return c * a; }},
        {"range 0.25..0.75", [](Texture *&t) { return RemapColorRange(t, 0.25f, 0.75f); },
         [](double c, double) { return c * 0.5 + 0.25; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Texture *texture = floatTexture(2, 1, source);
        ASSERT_TRUE(row.apply(texture));
        // Ownership is taken after the conversion, because apply may replace the pointer; a
        // unique_ptr made earlier would hold the old texture.
        std::unique_ptr<Texture> owned(texture);
        EXPECT_EQ(texture->recordedInternalFormat(), GL_RGBA32F);
        const std::vector<float> result = readFloats(*texture);
        ASSERT_EQ(result.size(), 8u);
        for (int t = 0; t < 2; ++t)
            for (int c = 0; c < 4; ++c) {
                const double alpha = source[size_t(t * 4 + 3)];
                const double input = source[size_t(t * 4 + c)];
                // Alpha passes through unchanged in each conversion; only the three colour
                // channels follow the formula.
                const double want = c == 3 ? input : row.expected(input, alpha);
                EXPECT_NEAR(result[size_t(t * 4 + c)], want, 1e-5) << "texel " << t << " channel " << c;
            }
    }

    // There and back again.
    Texture *texture = floatTexture(2, 1, source);
    // Both steps use the same power curve, so they cancel even at 0, which passes through about
    // 0.0008 on the way. Colours may drift by rounding, but alpha is compared exactly.
    ASSERT_TRUE(SrgbToLinear(texture));
    ASSERT_TRUE(LinearToSrgb(texture));
    std::unique_ptr<Texture> owned(texture);
    const std::vector<float> back = readFloats(*texture);
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_NEAR(back[i], source[i], 1e-5) << i;
    EXPECT_EQ(back[3], source[3]);
    Q_UNUSED(&srgbToLinear);
}

TEST_F(TextureConversions, FlipsOnly2DImagesAndSkipsNoOps)
{
    // Bottom row red, top row blue.
    const std::vector<float> rows = {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    Texture *texture = floatTexture(2, 2, rows);
    Texture *before = texture;
    // The range 0 to 1 maps each value to itself, so no pass is run. False therefore means that
    // the texture was not replaced, which is not necessarily an error.
    EXPECT_FALSE(RemapColorRange(texture, 0.0f, 1.0f));
    EXPECT_EQ(texture, before) << "nothing to do";
    ASSERT_TRUE(FlipY(texture));
    // A conversion that did run hands back a different object. The old pointer is only compared
    // here and must not be used to reach the texture.
    EXPECT_NE(texture, before);
    std::unique_ptr<Texture> owned(texture);
    const std::vector<float> flipped = readFloats(*texture);
    // Index 2 is the blue channel of the first texel; index 8 is the red channel of the first
    // texel in the second row, after 2 texels of 4 floats.
    EXPECT_EQ(flipped[2], 1.0f) << "bottom row is blue now";
    EXPECT_EQ(flipped[8], 1.0f) << "top row is red now";

    Texture *none = nullptr;
    EXPECT_FALSE(FlipY(none));
    EXPECT_FALSE(SrgbToLinear(none));

    auto *cube = new Texture(nullptr);
    // Setting the target is enough for this test: the conversions refuse the cube map without it
    // having any storage.
    cube->setTarget(GL_TEXTURE_CUBE_MAP);
    Texture *cubeBefore = cube;
    EXPECT_FALSE(FlipY(cube));
    MessageCapture capture;
    EXPECT_FALSE(RemapColorRange(cube, 0.5f, 1.0f));
    EXPECT_EQ(capture.count(QtWarningMsg, "RemapColorRange converts 2D textures only"), 1);
    EXPECT_EQ(cube, cubeBefore) << "kept as it was";
    // A refused texture stays with the caller, so it has to be deleted here.
    delete cube;
}

TEST_F(TextureConversions, CompressedSourcesComeBackUncompressed)
{
    if (!hasGLExtension("GL_KHR_texture_compression_astc_ldr"))
        GTEST_SKIP() << "no ASTC LDR";
    // A 4 x 4 image with 4 x 4 blocks needs exactly one block, and a constant colour makes each
    // texel pure green.
    QByteArray bytes = TextureFiles::astcHeader(4, 4, 1, 4, 4, 1) + TextureFiles::astcConstantBlock(0, 65535, 0, 65535);
    TextureFileInfo info;
    info.lowValue = 0.0f;
    // A high value below 1 makes the loader remap the colours. Full green becomes 1.0 * 0.5 = 0.5,
    // or 127.5 of 255, which may be read as 127 or 128; hence the tolerance of 1.
    info.highValue = 0.5f;
    std::unique_ptr<Texture> texture(
        LoadTextureFromMemory(TextureFiles::handOver(bytes), quint64(bytes.size()), info, QStringLiteral("astc")));
    ASSERT_TRUE(texture);
    AutoBinder binder(texture.get());
    EXPECT_EQ(texture->internalFormat(0), GL_RGBA);
    // Starts at 1 so that a query that writes nothing fails the check below.
    GLint compressed = 1;
    zgl::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    EXPECT_EQ(compressed, 0);
    const std::vector<unsigned char> texels = readBytes(*texture);
    EXPECT_NEAR(texels[1], 128, 1) << "green remapped to half";
}

TEST_F(TextureConversions, ShaderBuildFailuresAreReported)
{
    // One capture serves both failures because their messages differ: source that does not compile
    // and a file that does not exist each return null and log one warning of their own.
    MessageCapture capture;
    EXPECT_EQ(MakeTextureShaderFromString(QStringLiteral("#version 150\nnot glsl\n")), nullptr);
    EXPECT_EQ(capture.count(QtWarningMsg, "shader program failed to compile:"), 1);
    EXPECT_EQ(MakeTextureShaderFromFile(QStringLiteral("NoSuchStage.frag")), nullptr);
    EXPECT_EQ(capture.count(QtWarningMsg, "Couldn't find shader source file 'NoSuchStage.frag'"), 1);
}
