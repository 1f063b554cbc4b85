// The built-in GLSL files, compiled by a real driver and run over small float
// targets; the results are compared with the formulas evaluated on the CPU.
#include "GLTestSupport.h"

#include "../MessageCapture.h"
#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/SMAATables.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureProcessing.h"
#include "gl/UniformBufferObject.h"
#include "gl/VertexArrayObject.h"

#include <QFile>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Oberline::Zel;

namespace {

// A float RGBA texture of w x h holding the given texels (or zeros).
std::unique_ptr<Texture> floatTexture(int w, int h, const std::vector<float> &texels = {})
{
    auto texture = std::make_unique<Texture>(nullptr);
    // 32-bit float channels store results unclamped, which the tests need: they write draw IDs,
    // negative directions and integers up to 65535 as colours.
    texture->create2D(GL_TEXTURE_2D, GL_RGBA32F, w, h);
    if (!texels.empty()) {
        AutoBinder binder(texture.get());
        // The upload goes to whichever texture is bound, hence the binder. The vector must hold w
        // * h * 4 floats, as GL reads that many without knowing its size; the first row is y = 0.
        zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, texels.data());
    }
    return texture;
}

std::vector<float> readFloats(Texture &texture)
{
    AutoBinder binder(&texture);
    const int w = texture.width(0), h = texture.height(0);
    // The fill value is one the tests never expect, so if the read-back fails and leaves the
    // vector untouched, the comparisons fail instead of matching leftover zeros.
    std::vector<float> texels(size_t(w * h * 4), -99.0f);
    zgl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    zgl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    return texels;
}

// Links the pass-through vertex stage, the fragment text and any further
// fragment stage files of the library.
std::unique_ptr<ShaderProgram> libraryProgram(const QString &fragment, const QStringList &stageFiles = {})
{
    auto program = std::make_unique<ShaderProgram>();
    // Output locations take effect at link time, so the name is registered before link(). Fragment
    // texts must therefore call their output out_FragColor.
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("passthroughVS.glslc"));
    program->addShader(GL_FRAGMENT_SHADER, fragment);
    // GL links several shader objects of one stage together. The fragment text includes a header
    // that declares the library functions and holds the one main(); these files supply the
    // function bodies.
    for (const QString &file : stageFiles)
        program->addShaderFromFile(GL_FRAGMENT_SHADER, file);
    // Linking is attempted only after a successful compile. Callers check for the null result with
    // ASSERT_TRUE before they use the program.
    if (!program->compile() || !program->link())
        return nullptr;
    return program;
}

// Runs the program over a w x h source and returns the target's texels.
std::vector<float> run(ShaderProgram &program, Texture &source, const QHash<QString, QVariant> &uniforms = {})
{
    // The smart pointer takes ownership of the returned texture. Callers index the result by
    // source texel, so they count on the target having the source's width and height.
    std::unique_ptr<Texture> target(WritableCopyOfTexture(&source, 0, 0));
    // The uniforms map never names u_Src; the fragment texts rely on this call to connect the
    // source texture to that sampler.
    ProcessTexture(&program, uniforms, &source, target.get());
    return readFloats(*target);
}

