/*
 * Checks that mipmap levels are built with the right sizes and contents, in order, and that a
 * texture's state stays correct when generation is withdrawn, fails or follows eviction. A test
 * asks for levels with generateMipmap() and then either calls ensureBestQuality() or processes
 * events until the state is ready. Results are read back from OpenGL itself, not only from the
 * texture object. The provider is a singleton made anew for each test, so no queue carries over
 * from one to the next.
 */
#include "GLTestSupport.h"

#include "renderer/imageutils/ImageScaler.h"
#include "renderer/opengl/MipmapProvider.h"
#include "renderer/opengl/Texture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <qfloat16.h>

#include <vector>

using OpenGL::MipmapProvider;
using OpenGL::Texture;

namespace {

class MipmapProviderTest : public GLTest::GLFixture
{
protected:
    void SetUp() override
    {
        GLTest::GLFixture::SetUp();
        MipmapProvider::CreateSingleton();
    }
    void TearDown() override
    {
        // The reverse of SetUp(): the provider goes while the OpenGL fixture is still in place.
        MipmapProvider::DestroySingleton();
        GLTest::GLFixture::TearDown();
    }

    // OpenGL reports zero width and height for a level that has no image, so QSize(0, 0) means the
    // level does not exist.
    QSize levelSize(const Texture &texture, int level)
    {
        GLint width = 0;
        GLint height = 0;
        gl()->glBindTexture(GL_TEXTURE_2D, texture.textureID());
        gl()->glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        gl()->glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        gl()->glBindTexture(GL_TEXTURE_2D, 0);
        return QSize(width, height);
    }

    // Waits, processing events, until the worker has finished the texture.
    bool waitForReady(const Texture &texture)
    {
        // The 20 second limit turns a stuck worker into a failed test instead of a hang. The state
        // is read once more after the loop, so a texture finished in the last round still counts.
        QElapsedTimer timer;
        timer.start();
        while (texture.mipmapState() != OpenGL::MipmapStateReady && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return texture.mipmapState() == OpenGL::MipmapStateReady;
    }
};

} // namespace

TEST_F(MipmapProviderTest, LevelsHalveDownToOnePixelFromTheFullImage)
{
    const QImage image = GLTest::patternImage(1000, 300);
    Texture texture(QStringLiteral("chain"), image, true);
    texture.generateMipmap();
    texture.ensureBestQuality();
    ASSERT_EQ(texture.mipmapState(), OpenGL::MipmapStateReady);
    EXPECT_TRUE(texture.hasMipmap());
    // The total counts 1.666 times the 1,200,000 bytes of level 0, about 1,999,200.
    EXPECT_EQ(texture.memoryFootprintTotal(), quint64(1000u * 300u * 4u * 1.666));

    // Each side is halved and rounded down, 75 to 37 to 18, and never drops below 1. That is why
    // the height stays at 1 in the last two levels while the width goes from 3 to 1.
    const QSize expected[] = {{500, 150}, {250, 75}, {125, 37}, {62, 18}, {31, 9}, {15, 4}, {7, 2}, {3, 1}, {1, 1}};
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(levelSize(texture, level), expected[level - 1]);
    }
    GLint maxLevel = 0;
    gl()->glBindTexture(GL_TEXTURE_2D, texture.textureID());
    gl()->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 9);

    // Level 3 is the Lanczos scaling of level 0, not of level 2.
    QImage level3(125, 37, QImage::Format_ARGB32);
    // Rows of 125 * 4 = 500 bytes are already a multiple of 4, so OpenGL writes them just as
    // QImage lays them out.
    gl()->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl()->glGetTexImage(GL_TEXTURE_2D, 3, GL_BGRA, GL_UNSIGNED_BYTE, level3.bits());
    gl()->glBindTexture(GL_TEXTURE_2D, 0);
    // The texture holds the picture upside down, so the source is flipped vertically before
    // scaling. Scaling from level 2 would round twice and give other bytes.
    const QImage expectedLevel3
        = ImageUtils::ImageScaler::scaleQImageLanczos(image.mirrored(false, true), 125, 37, nullptr, nullptr);
    EXPECT_EQ(GLTest::differingPixels(expectedLevel3, level3), 0);
}

