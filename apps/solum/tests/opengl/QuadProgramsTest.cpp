/*
 * Draws quads into off-screen framebuffers and compares the pixels read back with a source image,
 * a geometric rule or the same formula computed on the CPU. Each test binds its target first,
 * clears it, draws, and reads before releasing it, since clearing and reading act on the bound
 * framebuffer. The shader functions are run through evaluate, which wraps one expression in a
 * small program and returns its result as a vector.
 */
#include "GLTestSupport.h"

#include "renderer/opengl/DrawColoredQuadProgram.h"
#include "renderer/opengl/DrawTexturedQuadProgram.h"
#include "renderer/opengl/FramebufferObject.h"
#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

#include <QColor>
#include <QMatrix4x4>
#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <functional>

using OpenGL::DrawColoredQuadProgram;
using OpenGL::DrawTexturedQuadProgram;
using OpenGL::FramebufferObject;
using OpenGL::Shader;
using OpenGL::ShaderProgram;
using OpenGL::Texture;

namespace {

class QuadProgramsTest : public GLTest::GLFixture
{
protected:
    // Needs the target bound. Blending and the depth test are switched off so that every fragment
    // reaches the target unchanged, and the transparent black background lets a test recognise an
    // untouched pixel by its alpha of 0.
    void clear(int width, int height)
    {
        gl()->glViewport(0, 0, width, height);
        gl()->glDisable(GL_BLEND);
        gl()->glDisable(GL_DEPTH_TEST);
        gl()->glClearColor(0, 0, 0, 0);
        gl()->glClear(GL_COLOR_BUFFER_BIT);
    }

    // Evaluates one GLSL expression of the function shaders for an input
    // colour, on a 1 x 1 float target: what the shader computes, exactly.
    QVector4D evaluate(const char *declarations, const char *expression, const QVector4D &input,
                       const std::function<void(ShaderProgram &)> &addFunctions)
    {
        ShaderProgram program;
        program.addDefaultVertexShader();
        // The declarations are only prototypes. The bodies sit in a separate fragment shader that
        // addFunctions attaches, so it has to run before link, which joins the two.
        const QByteArray source = QByteArray(declarations) + " uniform vec4 uInput; out vec4 fragColor; void main() { "
                                  + "fragColor = " + expression + "; }";
        EXPECT_TRUE(program.addShaderFromSourceCode(Shader::Fragment, source));
        addFunctions(program);
        EXPECT_TRUE(program.link()) << program.log().toStdString();

        // A float target keeps the result unrounded. With 8 bits per channel it would move in
        // steps of 1/255, far coarser than the tolerance of 1e-5.
        FramebufferObject target(QStringLiteral("evaluate"), 1, 1, FramebufferObject::NoAttachment, GL_TEXTURE_2D,
                                 GL_RGBA32F);
        target.bind();
        clear(1, 1);
        // Bound before the uniform is set, because glUniform calls act on the program in use.
        program.bind();
        program.setUniformValue("uInput", input);
        program.drawQuad(1, 1, QSize(1, 1));
        program.release();
        GLfloat result[4] = {0, 0, 0, 0};
        // Read while the target is still bound; after release the pixels would come from another
        // framebuffer.
        gl()->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, result);
        target.release();
        return QVector4D(result[0], result[1], result[2], result[3]);
    }
};

// The conversions as Qt computes them, on the CPU. Qt gives an achromatic
// colour the hue -1; the shader gives it 0.
QVector4D rgbToHsv(const QVector4D &rgb)
{
    // Alpha is returned from the input and not from the QColor, so it escapes the rounding of the
    // other components. The max turns the hue of -1 into 0.
    const QColor colour = QColor::fromRgbF(rgb.x(), rgb.y(), rgb.z(), rgb.w());
    return QVector4D(float(std::max(colour.hsvHueF(), 0.0)), float(colour.hsvSaturationF()), float(colour.valueF()),
                     rgb.w());
}

