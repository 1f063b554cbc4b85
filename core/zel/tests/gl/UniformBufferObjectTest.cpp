// Binding points shared out per context and buffer name, and a block that
// really feeds a draw.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/UniformBufferObject.h"
#include "gl/VertexArrayObject.h"

#include <QVector>

#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// Checks how uniform buffers are given binding points, by comparing UniformBufferObject's answers
// with GL's indexed bindings and, once, with rendered pixels. A point belongs to the underlying
// buffer rather than to the wrapper: the first bind takes the lowest free one, or one the program
// already prefers, and the last unbind frees it. Most tests pass a null program to bind(), which
// exercises the points without any shader. Since the expected numbers depend on which points are
// still held, binds and unbinds must balance within a test.
const char *kVertex = "#version 150\n"
                      "in vec2 va_Vertex;\n"
                      "void main() { gl_Position = vec4(va_Vertex, 0.0, 1.0); }\n";
// The block holds a single vec4, 16 bytes in std140, which matches the four floats the tests
// upload. The shader writes it out unchanged, so a pixel shows the buffer's contents directly.
const char *kFragment = "#version 150\n"
                        "layout (std140) uniform u_ColourBlock { vec4 colour; };\n"
                        "out vec4 out_FragColor;\n"
                        "void main() { out_FragColor = colour; }\n";

// Makes a new buffer on every call, so two calls give two buffers that compete for separate points
// even when their values are equal. The target is set before the binder runs because binding needs
// it, and the binder lets go again on return.
QSharedPointer<BufferObject> uniformData(const QVector<float> &values)
{
    QSharedPointer<BufferObject> buffer = OpenGLDeviceContext::current()->newBuffer();
    buffer->setTarget(GL_UNIFORM_BUFFER);
    AutoBinder binder(buffer);
    buffer->upload(values, GL_STATIC_DRAW);
    return buffer;
}

// Output locations and shaders go in before link(), since GL applies them only at that step. The
// program is returned even if compiling or linking failed, so callers check isLinked() first.
std::unique_ptr<ShaderProgram> blockProgram()
{
    auto program = std::make_unique<ShaderProgram>();
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShader(GL_VERTEX_SHADER, QString::fromLatin1(kVertex));
    program->addShader(GL_FRAGMENT_SHADER, QString::fromLatin1(kFragment));
    program->compile();
    program->link();
    return program;
}

GLint bufferAtPoint(int point)
{
    // Starts at -1 so that a query which writes nothing is not mistaken for 0, GL's answer for an
    // empty point.
    GLint name = -1;
    zgl::glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, GLuint(point), &name);
    return name;
}

} // namespace

// Each test runs in a fresh context, so every binding point starts free.
using UniformBuffers = GLFixture;

