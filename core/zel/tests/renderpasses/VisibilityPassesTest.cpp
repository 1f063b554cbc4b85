// The visibility-buffer passes on real GL: per-pixel fragment lists recorded,
// sorted and shaded, in the GL4 mode llvmpipe offers and in the one-fragment
// fallback that ZEL_NO_GL_EXTENSIONS forces.
#include "ModelTestScene.h"
#include "RenderPassTestSupport.h"

#include "MessageCapture.h"
#include "gl/FramebufferObject.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/VisibilityBufferRenderPass.h"
#include "renderpasses/VisibilityDeferredRenderPass.h"
#include "renderpasses/VisibilitySortRenderPass.h"

#include <QMatrix4x4>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace Oberline::Zel;
using namespace ModelTestScene;

namespace {

enum BufferPorts
{
    Viewport = 0,
    Projection,
    Camera,
    Geometry
};

enum BufferOutputs
{
    HeadOut = 0,
    NodesOut,
    WidthOut,
    DepthOut
};

struct Node
{
    unsigned next, primitive, depthBits, drawID;
    float depth() const
    {
        float d;
        std::memcpy(&d, &depthBits, sizeof d);
        return d;
    }
};

// Vertices of a quad over x0..x1 (all of y) at depth z, with one normal.
void addQuad(QVector<float> &positions, QVector<float> &coords, QVector<float> &normals, float x0, float x1, float z,
             const QVector3D &normal)
{
    const float corners[6][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, -1}, {x1, 1}, {x0, 1}};
    for (const auto &corner : corners) {
        positions << corner[0] << corner[1] << z;
        coords << 0.25f << 0.5f;
        normals << normal.x() << normal.y() << normal.z();
    }
}

const QVector3D kFrontNormal(0.0f, 0.0f, 1.0f);
const QVector3D kSlantNormal(0.6f, 0.0f, 0.8f);

// Quad A over x -1..0.5 at z 0 (window depth 0.5), drawn first, then quad B over
// x -1..0 at z -0.5 (window depth 0.25, nearer).
DrawBuffers *twoQuads(const QVector3D &normalA = kFrontNormal, const QVector3D &normalB = kSlantNormal)
{
    QVector<float> positions, coords, normals;
    addQuad(positions, coords, normals, -1.0f, 0.5f, 0.0f, normalA);
    addQuad(positions, coords, normals, -1.0f, 0.0f, -0.5f, normalB);
    return bundleOf(positions, coords, normals);
}

// A model without material, for contexts where the shared colour textures are not valid.
struct BareModel
{
    GPUModel model;
    explicit BareModel(DrawBuffers *geometry)
    {
        auto *objects = new InstanceDataCollection(InstanceDataRegistry::Instance().getPlan("InstanceInfo"), 1);
        const int handle = model.add(geometry, 1, nullptr, objects, 0);
        const int t = model.addTransform(-1, QMatrix4x4());
        model.useTransform(handle, 0, t);
        model.updateTransforms();
    }
};

// The pass draws with the caller's viewport, as a graph would set it.
void feed(VisibilityBufferRenderPass &pass, GPUModel *model, int width, int height)
{
    zgl::glViewport(0, 0, width, height);
    pass.setInput(Viewport, QRect(0, 0, width, height));
    pass.setInput(Projection, QMatrix4x4());
    pass.setInput(Camera, QMatrix4x4());
    pass.setInput(Geometry, QVariant::fromValue(model));
}

// Integer texels of the lower-left width x height of a texture, row by row from the bottom.
template <typename T>
std::vector<T> readIntegers(Texture *texture, int width, int height, GLenum format)
{
    FramebufferObject framebuffer;
    std::vector<T> texels(size_t(width) * size_t(height));
    AutoBinder binder(&framebuffer);
    framebuffer.attach(texture, GL_COLOR_ATTACHMENT0, 0);
    zgl::glReadBuffer(GL_COLOR_ATTACHMENT0);
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glReadPixels(0, 0, width, height, format, GL_UNSIGNED_INT, texels.data());
    framebuffer.detach(GL_COLOR_ATTACHMENT0);
    return texels;
}

std::vector<unsigned> readHeads(Texture *texture, int width, int height)
{
    return readIntegers<unsigned>(texture, width, height, GL_RED_INTEGER);
}

std::vector<Node> readNodes(Texture *texture, int width, int rows)
{
    return readIntegers<Node>(texture, width, rows, GL_RGBA_INTEGER);
}

