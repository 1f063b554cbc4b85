// One 1920 x 1080 frame of 1,000 unit cubes (a 10 x 10 x 10 grid, one drawable
// with a draw command per cube), drawn forward and deferred (material G-buffer,
// then the resolve), each alternated in one run with a minimal GL 3.2 program
// that draws the same cubes into targets of the same formats. Every pass ends
// with glFinish; "Time" is our frame, the counters split it per pass beside the
// minimal program's, and "ratio" is ours over theirs. Before timing, both
// frames are read back and compared with each other and with cubes ray-cast on
// the CPU. The "targetMiB" counters are the GPU memory of each pass's own render
// targets, from the component sizes the driver reports. Run under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1.
#include "../tests/renderpasses/UnitCube.h"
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
#include <QOpenGLFunctions_3_2_Core>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <QVector3D>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace Oberline::Zel;

namespace {

constexpr int kGrid = 10;
constexpr int kCubes = kGrid * kGrid * kGrid;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Every cube's material but its diffuse colour.
const QVector3D kKs(0.2f, 0.2f, 0.2f);
constexpr float kNs = 16.0f;
constexpr float kD = 1.0f;

QVector3D cubeKd(int i)
{
    return QVector3D(0.3f + 0.7f * float(i % kGrid) / kGrid, 0.5f, 0.3f + 0.7f * float(i / 100) / kGrid);
}

QMatrix4x4 cubePlace(int i)
{
    QMatrix4x4 place;
    place.translate(float(i % kGrid) - 4.5f, float((i / kGrid) % kGrid) - 4.5f, float(i / 100) - 4.5f);
    place.rotate(float(i) * 7.0f, 0.3f, 1.0f, 0.2f);
    place.scale(0.6f);
    return place;
}

QMatrix4x4 sceneProjection()
{
    QMatrix4x4 projection;
    projection.perspective(45.0f, float(kWidth) / float(kHeight), 1.0f, 60.0f);
    return projection;
}

QMatrix4x4 sceneCamera()
{
    QMatrix4x4 camera;
    camera.lookAt(QVector3D(9, 7, 16), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    return camera;
}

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
    const CubeVertices cube = cubeVertices();
    QSharedPointer<OpenGLDeviceContext> device = OpenGLDeviceContext::current();
    QSharedPointer<VertexArrayObject> vao = device->newVAO();
    const struct
    {
        const char *name;
        const QVector<float> &data;
        int size;
    } arrays[] = {{"va_Vertex", cube.positions, 3}, {"va_TexCoord", cube.coords, 2}, {"va_Normal", cube.normals, 3}};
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

// Level 0 of one of our textures, rows from the bottom.
std::vector<quint8> readColour(Texture *texture)
{
    std::vector<quint8> pixels(size_t(kWidth) * kHeight * 4);
    if (!texture)
        return {};
    AutoBinder binder(texture);
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<float> readDepth(Texture *texture)
{
    std::vector<float> depth(size_t(kWidth) * kHeight);
    if (!texture)
        return {};
    AutoBinder binder(texture);
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 4);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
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
            const QVector3D kd = cubeKd(i);
            materials->set(i, QStringLiteral("Kd"), &kd, sizeof(float) * 3);
            materials->set(i, QStringLiteral("Ks"), &kKs, sizeof(float) * 3);
            materials->set(i, QStringLiteral("Ns"), &kNs, sizeof kNs);
            materials->set(i, QStringLiteral("d"), &kD, sizeof kD);
        }
        const int handle = model.add(cubeBundle(), 1, materials, objects, 0);
        for (int i = 0; i < kCubes; ++i) {
            const int t = model.addTransform(-1, cubePlace(i));
            model.useTransform(handle, i, t);
        }
        model.updateTransforms();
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
    QMatrix4x4 projection = sceneProjection();
    QMatrix4x4 camera = sceneCamera();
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

// The minimal program: a context of its own (nothing shared with ours, so
// neither side sees the other's bindings), one VAO of the unit cube, one draw
// per cube with the cube's matrices and diffuse colour as uniforms, and shaders
// that compute only the terms ours writes.
const char *const kPeerSceneVS = R"(#version 150
uniform mat4 u_Projection;
uniform mat4 u_ModelView;
uniform mat3 u_Normal;
in vec3 a_Position;
in vec3 a_Normal;
out vec3 v_Normal;
void main()
{
    v_Normal = u_Normal * a_Normal;
    gl_Position = u_Projection * (u_ModelView * vec4(a_Position, 1.0));
}
)";

const char *const kPeerForwardFS = R"(#version 150
uniform vec3 u_Kd;
uniform vec3 u_Ks;
uniform float u_Ns;
uniform float u_D;
in vec3 v_Normal;
out vec4 o_Color;
out vec4 o_Id;
void main()
{
    const vec3 L = vec3(0.57735027);
    vec3 H = normalize(L + vec3(0.0, 0.0, 1.0));
    o_Color = vec4(max(0.0, dot(v_Normal, L)) * u_Kd + pow(max(0.0, dot(v_Normal, H)), u_Ns) * u_Ks, u_D);
    o_Id = vec4(gl_PrimitiveID + 1.0);
}
)";

