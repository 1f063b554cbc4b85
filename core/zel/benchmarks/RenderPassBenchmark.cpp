// One 1920 x 1080 frame of 1,000 instanced unit cubes (a 10 x 10 x 10 grid, one
// drawable with a draw command per cube), drawn forward and deferred (material
// G-buffer, then the resolve). Times are ms per frame with glFinish; the
// "targetMiB" counters are the GPU memory of each pass's own render targets, from
// the component sizes the driver reports. Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1.
#include "TestGLContext.h"

#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
#include "gl/GPUModel.h"
#include "gl/InstanceDataCollection.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"
#include "renderpasses/BackgroundImageRenderPass.h"
#include "renderpasses/BlurAndCombineRenderPass.h"
#include "renderpasses/CameraJitterPass.h"
#include "renderpasses/CameraSpaceZBufferRenderPass.h"
#include "renderpasses/CubemapLoaderRenderPass.h"
#include "renderpasses/DepthOfFieldRenderPass.h"
#include "renderpasses/FastApproximateAntiAliasingRenderPass.h"
#include "renderpasses/ForwardRenderPass.h"
#include "renderpasses/GaussianBlurRenderPass.h"
#include "renderpasses/GradientRenderPass.h"
#include "renderpasses/LuminanceAverageRenderPass.h"
#include "renderpasses/ModelDeferredPass.h"
#include "renderpasses/ModelRenderPass.h"
#include "renderpasses/PortValues.h"
#include "renderpasses/SMAARenderPass.h"
#include "renderpasses/ScalableAmbientObscuranceRenderPass.h"
#include "renderpasses/ShadowMapRenderPass.h"
#include "renderpasses/ShadowMapRenderPass2.h"
#include "renderpasses/SkyboxRenderPass.h"
#include "renderpasses/StencilBlurAndBlendRenderPass.h"
#include "renderpasses/TemporalAARenderPass.h"
#include "renderpasses/TextureToScreenRenderPass.h"
#include "renderpasses/VisibilityBufferRenderPass.h"
#include "renderpasses/VisibilityDeferredRenderPass.h"
#include "renderpasses/VisibilitySortRenderPass.h"
#include "renderpasses/WireframeRenderPass.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QMatrix4x4>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <QVector3D>

#include <benchmark/benchmark.h>

using namespace Oberline::Zel;

namespace {

constexpr int kGrid = 10;
constexpr int kCubes = kGrid * kGrid * kGrid;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// The layouts the model library registers, held in buffer textures so that
// 1,000 records fit.
void registerPlans()
{
    auto *info = new InstanceDataPlan(QStringLiteral("InstanceInfo"));
    info->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelMatrix"));
    info->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelNormalMatrix"));
    info->setMechanism(InstanceDataPlan::eTextureBuffer);
    info->setArraySize(kCubes);
    InstanceDataRegistry::Instance().registerPlan(info);
    auto *material = new InstanceDataPlan(QStringLiteral("OBJMaterial"));
    material->addMember(InstanceDataPlan::eFloat, QStringLiteral("Ns"));
    material->addMember(InstanceDataPlan::eFloat, QStringLiteral("d"));
    material->addMember(InstanceDataPlan::eVec3, QStringLiteral("Kd"));
    material->addMember(InstanceDataPlan::eVec3, QStringLiteral("Ks"));
    material->addMember(InstanceDataPlan::eVec3, QStringLiteral("Ke"));
    material->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Ns"));
    material->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Kd"));
    material->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Ks"));
    material->addMember(InstanceDataPlan::eTexture, QStringLiteral("map_Ke"));
    material->setMechanism(InstanceDataPlan::eTextureBuffer);
    material->setArraySize(kCubes);
    InstanceDataRegistry::Instance().registerPlan(material);
}

DrawBuffers *cubeBundle()
{
    QVector<float> positions, coords, normals;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            QVector3D n, u, v;
            n[axis] = sign;
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            const QVector3D corners[4]
                = {0.5f * (n - u - v), 0.5f * (n + u - v), 0.5f * (n + u + v), 0.5f * (n - u + v)};
            for (int c : {0, 1, 2, 0, 2, 3}) {
                positions << corners[c].x() << corners[c].y() << corners[c].z();
                normals << n.x() << n.y() << n.z();
                coords << 0.5f << 0.5f;
            }
        }
    QSharedPointer<OpenGLDeviceContext> device = OpenGLDeviceContext::current();
    QSharedPointer<VertexArrayObject> vao = device->newVAO();
    const struct
    {
        const char *name;
        const QVector<float> &data;
        int size;
    } arrays[] = {{"va_Vertex", positions, 3}, {"va_TexCoord", coords, 2}, {"va_Normal", normals, 3}};
    for (const auto &array : arrays) {
        QSharedPointer<BufferObject> buffer = device->newBuffer();
        buffer->setTarget(GL_ARRAY_BUFFER);
        vao->upload(QString::fromLatin1(array.name), buffer, array.data, array.size, GL_STATIC_DRAW);
    }
    QVector<unsigned> indices;
    for (unsigned i = 0; i < 36; ++i)
        indices << i;
    QSharedPointer<BufferObject> index = device->newBuffer();
    index->setTarget(GL_ELEMENT_ARRAY_BUFFER);
    {
        AutoBinder binder(index.data());
        index->uploadGLuintData(indices.constData(), indices.size(), GL_STATIC_DRAW);
    }
    auto *bundle = new DrawBuffers;
    bundle->setVAO(vao);
    bundle->setPrimitiveType(GL_TRIANGLES);
    bundle->setIndexedDraw(index, indices.size(), GL_UNSIGNED_INT);
    QVector<DrawElementsIndirectCommand> commands(kCubes);
    for (DrawElementsIndirectCommand &command : commands) {
        command.count = 36;
        command.instanceCount = 1;
    }
    bundle->setDrawElementsIndirectCommands(commands.constData(), commands.size());
    return bundle;
}

