// The primitive builder's bundle drawn through the G-buffer pass on real GL.
#include "RenderPassTestSupport.h"

#include "gl/DrawBuffers.h"
#include "renderpasses/GBufferRenderPass.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/PrimitiveBuilderRenderPass.h"

#include <QMatrix4x4>
#include <QRect>

using namespace Oberline::Zel;

namespace {

struct GBufferFrame
{
    std::vector<QVector4D> normals;
    std::vector<QVector4D> coords;
    std::vector<QVector4D> ids;
};

GBufferFrame drawThroughGBuffer(PrimitiveBuilderRenderPass &builder, int size, const QMatrix4x4 &projection,
                                const QMatrix4x4 &camera)
{
    builder.start(nullptr);
    GBufferRenderPass gbuffer;
    gbuffer.setInput(0, QRect(0, 0, size, size));
    gbuffer.setInput(1, projection);
    gbuffer.setInput(2, camera);
    gbuffer.setInput(3, builder.output(0));
    zgl::glClearColor(0, 0, 0, 0);
    gbuffer.start(nullptr);
    return {readTexture(portTexture(gbuffer.output(0))), readTexture(portTexture(gbuffer.output(1))),
            readTexture(portTexture(gbuffer.output(3)))};
}

} // namespace

using PrimitiveBuilderTest = RenderPassFixture;

TEST_F(PrimitiveBuilderTest, PublishesNothingBeforeAPrimitiveIsAdded)
{
    PrimitiveBuilderRenderPass builder;
    builder.start(nullptr);
    EXPECT_EQ(portDrawBuffers(builder.output(0)), nullptr);
}

TEST_F(PrimitiveBuilderTest, TwoCubesMakeOneBundleWithACommandEach)
{
    PrimitiveBuilderRenderPass builder;
    builder.addCube(1.0f, QVector3D());
    builder.addCube(2.0f, QVector3D(3, 0, 0));
    builder.start(nullptr);
    DrawBuffers *bundle = portDrawBuffers(builder.output(0));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->numIndexes(), 72);
    EXPECT_EQ(bundle->indexType(), unsigned(GL_UNSIGNED_INT));
    EXPECT_EQ(bundle->numDrawCommands(), 2);

    builder.setUseIndirectDrawCommands(false);
    builder.start(nullptr);
    bundle = portDrawBuffers(builder.output(0));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->numIndexes(), 72);
    EXPECT_EQ(bundle->numDrawCommands(), 0);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

// A copy or an assigned builder keeps the primitives and builds a bundle of
// its own; the built one keeps publishing its own after the others are gone.
TEST_F(PrimitiveBuilderTest, CopiesBuildBundlesOfTheirOwn)
{
    PrimitiveBuilderRenderPass builder;
    builder.addCube(1.0f, QVector3D());
    builder.start(nullptr);
    DrawBuffers *built = portDrawBuffers(builder.output(0));
    ASSERT_NE(built, nullptr);
    {
        PrimitiveBuilderRenderPass copy(builder);
        PrimitiveBuilderRenderPass assigned;
        assigned = builder;
        for (PrimitiveBuilderRenderPass *other : {&copy, &assigned}) {
            SCOPED_TRACE(other == &copy ? "copy" : "assigned");
            other->start(nullptr);
            DrawBuffers *own = portDrawBuffers(other->output(0));
            ASSERT_NE(own, nullptr);
            EXPECT_NE(own, built);
            EXPECT_EQ(own->numIndexes(), 36);
        }
    }
    builder.start(nullptr);
    EXPECT_EQ(portDrawBuffers(builder.output(0)), built);
    EXPECT_EQ(built->numIndexes(), 36);
}

// A unit cube seen from (0, 0, 3): the centre pixel is its +Z face, with that
// face's normal and texture square 1..2.
TEST_F(PrimitiveBuilderTest, ACubeDrawsItsFacesWithTheirNormalsAndTextureSquares)
{
    PrimitiveBuilderRenderPass builder;
    builder.addCube(1.0f, QVector3D());
    QMatrix4x4 projection;
    projection.perspective(60.0f, 1.0f, 0.5f, 10.0f);
    QMatrix4x4 camera;
    camera.lookAt(QVector3D(0, 0, 3), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    const GBufferFrame frame = drawThroughGBuffer(builder, 8, projection, camera);
    ASSERT_EQ(frame.normals.size(), 64u);
    const size_t centre = 4 * 8 + 4;
    EXPECT_RGBA_NEAR(frame.normals[centre], QVector4D(0, 0, 1, 1), 1e-6);
    EXPECT_GT(frame.coords[centre].x(), 1.0f);
    EXPECT_LT(frame.coords[centre].x(), 2.0f);
    EXPECT_GT(frame.coords[centre].y(), 1.0f);
    EXPECT_LT(frame.coords[centre].y(), 2.0f);
    // The corner misses the cube.
    EXPECT_RGBA_NEAR(frame.normals[0], QVector4D(0, 0, 0, 1), 1e-6);
}

// Two quads of size 0.5 side by side under identity matrices: each covers a
// quarter of the frame. With commands each quad is its own draw, so primitive
// numbers start again at 1; as one plain draw they run on to 3 and 4.
TEST_F(PrimitiveBuilderTest, QuadsDrawAtTheirSizeAndCentreOnBothDrawPaths)
{
    for (bool commands : {true, false}) {
        SCOPED_TRACE(commands ? "indirect commands" : "one plain draw");
        PrimitiveBuilderRenderPass builder;
        builder.addQuad(0.5f, QVector3D(-0.5f, -0.5f, 0));
        builder.addQuad(0.5f, QVector3D(0.5f, -0.5f, 0));
        builder.setUseIndirectDrawCommands(commands);
        const GBufferFrame frame = drawThroughGBuffer(builder, 4, QMatrix4x4(), QMatrix4x4());
        ASSERT_EQ(frame.ids.size(), 16u);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                const size_t i = size_t(y * 4 + x);
                if (y >= 2) {
                    EXPECT_EQ(frame.ids[i].x(), 0.0f) << "the upper half stays clear";
                    continue;
                }
                EXPECT_RGBA_NEAR(frame.normals[i], QVector4D(0, 0, -1, 1), 1e-6);
                const float u = (x % 2 + 0.5f) / 2.0f, v = (y + 0.5f) / 2.0f;
                EXPECT_NEAR(frame.coords[i].x(), u, 1e-5);
                EXPECT_NEAR(frame.coords[i].y(), v, 1e-5);
                const float first = (x < 2 || commands) ? 1.0f : 3.0f;
                // Triangle 0 has the corners uv (0, 0), (0, 1) and (1, 0): the pixels with u + v < 1.
                EXPECT_EQ(frame.ids[i].x(), (u + v < 1.0f) ? first : first + 1.0f);
            }
    }
}