const char *const kPeerGBufferFS = R"(#version 150
uniform vec3 u_Kd;
uniform vec3 u_Ks;
uniform float u_Ns;
uniform float u_D;
in vec3 v_Normal;
out vec4 o_Kd;
out vec4 o_Ks;
out vec3 o_Normal;
out vec4 o_Id;
void main()
{
    o_Kd = vec4(u_Kd, u_D);
    o_Ks = vec4(u_Ks, u_Ns);
    o_Normal = normalize(v_Normal);
    o_Id = vec4(gl_PrimitiveID + 1.0);
}
)";

const char *const kPeerQuadVS = R"(#version 150
in vec2 a_Position;
void main()
{
    gl_Position = vec4(a_Position, 0.0, 1.0);
}
)";

const char *const kPeerResolveFS = R"(#version 150
uniform sampler2D u_Kd;
uniform sampler2D u_Ks;
uniform sampler2D u_Normal;
out vec4 o_Color;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 kd = texelFetch(u_Kd, p, 0);
    vec4 ks = texelFetch(u_Ks, p, 0);
    vec3 N = texelFetch(u_Normal, p, 0).xyz;
    const vec3 L = vec3(0.57735027);
    vec3 H = normalize(L + vec3(0.0, 0.0, 1.0));
    o_Color = vec4(max(0.0, dot(N, L)) * kd.rgb + pow(max(0.0, dot(N, H)), ks.a) * ks.rgb, kd.a);
}
)";

class Peer
{
public:
    Peer()
    {
        ok = gl.isValid();
        if (!ok)
            return;
        f = gl.context()->versionFunctions<QOpenGLFunctions_3_2_Core>();
        ok = f && f->initializeOpenGLFunctions();
        if (!ok)
            return;
        makeCube();
        forwardProgram = program(kPeerSceneVS, kPeerForwardFS, {"o_Color", "o_Id"});
        gbufferProgram = program(kPeerSceneVS, kPeerGBufferFS, {"o_Kd", "o_Ks", "o_Normal", "o_Id"});
        resolveProgram = program(kPeerQuadVS, kPeerResolveFS, {"o_Color"});
        ok = forwardProgram && gbufferProgram && resolveProgram;
        if (!ok)
            return;
        // What all cubes share is set once.
        for (GLuint id : {forwardProgram, gbufferProgram}) {
            f->glUseProgram(id);
            f->glUniformMatrix4fv(f->glGetUniformLocation(id, "u_Projection"), 1, GL_FALSE,
                                  sceneProjection().constData());
            f->glUniform3f(f->glGetUniformLocation(id, "u_Ks"), kKs.x(), kKs.y(), kKs.z());
            f->glUniform1f(f->glGetUniformLocation(id, "u_Ns"), kNs);
            f->glUniform1f(f->glGetUniformLocation(id, "u_D"), kD);
        }
        f->glUseProgram(resolveProgram);
        const char *samplers[] = {"u_Kd", "u_Ks", "u_Normal"};
        for (int k = 0; k < 3; ++k)
            f->glUniform1i(f->glGetUniformLocation(resolveProgram, samplers[k]), k);
        f->glUseProgram(0);
        forwardFramebuffer = framebuffer({GL_RGBA8, GL_RGBA8}, true, forwardTargets);
        gbufferFramebuffer = framebuffer({GL_RGBA32F, GL_RGBA32F, GL_RGB32F, GL_R32F}, true, gbufferTargets);
        resolveFramebuffer = framebuffer({GL_RGBA8}, false, resolveTargets);
        const QMatrix4x4 camera = sceneCamera();
        for (int i = 0; i < kCubes; ++i) {
            const QMatrix4x4 modelView = camera * cubePlace(i);
            modelViews.push_back(modelView);
            normals.push_back(modelView.normalMatrix());
        }
        ok = ok && f->glGetError() == GL_NO_ERROR;
    }

