// The model pipeline on real GL: a GPU model drawn into the material G-buffer
// and resolved with the fixed directional light, against values computed here.
#include "ModelTestScene.h"
#include "RenderPassTestSupport.h"

#include "MessageCapture.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/GPUModel.h"
#include "gl/InstanceData.h"
#include "gl/InstanceDataCollection.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/ForwardRenderPass.h"
#include "renderpasses/ModelDeferredPass.h"
#include "renderpasses/ModelRenderPass.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/TransparencyRenderPass.h"

#include <QMatrix4x4>
#include <QRect>

#include <cmath>

using namespace Oberline::Zel;
using namespace ModelTestScene;

namespace {

enum ModelPorts
{
    Viewport = 0,
    Projection,
    Camera,
    Geometry
};

enum ModelOutputs
{
    DiffuseOut = 0,
    SpecularOut,
    NormalOut,
    DepthOut,
    IdOut
};

struct GBuffer
{
    std::vector<QVector4D> diffuse, specular, normal, id;
};

GBuffer read(const ModelRenderPass &pass)
{
    return {readTexture(portTexture(pass.output(DiffuseOut))), readTexture(portTexture(pass.output(SpecularOut))),
            readTexture(portTexture(pass.output(NormalOut))), readTexture(portTexture(pass.output(IdOut)))};
}

void feed(OwnedGLRenderPass &pass, GPUModel *model, int width, int height)
{
    pass.setInput(Viewport, QRect(0, 0, width, height));
    pass.setInput(Projection, QMatrix4x4());
    pass.setInput(Camera, QMatrix4x4());
    pass.setInput(Geometry, QVariant::fromValue(model));
}

} // namespace

using ModelPassesTest = RenderPassFixture;

// Runs first in its process when the plans are not yet there: the pass says so
// and fails the frame instead of reading a plan that does not exist.
TEST_F(ModelPassesTest, WithoutTheInstanceDataPlansTheFrameFails)
{
    if (InstanceDataRegistry::Instance().getPlan(QStringLiteral("InstanceInfo")))
        GTEST_SKIP() << "the plans were registered by an earlier test of this process";
    MessageCapture capture;
    ModelRenderPass pass;
    pass.setInput(Viewport, QRect(0, 0, 2, 2));
    pass.start(nullptr);
    EXPECT_NE(pass.errorCode(), 0u);
    EXPECT_EQ(capture.count(QtCriticalMsg, QStringLiteral("\"InstanceInfo\" is not registered")), 1);
    // The cleared targets are still published.
    ASSERT_NE(portTexture(pass.output(DiffuseOut)), nullptr);

    // Once the model library's plans exist the next frame builds the program.
    registerModelPlans();
    pass.setErrorCode(0);
    pass.start(nullptr);
    EXPECT_EQ(pass.errorCode(), 0u);
}

TEST_F(ModelPassesTest, MaterialGBufferAndItsResolve)
{
    registerModelPlans();
    Scene scene;
    ModelRenderPass pass;
    feed(pass, &scene.model, 4, 2);
    pass.start(nullptr);
    ASSERT_EQ(pass.errorCode(), 0u);
    const GBuffer g = read(pass);
    ASSERT_EQ(g.diffuse.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "pixel " << i);
        // Without discarding, a transparent map texel still writes its colour.
        EXPECT_RGBA_NEAR(g.diffuse[i], QVector4D(kKd, kD), 1e-5);
        EXPECT_RGBA_NEAR(g.specular[i], QVector4D(kKs, kNs), 1e-5);
        EXPECT_RGBA_NEAR(g.normal[i], QVector4D(0, 0, 1, 1), 1e-5);
        EXPECT_GE(g.id[i].x(), 1.0f);
    }

    ModelDeferredPass resolve;
    resolve.setInput(0, QRect(0, 0, 4, 2));
    resolve.setInput(3, pass.output(DiffuseOut));
    resolve.setInput(4, pass.output(SpecularOut));
    resolve.setInput(5, pass.output(NormalOut));
    resolve.start(nullptr);
    ASSERT_EQ(resolve.errorCode(), 0u);
    const std::vector<QVector4D> frame = readTexture(portTexture(resolve.output(0)));
    ASSERT_EQ(frame.size(), 8u);
    const QVector3D N(0, 0, 1), L = QVector3D(1, 1, 1).normalized();
    const QVector3D H = (L + QVector3D(0, 0, 1)).normalized();
    const QVector3D expected = std::max(0.0f, QVector3D::dotProduct(N, L)) * kKd
                               + std::pow(std::max(0.0f, QVector3D::dotProduct(N, H)), kNs) * kKs;
    for (const QVector4D &pixel : frame)
        EXPECT_RGBA_NEAR(pixel, QVector4D(expected, kD), 1.5 / 255.0);
}

