/*
 * Runs the renderer's shader programs on small textures of known colour and compares single pixels
 * with values worked out by hand. Most tests go through drawAndRead, which gives each draw a
 * fresh, cleared float buffer, so a result doesn't depend on the draw before it. The input
 * textures come from solid, which fills the whole size, or from windowed, which stores only a part
 * of it and so shows what a program does outside the stored pixels.
 */
#include "GLTestSupport.h"

#include "renderer/opengl/FramebufferObject.h"
#include "renderer/slx/BlurProgram.h"
#include "renderer/slx/ConvertFromLinearProgram.h"
#include "renderer/slx/CustomTexturedQuadProgram.h"
#include "renderer/slx/DrawClampedTextureProgram.h"
#include "renderer/slx/DrawTextureProgram.h"
#include "renderer/slx/EmbedAlphaPassProgram.h"
#include "renderer/slx/EnvironmentPassProgram.h"
#include "renderer/slx/IndexHighlightProgram.h"
#include "renderer/slx/LightPassProgram.h"
#include "renderer/slx/LightThumbnailProgram.h"
#include "renderer/slx/MaterialProgram.h"
#include "renderer/slx/ObjectHighlightProgram.h"
#include "renderer/slx/ObjectIDProgram.h"
#include "renderer/slx/PartThumbnailProgram.h"
#include "renderer/slx/ScalingProgram.h"
#include "renderer/slx/TransparencyProgram.h"
#include "renderer/slx/UnaffectedLightBaseProgram.h"
#include "renderer/slx/WatermarkProgram.h"

#include <QVector4D>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Hueloom::Solum;

namespace {

class RendererProgramsTest : public GLTest::GLFixture
{
protected:
    // Runs draw into a float buffer of the size and reads pixel (x, y), GL
    // rows (bottom first).
    QVector4D drawAndRead(const QSize &size, int x, int y, const std::function<void()> &draw)
    {
        // A 32-bit float target returns what the shader wrote without rounding it to 8 bits, which
        // the tolerances of 0.002 and 0.003 below rely on.
        OpenGL::FramebufferObject target(QStringLiteral("programs"), size, OpenGL::FramebufferObject::NoAttachment,
                                         GL_TEXTURE_2D, GL_RGBA32F);
        target.bind();
        gl()->glViewport(0, 0, size.width(), size.height());
        // Clearing to zero with blending off makes a pixel hold either the program's own output or
        // (0, 0, 0, 0), which the tests read as nothing drawn.
        gl()->glClearColor(0, 0, 0, 0);
        gl()->glClear(GL_COLOR_BUFFER_BIT);
        gl()->glDisable(GL_BLEND);
        draw();
        float pixel[4] = {0, 0, 0, 0};
        // Has to come before release, since glReadPixels reads from the framebuffer that is bound.
        gl()->glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, pixel);
        target.release();
        return QVector4D(pixel[0], pixel[1], pixel[2], pixel[3]);
    }

    static OpenGL::Texture solid(const QColor &color, const QSize &size = QSize(4, 4))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color.rgba());
        return OpenGL::Texture(QStringLiteral("solid"), image, true);
    }

    // A texture of the full size that stores only window, filled with rgba.
    static OpenGL::Texture windowed(const QSize &full, const QRect &window, const QColor &color)
    {
        OpenGL::Texture texture(QStringLiteral("windowed"), full.width(), full.height(), 1, GL_RGBA8, GL_UNSIGNED_BYTE);
        // The window is set before the upload because the buffer holds only the window's pixels: a
        // 3 x 3 window in an 8 x 8 texture passes 36 bytes, not 256.
        texture.setDataWindow(window);
        std::vector<unsigned char> pixels(size_t(window.width() * window.height() * 4));
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = uchar(color.red());
            pixels[i + 1] = uchar(color.green());
            pixels[i + 2] = uchar(color.blue());
            pixels[i + 3] = uchar(color.alpha());
        }
        texture.update(pixels.data(), 0, true);
        return texture;
    }
};