    bool makeCurrent() { return gl.makeCurrent(); }

    void forward() { drawCubes(forwardFramebuffer, forwardProgram); }
    void gbuffer() { drawCubes(gbufferFramebuffer, gbufferProgram); }

    void resolve()
    {
        f->glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        f->glViewport(0, 0, kWidth, kHeight);
        f->glDisable(GL_DEPTH_TEST);
        f->glUseProgram(resolveProgram);
        for (int k = 0; k < 3; ++k) {
            f->glActiveTexture(GLenum(GL_TEXTURE0 + k));
            f->glBindTexture(GL_TEXTURE_2D, gbufferTargets[size_t(k)]);
        }
        f->glBindVertexArray(quadArray);
        f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    void finish() { f->glFinish(); }

    // Level 0 of a target, rows from the bottom.
    std::vector<quint8> colour(GLuint texture)
    {
        std::vector<quint8> pixels(size_t(kWidth) * kHeight * 4);
        f->glBindTexture(GL_TEXTURE_2D, texture);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        f->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    std::vector<float> depth(GLuint texture)
    {
        std::vector<float> values(size_t(kWidth) * kHeight);
        f->glBindTexture(GL_TEXTURE_2D, texture);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        f->glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
        return values;
    }

    HueloomTest::TestGLContext gl;
    QOpenGLFunctions_3_2_Core *f = nullptr;
    bool ok = false;
    // Colour targets in attachment order, then the depth target.
    std::vector<GLuint> forwardTargets, gbufferTargets, resolveTargets;

private:
    void makeCube()
    {
        const CubeVertices cube = cubeVertices();
        f->glGenVertexArrays(1, &cubeArray);
        f->glBindVertexArray(cubeArray);
        const struct
        {
            const QVector<float> &data;
            GLuint location;
        } arrays[] = {{cube.positions, 0}, {cube.normals, 1}};
        for (const auto &array : arrays) {
            GLuint buffer = 0;
            f->glGenBuffers(1, &buffer);
            f->glBindBuffer(GL_ARRAY_BUFFER, buffer);
            f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(array.data.size() * int(sizeof(float))), array.data.constData(),
                            GL_STATIC_DRAW);
            f->glVertexAttribPointer(array.location, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            f->glEnableVertexAttribArray(array.location);
        }
        std::vector<GLuint> indices(36);
        for (GLuint i = 0; i < 36; ++i)
            indices[i] = i;
        GLuint index = 0;
        f->glGenBuffers(1, &index);
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index);
        f->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                        GL_STATIC_DRAW);

        const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        f->glGenVertexArrays(1, &quadArray);
        f->glBindVertexArray(quadArray);
        GLuint buffer = 0;
        f->glGenBuffers(1, &buffer);
        f->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        f->glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        f->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        f->glEnableVertexAttribArray(0);
        f->glBindVertexArray(0);
    }

    GLuint program(const char *vertex, const char *fragment, std::initializer_list<const char *> outputs)
    {
        const GLuint id = f->glCreateProgram();
        for (const auto &stage :
             {std::make_pair(GLenum(GL_VERTEX_SHADER), vertex), std::make_pair(GLenum(GL_FRAGMENT_SHADER), fragment)}) {
            const GLuint shader = f->glCreateShader(stage.first);
            f->glShaderSource(shader, 1, &stage.second, nullptr);
            f->glCompileShader(shader);
            GLint compiled = 0;
            f->glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
            if (!compiled)
                return 0;
            f->glAttachShader(id, shader);
        }
        f->glBindAttribLocation(id, 0, "a_Position");
        f->glBindAttribLocation(id, 1, "a_Normal");
        GLuint location = 0;
        for (const char *output : outputs)
            f->glBindFragDataLocation(id, location++, output);
        f->glLinkProgram(id);
        GLint linked = 0;
        f->glGetProgramiv(id, GL_LINK_STATUS, &linked);
        if (!linked)
            return 0;
        return id;
    }

