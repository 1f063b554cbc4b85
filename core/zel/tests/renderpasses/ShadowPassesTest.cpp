// Layered variance shadow maps on real GL: a cube over a plane seen from two
// spot lights, the moments where the projections put them, and frames that do
// not redraw handing on the same maps.
#include "ModelTestScene.h"
#include "RenderPassTestSupport.h"

#include "MessageCapture.h"
#include "gl/ShadowMapManager.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/ShadowMapRenderPass.h"
#include "renderpasses/ShadowMapRenderPass2.h"

#include <QMatrix4x4>
#include <QSize>
#include <QVector2D>

using namespace Oberline::Zel;
using namespace ModelTestScene;

namespace {

constexpr quint64 kDoubleSided = 0x1000000000000000ull;
constexpr int kMap = 64;

// A 4 x 4 floor at y = 0 and a unit cube whose top is at y = 1.5.
struct ShadowScene
{
    GPUModel model;
    ShadowScene()
    {
        registerModelPlans();
        QMatrix4x4 floorPlace;
        floorPlace.rotate(-90.0f, 1, 0, 0);
        floorPlace.scale(2.0f);
        QMatrix4x4 cubePlace;
        cubePlace.translate(0, 1, 0);
        place(frameQuad(), floorPlace);
        place(unitCube(), cubePlace);
        model.updateTransforms();
    }
    void place(DrawBuffers *geometry, const QMatrix4x4 &placement)
    {
        auto *objects = new InstanceDataCollection(InstanceDataRegistry::Instance().getPlan("InstanceInfo"), 1);
        const int handle = model.add(geometry, 1, nullptr, objects, kDoubleSided);
        const int t = model.addTransform(-1, placement);
        model.useTransform(handle, 0, t);
    }
};

// A spot light at `position` looking straight down.
ShadowMapLight *spotDown(const QVector3D &position)
{
    auto *light = new ShadowMapLight;
    light->setType(ShadowMapLight::Spot);
    light->setSpotCutoff(0.5f);
    QMatrix4x4 transform;
    transform.translate(position);
    transform.rotate(-90.0f, 1, 0, 0);
    light->setTransform(transform);
    return light;
}

// The window depth the pass stores for a view distance, with its bias.
float storedDepth(float distance)
{
    QMatrix4x4 projection;
    projection.perspective(float(0.5 * 360.0 / 3.14159265358979323846), 1.0f, 0.1f, 100.0f);
    const QVector4D clip = projection * QVector4D(0, 0, -distance, 1);
    return clip.z() / clip.w() + 0.0005f;
}

std::vector<QVector2D> readLayers(Texture *array, int layers)
{
    std::vector<QVector2D> texels(size_t(kMap * kMap * layers));
    AutoBinder binder(array);
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RG, GL_FLOAT, texels.data());
    return texels;
}

QVector2D texel(const std::vector<QVector2D> &texels, int layer, int x, int y)
{
    return texels[size_t((layer * kMap + y) * kMap + x)];
}

} // namespace

using ShadowPassesTest = RenderPassFixture;

TEST_F(ShadowPassesTest, LayeredMapsHoldTheMomentsOfEachLightsView)
{
    ShadowScene scene;
    std::unique_ptr<ShadowMapLight> above(spotDown(QVector3D(0, 5, 0)));
    std::unique_ptr<ShadowMapLight> aside(spotDown(QVector3D(1.2f, 5, 0)));
    ShadowMapRenderPass2 pass;
    pass.setInstanceDataPlanName(QStringLiteral("InstanceInfo"));
    pass.setInput(0, QVariant::fromValue(&scene.model));
    pass.setInput(2, QVariantList{QVariant::fromValue(static_cast<QObject *>(above.get())),
                                  QVariant::fromValue(static_cast<QObject *>(aside.get()))});
    pass.setInput(8, 0);
    pass.setInput(9, QSize(kMap, kMap));
    pass.start(nullptr);
    ASSERT_EQ(pass.renderData().projectorCount, 2);
    EXPECT_EQ(pass.renderData().projectorInfos[1].index, 1);
    Texture *maps = pass.renderData().projectionTexture();
    ASSERT_NE(maps, nullptr);
    const std::vector<QVector2D> texels = readLayers(maps, 2);

    const float cube = storedDepth(3.5f);
    const float floor = storedDepth(5.0f);
    // Straight below the first light: the cube's top; further out the floor.
    const QVector2D centre = texel(texels, 0, kMap / 2, kMap / 2);
    EXPECT_NEAR(centre.x(), cube, 1e-4);
    EXPECT_NEAR(centre.y(), cube * cube, 1e-4);
    EXPECT_NEAR(texel(texels, 0, kMap / 2 + 20, kMap / 2).x(), floor, 1e-4);
    // Past the floor's edge nothing is in front of the light.
    EXPECT_GE(texel(texels, 0, 0, 0).x(), 1.0e8f);
    // The second light, 1.2 to the side, sees the floor below itself and the
    // cube off its centre towards -x.
    EXPECT_NEAR(texel(texels, 1, kMap / 2, kMap / 2).x(), floor, 1e-4);
    EXPECT_NEAR(texel(texels, 1, kMap / 2 - 14, kMap / 2).x(), cube, 1e-4);
}

