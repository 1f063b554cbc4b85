// Programs compiled and linked by the driver: their reports, the current-program
// record, uniform caches and setters, and pixels drawn with them.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "core/EnginePaths.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/RangedValue.h"
#include "gl/ShaderProgram.h"
#include "gl/VertexArrayObject.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGenericMatrix>
#include <QMatrix4x4>
#include <QTemporaryDir>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <memory>

using namespace Oberline::Zel;

namespace {

// Positions are passed through as clip coordinates, so corners at -1 and 1 reach the edges of the
// viewport.
const char *kQuadVertex = "#version 150\n"
                          "in vec2 va_Vertex;\n"
                          "void main() { gl_Position = vec4(va_Vertex, 0.0, 1.0); }\n";

// Both uniforms feed the output; a linker may remove unused ones, and their locations would then
// be -1.
const char *kColourFragment = "#version 150\n"
                              "uniform vec4 u_Colour;\n"
                              "uniform float u_Scale;\n"
                              "out vec4 out_FragColor;\n"
                              "void main() { out_FragColor = u_Colour * u_Scale; }\n";

// A program over the two stages, linked with out_FragColor on colour 0.
std::unique_ptr<ShaderProgram> linkedProgram(const char *vertex, const char *fragment)
{
    // The results of compile() and link() are not checked here, so that tests of broken shaders
    // can use this helper too. Callers look at isLinked() themselves.
    auto program = std::make_unique<ShaderProgram>();
    // GL applies output locations at link time, so they have to be set before link().
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShader(GL_VERTEX_SHADER, QString::fromLatin1(vertex));
    program->addShader(GL_FRAGMENT_SHADER, QString::fromLatin1(fragment));
    program->compile();
    program->link();
    return program;
}

// Draws a full-viewport quad (two triangles) with the bound program.
void drawQuad(ShaderProgram &program)
{
    // Both objects come from the current context, so one must be current when this is called.
    QSharedPointer<VertexArrayObject> vao = OpenGLDeviceContext::current()->newVAO();
    QSharedPointer<BufferObject> positions = OpenGLDeviceContext::current()->newBuffer();
    positions->setTarget(GL_ARRAY_BUFFER);
    const QVector<float> corners = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    // A failed ASSERT leaves this function but not the calling test, which goes on and then fails
    // on its pixels.
    ASSERT_TRUE(vao->upload(QStringLiteral("va_Vertex"), positions, corners, 2, GL_STATIC_DRAW));
    ASSERT_TRUE(vao->bind());
    ASSERT_TRUE(vao->enableShaderProgramArrays(&program));
    // Twelve floats at two per vertex make the six vertices of the two triangles.
    zgl::glDrawArrays(GL_TRIANGLES, 0, 6);
    vao->unbind();
}

} // namespace

using ShaderPrograms = GLFixture;

TEST_F(ShaderPrograms, LinkedProgramDrawsTheColourComputedOnTheCpu)
{
    std::unique_ptr<ShaderProgram> program = linkedProgram(kQuadVertex, kColourFragment);
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    ColorTarget target(4, 4);
    ASSERT_TRUE(target.complete());
    {
        // The inner scope ends the binding before the record of the current program is checked
        // again; destroying the binder has to bring it back to null.
        AutoBinder binder(program.get());
        ASSERT_TRUE(binder.isBound());
        EXPECT_EQ(ShaderProgram::currentShaderProgram(), program.get());
        EXPECT_TRUE(program->setUniform(QStringLiteral("u_Colour"), QVariant(QColor(200, 100, 50, 255))));
        // A double is accepted for a float uniform; 0.5 has an exact float value, so no rounding
        // enters here.
        EXPECT_TRUE(program->setUniform(QStringLiteral("u_Scale"), QVariant(0.5)));
        drawQuad(*program);
    }
    EXPECT_EQ(ShaderProgram::currentShaderProgram(), nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            // Red is 200 / 255 * 0.5, about 0.392 or byte 100; green comes to 50 and blue to 25.
            // Alpha falls halfway between 127 and 128, one reason to compare with a tolerance.
            EXPECT_PIXEL_NEAR(target.pixel(x, y), expectedByte(200 / 255.0 * 0.5), expectedByte(100 / 255.0 * 0.5),
                              expectedByte(50 / 255.0 * 0.5), expectedByte(0.5));
        }
}