TEST_F(ModelPassesTest, DiscardingOnDiffuseAlphaLeavesThoseTexelsUntouched)
{
    registerModelPlans();
    Scene scene;
    ModelRenderPass pass;
    pass.setDiscardOnDiffuseAlpha(true);
    feed(pass, &scene.model, 4, 2);
    pass.start(nullptr);
    const GBuffer g = read(pass);
    ASSERT_EQ(g.diffuse.size(), 8u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const size_t i = size_t(y * 4 + x);
            if (x < 2) {
                EXPECT_RGBA_NEAR(g.diffuse[i], QVector4D(kKd, kD), 1e-5);
            } else {
                EXPECT_RGBA_NEAR(g.diffuse[i], QVector4D(), 1e-6);
                EXPECT_EQ(g.id[i].x(), 0.0f);
            }
        }

    // Frozen into the program at its build.
    pass.setDiscardOnDiffuseAlpha(false);
    pass.start(nullptr);
    EXPECT_RGBA_NEAR(read(pass).diffuse[3], QVector4D(), 1e-6);
}

TEST_F(ModelPassesTest, NoModelAndMissingInputsGiveClearTargets)
{
    registerModelPlans();
    ModelRenderPass pass;
    feed(pass, nullptr, 2, 2);
    pass.setInput(Geometry, QStringLiteral("no model"));
    pass.start(nullptr);
    EXPECT_EQ(pass.errorCode(), 0u);
    for (const QVector4D &texel : read(pass).diffuse)
        EXPECT_RGBA_NEAR(texel, QVector4D(), 1e-6);

    ModelDeferredPass resolve;
    resolve.setInput(0, QRect(0, 0, 2, 2));
    resolve.start(nullptr);
    for (const QVector4D &pixel : readTexture(portTexture(resolve.output(0))))
        EXPECT_RGBA_NEAR(pixel, QVector4D(), 1e-6);

    ModelDeferredPass empty;
    empty.start(nullptr);
    EXPECT_EQ(portTexture(empty.output(0)), nullptr);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

// One unit cube, turned so that its +z face is seen at the centre at a slant, lit
// by the fixed light: forward and deferred give the same centre colour, and both
// match the light computed here.
TEST_F(ModelPassesTest, ForwardAndDeferredLightACubeAlike)
{
    registerModelPlans();
    QMatrix4x4 placement;
    placement.rotate(25.0f, 1, 0, 0);
    placement.rotate(-35.0f, 0, 1, 0);
    Scene scene(unitCube(), placement, true);
    QMatrix4x4 projection;
    projection.perspective(45.0f, 1.0f, 0.5f, 10.0f);
    QMatrix4x4 camera;
    camera.lookAt(QVector3D(0, 0, 3), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    const int size = 16;
    const size_t centre = size_t(size / 2 * size + size / 2);

    ForwardRenderPass forward;
    forward.setInput(Viewport, QRect(0, 0, size, size));
    forward.setInput(Projection, projection);
    forward.setInput(Camera, camera);
    forward.setInput(Geometry, QVariant::fromValue(&scene.model));
    zgl::glDisable(GL_DEPTH_TEST);
    // Depth writes left off by an earlier pass must not keep the clear from working.
    zgl::glDepthMask(GL_FALSE);
    forward.start(nullptr);
    ASSERT_EQ(forward.errorCode(), 0u);
    EXPECT_FALSE(zgl::glIsEnabled(GL_DEPTH_TEST)) << "the caller's depth-test state is restored";
    const QVector4D forwardCentre = readTexture(portTexture(forward.output(0)))[centre];

    ModelRenderPass gbuffer;
    gbuffer.setInput(Viewport, QRect(0, 0, size, size));
    gbuffer.setInput(Projection, projection);
    gbuffer.setInput(Camera, camera);
    gbuffer.setInput(Geometry, QVariant::fromValue(&scene.model));
    zgl::glDepthMask(GL_FALSE);
    gbuffer.start(nullptr);
    ModelDeferredPass resolve;
    resolve.setInput(0, QRect(0, 0, size, size));
    resolve.setInput(3, gbuffer.output(DiffuseOut));
    resolve.setInput(4, gbuffer.output(SpecularOut));
    resolve.setInput(5, gbuffer.output(NormalOut));
    resolve.start(nullptr);
    const QVector4D deferredCentre = readTexture(portTexture(resolve.output(0)))[centre];

    // Rotations only: the normal matrix is the matrix itself.
    const QVector3D N = (camera * placement).mapVector(QVector3D(0, 0, 1)).normalized();
    const QVector3D L = QVector3D(1, 1, 1).normalized();
    const QVector3D H = (L + QVector3D(0, 0, 1)).normalized();
    const QVector3D lit = std::max(0.0f, QVector3D::dotProduct(N, L)) * kKd
                          + std::pow(std::max(0.0f, QVector3D::dotProduct(N, H)), kNs) * kKs;
    EXPECT_RGBA_NEAR(forwardCentre, deferredCentre, 2.0 / 255.0);
    EXPECT_RGBA_NEAR(forwardCentre, QVector4D(lit, kD), 2.0 / 255.0);
    // The corner misses the cube and keeps the clear colour.
    EXPECT_RGBA_NEAR(readTexture(portTexture(forward.output(0)))[0], QVector4D(), 1e-6);
}

// One drawable of four quads side by side, one draw each, whose materials hold
// four different diffuse maps: every map is bound at once, each on a slot of
// its own, and each draw must sample the slot of its own material.
TEST_F(ModelPassesTest, EachDrawSamplesTheMapOfItsOwnMaterial)
{
    registerModelPlans();
    QVector<float> positions, coords, normals;
    for (int column = 0; column < 4; ++column) {
        const float left = -1.0f + 0.5f * float(column);
        const float right = left + 0.5f;
        positions << left << -1 << 0 << right << -1 << 0 << right << 1 << 0 << left << -1 << 0 << right << 1 << 0
                  << left << 1 << 0;
        for (int corner = 0; corner < 6; ++corner) {
            coords << 0.5f << 0.5f;
            normals << 0 << 0 << 1;
        }
    }
    DrawBuffers *quads = bundleOf(positions, coords, normals);
    std::vector<DrawElementsIndirectCommand> commands(4);
    for (unsigned column = 0; column < 4; ++column) {
        commands[column].count = 6;
        commands[column].instanceCount = 1;
        commands[column].firstIndex = 6 * column;
    }
    quads->setDrawElementsIndirectCommands(commands.data(), 4);

    const QColor maps[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)};
    const QVector3D white(1, 1, 1), black(0, 0, 0);
    const float shininess = 1.0f, opacity = 1.0f;
    QList<InstanceData> materials;
    for (const QColor &colour : maps) {
        materials << objMaterial(white, black, shininess, opacity, TextureManager::Instance().textureForColor(colour),
                                 TextureManager::Instance().textureForColor(Qt::white));
    }
    GPUModel model;
    const int handle
        = model.add(quads, 1, new InstanceDataCollection(QStringLiteral("OBJMaterial"), materials),
                    new InstanceDataCollection(InstanceDataRegistry::Instance().getPlan("InstanceInfo"), 4), 0);
    for (int column = 0; column < 4; ++column)
        model.useTransform(handle, column, model.addTransform(-1, QMatrix4x4()));
    model.updateTransforms();

    ModelRenderPass gbuffer;
    feed(gbuffer, &model, 4, 1);
    gbuffer.start(nullptr);
    ASSERT_EQ(gbuffer.errorCode(), 0u);
    const std::vector<QVector4D> diffuse = readTexture(portTexture(gbuffer.output(DiffuseOut)));

    ForwardRenderPass forward;
    feed(forward, &model, 4, 1);
    forward.start(nullptr);
    ASSERT_EQ(forward.errorCode(), 0u);
    const std::vector<QVector4D> frame = readTexture(portTexture(forward.output(0)));

    ASSERT_EQ(diffuse.size(), 4u);
    ASSERT_EQ(frame.size(), 4u);
    // N = (0, 0, 1), Ks = 0: only the diffuse term, N.L = 1 / sqrt(3).
    const float nDotL = QVector3D::dotProduct(QVector3D(0, 0, 1), QVector3D(1, 1, 1).normalized());
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        const QVector3D map(float(maps[column].redF()), float(maps[column].greenF()), float(maps[column].blueF()));
        EXPECT_RGBA_NEAR(diffuse[size_t(column)], QVector4D(map, opacity), 1e-5);
        EXPECT_RGBA_NEAR(frame[size_t(column)], QVector4D(nDotL * map, opacity), 1.5 / 255.0);
    }
}

