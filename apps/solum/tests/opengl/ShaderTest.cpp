/*
 * Feeds GLSL sources to Shader and ShaderProgram in a live GL context and checks the text that
 * reaches the compiler, the messages logged and the pixels drawn. A source passes through
 * compileSourceCode, which puts a version line and precision defines in front, and then joins a
 * program that links when it is first bound. Failures show up as return values, as log() text and
 * as messages caught by a LogRecorder for the logging category. The current GL program is shared
 * state, so a test releases its program once it has finished with it.
 */
#include "GLTestSupport.h"

#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/Shader.h"
#include "renderer/opengl/ShaderProgram.h"

#include "LogRecorder.h"

#include <QOpenGLContext>
#include <QTemporaryDir>

using OpenGL::Shader;
using OpenGL::ShaderProgram;

namespace {

class ShaderTest : public GLTest::GLFixture
{ };

// Defining the precision words as nothing turns "highp float x" into "float x". The first test
// compares whole sources, so this text has to match byte for byte, line ends included, what Shader
// inserts.
const char kDefines[] = "#define lowp\n#define mediump\n#define highp\n";

// Carries no #version of its own and relies on the line put in front: without one, GLSL falls back
// to version 1.10, which has no "in" variables at global scope.
const char kPassVertex[] = "in vec2 aVertexPosition; uniform mat4 uPMatrix;\n"
                           "void main() { gl_Position = uPMatrix * vec4(aVertexPosition, 0.0, 1.0); }\n";
const char kWhiteFragment[] = "out vec4 fragColor; void main() { fragColor = vec4(1.0); }\n";

} // namespace

// The rows pin where the defines go: behind the directives that open the source, or behind an
// added "#version 150 core" when the source does not open with one. A source that starts with
// #extension gets no version line, and a #version further down does not count.
TEST_F(ShaderTest, SourcesGetTheVersionAndPrecisionDefinesInFront)
{
    struct Row
    {
        const char *label;
        QByteArray source;
        QByteArray expected;
    };
    const QByteArray body = "out vec4 fragColor;\nvoid main() { highp float x = 1.0; fragColor = vec4(x); }\n";
    const Row rows[] = {
        {"no directive", body, QByteArray("#version 150 core\n") + kDefines + body},
        {"own version", "#version 330 core\n" + body, "#version 330 core\n" + QByteArray(kDefines) + body},
        {"version and extension", "#version 150\n#extension GL_ARB_explicit_attrib_location : enable\n" + body,
         "#version 150\n#extension GL_ARB_explicit_attrib_location : enable\n" + QByteArray(kDefines) + body},
        {"extension only", "#extension GL_ARB_explicit_attrib_location : enable\n" + body,
         "#extension GL_ARB_explicit_attrib_location : enable\n" + QByteArray(kDefines) + body},
        {"directive later on", "// note\n#version 150\n" + body,
         QByteArray("#version 150 core\n") + kDefines + "// note\n#version 150\n" + body},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        Shader shader(Shader::Fragment, nullptr);
        // The result is ignored because this loop is about the text alone; the last row, for
        // instance, ends up with two #version lines.
        shader.compileSourceCode(row.source);
        EXPECT_EQ(shader.sourceCode(), row.expected);
    }

    // Here the result does count: the body has neither a version nor defines, so it compiles with
    // what was put in front of it.
    Shader own(Shader::Fragment, nullptr);
    EXPECT_TRUE(own.compileSourceCode(body));
    EXPECT_TRUE(own.isCompiled());
}

