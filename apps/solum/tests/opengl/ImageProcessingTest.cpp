/*
 * Runs colour-space conversions on small GPU textures and compares the image read back with values
 * worked out on the CPU. A test builds an input texture, passes it to process() and checks pixels,
 * within one step of 255 where the shader does arithmetic and exactly where pixels should pass
 * unchanged. Expected values start from the half-float value the texture holds, so storage
 * rounding does not count as a conversion error. Two small subclasses open the render target to
 * inspection and swap the shader program, which lets reuse and refusal be tested through the same
 * process() call.
 */
#include "GLTestSupport.h"

#include "renderer/imageutils/ToColorSpaceImageProcessing.h"
#include "renderer/opengl/Texture.h"

#include <qfloat16.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using Hueloom::Colors::ColorSpace;
using ImageUtils::ToColorSpaceImageProcessing;
using OpenGL::Texture;

namespace {

class ImageProcessingTest : public GLTest::GLFixture
{ };

// A half-float texture filled with one linear colour.
Texture linearTexture(int width, int height, float r, float g, float b, float a)
{
    Texture texture(QStringLiteral("linear"), width, height, 1, GL_RGBA16F, 0);
    // Four half floats per pixel with no row padding. Widening to size_t before multiplying keeps
    // the product out of int arithmetic.
    std::vector<qfloat16> pixels(size_t(width) * size_t(height) * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = qfloat16(r);
        pixels[i + 1] = qfloat16(g);
        pixels[i + 2] = qfloat16(b);
        pixels[i + 3] = qfloat16(a);
    }
    texture.update(reinterpret_cast<const unsigned char *>(pixels.data()), 0, true);
    return texture;
}

// The sRGB curve from linear to encoded. The break at 0.04045 / 12.92, about 0.00313, is the
// encoded break divided by the slope of the straight part, because v is linear here.
double srgb(double v)
{
    return v < 0.04045 / 12.92 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// Exposes the render target so the tests can see it reused.
class Inspectable : public ToColorSpaceImageProcessing
{
public:
    using ToColorSpaceImageProcessing::renderTarget;
    using ToColorSpaceImageProcessing::ToColorSpaceImageProcessing;
};

// A program without the colour-space uniform.
class WithoutColorSpace : public ToColorSpaceImageProcessing
{
public:
    WithoutColorSpace(const char *fragment)
        : ToColorSpaceImageProcessing(Hueloom::Colors::sRGB)
        , fragment(fragment)
    {
    }

protected:
    // Replaces only the fragment stage; the default vertex shader stays, so a fragment can read
    // vTextureCoord as the first test program does.
    OpenGL::ShaderProgram *createShaderProgram() override
    {
        auto *program = new OpenGL::ShaderProgram();
        program->addDefaultVertexShader();
        program->addShaderFromSourceCode(OpenGL::Shader::Fragment, fragment);
        program->link();
        return program;
    }

private:
    // Held as a bare pointer, not copied, so the text must outlive the object. The tests pass
    // string literals.
    const char *fragment;
};

} // namespace

TEST_F(ImageProcessingTest, SrgbEncodingKeepsAlpha)
{
    struct Row
    {
        const char *label;
        float linear;
    };
    // Only 0.001 lies below the break near 0.00313; the other rows exercise the power branch.
    for (const Row &row : {Row{"grey 0.5", 0.5f}, Row{"dark 0.001 on the linear segment", 0.001f}, Row{"0.2", 0.2f},
                           Row{"white", 1.0f}}) {
        SCOPED_TRACE(row.label);
        ToColorSpaceImageProcessing processing(Hueloom::Colors::sRGB);
        const QImage image = processing.process(linearTexture(4, 4, row.linear, row.linear, row.linear, 0.5f), false);
        ASSERT_EQ(image.size(), QSize(4, 4));
        const QRgb pixel = image.pixel(1, 2);
        // 0.2 has no exact half-float form, so the value is rounded through qfloat16 first, as the
        // upload did.
        const double expected = srgb(double(float(qfloat16(row.linear)))) * 255.0;
        EXPECT_NEAR(qRed(pixel), expected, 1.0);
        EXPECT_NEAR(qGreen(pixel), expected, 1.0);
        EXPECT_NEAR(qBlue(pixel), expected, 1.0);
        // Alpha stays linear: 0.5 * 255 = 127.5, so 127 and 128 both pass. Encoding it like the
        // colours would give about 188.
        EXPECT_NEAR(qAlpha(pixel), 127.5, 1.0);
    }
    // Pins the helper itself to fixed numbers, so an error in it cannot go unnoticed by matching
    // the same error in the shader.
    EXPECT_NEAR(srgb(0.5), 0.7354, 1e-4);
    EXPECT_NEAR(srgb(0.001), 0.01292, 1e-6);
}

TEST_F(ImageProcessingTest, AdobeRgbFollowsTheMatricesAndGamma)
{
    ToColorSpaceImageProcessing processing(Hueloom::Colors::AdobeRGB);
    const float r = 0.6f, g = 0.3f, b = 0.1f;
    const QRgb pixel = processing.process(linearTexture(2, 2, r, g, b, 1.0f), false).pixel(0, 0);
    const double lr = double(float(qfloat16(r))), lg = double(float(qfloat16(g))), lb = double(float(qfloat16(b)));
    // Linear sRGB to XYZ, then XYZ to linear Adobe RGB below. For this colour red drops from 0.6
    // to about 0.515 while green stays near 0.3, so a skipped matrix shows up in red.
    const double x = 0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb;
    const double y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
    const double z = 0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb;
    const double ar = 2.0413690 * x - 0.5649464 * y - 0.3446944 * z;
    const double ag = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    const double ab = 0.0134474 * x - 0.1183897 * y + 1.0154096 * z;
    // The exponent is 1 / 2.19921875, the Adobe RGB gamma. Red becomes about 0.515 ^ 0.4547 =
    // 0.739, or 188 of 255.
    EXPECT_NEAR(qRed(pixel), std::pow(ar, 0.454706927) * 255.0, 1.0);
    EXPECT_NEAR(qGreen(pixel), std::pow(ag, 0.454706927) * 255.0, 1.0);
    EXPECT_NEAR(qBlue(pixel), std::pow(ab, 0.454706927) * 255.0, 1.0);
    EXPECT_EQ(qAlpha(pixel), 255);
}

TEST_F(ImageProcessingTest, LinearPassesPixelsThroughAndTargetsFollowTheSize)
{
    Inspectable processing(Hueloom::Colors::Linear);
    const QImage image = GLTest::patternImage(24, 16);
    const Texture first(QStringLiteral("first"), image, true);
    EXPECT_EQ(GLTest::differingPixels(image, processing.process(first, false)), 0);
    // Kept only to compare addresses: an input of the same size must be drawn into the same
    // framebuffer object.
    const OpenGL::FramebufferObject *target = processing.renderTarget();
    ASSERT_NE(target, nullptr);

    const Texture second(QStringLiteral("second"), GLTest::patternImage(24, 16).mirrored(true, false), true);
    processing.process(second, false);
    EXPECT_EQ(processing.renderTarget(), target);

    const QImage larger = GLTest::patternImage(40, 30);
    const QImage result = processing.process(Texture(QStringLiteral("larger"), larger, true), false);
    EXPECT_EQ(result.size(), QSize(40, 30));
    // Checks the size and not the address, since a new object could be allocated where the old one
    // was.
    EXPECT_EQ(processing.renderTarget()->size(), QSize(40, 30));
    EXPECT_EQ(GLTest::differingPixels(larger, result), 0);
}

TEST_F(ImageProcessingTest, ProgramsWithoutTheirUniformsAreRefused)
{
    struct Row
    {
        const char *label;
        const char *fragment;
        const char *message;
    };
    // The second program has neither uniform, yet the message must name uTexture, so a missing
    // texture is reported ahead of a missing colour space.
    const Row rows[] = {
        {"no colour space",
         "uniform sampler2D uTexture; in vec2 vTextureCoord; out vec4 fragColor; void main() { "
         "fragColor = texture(uTexture, vTextureCoord); }",
         "Shader program has no required uniform called 'uColorSpace'"},
        {"no texture", "out vec4 fragColor; void main() { fragColor = vec4(1.0); }",
         "Shader program has no required uniform called 'uTexture'"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        WithoutColorSpace processing(row.fragment);
        try {
            processing.process(Texture(QStringLiteral("input"), GLTest::patternImage(4, 4), true), false);
            // Reached only if process() returns normally. FAIL() leaves the whole test, so later
            // rows do not run.
            FAIL() << "no exception";
        } catch (const std::logic_error &error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}