// Draws the full-screen quad with the program into a w x h float target, the
// bundle writing the given draw ID; before() runs with the program bound.
std::vector<float> drawWithID(ShaderProgram &program, int w, int h, int drawID,
                              const std::function<void()> &before = {})
{
    std::unique_ptr<Texture> target = floatTexture(w, h);
    FramebufferObject framebuffer;
    AutoBinder framebufferBinder(&framebuffer);
    framebuffer.attach(target.get(), GL_COLOR_ATTACHMENT0, 0);
    framebuffer.setDrawBuffers();
    // One pixel per target texel: gl_FragCoord then runs from 0.5 to w - 0.5, and
    // int(gl_FragCoord.x) gives the texel column that the tests index by.
    zgl::glViewport(0, 0, w, h);
    QSharedPointer<DrawBuffers> quad = OpenGLDeviceContext::current()->newFullscreenQuad();
    // The quad is a single draw, so the base is the very ID the shader sees: passing 7 makes
    // getDrawID() return 7.
    quad->setDrawIDBase(drawID);
    {
        // The program has to be current before before() runs, so that the callback can bind
        // resources that belong to it, and it stays current through the draw.
        AutoBinder programBinder(&program);
        if (before)
            before();
        AutoBinder quadBinder(quad.data());
        quad->VAO()->enableShaderProgramArrays(&program);
        quad->draw(&program);
    }
    // Detaching happens while the framebuffer is still bound and the target still exists; the
    // texels are then read from the texture itself, not through the framebuffer.
    framebuffer.detach(GL_COLOR_ATTACHMENT0);
    return readFloats(*target);
}

QString builtIn(const QString &path)
{
    QFile file(path);
    // A missing resource gives an empty string instead of an error, so callers test isEmpty().
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

using GLSLLibrary = GLFixture;

TEST_F(GLSLLibrary, EveryBuiltInFileIsThere)
{
    for (const char *name :
         {":/GLSL/src/passthroughVS.glslc", ":/GLSL/src/ZelUtilities.glslc", ":/GLSL/src/VisibilityBuffer.glslc",
          ":/GLSL/src/FXAA.glslc", ":/GLSL/src/noise2D.glslc", ":/GLSL/include/DrawElementsIndirectCommand.glslh",
          ":/GLSL/include/ZelUtilities.glslh", ":/GLSL/include/ShaderBitEncoding.glslh",
          ":/GLSL/include/VisibilityBuffer.glslh", ":/GLSL/include/FXAA.glslh", ":/GLSL/include/SMAA.glslh",
          ":/GLSL/include/noise2D.glslh"}) {
        SCOPED_TRACE(name);
        const QString text = builtIn(QString::fromLatin1(name));
        EXPECT_FALSE(text.isEmpty());
        // A .glslc file is compiled as a shader of its own, and GLSL wants #version ahead of any
        // other code. A .glslh file is pasted in below the includer's #version line, so it is not
        // held to this.
        if (QString::fromLatin1(name).endsWith(QStringLiteral(".glslc"))) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("#version 150")));
        }
    }
}

TEST_F(GLSLLibrary, UtilitiesMatchTheirFormulas)
{
    const QString fragment
        = QStringLiteral("#version 150\n"
                         "#include \"ZelUtilities.glslh\"\n"
                         "#include \"ZelUtilities.glslh\"\n" // the guard makes a second inclusion harmless
                         "uniform sampler2D u_Src;\n"
                         "in vec2 vo_TexCoord;\n"
                         "out vec4 out_FragColor;\n"
                         "void main() {\n"
                         "  int x = int(gl_FragCoord.x);\n"
                         "  if (x == 0) out_FragColor = vec4(directionToLatLong(vec3(1.0, 0.0, 0.0)), "
                         "directionToLatLong(vec3(0.0, 0.0, -1.0)));\n"
                         "  else if (x == 1) out_FragColor = vec4(directionToLatLong_Pelto(vec3(1.0, 0.0, 0.0)), "
                         "directionToLatLong(vec3(0.0, 1.0, 0.0)));\n"
                         "  else if (x == 2) out_FragColor = gammaCorrect(vec4(0.25, 0.25, 0.25, 0.5), 0.5);\n"
                         "  else if (x == 3) out_FragColor = vec4(mat3Rotation(mat4(2.0))[0], float(getDrawID()));\n"
                         "  else out_FragColor = vec4(gammaCorrect(vec3(0.25), 2.0), 0.0);\n"
                         "}\n");
    std::unique_ptr<ShaderProgram> program = libraryProgram(fragment, {QStringLiteral("ZelUtilities.glslc")});
    ASSERT_TRUE(program);
    // Five pixels in one row, each evaluating another branch of main(). The draw ID 7 comes back
    // in the alpha of pixel 3, which is index 15.
    const std::vector<float> out = drawWithID(*program, 5, 1, 7);
    // Four values per pixel, in the order of the branches. Gamma 0.5 squares the colour, 0.25 to
    // 0.0625, and leaves alpha at 0.5; gamma 2 takes the root, 0.25 to 0.5. The direction (1, 0,
    // 0) maps to u = 0.5 in the plain version and 0.75 in the Pelto one. For a matrix scaled by 2
    // the first column is expected as (0.5, 0, 0), not (1, 0, 0).
    const float expected[20] = {0.5f,    0.5f, 0.25f, 0.5f, 0.75f, 0.5f, 0.5f, 1.0f, 0.0625f, 0.0625f,
                                0.0625f, 0.5f, 0.5f,  0.0f, 0.0f,  7.0f, 0.5f, 0.5f, 0.5f,    0.0f};
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(out[size_t(i)], expected[i], 1e-4);
    }
}