TEST_F(UniformBuffers, BlockDataReachesTheDraw)
{
    std::unique_ptr<ShaderProgram> program = blockProgram();
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    // The name has to equal the block name in the fragment shader, as that is how the data finds
    // its block.
    QSharedPointer<UniformBufferObject> ubo = OpenGLDeviceContext::current()->newUniformBuffer(
        QStringLiteral("u_ColourBlock"), uniformData({0.2f, 0.4f, 0.6f, 0.8f}));

    ColorTarget target(2, 2);
    QSharedPointer<VertexArrayObject> vao = OpenGLDeviceContext::current()->newVAO();
    QSharedPointer<BufferObject> corners = OpenGLDeviceContext::current()->newBuffer();
    corners->setTarget(GL_ARRAY_BUFFER);
    // Two floats per corner make one triangle, (-1,-1), (3,-1), (-1,3), which covers the whole
    // target, so every pixel gets the block's colour.
    ASSERT_TRUE(
        vao->upload(QStringLiteral("va_Vertex"), corners, QVector<float>{-1, -1, 3, -1, -1, 3}, 2, GL_STATIC_DRAW));
    {
        // The program must be bound before the uniform buffer, because bind() without an argument
        // works on the currently bound program and fails if there is none. The binders are undone
        // in reverse order, so the program is still bound when the buffer lets go.
        AutoBinder programBinder(program.get());
        AutoBinder uboBinder(ubo);
        ASSERT_TRUE(uboBinder.isBound());
        const int point = ubo->uniformBlockBinding();
        EXPECT_EQ(point, 0) << "the first buffer bound in a fresh context gets point 0";
        EXPECT_EQ(bufferAtPoint(point), GLint(ubo->bufferObject()->getBO()));
        AutoBinder vaoBinder(vao);
        ASSERT_TRUE(vao->enableShaderProgramArrays(program.get()));
        zgl::glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    EXPECT_PIXEL_NEAR(target.pixel(0, 0), expectedByte(0.2), expectedByte(0.4), expectedByte(0.6), expectedByte(0.8));
    EXPECT_PIXEL_NEAR(target.pixel(1, 1), expectedByte(0.2), expectedByte(0.4), expectedByte(0.6), expectedByte(0.8));
    EXPECT_EQ(bufferAtPoint(0), 0) << "the last unbind releases the point";
}

TEST_F(UniformBuffers, WrappersOfOneBufferShareAPointUntilBothUnbind)
{
    QSharedPointer<BufferObject> data = uniformData({1, 2, 3, 4});
    auto device = OpenGLDeviceContext::current();
    // Both wrappers refer to the same buffer, so they share point 0 and it is counted twice; u_C
    // has its own buffer and gets point 1.
    QSharedPointer<UniformBufferObject> a = device->newUniformBuffer(QStringLiteral("u_A"), data);
    QSharedPointer<UniformBufferObject> b = device->newUniformBuffer(QStringLiteral("u_B"), data);
    QSharedPointer<UniformBufferObject> other
        = device->newUniformBuffer(QStringLiteral("u_C"), uniformData({5, 6, 7, 8}));

    ASSERT_TRUE(a->bind(nullptr));
    ASSERT_TRUE(b->bind(nullptr));
    EXPECT_EQ(a->uniformBlockBinding(), 0);
    EXPECT_EQ(b->uniformBlockBinding(), 0);
    ASSERT_TRUE(other->bind(nullptr));
    EXPECT_EQ(other->uniformBlockBinding(), 1);

    ASSERT_TRUE(a->unbind(nullptr));
    EXPECT_EQ(b->uniformBlockBinding(), 0) << "still held by the second bind";
    EXPECT_EQ(bufferAtPoint(0), GLint(data->getBO()));
    ASSERT_TRUE(b->unbind(nullptr));
    EXPECT_EQ(bufferAtPoint(0), 0);

    MessageCapture capture;
    // With the last hold gone there is no point to report, so the answer is -1 along with a
    // critical message.
    EXPECT_EQ(a->uniformBlockBinding(), -1);
    EXPECT_EQ(capture.count(QtCriticalMsg, "UniformBufferObject has not been bound on uniformBlockBinding()"), 1);
    // Drops the message just provoked, so that the check for silence below counts only what
    // unbind() logs.
    capture.clear();
    EXPECT_TRUE(a->unbind(nullptr)) << "unbinding what was never bound is quiet";
    EXPECT_EQ(capture.messages().size(), 0);

    // The freed point is the lowest free one again.
    QSharedPointer<UniformBufferObject> next
        = device->newUniformBuffer(QStringLiteral("u_D"), uniformData({0, 0, 0, 0}));
    ASSERT_TRUE(next->bind(nullptr));
    EXPECT_EQ(next->uniformBlockBinding(), 0);
    next->unbind(nullptr);
    other->unbind(nullptr);
}

TEST_F(UniformBuffers, ProgramsKeepAPreferredFreePoint)
{
    std::unique_ptr<ShaderProgram> program = blockProgram();
    ASSERT_TRUE(program->isLinked());
    const int block = program->getUniformBlockIndex(QStringLiteral("u_ColourBlock"));
    ASSERT_GE(block, 0);
    // Every point is free here, so the lowest free one would be 0; getting 5 shows that the
    // program's own setting is tried first.
    program->setUniformBlockBinding(unsigned(block), 5);
    QSharedPointer<UniformBufferObject> ubo
        = OpenGLDeviceContext::current()->newUniformBuffer(QStringLiteral("u_ColourBlock"), uniformData({1, 1, 1, 1}));
    ASSERT_TRUE(ubo->bind(program.get()));
    EXPECT_EQ(ubo->uniformBlockBinding(), 5);
    EXPECT_EQ(program->getUniformBlockBinding(unsigned(block)), 5u);
    ubo->unbind(program.get());

    MessageCapture capture;
    // This bind fails and takes no point, so it needs no matching unbind.
    EXPECT_FALSE(ubo->bind()) << "no program is bound";
    EXPECT_EQ(capture.count(QtWarningMsg, "No ShaderProgram is bound"), 1);
}

TEST_F(UniformBuffers, RunningOutOfPointsIsRefused)
{
    GLint maxPoints = 0;
    zgl::glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &maxPoints);
    ASSERT_GT(maxPoints, 0);
    auto device = OpenGLDeviceContext::current();
    std::vector<QSharedPointer<UniformBufferObject>> held;
    for (int i = 0; i < maxPoints; ++i) {
        // A new buffer each time is what uses up the points. Sharing one buffer would leave them
        // all on point 0, while the repeated block name makes no difference.
        held.push_back(device->newUniformBuffer(QStringLiteral("u_X"), uniformData({float(i), 0, 0, 0})));
        ASSERT_TRUE(held.back()->bind(nullptr)) << i;
    }
    QSharedPointer<UniformBufferObject> extra
        = device->newUniformBuffer(QStringLiteral("u_X"), uniformData({1, 0, 0, 0}));
    MessageCapture capture;
    EXPECT_FALSE(extra->bind(nullptr));
    EXPECT_EQ(capture.count(QtWarningMsg, "There is no available uniformBlockBindings"), 1);
    // This only raises the count on a point already held, so it works with none free. The unbind
    // right after it takes that extra hold off again; otherwise the loop below would leave the
    // point occupied.
    EXPECT_TRUE(held.front()->bind(nullptr)) << "a buffer that holds a point still binds";
    held.front()->unbind(nullptr);
    for (auto &ubo : held)
        ubo->unbind(nullptr);
    // The same wrapper that was refused now binds, so the failed attempt left nothing behind that
    // blocks it.
    EXPECT_TRUE(extra->bind(nullptr));
    extra->unbind(nullptr);
}