// A failed compile must leave a program that refuses to link and to bind, with a report that lets
// the author find the bad line.
TEST_F(ShaderPrograms, CompileFailureReportsNumberedSourceAndLeavesProgramUnusable)
{
    MessageCapture capture;
    ShaderProgram program;
    program.addShader(GL_VERTEX_SHADER, QString::fromLatin1(kQuadVertex));
    // The source is kept to four short lines so that the numbered listing can be checked line by
    // line.
    program.addShader(GL_FRAGMENT_SHADER, QStringLiteral("#version 150\nvoid main() {\n  this is not glsl;\n}"));
    EXPECT_FALSE(program.compile());
    EXPECT_FALSE(program.log().isEmpty());
    // link() is called in spite of the failed compile and has to return false instead of producing
    // a program from the good stage alone.
    EXPECT_FALSE(program.link());
    EXPECT_FALSE(program.isLinked());

    const QStringList lines = capture.lines(QtWarningMsg);
    EXPECT_TRUE(lines.contains(QStringLiteral("Failed to compile GL shader")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" Shader Type = GL_FRAGMENT_SHADER")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   1 : #version 150")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   3 :   this is not glsl;")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   4 : }")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" =======Log=========")));

    // The compile report is dropped first, so the next count covers bind() alone.
    capture.clear();
    EXPECT_FALSE(program.bind());
    EXPECT_EQ(capture.count(QtWarningMsg, "Shader program is not linked"), 1);
    // A refused bind must not be recorded, or later code would take this program for the current
    // one.
    EXPECT_EQ(ShaderProgram::currentShaderProgram(), nullptr);
}

TEST_F(ShaderPrograms, LinkFailureReportsEveryStage)
{
    MessageCapture capture;
    // The fragment stage calls a function that no stage defines.
    std::unique_ptr<ShaderProgram> program
        = linkedProgram(kQuadVertex, "#version 150\nvec4 missing();\nout vec4 out_FragColor;\n"
                                     "void main() { out_FragColor = missing(); }\n");
    EXPECT_FALSE(program->isLinked());
    const QStringList lines = capture.lines(QtWarningMsg);
    EXPECT_TRUE(lines.contains(QStringLiteral("Failed to link GL shader"))) << capture.dump().toStdString();
    // Stage headings print the GL type in hexadecimal, 0x8b30 for the fragment stage and 0x8b31
    // for the vertex stage. The vertex stage is listed although its source is sound, since a link
    // error can involve several stages.
    EXPECT_TRUE(lines.contains(QStringLiteral("########### 0x%1").arg(GL_FRAGMENT_SHADER, 0, 16)));
    EXPECT_TRUE(lines.contains(QStringLiteral("########### 0x%1").arg(GL_VERTEX_SHADER, 0, 16)));
    EXPECT_TRUE(lines.contains(QStringLiteral("   2 : vec4 missing();")));
    EXPECT_FALSE(program->log().isEmpty());
}

TEST_F(ShaderPrograms, LinkingTwiceKeepsTheProgramUntilCompiledAgain)
{
    std::unique_ptr<ShaderProgram> program = linkedProgram(kQuadVertex, kColourFragment);
    ASSERT_TRUE(program->isLinked());
    const unsigned first = program->shaderProgramID();
    // A second link() on a linked program succeeds without building a new one, as the unchanged ID
    // shows.
    EXPECT_TRUE(program->link());
    EXPECT_EQ(program->shaderProgramID(), first);
    EXPECT_TRUE(program->linkPreWait());
    EXPECT_TRUE(program->validate());
    ASSERT_TRUE(program->compile());
    // Compiling again gives up the linked state, so the program cannot be bound until link() has
    // run once more.
    EXPECT_FALSE(program->isLinked());
    ASSERT_TRUE(program->link());
    EXPECT_TRUE(program->isLinked());
    // The uniform lookup has to work against the newly linked program, not just the first one.
    EXPECT_TRUE(program->hasUniform(QStringLiteral("u_Colour")));
}

TEST_F(ShaderPrograms, UniformsAskedBeforeLinkingAreFoundAfterwards)
{
    ShaderProgram program;
    program.setFragDataLocations({QStringLiteral("out_FragColor")});
    program.addShader(GL_VERTEX_SHADER, QString::fromLatin1(kQuadVertex));
    program.addShader(GL_FRAGMENT_SHADER, QString::fromLatin1(kColourFragment));
    // These early questions matter to the test: if the misses were cached and kept, the same names
    // would still be missing after linking.
    EXPECT_FALSE(program.hasUniform(QStringLiteral("u_Colour")));
    EXPECT_EQ(program.getUniformLocation(QStringLiteral("u_Scale")), -1);
    ASSERT_TRUE(program.compile());
    ASSERT_TRUE(program.link());
    EXPECT_TRUE(program.hasUniform(QStringLiteral("u_Colour")));
    EXPECT_GE(program.getUniformLocation(QStringLiteral("u_Scale")), 0);
    EXPECT_FALSE(program.hasUniform(QStringLiteral("u_NoSuchUniform")));
    // An unknown uniform is answered with false, and the error check below shows that the attempt
    // leaves no GL error behind.
    EXPECT_FALSE(program.setUniform(QStringLiteral("u_NoSuchUniform"), QVariant(1.0)));
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

// Sends each supported variant type through setUniform() and reads the value back from the driver,
// so the conversion and the order of matrix elements are tested together.
TEST_F(ShaderPrograms, VariantSettersReachTheProgram)
{
    // Each uniform contributes to the output, so the linker has no reason to drop one and leave it
    // without a location.
    const char *fragment
        = "#version 150\n"
          "uniform int u_Int;\n"
          "uniform uint u_UInt;\n"
          "uniform float u_Float;\n"
          "uniform vec2 u_Vec2;\n"
          "uniform vec3 u_Vec3;\n"
          "uniform vec4 u_Vec4;\n"
          "uniform mat3 u_Mat3;\n"
          "uniform mat4 u_Mat4;\n"
          "uniform mat4x2 u_Mat4x2;\n"
          "out vec4 out_FragColor;\n"
          "void main() {\n"
          "  out_FragColor = vec4(float(u_Int) + float(u_UInt) + u_Float) + vec4(u_Vec2, 0.0, 0.0)\n"
          "    + vec4(u_Vec3, 0.0) + u_Vec4 + vec4(u_Mat3[0], 0.0) + u_Mat4[0] + vec4(u_Mat4x2[3], 0.0, 0.0);\n"
          "}\n";
    std::unique_ptr<ShaderProgram> program = linkedProgram(kQuadVertex, fragment);
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    // Uniform values go to the program in use, so it stays bound for the whole test.
    AutoBinder binder(program.get());
    const GLuint id = program->shaderProgramID();
    auto floats = [&](const char *name, int count) {
        // The driver writes as many floats as the uniform has, whatever count was asked for; 16 is
        // enough for the largest one, a mat4. The -7 filling would expose components that were not
        // written.
        std::vector<float> values(16, -7.0f);
        zgl::glGetUniformfv(id, program->getUniformLocation(QString::fromLatin1(name)), values.data());
        values.resize(size_t(count));
        return values;
    };

    // A boolean goes to an int uniform as 1.
    EXPECT_TRUE(program->setUniform(QStringLiteral("u_Int"), QVariant(true)));
    GLint i = 0;
    zgl::glGetUniformiv(id, program->getUniformLocation(QStringLiteral("u_Int")), &i);
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(program->setUniform(QStringLiteral("u_UInt"), QVariant(7u)));
    GLuint u = 0;
    zgl::glGetUniformuiv(id, program->getUniformLocation(QStringLiteral("u_UInt")), &u);
    EXPECT_EQ(u, 7u);

    struct Row
    {
        const char *name;
        const char *uniform;
        QVariant value;
        std::vector<float> expected;
    };
    QMatrix4x4 m4;
    // The translation sits in the fourth column, so the column-by-column readback ends in 1, 2, 3,
    // 1.
    m4.translate(1, 2, 3);
    float m42values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // QMatrix4x2 has four columns and two rows and takes its values row by row: 1 2 3 4, then 5 6
    // 7 8. GL returns columns, hence 1, 5, 2, 6 and so on.
    const QMatrix4x2 m42(m42values);
    // The order of the rows matters: the text row expects the 1, 2, 3 left by the vector 3 row
    // just before it. Colour channels are divided by 255, so 51 becomes 0.2 and 102 becomes 0.4.
    const Row rows[] = {
        {"float", "u_Float", QVariant(2.5f), {2.5f}},
        {"double", "u_Float", QVariant(0.25), {0.25f}},
        {"ranged float", "u_Float", QVariant::fromValue(RangedFloat{0.75f, 0.0f, 1.0f}), {0.75f}},
        {"ranged double", "u_Float", QVariant::fromValue(RangedDouble{1.5, 0.0, 2.0}), {1.5f}},
        {"vector 2", "u_Vec2", QVariant(QVector2D(1, 2)), {1, 2}},
        {"vector 3", "u_Vec3", QVariant(QVector3D(1, 2, 3)), {1, 2, 3}},
        {"vector 3 from text", "u_Vec3", QVariant(QStringLiteral("not a vector")), {1, 2, 3}},
        {"vector 4", "u_Vec4", QVariant(QVector4D(1, 2, 3, 4)), {1, 2, 3, 4}},
        {"colour", "u_Vec4", QVariant(QColor(255, 0, 51, 102)), {1.0f, 0.0f, 0.2f, 0.4f}},
        {"matrix 3x3", "u_Mat3", QVariant::fromValue(QMatrix3x3()), {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"matrix 4x4", "u_Mat4", QVariant(m4), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {"matrix 4x2", "u_Mat4x2", QVariant::fromValue(m42), {1, 5, 2, 6, 3, 7, 4, 8}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MessageCapture capture;
        // The result is true for the text row as well, so it does not prove that a value was
        // stored; the critical message is what marks an unsupported type.
        EXPECT_TRUE(program->setUniform(QString::fromLatin1(row.uniform), row.value));
        if (row.value.type() == QVariant::String) {
            // Not a vector: nothing reaches GL and the earlier value stays.
            EXPECT_EQ(capture.count(QtCriticalMsg, "setUniform is not implemented for type : QString"), 1);
        }
        const std::vector<float> actual = floats(row.uniform, int(row.expected.size()));
        for (size_t k = 0; k < row.expected.size(); ++k)
            EXPECT_NEAR(actual[k], row.expected[k], 1e-6) << "component " << k;
    }

    MessageCapture capture;
    // The overload that takes a location treats unsupported types the same way. The message
    // carries Qt's own type name, so qint64 is reported as qlonglong.
    EXPECT_TRUE(program->setUniform(program->getUniformLocation(QStringLiteral("u_Float")), QVariant(qint64(5))));
    EXPECT_EQ(capture.count(QtCriticalMsg, "ZelShaderProgram::setUniform is not implemented for type : qlonglong"), 1);
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShaderPrograms, HashIgnoresStageOrderButNotText)
{
    // The hash is built from the added sources alone; no program in this test is compiled or
    // linked.
    auto hashOf = [](const char *first, int firstType, const char *second, int secondType) {
        ShaderProgram program;
        program.addShader(firstType, QString::fromLatin1(first));
        program.addShader(secondType, QString::fromLatin1(second));
        return program.constructShaderHash();
    };
    const QString a = hashOf(kQuadVertex, GL_VERTEX_SHADER, kColourFragment, GL_FRAGMENT_SHADER);
    const QString b = hashOf(kColourFragment, GL_FRAGMENT_SHADER, kQuadVertex, GL_VERTEX_SHADER);
    EXPECT_EQ(a, b);
    // An MD5 digest has 16 bytes, which gives 32 hexadecimal digits.
    EXPECT_EQ(a.size(), 32);
    QByteArray changed(kColourFragment);
    // One trailing space changes nothing for the compiler but must change the hash, which covers
    // the text as given.
    changed.append(' ');
    EXPECT_NE(hashOf(kQuadVertex, GL_VERTEX_SHADER, changed.constData(), GL_FRAGMENT_SHADER), a);
    ShaderProgram empty;
    EXPECT_EQ(empty.constructShaderHash(),
              QString::fromLatin1(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Md5).toHex()));
}

TEST_F(ShaderPrograms, StagesOfOneTypeAreAllKeptAndDumped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ShaderProgram program;
    // The stages are comments without a main(): dumping does not need sources that compile.
    program.addShader(GL_FRAGMENT_SHADER, QStringLiteral("// first\n"));
    program.addShader(GL_FRAGMENT_SHADER, QStringLiteral("// second\n"));
    program.addShader(GL_VERTEX_SHADER, QStringLiteral("// vertex\n"));
    // %1 becomes the short stage name and %2 a number that restarts at 0 for each stage type. The
    // vertex source is the third one added, yet it is written as VS-0.
    program.dumpShaderSources(dir.filePath(QStringLiteral("stage-%1-%2.glsl")));
    for (const char *name : {"stage-FS-0.glsl", "stage-FS-1.glsl", "stage-VS-0.glsl"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name)))) << name;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("stage-FS-2.glsl"))));
}

