/*
 * Exercises the cache of derived textures kept by TextureManager, and the conversion of half-float
 * textures to sRGB images. A recipe describes how a texture was derived; its hash finds the cache
 * entry and its comparison confirms the match. Texture::scale goes through this cache, and entries
 * disappear when their source texture goes. The cache limit comes from an environment variable, so
 * the fixture removes that variable and recomputes the limits after each test.
 */
#include "GLTestSupport.h"

#include "renderer/imageutils/ImageScaler.h"
#include "renderer/opengl/TextureManager.h"
#include "renderer/opengl/TexturePixels.h"

#include "base/Colors.h"

#include "LogRecorder.h"

#include <qfloat16.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using OpenGL::ScaledTextureRecipe;
using OpenGL::Texture;
using OpenGL::TextureManager;
using OpenGL::TextureRecipe;

namespace {

// Another kind of recipe whose hash is chosen by the test.
struct FixedHashRecipe : public TextureRecipe
{
    explicit FixedHashRecipe(quint64 hash)
        : hash(hash)
    {
    }
    // Returns a new object that the caller owns; the texture handle is copied along with the hash.
    TextureRecipe *clone() const override { return new FixedHashRecipe(*this); }
    quint64 getHash() const override { return hash; }
    bool operator==(const TextureRecipe &other) const override
    {
        // The cast gives null for another kind of recipe, so an equal hash alone does not make two
        // recipes equal.
        const auto *fixed = dynamic_cast<const FixedHashRecipe *>(&other);
        return fixed && fixed->hash == hash;
    }
    quint64 hash;
};

class TextureManagerTest : public GLTest::GLFixture
{
protected:
    void SetUp() override
    {
        // The GL fixture comes first, so the manager is created with GL already set up; TearDown
        // goes the other way round.
        GLTest::GLFixture::SetUp();
        TextureManager::CreateSingleton();
    }
    void TearDown() override
    {
        TextureManager::DestroySingleton();
        // A test may have set a tiny budget. Unsetting the variable and computing the limits anew
        // keeps it from reaching the tests that follow.
        unsetenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB");
        Texture::updateTextureCacheMaxSize();
        GLTest::GLFixture::TearDown();
    }
    TextureManager &manager() { return TextureManager::Instance(); }
};

} // namespace

TEST(TextureRecipe, ScaledRecipesHashTheirInputsAndCompareByThem)
{
    const ScaledTextureRecipe recipe(7, 256, 128);
    // Source id, width and height are packed as 7 * 2^32 + 256 * 2^16 + 128 = 30064771072 +
    // 16777216 + 128. The literal pins the value and the next line pins the formula.
    EXPECT_EQ(recipe.getHash(), 30081548416ull);
    EXPECT_EQ(recipe.getHash(), 7ull * (1ull << 32) + 256u * 65536u + 128u);

    ScaledTextureRecipe same(7, 256, 128);
    same.texture = Texture(); // textures are not compared
    EXPECT_TRUE(recipe == same);
    EXPECT_FALSE(recipe != same);
    EXPECT_TRUE(recipe != ScaledTextureRecipe(7, 256, 129));
    // Same hash but another type: the comparison has to fail from both sides, since either recipe
    // may be on the left.
    const FixedHashRecipe other(recipe.getHash());
    EXPECT_FALSE(recipe == other);
    EXPECT_FALSE(other == recipe);

    // clone() hands over ownership, and the copy is compared through the base class, as a cache
    // that stores recipes by base pointer would do.
    std::unique_ptr<TextureRecipe> copy(recipe.clone());
    EXPECT_TRUE(*copy == recipe);
}