// Bytes of level 0 of a texture, from the sizes the driver reports.
double textureMiB(Texture *texture)
{
    if (!texture)
        return 0.0;
    AutoBinder binder(texture);
    GLint bits = 0;
    for (GLenum size : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE,
                        GL_TEXTURE_DEPTH_SIZE, GL_TEXTURE_STENCIL_SIZE}) {
        GLint value = 0;
        zgl::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, size, &value);
        bits += value;
    }
    return double(texture->width(0)) * double(texture->height(0)) * double(bits) / 8.0 / (1024.0 * 1024.0);
}

struct Scene
{
    Scene()
    {
        qInstallMessageHandler(&quiet);
        ok = gl.isValid() && initializeGLFunctions();
        if (!ok)
            return;
        registerPlans();
        auto *materials = new InstanceDataCollection(InstanceDataRegistry::Instance().getPlan("OBJMaterial"), kCubes);
        auto *objects = new InstanceDataCollection(InstanceDataRegistry::Instance().getPlan("InstanceInfo"), kCubes);
        for (int i = 0; i < kCubes; ++i) {
            const QVector3D kd(0.3f + 0.7f * float(i % kGrid) / kGrid, 0.5f, 0.3f + 0.7f * float(i / 100) / kGrid);
            const QVector3D ks(0.2f, 0.2f, 0.2f);
            const float ns = 16.0f;
            const float d = 1.0f;
            materials->set(i, QStringLiteral("Kd"), &kd, sizeof(float) * 3);
            materials->set(i, QStringLiteral("Ks"), &ks, sizeof(float) * 3);
            materials->set(i, QStringLiteral("Ns"), &ns, sizeof ns);
            materials->set(i, QStringLiteral("d"), &d, sizeof d);
        }
        const int handle = model.add(cubeBundle(), 1, materials, objects, 0);
        for (int i = 0; i < kCubes; ++i) {
            QMatrix4x4 place;
            place.translate(float(i % kGrid) - 4.5f, float((i / kGrid) % kGrid) - 4.5f, float(i / 100) - 4.5f);
            place.rotate(float(i) * 7.0f, 0.3f, 1.0f, 0.2f);
            place.scale(0.6f);
            const int t = model.addTransform(-1, place);
            model.useTransform(handle, i, t);
        }
        model.updateTransforms();
        projection.perspective(45.0f, float(kWidth) / float(kHeight), 1.0f, 60.0f);
        camera.lookAt(QVector3D(9, 7, 16), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    }

    template <typename Pass>
    void feed(Pass &pass)
    {
        pass.setInput(0, QRect(0, 0, kWidth, kHeight));
        pass.setInput(1, projection);
        pass.setInput(2, camera);
    }

    HueloomTest::TestGLContext gl;
    bool ok = false;
    GPUModel model;
    QMatrix4x4 projection;
    QMatrix4x4 camera;
};

Scene &scene()
{
    static int argc = 1;
    static char name[] = "ZelRenderPassBenchmark";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    static Scene s;
    return s;
}

void BM_ForwardFrame(benchmark::State &state)
{
    Scene &s = scene();
    if (!s.ok) {
        state.SkipWithError("no GL 3.2 context");
        return;
    }
    ForwardRenderPass forward;
    s.feed(forward);
    forward.setInput(3, QVariant::fromValue(&s.model));
    // Programs and targets are made on the first frame, outside the timing.
    forward.start(nullptr);
    for (auto _ : state) {
        forward.start(nullptr);
        zgl::glFinish();
    }
    if (forward.errorCode() != 0)
        state.SkipWithError("the forward pass failed");
    // Colour, primitive number and the depth target of its framebuffer.
    state.counters["targetMiB"] = textureMiB(portTexture(forward.output(0)))
                                  + textureMiB(portTexture(forward.output(1)))
                                  + double(kWidth) * kHeight * 4.0 / (1024.0 * 1024.0);
}
BENCHMARK(BM_ForwardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeferredFrame(benchmark::State &state)
{
    Scene &s = scene();
    if (!s.ok) {
        state.SkipWithError("no GL 3.2 context");
        return;
    }
    ModelRenderPass gbuffer;
    s.feed(gbuffer);
    gbuffer.setInput(3, QVariant::fromValue(&s.model));
    ModelDeferredPass resolve;
    s.feed(resolve);
    const auto frame = [&] {
        gbuffer.start(nullptr);
        for (int i = 0; i < 4; ++i)
            resolve.setInput(3 + i, gbuffer.output(i));
        resolve.start(nullptr);
        zgl::glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
    if (gbuffer.errorCode() != 0 || resolve.errorCode() != 0)
        state.SkipWithError("a deferred pass failed");
    double gbufferMiB = 0.0;
    for (int i = 0; i < gbuffer.numOutputs(); ++i)
        gbufferMiB += textureMiB(portTexture(gbuffer.output(i)));
    state.counters["gbufferTargetMiB"] = gbufferMiB;
    state.counters["resolveTargetMiB"] = textureMiB(portTexture(resolve.output(0)));
}
BENCHMARK(BM_DeferredFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Each image pass of the library on a 1920 x 1080 viewport, fed a noise frame,
// its depth and ids; ms per frame with glFinish.
namespace {

struct ImageInputs
{
    ImageInputs()
    {
        std::vector<float> colour(size_t(kWidth) * kHeight * 4);
        std::vector<float> depth(size_t(kWidth) * kHeight);
        unsigned seed = 12345u;
        for (size_t i = 0; i < depth.size(); ++i) {
            for (int c = 0; c < 4; ++c) {
                seed = seed * 1664525u + 1013904223u;
                colour[i * 4 + size_t(c)] = float(seed >> 8) / float(1u << 24);
            }
            colour[i * 4 + 3] = 1.0f;
            depth[i] = 0.5f + 0.4f * float(i % kWidth) / kWidth;
        }
        frame.create2D(GL_TEXTURE_2D, GL_RGBA32F, kWidth, kHeight);
        {
            AutoBinder binder(&frame);
            zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_FLOAT, colour.data());
        }
        depthTexture.create2D(GL_TEXTURE_2D, GL_DEPTH_COMPONENT32F, kWidth, kHeight);
        {
            AutoBinder binder(&depthTexture);
            zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        }
        target.create2D(GL_TEXTURE_2D, GL_RGBA8, kWidth, kHeight);
    }
    Texture frame;
    Texture depthTexture;
    Texture target;
};

ImageInputs &imageInputs()
{
    scene();
    static ImageInputs inputs;
    return inputs;
}

// Runs the pass once outside the timing (programs and targets), then per frame;
// a pooled output goes back to the pool each frame.
void runPass(benchmark::State &state, RenderPass &pass, bool pooledOutput = true)
{
    if (!scene().ok) {
        state.SkipWithError("no GL 3.2 context");
        return;
    }
    if (pass.numOutputs() > 0)
        pass.setNumOutputUsers(0, pooledOutput ? 1 : 0);
    const auto frame = [&] {
        pass.setErrorCode(0);
        pass.start(nullptr);
        if (pooledOutput && pass.numOutputs() > 0)
            TextureManager::Instance().releaseTempTextureRef(portTexture(pass.output(0)), 1);
        zgl::glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
    if (pass.errorCode() != 0)
        state.SkipWithError("the pass failed its frame");
}

QVariant frameValue()
{
    return textureValue(&imageInputs().frame);
}

const QRect kViewport(0, 0, kWidth, kHeight);

} // namespace

namespace {

void BM_GradientPass(benchmark::State &state)
{
    GradientRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, pass.defaultValue(1));
    pass.setInput(2, pass.defaultValue(2));
    runPass(state, pass, false);
}
BENCHMARK(BM_GradientPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextureToScreenBlit(benchmark::State &state)
{
    TextureToScreenRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    pass.setInput(4, textureValue(&imageInputs().target));
    runPass(state, pass, false);
}
BENCHMARK(BM_TextureToScreenBlit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextureToScreenSuperSampled(benchmark::State &state)
{
    // A 1920 x 1080 frame reduced into a 960 x 540 target.
    FramebufferObject window;
    {
        AutoBinder binder(&window);
        window.attach(&imageInputs().target, GL_COLOR_ATTACHMENT0, 0);
    }
    TextureToScreenRenderPass pass;
    pass.setInput(0, QRect(0, 0, kWidth / 2, kHeight / 2));
    pass.setInput(1, frameValue());
    pass.setInput(2, true);
    {
        AutoBinder binder(&window);
        runPass(state, pass, false);
    }
    AutoBinder binder(&window);
    window.detach(GL_COLOR_ATTACHMENT0);
}
BENCHMARK(BM_TextureToScreenSuperSampled)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LuminanceAveragePass(benchmark::State &state)
{
    LuminanceAverageRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    runPass(state, pass, false);
}
BENCHMARK(BM_LuminanceAveragePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GaussianBlurPass(benchmark::State &state)
{
    GaussianBlurRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    pass.setInput(2, pass.defaultValue(2));
    pass.setInput(3, pass.defaultValue(3));
    pass.setInput(5, pass.defaultValue(5));
    runPass(state, pass);
}
BENCHMARK(BM_GaussianBlurPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlurAndCombinePass(benchmark::State &state)
{
    BlurAndCombineRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    pass.setInput(2, 2.0f);
    pass.setInput(3, 0.5f);
    pass.setInput(4, 0.5f);
    pass.setInput(5, frameValue());
    runPass(state, pass);
}
BENCHMARK(BM_BlurAndCombinePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StencilBlurAndBlendPass(benchmark::State &state)
{
    StencilBlurAndBlendRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    pass.setInput(2, 2.0f);
    pass.setInput(3, frameValue());
    runPass(state, pass);
}
BENCHMARK(BM_StencilBlurAndBlendPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TemporalAAPass(benchmark::State &state)
{
    TemporalAARenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    pass.setInput(4, false);
    pass.setInput(5, 1.0f);
    pass.setInput(6, true);
    runPass(state, pass);
}
BENCHMARK(BM_TemporalAAPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CameraJitterPass(benchmark::State &state)
{
    CameraJitterPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, scene().projection);
    pass.setInput(3, false);
    pass.setInput(4, 1);
    for (auto _ : state)
        pass.start(nullptr);
}
BENCHMARK(BM_CameraJitterPass)->Unit(benchmark::kMicrosecond);

void BM_SkyboxCubemapPass(benchmark::State &state)
{
    // Six generated faces written to a temporary folder and loaded once.
    QTemporaryDir folder;
    CubemapLoaderRenderPass loader;
    for (int face = 0; face < 6; ++face) {
        QImage image(256, 256, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(face * 60, 200, 220));
        const QString path = folder.filePath(QStringLiteral("face%1.png").arg(face));
        image.save(path);
        loader.setInput(face, path);
    }
    loader.start(nullptr);
    SkyboxRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, scene().projection);
    pass.setInput(2, scene().camera);
    pass.setInput(3, loader.output(0));
    runPass(state, pass);
}
BENCHMARK(BM_SkyboxCubemapPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackgroundImagePass(benchmark::State &state)
{
    QTemporaryDir folder;
    QImage image(1024, 512, QImage::Format_ARGB32);
    image.fill(QColor(90, 120, 200));
    const QString path = folder.filePath(QStringLiteral("background.png"));
    image.save(path);
    BackgroundImageRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    pass.setInput(3, path);
    pass.setInput(4, path);
    pass.setInput(5, 0.5f);
    pass.setInput(6, 0.5f);
    pass.setInput(7, frameValue());
    pass.setInput(8, 2);
    pass.setInput(9, 0.5f);
    runPass(state, pass);
}
BENCHMARK(BM_BackgroundImagePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WireframePass(benchmark::State &state)
{
    WireframeRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    pass.setInput(2, QColor(255, 255, 255));
    runPass(state, pass);
}
BENCHMARK(BM_WireframePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FxaaPass(benchmark::State &state)
{
    FastApproximateAntiAliasingRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    for (int i = 2; i < 6; ++i)
        pass.setInput(i, pass.defaultValue(i));
    runPass(state, pass);
}
BENCHMARK(BM_FxaaPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1x on the noise frame; T2x adds velocities from the depth and the resolve
// against the previous frame.
void BM_SmaaPass(benchmark::State &state)
{
    SMAARenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    pass.setInput(2, int(state.range(0)));
    pass.setInput(5, textureValue(&imageInputs().depthTexture));
    pass.setInput(7, scene().camera);
    pass.setInput(8, scene().projection);
    runPass(state, pass);
}
BENCHMARK(BM_SmaaPass)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CameraSpacePositionPass(benchmark::State &state)
{
    CameraSpaceZBufferRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, textureValue(&imageInputs().depthTexture));
    pass.setInput(2, scene().projection);
    runPass(state, pass);
}
BENCHMARK(BM_CameraSpacePositionPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AmbientObscurancePass(benchmark::State &state)
{
    ScalableAmbientObscuranceRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, scene().projection);
    pass.setInput(2, scene().camera);
    pass.setInput(3, 1.0f);
    pass.setInput(4, 60.0f);
    pass.setInput(5, textureValue(&imageInputs().depthTexture));
    for (int i : {6, 7, 8, 11, 12, 13, 14})
        pass.setInput(i, pass.defaultValue(i));
    runPass(state, pass);
}
BENCHMARK(BM_AmbientObscurancePass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The visibility passes over the 1,000-cube scene.
void BM_VisibilityBufferSortDeferred(benchmark::State &state)
{
    Scene &s = scene();
    if (!s.ok) {
        state.SkipWithError("no GL 3.2 context");
        return;
    }
    VisibilityBufferRenderPass buffer;
    s.feed(buffer);
    buffer.setInput(3, QVariant::fromValue(&s.model));
    VisibilitySortRenderPass sort;
    sort.setInput(0, kViewport);
    VisibilityDeferredRenderPass shade;
    s.feed(shade);
    shade.setInput(6, QVariant::fromValue(&s.model));
    const auto frame = [&] {
        zgl::glViewport(0, 0, kWidth, kHeight);
        buffer.start(nullptr);
        for (int i = 0; i < 3; ++i)
            sort.setInput(1 + i, buffer.output(i));
        sort.start(nullptr);
        for (int i = 0; i < 3; ++i)
            shade.setInput(3 + i, sort.output(i));
        shade.start(nullptr);
        zgl::glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
    state.counters["gl4"] = buffer.isGL4Mode() ? 1 : 0;
}
BENCHMARK(BM_VisibilityBufferSortDeferred)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

void BM_DepthOfFieldPass(benchmark::State &state)
{
    DepthOfFieldRenderPass pass;
    pass.setInput(0, kViewport);
    pass.setInput(1, frameValue());
    pass.setInput(2, textureValue(&imageInputs().depthTexture));
    pass.setInput(3, 5.0f);
    pass.setInput(4, 50.0f);
    pass.setInput(5, 2.0f);
    runPass(state, pass, false);
}
BENCHMARK(BM_DepthOfFieldPass)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// Two spot lights over the 1,000 cubes, 1024 x 1024 layers.
template <typename Pass>
void runShadowPass(benchmark::State &state, int lightsInput, int filterInput, int sizeInput)
{
    Scene &s = scene();
    if (!s.ok) {
        state.SkipWithError("no GL 3.2 context");
        return;
    }
    std::vector<std::unique_ptr<ShadowMapLight>> lights;
    QVariantList list;
    for (const QVector3D &position : {QVector3D(0, 12, 0), QVector3D(6, 12, 3)}) {
        auto light = std::make_unique<ShadowMapLight>();
        light->setType(ShadowMapLight::Spot);
        light->setSpotCutoff(0.6f);
        QMatrix4x4 transform;
        transform.translate(position);
        transform.rotate(-90.0f, 1, 0, 0);
        light->setTransform(transform);
        list << QVariant::fromValue(static_cast<QObject *>(light.get()));
        lights.push_back(std::move(light));
    }
    Pass pass;
    pass.setInstanceDataPlanName(QStringLiteral("InstanceInfo"));
    pass.setInput(0, QVariant::fromValue(&s.model));
    pass.setInput(lightsInput, list);
    pass.setInput(filterInput, pass.defaultValue(filterInput));
    pass.setInput(sizeInput, QSize(1024, 1024));
    const auto frame = [&] {
        pass.start(nullptr);
        zgl::glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
}

void BM_ShadowMapPass(benchmark::State &state)
{
    runShadowPass<ShadowMapRenderPass>(state, 2, 7, 8);
}
BENCHMARK(BM_ShadowMapPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Redrawn every frame: the dirty flag is left unconnected.
void BM_LayeredShadowMapPass(benchmark::State &state)
{
    runShadowPass<ShadowMapRenderPass2>(state, 2, 8, 9);
}
BENCHMARK(BM_LayeredShadowMapPass)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
