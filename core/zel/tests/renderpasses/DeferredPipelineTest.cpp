// The G-buffer and deferred passes on real GL: the G-buffer's texels against the
// geometry drawn, and the deferred shading against the light computed here.
#include "RenderPassTestSupport.h"

#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/DeferredRenderPass.h"
#include "renderpasses/GBufferRenderPass.h"
#include "renderpasses/PortValues.h"

#include <QMatrix4x4>
#include <QRect>
#include <QVector3D>

#include <cmath>

using namespace Oberline::Zel;

namespace {

// The deferred pass numbers its first three inputs the same way, so the tests use Viewport,
// Projection and Camera for both passes. Reordering this list would feed both of them wrongly.
enum GBufferPorts
{
    Viewport = 0,
    Projection,
    Camera,
    Geometry
};

// The numbers run from 0 without a gap, and the zero-size test relies on that when it loops over
// outputs 0 to 3.
enum GBufferOutputs
{
    NormalOut = 0,
    TexCoordOut,
    DepthOut,
    IdOut
};

// Starts at 3 because Viewport, Projection and Camera take 0 to 2; DepthIn comes out as 5.
enum DeferredPorts
{
    NormalIn = 3,
    TexCoordIn,
    DepthIn
};

// A rectangle of two triangles in the plane z, from (x0, y0) to (x1, y1), with one
// normal and texture coordinates 0..1 across it.
QSharedPointer<DrawBuffers> rectangle(float x0, float y0, float x1, float y1, float z, const QVector3D &normal)
{
    QSharedPointer<OpenGLDeviceContext> context = OpenGLDeviceContext::current();
    // The tests put the bare pointer from data() into a pass input, so the caller has to keep the
    // returned shared pointer alive until the last start() that draws it.
    QSharedPointer<DrawBuffers> bundle(new DrawBuffers(nullptr));
    QSharedPointer<VertexArrayObject> vao = context->newVAO();
    bundle->setVAO(vao);
    // Both triangles run counter-clockwise when x0 < x1 and y0 < y1, and they share the diagonal
    // from (x0, y0) to (x1, y1). Their order matters: the G-buffer test expects id 1 on the first
    // and id 2 on the second.
    const QVector<float> positions = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y0, z, x1, y1, z, x0, y1, z};
    const QVector<float> coords = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    QVector<float> normals;
    for (int i = 0; i < 6; ++i)
        normals << normal.x() << normal.y() << normal.z();
    const struct
    {
        const char *name;
        // A reference, not a copy: the vectors above have to outlive this array, which they do as
        // locals of the same function.
        const QVector<float> &data;
        int size;
    } arrays[] = {{"va_Vertex", positions, 3}, {"va_TexCoord", coords, 2}, {"va_Normal", normals, 3}};
    for (const auto &array : arrays) {
        QSharedPointer<BufferObject> buffer = context->newBuffer();
        buffer->setTarget(GL_ARRAY_BUFFER);
        vao->registerBO(QString::fromLatin1(array.name), buffer, array.size, GL_FLOAT);
        AutoBinder binder(buffer.data());
        buffer->upload(array.data, GL_STATIC_DRAW);
    }
    bundle->setVertexCount(6);
    bundle->setPrimitiveType(GL_TRIANGLES);
    return bundle;
}

// Returns level 0 as floats, bottom row first, so the pixel (x, y) is at y * width + x.
std::vector<float> readDepth(Texture *texture)
{
    AutoBinder binder(texture);
    std::vector<float> depth(size_t(texture->width(0) * texture->height(0)));
    // Packs the rows without padding. Under an alignment of 8, a row of three floats (12 bytes)
    // would be padded to 16, and the read of the 3 x 2 target would run past the vector.
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

} // namespace

using DeferredPipelineTest = RenderPassFixture;