QVector4D hsvToRgb(const QVector4D &hsv)
{
    const QColor colour = QColor::fromHsvF(hsv.x(), hsv.y(), hsv.z(), hsv.w());
    return QVector4D(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), hsv.w());
}

// Qt keeps a hue in hundredths of a degree and the other components in 16
// bits, so its conversions are good to about 1e-5 only.
const float kQtColourPrecision = 1e-4f;

// The default tolerance suits values computed by the shader or by plain arithmetic. Where one side
// comes from QColor, callers pass kQtColourPrecision.
void expectNear(const QVector4D &expected, const QVector4D &actual, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
}

} // namespace

TEST_F(QuadProgramsTest, BuiltInShadersAreSharedObjects)
{
    ShaderProgram first;
    ShaderProgram second;
    first.addDefaultVertexShader();
    second.addDefaultVertexShader();
    ASSERT_EQ(first.shaders().size(), 1);
    ASSERT_EQ(second.shaders().size(), 1);
    // Compares the shader objects themselves, not their text: two programs must hold the very same
    // one.
    EXPECT_EQ(first.shaders().first(), second.shaders().first());
    EXPECT_TRUE(first.shaders().first()->isCompiled());
    EXPECT_TRUE(first.shaders().first()->sourceCode().startsWith("#version 150 core\n#define lowp\n"));
}

TEST_F(QuadProgramsTest, TexturedQuadCopiesTheTextureOverTheTarget)
{
    const QImage image = GLTest::patternImage(256, 128);
    Texture texture(QStringLiteral("source"), image, true);
    DrawTexturedQuadProgram program;
    ASSERT_TRUE(program.isLinked());
    FramebufferObject target(QStringLiteral("copy"), 256, 128, GL_TEXTURE_2D);
    target.bind();
    clear(256, 128);
    QMatrix4x4 projection;
    // Maps one unit to one pixel of a target as large as the image, so each texel lands on exactly
    // one pixel and no difference at all is allowed.
    projection.ortho(0, 256, 0, 128, -1, 1);
    program.execute(texture, projection, QSize(256, 128));
    const QImage drawn = target.toImage(false);
    target.release();
    EXPECT_EQ(GLTest::differingPixels(image, drawn), 0);
    // A lock the draw takes on the texture data must be given back by the time execute returns.
    EXPECT_EQ(texture.textureData()->gpuLocks(), 0);
}

TEST_F(QuadProgramsTest, QuadsOfOneContextShareOneVertexArray)
{
    const QImage image = GLTest::patternImage(16, 16);
    Texture texture(QStringLiteral("source"), image, true);
    DrawTexturedQuadProgram program;
    FramebufferObject target(QStringLiteral("copies"), 16, 16, GL_TEXTURE_2D);
    target.bind();
    clear(16, 16);
    program.execute(texture, QMatrix4x4(), QSize(16, 16));
    // Asked for after the first draw, then compared after three more: a draw that made its own
    // vertex array would change the name. 0 is never the name of a generated array.
    const GLuint first = ShaderProgram::quadVertexArray();
    ASSERT_NE(first, 0u);
    for (int i = 0; i < 3; ++i)
        program.execute(texture, QMatrix4x4(), QSize(16, 16));
    EXPECT_EQ(ShaderProgram::quadVertexArray(), first);
    EXPECT_TRUE(gl()->glIsVertexArray(first));
    // Still drawing correctly with the kept arrays.
    const QImage drawn = target.toImage(false);
    target.release();
    EXPECT_EQ(GLTest::differingPixels(image, drawn), 0);
}