    GLuint framebuffer(std::initializer_list<GLenum> formats, bool withDepth, std::vector<GLuint> &targets)
    {
        GLuint id = 0;
        f->glGenFramebuffers(1, &id);
        f->glBindFramebuffer(GL_FRAMEBUFFER, id);
        std::vector<GLenum> buffers;
        auto target = [&](GLenum format, GLenum dataFormat, GLenum attachment) {
            GLuint texture = 0;
            f->glGenTextures(1, &texture);
            f->glBindTexture(GL_TEXTURE_2D, texture);
            f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            f->glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), kWidth, kHeight, 0, dataFormat, GL_FLOAT, nullptr);
            f->glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0);
            targets.push_back(texture);
        };
        for (GLenum format : formats) {
            const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + buffers.size());
            target(format, GL_RGBA, attachment);
            buffers.push_back(attachment);
        }
        if (withDepth)
            target(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_DEPTH_ATTACHMENT);
        f->glDrawBuffers(GLsizei(buffers.size()), buffers.data());
        if (f->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            ok = false;
        f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return id;
    }

    void drawCubes(GLuint framebuffer, GLuint programId)
    {
        f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        f->glViewport(0, 0, kWidth, kHeight);
        f->glClearColor(0, 0, 0, 0);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        f->glEnable(GL_DEPTH_TEST);
        f->glUseProgram(programId);
        const GLint modelView = f->glGetUniformLocation(programId, "u_ModelView");
        const GLint normal = f->glGetUniformLocation(programId, "u_Normal");
        const GLint kd = f->glGetUniformLocation(programId, "u_Kd");
        f->glBindVertexArray(cubeArray);
        for (int i = 0; i < kCubes; ++i) {
            const QVector3D colour = cubeKd(i);
            f->glUniformMatrix4fv(modelView, 1, GL_FALSE, modelViews[size_t(i)].constData());
            f->glUniformMatrix3fv(normal, 1, GL_FALSE, normals[size_t(i)].constData());
            f->glUniform3f(kd, colour.x(), colour.y(), colour.z());
            f->glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr);
        }
    }

    GLuint cubeArray = 0;
    GLuint quadArray = 0;
    GLuint forwardProgram = 0, gbufferProgram = 0, resolveProgram = 0;
    GLuint forwardFramebuffer = 0, gbufferFramebuffer = 0, resolveFramebuffer = 0;
    std::vector<QMatrix4x4> modelViews;
    std::vector<QMatrix3x3> normals;
};

// Ours is current again afterwards.
Peer &peer()
{
    Scene &s = scene();
    static Peer p;
    s.gl.makeCurrent();
    return p;
}

// The cubes ray-cast through the centres of every eighth pixel in both
// directions: what the frames must show there.
constexpr int kSampleStep = 8;

struct Sample
{
    int x = 0, y = 0;
    bool hit = false;
    float depth = 1.0f;
    QVector3D forward; // lit with the interpolated (unnormalised) camera-space normal
    QVector3D deferred; // lit with the normalised one
};

QVector3D lit(const QVector3D &kd, const QVector3D &normal)
{
    const QVector3D L = QVector3D(1, 1, 1).normalized();
    const QVector3D H = (L + QVector3D(0, 0, 1)).normalized();
    const float nDotL = qMax(0.0f, QVector3D::dotProduct(normal, L));
    const float nDotH = qMax(0.0f, QVector3D::dotProduct(normal, H));
    return nDotL * kd + std::pow(nDotH, kNs) * kKs;
}

