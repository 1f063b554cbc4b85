// Processed shader text goes to a real driver: the define block must land where
// GLSL allows it, includes must bring in their code and defines must steer #ifdef.
#include "gl/GLSLMacroProcessor.h"

#include "TestGLContext.h"

#include <QDir>
#include <QFile>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using Oberline::Zel::GLSLMacroProcessor;

namespace {

// Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3): for id 1 the low bit gives 1 << 2 =
// 4, less 1. No attribute is read, so the draw needs no vertex buffer.
const char *kVertex = "#version 150\n"
                      "void main()\n"
                      "{\n"
                      "    // One triangle that covers the viewport.\n"
                      "    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);\n"
                      "    gl_Position = vec4(p, 0.0, 1.0);\n"
                      "}\n";

// The included function uses ZEL_TEST_GREEN, so this compiles only when the define block ends up
// after #version and ahead of the include text. GLSL 1.50 itself knows no #include, so a line left
// unexpanded fails the compile too.
const char *kFragment = "#version 150\n"
                        "#include \"ZelTestGreen.glslh\"\n"
                        "out vec4 out_FragColor;\n"
                        "#ifdef ZEL_TEST_RED\n"
                        "const float red = ZEL_TEST_RED;\n"
                        "#else\n"
                        "const float red = 0.0;\n"
                        "#endif\n"
                        "void main()\n"
                        "{\n"
                        "    out_FragColor = vec4(red, zelTestGreen(), 0.0, 1.0);\n"
                        "}\n";

// Draws one triangle with the program into a 2x2 offscreen target and reads a single pixel back.
// Needs a current context; framebuffer 0 and no vertex array are bound on return, while the 2x2
// viewport stays.
std::array<std::uint8_t, 4> renderPixel(QOpenGLExtraFunctions *f, QOpenGLShaderProgram &program)
{
    GLuint fbo = 0, rbo = 0, vao = 0;
    f->glGenFramebuffers(1, &fbo);
    f->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    f->glGenRenderbuffers(1, &rbo);
    f->glBindRenderbuffer(GL_RENDERBUFFER, rbo);
    f->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 2, 2);
    f->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
    // A core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes.
    f->glGenVertexArrays(1, &vao);
    f->glBindVertexArray(vao);

    f->glViewport(0, 0, 2, 2);
    // Blue is a channel the shader leaves at 0, so a pixel the triangle missed reads 255 there and
    // fails the check.
    f->glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    program.bind();
    f->glDrawArrays(GL_TRIANGLES, 0, 3);
    program.release();

    std::array<std::uint8_t, 4> pixel{};
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    f->glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());

    f->glBindVertexArray(0);
    f->glDeleteVertexArrays(1, &vao);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glDeleteRenderbuffers(1, &rbo);
    f->glDeleteFramebuffers(1, &fbo);
    return pixel;
}

} // namespace

TEST(GLSLMacroProcessorGL, ProcessedShadersCompileAndDefinesSelectTheirBranch)
{
    HueloomTest::TestGLContext gl;
    ASSERT_TRUE(gl.isValid()) << "no OpenGL 3.2 core context";
    QOpenGLExtraFunctions *f = gl.context()->extraFunctions();

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    {
        // The inner scope closes the file, so its content is flushed before the processor opens
        // it.
        QFile header(tmp.path() + QStringLiteral("/ZelTestGreen.glslh"));
        ASSERT_TRUE(header.open(QIODevice::WriteOnly));
        header.write("float zelTestGreen() { return ZEL_TEST_GREEN; }\n");
    }

    struct Case
    {
        const char *red; // nullptr: not defined
        std::uint8_t expectedRed;
    };
    const Case cases[] = {{"1.0", 255}, {nullptr, 0}};
    for (const Case &c : cases) {
        // A new processor for each case keeps the red define of the first out of the second.
        GLSLMacroProcessor processor;
        processor.addIncludePath(tmp.path());
        processor.addDefine(QStringLiteral("ZEL_TEST_GREEN"), QStringLiteral("0.5"));
        if (c.red)
            processor.addDefine(QStringLiteral("ZEL_TEST_RED"), QString::fromLatin1(c.red));

        QOpenGLShaderProgram program;
        ASSERT_TRUE(program.addShaderFromSourceCode(
            QOpenGLShader::Vertex, GLSLMacroProcessor::process(QString::fromLatin1(kVertex), &processor)))
            << program.log().toStdString();
        const QString fragment = GLSLMacroProcessor::process(QString::fromLatin1(kFragment), &processor);
        ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment))
            << program.log().toStdString() << "\n"
            << fragment.toStdString();
        ASSERT_TRUE(program.link()) << program.log().toStdString();

        const auto pixel = renderPixel(f, program);
        EXPECT_EQ(f->glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(pixel[0], c.expectedRed);
        // 0.5 * 255 = 127.5 may be stored as 127 or 128.
        EXPECT_NEAR(pixel[1], 128, 1);
        EXPECT_EQ(pixel[2], 0);
        EXPECT_EQ(pixel[3], 255);
    }
}
