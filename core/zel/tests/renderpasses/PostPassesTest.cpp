// Wireframe, FXAA, camera-space positions and ambient obscurance on real GL,
// against values computed here.
#include "MessageCapture.h"
#include "RenderPassTestSupport.h"

#include "gl/TextureManager.h"
#include "renderpasses/CameraSpaceZBufferRenderPass.h"
#include "renderpasses/DepthOfFieldRenderPass.h"
#include "renderpasses/FastApproximateAntiAliasingRenderPass.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/ScalableAmbientObscuranceRenderPass.h"
#include "renderpasses/WireframeRenderPass.h"

#include <QColor>
#include <QMatrix4x4>
#include <QRect>
#include <QVector2D>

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

std::unique_ptr<Texture> depthTexture(const std::vector<float> &depths, int width, int height)
{
    auto texture = std::make_unique<Texture>();
    texture->create2D(GL_TEXTURE_2D, GL_DEPTH_COMPONENT32F, width, height);
    AutoBinder binder(texture.get());
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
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

using PostPassesTest = RenderPassFixture;

// Left column red 1, the rest red 2; one blue step at the top right.
TEST_F(PostPassesTest, WireframeMarksPixelsByTheirDifferingNeighbours)
{
    std::vector<QVector4D> ids(16, QVector4D(2.0f, 0.0f, 0.0f, 0.0f));
    for (int y = 0; y < 4; ++y)
        ids[size_t(y * 4)] = QVector4D(0.9999f, 0.0f, 0.0f, 0.0f);
    ids[15] = QVector4D(1.9999f, 0.0f, 3.0f, 0.0f);
    const std::unique_ptr<Texture> texture = imageTexture(ids, 4, 4);
    WireframeRenderPass pass;
    pass.setInput(0, QRect(0, 0, 4, 4));
    pass.setInput(1, textureValue(texture.get()));
    pass.setInput(2, QColor(255, 255, 255, 255));
    pass.setNumOutputUsers(0, 1);
    pass.start(nullptr);
    const std::vector<QVector4D> wire = readAndRelease(pass.output(0));
    ASSERT_EQ(wire.size(), 16u);
    // Three neighbours in the left column differ.
    EXPECT_RGBA_NEAR(wire[size_t(1 * 4 + 1)], QVector4D(1, 1, 1, 1) * (3.0f / 8.0f), 1.0 / 255.0);
    // Same red, one neighbour of other blue.
    EXPECT_RGBA_NEAR(wire[size_t(2 * 4 + 2)], QVector4D(1, 1, 1, 1) * (0.33f / 8.0f), 1.0 / 255.0);
    // Inside a uniform region, nothing.
    EXPECT_RGBA_NEAR(wire[size_t(1 * 4 + 2)], QVector4D(), 1e-6);

    pass.setInput(1, QVariant());
    pass.start(nullptr);
    EXPECT_FALSE(pass.output(0).isValid());
}

// A shallow aliased edge: FXAA softens its hard steps, leaves flat areas as they
// are, keeps the frame's filters and never lowers alpha.
TEST_F(PostPassesTest, FxaaSoftensAnAliasedEdgeAndLeavesFlatAreas)
{
    const int size = 64;
    std::vector<QVector4D> pixels(size_t(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool above = float(y) > 20.0f + float(x) / 5.0f;
            pixels[size_t(y * size + x)] = above ? QVector4D(1, 1, 1, 1) : QVector4D(0, 0, 0, 1);
        }
    const std::unique_ptr<Texture> frame = imageTexture(pixels, size, size);
    FastApproximateAntiAliasingRenderPass pass;
    pass.setInput(0, QRect(0, 0, size, size));
    pass.setInput(1, textureValue(frame.get()));
    for (int i = 2; i < 6; ++i)
        pass.setInput(i, pass.defaultValue(i));
    pass.setNumOutputUsers(0, 1);
    pass.start(nullptr);
    const std::vector<QVector4D> out = readAndRelease(pass.output(0));
    ASSERT_EQ(out.size(), pixels.size());

    // Hard steps: vertical neighbours that jump by more than three quarters.
    const auto hardSteps = [size](const std::vector<QVector4D> &image) {
        int steps = 0;
        for (int y = 1; y < size; ++y)
            for (int x = 0; x < size; ++x)
                steps += std::abs(image[size_t(y * size + x)].y() - image[size_t((y - 1) * size + x)].y()) > 0.75f;
        return steps;
    };
    const int before = hardSteps(pixels);
    const int after = hardSteps(out);
    EXPECT_LT(after * 4, before * 3) << before << " hard steps before, " << after << " after";
    for (int y : {2, 5, 55, 60})
        for (int x = 0; x < size; x += 7) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            EXPECT_RGBA_NEAR(out[size_t(y * size + x)], pixels[size_t(y * size + x)], 1.0 / 255.0);
        }
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_GE(out[i].w(), pixels[i].w() - 1.0f / 255.0f);

    AutoBinder binder(frame.get());
    GLint minFilter = 0;
    zgl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_NEAREST);
}

// Depth 0 and 1 are the near and far points of each pixel's ray.
TEST_F(PostPassesTest, CameraSpacePositionsUnprojectTheDepth)
{
    QMatrix4x4 projection;
    projection.perspective(60.0f, 2.0f, 1.0f, 10.0f);
    const std::unique_ptr<Texture> depth = depthTexture({0.0f, 1.0f, 0.5f, 0.25f}, 2, 2);
    CameraSpaceZBufferRenderPass pass;
    pass.setInput(0, QRect(0, 0, 2, 2));
    pass.setInput(1, textureValue(depth.get()));
    pass.setInput(2, projection);
    pass.setNumOutputUsers(0, 1);
    pass.start(nullptr);
    const std::vector<QVector4D> positions = readAndRelease(pass.output(0));
    const float depths[4] = {0.0f, 1.0f, 0.5f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        const QVector4D ndc(float(i % 2) - 0.5f, float(i / 2) - 0.5f, 2.0f * depths[i] - 1.0f, 1.0f);
        QVector4D p = projection.inverted() * ndc;
        p /= p.w();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(positions[size_t(i)][c], p[c], 2e-3 * std::max(1.0f, std::abs(p[c]))) << i << ":" << c;
    }
}