// The default tolerance is one and a half steps of an 8-bit channel, which absorbs rounding; tests
// with exact expectations pass a smaller one.
void expectNear(const QVector4D &actual, const QVector4D &expected, float tolerance = 1.5f / 255.0f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

} // namespace

TEST_F(RendererProgramsTest, EveryProgramBuildsAndLinks)
{
    // The table holds functions and not programs, so each program is built only when the loop
    // reaches it and is deleted before the next one. A failure prints the name and the program's
    // log.
    const std::vector<std::pair<const char *, std::function<OpenGL::ShaderProgram *()>>> programs = {
        {"Blur", [] { return new BlurProgram(); }},
        {"ConvertFromLinear", [] { return new ConvertFromLinearProgram(); }},
        {"SurfaceIDRender", [] { return new SurfaceIDRenderProgram(); }},
        {"StripAlphaPass", [] { return new StripAlphaPassProgram(); }},
        {"PremultiplyAlphaPass", [] { return new PremultiplyAlphaPassProgram(); }},
        {"DiffusePart", [] { return new DiffusePartProgram(); }},
        {"ReflectionPart", [] { return new ReflectionPartProgram(); }},
        {"RefractionPart", [] { return new RefractionPartProgram(); }},
        {"DrawClampedTexture", [] { return new DrawClampedTextureProgram(); }},
        {"EmbedAlphaPass", [] { return new EmbedAlphaPassProgram(); }},
        {"EnvironmentPass", [] { return new EnvironmentPassProgram(); }},
        {"LightPass", [] { return new LightPassProgram(); }},
        {"LightThumbnail", [] { return new LightThumbnailProgram(); }},
        {"ObjectID", [] { return new ObjectIDProgram(); }},
        {"PartThumbnail", [] { return new PartThumbnailProgram(); }},
        {"Scaling", [] { return new ScalingProgram(); }},
        {"Transparency", [] { return new TransparencyProgram(); }},
        {"UnaffectedLightPart", [] { return new UnaffectedLightPartProgram(); }},
        {"UnaffectedLightBackground", [] { return new UnaffectedLightBackgroundProgram(); }},
        {"Watermark", [] { return new WatermarkProgram(); }},
        {"DrawTexture bicubic", [] { return new DrawTextureProgram(true); }},
        {"DrawTexture nearest", [] { return new DrawTextureProgram(false); }},
        {"ObjectHighlight", [] { return new ObjectHighlightProgram(); }},
        {"IndexHighlight", [] { return new IndexHighlightProgram(); }},
    };
    for (const auto &entry : programs) {
        std::unique_ptr<OpenGL::ShaderProgram> program(entry.second());
        EXPECT_TRUE(program->isLinked()) << entry.first << ": " << program->log().toStdString();
    }
}

TEST_F(RendererProgramsTest, ObjectIdentifiersUseAllThreeColourChannels)
{
    ObjectIDProgram program;
    const QSize size(4, 4);
    const OpenGL::Texture uv = solid(QColor(0, 0, 0, 255), size);
    const OpenGL::Texture none = OpenGL::Texture::TransparentTexture();
    struct Case
    {
        float id;
        QVector4D bytes;
    };
    // Red is the high byte and blue the low one: 300 = 1 * 256 + 44, and 70000 = 1 * 65536 + 17 *
    // 256 + 112. The values 255 and 256 sit on both sides of the first carry.
    for (const Case &c : {Case{1.0f, {0, 0, 1, 255}}, Case{255.0f, {0, 0, 255, 255}}, Case{256.0f, {0, 1, 0, 255}},
                          Case{300.0f, {0, 1, 44, 255}}, Case{70000.0f, {1, 17, 112, 255}}}) {
        const QVector4D pixel = drawAndRead(size, 1, 1, [&] { program.execute(uv, none, c.id, size); });
        // Scaled back to bytes, the result must be within 0.01 of a whole number, as a
        // neighbouring identifier differs by just 1.
        expectNear(pixel * 255.0f, c.bytes, 0.01f);
    }
    // Coverage below one half writes nothing.
    const OpenGL::Texture thin = solid(QColor(0, 0, 0, 100), size);
    expectNear(drawAndRead(size, 1, 1, [&] { program.execute(thin, none, 5.0f, size); }), QVector4D(0, 0, 0, 0));
}

