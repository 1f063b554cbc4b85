// One 1920 x 1080 frame of 1,000 instanced unit cubes (a 10 x 10 x 10 grid, one
// drawable with a draw command per cube), drawn forward and deferred (material
// G-buffer, then the resolve). Times are ms per frame with glFinish; the
// "targetMiB" counters are the GPU memory of each pass's own render targets, from
// the component sizes the driver reports. Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1.
#include "TestGLContext.h"

#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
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
#include "renderpasses/ForwardRenderPass.h"
#include "renderpasses/ModelDeferredPass.h"
#include "renderpasses/ModelRenderPass.h"
#include "renderpasses/PortValues.h"

#include <QGuiApplication>
#include <QMatrix4x4>
#include <QRect>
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