const std::vector<Sample> &referenceSamples()
{
    static const std::vector<Sample> samples = [] {
        const QMatrix4x4 camera = sceneCamera();
        const QMatrix4x4 viewProjection = sceneProjection() * camera;
        const QMatrix4x4 unproject = viewProjection.inverted();
        std::vector<QMatrix4x4> toCube(kCubes);
        for (int i = 0; i < kCubes; ++i)
            toCube[size_t(i)] = cubePlace(i).inverted();
        std::vector<Sample> result;
        for (int y = kSampleStep / 2; y < kHeight; y += kSampleStep)
            for (int x = kSampleStep / 2; x < kWidth; x += kSampleStep) {
                Sample sample;
                sample.x = x;
                sample.y = y;
                const float nx = 2.0f * (float(x) + 0.5f) / kWidth - 1.0f;
                const float ny = 2.0f * (float(y) + 0.5f) / kHeight - 1.0f;
                const QVector3D nearPoint = unproject.map(QVector3D(nx, ny, -1.0f));
                const QVector3D farPoint = unproject.map(QVector3D(nx, ny, 1.0f));
                float best = 2.0f;
                int bestCube = -1;
                QVector3D bestNormal;
                for (int i = 0; i < kCubes; ++i) {
                    const QVector3D o = toCube[size_t(i)].map(nearPoint);
                    const QVector3D d = toCube[size_t(i)].map(farPoint) - o;
                    float enter = -1e30f, leave = 1e30f;
                    int axis = -1;
                    for (int a = 0; a < 3 && enter <= leave; ++a) {
                        if (std::fabs(d[a]) < 1e-12f) {
                            if (std::fabs(o[a]) > 0.5f)
                                leave = -1e30f;
                            continue;
                        }
                        float t0 = (-0.5f - o[a]) / d[a];
                        float t1 = (0.5f - o[a]) / d[a];
                        if (t0 > t1)
                            std::swap(t0, t1);
                        if (t0 > enter) {
                            enter = t0;
                            axis = a;
                        }
                        leave = qMin(leave, t1);
                    }
                    if (axis < 0 || enter > leave || enter < 0.0f || enter >= best)
                        continue;
                    best = enter;
                    bestCube = i;
                    bestNormal = QVector3D();
                    bestNormal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
                }
                if (bestCube >= 0) {
                    sample.hit = true;
                    const QVector3D world = nearPoint + best * (farPoint - nearPoint);
                    sample.depth = 0.5f * viewProjection.map(world).z() + 0.5f;
                    const QMatrix3x3 normalMatrix = (camera * cubePlace(bestCube)).normalMatrix();
                    QVector3D n;
                    for (int r = 0; r < 3; ++r)
                        n[r] = normalMatrix(r, 0) * bestNormal.x() + normalMatrix(r, 1) * bestNormal.y()
                               + normalMatrix(r, 2) * bestNormal.z();
                    sample.forward = lit(cubeKd(bestCube), n);
                    sample.deferred = lit(cubeKd(bestCube), n.normalized());
                }
                result.push_back(sample);
            }
        return result;
    }();
    return samples;
}

quint8 unorm8(float value)
{
    return quint8(std::lround(qBound(0.0f, value, 1.0f) * 255.0f));
}

// Pixels that differ by more than two steps in any channel, or in depth by more
// than 2e-5 where depth is given.
struct FrameCheck
{
    int framesDiffer = 0; // whole frame, ours against theirs
    int oursOffReference = 0;
    int peerOffReference = 0;
    int samples = 0;
    int covered = 0;
};

bool colourDiffers(const quint8 *a, const quint8 *b)
{
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 2)
            return true;
    return false;
}