// The pointers of a list from its head, at most `limit` of them.
std::vector<unsigned> chain(const std::vector<Node> &nodes, unsigned head, size_t limit = 64)
{
    std::vector<unsigned> pointers;
    for (unsigned p = head; p != 0 && pointers.size() < limit; p = nodes.at(p - 1).next)
        pointers.push_back(p);
    return pointers;
}

Texture *uploadedTexture(unsigned internalFormat, int width, int height, GLenum format, const void *data)
{
    auto *texture = new Texture(nullptr);
    texture->create2D(GL_TEXTURE_2D, internalFormat, width, height);
    AutoBinder binder(texture);
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_INT, data);
    return texture;
}

unsigned depthBits(float depth)
{
    unsigned bits;
    std::memcpy(&bits, &depth, sizeof bits);
    return bits;
}

class ScopedEnv
{
public:
    ScopedEnv(const char *name, const char *value)
        : m_name(name)
    {
        setenv(name, value, 1);
    }
    ~ScopedEnv() { unsetenv(m_name); }

private:
    const char *m_name;
};

QVector3D blinnPhong(const QVector3D &N)
{
    const QVector3D L = QVector3D(1, 1, 1).normalized();
    const QVector3D H = (L + QVector3D(0, 0, 1)).normalized();
    return std::max(0.0f, QVector3D::dotProduct(N, L)) * kKd
           + std::pow(std::max(0.0f, QVector3D::dotProduct(N, H)), kNs) * kKs;
}

} // namespace

class VisibilityPassesTest : public RenderPassFixture
{
protected:
    void SetUp() override
    {
        RenderPassFixture::SetUp();
        registerModelPlans();
    }
};

// Columns 0-3 are covered by both quads, 4-5 by A alone, 6-7 by neither. Every
// fragment is kept, the last stored one heads its pixel's list.
TEST_F(VisibilityPassesTest, GL4ModeKeepsEveryFragmentInPerPixelLists)
{
    BareModel scene(twoQuads());
    VisibilityBufferRenderPass pass;
    feed(pass, &scene.model, 8, 2);
    pass.start(nullptr);
    if (!pass.isGL4Mode())
        GTEST_SKIP() << "this context has no atomic counters or image load/store";
    EXPECT_EQ(pass.output(WidthOut).toInt(), VisibilityBufferRenderPass::kGL4NodeBufferWidth);
    EXPECT_FALSE(pass.output(DepthOut).isValid());

    const std::vector<unsigned> heads = readHeads(portTexture(pass.output(HeadOut)), 8, 2);
    const std::vector<Node> nodes = readNodes(portTexture(pass.output(NodesOut)), 64, 1);
    std::vector<unsigned> seen;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const std::vector<unsigned> list = chain(nodes, heads[size_t(y * 8 + x)]);
            seen.insert(seen.end(), list.begin(), list.end());
            if (x >= 6) {
                EXPECT_TRUE(list.empty());
                continue;
            }
            ASSERT_EQ(list.size(), x < 4 ? 2u : 1u);
            const Node &head = nodes[list[0] - 1];
            EXPECT_EQ(head.drawID, 0u);
            if (x < 4) {
                // B was drawn after A: its fragment was stored last.
                EXPECT_TRUE(head.primitive == 3 || head.primitive == 4) << head.primitive;
                EXPECT_FLOAT_EQ(head.depth(), 0.25f);
                const Node &second = nodes[list[1] - 1];
                EXPECT_TRUE(second.primitive == 1 || second.primitive == 2) << second.primitive;
                EXPECT_FLOAT_EQ(second.depth(), 0.5f);
                EXPECT_EQ(second.next, 0u);
            } else {
                EXPECT_FLOAT_EQ(head.depth(), 0.5f);
            }
        }
    // 20 fragments, pointers 1 to 20, each in exactly one list.
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), 20u);
    for (unsigned i = 0; i < 20; ++i)
        EXPECT_EQ(seen[i], i + 1);

    // A second frame starts from empty lists again.
    pass.start(nullptr);
    EXPECT_EQ(chain(readNodes(portTexture(pass.output(NodesOut)), 64, 1),
                    readHeads(portTexture(pass.output(HeadOut)), 8, 2)[0])
                  .size(),
              2u);
}