TEST_F(GLSLLibrary, LobeSamplersHaveTheirOwnFunctions)
{
    // Pixel x samples at xi = (0.1 + 0.2 x, 0.9 - 0.2 x) with roughness 0.2 + 0.15 x;
    // even rows give the GGX lobe, odd rows the Blinn-Phong lobe.
    const QString fragment
        = QStringLiteral("#version 150\n"
                         "#include \"ImportanceSample.glslh\"\n"
                         "out vec4 out_FragColor;\n"
                         "void main() {\n"
                         "  float x = floor(gl_FragCoord.x);\n"
                         "  vec2 xi = vec2(0.1 + 0.2 * x, 0.9 - 0.2 * x);\n"
                         "  float roughness = 0.2 + 0.15 * x;\n"
                         "  vec3 d = int(gl_FragCoord.y) == 0 ? importanceSampleGGX(xi, roughness)\n"
                         "                                     : importanceSampleBlinnPhong(xi, roughness);\n"
                         "  out_FragColor = vec4(d, 0.0);\n"
                         "}\n");
    std::unique_ptr<ShaderProgram> program = libraryProgram(fragment, {QStringLiteral("ImportanceSample.glslc")});
    ASSERT_TRUE(program);
    const int w = 5;
    const std::vector<float> out = drawWithID(*program, w, 2, 0);
    // Builds a unit vector around +z from the cosine of its polar angle and the second random
    // number, which becomes an azimuth from -pi to pi. With xi2 = 0.5 the azimuth is 0 and the
    // vector lies in the xz plane. The max() keeps rounding from putting a negative number under
    // the root.
    auto direction = [](double cosTheta, double xi2, double *d) {
        const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
        const double phi = 2.0 * M_PI * (xi2 - 0.5);
        d[0] = std::cos(phi) * sinTheta;
        d[1] = std::sin(phi) * sinTheta;
        d[2] = cosTheta;
    };
    for (int x = 0; x < w; ++x) {
        SCOPED_TRACE(x);
        const double xi1 = 0.1 + 0.2 * x, xi2 = 0.9 - 0.2 * x, roughness = 0.2 + 0.15 * x;
        const double alpha = roughness * roughness;
        double ggx[3], blinn[3];
        // The roughness is squared to alpha and the formula squares alpha again. For x = 2, xi1 =
        // 0.5 and roughness = 0.5 give alpha = 0.25 and a cosine of sqrt(0.5 / 0.53125), about
        // 0.970, so the direction is about (0.243, 0, 0.970).
        direction(std::sqrt((1.0 - xi1) / (1.0 + (alpha * alpha - 1.0) * xi1)), xi2, ggx);
        // Turns roughness into a Blinn-Phong exponent, from 2^14 at roughness 0 down to 2^4 at
        // roughness 1. For x = 2 it is about 122, which gives a cosine of about 0.994.
        const double ns = std::exp2((1.0 - std::sqrt(roughness)) * 10.0 + 4.0);
        direction(std::pow(1.0 - xi1, 1.0 / (ns + 1.0)), xi2, blinn);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(out[size_t(x * 4 + k)], ggx[k], 1e-4) << "GGX component " << k;
            // Row 1 of the target starts w texels into the read-back, hence w + x.
            EXPECT_NEAR(out[size_t((w + x) * 4 + k)], blinn[k], 1e-4) << "Blinn-Phong component " << k;
        }
    }
}

