// Attributes matched to programs by name, checked by what a draw produces and
// by the vertex array state GL reports.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/VertexArrayObject.h"

#include <QVector>

#include <memory>

using namespace Oberline::Zel;

namespace {

// Colour comes from an attribute; the position covers the viewport.
const char *kVertex = "#version 150\n"
                      "in vec2 va_Vertex;\n"
                      "in vec3 va_Colour;\n"
                      "out vec3 vo_Colour;\n"
                      "void main() { vo_Colour = va_Colour; gl_Position = vec4(va_Vertex, 0.0, 1.0); }\n";
const char *kFragment = "#version 150\n"
                        "in vec3 vo_Colour;\n"
                        "out vec4 out_FragColor;\n"
                        "void main() { out_FragColor = vec4(vo_Colour, 1.0); }\n";

// Corners (-1, -1), (3, -1) and (-1, 3) in clip space. The long edge passes through (1, 1), so the
// square from -1 to 1 lies inside this one triangle and any pixel shows the attribute's colour.
const QVector<float> kTriangle = {-1, -1, 3, -1, -1, 3};

// Returns the program whether or not it linked; the tests assert isLinked() before they use it.
std::unique_ptr<ShaderProgram> colourProgram()
{
    auto program = std::make_unique<ShaderProgram>();
    // Has to come before link(), since OpenGL applies fragment output locations only when a
    // program is linked.
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShader(GL_VERTEX_SHADER, QString::fromLatin1(kVertex));
    program->addShader(GL_FRAGMENT_SHADER, QString::fromLatin1(kFragment));
    program->compile();
    program->link();
    return program;
}

// Returns a buffer with a target but no data yet; upload() fills it. Without the target an upload
// cannot bind the buffer, as the end of BadUploadsAreRefused shows.
QSharedPointer<BufferObject> arrayBuffer()
{
    QSharedPointer<BufferObject> buffer = OpenGLDeviceContext::current()->newBuffer();
    buffer->setTarget(GL_ARRAY_BUFFER);
    return buffer;
}

// All three vertices get the same colour, so interpolation leaves it constant across the triangle.
QVector<float> colours(float r, float g, float b)
{
    return {r, g, b, r, g, b, r, g, b};
}

std::array<int, 4> drawAndRead(VertexArrayObject &vao, ShaderProgram &program)
{
    ColorTarget target(2, 2);
    AutoBinder programBinder(&program);
    // Must be bound before the arrays are enabled, because enabling is refused on an unbound
    // object. The binder lets go on return, so the next call with the same object can bind it
    // again.
    AutoBinder vaoBinder(&vao);
    // EXPECT rather than ASSERT: a fatal gtest check returns without a value, which does not
    // compile in a function that returns one.
    EXPECT_TRUE(vao.enableShaderProgramArrays(&program));
    zgl::glDrawArrays(GL_TRIANGLES, 0, 3);
    return target.pixel(0, 0);
}

} // namespace

using VertexArrays = GLFixture;

TEST_F(VertexArrays, AttributesFeedTheProgramByName)
{
    std::unique_ptr<ShaderProgram> program = colourProgram();
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    QSharedPointer<VertexArrayObject> vao = OpenGLDeviceContext::current()->newVAO();
    ASSERT_TRUE(vao->upload(QStringLiteral("va_Vertex"), arrayBuffer(), kTriangle, 2, GL_STATIC_DRAW));
    ASSERT_TRUE(vao->upload(QStringLiteral("va_Colour"), arrayBuffer(), colours(1.0f, 0.5f, 0.25f), 3, GL_STATIC_DRAW));
    // Red 1.0 reads back as 255, and the two fractions go through expectedByte(). The last 255 is
    // the alpha of 1.0 that the fragment shader writes.
    EXPECT_PIXEL_NEAR(drawAndRead(*vao, *program), 255, expectedByte(0.5), expectedByte(0.25), 255);

    // A new buffer under the same name is picked up without a program change.
    ASSERT_TRUE(vao->upload(QStringLiteral("va_Colour"), arrayBuffer(), colours(0.0f, 1.0f, 0.0f), 3, GL_STATIC_DRAW));
    // The object, the program and the name are the same as before, so the record that lets a
    // repeated enable skip its work must not survive an upload.
    EXPECT_PIXEL_NEAR(drawAndRead(*vao, *program), 0, 255, 0, 255);

    // Part of the registered buffer replaced: the first vertex only.
    ASSERT_TRUE(vao->subUpload(QStringLiteral("va_Colour"), QVector<float>{0, 0, 1}, 3, 0));
    ColorTarget probe(1, 1);
    QSharedPointer<BufferObject> colourBuffer = vao->bo(QStringLiteral("va_Colour"));
    ASSERT_TRUE(colourBuffer);
    float first[3] = {};
    // Reads through GL_COPY_READ_BUFFER so that the GL_ARRAY_BUFFER binding stays as it was.
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, colourBuffer->getBO());
    zgl::glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(first), first);
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, 0);
    // Blue was 0 for every vertex until the partial upload, and the local array starts at 0 too,
    // so a 1 can only come from the replaced data.
    EXPECT_EQ(first[2], 1.0f);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(VertexArrays, MissingAttributesReadZero)
{
    std::unique_ptr<ShaderProgram> program = colourProgram();
    ASSERT_TRUE(program->isLinked());
    QSharedPointer<VertexArrayObject> vao = OpenGLDeviceContext::current()->newVAO();
    ASSERT_TRUE(vao->upload(QStringLiteral("va_Vertex"), arrayBuffer(), kTriangle, 2, GL_STATIC_DRAW));
    // Something else is left in the generic value first, so zero is really set.
    const GLuint location = GLuint(program->getVertexAttributeLocation(QStringLiteral("va_Colour")));
    // An input whose array is disabled reads this context-wide value. Left at 1 it would turn the
    // pixel white instead of black.
    zgl::glVertexAttrib4f(location, 1, 1, 1, 1);
    EXPECT_PIXEL_NEAR(drawAndRead(*vao, *program), 0, 0, 0, 255);
    // The enabled flag belongs to the vertex array object, so the object has to be bound again for
    // the query.
    AutoBinder binder(vao.data());
    // Starts at 1 so that a query that writes nothing is not mistaken for a disabled array.
    GLint enabled = 1;
    zgl::glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
}