TEST_F(ShaderPrograms, SourceFilesComeOnlyFromTheResourceFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("GLSL/src")));
    QFile file(root.filePath(QStringLiteral("GLSL/src/Quad.vert")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kQuadVertex);
    file.close();
    // This file really exists, so the refusal of its absolute path below is due to the form of the
    // name and not to a failed lookup.
    QFile outside(root.filePath(QStringLiteral("Outside.vert")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(kQuadVertex);
    outside.close();
    // The resource path is shared by the whole process. No ASSERT stands between here and the
    // reset, so an early return cannot leave it pointing at the temporary folder.
    setResourcesPath(root.path());

    MessageCapture capture;
    ShaderProgram program;
    program.addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("Quad.vert"));
    program.addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("../Outside.vert"));
    program.addShaderFromFile(GL_VERTEX_SHADER, root.filePath(QStringLiteral("Outside.vert")));
    // An acceptable name without a file gets a different message from a refused one, which lets
    // the counts below tell the two cases apart.
    program.addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("Missing.vert"));
    setResourcesPath(QString());

    EXPECT_EQ(capture.count(QtWarningMsg, "Refused shader source file name '../Outside.vert'"), 1);
    // The temporary path changes from run to run, so just its leading slash is matched; the
    // relative name begins with a dot and is not counted here.
    EXPECT_EQ(capture.count(QtWarningMsg, "Refused shader source file name '/"), 1);
    EXPECT_EQ(capture.count(QtWarningMsg, "Couldn't find shader source file 'Missing.vert'"), 1);
    // Exactly one stage arrived: its hash is that of the one file.
    ShaderProgram reference;
    reference.addShader(GL_VERTEX_SHADER, QString::fromLatin1(kQuadVertex));
    EXPECT_EQ(program.constructShaderHash(), reference.constructShaderHash());
}