// The forward pass reads the draw's material once per vertex; the map must still
// be sampled at each fragment's own coordinate, as the G-buffer does, both for a
// map that varies across the quad and for the plain white one.
TEST_F(ModelPassesTest, ForwardSamplesTheMapAtEachFragmentLikeTheGBuffer)
{
    registerModelPlans();
    const std::unique_ptr<Texture> map = makeRowTexture({{1, 0, 0, 1}, {0, 0, 1, 1}});
    const QVector3D white(1, 1, 1);
    const float shininess = 4.0f, opacity = 1.0f;
    const InstanceData material
        = objMaterial(white, kKs, shininess, opacity, map.get(), TextureManager::Instance().textureForColor(Qt::white));
    GPUModel model;
    const int handle
        = model.add(frameQuad(), 1, new InstanceDataCollection(QStringLiteral("OBJMaterial"), {material}),
                    new InstanceDataCollection(InstanceDataRegistry::Instance().getPlan("InstanceInfo"), 1), 0);
    model.useTransform(handle, 0, model.addTransform(-1, QMatrix4x4()));
    model.updateTransforms();

    ModelRenderPass gbuffer;
    feed(gbuffer, &model, 8, 1);
    gbuffer.start(nullptr);
    ASSERT_EQ(gbuffer.errorCode(), 0u);
    const GBuffer g = read(gbuffer);
    ForwardRenderPass forward;
    feed(forward, &model, 8, 1);
    forward.start(nullptr);
    ASSERT_EQ(forward.errorCode(), 0u);
    const std::vector<QVector4D> frame = readTexture(portTexture(forward.output(0)));

    ASSERT_EQ(frame.size(), 8u);
    ASSERT_EQ(g.diffuse.size(), 8u);
    // Red on the left, blue on the right: the map was not read once per draw.
    EXPECT_GT(g.diffuse[0].x(), 0.9f);
    EXPECT_GT(g.diffuse[7].z(), 0.9f);
    const QVector3D N(0, 0, 1), L = QVector3D(1, 1, 1).normalized();
    const QVector3D H = (L + QVector3D(0, 0, 1)).normalized();
    const float nDotL = QVector3D::dotProduct(N, L);
    const float specular = std::pow(QVector3D::dotProduct(N, H), shininess);
    for (size_t i = 0; i < frame.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "pixel " << i);
        const QVector3D kd = g.diffuse[i].toVector3D();
        EXPECT_RGBA_NEAR(g.specular[i], QVector4D(kKs, shininess), 1e-5);
        EXPECT_RGBA_NEAR(frame[i], QVector4D(nDotL * kd + specular * kKs, opacity), 1.5 / 255.0);
    }
}