TEST_F(GLSLLibrary, BitPatternsRoundTripOnBothPaths)
{
    const QString body = QStringLiteral(
        "uniform sampler2D u_Src;\n"
        "in vec2 vo_TexCoord;\n"
        "out vec4 out_FragColor;\n"
        "void main() {\n"
        "  vec4 v = texelFetch(u_Src, ivec2(gl_FragCoord.xy), 0);\n"
        "  uint bits = floatBitsToUint(v.r);\n"
        "  out_FragColor = vec4(uintBitsToFloat(bits), float(bits >> 16), float(bits & 0xFFFFu), 0.0);\n"
        "}\n");
    // The values mix signs with very small and very large exponents. They are all normal numbers,
    // as GLSL lets a driver flush denormals to zero, which would break the exact comparisons.
    const std::vector<float> values = {1.0f, -2.5f, 3.14159f, 1.0e-20f, 6.5e20f, -0.001f};
    std::vector<float> texels;
    for (float v : values)
        texels.insert(texels.end(), {v, 0.0f, 0.0f, 0.0f});
    std::unique_ptr<Texture> source = floatTexture(int(values.size()), 1, texels);

    // The fallback is what a driver without the extension compiles: the same
    // text with the extension test failing.
    QString fallback = builtIn(QStringLiteral(":/GLSL/include/ShaderBitEncoding.glslh"));
    ASSERT_FALSE(fallback.isEmpty());
    // The text must match the #ifdef line in the header exactly, so a change to that line there
    // needs the same change here. The new name is defined nowhere, which sends the preprocessor
    // down the other branch.
    fallback.replace(QStringLiteral("#ifdef GL_ARB_shader_bit_encoding"), QStringLiteral("#ifdef ZEL_NOT_DEFINED"));
    struct Row
    {
        const char *name;
        QString fragment;
    };
    // The first row reaches the header through #include. The second pastes the edited text
    // directly, since an #include would bring back the unedited file.
    const Row rows[] = {
        {"driver", QStringLiteral("#version 150\n#include \"ShaderBitEncoding.glslh\"\n") + body},
        {"fallback", QStringLiteral("#version 150\n") + fallback + body},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<ShaderProgram> program = libraryProgram(row.fragment);
        ASSERT_TRUE(program);
        const std::vector<float> out = run(*program, *source);
        for (size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(values[i]);
            std::uint32_t bits = 0;
            // Copying the bytes gives the CPU's bit pattern without breaking the aliasing rules.
            std::memcpy(&bits, &values[i], 4);
            EXPECT_EQ(out[i * 4], values[i]);
            // The pattern travels in two halves because a float holds integers exactly only up to
            // 2^24, while a 16-bit half always fits. For 3.14159f, 0x40490FD0, the shader returns
            // 16457 and 4048.
            EXPECT_EQ(std::uint32_t(out[i * 4 + 1]), bits >> 16);
            EXPECT_EQ(std::uint32_t(out[i * 4 + 2]), bits & 0xFFFFu);
        }
    }
}