TEST_F(VertexArrays, RepeatedEnableMakesNoCalls)
{
    std::unique_ptr<ShaderProgram> program = colourProgram();
    ASSERT_TRUE(program->isLinked());
    QSharedPointer<VertexArrayObject> vao = OpenGLDeviceContext::current()->newVAO();
    ASSERT_TRUE(vao->upload(QStringLiteral("va_Vertex"), arrayBuffer(), kTriangle, 2, GL_STATIC_DRAW));
    ASSERT_TRUE(vao->upload(QStringLiteral("va_Colour"), arrayBuffer(), colours(1, 1, 1), 3, GL_STATIC_DRAW));
    AutoBinder binder(vao.data());
    ASSERT_TRUE(vao->enableShaderProgramArrays(program.get()));
    const GLuint location = GLuint(program->getVertexAttributeLocation(QStringLiteral("va_Colour")));
    // Point the location elsewhere behind the wrapper's back: a second enable
    // trusts its own record and leaves it.
    zgl::glDisableVertexAttribArray(location);
    ASSERT_TRUE(vao->enableShaderProgramArrays(program.get()));
    GLint enabled = 1;
    zgl::glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    // Would be 1 had the second enable reached GL. Code that changes attribute state directly
    // therefore cannot count on a repeated enable to restore it.
    EXPECT_EQ(enabled, 0);
}

TEST_F(VertexArrays, BindingStatesAreChecked)
{
    QSharedPointer<VertexArrayObject> vao = OpenGLDeviceContext::current()->newVAO();
    MessageCapture capture;
    // The GL name comes with the first bind, not with newVAO(). Until then getVAO() gives 0, and
    // isBound() logs a critical message besides returning false.
    EXPECT_FALSE(vao->isBound());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Vertex Array Object is NULL on isBound"), 1);
    EXPECT_EQ(vao->getVAO(), 0u);

    ASSERT_TRUE(vao->bind());
    EXPECT_NE(vao->getVAO(), 0u);
    // Binding twice is refused with a message, but the object stays bound.
    EXPECT_FALSE(vao->bind());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Assertion 'false == this->_vaoBound' failed: Vertex Array Object is "
                                           "already bound on bind"),
              1);
    EXPECT_TRUE(vao->isBound());

    bool changed = true;
    // Rebinding an object over itself succeeds and reports no change, where bind() would fail.
    EXPECT_TRUE(vao->rebind(vao.data(), changed));
    EXPECT_FALSE(changed);
    QSharedPointer<VertexArrayObject> other = OpenGLDeviceContext::current()->newVAO();
    // The argument is the object bound so far. The binding moves over in one step, and vao counts
    // as unbound afterwards without a call to its unbind().
    ASSERT_TRUE(other->rebind(vao.data(), changed));
    EXPECT_TRUE(changed);
    GLint bound = 0;
    zgl::glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, GLint(other->getVAO()));
    EXPECT_FALSE(vao->isBound());
    ASSERT_TRUE(other->unbind());

    QSharedPointer<VertexArrayObject> fresh = OpenGLDeviceContext::current()->newVAO();
    // A null argument means that no wrapper was bound before. The call also works on an object
    // that has never been bound.
    ASSERT_TRUE(fresh->rebind(nullptr, changed));
    EXPECT_TRUE(changed);
    ASSERT_TRUE(fresh->unbind());

    // Created but not bound: enabling a program with attributes is refused.
    std::unique_ptr<ShaderProgram> program = colourProgram();
    ASSERT_TRUE(program->isLinked());
    capture.clear();
    EXPECT_FALSE(vao->enableShaderProgramArrays(program.get()));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Vertex Array Object is not bound on enable array"), 1);
    EXPECT_FALSE(vao->unbind());
    EXPECT_EQ(capture.count(QtCriticalMsg, "Vertex Array Object is not bound on unbind"), 1);
}