TEST_F(RendererProgramsTest, ColourSpaceConversionLeavesAlphaAlone)
{
    ConvertFromLinearProgram program;
    const QSize size(2, 2);
    const OpenGL::Texture half = solid(QColor(128, 64, 255, 128), size);
    const float c = 128.0f / 255.0f;
    // The standard sRGB curve, straight near black and a power above it. Both inputs tested, 128
    // and 64 out of 255, take the power branch.
    const auto toSRgb
        = [](float v) { return v < 0.04045f / 12.92f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f; };
    const QVector4D srgb = drawAndRead(size, 0, 0, [&] { program.execute(half, size, Hueloom::Colors::sRGB); });
    // Alpha is expected as plain c, while red, which starts from the same 128, is encoded. Blue is
    // already 1 and stays there.
    expectNear(srgb, QVector4D(toSRgb(c), toSRgb(64.0f / 255.0f), 1.0f, c), 0.002f);
    const QVector4D adobe = drawAndRead(size, 0, 0, [&] { program.execute(half, size, Hueloom::Colors::AdobeRGB); });
    EXPECT_NEAR(adobe.w(), c, 0.002f);
    // For the linear space the colour must come out as it went in.
    const QVector4D linear = drawAndRead(size, 0, 0, [&] { program.execute(half, size, Hueloom::Colors::Linear); });
    expectNear(linear, QVector4D(c, 64.0f / 255.0f, 1.0f, c), 0.002f);
}

TEST_F(RendererProgramsTest, LightPassIsOpaqueBlackOutsideItsWindow)
{
    LightPassProgram program;
    const QSize size(8, 8);
    const OpenGL::Texture light = windowed(size, QRect(2, 2, 3, 3), QColor(100, 200, 50, 255));
    const QVector4D color(0.5f, 1.0f, 2.0f, 1.0f);
    // Each channel is the light times the colour: 100 * 0.5 = 50, 200 * 1 = 200 and 50 * 2 = 100.
    expectNear(drawAndRead(size, 3, 3, [&] { program.execute(light, color, size); }),
               QVector4D(50.0f / 255.0f, 200.0f / 255.0f, 100.0f / 255.0f, 1.0f));
    // The window covers 2 to 4 on both axes, so (6, 6) is outside. Alpha 1 proves that the program
    // wrote black there, since an untouched pixel would have alpha 0.
    expectNear(drawAndRead(size, 6, 6, [&] { program.execute(light, color, size); }), QVector4D(0, 0, 0, 1));
}

TEST_F(RendererProgramsTest, DiffusePartOfAFlatMaterialIsItsColourTimesCoverage)
{
    DiffusePartProgram program;
    const QSize size(8, 8);
    const OpenGL::Texture uv = windowed(size, QRect(1, 1, 5, 5), QColor(128, 128, 0, 255));
    MaterialParameters parameters;
    parameters.diffuse = 0.5f;
    parameters.color = QColor::fromRgbF(0.8, 0.2, 0.2, 1.0);
    // White for the texture and transparent for the decal leave the material's flat colour
    // unchanged.
    parameters.texture.texture = OpenGL::Texture::WhiteTexture();
    parameters.decal.texture = OpenGL::Texture::TransparentTexture();
    const auto draw = [&] { program.execute(parameters, uv, 1.0f); };
    // The diffuse share scales the colour and the coverage alike: 0.8 * 0.5 = 0.4, 0.2 * 0.5 =
    // 0.1, and 1 * 0.5 = 0.5 for alpha.
    expectNear(drawAndRead(size, 3, 3, draw), QVector4D(0.4f, 0.1f, 0.1f, 0.5f), 0.002f);
    // Outside the window nothing is drawn.
    expectNear(drawAndRead(size, 7, 7, draw), QVector4D(0, 0, 0, 0));
}