TEST_F(TextureManagerTest, CacheSizeIsHalfTheRamBudget)
{
    HueloomTest::LogRecorder log("OpenGL.TextureManager");
    setenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB", "8192", 1);
    manager().updateTextureCacheMaxSize();
    // Half of 8192 MB is 4294967296 bytes, and the limit counts units of 256 bytes: 4294967296 /
    // 256 = 16777216. Such units keep the number within an int.
    EXPECT_EQ(manager().cacheMaxCost(), 16777216);
    EXPECT_EQ(log.count("Max textures RAM cache size: 4096MB"), 1);

    Texture texture(QStringLiteral("costed"), 1024, 1024);
    // 1024 * 1024 * 4 bytes are 16384 units of 256, plus one, so that even a tiny texture has a
    // cost.
    EXPECT_EQ(TextureManager::textureCost(texture), 16385);
}

TEST_F(TextureManagerTest, ScaledCopiesAreCachedUntilTheirSourceGoes)
{
    const QImage image = GLTest::patternImage(64, 48);
    // Held by pointer so that the source can be destroyed in the middle of the test.
    auto source = std::make_unique<Texture>(QStringLiteral("source"), image, true);
    Texture other(QStringLiteral("other"), GLTest::patternImage(32, 32), true);

    const Texture scaled = source->scale(20, 12, false);
    ASSERT_TRUE(scaled.isValid());
    EXPECT_EQ(scaled.size(), QSize(20, 12));
    EXPECT_EQ(scaled.name(), QStringLiteral("source_scaled"));
    // The scaled texture has to match the CPU Lanczos scaler pixel for pixel.
    const QImage expected = ImageUtils::ImageScaler::scaleQImageLanczos(image, 20, 12, nullptr, nullptr);
    EXPECT_EQ(GLTest::differingPixels(expected, scaled.toImage(false)), 0);
    // Asking for the same size again returns the same texture data, not an equal copy.
    EXPECT_EQ(source->scale(20, 12, false), scaled);
    const Texture otherScaled = other.scale(8, 8, false);
    EXPECT_EQ(manager().cacheCount(), 2);

    // Built while the source still exists, because its id is part of the key and is needed after
    // the source has gone.
    const ScaledTextureRecipe recipe(source->textureID(), 20, 12);
    EXPECT_EQ(manager().cachedTexture(recipe), scaled);
    source.reset();
    // Destroying the source drops the entries made from it, even though the handle "scaled" still
    // keeps that texture alive; the entry of the other source stays.
    EXPECT_TRUE(manager().cachedTexture(recipe).isNull());
    EXPECT_EQ(manager().cachedTexture(ScaledTextureRecipe(other.textureID(), 8, 8)), otherScaled);

    manager().clearTextureCache();
    EXPECT_EQ(manager().cacheCount(), 0);
    EXPECT_EQ(manager().cacheTotalCost(), 0);
    // The scaled texture itself lives on with its handle.
    EXPECT_EQ(otherScaled.width(), 8);
}

TEST_F(TextureManagerTest, TooLargeTexturesAndCollisionsAreNotHandedOut)
{
    HueloomTest::LogRecorder log("OpenGL.TextureManager");
    setenv("HUELOOM_TEXTURE_RAM_CACHE_SIZE_MB", "1", 1);
    manager().updateTextureCacheMaxSize();
    // 1 MB halved is 524288 bytes, or 2048 units.
    ASSERT_EQ(manager().cacheMaxCost(), 2048);

    FixedHashRecipe large(1);
    large.texture = Texture(QStringLiteral("large"), 1024, 1024);
    // Its cost of 16385 exceeds the whole limit of 2048, so the insert leaves nothing behind to be
    // found.
    manager().insertTextureToCache(large);
    EXPECT_TRUE(manager().cachedTexture(large).isNull());

    // The hash that ScaledTextureRecipe(7, 256, 128) computes, chosen to force a collision.
    FixedHashRecipe small(30081548416ull);
    small.texture = Texture(QStringLiteral("small"), 4, 4);
    manager().insertTextureToCache(small);
    EXPECT_EQ(manager().cachedTexture(small), small.texture);
    // A scaled recipe with the same hash gets nothing.
    EXPECT_TRUE(manager().cachedTexture(ScaledTextureRecipe(7, 256, 128)).isNull());
    EXPECT_EQ(log.count("We have different textures with same hash: other texture name: small"), 1);
}

