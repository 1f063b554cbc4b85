// Camera jitter and the luminance average on real GL, against values computed here.
#include "RenderPassTestSupport.h"

#include "gl/FramebufferObject.h"
#include "renderpasses/CameraJitterPass.h"
#include "renderpasses/GradientRenderPass.h"
#include "renderpasses/LuminanceAverageRenderPass.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/TextureLoaderRenderPass.h"
#include "renderpasses/TextureToScreenRenderPass.h"

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QRect>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

using namespace Oberline::Zel;

namespace {

enum JitterPorts
{
    JViewport = 0,
    JProjection,
    JCamera,
    JReset,
    JMode
};

// The jitter in pixels that the output projection carries over the input one.
QVector2D jitterOf(const CameraJitterPass &pass, const QMatrix4x4 &projection, int width, int height)
{
    const QMatrix4x4 jittered = pass.output(0).value<QMatrix4x4>();
    const QMatrix4x4 translation = jittered * projection.inverted();
    return QVector2D(translation(0, 3) * float(width) / 2.0f, translation(1, 3) * float(height) / 2.0f);
}

QMatrix4x4 perspective()
{
    QMatrix4x4 m;
    m.perspective(50.0f, 2.0f, 0.1f, 100.0f);
    return m;
}

std::unique_ptr<Texture> imageTexture(const std::vector<QVector4D> &pixels, int width, int height)
{
    auto texture = std::make_unique<Texture>();
    texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, width, height);
    AutoBinder binder(texture.get());
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
    return texture;
}

double luminanceOf(const QVector4D &c)
{
    return 0.2126 * double(c.x()) + 0.7152 * double(c.y()) + 0.0722 * double(c.z());
}

} // namespace

using ImagePassesTest = RenderPassFixture;

// With its defaults the pass restarts every frame and alternates the table.
TEST_F(ImagePassesTest, JitterDefaultsAlternateTheTwoTableEntries)
{
    CameraJitterPass pass;
    const QMatrix4x4 projection = perspective();
    pass.setInput(JViewport, QRect(0, 0, 200, 100));
    pass.setInput(JProjection, projection);
    const QVector2D table[2] = {{0.25f, -0.25f}, {-0.25f, 0.25f}};
    for (int frame = 0; frame < 4; ++frame) {
        pass.setInput(JReset, pass.defaultValue(JReset));
        pass.setInput(JMode, pass.defaultValue(JMode));
        pass.start(nullptr);
        EXPECT_EQ(pass.output(1).toInt(), frame % 2);
        const QVector2D jitter = jitterOf(pass, projection, 200, 100);
        EXPECT_NEAR(jitter.x(), table[frame % 2].x(), 1e-4);
        EXPECT_NEAR(jitter.y(), table[frame % 2].y(), 1e-4);
    }
}

// Random mode on a still view: three plain frames, thirty jittered by at most
// half a pixel (rand() scaled by RAND_MAX, whatever it is here), then plain again.
TEST_F(ImagePassesTest, RandomJitterStaysWithinHalfAPixelForThirtyFrames)
{
    CameraJitterPass pass;
    const QMatrix4x4 projection = perspective();
    const int width = 1920;
    const int height = 1080;
    pass.setInput(JViewport, QRect(0, 0, width, height));
    pass.setInput(JProjection, projection);
    pass.setInput(JReset, false);
    pass.setInput(JMode, 1);
    std::srand(7);
    int moved = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        pass.start(nullptr);
        EXPECT_EQ(pass.output(1).toInt(), -1);
        const QVector2D jitter = jitterOf(pass, projection, width, height);
        if (frame < 4 || frame >= 34) {
            EXPECT_EQ(pass.output(0).value<QMatrix4x4>(), projection);
            continue;
        }
        EXPECT_LE(std::abs(jitter.x()), 0.5f + 1e-3f);
        EXPECT_LE(std::abs(jitter.y()), 0.5f + 1e-3f);
        moved += jitter.lengthSquared() > 0.0f ? 1 : 0;
    }
    EXPECT_GE(moved, 29);

    // A moved camera restarts the sequence: plain frames again.
    QMatrix4x4 camera;
    camera.translate(0, 0, -1);
    pass.setInput(JCamera, camera);
    pass.start(nullptr);
    EXPECT_EQ(pass.output(0).value<QMatrix4x4>(), projection);

    // Held in reset, random mode never jitters.
    pass.setInput(JReset, true);
    for (int frame = 0; frame < 10; ++frame) {
        pass.start(nullptr);
        EXPECT_EQ(pass.output(0).value<QMatrix4x4>(), projection);
    }
}