TEST_F(VertexArrays, BadUploadsAreRefused)
{
    QSharedPointer<VertexArrayObject> vao = OpenGLDeviceContext::current()->newVAO();
    MessageCapture capture;
    const QVector<float> ten(10, 1.0f);
    // 10 values at 3 per vertex leave a remainder of 1. The size is checked before the buffer is
    // registered, so the name stays unknown.
    EXPECT_FALSE(vao->upload(QStringLiteral("va_Vertex"), arrayBuffer(), ten, 3, GL_STATIC_DRAW));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Data size (10) must be a multi of the values per vertex (3)"), 1);
    EXPECT_TRUE(vao->bo(QStringLiteral("va_Vertex")).isNull()) << "nothing was built";

    EXPECT_FALSE(vao->upload(QStringLiteral("va_Vertex"), arrayBuffer(), ten, 0, GL_STATIC_DRAW));
    // Ten values at 2 per vertex are fine, which leaves the null buffer as the only reason to
    // refuse.
    EXPECT_FALSE(vao->upload(QStringLiteral("va_Vertex"), QSharedPointer<BufferObject>(), ten, 2, GL_STATIC_DRAW));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Assertion 'NULL != bufferObj' failed: Must Supply a valid BO pointer"), 1);

    ASSERT_TRUE(vao->upload(QStringLiteral("va_Colour"), arrayBuffer(), QVector<float>(9, 0.0f), 3, GL_STATIC_DRAW));
    // Four values would make two vertices of 2, so the refusal comes from the 3 values per vertex
    // registered by the upload above.
    EXPECT_FALSE(vao->subUpload(QStringLiteral("va_Colour"), QVector<float>(4, 0.0f), 2, 0));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Values per vertex must match (Current 3 != New 2)"), 1);
    EXPECT_FALSE(vao->subUpload(QStringLiteral("va_Missing"), QVector<float>(3, 0.0f), 3, 0));
    EXPECT_EQ(capture.count(QtCriticalMsg, "Must Supply an existing BO attribute name"), 1);
    EXPECT_EQ(vao->mapBO(QStringLiteral("va_Missing")), nullptr);

    vao->registerBO(QStringLiteral("va_Int"), arrayBuffer(), 1, GL_INT);
    // The message gives the type in hexadecimal; 0x1404 is GL_INT.
    EXPECT_EQ(capture.count(QtCriticalMsg, "Unsupported type 0x1404"), 1);
    EXPECT_FALSE(vao->bo(QStringLiteral("va_Int")).isNull()) << "registered all the same";

    EXPECT_FALSE(vao->upload(QStringLiteral("va_NoTarget"), OpenGLDeviceContext::current()->newBuffer(),
                             QVector<float>(3, 0.0f), 3, GL_STATIC_DRAW));
    EXPECT_EQ(capture.count(QtCriticalMsg, "[ !! ] Failed to bind BO"), 1);
}

TEST_F(VertexArrays, EstimatesCountEveryRegisteredName)
{
    QSharedPointer<VertexArrayObject> vao = OpenGLDeviceContext::current()->newVAO();
    const unsigned long long bare = vao->memoryEstimateCPU();
    EXPECT_GT(bare, 0u);
    EXPECT_EQ(vao->memoryEstimateGPU(), 0u);
    QSharedPointer<BufferObject> shared = arrayBuffer();
    ASSERT_TRUE(vao->upload(QStringLiteral("va_A"), shared, QVector<float>(6, 0.0f), 3, GL_STATIC_DRAW));
    // Registers the buffer under a second name without another upload. Its 6 floats of 4 bytes are
    // 24 bytes, and adding them once per name gives the 48 expected below.
    vao->registerBO(QStringLiteral("va_B"), shared, 3, GL_FLOAT, false, 24, 12);
    EXPECT_EQ(vao->memoryEstimateGPU(), 48u) << "a buffer under two names counts twice";
    EXPECT_GT(vao->memoryEstimateCPU(), bare + 2 * shared->memoryEstimateCPU());

    void *mapped = vao->mapBO(QStringLiteral("va_A"));
    ASSERT_NE(mapped, nullptr);
    static_cast<float *>(mapped)[0] = 9.0f;
    // The pointer from mapBO() ends here. The write must come before this call and the read after
    // it, since GL refuses glGetBufferSubData on a buffer that is still mapped in the ordinary
    // way.
    vao->unmapBO(QStringLiteral("va_A"));
    float value = 0;
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, shared->getBO());
    zgl::glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(value), &value);
    zgl::glBindBuffer(GL_COPY_READ_BUFFER, 0);
    EXPECT_EQ(value, 9.0f);
}