TEST_F(TextureManagerTest, ScalingAnEmptySourceGivesNoCopy)
{
    // This texture has data but no pixels, while Texture() below has no data at all; both lead to
    // a null result, and no entry is stored for them.
    Texture empty(QStringLiteral("empty"), 0, 0, 1, GL_RGBA8, 0);
    EXPECT_TRUE(empty.scale(16, 16, false).isNull());
    EXPECT_TRUE(manager().scaleTexture(Texture(), 16, 16, false).isNull());
    EXPECT_EQ(manager().cacheCount(), 0);
}

// A 3D render is a half-float texture: its codes must be the formula's for
// every one of the 65536 values a channel can hold, in each channel, with
// the rows the right way up, for either alpha form; a picture as large as a
// 3D view is coded in parts of rows, the last part shorter.
TEST_F(TextureManagerTest, HalfFloatPicturesGetTheFormulasCodesForEveryValue)
{
    // The first size has 512 * 128 = 65536 pixels, one for each half-float value. The second has
    // an odd width and is large enough for the coding in parts.
    for (const QSize size : {QSize(512, 128), QSize(1001, 777)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        const int width = size.width();
        const int height = size.height();
        std::vector<quint16> bits(size_t(width) * size_t(height) * 4u);
        for (size_t pixel = 0; pixel < size_t(width) * size_t(height); ++pixel)
            for (size_t channel = 0; channel < 4; ++channel)
                bits[pixel * 4u + channel] = quint16(pixel * 7u + channel * 16411u);
        Texture texture(QStringLiteral("render"), width, height, 1, GL_RGBA16F, 0);
        texture.update(reinterpret_cast<const unsigned char *>(bits.data()), 0, true);
        ASSERT_EQ(texture.type(), unsigned(GL_HALF_FLOAT));

        // Scales to 0..255, rounds and clamps, because halves also reach below 0 and above 1.
        const auto code = [](float value) { return qBound(0, int(std::lround(value * 255.0f)), 255); };
        const std::vector<float> floats = OpenGL::textureFloatsTopFirst(texture);
        ASSERT_EQ(floats.size(), bits.size());
        for (const bool premultiplied : {false, true}) {
            SCOPED_TRACE(premultiplied);
            const QImage coded = OpenGL::sRgbCodedImage(texture, premultiplied);
            ASSERT_EQ(coded.size(), QSize(width, height));
            // The flag selects the image format; the codes expected below are the same for both
            // forms.
            EXPECT_EQ(coded.format(), premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
            int differing = 0;
            for (int y = 0; y < height; ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(coded.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    const float *f = &floats[(size_t(y) * size_t(width) + size_t(x)) * 4u];
                    const Hueloom::Colors::Float::Rgba c
                        = Hueloom::Colors::Float::linearToSRgb({f[0], f[1], f[2], f[3]});
                    // Alpha is coded straight from the stored float, without the sRGB curve.
                    if (line[x] != qRgba(code(c.r), code(c.g), code(c.b), code(f[3])))
                        ++differing;
                }
            }
            EXPECT_EQ(differing, 0);
        }
        // The bottom row in GL holds the first values uploaded.
        const QImage coded = OpenGL::sRgbCodedImage(texture, false);
        qfloat16 first;
        // bits[3] is the alpha of the first pixel: 3 * 16411 = 49233, or 0xC051, a half of about
        // -2.16, which the clamp turns into 0.
        std::memcpy(static_cast<void *>(&first), &bits[3], sizeof(quint16));
        EXPECT_EQ(qAlpha(coded.pixel(0, height - 1)), code(float(first)));
    }
}