TEST_F(ShaderPrograms, CurrentProgramIsKeptPerContextAndForgottenWithTheProgram)
{
    std::unique_ptr<ShaderProgram> first = linkedProgram(kQuadVertex, kColourFragment);
    ASSERT_TRUE(first->bind());
    {
        // The new context becomes current and has no program of its own, although the first
        // program is still bound in the fixture's context.
        HueloomTest::TestGLContext other;
        ASSERT_TRUE(other.isValid());
        EXPECT_EQ(ShaderProgram::currentShaderProgram(), nullptr);
        // Declared after its context and so destroyed before it, which lets the program release
        // its GL objects while that context still exists.
        std::unique_ptr<ShaderProgram> second = linkedProgram(kQuadVertex, kColourFragment);
        ASSERT_TRUE(second->bind());
        EXPECT_EQ(ShaderProgram::currentShaderProgram(), second.get());
        second->unbind();
        EXPECT_EQ(ShaderProgram::currentShaderProgram(), nullptr);
    }
    // The fixture's context has to be made current again by hand. Its record was kept in the
    // meantime, so the first program is found without another bind().
    gl.context()->makeCurrent(gl.context()->surface());
    EXPECT_EQ(ShaderProgram::currentShaderProgram(), first.get());
    // Destroyed while bound: the record goes with it.
    first.reset();
    EXPECT_EQ(ShaderProgram::currentShaderProgram(), nullptr);
}

