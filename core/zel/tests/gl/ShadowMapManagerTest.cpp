/*
 * Feeds light lists to the shadow projection code and compares the resulting projector counts,
 * layer indices and matrices with values worked out by hand. A test fills a Lights helper, passes
 * its QVariant to processLights and reads the RenderData that comes back; using the same
 * RenderData again is what makes change detection visible. Cascades and frustum planes are checked
 * on ShadowMapManagerCulling directly, after its cameras, scene and post steps have run in that
 * order. The last test runs on the GL fixture, links the shader and checks that bind uploads a
 * uniform.
 */
#include "gl/ShadowMapManager.h"
#include "gl/ShadowMapManagerCulling.h"

#include "GLTestSupport.h"
#include "MessageCapture.h"
#include "gl/GLSLMacroProcessor.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <memory>
#include <vector>

using Oberline::Zel::ShadowMapManager;
using Oberline::Zel::ShadowMapManagerCulling;
using Light = ShadowMapManager::Light;
using RenderData = ShadowMapManager::RenderData;

namespace {

// Owns the lights of one test and hands them over as the passes do.
struct Lights
{
    // The returned pointer does not own the light. It stays valid while more lights are added,
    // because a growing vector moves the unique_ptrs and not the lights they point to.
    Light *add(int type)
    {
        lights.push_back(std::make_unique<Light>());
        lights.back()->setType(type);
        return lights.back().get();
    }
    // The list holds bare QObject pointers in the order of the add calls, so this Lights object
    // has to outlive the variant and any processLights call that reads it.
    QVariant variant() const
    {
        QVariantList list;
        for (const auto &light : lights)
            list << QVariant::fromValue<QObject *>(light.get());
        return list;
    }
    std::vector<std::unique_ptr<Light>> lights;
};

// Gives (count, index) for the first n slots. n may run past the number of lights, which lets a
// test check that the next slot was left at {0, 0}, but it is not checked against the array size.
std::vector<std::pair<int, int>> infos(const RenderData &data, int n)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(data.projectorInfos[i].count, data.projectorInfos[i].index);
    return out;
}

// QMatrix4x4 reads its float array row by row while the transform stores columns, hence the
// transpose: values[12] ends up in row 0, column 3, the x translation.
QMatrix4x4 toMatrix(const RenderData::Transform &t)
{
    return QMatrix4x4(t.values).transposed();
}

// Divides by w, so one helper serves perspective and orthographic matrices alike; for the latter w
// stays 1. The point must not lie where w is 0.
QVector3D project(const QMatrix4x4 &m, const QVector3D &p)
{
    const QVector4D c = m * QVector4D(p, 1.0f);
    return c.toVector3D() / c.w();
}

} // namespace

TEST(ShadowMapManagerTest, LightsGetConsecutiveProjections)
{
    RenderData data;
    EXPECT_FALSE(ShadowMapManager::processLights(QVariant(), data));
    EXPECT_EQ(data.lightCount, 0);
    EXPECT_FALSE(ShadowMapManager::processLights(QVariantList(), data));
    EXPECT_EQ(data.projectorCount, 0);

    Lights lights;
    lights.add(Light::Point);
    Light *spot = lights.add(Light::Spot);
    // A quarter of pi, 45 degrees from the axis to the edge of the cone. The projection has to
    // cover both sides, which is why it is compared with a 90 degree perspective below.
    spot->setSpotCutoff(0.78539816f);
    lights.add(Light::Directional);
    lights.add(Light::Point)->setOn(false);
    lights.add(Light::Spot)->setShadowCaster(false);
    lights.add(Light::Spot);
    EXPECT_TRUE(ShadowMapManager::processLights(lights.variant(), data));
    // A point light takes six projections, a spot or a plain directional light one. Lights that
    // are off or cast no shadow take none but still record the running index, so both show {0, 8}
    // and the last spot also starts at 8. The total is 6 + 1 + 1 + 1 = 9.
    EXPECT_EQ(infos(data, 7),
              (std::vector<std::pair<int, int>>{{6, 0}, {1, 6}, {1, 7}, {0, 8}, {0, 8}, {1, 8}, {0, 0}}));
    EXPECT_EQ(data.projectorCount, 9);
    EXPECT_EQ(data.lightCount, 6);

    QMatrix4x4 ninety;
    ninety.perspective(90.0f, 1.0f, 0.1f, 100.0f);
    // Slot 6 belongs to the spot light, since the point light before it fills slots 0 to 5.
    EXPECT_TRUE(data.transforms[6] == ninety);
    // Without a scene box the directional light gets the fixed box -4..4, -18..6.
    EXPECT_NEAR(project(toMatrix(data.transforms[7]), QVector3D(4, -4, 6)).x(), 1.0f, 1e-6f);
    // Depth -1 belongs to z = -18, the end of the box furthest along -z; a negated depth axis
    // would give 1 here.
    EXPECT_NEAR(project(toMatrix(data.transforms[7]), QVector3D(4, -4, -18)).z(), -1.0f, 1e-5f);

    // The result tells whether the data changed, so this must reuse the RenderData filled above; a
    // fresh one would count as changed.
    EXPECT_FALSE(ShadowMapManager::processLights(lights.variant(), data)) << "nothing changed";
    spot->setSpotCutoff(0.3f);
    EXPECT_TRUE(ShadowMapManager::processLights(lights.variant(), data));
}