// The sort runs on what the buffer pass recorded: front to back from the head,
// with the chain of pointers as it was.
TEST_F(VisibilityPassesTest, SortOrdersRecordedListsFrontToBack)
{
    BareModel scene(twoQuads());
    VisibilityBufferRenderPass buffer;
    feed(buffer, &scene.model, 8, 2);
    buffer.start(nullptr);
    if (!buffer.isGL4Mode())
        GTEST_SKIP() << "this context has no atomic counters or image load/store";
    Texture *headTexture = portTexture(buffer.output(HeadOut));
    Texture *nodeTexture = portTexture(buffer.output(NodesOut));
    const std::vector<unsigned> heads = readHeads(headTexture, 8, 2);
    const std::vector<Node> before = readNodes(nodeTexture, 64, 1);

    VisibilitySortRenderPass sort;
    sort.setInput(0, QRect(0, 0, 8, 2));
    for (int i = 0; i < 3; ++i)
        sort.setInput(1 + i, buffer.output(i));
    zgl::glViewport(0, 0, 8, 2);
    sort.start(nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sort.output(i), buffer.output(i)) << "output " << i;

    const std::vector<Node> after = readNodes(nodeTexture, 64, 1);
    for (int x = 0; x < 4; ++x) {
        const std::vector<unsigned> list = chain(after, heads[size_t(x)]);
        EXPECT_EQ(list, chain(before, heads[size_t(x)]));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_FLOAT_EQ(after[list[0] - 1].depth(), 0.25f);
        EXPECT_FLOAT_EQ(after[list[1] - 1].depth(), 0.5f);
        EXPECT_TRUE(after[list[1] - 1].primitive == 1 || after[list[1] - 1].primitive == 2);
    }
}

// Hand-made lists: three nodes, sixty nodes (only the first fifty are sorted)
// and an empty pixel.
TEST_F(VisibilityPassesTest, SortMovesOnlyPayloadAndStopsAfterFiftyNodes)
{
    VisibilitySortRenderPass sort;
    sort.start(nullptr);
    // Without the extensions there is nothing to check here.
    if (!hasGLExtension("ARB_shader_image_load_store") || !hasGLExtension("ARB_shader_atomic_counters")
        || !hasGLExtension("ARB_shading_language_420pack"))
        GTEST_SKIP() << "this context has no atomic counters or image load/store";

    const int width = 64;
    std::vector<Node> nodes(width, Node{0, 0, 0, 0});
    // Pixel 0: pointers 1, 2, 3 with depths 0.7, 0.2, 0.5.
    const float three[3] = {0.7f, 0.2f, 0.5f};
    for (unsigned i = 0; i < 3; ++i)
        nodes[i] = Node{i < 2 ? i + 2 : 0, 10 + i, depthBits(three[i]), 100 + i};
    // Pixel 1: pointers 4 to 63, depths in a scrambled order, ties included.
    for (unsigned i = 0; i < 60; ++i) {
        const float depth = float((i * 37) % 41) / 41.0f;
        nodes[3 + i] = Node{i < 59 ? 5 + i : 0, 1000 + i, depthBits(depth), i};
    }
    const unsigned heads[3] = {1, 4, 0};
    std::unique_ptr<Texture> headTexture(uploadedTexture(GL_R32UI, 3, 1, GL_RED_INTEGER, heads));
    std::unique_ptr<Texture> nodeTexture(uploadedTexture(GL_RGBA32UI, width, 1, GL_RGBA_INTEGER, nodes.data()));

    sort.setInput(0, QRect(0, 0, 3, 1));
    sort.setInput(1, textureValue(headTexture.get()));
    sort.setInput(2, textureValue(nodeTexture.get()));
    sort.setInput(3, width);
    zgl::glViewport(0, 0, 3, 1);
    sort.start(nullptr);
    const std::vector<Node> after = readNodes(nodeTexture.get(), width, 1);

    // Pixel 0: 0.2, 0.5, 0.7 from the head; every node keeps its place and link.
    const unsigned order[3] = {1, 2, 0};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i].next, nodes[i].next);
        EXPECT_EQ(after[i].primitive, nodes[order[i]].primitive);
        EXPECT_EQ(after[i].depthBits, nodes[order[i]].depthBits);
        EXPECT_EQ(after[i].drawID, nodes[order[i]].drawID);
    }
    // Pixel 1: the first fifty ascend and hold the same payloads; the last ten are as they were.
    // Entries of equal depth may swap: compare as sorted (depth, payload) pairs.
    std::vector<std::pair<unsigned, unsigned>> expected, actual;
    for (unsigned i = 0; i < 60; ++i) {
        const Node &was = nodes[3 + i];
        const Node &is = after[3 + i];
        EXPECT_EQ(is.next, was.next);
        EXPECT_EQ(is.primitive - 1000, is.drawID) << "payload kept together";
        if (i >= 50) {
            EXPECT_EQ(is.depthBits, was.depthBits);
            EXPECT_EQ(is.primitive, was.primitive);
            continue;
        }
        expected.emplace_back(was.depthBits, was.primitive);
        actual.emplace_back(is.depthBits, is.primitive);
        if (i > 0) {
            EXPECT_LE(after[3 + i - 1].depth(), is.depth()) << "node " << i;
        }
    }
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(expected, actual);
    EXPECT_EQ(after[63].primitive, 0u) << "the unused texel is untouched";
}