FrameCheck checkFrames(const std::vector<quint8> &ours, const std::vector<quint8> &theirs, bool deferred,
                       const std::vector<float> &oursDepth = {}, const std::vector<float> &theirDepth = {})
{
    FrameCheck check;
    if (ours.size() != theirs.size() || ours.empty()) {
        check.framesDiffer = -1;
        return check;
    }
    const bool depth = !oursDepth.empty() && oursDepth.size() == theirDepth.size();
    for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p)
        if (colourDiffers(&ours[p * 4], &theirs[p * 4]) || (depth && std::fabs(oursDepth[p] - theirDepth[p]) > 2e-5f))
            ++check.framesDiffer;
    for (const Sample &sample : referenceSamples()) {
        const size_t p = size_t(sample.y) * kWidth + size_t(sample.x);
        const QVector3D rgb = deferred ? sample.deferred : sample.forward;
        const quint8 expected[4] = {sample.hit ? unorm8(rgb.x()) : quint8(0), sample.hit ? unorm8(rgb.y()) : quint8(0),
                                    sample.hit ? unorm8(rgb.z()) : quint8(0), sample.hit ? unorm8(kD) : quint8(0)};
        const float expectedDepth = sample.depth;
        const auto off = [&](const std::vector<quint8> &frame, const std::vector<float> *z) {
            return colourDiffers(&frame[p * 4], expected) || (z && std::fabs((*z)[p] - expectedDepth) > 2e-5f);
        };
        check.oursOffReference += off(ours, depth ? &oursDepth : nullptr) ? 1 : 0;
        check.peerOffReference += off(theirs, depth ? &theirDepth : nullptr) ? 1 : 0;
        ++check.samples;
        check.covered += sample.hit ? 1 : 0;
    }
    return check;
}

// Rasterised edges fall on either side of a ray through a pixel centre: a few
// of the samples may differ, a wrong frame differs in many.
bool frameCheckPasses(const FrameCheck &check)
{
    const int allowedSamples = check.samples / 200;
    const int allowedPixels = kWidth * kHeight / 1000;
    return check.framesDiffer >= 0 && check.framesDiffer <= allowedPixels && check.oursOffReference <= allowedSamples
           && check.peerOffReference <= allowedSamples && check.covered > check.samples / 10;
}