TEST(ShadowMapManagerTest, LimitsOfLightsAndLayers)
{
    Lights points;
    for (int i = 0; i < 7; ++i)
        points.add(Light::Point);
    RenderData data;
    ShadowMapManager::processLights(points.variant(), data);
    // Seven point lights ask for 42 layers and 32 exist. Five lights use 30, the sixth gets the
    // remaining 2, and the seventh gets none with its index at the end, 32.
    EXPECT_EQ(infos(data, 7),
              (std::vector<std::pair<int, int>>{{6, 0}, {6, 6}, {6, 12}, {6, 18}, {6, 24}, {2, 30}, {0, 32}}));
    EXPECT_EQ(data.projectorCount, 32);

    Lights many;
    // Spot lights need one layer each, so here the limit on lights is passed by one, whatever the
    // point light arithmetic above does.
    for (int i = 0; i < 33; ++i)
        many.add(Light::Spot);
    MessageCapture log;
    RenderData more;
    ShadowMapManager::processLights(many.variant(), more);
    EXPECT_EQ(more.lightCount, 32);
    EXPECT_FALSE(
        log.lines(QtDebugMsg).filter("More lights 33 than shadow projection supports 32. Ignoring top most.").isEmpty())
        << log.dump().toStdString();

    // Something that is no light is reported and skipped.
    QVariantList mixed = many.variant().toList().mid(0, 2);
    // RenderData is a QObject too, so the entry converts to a QObject pointer and fails only as a
    // light.
    mixed.insert(1, QVariant::fromValue<QObject *>(&more));
    log.clear();
    RenderData skipped;
    ShadowMapManager::processLights(mixed, skipped);
    // The bad entry keeps its slot with count 0, so slot numbers still match list positions, and
    // the light after it takes layer 1 without a gap.
    EXPECT_EQ(infos(skipped, 3), (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 1}}));
    EXPECT_FALSE(log.lines(QtCriticalMsg).filter("Light 1 is NULL").isEmpty());
}

TEST(ShadowMapManagerTest, DirectionalLightsFitTheVisibleScene)
{
    // Light looking down -z from above; the scene off the light's axis.
    const ShadowMapManager::SceneBox scene(QVector3D(3, 1, -2), QVector3D(7, 5, 0));
    Lights lights;
    Light *sun = lights.add(Light::Directional);
    QMatrix4x4 placed;
    placed.translate(0, 0, 10);
    sun->setTransform(placed);

    RenderData data;
    ASSERT_TRUE(ShadowMapManager::processLights(lights.variant(), data, nullptr, nullptr, &scene));
    ASSERT_EQ(data.projectorInfos[0].count, 1);
    const QMatrix4x4 m = toMatrix(data.transforms[0]);
    // Centred before the margin: the box maps to -0.99..0.99 whatever its position.
    const QVector<QVector3D> corners = Oberline::Zel::Bounds(scene.first, scene.second).corners();
    const Oberline::Zel::Bounds mapped = Oberline::Zel::Bounds(corners).transform(m);
    // The box edges 3 and 7 lie 2 units from the centre 5, so a half width of 2 is scaled to 0.99,
    // or 0.495 per unit. A margin applied before centring would shift with the position of the
    // box.
    EXPECT_NEAR(mapped.boxLowerBounds().x(), -0.99f, 1e-5f);
    EXPECT_NEAR(mapped.boxUpperBounds().x(), 0.99f, 1e-5f);
    EXPECT_NEAR(mapped.boxLowerBounds().y(), -0.99f, 1e-5f);
    EXPECT_NEAR(mapped.boxUpperBounds().y(), 0.99f, 1e-5f);
    // Depth gets no margin: the z extent of the scene fills 0 to 1 exactly, unlike x and y.
    EXPECT_NEAR(mapped.boxLowerBounds().z(), 0.0f, 1e-5f);
    EXPECT_NEAR(mapped.boxUpperBounds().z(), 1.0f, 1e-5f);
    // An identity-oriented light flips y.
    EXPECT_LT(project(m, QVector3D(5, 5, 0)).y(), project(m, QVector3D(5, 1, 0)).y());
}