TEST_F(MipmapProviderTest, WorkerGeneratesInQueueOrderAndSignalsReady)
{
    std::vector<QString> ready;
    QObject receiver;
    // The queued connection runs the lambda when this thread processes events, so the vector is
    // never touched from the worker. The receiver is declared after the vector and so destroyed
    // first, which ends the connection while the vector still exists.
    QObject::connect(
        &MipmapProvider::Instance(), &MipmapProvider::mipmapReady, &receiver,
        [&](const OpenGL::TextureDataSP &texture) { ready.push_back(texture->name()); }, Qt::QueuedConnection);
    Texture a(QStringLiteral("A"), GLTest::patternImage(64, 64), true);
    Texture b(QStringLiteral("B"), GLTest::patternImage(32, 32), true);
    Texture c(QStringLiteral("C"), GLTest::patternImage(16, 16), true);
    a.generateMipmap();
    // If this were queued again, A would be listed twice.
    a.generateMipmap(); // queued once
    b.generateMipmap();
    c.generateMipmap();
    ASSERT_TRUE(waitForReady(a));
    ASSERT_TRUE(waitForReady(b));
    ASSERT_TRUE(waitForReady(c));
    QElapsedTimer timer;
    timer.start();
    // A texture can be ready before its queued signal has been delivered, so the events need a
    // wait of their own.
    while (ready.size() < 3 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ready, std::vector<QString>({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

TEST_F(MipmapProviderTest, WithdrawnGenerationLeavesTheTextureWithoutMipmaps)
{
    Texture texture(QStringLiteral("withdrawn"), GLTest::patternImage(512, 512), true);
    texture.generateMipmap();
    // Comes straight after the request, when the worker may or may not have started. The state
    // must be none in either case.
    texture.invalidateMipmap();
    EXPECT_EQ(texture.mipmapState(), OpenGL::MipmapStateNone);
    // And it can be asked again.
    texture.generateMipmap();
    texture.ensureBestQuality();
    EXPECT_EQ(texture.mipmapState(), OpenGL::MipmapStateReady);
}

// A texture one pixel wide gets no smaller levels but still has to end as ready, or code waiting
// for that state would wait for ever.
TEST_F(MipmapProviderTest, ThinTexturesEndReadyWithoutLevels)
{
    Texture texture(QStringLiteral("thin"), GLTest::patternImage(1, 256), true);
    texture.generateMipmap();
    texture.ensureBestQuality();
    EXPECT_EQ(texture.mipmapState(), OpenGL::MipmapStateReady);
    EXPECT_EQ(levelSize(texture, 1), QSize(0, 0));
}

TEST_F(MipmapProviderTest, HalfFloatTexturesGetLevelsInTheirOwnPixelSize)
{
    // Eight bytes per pixel: the levels are made in that format, not as
    // four-byte pixels.
    Texture texture(QStringLiteral("half"), 64, 32, 1, GL_RGBA16F, 0);
    std::vector<qfloat16> pixels(64 * 32 * 4);
    // Gives every pixel the colours 0.25, 0.75 and 1.25 with alpha 1. A flat picture survives any
    // normalised filter, and 1.25 would be lost if the levels passed through a format limited to
    // 1.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = qfloat16(i % 4 == 3 ? 1.0f : 0.25f + 0.5f * float(i % 4));
    texture.update(reinterpret_cast<const unsigned char *>(pixels.data()), 0, true);
    texture.generateMipmap();
    texture.ensureBestQuality();
    ASSERT_EQ(texture.mipmapState(), OpenGL::MipmapStateReady);
    EXPECT_EQ(levelSize(texture, 1), QSize(32, 16));
    // 32 halved six times would be 0, so the height is held at 1.
    EXPECT_EQ(levelSize(texture, 6), QSize(1, 1));
    float level2[16 * 8 * 4] = {};
    gl()->glBindTexture(GL_TEXTURE_2D, texture.textureID());
    gl()->glGetTexImage(GL_TEXTURE_2D, 2, GL_RGBA, GL_FLOAT, level2);
    gl()->glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_NEAR(level2[0], 0.25f, 1e-3f);
    EXPECT_NEAR(level2[1], 0.75f, 1e-3f);
    EXPECT_NEAR(level2[2], 1.25f, 1e-3f);
    EXPECT_NEAR(level2[3], 1.0f, 1e-3f);
}

TEST_F(MipmapProviderTest, FailedGenerationCanBeAskedAgain)
{
    Texture empty(QStringLiteral("empty"), 0, 0, 1, GL_RGBA8, 0);
    empty.generateMipmap();
    // There are no pixels to scale, so generation cannot succeed and the state has to return to
    // none, from which a new request is possible.
    empty.ensureBestQuality();
    // Not left generating for ever.
    EXPECT_EQ(empty.mipmapState(), OpenGL::MipmapStateNone);
}

TEST_F(MipmapProviderTest, EvictedTextureRebuildsItsLevelsWhenBack)
{
    Texture texture(QStringLiteral("evicted mipmaps"), GLTest::patternImage(64, 64), true);
    texture.generateMipmap();
    texture.ensureBestQuality();
    ASSERT_EQ(texture.mipmapState(), OpenGL::MipmapStateReady);
    // A limit of zero bytes forces the texture out of GPU memory. The state goes on reading ready
    // although the texture is relocated.
    Texture::ensureMemoryLimitsFullfiled(0);
    ASSERT_TRUE(texture.textureData()->isRelocated());
    EXPECT_EQ(texture.mipmapState(), OpenGL::MipmapStateReady);
    texture.lockInGpu();
    texture.ensureBestQuality();
    EXPECT_TRUE(waitForReady(texture));
    // Asks OpenGL for the size, because the state alone read ready even while the texture was
    // evicted.
    EXPECT_EQ(levelSize(texture, 1), QSize(32, 32));
    texture.unlockInGpu(false);
}