TEST_F(UniformBuffers, BatchedBindsReachGLAtFlush)
{
    auto device = OpenGLDeviceContext::current();
    std::vector<QSharedPointer<UniformBufferObject>> ubos;
    for (int i = 0; i < 3; ++i)
        ubos.push_back(device->newUniformBuffer(QStringLiteral("u_Batch"), uniformData({float(i), 0, 0, 0})));
    // Skipping has to happen before the batch starts, as leaving the test in between would leave
    // the batch open.
    if (!getGLProcAddress("glBindBuffersBase", true))
        GTEST_SKIP() << "no glBindBuffersBase: batches bind straight away";

    // Until the flush, bind() succeeds and reserves points 0, 1 and 2, but the GL calls are held
    // back. A draw issued in between would not see these buffers.
    UniformBufferObject::bindBatchStart();
    for (auto &ubo : ubos)
        ASSERT_TRUE(ubo->bind(nullptr));
    EXPECT_EQ(bufferAtPoint(0), 0) << "nothing reached GL yet";
    UniformBufferObject::bindBatchFlush();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bufferAtPoint(i), GLint(ubos[size_t(i)]->bufferObject()->getBO())) << i;

    // After the flush binds go straight to GL again.
    QSharedPointer<UniformBufferObject> later
        = device->newUniformBuffer(QStringLiteral("u_Later"), uniformData({1, 2, 3, 4}));
    ASSERT_TRUE(later->bind(nullptr));
    // Points 0 to 2 are still held by the batch, so the next free one is 3.
    EXPECT_EQ(bufferAtPoint(3), GLint(later->bufferObject()->getBO()));
    later->unbind(nullptr);
    for (auto &ubo : ubos)
        ubo->unbind(nullptr);
}

TEST_F(UniformBuffers, MissingOrEmptyBuffersAreReported)
{
    auto device = OpenGLDeviceContext::current();
    // Wraps a null buffer pointer. Creating the wrapper is allowed; bind() and
    // uniformBlockBinding() then each report it under their own name, and the memory estimate is
    // 0.
    QSharedPointer<UniformBufferObject> none = device->newUniformBuffer(QStringLiteral("u_None"), {});
    MessageCapture capture;
    EXPECT_FALSE(none->bind(nullptr));
    EXPECT_EQ(none->uniformBlockBinding(), -1);
    EXPECT_EQ(capture.count(QtCriticalMsg, "m_bufferObject is NULL on bind()"), 1);
    EXPECT_EQ(capture.count(QtCriticalMsg, "m_bufferObject is NULL on uniformBlockBinding()"), 1);
    EXPECT_EQ(none->memoryEstimateGPU(), 0u);

    // Nothing was ever uploaded here, so the buffer exists with size 0. That is reported, yet
    // bind() returns true, so the unbind at the end is still needed.
    QSharedPointer<BufferObject> empty = device->newBuffer();
    QSharedPointer<UniformBufferObject> zero = device->newUniformBuffer(QStringLiteral("u_Zero"), empty);
    capture.clear();
    EXPECT_TRUE(zero->bind(nullptr)) << "binds all the same";
    EXPECT_EQ(capture.count(QtCriticalMsg, "glBindBufferRange() cannot take 0 as a size (0,0)"), 1);
    zero->unbind(nullptr);
}