// Left half covered by a rectangle at z = 0 under identity matrices; the right half
// keeps the clear values.
TEST_F(DeferredPipelineTest, GBufferHoldsNormalsTexCoordsIdsAndDepth)
{
    // The negative component and the one above 1 would be clamped in an unsigned normalised
    // target, so matching them also shows that the values are stored unclamped.
    const QVector3D normal(0.3f, -0.6f, 1.5f); // as supplied, not normalised
    QSharedPointer<DrawBuffers> bundle = rectangle(-1, -1, 0, 1, 0.0f, normal);
    GBufferRenderPass pass;
    pass.setInput(Viewport, QRect(0, 0, 4, 4));
    pass.setInput(Projection, QMatrix4x4());
    pass.setInput(Camera, QMatrix4x4());
    pass.setInput(Geometry, QVariantList{QVariant::fromValue(bundle.data())});
    // Grey instead of zero, so that a pixel left at the clear colour can be told from one that
    // holds plain zeros.
    zgl::glClearColor(0.25f, 0.25f, 0.25f, 0.25f);
    zgl::glClearDepth(1.0);
    pass.start(nullptr);
    // The clear colour is context state that later passes would inherit. It is put back before the
    // ASSERT, which may leave the test early.
    zgl::glClearColor(0, 0, 0, 0);
    ASSERT_EQ(pass.errorCode(), 0u);

    const std::vector<QVector4D> normals = readTexture(portTexture(pass.output(NormalOut)));
    const std::vector<QVector4D> coords = readTexture(portTexture(pass.output(TexCoordOut)));
    const std::vector<QVector4D> ids = readTexture(portTexture(pass.output(IdOut)));
    const std::vector<float> depth = readDepth(portTexture(pass.output(DepthOut)));
    ASSERT_EQ(normals.size(), 16u);
    ASSERT_EQ(depth.size(), 16u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const size_t i = size_t(y * 4 + x);
            if (x < 2) {
                // Texture coordinates at the pixel centre, with the rectangle two pixels wide and
                // four high. Pixel (1, 2) gives u = 0.75 and v = 0.625, so it lies in the first
                // triangle. No centre has u equal to v, so the expected id is never ambiguous.
                const float u = (x + 0.5f) / 2.0f, v = (y + 0.5f) / 4.0f;
                EXPECT_RGBA_NEAR(normals[i], QVector4D(normal, 1.0f), 1e-5);
                EXPECT_NEAR(coords[i].x(), u, 1e-5);
                EXPECT_NEAR(coords[i].y(), v, 1e-5);
                // The first triangle holds the corner (x1, y0), below the diagonal v = u.
                EXPECT_FLOAT_EQ(ids[i].x(), v < u ? 1.0f : 2.0f);
                EXPECT_NEAR(depth[i], 0.5f, 1e-6) << "z = 0 lies halfway in the depth range";
            } else {
                // Alpha is expected to be 1 although the clear alpha is 0.25.
                EXPECT_RGBA_NEAR(normals[i], QVector4D(0.25f, 0.25f, 0.25f, 1.0f), 1e-6);
                EXPECT_FLOAT_EQ(ids[i].x(), 0.25f);
                EXPECT_FLOAT_EQ(depth[i], 1.0f);
            }
        }
}

TEST_F(DeferredPipelineTest, OneBundleAndAOneElementListDrawTheSame)
{
    QSharedPointer<DrawBuffers> bundle = rectangle(-1, -1, 1, 1, 0.5f, QVector3D(0, 0, 1));
    std::vector<float> results[2];
    const QVariant inputs[2] = {QVariant::fromValue(bundle.data()), QVariantList{QVariant::fromValue(bundle.data())}};
    for (int k = 0; k < 2; ++k) {
        GBufferRenderPass pass;
        pass.setInput(Viewport, QRect(0, 0, 2, 2));
        // Projection and Camera stay unset, and the depth checked at the end is the one identity
        // matrices give.
        pass.setInput(Geometry, inputs[k]);
        pass.start(nullptr);
        results[k] = readDepth(portTexture(pass.output(DepthOut)));
    }
    ASSERT_EQ(results[0].size(), 4u);
    EXPECT_EQ(results[0], results[1]);
    // Equal results would also come from two passes that drew nothing. This rules it out: z = 0.5
    // maps to (0.5 + 1) / 2 = 0.75, not to a cleared depth.
    EXPECT_NEAR(results[0][0], 0.75f, 1e-6);
}

// A plane z = 98 seen by a perspective camera from (100, 100, 101.5), close to the
// light at (100, 100, 100): each pixel's shade is the cosine towards the light
// from the plane point it sees, which changes strongly across the frame.
TEST_F(DeferredPipelineTest, DeferredShadingMatchesTheLightOnTheVisiblePoint)
{
    const int size = 8;
    QMatrix4x4 projection;
    projection.perspective(60.0f, 1.0f, 0.5f, 10.0f);
    QMatrix4x4 camera;
    camera.lookAt(QVector3D(100, 100, 101.5f), QVector3D(100, 100, 98), QVector3D(0, 1, 0));
    // The plane is 3.5 from the eye, between the near and far planes. The view reaches 3.5 *
    // tan(30°), about 2.02, to each side there, so the rectangle fills the frame and no pixel
    // shows background.
    QSharedPointer<DrawBuffers> plane = rectangle(90, 90, 110, 110, 98.0f, QVector3D(0, 0, 1));

    GBufferRenderPass gbuffer;
    gbuffer.setInput(Viewport, QRect(0, 0, size, size));
    gbuffer.setInput(Projection, projection);
    gbuffer.setInput(Camera, camera);
    gbuffer.setInput(Geometry, QVariant::fromValue(plane.data()));
    gbuffer.start(nullptr);

    DeferredRenderPass deferred;
    deferred.setInput(Viewport, QRect(0, 0, size, size));
    deferred.setInput(Projection, projection);
    deferred.setInput(Camera, camera);
    deferred.setInput(NormalIn, gbuffer.output(NormalOut));
    deferred.setInput(TexCoordIn, gbuffer.output(TexCoordOut));
    deferred.setInput(DepthIn, gbuffer.output(DepthOut));
    // A pass that failed to set its own viewport would shade just the pixel (0, 0).
    zgl::glViewport(0, 0, 1, 1); // a stale viewport from an earlier pass
    deferred.start(nullptr);
    ASSERT_EQ(deferred.errorCode(), 0u);

    const std::vector<QVector4D> frame = readTexture(portTexture(deferred.output(0)));
    ASSERT_EQ(frame.size(), size_t(size * size));
    const QMatrix4x4 toWorld = (projection * camera).inverted();
    // No input carries the light, so this position has to agree with the one the pass shades with.
    const QVector3D eye(100, 100, 101.5f), light(100, 100, 100);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            // Pixel centres in normalised device coordinates, from -0.875 for x = 0 to 0.875 for x
            // = 7.
            const float nx = 2.0f * (x + 0.5f) / size - 1.0f, ny = 2.0f * (y + 0.5f) / size - 1.0f;
            const QVector3D far = toWorld.map(QVector3D(nx, ny, 1.0f));
            const QVector3D dir = far - eye;
            // Shortens the ray to the far plane so that it ends on z = 98: dir.z is -10, so the
            // factor is -3.5 / -10 = 0.35.
            const QVector3D point = eye + dir * ((98.0f - eye.z()) / dir.z());
            // The light is 2 above the plane, so the cosine stays positive and needs no clamp:
            // about 0.98 at pixel (4, 4) and 0.62 in the corners.
            const float shade = QVector3D::dotProduct((light - point).normalized(), QVector3D(0, 0, 1));
            EXPECT_RGBA_NEAR(frame[size_t(y * size + x)], QVector4D(shade, shade, shade, 1.0f), 1.5 / 255.0);
        }
}