// A uniform colour on 1920 x 1080 (first-stage step 8 x 4.5) is measured as that
// colour, and an uneven image as its plain mean.
TEST_F(ImagePassesTest, LuminanceAverageIsThePlainMean)
{
    struct Case
    {
        int width, height;
        bool uniform;
    };
    for (const Case &c : {Case{1920, 1080, true}, Case{200, 130, false}, Case{64, 64, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        std::vector<QVector4D> pixels(size_t(c.width * c.height));
        double sum[4] = {0, 0, 0, 0};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const QVector4D p = c.uniform ? QVector4D(0.3f, 0.6f, 0.9f, 1.0f)
                                              : QVector4D(float(x) / c.width, float(y * y) / (c.height * c.height),
                                                          float((x * 7 + y * 3) % 11) / 10.0f, 1.0f);
                pixels[size_t(y * c.width + x)] = p;
                for (int k = 0; k < 4; ++k)
                    sum[k] += double(p[k]);
            }
        const double n = double(c.width) * double(c.height);
        const QVector4D mean(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), float(sum[3] / n));
        std::unique_ptr<Texture> input = imageTexture(pixels, c.width, c.height);
        LuminanceAverageRenderPass pass;
        pass.setInput(0, QRect(0, 0, c.width, c.height));
        pass.setInput(1, textureValue(input.get()));
        pass.start(nullptr);
        ASSERT_EQ(pass.errorCode(), 0u);
        const std::vector<QVector4D> result = readTexture(portTexture(pass.output(0)));
        ASSERT_EQ(result.size(), 1u);
        // The float sums of 57,600 texels round at about 1e-4 of their size.
        EXPECT_RGBA_NEAR(result[0], mean, 1e-3);
        EXPECT_NEAR(pass.output(1).toFloat(), luminanceOf(mean), 1e-3);
        EXPECT_EQ(pass.output(1).userType(), int(QMetaType::Float));
    }
}

TEST_F(ImagePassesTest, LuminanceAverageWithoutInputIsBlack)
{
    LuminanceAverageRenderPass pass;
    pass.setInput(0, QRect(0, 0, 64, 32));
    pass.start(nullptr);
    EXPECT_RGBA_NEAR(readTexture(portTexture(pass.output(0)))[0], QVector4D(), 1e-6);
    EXPECT_EQ(pass.output(1).toFloat(), 0.0f);
    // No viewport at all: no intermediate to reduce into, still black.
    pass.setInput(0, QVariant());
    pass.start(nullptr);
    EXPECT_EQ(pass.output(1).toFloat(), 0.0f);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

// Rows at texture coordinate 0.5 (one row) or 0.25 and 0.75 (two rows) of the
// way from the bottom colour to the top one; no bottom colour fills with the
// top colour, opaque.
TEST_F(ImagePassesTest, GradientRowsFollowTheMixOfTheTwoColours)
{
    const QColor top(255, 0, 51, 255);
    const QColor bottom(0, 102, 204, 128);
    const QVector4D t(1.0f, 0.0f, 0.2f, 1.0f);
    const QVector4D b(0.0f, 0.4f, 0.8f, 128.0f / 255.0f);
    GradientRenderPass pass;
    pass.setInput(1, top);
    pass.setInput(2, bottom);
    for (int height : {1, 2}) {
        pass.setInput(0, QRect(0, 0, 3, height));
        pass.start(nullptr);
        ASSERT_EQ(pass.errorCode(), 0u);
        const std::vector<QVector4D> frame = readTexture(portTexture(pass.output(0)));
        ASSERT_EQ(frame.size(), size_t(3 * height));
        for (int row = 0; row < height; ++row) {
            const float f = height == 1 ? 0.5f : (row == 0 ? 0.25f : 0.75f);
            for (int x = 0; x < 3; ++x)
                EXPECT_RGBA_NEAR(frame[size_t(row * 3 + x)], b + (t - b) * f, 1e-5);
        }
    }
    Texture *kept = portTexture(pass.output(0));
    pass.setInput(1, QColor(255, 0, 0, 0));
    pass.setInput(2, QVariant());
    pass.start(nullptr);
    EXPECT_EQ(portTexture(pass.output(0)), kept) << "same size, same texture";
    for (const QVector4D &pixel : readTexture(kept))
        EXPECT_RGBA_NEAR(pixel, QVector4D(1, 0, 0, 1), 1e-6);
    pass.setInput(0, QRect(0, 0, 5, 5));
    pass.start(nullptr);
    EXPECT_EQ(readTexture(portTexture(pass.output(0))).size(), 25u);
}

// The file's first row lands at the bottom, grey pixels keep their value, and a
// path that is not an image gives opaque white; a repeated path loads nothing.
TEST_F(ImagePassesTest, TextureLoaderUploadsTheImageFlipped)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage grey(2, 2, QImage::Format_Grayscale8);
    grey.setPixel(0, 0, qRgb(0, 0, 0));
    grey.setPixel(1, 0, qRgb(51, 51, 51));
    grey.setPixel(0, 1, qRgb(204, 204, 204));
    grey.setPixel(1, 1, qRgb(255, 255, 255));
    const QString path = folder.filePath(QStringLiteral("grey.png"));
    ASSERT_TRUE(grey.save(path));

    TextureLoaderRenderPass pass;
    pass.setInput(0, path);
    pass.start(nullptr);
    Texture *loaded = portTexture(pass.output(0));
    std::vector<QVector4D> texels = readTexture(loaded);
    ASSERT_EQ(texels.size(), 4u);
    const float expected[4] = {0.8f, 1.0f, 0.0f, 0.2f};
    for (int i = 0; i < 4; ++i)
        EXPECT_RGBA_NEAR(texels[size_t(i)], QVector4D(expected[i], expected[i], expected[i], 1.0f), 1.0 / 255.0);

    pass.setInput(0, QString(path));
    pass.start(nullptr);
    EXPECT_EQ(portTexture(pass.output(0)), loaded) << "the same path loads nothing";

    for (const QString &unreadable : {folder.path(), folder.filePath(QStringLiteral("missing.png"))}) {
        pass.setInput(0, unreadable);
        pass.start(nullptr);
        texels = readTexture(portTexture(pass.output(0)));
        ASSERT_EQ(texels.size(), 1u);
        EXPECT_RGBA_NEAR(texels[0], QVector4D(1, 1, 1, 1), 1e-6);
    }
    // Back to the image: the output shows it again.
    pass.setInput(0, path);
    pass.start(nullptr);
    EXPECT_EQ(readTexture(portTexture(pass.output(0))).size(), 4u);
}