// A floor facing the camera meeting a wall that rises towards it: pixels by the
// crease darken, the open floor keeps full visibility.
TEST_F(PostPassesTest, AmbientObscuranceDarkensACornerAndLeavesAPlane)
{
    const int size = 64;
    QMatrix4x4 projection;
    projection.perspective(60.0f, 1.0f, 1.0f, 10.0f);
    std::vector<float> depths(size_t(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / size * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f) / size * 2.0f - 1.0f;
            const float a = u / projection(0, 0);
            // Distance along the ray to the floor z = -4, or to the wall z = -4 + 1.5 x.
            const float t = a > 0.0f ? 4.0f / (1.0f + 1.5f * a) : 4.0f;
            const QVector4D clip = projection * QVector4D(t * a, t * v / projection(1, 1), -t, 1.0f);
            depths[size_t(y * size + x)] = 0.5f * clip.z() / clip.w() + 0.5f;
        }
    const std::unique_ptr<Texture> depth = depthTexture(depths, size, size);
    ScalableAmbientObscuranceRenderPass pass;
    pass.setInput(0, QRect(0, 0, size, size));
    pass.setInput(1, projection);
    pass.setInput(2, QMatrix4x4());
    pass.setInput(3, 1.0f);
    pass.setInput(4, 10.0f);
    pass.setInput(5, textureValue(depth.get()));
    pass.setInput(6, 0.6f);
    for (int i : {7, 8, 11, 12, 13, 14})
        pass.setInput(i, pass.defaultValue(i));
    pass.setNumOutputUsers(0, 1);
    pass.start(nullptr);
    if (pass.errorCode() != 0) {
        // Without GLSL 4.00 the pass says so instead of handing on an undrawn image.
        EXPECT_FALSE(openGlVersionSupported(4, 0));
        GTEST_SKIP() << "this context has no GLSL 4.00";
    }
    const std::vector<QVector4D> visibility = readAndRelease(pass.output(0));
    ASSERT_EQ(visibility.size(), size_t(size * size));
    const int row = size / 2;
    // The open floor, well away from the crease at the centre column.
    for (int x = 4; x < 16; ++x)
        EXPECT_NEAR(visibility[size_t(row * size + x)].x(), 1.0f, 1.0 / 255.0) << x;
    float darkest = 1.0f;
    for (int x = size / 2 - 3; x < size / 2; ++x)
        darkest = std::min(darkest, visibility[size_t(row * size + x)].x());
    EXPECT_LT(darkest, 0.9f);

    // The program is built: the normal processing can no longer change.
    MessageCapture capture;
    pass.setNormalProcessing(ScalableAmbientObscuranceRenderPass::NormalsTransposeInverse);
    EXPECT_EQ(capture.count(QtCriticalMsg, QStringLiteral("Assertion 'NULL == _shaderProgram' failed: Do not set the "
                                                          "normal processing once a shader has been created.")),
              1);
}

// Auto focus on the right half: it stays sharp, the far left half blurs; the
// frame's filters are as they were.
TEST_F(PostPassesTest, DepthOfFieldBlursOnlyWhatIsOutOfFocus)
{
    const int size = 16;
    std::vector<QVector4D> checker(size_t(size * size));
    std::vector<float> depths(size_t(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            checker[size_t(y * size + x)] = ((x + y) % 2) ? QVector4D(1, 1, 1, 1) : QVector4D(0, 0, 0, 1);
            depths[size_t(y * size + x)] = x < size / 2 ? 0.999f : 0.9f;
        }
    const std::unique_ptr<Texture> frame = imageTexture(checker, size, size);
    const std::unique_ptr<Texture> depth = depthTexture(depths, size, size);
    DepthOfFieldRenderPass pass;
    pass.setInput(0, QRect(0, 0, size, size));
    pass.setInput(1, textureValue(frame.get()));
    pass.setInput(2, textureValue(depth.get()));
    pass.setInput(4, 50.0f);
    pass.setInput(5, 2.0f);
    pass.setInput(6, true);
    pass.setInput(7, QVector2D(0.75f, 0.5f));
    pass.start(nullptr);
    const std::vector<QVector4D> out = readTexture(portTexture(pass.output(0)));
    ASSERT_EQ(out.size(), checker.size());
    for (int x = size / 2 + 2; x < size - 2; ++x)
        EXPECT_RGBA_NEAR(out[size_t(8 * size + x)], checker[size_t(8 * size + x)], 1e-6);
    float change = 0.0f;
    for (int x = 2; x < size / 2 - 2; ++x)
        change += std::abs(out[size_t(8 * size + x)].x() - checker[size_t(8 * size + x)].x());
    EXPECT_GT(change, 1.0f);

    AutoBinder binder(frame.get());
    GLint magFilter = 0;
    zgl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(magFilter, GL_NEAREST);

    // Without focal length nothing blurs.
    pass.setInput(4, 0.0f);
    pass.setInput(6, false);
    pass.start(nullptr);
    const std::vector<QVector4D> sharp = readTexture(portTexture(pass.output(0)));
    for (size_t i = 0; i < sharp.size(); ++i)
        ASSERT_NEAR(sharp[i].x(), checker[i].x(), 1e-6) << i;
}
