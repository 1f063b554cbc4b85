/*
 * Draws one canvas node as a unit square stretched to the node's size, with GLSL sources kept as
 * strings and built into programs. The numbers that screenSizing gets from the node's matrices
 * decide the path: a texture landing one texel to a pixel takes a plain-read program, others take
 * a bicubic one made on first use. Blended nodes leave the shaders with colour multiplied by
 * alpha, which the blend factors count on. createPrograms and createBuffers have to run before
 * drawNode, and release drops what they made; these steps need a current GL context.
 */
#include "renderer/canvas/obcanvasnodedrawer.h"

#include "renderer/canvas/obcanvasrenderpass.h"
#include "renderer/canvas/obrendermanager.h"
#include "renderer/canvas/obrendernodesynchronizer.h"
#include "renderer/opengl/GLFunctions.h"

#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/ShaderProgram.h"
#include "gl/VertexArrayObject.h"

#include <QVector4D>
#include <chrono>
#include <cmath>

namespace Hueloom {
namespace Canvas {

namespace {

// The corners go round the square, as the triangle fan needs. The t coordinates run against y: the
// edge at y = 0 reads t = 1.
const float kQuadVertices[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const float kQuadTexCoords[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
const unsigned short kQuadIndices[4] = {0, 1, 2, 3};
// Pairs of corners for GL_LINES: the square's four edges and its two diagonals, 1-3 and 2-0.
const unsigned short kCrossIndices[12] = {0, 1, 1, 3, 3, 2, 2, 0, 0, 3, 1, 2};

const char *const kPlainVertex
    = "in vec3 va_Vertex;\n"
      "uniform mat4 u_ProjectionMatrix;\n"
      "uniform mat4 u_LocalToViewMatrix;\n"
      "uniform mat4 u_ModelToLocalMatrix;\n"
      "void main(void) {\n"
      "    gl_Position = u_ProjectionMatrix * u_LocalToViewMatrix * u_ModelToLocalMatrix * vec4(va_Vertex, 1.0);\n"
      "}\n";

const char *const kTintFragment = "uniform vec4 u_Tint;\n"
                                  "out vec4 out_FragColor;\n"
                                  "void main(void) { out_FragColor = u_Tint; }\n";

// The turn is about (0.5, 0.5) of the unit square, before the node's size is applied, so the
// middle stays put. At u_Time = pi / 2 the corner (0, 0) goes to (1, 0).
const char *const kRotatingVertex
    = "in vec3 va_Vertex;\n"
      "in vec2 va_TexCoord;\n"
      "uniform mat4 u_ProjectionMatrix;\n"
      "uniform mat4 u_LocalToViewMatrix;\n"
      "uniform mat4 u_ModelToLocalMatrix;\n"
      "uniform mat4 u_TextureMatrix;\n"
      "uniform float u_Time;\n"
      "out vec2 vo_TexCoord;\n"
      "void main(void) {\n"
      "    float c = cos(u_Time);\n"
      "    float s = sin(u_Time);\n"
      "    vec2 d = va_Vertex.xy - vec2(0.5);\n"
      "    vec3 p = vec3(c * d.x - s * d.y + 0.5, s * d.x + c * d.y + 0.5, 0.0);\n"
      "    gl_Position = u_ProjectionMatrix * u_LocalToViewMatrix * u_ModelToLocalMatrix * vec4(p, 1.0);\n"
      "    vo_TexCoord = (u_TextureMatrix * vec4(va_TexCoord, 0.0, 1.0)).st;\n"
      "}\n";

// Calls fromSRgb without defining it, so it has to be joined with colorFunctions(true, false).
// Alpha is multiplied in after decoding, for the GL_ONE source factor of blend mode 1.
const char *const kLoadingFragment = "uniform sampler2D u_Image;\n"
                                     "uniform vec4 u_Tint;\n"
                                     "in vec2 vo_TexCoord;\n"
                                     "out vec4 out_FragColor;\n"
                                     "void main(void) {\n"
                                     "    vec4 c = fromSRgb(texture(u_Image, vo_TexCoord)) * u_Tint;\n"
                                     "    c.rgb *= c.a;\n"
                                     "    out_FragColor = c;\n"
                                     "}\n";

// GLSL wants #version ahead of all other code and a function declared before its call, hence the
// order version, functions, body.
QString versioned(const QString &functions, const char *body)
{
    return QStringLiteral("#version 150\n") + functions + QString::fromLatin1(body);
}

// Seconds within a cycle of 1000 s; the spinner turns one radian a second.
float loadingTime()
{
    using Clock = std::chrono::steady_clock;
    const double seconds = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    // The remainder is taken in double, before narrowing: a float near 1000000 moves in steps of
    // 0.0625, which would make the spinner jerk, while below 1000 the steps are under 0.0001.
    return float(std::fmod(seconds, 1000.0));
}

} // namespace

QString CanvasNodeDrawer::colorFunctions(bool fromSRgb, bool toSRgb)
{
    QString text;
    // Alpha is coverage, not colour: the vector forms leave it alone.
    if (fromSRgb)
        text += QStringLiteral(
            "float fromSRgb(float v) { return v < 0.04045 ? v / 12.92 : pow((v + 0.055) / 1.055, 2.4); }\n"
            "vec4 fromSRgb(vec4 c) { return vec4(fromSRgb(c.r), fromSRgb(c.g), fromSRgb(c.b), c.a); }\n");
    if (toSRgb)
        text += QStringLiteral(
            "float toSRgb(float v) { return v < 0.04045 / 12.92 ? v * 12.92 : 1.055 * pow(v, 1.0 / 2.4) - 0.055; }\n"
            "vec4 toSRgb(vec4 c) { return vec4(toSRgb(c.r), toSRgb(c.g), toSRgb(c.b), c.a); }\n");
    return text;
}

QString CanvasNodeDrawer::texturedVertexSource()
{
    return versioned(QString(), "in vec3 va_Vertex;\n"
                                "in vec2 va_TexCoord;\n"
                                "uniform mat4 u_ProjectionMatrix;\n"
                                "uniform mat4 u_LocalToViewMatrix;\n"
                                "uniform mat4 u_ModelToLocalMatrix;\n"
                                "uniform mat4 u_TextureMatrix;\n"
                                "out vec2 vo_TexCoord;\n"
                                "void main(void) {\n"
                                "    gl_Position = u_ProjectionMatrix * u_LocalToViewMatrix * u_ModelToLocalMatrix"
                                " * vec4(va_Vertex, 1.0);\n"
                                "    vo_TexCoord = (u_TextureMatrix * vec4(va_TexCoord, 0.0, 1.0)).st;\n"
                                "}\n");
}

// Fills one template: the first placeholder takes the texture read, the second the decoding or
// nothing. scaledImageFragmentSource edits the result by exact match, so rewording a line here can
// quietly turn one of its replacements into nothing.
QString CanvasNodeDrawer::imageFragmentSource(bool resamples, bool decodes)
{
    // The rasteriser runs a shader's both sides of a uniform choice: a
    // texture drawn one texel to a pixel gets a program without the
    // resampling, whose plain read is the same as the full program's.
    // The curve is for colour: premultiplied texels are decoded as colour
    // and multiplied again, or edges lose brightness. A texture without
    // sRGB codes gets a program without it, for the same reason.
    const char *const decode = "    if (u_FromSRgb) {\n"
                               "        if (u_TexelsPremultiplied && c.a > 0.0)\n"
                               "            c = vec4(fromSRgb(vec4(c.rgb / c.a, c.a)).rgb * c.a, c.a);\n"
                               "        else\n"
                               "            c = fromSRgb(c);\n"
                               "    }\n";
    const char *const read
        = resamples ? "    vec4 c = u_NeedsScaling ? sampleBicubic(vo_TexCoord) : texture(u_Image, vo_TexCoord);\n"
                    : "    vec4 c = texture(u_Image, vo_TexCoord);\n";
    // sampleBicubic picks a mipmap level from the texels crossed per pixel: at a quarter of the
    // size dFdx is about 4, m is 0.5 * log2(16) = 2, and level 2 is read, u_NumMipMaps permitting.
    // It then weighs 3 x 3 texels. Halfway between texels the weights along one axis are -0.0625,
    // 0.5625 and 0.5625, which add to 1.0625, so the sum is divided by the weights to keep the
    // brightness.
    return versioned(colorFunctions(true, false),
                     "uniform sampler2D u_Image;\n"
                     "uniform vec4 u_Tint;\n"
                     "uniform float u_Opacity;\n"
                     "uniform bool u_FromSRgb;\n"
                     "uniform bool u_IsPremultipliedByAlpha;\n"
                     "uniform bool u_TexelsPremultiplied;\n"
                     "uniform bool u_NeedsScaling;\n"
                     "uniform int u_NumMipMaps;\n"
                     "in vec2 vo_TexCoord;\n"
                     "out vec4 out_FragColor;\n"
                     "float cubicWeight(float x) {\n"
                     "    const float B = 0.0;\n"
                     "    const float C = 0.5;\n"
                     "    x = abs(x);\n"
                     "    if (x < 1.0)\n"
                     "        return ((12.0 - 9.0 * B - 6.0 * C) * x * x * x + (-18.0 + 12.0 * B + 6.0 * C) * x * x"
                     " + (6.0 - 2.0 * B)) / 6.0;\n"
                     "    if (x < 2.0)\n"
                     "        return ((-B - 6.0 * C) * x * x * x + (6.0 * B + 30.0 * C) * x * x"
                     " + (-12.0 * B - 48.0 * C) * x + 8.0 * B + 24.0 * C) / 6.0;\n"
                     "    return 0.0;\n"
                     "}\n"
                     "vec4 sampleBicubic(vec2 uv) {\n"
                     "    int level = 0;\n"
                     "    vec2 size = vec2(textureSize(u_Image, 0));\n"
                     "    vec2 p = uv * (size - 1.0);\n"
                     "    if (u_NumMipMaps > 0) {\n"
                     "        vec2 dx = dFdx(p);\n"
                     "        vec2 dy = dFdy(p);\n"
                     "        float m = max(0.0, 0.5 * log2(max(dot(dx, dx), dot(dy, dy))));\n"
                     "        if (m > 0.5) {\n"
                     "            level = min(u_NumMipMaps, int(floor(m + 0.5)));\n"
                     "            size = max(size / exp2(float(level)), vec2(1.0));\n"
                     "            p = uv * (size - 1.0);\n"
                     "        }\n"
                     "    }\n"
                     "    vec2 f = fract(p);\n"
                     "    ivec2 i = ivec2(p);\n"
                     "    ivec2 last = ivec2(size) - ivec2(1);\n"
                     "    vec4 sum = vec4(0.0);\n"
                     "    float weights = 0.0;\n"
                     "    for (int y = -1; y <= 1; ++y) {\n"
                     "        for (int x = -1; x <= 1; ++x) {\n"
                     "            float w = cubicWeight(float(x) - f.x) * cubicWeight(float(y) - f.y);\n"
                     "            vec4 t = texelFetch(u_Image, clamp(i + ivec2(x, y), ivec2(0), last), level);\n"
                     // Straight texels are weighted by their coverage, or
                     // the colour hidden under see-through texels bleeds
                     // into the edge.
                     "            if (!u_TexelsPremultiplied)\n"
                     "                t.rgb *= t.a;\n"
                     "            sum += t * w;\n"
                     "            weights += w;\n"
                     "        }\n"
                     "    }\n"
                     // The kernel's negative lobes overshoot at hard edges:
                     // coverage above one would take away from what lies
                     // beneath, and colour is the covered part's own.
                     "    vec4 c = sum / weights;\n"
                     "    float a = clamp(c.a, 0.0, 1.0);\n"
                     "    vec3 rgb = c.a > 0.0 ? clamp(c.rgb / c.a, 0.0, 1.0) : vec3(0.0);\n"
                     "    return u_TexelsPremultiplied ? vec4(rgb * a, a) : vec4(rgb, a);\n"
                     "}\n"
                     "void main(void) {\n"
                     "%1"
                     "%2"
                     "    c *= u_Tint;\n"
                     "    if (!u_IsPremultipliedByAlpha)\n"
                     "        c.rgb *= c.a;\n"
                     "    out_FragColor = c * u_Opacity;\n"
                     "}\n")
        .arg(QLatin1String(read), QLatin1String(decodes ? decode : ""));
}

// Turns uniform choices into constants by replacing text. QString::replace leaves a string without
// the searched text as it is, so a mismatch raises no error and the choice simply stays a uniform
// one.
QString CanvasNodeDrawer::scaledImageFragmentSource(bool decodes, bool texelsPremultiplied, bool mipmaps)
{
    // The resampling program with its choices made: the rasteriser runs both
    // sides of a uniform choice for every pixel, the plain read and the curve
    // of the other kind of texel among them. What each kept side computes is
    // the same.
    QString source = imageFragmentSource(true, decodes);
    source.replace(QStringLiteral("u_NeedsScaling ? sampleBicubic(vo_TexCoord) : texture(u_Image, vo_TexCoord)"),
                   QStringLiteral("sampleBicubic(vo_TexCoord)"));
    // The declaration has to be replaced before the name is replaced everywhere: the other way
    // round, this search would find nothing and the constant would never be declared.
    source.replace(QStringLiteral("uniform bool u_TexelsPremultiplied;\n"),
                   texelsPremultiplied ? QStringLiteral("const bool kTexelsPremultiplied = true;\n")
                                       : QStringLiteral("const bool kTexelsPremultiplied = false;\n"));
    source.replace(QStringLiteral("u_TexelsPremultiplied"), QStringLiteral("kTexelsPremultiplied"));
    source.replace(QStringLiteral("if (u_FromSRgb)"), QStringLiteral("if (true)"));
    // With the branch off, level stays 0 and the base size is used, as if u_NumMipMaps were 0.
    if (!mipmaps)
        source.replace(QStringLiteral("if (u_NumMipMaps > 0)"), QStringLiteral("if (false)"));
    return source;
}

// Takes premultiplied texels: colour is divided by alpha, alpha goes through the sRGB curve, and
// colour is multiplied by the new alpha. A half-covered white texel, 0.5 in all four channels,
// comes out as about 0.735 in all four. The early return keeps the division away from zero.
QString CanvasNodeDrawer::textFragmentSource()
{
    // The text's own alpha is re-encoded deliberately: it is what gives
    // antialiased glyph edges their weight.
    return versioned(QStringLiteral("float toSRgb(float v) { return v < 0.04045 / 12.92 ? v * 12.92"
                                    " : 1.055 * pow(v, 1.0 / 2.4) - 0.055; }\n"),
                     "uniform sampler2D u_Image;\n"
                     "uniform vec4 u_Tint;\n"
                     "uniform float u_Opacity;\n"
                     "in vec2 vo_TexCoord;\n"
                     "out vec4 out_FragColor;\n"
                     "void main(void) {\n"
                     "    vec4 c = texture(u_Image, vo_TexCoord);\n"
                     "    if (c.a <= 0.001) {\n"
                     "        out_FragColor = vec4(0.0);\n"
                     "        return;\n"
                     "    }\n"
                     "    if (c.a < 1.0) {\n"
                     "        c.rgb /= c.a;\n"
                     "        c.a = toSRgb(c.a);\n"
                     "        c.rgb *= c.a;\n"
                     "    }\n"
                     "    out_FragColor = c * u_Opacity;\n"
                     "}\n");
}

CanvasNodeDrawer::CanvasNodeDrawer(CanvasRenderPass *pass)
    : m_pass(pass)
{
}

// Defaulted here because the unique_ptr members need the complete ShaderProgram and DrawBuffers
// types to delete them.
CanvasNodeDrawer::~CanvasNodeDrawer() = default;

// The resampling variants wait for scaledImageProgram. The full image program matters even when a
// special one does the drawing: it is the fallback in drawNode, and no variant is made without it.
void CanvasNodeDrawer::createPrograms()
{
    m_imageProgram.reset(
        RenderManager::createAndInitializeProgram(texturedVertexSource(), imageFragmentSource(), QString()));
    m_oneToOneImageProgram.reset(
        RenderManager::createAndInitializeProgram(texturedVertexSource(), imageFragmentSource(false), QString()));
    m_oneToOneLinearImageProgram.reset(RenderManager::createAndInitializeProgram(
        texturedVertexSource(), imageFragmentSource(false, false), QString()));
    m_textProgram.reset(
        RenderManager::createAndInitializeProgram(texturedVertexSource(), textFragmentSource(), QString()));
    m_invalidProgram.reset(RenderManager::createAndInitializeProgram(versioned(QString(), kPlainVertex),
                                                                     versioned(QString(), kTintFragment), QString()));
    m_loadingProgram.reset(RenderManager::createAndInitializeProgram(
        versioned(QString(), kRotatingVertex), versioned(colorFunctions(true, false), kLoadingFragment), QString()));
}

void CanvasNodeDrawer::createBuffers()
{
    m_quadBuffers.reset(
        RenderManager::createAndInitializeDrawBuffer(kQuadIndices, 4, kQuadVertices, 4, kQuadTexCoords, 4));
    m_quadBuffers->setPrimitiveType(GL_TRIANGLE_FAN);
    m_crossBuffers.reset(RenderManager::createAndInitializeDrawBuffer(kCrossIndices, 12, kQuadVertices, 4, nullptr, 0));
    m_crossBuffers->setPrimitiveType(GL_LINES);
}

// Afterwards program and scaledImageProgram return null, and drawNode draws nothing until
// createPrograms and createBuffers have run again.
void CanvasNodeDrawer::release()
{
    m_quadBuffers.reset();
    m_crossBuffers.reset();
    m_imageProgram.reset();
    for (auto &scaled : m_scaledImagePrograms)
        scaled.reset();
    m_oneToOneImageProgram.reset();
    m_oneToOneLinearImageProgram.reset();
    m_textProgram.reset();
    m_invalidProgram.reset();
    m_loadingProgram.reset();
}

// The three choices act as the bits of the array index: decoded, straight texels with mipmaps give
// 4 + 0 + 1 = 5. The result may be null, and drawNode then falls back on the full program.
Oberline::Zel::ShaderProgram *CanvasNodeDrawer::scaledImageProgram(bool decodes, bool texelsPremultiplied, bool mipmaps)
{
    // Made on first use: most sheets need one or two of them.
    std::unique_ptr<Oberline::Zel::ShaderProgram> &program
        = m_scaledImagePrograms[(decodes ? 4 : 0) + (texelsPremultiplied ? 2 : 0) + (mipmaps ? 1 : 0)];
    if (!program && m_imageProgram)
        program.reset(RenderManager::createAndInitializeProgram(
            texturedVertexSource(), scaledImageFragmentSource(decodes, texelsPremultiplied, mipmaps), QString()));
    return program.get();
}

// For an image this is the full program; drawNode swaps in a special one.
// CanvasRenderPass::drawNodes also asks here whether images can be drawn before it skips clearing
// a strip. A kind not listed gives null.
Oberline::Zel::ShaderProgram *CanvasNodeDrawer::program(int kind) const
{
    switch (kind) {
    case RenderNode::NodeTexture:
        return m_imageProgram.get();
    case RenderNode::NodeText:
        return m_textProgram.get();
    case RenderNode::NodeInvalid:
        return m_invalidProgram.get();
    case RenderNode::NodeLoading:
        return m_loadingProgram.get();
    default:
        return nullptr;
    }
}

// The factors expect source colour already multiplied by alpha. Blending stays on afterwards, so
// the caller has to turn it off, as drawNode does.
void CanvasNodeDrawer::applyBlendMode(int blendMode)
{
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    switch (blendMode) {
    // Laid over: source 0.3 with alpha 0.5 on 0.8 gives 0.3 + 0.8 * 0.5 = 0.7.
    case 1:
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    // Multiplied where the source covers: source 0.3 with alpha 0.5 on 0.8 gives 0.3 * 0.8 + 0.8 *
    // 0.5 = 0.64.
    case 2:
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case 3:
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_ONE, GL_ONE);
        break;
    // The source is only a factor for what is there: a white quad at opacity 0.4 turns 0.8 into
    // 0.32. The dimming nodes of CanvasRenderPass use this mode.
    case 4:
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        gl->glBlendEquation(GL_FUNC_ADD);
        break;
    // Mode 0 comes here: the source replaces what was there, alpha included.
    default:
        gl->glDisable(GL_BLEND);
        break;
    }
}

CanvasNodeDrawer::Sizing CanvasNodeDrawer::screenSizing(const RenderNode &node, int w, int h)
{
    Sizing sizing;
    QMatrix4x4 m;
    m.scale(float(w), float(-h), 1.0f);
    m = m * node.textureMatrix;
    QMatrix4x4 toNode;
    toNode.scale(float(1.0 / node.width), float(-1.0 / node.height), 1.0f);
    m = m * toNode;
    bool invertible = false;
    // QMatrix4x4::inverted returns the identity for a matrix that has no inverse, so the sizes
    // then come from localToView alone.
    const QMatrix4x4 inverse = m.inverted(&invertible);
    // w = 0 makes these directions, so the node's place does not affect the result.
    const QVector4D ax = node.localToView * (inverse * QVector4D(1, 0, 0, 0));
    const QVector4D ay = node.localToView * (inverse * QVector4D(0, 1, 0, 0));
    const float kx = ax.length();
    const float ky = ay.length();
    // An axis is turned when it no longer runs along its own screen axis;
    // mirroring alone keeps one texel per pixel.
    sizing.turned = std::fabs(ax.x()) != kx || std::fabs(ay.y()) != ky;
    // Rounding lets a size within half a pixel of the texture's count as one to one: 199.6 becomes
    // 200.
    sizing.screenWidth = int(std::floor(double(w) * double(kx) + 0.5));
    sizing.screenHeight = int(std::floor(double(h) * double(ky) + 0.5));
    return sizing;
}

// Has to agree with needsScaling in drawNode, as CanvasRenderPass::findChangedArea keeps old
// pixels on a false answer even when the texture's mipmaps have come or gone. Answering true
// without need costs only a redraw.
bool CanvasNodeDrawer::readsMipmaps(const RenderNode &node) const
{
    // An export draws some textures reduced first, at sizes of its own.
    if (node.kind != RenderNode::NodeTexture || outputQuality == OutputQualityExport)
        return true;
    const OpenGL::Texture &texture = node.texture;
    if (texture.isNull() || texture.width() <= 1 || texture.height() <= 1)
        return false;
    const Sizing sizing = screenSizing(node, texture.width(), texture.height());
    return sizing.turned || sizing.screenWidth != texture.width() || sizing.screenHeight != texture.height();
}

// Works on a local texture variable, so reducing or swapping it leaves the node's own in place.
// Scaling and mipmaps have to be settled before the program is picked, because each combination
// has its own program.
void CanvasNodeDrawer::drawNode(RenderNode &node)
{
    if (!node.visible)
        return;
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    OpenGL::Texture texture = node.texture;
    bool needsScaling = false;
    if (!texture.isNull()) {
        const int w = texture.width();
        const int h = texture.height();
        // A texture one texel wide or high is never resampled: it has no neighbours along that
        // side, where uv * (size - 1.0) would be 0 throughout.
        if (w > 1 && h > 1) {
            const Sizing sizing = screenSizing(node, w, h);
            if (outputQuality == OutputQualityExport) {
                // Only ever smaller: a side of 4000 texels shown at 1000 pixels is reduced to
                // 1000, while one shown at 5000 stays 4000 and is left to the bicubic program.
                const int tw = std::max(1, std::min(sizing.screenWidth, w));
                const int th = std::max(1, std::min(sizing.screenHeight, h));
                if (tw != w || th != h) {
                    OpenGL::Texture reduced = texture.scale(quint16(tw), quint16(th), node.premultiplied);
                    if (!reduced.isNull())
                        texture = reduced;
                }
            }
            // Compared with the texture now in hand: one reduced to its screen size takes the
            // one-to-one program unless it is turned.
            needsScaling
                = sizing.turned || sizing.screenWidth != texture.width() || sizing.screenHeight != texture.height();
        }
        // Nearest, because filtering is the shader's work and a one-to-one read must give the
        // texel's own value.
        texture.bind(0, GL_NEAREST);
    }
    int mipmaps = 0;
    // The query and the filter change act on the texture bound just above. The top mipmap level
    // becomes the shader's limit, and zero picks the variant without mipmaps.
    if (node.kind == RenderNode::NodeTexture && needsScaling && texture.hasMipmap()) {
        GLint maxLevel = 0;
        gl->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        mipmaps = maxLevel;
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    }

    Oberline::Zel::ShaderProgram *shader = program(node.kind);
    if (node.kind == RenderNode::NodeTexture) {
        Oberline::Zel::ShaderProgram *chosen = nullptr;
        if (!needsScaling)
            chosen = node.fromSRgb ? m_oneToOneImageProgram.get() : m_oneToOneLinearImageProgram.get();
        else
            chosen = scaledImageProgram(node.fromSRgb, node.premultiplied, mipmaps > 0);
        // A null choice leaves the full program, which makes the same decisions through the
        // uniforms set below.
        if (chosen)
            shader = chosen;
    }
    if (!shader) {
        if (!texture.isNull())
            texture.unbind(0, false);
        return;
    }
    Oberline::Zel::AutoBinder programBinder(shader);
    Oberline::Zel::DrawBuffers *buffers = m_quadBuffers.get();
    switch (node.kind) {
    case RenderNode::NodeTexture: {
        shader->setUniform(QStringLiteral("u_NumMipMaps"), mipmaps);
        shader->setUniform(QStringLiteral("u_FromSRgb"), node.fromSRgb);
        // Mode 0 counts as multiplied too, so a node drawn without blending is not darkened by its
        // alpha.
        shader->setUniform(QStringLiteral("u_IsPremultipliedByAlpha"), node.premultiplied || node.blendMode == 0);
        shader->setUniform(QStringLiteral("u_TexelsPremultiplied"), node.premultiplied);
        shader->setUniform(QStringLiteral("u_NeedsScaling"), needsScaling);
    }
        Q_FALLTHROUGH();
    case RenderNode::NodeText:
        shader->setUniform(QStringLiteral("u_Tint"), node.tint);
        shader->setUniform(QStringLiteral("u_Image"), 0);
        break;
    case RenderNode::NodeInvalid:
        shader->setUniform(QStringLiteral("u_Tint"), QColor(255, 0, 0, 255));
        buffers = m_crossBuffers.get();
        break;
    case RenderNode::NodeLoading:
        // The spinner's picture takes the place of the node's texture, which is unbound first; the
        // end of the method unbinds the new one.
        if (!texture.isNull())
            texture.unbind(0, false);
        texture = OpenGL::Texture::LoadingTexture();
        if (!texture.isNull())
            texture.bind(0, GL_NEAREST);
        // Written to the node itself, so it lasts: the spinner's edges need blending, and
        // drawsBefore treats the node as a blended one from then on.
        node.blendMode = 1;
        shader->setUniform(QStringLiteral("u_Time"), loadingTime());
        shader->setUniform(QStringLiteral("u_Tint"), QColor(255, 255, 255, 255));
        shader->setUniform(QStringLiteral("u_Image"), 0);
        break;
    default:
        break;
    }
    const QVariant projection = m_pass ? QVariant(m_pass->projectionMatrix()) : QVariant(QMatrix4x4());
    shader->setUniform(QStringLiteral("u_ProjectionMatrix"), projection);
    shader->setUniform(QStringLiteral("u_LocalToViewMatrix"), node.localToView);
    QMatrix4x4 modelToLocal;
    modelToLocal.scale(float(node.width), float(node.height), 1.0f);
    shader->setUniform(QStringLiteral("u_ModelToLocalMatrix"), modelToLocal);
    shader->setUniform(QStringLiteral("u_TextureMatrix"), node.textureMatrix);
    shader->setUniform(QStringLiteral("u_Opacity"), node.opacity);

    // Comes after the switch, since a loading node has its mode changed there.
    applyBlendMode(node.blendMode);
    {
        Oberline::Zel::AutoBinder bufferBinder(buffers);
        // Programs may place their attributes differently; the vertex array
        // follows the one drawing now.
        buffers->VAO()->enableShaderProgramArrays(shader);
        buffers->draw();
    }
    gl->glDisable(GL_BLEND);
    if (!texture.isNull())
        texture.unbind(0, false);
}

} // namespace Canvas
} // namespace Hueloom