// ZEL_NO_GL_EXTENSIONS on a fresh context: the buffer pass keeps the nearest
// fragment per pixel in its own texel, and the sort pass only passes it on.
TEST_F(VisibilityPassesTest, WithoutExtensionsTheFallbackKeepsTheNearestFragment)
{
    std::vector<unsigned> heads;
    std::vector<Node> nodes;
    int width = -1;
    bool gl4 = true;
    bool passedOn = false;
    {
        std::unique_ptr<HueloomTest::TestGLContext> second;
        {
            ScopedEnv off("ZEL_NO_GL_EXTENSIONS", "1");
            // Shared, so the texture manager's textures made earlier stay valid in it.
            second = std::make_unique<HueloomTest::TestGLContext>(sharedContext()->context());
            ASSERT_TRUE(second->isValid());
            EXPECT_FALSE(hasGLExtension("ARB_shader_image_load_store"));
        }
        {
            BareModel scene(twoQuads());
            VisibilityBufferRenderPass buffer;
            feed(buffer, &scene.model, 8, 2);
            EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR)) << "before the buffer pass";
            buffer.start(nullptr);
            EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR)) << "after the buffer pass";
            gl4 = buffer.isGL4Mode();
            width = buffer.output(WidthOut).toInt();
            heads = readHeads(portTexture(buffer.output(HeadOut)), 8, 2);
            nodes = readNodes(portTexture(buffer.output(NodesOut)), 8, 2);

            VisibilitySortRenderPass sort;
            sort.setInput(0, QRect(0, 0, 8, 2));
            for (int i = 0; i < 3; ++i)
                sort.setInput(1 + i, buffer.output(i));
            sort.start(nullptr);
            passedOn = sort.output(0) == buffer.output(0) && sort.output(1) == buffer.output(1)
                       && sort.output(2) == buffer.output(2);
            EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
        }
    }
    ASSERT_TRUE(sharedContext()->makeCurrent());

    EXPECT_FALSE(gl4);
    EXPECT_TRUE(passedOn);
    EXPECT_EQ(width, 8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const size_t i = size_t(y * 8 + x);
            if (x >= 6) {
                EXPECT_EQ(heads[i], 0u);
                continue;
            }
            EXPECT_EQ(heads[i], unsigned(x + y * 8 + 1));
            EXPECT_EQ(nodes[i].next, 0u);
            EXPECT_EQ(nodes[i].drawID, 0u);
            if (x < 4) {
                EXPECT_TRUE(nodes[i].primitive == 3 || nodes[i].primitive == 4) << nodes[i].primitive;
                EXPECT_FLOAT_EQ(nodes[i].depth(), 0.25f);
            } else {
                EXPECT_TRUE(nodes[i].primitive == 1 || nodes[i].primitive == 2) << nodes[i].primitive;
                EXPECT_FLOAT_EQ(nodes[i].depth(), 0.5f);
            }
        }
}

// More fragments than the 4096 x 4096 node buffer holds: the rest are dropped
// with a warning, and no list names a node that was not stored.
TEST_F(VisibilityPassesTest, AFullNodeBufferCutsTheSceneWithAWarning)
{
    const int size = 1024;
    const int layers = 17;
    QVector<float> positions, coords, normals;
    for (int k = 0; k < layers; ++k)
        addQuad(positions, coords, normals, -1.0f, 1.0f, -0.9f + 0.1f * float(k), kFrontNormal);
    BareModel scene(bundleOf(positions, coords, normals));
    VisibilityBufferRenderPass pass;
    feed(pass, &scene.model, size, size);
    MessageCapture capture;
    pass.start(nullptr);
    if (!pass.isGL4Mode())
        GTEST_SKIP() << "this context has no atomic counters or image load/store";
    EXPECT_EQ(capture.count(QtWarningMsg, QStringLiteral("Visibility buffer full: 17825792 fragments")), 1);

    const unsigned capacity = 4096u * 4096u;
    const std::vector<unsigned> heads = readHeads(portTexture(pass.output(HeadOut)), size, size);
    const std::vector<Node> nodes = readNodes(portTexture(pass.output(NodesOut)), 4096, 4096);
    quint64 stored = 0;
    bool inRange = true;
    for (unsigned head : heads) {
        int steps = 0;
        for (unsigned p = head; p != 0 && steps <= layers; p = nodes[p - 1].next, ++steps) {
            if (p > capacity) {
                inRange = false;
                break;
            }
            ++stored;
        }
    }
    EXPECT_TRUE(inRange);
    EXPECT_EQ(stored, quint64(capacity));
}