TEST_F(ShaderPrograms, AttributesAndBlocksAreCachedAtLink)
{
    // Both attributes and gl_VertexID are used, so each can be active in the linked program. The
    // block is named Block, while u_Block is just its instance name in the shader.
    const char *vertex = "#version 150\n"
                         "in vec2 va_Vertex;\n"
                         "in vec3 va_Normal;\n"
                         "uniform Block { vec4 colour; } u_Block;\n"
                         "out vec4 vo_Colour;\n"
                         "void main() { vo_Colour = u_Block.colour + vec4(va_Normal, float(gl_VertexID));\n"
                         "  gl_Position = vec4(va_Vertex, 0.0, 1.0); }\n";
    const char *fragment = "#version 150\nin vec4 vo_Colour;\nout vec4 out_FragColor;\n"
                           "uniform uint u_DrawID;\n"
                           "void main() { out_FragColor = vo_Colour * float(u_DrawID); }\n";
    std::unique_ptr<ShaderProgram> program = linkedProgram(vertex, fragment);
    ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
    QStringList names = program->getVertexAttributeNames();
    // The driver may list attributes in any order, so the names are sorted before they are
    // compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("va_Normal"), QStringLiteral("va_Vertex")}));
    EXPECT_GE(program->getVertexAttributeLocation(QStringLiteral("va_Normal")), 0);
    // Built-in inputs such as gl_VertexID cannot be fed from a buffer; they are left out of the
    // names and have no location.
    EXPECT_EQ(program->getVertexAttributeLocation(QStringLiteral("gl_VertexID")), -1);
    EXPECT_GE(program->getUniformLocationNameID(), 0);

    // Lookup goes by the block name and not by the instance name.
    const int block = program->getUniformBlockIndex(QStringLiteral("Block"));
    ASSERT_GE(block, 0);
    EXPECT_EQ(program->getUniformBlockIndex(QStringLiteral("NoBlock")), -1);
    // 0xFFFFFFFF marks a block whose binding was not set through this class. GL itself starts
    // blocks at binding 0, so the two states can be told apart.
    EXPECT_EQ(program->getUniformBlockBinding(unsigned(block)), 0xFFFFFFFFu);
    program->setUniformBlockBinding(unsigned(block), 3);
    EXPECT_EQ(program->getUniformBlockBinding(unsigned(block)), 3u);
    GLint binding = -1;
    // The driver is asked directly, because the getter above could answer from the cache even if
    // the call had not reached GL.
    zgl::glGetActiveUniformBlockiv(program->shaderProgramID(), GLuint(block), GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(binding, 3);

    MessageCapture capture;
    // The program has a single block, so 99 is far out of range; the call must be reported.
    program->setUniformBlockBinding(99, 1);
    EXPECT_EQ(capture.count(QtCriticalMsg, "Trying to set uniformBlockIndex 99 on shader"), 1);
}