TEST_F(GLSLLibrary, NoiseIsBoundedSmoothAndRepeatable)
{
    const QString fragment
        = QStringLiteral("#version 150\n"
                         "#include \"noise2D.glslh\"\n"
                         "uniform sampler2D u_Src;\n"
                         "in vec2 vo_TexCoord;\n"
                         "out vec4 out_FragColor;\n"
                         "void main() {\n"
                         "  vec2 p = gl_FragCoord.xy * 0.37;\n"
                         "  out_FragColor = vec4(snoise(p), snoise(p + vec2(0.001, 0.0)), snoise(p), 0.0);\n"
                         "}\n");
    std::unique_ptr<ShaderProgram> program = libraryProgram(fragment, {QStringLiteral("noise2D.glslc")});
    ASSERT_TRUE(program);
    // The noise shader never samples this texture; it only sets the size of the target. The 32
    // pixels per axis cover noise coordinates from 0.185 to 11.655.
    std::unique_ptr<Texture> source = floatTexture(32, 32);
    const std::vector<float> out = run(*program, *source);
    float low = 1e9f, high = -1e9f;
    for (size_t i = 0; i < out.size(); i += 4) {
        low = std::min(low, out[i]);
        high = std::max(high, out[i]);
        EXPECT_LE(std::fabs(out[i]), 1.05f);
        // Green holds the noise 0.001 further along x, so the bound tolerates a slope of about 10.
        EXPECT_NEAR(out[i], out[i + 1], 0.01f) << "a small step changes little";
        // Blue repeats the call for red with the same argument, so the two must be equal to the
        // bit.
        EXPECT_EQ(out[i], out[i + 2]);
    }
    // A constant zero would pass the checks in the loop; these two limits demand that the noise
    // really swings both ways.
    EXPECT_LT(low, -0.3f);
    EXPECT_GT(high, 0.3f);
}