TEST_F(QuadProgramsTest, ColoredQuadFillsAndOutlinesTheRectangle)
{
    const int width = 32;
    const int height = 16;
    QMatrix4x4 projection;
    projection.ortho(0, float(width), 0, float(height), -1, 1);
    const QVector4D colour(1.0f, 0.5f, 0.0f, 1.0f);
    const QRgb drawnColour = qRgba(255, 128, 0, 255);
    DrawColoredQuadProgram program;
    ASSERT_TRUE(program.isLinked());

    // A pixel is filled when its centre lies inside the rectangle.
    const QRectF filled(4.0, 2.0, 12.0, 6.0);
    {
        // The rectangle spans 4 to 16 across and 2 to 8 up, so the centres inside it are those of
        // columns 4 to 15 and GL rows 2 to 7, 72 pixels in all.
        FramebufferObject target(QStringLiteral("fill"), width, height, GL_TEXTURE_2D);
        target.bind();
        clear(width, height);
        program.execute(GL_TRIANGLE_FAN, projection, colour, filled);
        const QImage image = target.toImage(false);
        target.release();
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double cx = x + 0.5;
                // GL counts rows from the bottom: image row 15, the last of 16, has its centre at
                // 0.5.
                const double cy = (height - 1 - y) + 0.5; // image rows are top first
                // QRectF calls the smaller y top, which here is the lower edge as GL sees it. No
                // centre lies on an edge, so strict comparisons leave nothing undecided.
                const bool inside
                    = cx > filled.left() && cx < filled.right() && cy > filled.top() && cy < filled.bottom();
                const QRgb pixel = image.pixel(x, y);
                // Green 0.5 is 127.5 of 255 and may be stored as 127 or 128, hence the margin of
                // one.
                const bool coloured = qAlpha(pixel) == 255 && qRed(pixel) == 255 && qAbs(qGreen(pixel) - 128) <= 1;
                // Counts both kinds of error: a pixel missing inside and one drawn outside.
                wrong += inside != coloured ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // Edges through pixel centres: the middle of each side is drawn, the
    // inside is not.
    const QRectF outlined(4.5, 2.5, 10.0, 6.0);
    {
        FramebufferObject target(QStringLiteral("outline"), width, height, GL_TEXTURE_2D);
        target.bind();
        clear(width, height);
        // The edges run at 4.5 and 14.5 across and at 2.5 and 8.5 up, the centres of columns 4 and
        // 14 and of rows 2 and 8. Only the middles of the sides are checked, not the corners.
        program.execute(GL_LINE_LOOP, projection, colour, outlined);
        const QImage image = target.toImage(false);
        target.release();
        // Takes the row as GL counts it: at(9, 2) reads image row 13.
        auto at = [&](int x, int glY) { return image.pixel(x, height - 1 - glY); };
        EXPECT_EQ(at(9, 2), drawnColour); // bottom side
        EXPECT_EQ(at(9, 8), drawnColour); // top side
        EXPECT_EQ(at(4, 5), drawnColour); // left side
        EXPECT_EQ(at(14, 5), drawnColour); // right side
        EXPECT_EQ(qAlpha(at(9, 5)), 0); // inside
        EXPECT_EQ(qAlpha(at(20, 5)), 0); // outside
    }
}

TEST_F(QuadProgramsTest, FunctionShadersComputeTheirFormulas)
{
    const auto hsv = [](ShaderProgram &program) { program.addHSVConversionFragmentShader(); };
    const auto premultiplication = [](ShaderProgram &program) { program.addPremultiplicationFragmentShader(); };
    const auto luma = [](ShaderProgram &program) { program.addRec709LumaFragmentShader(); };
    const char *hsvDeclarations = "vec4 hsv2rgb(vec4 hsv); vec4 rgb2hsv(vec4 rgb);";

    // Includes the cases where a conversion could divide by zero: black has no value and grey no
    // saturation. One colour has alpha 0, for which premultiplying gives all zeros.
    const QVector4D colours[] = {
        {0.5f, 0.5f, 0.5f, 1.0f}, // grey: hue and saturation 0
        {1.0f, 0.0f, 0.0f, 0.7f}, {0.2f, 0.6f, 0.4f, 0.3f}, {0.1f, 0.2f, 0.9f, 1.0f},
        {0.9f, 0.3f, 0.8f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const QVector4D &colour : colours) {
        SCOPED_TRACE(
            QString("%1 %2 %3 %4").arg(colour.x()).arg(colour.y()).arg(colour.z()).arg(colour.w()).toStdString());
        expectNear(rgbToHsv(colour), evaluate(hsvDeclarations, "rgb2hsv(uInput)", colour, hsv), kQtColourPrecision);
        // Both directions run in the shader, so Qt's rounding plays no part and the tighter
        // default tolerance holds.
        expectNear(colour, evaluate(hsvDeclarations, "hsv2rgb(rgb2hsv(uInput))", colour, hsv));
        // The weights add up to 1, so grey 0.5 has a luma of 0.5.
        const float y = 0.2125f * colour.x() + 0.7154f * colour.y() + 0.0721f * colour.z();
        expectNear(QVector4D(y, 0, 0, 1),
                   evaluate("float luma(vec4 color);", "vec4(luma(uInput), 0.0, 0.0, 1.0)", colour, luma));
        // Alpha itself is not multiplied: (0.2, 0.6, 0.4, 0.3) becomes (0.06, 0.18, 0.12, 0.3).
        const QVector4D premultiplied(colour.toVector3D() * colour.w(), colour.w());
        expectNear(premultiplied,
                   evaluate("vec4 premultiply(vec4 color);", "premultiply(uInput)", colour, premultiplication));
    }
    // Checks the CPU helper itself on grey, where Qt's hue of -1 has to have become 0.
    expectNear(rgbToHsv(QVector4D(0.5f, 0.5f, 0.5f, 1.0f)), QVector4D(0.0f, 0.0f, 0.5f, 1.0f), kQtColourPrecision);

    // Hue 1 is hue 0; every sector of the wheel.
    for (const float hue : {0.0f, 1.0f / 12, 0.25f, 0.4f, 0.6f, 0.75f, 0.9f, 1.0f}) {
        SCOPED_TRACE(hue);
        // A sector is 1/6 of the wheel, so hues 0.25, 0.4, 0.6, 0.75 and 0.9 fall into sectors 1
        // to 5, and 0 and 1/12 into sector 0. Hue 0 gives red 0.6 and, from 0.6 * (1 - 0.8), green
        // and blue 0.12.
        const QVector4D input(hue, 0.8f, 0.6f, 0.5f);
        expectNear(hsvToRgb(input), evaluate(hsvDeclarations, "hsv2rgb(uInput)", input, hsv), kQtColourPrecision);
    }
    expectNear(evaluate(hsvDeclarations, "hsv2rgb(uInput)", QVector4D(0.0f, 0.8f, 0.6f, 1.0f), hsv),
               evaluate(hsvDeclarations, "hsv2rgb(uInput)", QVector4D(1.0f, 0.8f, 0.6f, 1.0f), hsv));

    // Unpremultiplying divides by alpha, except where alpha is 0.
    const char *unpremultiplyDeclaration = "vec4 unpremultiply(vec4 color);";
    // 0.2 / 0.5 = 0.4 and 0.1 / 0.5 = 0.2, with alpha kept. With alpha 0 the colour has to come
    // back unchanged.
    expectNear(QVector4D(0.4f, 0.2f, 0.0f, 0.5f), evaluate(unpremultiplyDeclaration, "unpremultiply(uInput)",
                                                           QVector4D(0.2f, 0.1f, 0.0f, 0.5f), premultiplication));
    expectNear(QVector4D(0.3f, 0.2f, 0.1f, 0.0f), evaluate(unpremultiplyDeclaration, "unpremultiply(uInput)",
                                                           QVector4D(0.3f, 0.2f, 0.1f, 0.0f), premultiplication));
}