TEST(ShadowMapManagerTest, CascadesSplitTheCameraDepthQuadratically)
{
    QMatrix4x4 projection;
    projection.perspective(60.0f, 1.0f, 1.0f, 100.0f);
    QMatrix4x4 camera; // at the origin, looking down -z
    // Reaches from z = 50 to z = -200, past the near plane at -1 and the far plane at -100, so the
    // clip planes and not the scene bound the split.
    const ShadowMapManager::SceneBox scene(QVector3D(-50, -50, -200), QVector3D(50, 50, 50));

    ShadowMapManagerCulling culling;
    ASSERT_TRUE(culling.setupCameras(&projection, &camera));
    ASSERT_TRUE(culling.setupScene(&scene));
    ASSERT_TRUE(culling.setupPost());
    Light sun;
    sun.setType(Light::Directional);
    sun.setCSMLevels(4);
    ShadowMapManagerCulling::ProcessCSMData csm;
    culling.setupLightCSMData(&sun, csm);
    ASSERT_TRUE(csm.enabled);
    // The scene crosses both clip planes: the split runs from near to far.
    EXPECT_NEAR(csm.nearPoint.z(), -1.0f, 1e-3f);
    EXPECT_NEAR(csm.farPoint.z(), -100.0f, 1e-2f);
    // Level i ends at near + (far - near) * ((i + 1) / 4)^2, which gives 7.1875, 25.75, 56.6875
    // and 100. Near cascades are therefore much thinner than far ones.
    const float expectedFar[4] = {1.0f + 99.0f / 16, 1.0f + 99.0f / 4, 1.0f + 99.0f * 9 / 16, 100.0f};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        const Oberline::Zel::Bounds slice(culling.getSceneCameraFrustrumPointsCSM(level, csm));
        // The camera looks down -z, so the far end of a slice is the lower z bound of its corner
        // points.
        EXPECT_NEAR(slice.boxLowerBounds().z(), -expectedFar[level], 1e-2f);
    }

    RenderData data;
    bool changed = false;
    Oberline::Zel::ShadowMapManager::RenderData::ProjectorInfo info;
    // Bypasses processLights and uses the culling state set up above. One projector per cascade is
    // written from slot 0, which is why the last cascade is read from transforms[3].
    ASSERT_TRUE(culling.processLightDirectional(data, info, &sun, changed));
    EXPECT_EQ(info.count, 4);
    EXPECT_TRUE(changed);
    // The last cascade keeps the far end of the view inside its map.
    const QMatrix4x4 last = toMatrix(data.transforms[3]);
    for (const QVector3D &p : culling.getSceneCameraFrustrumPointsCSM(3, csm)) {
        const QVector3D c = project(last, p);
        EXPECT_LE(std::abs(c.x()), 0.99f + 1e-4f);
        EXPECT_LE(std::abs(c.y()), 0.99f + 1e-4f);
    }
}

TEST(ShadowMapManagerTest, FrustumPlanesPointOutwards)
{
    QMatrix4x4 projection;
    projection.perspective(90.0f, 1.0f, 1.0f, 10.0f);
    QMatrix4x4 camera;
    // This is a view matrix: moving the world by -5 puts the camera at z = +5, so the near plane,
    // one unit ahead, lies at z = 4.
    camera.translate(0, 0, -5);
    const QVector<Oberline::Zel::Plane> planes = ShadowMapManagerCulling::getWorldFrustrumPlanes(projection, camera);
    ASSERT_EQ(planes.size(), 6);
    const QVector3D inside(0, 0, 2); // 3 in front of the camera placed at z = 5
    for (int i = 0; i < 6; ++i)
        EXPECT_LT(planes[i].DistanceTo(inside), 0.0f) << "plane " << i;
    EXPECT_NEAR(planes[0].DistanceTo(QVector3D(0, 0, 4)), 0.0f, 1e-4f) << "near plane one unit in front";
    const QVector<QVector3D> corners = ShadowMapManagerCulling::getWorldFrustrumPoints(projection, camera);
    // Goes from planes back to corners and compares index by index, so both functions must list
    // the eight corners in the same order.
    const QVector<QVector3D> rebuilt = ShadowMapManagerCulling::getFrustrumPoints(planes);
    for (int k = 0; k < 8; ++k)
        EXPECT_LT((rebuilt[k] - corners[k]).length(), 1e-3f) << "corner " << k;
}