TEST_F(GLSLLibrary, AntiAliasingSoftensStairsAndKeepsFlatAreas)
{
    // A staircase: white below the line y = x / 2, black above.
    const int w = 16, h = 16;
    std::vector<float> stairs;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 0 is white from x = 1, row 1 from x = 3, row 7 at x = 15 alone, and rows 8 to 15
            // are black. The steps are two texels wide.
            const float v = y * 2 < x ? 1.0f : 0.0f;
            stairs.insert(stairs.end(), {v, v, v, 1.0f});
        }
    std::unique_ptr<Texture> source = floatTexture(w, h, stairs);
    {
        // The filter blends by sampling between texels.
        AutoBinder binder(source.get());
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // Alpha is 0.5 as well, so the loops below can check all the floats alike, and they also prove
    // that the filters leave alpha alone.
    std::unique_ptr<Texture> flat = floatTexture(w, h, std::vector<float>(size_t(w * h * 4), 0.5f));

    // Counts pixels whose red is neither near black nor near white. The staircase itself holds
    // just 0 and 1 and would count 0, so any hit comes from the filter.
    auto softened = [&](const std::vector<float> &out) {
        int between = 0;
        for (size_t i = 0; i < out.size(); i += 4)
            between += (out[i] > 0.05f && out[i] < 0.95f) ? 1 : 0;
        return between;
    };

    const QString fxaa = QStringLiteral(
        "#version 150\n"
        "#include \"FXAA.glslh\"\n"
        "uniform sampler2D u_Src;\n"
        "uniform vec2 u_Rcp;\n"
        "in vec2 vo_TexCoord;\n"
        "out vec4 out_FragColor;\n"
        "void main() { out_FragColor = FxaaPixelShader(vo_TexCoord, u_Src, u_Rcp, 0.75, 0.166, 0.0833); }\n");
    std::unique_ptr<ShaderProgram> program = libraryProgram(fxaa, {QStringLiteral("FXAA.glslc")});
    ASSERT_TRUE(program);
    QHash<QString, QVariant> uniforms;
    // The size of one texel in texture coordinates, here 0.0625 on both axes.
    uniforms.insert(QStringLiteral("u_Rcp"), QVariant(QVector2D(1.0f / w, 1.0f / h)));
    EXPECT_GT(softened(run(*program, *source, uniforms)), 4);
    for (float v : run(*program, *flat, uniforms))
        ASSERT_NEAR(v, 0.5f, 1e-6);

    // The three passes of the morphological filter, with the tables they read.
    const QString prefix = QStringLiteral("#version 150\n"
                                          "#define SMAA_RT_METRICS vec4(1.0 / 16.0, 1.0 / 16.0, 16.0, 16.0)\n"
                                          "#define SMAA_GLSL_3 1\n"
                                          "#include \"SMAA.glslh\"\n"
                                          "uniform sampler2D u_Src;\n"
                                          "uniform sampler2D u_Second;\n"
                                          "uniform sampler2D u_Third;\n"
                                          "in vec2 vo_TexCoord;\n"
                                          "out vec4 out_FragColor;\n");
    // The VS helpers run in the fragment stage because the vertex stage is the shared pass-through
    // one; their offsets are linear in the coordinate, so computing them per pixel gives the same
    // values. SMAA_RT_METRICS in the prefix spells out 16 x 16 and must change together with w and
    // h.
    std::unique_ptr<ShaderProgram> edges
        = libraryProgram(prefix
                         + "void main() { vec4 o[3]; SMAAEdgeDetectionVS(vo_TexCoord, o);\n"
                           "  out_FragColor = vec4(SMAALumaEdgeDetectionPS(vo_TexCoord, o, u_Src), 0.0, 1.0); }\n");
    // In this pass u_Src is the edge texture, u_Second the area table and u_Third the search
    // table. The zero vector is the subsample index for plain SMAA without temporal or
    // multisampled input.
    std::unique_ptr<ShaderProgram> weights = libraryProgram(
        prefix
        + "void main() { vec2 pix; vec4 o[3]; SMAABlendingWeightCalculationVS(vo_TexCoord, pix, o);\n"
          "  out_FragColor = SMAABlendingWeightCalculationPS(vo_TexCoord, pix, o, u_Src, u_Second, u_Third,\n"
          "                                                  vec4(0.0)); }\n");
    // Here u_Src is the weight texture and u_Second the original colour, the reverse of what the
    // names may suggest.
    std::unique_ptr<ShaderProgram> blend
        = libraryProgram(prefix
                         + "void main() { vec4 o; SMAANeighborhoodBlendingVS(vo_TexCoord, o);\n"
                           "  out_FragColor = SMAANeighborhoodBlendingPS(vo_TexCoord, o, u_Second, u_Src); }\n");
    ASSERT_TRUE(edges && weights && blend);

    const auto table
        = [](unsigned internalFormat, unsigned format, int width, int height, const std::vector<std::uint8_t> &bytes) {
              auto texture = std::make_unique<Texture>(nullptr);
              texture->create2D(GL_TEXTURE_2D, internalFormat, width, height);
              // The binder is destroyed after the return value has taken over the pointer. The
              // Texture object itself does not move, so the binder's raw pointer stays valid.
              AutoBinder binder(texture.get());
              zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
              zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
              // Rows of one- or two-byte texels need not be a multiple of four bytes long, and
              // GL's default alignment of 4 would then skip bytes between rows. The default is put
              // back after the upload.
              zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
              zgl::glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, bytes.data());
              zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
              return texture;
          };
    std::unique_ptr<Texture> area = table(GL_RG8, GL_RG, SMAAAreaTableWidth, SMAAAreaTableHeight, smaaAreaTable());
    std::unique_ptr<Texture> search
        = table(GL_R8, GL_RED, SMAASearchTableWidth, SMAASearchTableHeight, smaaSearchTable());

    // Chains the passes: colour to edges, edges to weights, then weights and colour to the result.
    // The intermediate textures are modelled on the colour texture and live until the result has
    // been read back.
    auto smaa = [&](Texture &colour) {
        std::unique_ptr<Texture> edgeTexture(WritableCopyOfTexture(&colour, 0, 0));
        ProcessTexture(edges.get(), {}, &colour, edgeTexture.get());
        {
            // The searches read two edge texels per fetch.
            AutoBinder edgeBinder(edgeTexture.get());
            zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        std::unique_ptr<Texture> weightTexture(WritableCopyOfTexture(&colour, 0, 0));
        {
            // The uniforms carry texture unit numbers, so both tables must be bound before unit()
            // is asked and stay bound until the pass has been drawn.
            AutoBinder areaBinder(area.get());
            AutoBinder searchBinder(search.get());
            QHash<QString, QVariant> tables;
            tables.insert(QStringLiteral("u_Second"), QVariant(area->unit()));
            tables.insert(QStringLiteral("u_Third"), QVariant(search->unit()));
            ProcessTexture(weights.get(), tables, edgeTexture.get(), weightTexture.get());
        }
        std::unique_ptr<Texture> result(WritableCopyOfTexture(&colour, 0, 0));
        // The weights take the source slot of the last pass, so the colour has to be bound by hand
        // as the second input.
        AutoBinder colourBinder(&colour);
        QHash<QString, QVariant> second;
        second.insert(QStringLiteral("u_Second"), QVariant(colour.unit()));
        ProcessTexture(blend.get(), second, weightTexture.get(), result.get());
        return readFloats(*result);
    };
    EXPECT_GT(softened(smaa(*source)), 4);
    // A flat image has no edges, so the weights are zero and the blend must return the colour
    // unchanged.
    for (float v : smaa(*flat))
        ASSERT_NEAR(v, 0.5f, 1e-6);
}