void reportCheck(benchmark::State &state, const FrameCheck &check)
{
    state.counters["framesDiffer"] = check.framesDiffer;
    state.counters["oursOffRef"] = check.oursOffReference;
    state.counters["peerOffRef"] = check.peerOffReference;
    state.counters["refSamples"] = check.samples;
    state.counters["refCovered"] = check.covered;
    if (!frameCheckPasses(check))
        state.SkipWithError("our frame and the minimal program's do not show the same cubes");
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

benchmark::Counter perFrameMs(double seconds)
{
    return benchmark::Counter(seconds * 1000.0, benchmark::Counter::kAvgIterations);
}

double minimum(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

void BM_ForwardFrame(benchmark::State &state)
{
    Scene &s = scene();
    Peer &p = peer();
    if (!s.ok || !p.ok) {
        state.SkipWithError("no GL 3.2 context");
        return;
    }
    s.gl.makeCurrent();
    ForwardRenderPass forward;
    s.feed(forward);
    forward.setInput(3, QVariant::fromValue(&s.model));
    // Programs and targets are made on the first frame, outside the timing.
    forward.start(nullptr);
    zgl::glFinish();
    const std::vector<quint8> ours = readColour(portTexture(forward.output(0)));
    p.makeCurrent();
    p.forward();
    p.finish();
    const std::vector<quint8> theirs = p.colour(p.forwardTargets[0]);

    const auto oursFrame = [&] {
        s.gl.makeCurrent();
        const Clock::time_point start = Clock::now();
        forward.start(nullptr);
        zgl::glFinish();
        return secondsSince(start);
    };
    const auto peerFrame = [&] {
        p.makeCurrent();
        const Clock::time_point start = Clock::now();
        p.forward();
        p.finish();
        return secondsSince(start);
    };
    double oursTotal = 0.0, peerTotal = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        const double a = oursFirst ? oursFrame() : peerFrame();
        const double b = oursFirst ? peerFrame() : oursFrame();
        const double o = oursFirst ? a : b;
        oursTotal += o;
        peerTotal += oursFirst ? b : a;
        oursFirst = !oursFirst;
        state.SetIterationTime(o);
    }
    s.gl.makeCurrent();
    if (forward.errorCode() != 0)
        state.SkipWithError("the forward pass failed");
    state.counters["forwardMs"] = perFrameMs(oursTotal);
    state.counters["peerMs"] = perFrameMs(peerTotal);
    state.counters["ratio"] = peerTotal > 0.0 ? oursTotal / peerTotal : 0.0;
    // Colour, primitive number and the depth target of its framebuffer.
    state.counters["targetMiB"] = textureMiB(portTexture(forward.output(0)))
                                  + textureMiB(portTexture(forward.output(1)))
                                  + double(kWidth) * kHeight * 4.0 / (1024.0 * 1024.0);
    reportCheck(state, checkFrames(ours, theirs, false));
}
BENCHMARK(BM_ForwardFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

void BM_DeferredFrame(benchmark::State &state)
{
    Scene &s = scene();
    Peer &p = peer();
    if (!s.ok || !p.ok) {
        state.SkipWithError("no GL 3.2 context");
        return;
    }
    s.gl.makeCurrent();
    ModelRenderPass gbuffer;
    s.feed(gbuffer);
    gbuffer.setInput(3, QVariant::fromValue(&s.model));
    ModelDeferredPass resolve;
    s.feed(resolve);
    double gbufferSeconds = 0.0, resolveSeconds = 0.0;
    const auto oursFrame = [&] {
        s.gl.makeCurrent();
        const Clock::time_point start = Clock::now();
        gbuffer.start(nullptr);
        zgl::glFinish();
        const double first = secondsSince(start);
        const Clock::time_point second = Clock::now();
        for (int i = 0; i < 4; ++i)
            resolve.setInput(3 + i, gbuffer.output(i));
        resolve.start(nullptr);
        zgl::glFinish();
        const double last = secondsSince(second);
        gbufferSeconds += first;
        resolveSeconds += last;
        return first + last;
    };
    double peerGBufferSeconds = 0.0, peerResolveSeconds = 0.0;
    const auto peerFrame = [&] {
        p.makeCurrent();
        const Clock::time_point start = Clock::now();
        p.gbuffer();
        p.finish();
        const double first = secondsSince(start);
        const Clock::time_point second = Clock::now();
        p.resolve();
        p.finish();
        const double last = secondsSince(second);
        peerGBufferSeconds += first;
        peerResolveSeconds += last;
        return first + last;
    };
    // Programs and targets are made on the first frame, outside the timing.
    oursFrame();
    const std::vector<quint8> ours = readColour(portTexture(resolve.output(0)));
    const std::vector<float> oursDepth = readDepth(portTexture(gbuffer.output(3)));
    peerFrame();
    const std::vector<quint8> theirs = p.colour(p.resolveTargets[0]);
    const std::vector<float> theirDepth = p.depth(p.gbufferTargets[4]);
    gbufferSeconds = resolveSeconds = peerGBufferSeconds = peerResolveSeconds = 0.0;

    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            state.SetIterationTime(oursFrame());
            peerFrame();
        } else {
            peerFrame();
            state.SetIterationTime(oursFrame());
        }
        oursFirst = !oursFirst;
    }
    s.gl.makeCurrent();
    if (gbuffer.errorCode() != 0 || resolve.errorCode() != 0)
        state.SkipWithError("a deferred pass failed");
    const double oursTotal = gbufferSeconds + resolveSeconds;
    const double peerTotal = peerGBufferSeconds + peerResolveSeconds;
    state.counters["gbufferMs"] = perFrameMs(gbufferSeconds);
    state.counters["resolveMs"] = perFrameMs(resolveSeconds);
    state.counters["peerGBufferMs"] = perFrameMs(peerGBufferSeconds);
    state.counters["peerResolveMs"] = perFrameMs(peerResolveSeconds);
    state.counters["ratio"] = peerTotal > 0.0 ? oursTotal / peerTotal : 0.0;
    state.counters["gbufferRatio"] = peerGBufferSeconds > 0.0 ? gbufferSeconds / peerGBufferSeconds : 0.0;
    state.counters["resolveRatio"] = peerResolveSeconds > 0.0 ? resolveSeconds / peerResolveSeconds : 0.0;
    double gbufferMiB = 0.0;
    for (int i = 0; i < gbuffer.numOutputs(); ++i)
        gbufferMiB += textureMiB(portTexture(gbuffer.output(i)));
    state.counters["gbufferTargetMiB"] = gbufferMiB;
    state.counters["resolveTargetMiB"] = textureMiB(portTexture(resolve.output(0)));
    reportCheck(state, checkFrames(ours, theirs, true, oursDepth, theirDepth));
}
BENCHMARK(BM_DeferredFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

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