// A frame told nothing changed hands on the maps of the last drawing frame,
// filtered as they were, texel for texel.
TEST_F(ShadowPassesTest, FramesWithoutChangesHandOnTheSameFilteredMaps)
{
    ShadowScene scene;
    std::unique_ptr<ShadowMapLight> above(spotDown(QVector3D(0, 5, 0)));
    ShadowMapRenderPass2 pass;
    pass.setInstanceDataPlanName(QStringLiteral("InstanceInfo"));
    pass.setInput(0, QVariant::fromValue(&scene.model));
    pass.setInput(2, QVariantList{QVariant::fromValue(static_cast<QObject *>(above.get()))});
    pass.setInput(8, pass.defaultValue(8));
    pass.setInput(9, QSize(kMap, kMap));
    pass.start(nullptr);
    Texture *first = pass.renderData().projectionTexture();
    ASSERT_NE(first, nullptr);
    const std::vector<QVector2D> drawn = readLayers(first, 1);

    pass.setInput(3, false);
    for (int frame = 0; frame < 2; ++frame) {
        pass.start(nullptr);
        ASSERT_EQ(pass.renderData().projectionTexture(), first);
        const std::vector<QVector2D> again = readLayers(first, 1);
        for (size_t i = 0; i < drawn.size(); ++i)
            ASSERT_EQ(again[i], drawn[i]) << "texel " << i;
    }
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

// The pass that draws one layer per call gives the layered pass's maps, and its
// Gaussian keeps a flat region flat; an empty geometry input leaves every layer clear.
TEST_F(ShadowPassesTest, OneLayerPerDrawGivesTheSameMaps)
{
    ShadowScene scene;
    std::unique_ptr<ShadowMapLight> above(spotDown(QVector3D(0, 5, 0)));
    std::unique_ptr<ShadowMapLight> aside(spotDown(QVector3D(1.2f, 5, 0)));
    const QVariantList lights{QVariant::fromValue(static_cast<QObject *>(above.get())),
                              QVariant::fromValue(static_cast<QObject *>(aside.get()))};
    ShadowMapRenderPass2 layered;
    layered.setInstanceDataPlanName(QStringLiteral("InstanceInfo"));
    layered.setInput(0, QVariant::fromValue(&scene.model));
    layered.setInput(2, lights);
    layered.setInput(8, 0);
    layered.setInput(9, QSize(kMap, kMap));
    layered.start(nullptr);
    const std::vector<QVector2D> expected = readLayers(layered.renderData().projectionTexture(), 2);

    ShadowMapRenderPass single;
    single.setInstanceDataPlanName(QStringLiteral("InstanceInfo"));
    single.setInput(0, QVariant::fromValue(&scene.model));
    single.setInput(2, lights);
    single.setInput(7, 0);
    single.setInput(8, QSize(kMap, kMap));
    single.start(nullptr);
    ASSERT_EQ(single.renderData().projectorCount, 2);
    const std::vector<QVector2D> drawn = readLayers(single.renderData().projectionTexture(), 2);
    for (size_t i = 0; i < drawn.size(); ++i)
        ASSERT_EQ(drawn[i], expected[i]) << "texel " << i;

    single.setInput(7, single.defaultValue(7));
    single.start(nullptr);
    const std::vector<QVector2D> blurred = readLayers(single.renderData().projectionTexture(), 2);
    EXPECT_NEAR(texel(blurred, 0, kMap / 2, kMap / 2).x(), storedDepth(3.5f), 1e-4);

    MessageCapture capture;
    single.setInput(0, QVariant());
    single.start(nullptr);
    EXPECT_EQ(capture.count(QtCriticalMsg, QStringLiteral("Input Geometry is NULL")), 1);
    const std::vector<QVector2D> cleared = readLayers(single.renderData().projectionTexture(), 2);
    for (const QVector2D &t : cleared)
        ASSERT_GE(t.x(), 1.0e8f);
}

// Both shadow passes read their geometry alike and report a wrong one with
// the same two checks, worded as the engine's readers know them.
TEST_F(ShadowPassesTest, BothPassesReportAWrongGeometryAlike)
{
    const QString isNull
        = QStringLiteral("Assertion 'false == modelAsQVariant.isNull()' failed: Input Geometry is NULL");
    const QString wrongType = QStringLiteral(
        "Assertion 'true == modelAsQVariant.canConvert<GPUModel*>()' failed: Input Geometry is not a 'GPUModel*', "
        "type is '%1'");
    ShadowMapRenderPass single;
    ShadowMapRenderPass2 layered;
    single.setInput(8, QSize(kMap, kMap));
    layered.setInput(9, QSize(kMap, kMap));
    for (RenderPass *pass : {static_cast<RenderPass *>(&single), static_cast<RenderPass *>(&layered)}) {
        MessageCapture capture;
        pass->setInput(0, QVariant(QStringLiteral("not a model")));
        pass->start(nullptr);
        EXPECT_EQ(capture.count(QtCriticalMsg, wrongType.arg(QStringLiteral("QString"))), 1);
        EXPECT_EQ(capture.count(QtCriticalMsg, isNull), 0);
        capture.clear();
        pass->setInput(0, QVariant());
        pass->start(nullptr);
        EXPECT_EQ(capture.count(QtCriticalMsg, isNull), 1);
        EXPECT_EQ(capture.count(QtCriticalMsg, wrongType.arg(QString())), 1);
    }
}