// One opaque fragment gives its lit colour with no light left through; two
// half-transparent ones (sorted) give 0.5 c1 + 0.25 c2 with 0.25 through; empty
// pixels keep the clear colour.
TEST_F(VisibilityPassesTest, DeferredShadingCompositesEachListFrontToBack)
{
    for (const float opacity : {1.0f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "opacity " << opacity);
        Scene scene(twoQuads(), QMatrix4x4(), true, opacity);
        VisibilityBufferRenderPass buffer;
        feed(buffer, &scene.model, 8, 2);
        buffer.start(nullptr);
        VisibilitySortRenderPass sort;
        sort.setInput(0, QRect(0, 0, 8, 2));
        for (int i = 0; i < 3; ++i)
            sort.setInput(1 + i, buffer.output(i));
        zgl::glViewport(0, 0, 8, 2);
        sort.start(nullptr);

        VisibilityDeferredRenderPass shade;
        shade.setInput(0, QRect(0, 0, 8, 2));
        shade.setInput(1, QMatrix4x4());
        shade.setInput(2, QMatrix4x4());
        for (int i = 0; i < 3; ++i)
            shade.setInput(3 + i, sort.output(i));
        shade.setInput(6, QVariant::fromValue(&scene.model));
        zgl::glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
        shade.start(nullptr);
        zgl::glClearColor(0, 0, 0, 0);
        ASSERT_EQ(shade.errorCode(), 0u);
        const std::vector<QVector4D> frame = readTexture(portTexture(shade.output(0)));
        ASSERT_EQ(frame.size(), 16u);

        const QVector3D front = blinnPhong(kSlantNormal);
        const QVector3D back = blinnPhong(kFrontNormal);
        const float through = 1.0f - opacity;
        // Both quads, then A alone, then nothing.
        EXPECT_RGBA_NEAR(frame[1], QVector4D(opacity * front + through * opacity * back, through * through),
                         2.0 / 255.0);
        EXPECT_RGBA_NEAR(frame[5], QVector4D(opacity * back, through), 2.0 / 255.0);
        EXPECT_RGBA_NEAR(frame[7], QVector4D(0.1f, 0.2f, 0.3f, 0.4f), 1.0 / 255.0);
        if (!buffer.isGL4Mode())
            break;
    }
}

// The attribute buffers are those of the model of each frame, and a missing half
// of the visibility buffer leaves the cleared frame without touching a texture.
TEST_F(VisibilityPassesTest, DeferredShadingReadsEachFramesOwnModel)
{
    Scene first(twoQuads(kFrontNormal, kFrontNormal), QMatrix4x4(), true, 1.0f);
    Scene second(twoQuads(kSlantNormal, kSlantNormal), QMatrix4x4(), true, 1.0f);
    VisibilityBufferRenderPass buffer;
    VisibilityDeferredRenderPass shade;
    shade.setInput(0, QRect(0, 0, 8, 2));
    shade.setInput(1, QMatrix4x4());
    shade.setInput(2, QMatrix4x4());
    zgl::glClearColor(0, 0, 0, 0);
    for (Scene *scene : {&first, &second}) {
        feed(buffer, &scene->model, 8, 2);
        buffer.start(nullptr);
        for (int i = 0; i < 3; ++i)
            shade.setInput(3 + i, buffer.output(i));
        shade.setInput(6, QVariant::fromValue(&scene->model));
        shade.start(nullptr);
        const QVector3D normal = scene == &first ? kFrontNormal : kSlantNormal;
        EXPECT_RGBA_NEAR(readTexture(portTexture(shade.output(0)))[5], QVector4D(blinnPhong(normal), 0.0f),
                         2.0 / 255.0);
    }

    shade.setInput(4, QVariant());
    shade.start(nullptr);
    EXPECT_EQ(shade.errorCode(), 0u);
    EXPECT_RGBA_NEAR(readTexture(portTexture(shade.output(0)))[5], QVector4D(), 1e-6);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}
