// Culling and drawing 10,000 instances of one model: one drawable whose
// 10,000 commands each draw a small square, placed on a 100 x 100 grid that
// overhangs the view so that the frustum test rejects the outer rows. Items
// are instances (culled, or culled and drawn) per second. Run under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1.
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
#include "gl/ShaderProgram.h"
#include "gl/VertexArrayObject.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Oberline::Zel;

namespace {

constexpr int kGrid = 100;
constexpr int kInstances = kGrid * kGrid;
constexpr int kTarget = 256;

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

const char *kVertex = "#version 150\n"
                      "#instancedata \"ZelBenchInstance\"\n"
                      "in vec2 va_Vertex;\n"
                      "out vec4 vo_Color;\n"
                      "void main()\n"
                      "{\n"
                      "    gl_Position = getModelMatrix() * vec4(va_Vertex, 0.0, 1.0);\n"
                      "    vo_Color = getColor();\n"
                      "}\n";
const char *kFragment = "#version 150\n"
                        "in vec4 vo_Color;\n"
                        "out vec4 out_FragColor;\n"
                        "void main() { out_FragColor = vo_Color; }\n";

// Everything the runs share: context, target, program and the model.
struct Scene
{
    Scene()
    {
        qInstallMessageHandler(&quiet);
        ok = gl.isValid() && initializeGLFunctions();
        if (!ok)
            return;
        zgl::glGenFramebuffers(1, &fbo);
        zgl::glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        zgl::glGenRenderbuffers(1, &rbo);
        zgl::glBindRenderbuffer(GL_RENDERBUFFER, rbo);
        zgl::glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kTarget, kTarget);
        zgl::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
        zgl::glViewport(0, 0, kTarget, kTarget);

        // Buffer textures hold all 10,000 records; a uniform block holds at most a few hundred.
        auto *plan = new InstanceDataPlan(QStringLiteral("ZelBenchInstance"));
        plan->addMember(InstanceDataPlan::eMat4, QStringLiteral("ModelMatrix"));
        plan->addMember(InstanceDataPlan::eMat4, QStringLiteral("PreviousModelMatrix"));
        plan->addMember(InstanceDataPlan::eMat4, QStringLiteral("InverseModelMatrix"));
        plan->addMember(InstanceDataPlan::eVec4, QStringLiteral("Color"));
        plan->setMechanism(InstanceDataPlan::eTextureBuffer);
        plan->setArraySize(kInstances);
        InstanceDataRegistry::Instance().registerPlan(plan);

        program = std::make_unique<ShaderProgram>();
        program->setFragDataLocations({QStringLiteral("out_FragColor")});
        program->addShader(GL_VERTEX_SHADER, QString::fromLatin1(kVertex));
        program->addShader(GL_VERTEX_SHADER, plan->glslc());
        program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("ZelUtilities.glslc"));
        program->addShader(GL_FRAGMENT_SHADER, QString::fromLatin1(kFragment));
        ok = program->compile() && program->link();
        if (!ok)
            return;

        QSharedPointer<OpenGLDeviceContext> device = OpenGLDeviceContext::current();
        const float h = 0.008f;
        const QVector<float> positions = {-h, -h, h, -h, h, h, -h, h};
        QSharedPointer<VertexArrayObject> vao = device->newVAO();
        QSharedPointer<BufferObject> vertices = device->newBuffer();
        vertices->setTarget(GL_ARRAY_BUFFER);
        vao->upload(QStringLiteral("va_Vertex"), vertices, positions, 2, GL_STATIC_DRAW);
        const unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
        QSharedPointer<BufferObject> index = device->newBuffer();
        index->setTarget(GL_ELEMENT_ARRAY_BUFFER);
        {
            AutoBinder binder(index.data());
            index->uploadGLushortData(indices, 6, GL_STATIC_DRAW);
        }
        auto *buffers = new DrawBuffers;
        buffers->setVAO(vao);
        buffers->setPrimitiveType(GL_TRIANGLES);
        buffers->setIndexedDraw(index, 6, GL_UNSIGNED_SHORT);
        QVector<DrawElementsIndirectCommand> commands(kInstances);
        for (DrawElementsIndirectCommand &command : commands)
            command.count = 6;
        buffers->setDrawElementsIndirectCommands(commands.constData(), commands.size());

        auto *data = new InstanceDataCollection(plan, quint64(kInstances));
        const int handle = model.add(buffers, 1, nullptr, data, 0);
        GPUModel::BoundingBox box;
        for (int axis = 0; axis < 3; ++axis) {
            box.min[axis] = -h;
            box.max[axis] = h;
        }
        model.loadBoundingBoxes(&box, 1);
        // The grid spans -1.4 .. 1.4: about half of the instances lie outside the view.
        for (int i = 0; i < kInstances; ++i) {
            QMatrix4x4 place;
            place.translate(-1.4f + 2.8f * float(i % kGrid) / (kGrid - 1),
                            -1.4f + 2.8f * float(i / kGrid) / (kGrid - 1), 0.0f);
            const int t = model.addTransform(-1, place);
            model.useTransform(handle, i, t);
            model.useBoundingBox(handle, i, 0);
            const float color[4] = {float(i % kGrid) / kGrid, float(i / kGrid) / kGrid, 0.5f, 1.0f};
            data->set(i, QStringLiteral("Color"), color, sizeof color);
        }
        model.updateTransforms();
        visible = kInstances - cull();
    }

    int cull()
    {
        model.resetCulling();
        return model.visibilityCull() + model.frustumCull(projectionView);
    }

    HueloomTest::TestGLContext gl;
    bool ok = false;
    GLuint fbo = 0;
    GLuint rbo = 0;
    std::unique_ptr<ShaderProgram> program;
    GPUModel model;
    QMatrix4x4 projectionView;
    int visible = 0;
};

Scene &scene()
{
    static int argc = 1;
    static char name[] = "ZelGPUModelBenchmark";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    static Scene s;
    return s;
}

void BM_CullInstances(benchmark::State &state)
{
    Scene &s = scene();
    if (!s.ok) {
        state.SkipWithError("no GL 3.2 context or the program does not link");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(s.cull());
    state.SetItemsProcessed(state.iterations() * kInstances);
    state.counters["visible"] = s.visible;
}
BENCHMARK(BM_CullInstances)->Unit(benchmark::kMicrosecond);

void BM_CullAndDrawInstances(benchmark::State &state)
{
    Scene &s = scene();
    if (!s.ok) {
        state.SkipWithError("no GL 3.2 context or the program does not link");
        return;
    }
    AutoBinder binder(s.program.get());
    for (auto _ : state) {
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        s.cull();
        s.model.draw(s.program.get(), nullptr, 0, 0);
        zgl::glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
    state.counters["visible"] = s.visible;
}
BENCHMARK(BM_CullAndDrawInstances)->Unit(benchmark::kMillisecond);

// The same frame without culling: every instance goes to the driver.
void BM_DrawAllInstances(benchmark::State &state)
{
    Scene &s = scene();
    if (!s.ok) {
        state.SkipWithError("no GL 3.2 context or the program does not link");
        return;
    }
    s.model.resetCulling();
    AutoBinder binder(s.program.get());
    for (auto _ : state) {
        zgl::glClear(GL_COLOR_BUFFER_BIT);
        s.model.draw(s.program.get(), nullptr, 0, 0);
        zgl::glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_DrawAllInstances)->Unit(benchmark::kMillisecond);

} // namespace