// A map changed in the material records after a frame is the one the next frame
// binds and samples, in the forward pass and in the G-buffer; the forward pass's
// variant for plain maps only serves while no other map is named.
TEST_F(ModelPassesTest, AMapSetAfterAFrameIsTheOneTheNextFrameSamples)
{
    registerModelPlans();
    const QVector3D white(1, 1, 1), black(0, 0, 0);
    const float shininess = 1.0f, opacity = 1.0f;
    const InstanceData material = objMaterial(white, black, shininess, opacity,
                                              TextureManager::Instance().textureForColor(QColor(255, 0, 0)), nullptr);
    auto *materials = new InstanceDataCollection(QStringLiteral("OBJMaterial"), {material});
    GPUModel model;
    const int handle
        = model.add(frameQuad(), 1, materials,
                    new InstanceDataCollection(InstanceDataRegistry::Instance().getPlan("InstanceInfo"), 1), 0);
    model.useTransform(handle, 0, model.addTransform(-1, QMatrix4x4()));
    model.updateTransforms();

    ModelRenderPass gbuffer;
    feed(gbuffer, &model, 2, 1);
    ForwardRenderPass forward;
    feed(forward, &model, 2, 1);
    const float nDotL = QVector3D::dotProduct(QVector3D(0, 0, 1), QVector3D(1, 1, 1).normalized());
    const struct
    {
        const char *name;
        QColor map;
    } frames[] = {{"plain map, drawn without sampling", Qt::white},
                  {"first map", QColor(255, 0, 0)},
                  {"map set afterwards", QColor(0, 0, 255)},
                  {"plain again", Qt::white}};
    for (const auto &frame : frames) {
        SCOPED_TRACE(frame.name);
        const quint64 token = TextureManager::Instance().tokenForColor(frame.map).token;
        materials->set(0, QStringLiteral("map_Kd"), &token, sizeof token);
        const QVector3D map(float(frame.map.redF()), float(frame.map.greenF()), float(frame.map.blueF()));
        gbuffer.start(nullptr);
        forward.start(nullptr);
        ASSERT_EQ(gbuffer.errorCode(), 0u);
        ASSERT_EQ(forward.errorCode(), 0u);
        EXPECT_RGBA_NEAR(read(gbuffer).diffuse[0], QVector4D(map, opacity), 1e-5);
        EXPECT_RGBA_NEAR(readTexture(portTexture(forward.output(0)))[0], QVector4D(nDotL * map, opacity), 1.5 / 255.0);
    }
}