class ShadowMapManagerGLTest : public GLFixture
{ };

TEST_F(ShadowMapManagerGLTest, BindUploadsTheShaderData)
{
    using namespace Oberline::Zel;
    MessageCapture log;
    RenderData data;
    // Holds a pointer to data, so the texture and lights added later are seen by the successful
    // bind without building a new variant.
    const QVariant variant = QVariant::fromValue<QObject *>(&data);
    EXPECT_FALSE(ShadowMapManager::bind(nullptr, variant)) << "no texture";
    EXPECT_FALSE(ShadowMapManager::bind(nullptr, QVariant()));
    EXPECT_FALSE(log.lines(QtCriticalMsg).filter("NULL render data texture used").isEmpty());

    // What is wrong with the variant is logged with the condition that failed
    // (a variant of a null pointer already counts as null).
    struct Row
    {
        QVariant variant;
        const char *line;
    };
    const Row rows[] = {
        {QVariant(), "[ !! ] Assertion 'false == dataVariant.isNull()' failed: NULL render data variant used"},
        {QVariant(42), "[ !! ] Assertion 'true == dataVariant.canConvert<QObject*>()' failed: render data is not a "
                       "'QObject*' type is 'int'"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        log.clear();
        EXPECT_FALSE(ShadowMapManager::bind(nullptr, row.variant));
        EXPECT_EQ(log.count(QtCriticalMsg, QString::fromLatin1(row.line)), 1) << log.dump().toStdString();
    }

    GLSLMacroProcessor processor;
    ShadowMapManager::setup(&processor);
    QFile file(QStringLiteral(":/GLSL/src/") + ShadowMapManager::getShaderFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ShaderProgram program;
    program.addShader(GL_VERTEX_SHADER, "#version 150\nin vec4 position;\nvoid main() { gl_Position = position; }\n");
    program.addShader(GL_FRAGMENT_SHADER, GLSLMacroProcessor::process(QString::fromUtf8(file.readAll()), &processor));
    // Calls functions that the other fragment shader has to define, so linking fails if their
    // signatures differ. The calls also keep the uniforms they use active; a uniform the linker
    // drops has no location to read back.
    program.addShader(GL_FRAGMENT_SHADER, "#version 150\n#include \"ShadowMapManager.glslh\"\nout vec4 colour;\n"
                                          "void main() { colour = vec4(shadowMapGetVisibility(0u, vec3(0.0)), "
                                          "shadowMapGetDebug(vec2(0.5)).x, 0.0, 1.0); }\n");
    program.setMacroProcessor(&processor);
    ASSERT_TRUE(program.link()) << log.dump().toStdString();

    Texture layers;
    layers.create3D(GL_TEXTURE_2D_ARRAY, GL_RG32F, 4, 4, 2);
    data.setProjectionTexture(&layers);
    Lights lights;
    lights.add(Light::Spot);
    ShadowMapManager::processLights(lights.variant(), data);

    // Uniforms are written to the program in use, so it has to be bound before the manager uploads
    // to it.
    ASSERT_TRUE(program.bind());
    ShadowMapManager::setVarianceClamping(0.3f);
    log.clear();
    ASSERT_TRUE(ShadowMapManager::bind(&program, variant)) << log.dump().toStdString();
    float clamp = 0.0f;
    using GetUniformfv = void (*)(GLuint, GLint, GLfloat *);
    auto getUniformfv = reinterpret_cast<GetUniformfv>(zgl::resolveGLFunction("glGetUniformfv"));
    ASSERT_NE(getUniformfv, nullptr);
    getUniformfv(program.shaderProgramID(), program.getUniformLocation("u_VarianceClamp"), &clamp);
    EXPECT_FLOAT_EQ(clamp, 0.3f);
    EXPECT_TRUE(ShadowMapManager::unbind(&program, variant));
    // The clamp is set through a static call and outlives this test, so 0.3 must not stay behind
    // for tests that run later.
    ShadowMapManager::setVarianceClamping(0.1f);
    program.unbind();
}