TEST_F(GLSLLibrary, CommandRecordsReachShaders)
{
    const QString fragment = QStringLiteral(
        "#version 150\n"
        "#include \"DrawElementsIndirectCommand.glslh\"\n"
        "uniform sampler2D u_Src;\n"
        "in vec2 vo_TexCoord;\n"
        "out vec4 out_FragColor;\n"
        "void main() {\n"
        "  DrawElementsIndirectCommand c = u_DrawElementsIndirectCommands[u_DrawID];\n"
        "  out_FragColor = vec4(float(c.count), float(c.firstIndex), float(c.baseVertex), float(c.instanceCount));\n"
        "}\n");
    std::unique_ptr<ShaderProgram> program = libraryProgram(fragment);
    ASSERT_TRUE(program);
    DrawBuffers bundle;
    // This bundle is never drawn; it just supplies the command records. The drawing is done by the
    // quad's own bundle in drawWithID.
    bundle.setIndexedDraw(OpenGLDeviceContext::current()->newBuffer(), 0, GL_UNSIGNED_INT);
    DrawElementsIndirectCommand commands[2];
    // Record 1 is filled in because the draw below uses ID 1, which shows that the shader indexes
    // the array by draw ID.
    commands[1].count = 36;
    commands[1].firstIndex = 12;
    commands[1].baseVertex = 5;
    commands[1].instanceCount = 2;
    bundle.setDrawElementsIndirectCommands(commands, 2);
    QSharedPointer<UniformBufferObject> ubo = bundle.getDrawElementsIndirectCommandsUniformBufferObject();
    ASSERT_TRUE(ubo);
    std::vector<float> out;
    {
        // The buffer is bound from the callback, while the program is current. A failing
        // ASSERT_TRUE there leaves only the lambda: the failure is recorded, but the draw still
        // goes ahead.
        out = drawWithID(*program, 1, 1, 1, [&]() { ASSERT_TRUE(ubo->bind()); });
        // drawWithID has released the program by now, so it is bound again for unbind().
        AutoBinder programBinder(program.get());
        ubo->unbind();
    }
    // The order follows the shader's vec4: count, firstIndex, baseVertex, instanceCount. The four
    // numbers differ, so a mismatch between the C++ and GLSL layouts shows up as swapped values.
    EXPECT_EQ(out, (std::vector<float>{36, 12, 5, 2}));
    EXPECT_EQ(zgl::glGetError(), GLenum(GL_NO_ERROR));
}