TEST_F(ShaderTest, FailedCompilationIsLoggedAndKeptOnTheProgram)
{
    HueloomTest::LogRecorder log("OpenGL.Shader");
    Shader shader(Shader::Vertex, nullptr);
    // The name has to be set before compiling, since the message carries it in brackets.
    shader.setObjectName(QStringLiteral("broken"));
    EXPECT_FALSE(shader.compileSourceCode("void main() { this is not glsl }"));
    EXPECT_FALSE(shader.isCompiled());
    EXPECT_FALSE(shader.log().isEmpty());
    EXPECT_EQ(log.countContaining("Shader::compile(Vertex)[broken]: "), 1);
    // The logged source begins with the added version line, so line numbers in the driver's
    // message refer to the text shown beside them.
    EXPECT_EQ(log.countContaining("Source code:\n#version 150 core\n"), 1);

    // A correct source afterwards leaves the old log as it was.
    const QString failure = shader.log();
    EXPECT_TRUE(shader.compileSourceCode(kPassVertex));
    EXPECT_EQ(shader.log(), failure);

    // After a failed add the program has neither a list entry nor a child object for the shader,
    // so the compiler's message has to be readable from the program's own log.
    ShaderProgram program;
    EXPECT_FALSE(program.addShaderFromSourceCode(Shader::Fragment, "void main() { nope }"));
    EXPECT_FALSE(program.log().isEmpty());
    EXPECT_TRUE(program.shaders().isEmpty());
    // Looks for a rejected Shader that stayed behind as a QObject child although the list of
    // shaders is empty.
    EXPECT_TRUE(program.findChildren<Shader *>().isEmpty());
}

TEST_F(ShaderTest, MissingFilesAreReportedAndNothingIsAdded)
{
    HueloomTest::LogRecorder shaderLog("OpenGL.Shader");
    HueloomTest::LogRecorder programLog("OpenGL.ShaderProgram");
    ShaderProgram program;
    EXPECT_FALSE(program.addShaderFromSourceFile(Shader::Vertex, QStringLiteral("/nonexistent/shader.vsh")));
    EXPECT_EQ(shaderLog.count("Shader: Unable to open file/nonexistent/shader.vsh"), 1);
    EXPECT_TRUE(program.shaders().isEmpty());

    // Several files make one shader; a missing one is skipped with its message.
    QTemporaryDir folder;
    // The declaration is in one file and main in the other. Neither is a complete fragment shader,
    // so one compiled shader at the end shows that the texts were joined in list order.
    QFile head(folder.filePath(QStringLiteral("head.fsh")));
    ASSERT_TRUE(head.open(QIODevice::WriteOnly));
    head.write("out vec4 fragColor;\n");
    // Closing writes the buffered text to disk before the program opens the file by name.
    head.close();
    QFile tail(folder.filePath(QStringLiteral("tail.fsh")));
    ASSERT_TRUE(tail.open(QIODevice::WriteOnly));
    tail.write("void main() { fragColor = vec4(1.0); }\n");
    tail.close();
    // The missing file stands between the two good ones, which shows that reading goes on after a
    // failure.
    program.addShadersFromFiles(Shader::Fragment,
                                {head.fileName(), folder.filePath(QStringLiteral("gone.fsh")), tail.fileName()});
    EXPECT_EQ(programLog.count("ShaderProgram::addShadersFromFiles(): Can't open shader file "
                               + folder.filePath(QStringLiteral("gone.fsh")).toStdString()),
              1);
    // Stops the test when the count is wrong, because first() on an empty list is undefined.
    ASSERT_EQ(program.shaders().size(), 1);
    EXPECT_TRUE(program.shaders().first()->isCompiled());
}