// Supersampled, each output pixel is the mean of its 3 x 3 block; blitted, the
// viewport's size is copied from the texture's origin to the viewport's place.
TEST_F(ImagePassesTest, TextureToScreenAveragesBlocksOrBlitsFromTheOrigin)
{
    std::vector<QVector4D> pixels(12 * 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            pixels[size_t(y * 12 + x)] = QVector4D(float(x) / 12.0f, float(y) / 9.0f, float((x + y) % 3) / 2.0f, 1.0f);
    std::unique_ptr<Texture> source = imageTexture(pixels, 12, 9);
    FramebufferObject window;
    auto *windowTexture = new Texture(nullptr);
    windowTexture->create2D(GL_TEXTURE_2D, GL_RGBA32F, 4, 3);
    {
        AutoBinder binder(&window);
        window.attach(windowTexture, GL_COLOR_ATTACHMENT0, 0);
    }

    TextureToScreenRenderPass pass;
    pass.setInput(0, QRect(0, 0, 4, 3));
    pass.setInput(1, textureValue(source.get()));
    pass.setInput(2, true);
    {
        AutoBinder binder(&window);
        window.setDrawBuffers();
        pass.start(nullptr);
    }
    std::vector<QVector4D> shown = readTexture(windowTexture);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            QVector4D mean;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    mean += pixels[size_t((3 * y + j) * 12 + 3 * x + i)] / 9.0f;
            EXPECT_RGBA_NEAR(shown[size_t(y * 4 + x)], mean, 1e-5);
        }

    // Blit mode into a target texture: the viewport at (1, 1), 2 x 1 in size.
    std::unique_ptr<Texture> target = imageTexture(std::vector<QVector4D>(4 * 3, QVector4D(0, 0, 0, 0)), 4, 3);
    pass.setInput(0, QRect(1, 1, 2, 1));
    pass.setInput(2, false);
    pass.setInput(4, textureValue(target.get()));
    pass.start(nullptr);
    shown = readTexture(target.get());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const bool inside = y == 1 && (x == 1 || x == 2);
            EXPECT_RGBA_NEAR(shown[size_t(y * 4 + x)], inside ? pixels[size_t(x - 1)] : QVector4D(), 1e-6);
        }
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
    {
        AutoBinder binder(&window);
        delete window.detach(GL_COLOR_ATTACHMENT0);
    }
}