TEST_F(ModelPassesTest, ForwardWithoutModelOrSize)
{
    registerModelPlans();
    ForwardRenderPass empty;
    empty.start(nullptr);
    EXPECT_EQ(portTexture(empty.output(0)), nullptr);
    EXPECT_EQ(portTexture(empty.output(1)), nullptr);

    ForwardRenderPass noModel;
    noModel.setInput(Viewport, QRect(0, 0, 2, 2));
    noModel.start(nullptr);
    EXPECT_EQ(noModel.errorCode(), 0u);
    for (const QVector4D &pixel : readTexture(portTexture(noModel.output(0))))
        EXPECT_RGBA_NEAR(pixel, QVector4D(), 1e-6);
}

namespace {

// A full-frame quad at depth z facing +z, with its own material of opacity d.
void addLayer(GPUModel &model, float z, const QVector3D &kd, float d)
{
    Texture *white = TextureManager::Instance().textureForColor(Qt::white);
    const InstanceData material = objMaterial(kd, QVector3D(0.2f, 0.2f, 0.2f), 4.0f, d, white, white);
    auto *materials = new InstanceDataCollection(QStringLiteral("OBJMaterial"), {material});
    auto *objects = new InstanceDataCollection(InstanceDataRegistry::Instance().getPlan("InstanceInfo"), 1);
    QMatrix4x4 placement;
    placement.translate(0, 0, z);
    const int handle = model.add(frameQuad(), 1, materials, objects, 0);
    const int t = model.addTransform(-1, placement);
    model.useTransform(handle, 0, t);
    model.setLocalTransform(t, placement, false);
    model.updateTransforms();
}

// The fixed light on a surface facing the viewer.
QVector3D litFacing(const QVector3D &kd)
{
    const QVector3D N(0, 0, 1), L = QVector3D(1, 1, 1).normalized();
    const QVector3D H = (L + N).normalized();
    return std::max(0.0f, QVector3D::dotProduct(N, L)) * kd
           + std::pow(std::max(0.0f, QVector3D::dotProduct(N, H)), 4.0f) * QVector3D(0.2f, 0.2f, 0.2f);
}

QVector4D transparencyFrame(GPUModel &model)
{
    TransparencyRenderPass pass;
    pass.setInput(0, QRect(0, 0, 2, 2));
    pass.setInput(1, QMatrix4x4());
    pass.setInput(2, QMatrix4x4());
    pass.setInput(3, QVariant::fromValue(&model));
    zgl::glClearColor(0, 0, 0, 0);
    pass.start(nullptr);
    EXPECT_EQ(pass.errorCode(), 0u);
    const std::vector<QVector4D> frame = readTexture(portTexture(pass.output(0)));
    EXPECT_EQ(frame.size(), 4u);
    return frame.empty() ? QVector4D() : frame[0];
}

} // namespace