TEST_F(ShaderTest, ProgramsLinkOnDemandAndRefuseWhatDoesNotLink)
{
    HueloomTest::LogRecorder log("OpenGL.ShaderProgram");
    ShaderProgram program;
    // Asking for a location does not trigger the link; it answers -1 and logs the uniform's name.
    EXPECT_EQ(program.uniformLocation("uPMatrix"), -1);
    EXPECT_EQ(log.count("ShaderProgram::uniformLocation(uPMatrix): shader program is not linked"), 1);

    ASSERT_TRUE(program.addShaderFromSourceCode(Shader::Vertex, kPassVertex));
    ASSERT_TRUE(program.addShaderFromSourceCode(Shader::Fragment, kWhiteFragment));
    EXPECT_FALSE(program.isLinked());
    // The first bind links the two attached shaders and then makes the program current, which the
    // GL query below confirms independently of the class.
    EXPECT_TRUE(program.bind());
    EXPECT_TRUE(program.isLinked());
    GLint current = 0;
    gl()->glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLuint(current), program.programId());
    program.release();

    // Linked already and without shaders of ours: no link is made.
    program.removeAllShaders();
    // Removing the shaders resets isLinked(), but detaching shaders in GL leaves the linked
    // executable of the program object intact, so link() can succeed again with nothing attached.
    EXPECT_FALSE(program.isLinked());
    EXPECT_TRUE(program.link());
    EXPECT_TRUE(program.isLinked());

    // Two fragment shaders with main do not link: bind refuses.
    ShaderProgram broken;
    broken.setObjectName(QStringLiteral("twice"));
    ASSERT_TRUE(broken.addShaderFromSourceCode(Shader::Fragment, kWhiteFragment));
    ASSERT_TRUE(broken.addShaderFromSourceCode(Shader::Fragment, kWhiteFragment));
    EXPECT_FALSE(broken.bind());
    gl()->glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // Zero means that no program is current: the failed bind installed nothing, and the earlier
    // program had been released.
    EXPECT_EQ(current, 0);
    EXPECT_EQ(log.countContaining("ShaderProgram::link(): [twice] "), 1);
}

TEST_F(ShaderTest, SettersIgnoreMissingLocationsAndReportBadSizes)
{
    HueloomTest::LogRecorder log("OpenGL.ShaderProgram");
    ShaderProgram program;
    // Both vec3 inputs feed vSum, which the fragment shader uses, so the linker has no reason to
    // drop them.
    ASSERT_TRUE(program.addShaderFromSourceCode(Shader::Vertex, "in vec2 aVertexPosition; in vec3 aFirst; in vec3 "
                                                                "aSecond; out vec3 vSum; void main() { vSum = aFirst "
                                                                "+ aSecond; gl_Position = vec4(aVertexPosition, 0.0, "
                                                                "1.0); }"));
    // Reading uPair[2], the last element, keeps the whole array active, so that its value can be
    // queried after the upload.
    ASSERT_TRUE(program.addShaderFromSourceCode(Shader::Fragment, "in vec3 vSum; uniform vec2 uPair[3]; out vec4 "
                                                                  "fragColor; void main() { fragColor = vec4(vSum + "
                                                                  "vec3(uPair[2], 0.0), 1.0); }"));
    // Attribute locations take effect at the next link, so both calls have to come before the bind
    // that links.
    program.bindAttributeLocation("aFirst", 4);
    program.bindAttributeLocation("aSecond", 5);
    ASSERT_TRUE(program.bind());

    // Location -1 has to be turned away first: the pointer is null and size 7 is unsupported, yet
    // nothing is read or logged.
    program.setUniformValueArray(-1, static_cast<const GLfloat *>(nullptr), 1, 7);
    EXPECT_EQ(log.countContaining("setUniformValueArray"), 0);
    const int pairs = program.uniformLocation("uPair");
    // With -1 the setters below would return silently and the size check would not be reached.
    ASSERT_NE(pairs, -1);
    const GLfloat values[6] = {1, 2, 3, 4, 5, 6};
    program.setUniformValueArray(pairs, values, 3, 7);
    EXPECT_EQ(log.count("ShaderProgram::setUniformValueArray(): size7not supported"), 1);
    // Six floats as three vec2: element 2 takes values[4] and values[5], which are 5 and 6.
    program.setUniformValueArray(pairs, values, 3, 2);
    GLfloat read[2] = {0, 0};
    gl()->glGetUniformfv(program.programId(), program.uniformLocation("uPair[2]"), read);
    EXPECT_EQ(read[0], 5.0f);
    EXPECT_EQ(read[1], 6.0f);

    // Six floats as two columns of three: locations 4 and 5.
    const GLfloat columns[6] = {1, 2, 3, 4, 5, 6};
    program.setAttributeValue(4, columns, 2, 3);
    GLfloat first[4] = {};
    GLfloat second[4] = {};
    // Queries the constant value GL uses for an attribute without an enabled array, which is where
    // setAttributeValue leaves its numbers.
    gl()->glGetVertexAttribfv(4, GL_CURRENT_VERTEX_ATTRIB, first);
    gl()->glGetVertexAttribfv(5, GL_CURRENT_VERTEX_ATTRIB, second);
    EXPECT_EQ(QVector3D(first[0], first[1], first[2]), QVector3D(1, 2, 3));
    EXPECT_EQ(QVector3D(second[0], second[1], second[2]), QVector3D(4, 5, 6));
    // One column of five rows is refused, as an attribute holds at most four components.
    program.setAttributeValue(4, columns, 1, 5);
    EXPECT_EQ(log.count("ShaderProgram::setAttributeValue(): rows5not supported"), 1);
    program.release();
}