TEST_F(DeferredPipelineTest, MissingInputsAndZeroSizeViewports)
{
    // Nothing connected: every pixel is shaded from the all-zero fallback.
    DeferredRenderPass deferred;
    deferred.setInput(Viewport, QRect(0, 0, 2, 2));
    deferred.start(nullptr);
    const std::vector<QVector4D> frame = readTexture(portTexture(deferred.output(0)));
    ASSERT_EQ(frame.size(), 4u);
    for (const QVector4D &pixel : frame)
        EXPECT_RGBA_NEAR(pixel, QVector4D(0, 0, 0, 1), 1e-6);

    // A 0 x 0 viewport makes no targets: outputs hold null, nothing is drawn.
    DeferredRenderPass empty;
    // This pass gets no viewport at all, while the G-buffer pass below is given an explicit empty
    // one.
    empty.start(nullptr);
    EXPECT_EQ(portTexture(empty.output(0)), nullptr);
    GBufferRenderPass gbuffer;
    gbuffer.setInput(Viewport, QRect(0, 0, 0, 0));
    gbuffer.start(nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(portTexture(gbuffer.output(i)), nullptr);
    // Growing to a real size later makes them.
    gbuffer.setInput(Viewport, QRect(0, 0, 3, 2));
    gbuffer.start(nullptr);
    ASSERT_NE(portTexture(gbuffer.output(DepthOut)), nullptr);
    EXPECT_EQ(readDepth(portTexture(gbuffer.output(DepthOut))).size(), 6u);
    // GL keeps an error until it is read, so this also covers the empty viewports above.
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

// A copied or assigned G-buffer pass draws into targets of its own, and the
// drawn pass keeps publishing its own after the others are gone.
TEST_F(DeferredPipelineTest, CopiesOfTheGBufferDrawIntoTargetsOfTheirOwn)
{
    QSharedPointer<DrawBuffers> bundle = rectangle(-1, -1, 1, 1, 0.0f, QVector3D(0, 0, 1));
    GBufferRenderPass pass;
    pass.setInput(Viewport, QRect(0, 0, 2, 2));
    pass.setInput(Projection, QMatrix4x4());
    pass.setInput(Camera, QMatrix4x4());
    pass.setInput(Geometry, QVariantList{QVariant::fromValue(bundle.data())});
    pass.start(nullptr);
    Texture *drawn = portTexture(pass.output(NormalOut));
    ASSERT_NE(drawn, nullptr);
    {
        GBufferRenderPass copy(pass);
        GBufferRenderPass assigned;
        // Run once first, so that the assignment replaces the state of a used pass and not of a
        // fresh one.
        assigned.start(nullptr);
        assigned = pass;
        for (GBufferRenderPass *other : {&copy, &assigned}) {
            SCOPED_TRACE(other == &copy ? "copy" : "assigned");
            // Outputs must not come along with a copy, or it would publish the texture of the pass
            // it was made from.
            EXPECT_FALSE(other->output(NormalOut).isValid());
            // No input is set on the copies, so the picture can match only if the inputs were
            // copied.
            other->start(nullptr);
            ASSERT_EQ(other->errorCode(), 0u);
            Texture *own = portTexture(other->output(NormalOut));
            ASSERT_NE(own, nullptr);
            EXPECT_NE(own, drawn);
            EXPECT_EQ(readTexture(own), readTexture(drawn));
        }
    }
    // Both copies are destroyed by now. Had they shared targets with the drawn pass, this texture
    // could have gone with them, so its texels are read once more.
    EXPECT_EQ(portTexture(pass.output(NormalOut)), drawn);
    EXPECT_RGBA_NEAR(readTexture(drawn)[0], QVector4D(0, 0, 1, 1), 1e-6);
}
