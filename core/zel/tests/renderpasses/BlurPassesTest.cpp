// The blur family on real GL: the merged Gaussian kernel, a one-pixel line
// blurred to the kernel's values, and the glow and stencil-blend combinations.
#include "RenderPassTestSupport.h"

#include "gl/TextureManager.h"
#include "renderpasses/BlurAndCombineRenderPass.h"
#include "renderpasses/GaussianBlurRenderPass.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/StencilBlurAndBlendRenderPass.h"

#include <QRect>

#include <cmath>

using namespace Oberline::Zel;

namespace {

std::unique_ptr<Texture> imageTexture(const std::vector<QVector4D> &pixels, int width, int height)
{
    auto texture = std::make_unique<Texture>();
    texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, width, height);
    AutoBinder binder(texture.get());
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
    return texture;
}

std::vector<QVector4D> readAndRelease(const QVariant &output)
{
    Texture *texture = portTexture(output);
    std::vector<QVector4D> pixels = readTexture(texture);
    TextureManager::Instance().releaseTempTextureRef(texture, 1);
    return pixels;
}

} // namespace

using BlurPassesTest = RenderPassFixture;

// Sigma 2, extent 3: seven raw taps merged into four, and a one-texel column
// comes out as the raw normalised Gaussian at each distance from it.
TEST_F(BlurPassesTest, GaussianBlurOfALineGivesTheKernel)
{
    const int width = 31;
    const int height = 3;
    const int line = 15;
    std::vector<QVector4D> pixels(size_t(width * height), QVector4D(0, 0, 0, 1));
    for (int y = 0; y < height; ++y)
        pixels[size_t(y * width + line)] = QVector4D(1, 1, 1, 1);
    const std::unique_ptr<Texture> input = imageTexture(pixels, width, height);

    GaussianBlurRenderPass blur;
    blur.setInput(0, QRect(0, 0, width, height));
    blur.setInput(1, textureValue(input.get()));
    blur.setInput(2, blur.defaultValue(2));
    blur.setInput(3, blur.defaultValue(3));
    blur.setInput(5, blur.defaultValue(5));
    blur.setNumOutputUsers(0, 1);
    blur.start(nullptr);

    const float weights[4] = {0.19967f, 0.29732f, 0.09186f, 0.01099f};
    const float offsets[4] = {0.0f, 1.4073f, 3.2942f, 5.2018f};
    ASSERT_EQ(blur.blurWeights().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(blur.blurWeights()[i], weights[i], 1e-5);
        EXPECT_NEAR(blur.blurOffsets()[i], offsets[i], 1e-4);
    }

    const std::vector<QVector4D> out = readAndRelease(blur.output(0));
    ASSERT_EQ(out.size(), pixels.size());
    for (int d = 0; d <= 8; ++d) {
        SCOPED_TRACE(testing::Message() << "distance " << d);
        // Taps 0 to 6 of the raw kernel; beyond it nothing reaches.
        const float expected = d <= 6 ? weights[0] * std::exp(-float(d * d) / (2.0f * 2.0001f * 2.0001f)) : 0.0f;
        for (int side : {-1, 1}) {
            EXPECT_NEAR(out[size_t(width + line + side * d)].x(), expected, 2e-3);
        }
    }
}

TEST_F(BlurPassesTest, GaussianBlurOfRadiusOneOrLessPassesTheInputOn)
{
    const std::unique_ptr<Texture> input = imageTexture({QVector4D(1, 0, 0, 1)}, 1, 1);
    GaussianBlurRenderPass blur;
    blur.setInput(0, QRect(0, 0, 1, 1));
    blur.setInput(1, textureValue(input.get()));
    blur.setInput(2, 1.0f);
    blur.setInput(3, 1.0f);
    blur.start(nullptr);
    EXPECT_EQ(portTexture(blur.output(0)), input.get());
}

// A constant bright frame blurs to itself: the glow adds amount squared times
// it; amount 0 hands the normal frame on. The stencil blend adds covered parts
// blurred and transparent ones as they are.
TEST_F(BlurPassesTest, GlowAndStencilBlendAddTheBlurToTheFrame)
{
    const int width = 8;
    const int height = 16;
    const std::unique_ptr<Texture> normal = imageTexture(
        std::vector<QVector4D>(size_t(width * height), QVector4D(0.1f, 0.2f, 0.3f, 1.0f)), width, height);
    const std::unique_ptr<Texture> bright = imageTexture(
        std::vector<QVector4D>(size_t(width * height), QVector4D(0.4f, 0.4f, 0.2f, 1.0f)), width, height);

    BlurAndCombineRenderPass glow;
    glow.setInput(0, QRect(0, 0, width, height));
    glow.setInput(1, textureValue(normal.get()));
    glow.setInput(2, 2.0f);
    glow.setInput(5, textureValue(bright.get()));
    glow.setNumOutputUsers(0, 1);
    glow.start(nullptr);
    EXPECT_EQ(portTexture(glow.output(0)), normal.get()) << "no amount, no glow";

    glow.setInput(3, 0.1f);
    glow.setInput(4, 0.5f);
    glow.start(nullptr);
    for (const QVector4D &pixel : readAndRelease(glow.output(0)))
        EXPECT_RGBA_NEAR(pixel, QVector4D(0.1f, 0.2f, 0.3f, 1.0f) + 0.25f * QVector4D(0.4f, 0.4f, 0.2f, 1.0f), 3e-3);
    // Above the threshold nothing glows.
    glow.setInput(3, 0.9f);
    glow.start(nullptr);
    for (const QVector4D &pixel : readAndRelease(glow.output(0)))
        EXPECT_RGBA_NEAR(pixel, QVector4D(0.1f, 0.2f, 0.3f, 1.0f), 3e-3);

    std::vector<QVector4D> covered(size_t(width * height), QVector4D(0.4f, 0.4f, 0.2f, 1.0f));
    // The bottom row is uncovered: alpha 0, added as it is.
    for (int x = 0; x < width; ++x)
        covered[size_t(x)] = QVector4D(0.5f, 0.0f, 0.0f, 0.0f);
    const std::unique_ptr<Texture> partly = imageTexture(covered, width, height);
    StencilBlurAndBlendRenderPass blend;
    blend.setInput(0, QRect(0, 0, width, height));
    blend.setInput(1, textureValue(normal.get()));
    blend.setInput(2, 2.0f);
    blend.setInput(3, textureValue(partly.get()));
    blend.setNumOutputUsers(0, 1);
    blend.start(nullptr);
    const std::vector<QVector4D> out = readAndRelease(blend.output(0));
    EXPECT_RGBA_NEAR(out[0], QVector4D(0.6f, 0.2f, 0.3f, 1.0f), 3e-3);
    // Far from the uncovered row: the blur of a constant is that constant.
    EXPECT_RGBA_NEAR(out[size_t(12 * width + 4)], QVector4D(0.5f, 0.6f, 0.5f, 2.0f), 3e-3);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}