// The third argument of drawQuad is the size of the view the quad lies in. A 16 x 8 view makes the
// 8 x 4 quad cover half of the target in both directions, 4 x 2 = 8 pixels; a view without area is
// replaced by the quad's own size, giving all 32.
TEST_F(ShaderTest, DrawQuadFallsBackToItsOwnSizeWithoutAView)
{
    ShaderProgram program;
    ASSERT_TRUE(program.addShaderFromSourceCode(Shader::Vertex, kPassVertex));
    ASSERT_TRUE(program.addShaderFromSourceCode(Shader::Fragment, kWhiteFragment));
    struct Row
    {
        const char *label;
        QSize view;
        int expectedWhite; // pixels of the 8 x 4 target
    };
    const Row rows[] = {
        {"empty view", QSize(0, 0), 32},
        {"invalid view", QSize(-1, -1), 32},
        {"view twice the quad", QSize(16, 8), 8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        OpenGL::FramebufferObject target(QStringLiteral("quad"), 8, 4, GL_TEXTURE_2D);
        target.bind();
        gl()->glViewport(0, 0, 8, 4);
        // Cleared to transparent black, so an opaque white pixel can come from the quad alone.
        gl()->glClearColor(0, 0, 0, 0);
        gl()->glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(program.bind());
        program.drawQuad(8, 4, row.view);
        program.release();
        const QImage image = target.toImage(false);
        target.release();
        int white = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                white += image.pixel(x, y) == qRgba(255, 255, 255, 255) ? 1 : 0;
        EXPECT_EQ(white, row.expectedWhite);
    }
}

TEST_F(ShaderTest, ShaderWithoutGLObjectFailsEveryCompilation)
{
    HueloomTest::LogRecorder log("OpenGL.Shader");
    QOpenGLContext *context = QOpenGLContext::currentContext();
    // Taken before doneCurrent(), after which the context no longer knows its surface.
    QSurface *surface = context->surface();
    context->doneCurrent();
    // With no context current, the constructor cannot create a GL shader object and its id stays
    // 0.
    Shader orphan(Shader::Fragment, nullptr);
    // The context is current again before the checks, so the failures below come from the missing
    // shader object and not from a missing context.
    context->makeCurrent(surface);

    EXPECT_EQ(orphan.shaderId(), 0u);
    EXPECT_EQ(log.count("Shader: could not create shader"), 1);
    EXPECT_FALSE(orphan.compileSourceCode(kWhiteFragment));
    // A shader without an id returns before it stores the source.
    EXPECT_TRUE(orphan.sourceCode().isEmpty());
    ShaderProgram program;
    // A shader that has not compiled is refused in the same way as a null pointer.
    EXPECT_FALSE(program.addShader(&orphan));
    EXPECT_FALSE(program.addShader(nullptr));
}