// Identity matrices: window depth is (z + 1) / 2, so an opaque quad at z = 0.5
// lies behind transparent ones at z = 0 and z = -0.2.
TEST_F(ModelPassesTest, OneTransparentLayerIsCompositedPremultiplied)
{
    registerModelPlans();
    GPUModel model;
    const QVector3D back(0.1f, 0.6f, 0.2f), front(0.9f, 0.3f, 0.1f);
    addLayer(model, 0.5f, back, 1.0f);
    addLayer(model, 0.0f, front, 0.5f);
    const QVector4D pixel = transparencyFrame(model);
    // c * a + o * (1 - a): the layer's colour is weighted by its opacity.
    const QVector3D expected = litFacing(front) * 0.5f + litFacing(back) * 0.5f;
    EXPECT_NEAR(pixel.x(), expected.x(), 1e-4);
    EXPECT_NEAR(pixel.y(), expected.y(), 1e-4);
    EXPECT_NEAR(pixel.z(), expected.z(), 1e-4);
}

TEST_F(ModelPassesTest, TwoTransparentLayersAverageByDepthWeightOverTheOpaqueImage)
{
    registerModelPlans();
    GPUModel model;
    const QVector3D back(0.1f, 0.6f, 0.2f), middle(0.9f, 0.3f, 0.1f), front(0.2f, 0.2f, 0.9f);
    addLayer(model, 0.5f, back, 1.0f);
    addLayer(model, 0.0f, middle, 0.5f);
    addLayer(model, -0.2f, front, 0.5f);
    const QVector4D pixel = transparencyFrame(model);

    const float w1 = std::pow(0.5f, -5.0f), w2 = std::pow(0.4f, -5.0f);
    const QVector3D average = (litFacing(middle) * 0.5f * w1 + litFacing(front) * 0.5f * w2) / (0.5f * w1 + 0.5f * w2);
    const float revealage = 0.25f;
    const QVector3D expected = average * (1.0f - revealage) + litFacing(back) * revealage;
    EXPECT_NEAR(pixel.x(), expected.x(), 1e-4);
    EXPECT_NEAR(pixel.y(), expected.y(), 1e-4);
    EXPECT_NEAR(pixel.z(), expected.z(), 1e-4);
    // The blend acts on alpha too: revealage * (1 - revealage) + opaque alpha * revealage.
    EXPECT_NEAR(pixel.w(), revealage * (1.0f - revealage) + revealage, 1e-4);
}

TEST_F(ModelPassesTest, TransparencyWithOnlyOpaqueFragmentsOrNoModel)
{
    registerModelPlans();
    GPUModel model;
    const QVector3D back(0.1f, 0.6f, 0.2f);
    addLayer(model, 0.5f, back, 1.0f);
    addLayer(model, 0.75f, QVector3D(1, 1, 1), 0.5f); // behind the opaque quad: hidden
    const QVector4D pixel = transparencyFrame(model);
    EXPECT_RGBA_NEAR(pixel, QVector4D(litFacing(back), 1.0f), 1e-4);

    TransparencyRenderPass empty;
    empty.start(nullptr);
    EXPECT_EQ(portTexture(empty.output(0)), nullptr);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}