TEST_F(RendererProgramsTest, AlphaPassesStripPremultiplyAndEmbed)
{
    const QSize size(2, 2);
    const OpenGL::Texture color = solid(QColor(255, 128, 0, 128), size);
    const float h = 128.0f / 255.0f;
    StripAlphaPassProgram strip;
    // Stripping sets alpha to 1 and leaves the colour as it is, without dividing or multiplying by
    // the old alpha.
    expectNear(drawAndRead(size, 0, 0, [&] { strip.execute(color, size); }), QVector4D(1, h, 0, 1));
    PremultiplyAlphaPassProgram premultiply;
    // Green and alpha are both h, about 0.502, so the premultiplied green is h * h, about 0.252.
    expectNear(drawAndRead(size, 0, 0, [&] { premultiply.execute(color, size); }), QVector4D(h, h * h, 0, h));
    EmbedAlphaPassProgram embed;
    const OpenGL::Texture alpha = solid(QColor(64, 0, 0, 255), size);
    // The new alpha is the red channel of the alpha pass, 64; that texture's own alpha of 255
    // plays no part.
    expectNear(drawAndRead(size, 0, 0, [&] { embed.execute(color, alpha, size); }), QVector4D(1, h, 0, 64.0f / 255.0f));
}

TEST_F(RendererProgramsTest, EditorOverlaysFillTheHighlightedPartOrIndex)
{
    const QSize size(8, 8);
    // Index 300 (0, 1, 44) in the left half, 7 in the right half.
    QImage map(size, QImage::Format_ARGB32);
    // All rows are alike, so the test doesn't depend on whether rows are counted from the top or
    // the bottom.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            map.setPixel(x, y, x < 4 ? qRgba(0, 1, 44, 255) : qRgba(0, 0, 7, 255));
    const OpenGL::Texture index(QStringLiteral("index"), map, true);
    IndexHighlightProgram highlight;
    const QVector4D fill(0.25f, 0.5f, 0.75f, 1.0f);
    const QVector4D stroke(1, 0, 0, 1);
    const auto drawIndex = [&] { highlight.execute(index, QMatrix4x4(), fill, stroke, size, size, 300); };
    // Columns 1 and 6 are far enough from the change between columns 3 and 4 to show the plain
    // fill and the untouched background.
    expectNear(drawAndRead(size, 1, 4, drawIndex), fill);
    expectNear(drawAndRead(size, 6, 4, drawIndex), QVector4D(0, 0, 0, 0));
    // The border between the two indices is stroked.
    expectNear(drawAndRead(size, 3, 4, drawIndex), stroke);

    // A part covering the whole frame, no lens distortion: filled inside.
    ObjectHighlightProgram object;
    const OpenGL::Texture uv = solid(QColor(0, 0, 0, 255), size);
    // Read in the middle, away from the frame's edge, so that the fill is seen and not an outline.
    expectNear(drawAndRead(size, 4, 4,
                           [&] {
                               object.execute(uv, OpenGL::Texture::TransparentTexture(), QMatrix4x4(), fill, stroke,
                                              1.0f, size, 0.0f);
                           }),
               fill);

    // The nearest colour conversion of the editor's texture view.
    DrawTextureProgram nearest(false);
    const OpenGL::Texture grey = solid(QColor(128, 128, 128, 255), size);
    const float g = 128.0f / 255.0f;
    const float encoded = 1.055f * std::pow(g, 1.0f / 2.4f) - 0.055f;
    // The grey of about 0.502 is encoded to about 0.737.
    expectNear(drawAndRead(size, 2, 2, [&] { nearest.execute(grey, QMatrix4x4(), size, Hueloom::Colors::sRGB); }),
               QVector4D(encoded, encoded, encoded, 1.0f), 0.003f);
}
