/*
 * Finishes a canvas frame in two passes that hand one texture along through the frame port. The
 * first draws rectangle outlines straight into that texture and passes it on. The second resolves
 * its samples, converts its linear premultiplied colour to the output colour space and writes it
 * to the framebuffer named by its input, then gives back its reference to the texture. It caches
 * shader programs and remembers what it last drew, so a frame that changed only in part can be
 * redrawn in part. Both build their GL objects in setup, use them in start and drop them in
 * teardown.
 */
#include "renderer/canvas/oboutlinesrenderpass.h"

#include "renderer/canvas/obcanvasrenderpass.h"
#include "renderer/opengl/GLFunctions.h"

#include "gl/AutoBinder.h"
#include "gl/BufferObject.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/TextureManager.h"
#include "gl/VertexArrayObject.h"

#include <QRegion>

#include <algorithm>
#include <cmath>

namespace Hueloom {
namespace Canvas {

namespace {

// The floor of 1 also covers missing GL functions, so callers can use the answer as a sample count
// directly.
int maxSamples()
{
    GLint samples = 1;
    if (QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions())
        gl->glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return std::max(1, int(samples));
}

// A port that holds no texture reads as null, which both passes treat as having no frame.
Oberline::Zel::Texture *frameOf(const QVariant &value)
{
    return value.canConvert<Oberline::Zel::Texture *>() ? value.value<Oberline::Zel::Texture *>() : nullptr;
}

// |a - b| x 10^12 <= min(|a|, |b|): zero equals only zero.
bool fuzzyEqual(double a, double b)
{
    // At 1000 a gap of 1e-10 becomes 100, within 1000, so the values are equal; a gap of 1e-8
    // becomes 10000 and they differ.
    return std::fabs(a - b) * 1000000000000.0 <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace

// The model matrix stretches the shared unit square to a record's size, the second places it in
// the view and the projection comes last.
const char *const OutlinesRenderPass::kVertexSource
    = "#version 150\nin vec3 va_Vertex; uniform mat4 u_ModelToLocalMatrix; uniform mat4 u_LocalToViewMatrix; "
      "uniform mat4 u_ProjectionMatrix; void main( void ) { gl_Position = u_ProjectionMatrix * u_LocalToViewMatrix * "
      "u_ModelToLocalMatrix * vec4( va_Vertex, 1.0 ); }";
const char *const OutlinesRenderPass::kFragmentSource
    = "#version 150\nout vec4 out_FragColor; uniform vec4 u_Color; void main( void ) { out_FragColor = u_Color; }";

OutlinesRenderPass::OutlinesRenderPass()
{
    // The indices are kept for reading the ports in start. Until a port is filled its value is an
    // invalid variant, which reads as a null frame or an empty rectangle.
    m_targetRectInput = addInput(QStringLiteral("Hueloom_QRectF_TargetRect"), QVariant());
    m_frameInput = addInput(CanvasRenderPass::kFramePortName, QVariant());
    m_projectionInput = addInput(QStringLiteral("Hueloom_QMatrix4x4_ProjectionMatrix"), QVariant());
    m_frameOutput = addOutput(CanvasRenderPass::kFramePortName);
}

OutlinesRenderPass::~OutlinesRenderPass() = default;

void OutlinesRenderPass::setup(Oberline::Zel::RenderCallbacks *)
{
    createProgram();
    createLineBuffers();
    createFramebuffer();
}

void OutlinesRenderPass::teardown(Oberline::Zel::RenderCallbacks *)
{
    m_framebuffer.reset();
    m_lineBuffers.reset();
    m_program.reset();
}

void OutlinesRenderPass::createProgram()
{
    m_program.reset(new Oberline::Zel::ShaderProgram());
    // Fragment output locations take effect at linking, so they are set before link.
    m_program->setFragDataLocations({QStringLiteral("out_FragColor")});
    m_program->addShader(GL_VERTEX_SHADER, QString::fromLatin1(kVertexSource), QString());
    m_program->addShader(GL_FRAGMENT_SHADER, QString::fromLatin1(kFragmentSource), QString());
    m_program->compile();
    m_program->link();
}

void OutlinesRenderPass::createLineBuffers()
{
    QSharedPointer<Oberline::Zel::OpenGLDeviceContext> device = Oberline::Zel::OpenGLDeviceContext::current();
    m_lineBuffers.reset(new Oberline::Zel::DrawBuffers());
    QSharedPointer<Oberline::Zel::VertexArrayObject> vao = device->newVAO();
    m_lineBuffers->setVAO(vao);
    // Corners of a unit square: (0,0), (0,1), (1,0) and (1,1). The index pairs draw the edges x =
    // 0, y = 0, x = 1 and y = 1 as four separate lines. One buffer serves every outline, since the
    // size comes from a matrix.
    const float vertices[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    const unsigned short indices[8] = {0, 1, 0, 2, 2, 3, 1, 3};
    QSharedPointer<Oberline::Zel::BufferObject> vertexBuffer = device->newBuffer();
    vertexBuffer->setTarget(GL_ARRAY_BUFFER);
    vao->upload(QStringLiteral("va_Vertex"), vertexBuffer, vertices, 12, 3, GL_STATIC_DRAW);
    QSharedPointer<Oberline::Zel::BufferObject> indexBuffer = device->newBuffer();
    indexBuffer->setTarget(GL_ELEMENT_ARRAY_BUFFER);
    indexBuffer->bind();
    indexBuffer->uploadGLushortData(indices, 8, GL_STATIC_DRAW);
    indexBuffer->unbind();
    m_lineBuffers->setIndexedDraw(indexBuffer, 8, GL_UNSIGNED_SHORT);
    m_lineBuffers->setPrimitiveType(GL_LINES);
}

void OutlinesRenderPass::createFramebuffer()
{
    m_framebuffer.reset(new Oberline::Zel::FramebufferObject());
}

// Draws in place, without a second texture. With no outlines the frame is passed on untouched, and
// a null frame is passed on as null.
void OutlinesRenderPass::start(Oberline::Zel::RenderCallbacks *)
{
    Oberline::Zel::Texture *frame = frameOf(_inputs.at(m_frameInput).value);
    if (frame && !outlines.isEmpty() && m_framebuffer) {
        m_framebuffer->bind();
        m_framebuffer->attach(frame, GL_COLOR_ATTACHMENT0, 0);
        const QRectF target = _inputs.at(m_targetRectInput).value.toRectF();
        OpenGL::glFunctions()->glViewport(0, 0, int(target.width()), int(target.height()));
        drawOutlines();
        // The texture is attached only while drawing: this framebuffer lives until teardown, while
        // the next frame may bring another texture.
        m_framebuffer->detach(GL_COLOR_ATTACHMENT0);
        m_framebuffer->unbind();
    }
    _outputs[m_frameOutput].value = QVariant::fromValue<Oberline::Zel::Texture *>(frame);
}

void OutlinesRenderPass::drawOutlines()
{
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    // Whatever earlier passes left on is switched off. With blending off a tint replaces the
    // pixel, alpha included, instead of mixing with it.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_CULL_FACE);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Oberline::Zel::AutoBinder programBinder(m_program.data());
    Oberline::Zel::AutoBinder buffersBinder(m_lineBuffers.data());
    m_lineBuffers->VAO()->enableShaderProgramArrays(m_program.data());
    const QVariant projection = _inputs.at(m_projectionInput).value;
    m_program->setUniform(QStringLiteral("u_ProjectionMatrix"),
                          projection.canConvert<QMatrix4x4>() ? projection.value<QMatrix4x4>() : QMatrix4x4());
    const QList<RenderNodeSP> records = outlines;
    for (const RenderNodeSP &record : records) {
        // These are the off-diagonal terms of the 2D part. Under a 30 degree turn they are -0.5
        // and 0.5 in some order, so multisampling smooths the slanted lines. Without rotation or
        // shear they are 0, and the horizontal and vertical lines stay sharp.
        const float b = record->localToView(0, 1);
        const float c = record->localToView(1, 0);
        if (b != 0.0f && c != 0.0f)
            gl->glEnable(GL_MULTISAMPLE);
        else
            gl->glDisable(GL_MULTISAMPLE);
        // For a record of 200 x 50 the corner (1, 1) becomes (200, 50) in its own coordinates.
        QMatrix4x4 modelToLocal;
        modelToLocal.scale(float(record->width), float(record->height), 1.0f);
        m_program->setUniform(QStringLiteral("u_ModelToLocalMatrix"), modelToLocal);
        m_program->setUniform(QStringLiteral("u_LocalToViewMatrix"), record->localToView);
        m_program->setUniform(QStringLiteral("u_Color"), record->tint);
        m_lineBuffers->draw();
    }
}

// Target pass.

TextureToFboRenderPass::TextureToFboRenderPass()
{
    // Unset ports read as zero, false or empty: no blending, framebuffer 0, linear colour and a
    // sample count of 0, which createProgram raises to 1.
    m_viewportInput = addInput(QStringLiteral("Hueloom_QRect_Viewport"), QVariant());
    m_targetRectInput = addInput(QStringLiteral("Hueloom_QRectF_TargetRect"), QVariant());
    m_blendTargetInput = addInput(QStringLiteral("Hueloom_bool_BlendTarget"), QVariant());
    m_frameInput = addInput(CanvasRenderPass::kFramePortName, QVariant());
    m_sampleSizeInput = addInput(QStringLiteral("Hueloom_int_AntiAliasSampleSize"), QVariant());
    m_fboInput = addInput(QStringLiteral("Hueloom_unsigned_FBO"), QVariant());
    m_colorSpaceInput = addInput(QStringLiteral("Hueloom_int_ColorSpace"), QVariant());
}

TextureToFboRenderPass::~TextureToFboRenderPass() = default;

QString TextureToFboRenderPass::vertexSource()
{
    return QStringLiteral("#version 150\nuniform mat4 u_mvMatrix; in vec3 va_Vertex; in vec2 va_TexCoord; out vec2 "
                          "vo_TexCoord; void main( void ) { gl_Position = u_mvMatrix * vec4(va_Vertex, 1.0); "
                          "vo_TexCoord = va_TexCoord; }");
}

// Sample count and colour space are written into the text as constants, so each pair needs its own
// program. Straight alpha is a uniform and can change without one.
QString TextureToFboRenderPass::fragmentSource(int samples, int colorSpace)
{
    const bool multisampled = samples > 1;
    // Alpha is coverage: the transfer curves apply to colour only.
    QString source = QStringLiteral("#version 150\nconst int kColorSpace = %1;\n").arg(colorSpace);
    // Half-covered mid grey arrives as 0.25 with alpha 0.5. Dividing gives 0.5, the sRGB curve
    // about 0.735, and multiplying again about 0.368; the curve applied to 0.25 itself would give
    // about 0.537. Pixels with alpha 0 skip the division. The Adobe RGB path clamps negative
    // components to 0 first, because pow is undefined for them.
    source += QStringLiteral(
        "const int ColorSpace_Linear = 0; const int ColorSpace_sRgb = 1; const int ColorSpace_AdobeRgb = 2;\n"
        "float toSRgb(float v) { return v < 0.04045 / 12.92 ? v * 12.92 : 1.055 * pow(v, 1.0 / 2.4) - 0.055; }\n"
        "vec4 toSRgb(vec4 c) { return vec4(toSRgb(c.r), toSRgb(c.g), toSRgb(c.b), c.a); }\n"
        "const mat3 XyzFromLinearSRgb = mat3(0.4124564, 0.2126729, 0.0193339,"
        " 0.3575761, 0.7151522, 0.1191920, 0.1804375, 0.0721750, 0.9503041);\n"
        "const mat3 LinearAdobeRgbFromXyz = mat3(2.0413690, -0.9692660, 0.0134474,"
        " -0.5649464, 1.8760108, -0.1183897, -0.3446944, 0.0415560, 1.0154096);\n"
        "const mat3 LinearAdobeFromLinearSRgb = LinearAdobeRgbFromXyz * XyzFromLinearSRgb;\n"
        "vec4 toAdobeRgb(vec4 c) {\n"
        "    vec3 rgb = max(LinearAdobeFromLinearSRgb * c.rgb, vec3(0.0));\n"
        "    return vec4(pow(rgb, vec3(0.454706927)), c.a);\n"
        "}\n"
        "vec4 linearColorTo(int space, vec4 c) {\n"
        "    if (space == ColorSpace_sRgb) return toSRgb(c);\n"
        "    if (space == ColorSpace_AdobeRgb) return toAdobeRgb(c);\n"
        "    return c;\n"
        "}\n"
        "uniform bool u_StraightAlpha;\n"
        // The frame is premultiplied, and the curves are for straight colour:
        // divided by coverage before and, unless the target keeps straight
        // alpha, multiplied again after (else a dimmed colour comes out too
        // bright).
        "vec4 toOutput(vec4 c) {\n"
        "    if (c.a > 0.0)\n"
        "        c.rgb /= c.a;\n"
        "    c = linearColorTo(kColorSpace, c);\n"
        "    if (!u_StraightAlpha)\n"
        "        c.rgb *= c.a;\n"
        "    return c;\n"
        "}\n"
        "in vec2 vo_TexCoord;\n"
        "out vec4 out_FragColor;\n");
    // Samples are averaged while still linear and premultiplied, then converted once. With two of
    // four samples opaque white and two empty, the mean is 0.5 in all channels, which becomes
    // white at half alpha, not grey.
    if (multisampled)
        source += QStringLiteral("uniform sampler2DMS u_SamplerTexture;\n"
                                 "const int kSampleSize = %1;\n"
                                 "void main(void) {\n"
                                 "    ivec2 texel = ivec2(vec2(textureSize(u_SamplerTexture)) * vo_TexCoord);\n"
                                 "    vec4 sum = vec4(0.0);\n"
                                 "    for (int i = 0; i < kSampleSize; ++i)\n"
                                 "        sum += texelFetch(u_SamplerTexture, texel, i);\n"
                                 "    out_FragColor = toOutput(sum / float(kSampleSize));\n"
                                 "}\n")
                      .arg(samples);
    else
        source += QStringLiteral("uniform sampler2D u_SamplerTexture;\n"
                                 "void main(void) {\n"
                                 "    out_FragColor = toOutput(texture(u_SamplerTexture, vo_TexCoord));\n"
                                 "}\n");
    return source;
}

// Places the full-screen quad, which spans -1 to 1, over the target rectangle given in viewport
// pixels with y downward. Matching rectangles need no placement and get the identity.
QMatrix4x4 TextureToFboRenderPass::placementMatrix(const QRect &viewport, const QRectF &target)
{
    const QRectF view(viewport);
    if (fuzzyEqual(view.x(), target.x()) && fuzzyEqual(view.y(), target.y()) && fuzzyEqual(view.width(), target.width())
        && fuzzyEqual(view.height(), target.height()))
        return QMatrix4x4();
    const float vw = float(viewport.width());
    const float vh = float(viewport.height());
    QMatrix4x4 m;
    // The steps apply from the last to the first: quad to 0..1 with y down, scale and shift by the
    // target's share of the viewport, then back to GL's range. In an 800 x 600 viewport a target
    // at (200, 150) of 400 x 300 runs from 0.25 to 0.75, so its corners land at (-0.5, 0.5) and
    // (0.5, -0.5).
    m.translate(-1.0f, 1.0f);
    m.scale(2.0f, -2.0f);
    m.translate(float(target.x()) / vw, float(target.y()) / vh);
    m.scale(float(target.width()) / vw, float(target.height()) / vh);
    m.scale(0.5f, -0.5f);
    m.translate(1.0f, -1.0f);
    return m;
}

void TextureToFboRenderPass::setup(Oberline::Zel::RenderCallbacks *)
{
    createProgram();
    createQuad();
}

void TextureToFboRenderPass::teardown(Oberline::Zel::RenderCallbacks *)
{
    m_quad.reset();
    m_program.reset();
    // The current program is also held by this cache, so both have to let go for it to be deleted.
    m_programs.clear();
    m_fallbackTexture.reset();
}

void TextureToFboRenderPass::createProgram()
{
    const int samples = std::max(1, m_sampleCount);
    const int space = (m_colorSpace == 1 || m_colorSpace == 2) ? m_colorSpace : 0;
    // The space is 0, 1 or 2 after the check above, below the factor 4, so no two pairs share a
    // key: 8 samples in sRGB give 33. An unknown space counts as linear.
    const int key = samples * 4 + space;
    // The reference points into the cache, so filling it stores the new program. Going back to an
    // earlier pair then costs a lookup and no compile.
    QSharedPointer<Oberline::Zel::ShaderProgram> &program = m_programs[key];
    if (!program) {
        program.reset(new Oberline::Zel::ShaderProgram());
        program->setFragDataLocations({QStringLiteral("out_FragColor")});
        program->addShader(GL_VERTEX_SHADER, vertexSource(), QString());
        program->addShader(GL_FRAGMENT_SHADER, fragmentSource(samples, space), QString());
        program->compile();
        program->link();
    }
    m_program = program;
}

void TextureToFboRenderPass::createQuad()
{
    m_quad = Oberline::Zel::OpenGLDeviceContext::current()->newFullscreenQuad();
}

// One transparent pixel, made on first use and kept until teardown. Without blending it clears the
// target to transparent; with blending it leaves the target as it was.
Oberline::Zel::Texture *TextureToFboRenderPass::fallback()
{
    if (!m_fallbackTexture) {
        m_fallbackTexture.reset(new Oberline::Zel::Texture());
        m_fallbackTexture->setTarget(GL_TEXTURE_2D);
        m_fallbackTexture->setSize(0, GL_RGBA, 1, 1, 1);
        Oberline::Zel::AutoBinder binder(m_fallbackTexture.data());
        QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const quint32 pixel = 0;
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
    }
    return m_fallbackTexture.data();
}

void TextureToFboRenderPass::start(Oberline::Zel::RenderCallbacks *)
{
    QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions();
    // Capped at what the driver supports: 16 requested on a limit of 8 gives 8.
    const int samples = std::min(_inputs.at(m_sampleSizeInput).value.toInt(), maxSamples());
    // The sample count and the colour space are built into the program:
    // the rasteriser would otherwise loop over a count it does not know and
    // run every colour space's curve for each pixel.
    const int colorSpace = _inputs.at(m_colorSpaceInput).value.toInt();
    if (samples != m_sampleCount || colorSpace != m_colorSpace) {
        m_sampleCount = samples;
        m_colorSpace = colorSpace;
        createProgram();
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, _inputs.at(m_fboInput).value.toUInt());
    Oberline::Zel::Texture *frame = frameOf(_inputs.at(m_frameInput).value);
    // The single-sample fallback cannot feed the multisampled program.
    const bool useFallback = !frame;
    if (useFallback && m_sampleCount > 1) {
        // Storing 1 also makes the comparison above fail when a multisampled frame returns, which
        // brings its program back.
        m_sampleCount = 1;
        createProgram();
    }
    if (useFallback)
        frame = fallback();
    const QRect viewport = _inputs.at(m_viewportInput).value.toRect();
    const QRectF target = _inputs.at(m_targetRectInput).value.toRectF();
    const bool blend = _inputs.at(m_blendTargetInput).value.toBool();
    Drawn now;
    // Only an unblended real frame can be built on. A blended draw mixes with what lies beneath,
    // so its pixels cannot stand for the frame alone.
    now.valid = !useFallback && !blend;
    now.fbo = _inputs.at(m_fboInput).value.toUInt();
    now.viewport = viewport;
    now.target = target;
    now.colorSpace = _inputs.at(m_colorSpaceInput).value.toInt();
    now.samples = m_sampleCount;
    now.straightAlpha = straightAlpha;
    // A frame drawn again in part only (an editor's proxy, a variation's
    // colours), one texel to one pixel over the picture this pass left: the
    // resolve of every sample is the frame's costliest step, so the rest is
    // kept.
    const bool partial = now.valid && now == m_drawn && source && source->lastFrameRedrewPart()
                         && !source->frameOverdrawn && source->frameSize() == viewport.size()
                         && QRectF(viewport) == target;
    // Stored only after the comparison, which needs the previous draw. A change of framebuffer,
    // rectangles, colour space, samples or alpha mode therefore forces one full draw.
    m_drawn = now;
    m_lastPartial = partial;
    const QRegion area = partial ? source->lastFrameRedrawnArea() : QRegion();
    // Nothing changed, so the earlier picture stands. The frame's reference still has to be given
    // back and the framebuffer unbound, as at the end of a full draw.
    if (partial && area.isEmpty()) {
        if (!useFallback)
            Oberline::Zel::TextureManager::Instance().releaseTempTextureRef(frame, 1);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    gl->glViewport(viewport.x(), viewport.y(), viewport.width(), viewport.height());
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_CULL_FACE);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (_inputs.at(m_blendTargetInput).value.toBool()) {
        // Colour written alpha-multiplied is already weighted by its
        // coverage; weighting it again darkens every translucent pixel.
        gl->glEnable(GL_BLEND);
        // Both forms weight colour by coverage once: at alpha 0.5, straight 0.6 or premultiplied
        // 0.3 over 0.8 gives 0.3 + 0.4 = 0.7. The alphas are added.
        gl->glBlendFuncSeparate(straightAlpha ? GL_SRC_ALPHA : GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    } else {
        gl->glDisable(GL_BLEND);
    }
    {
        // The inner scope unbinds the program, quad and texture before the frame's reference is
        // released below.
        Oberline::Zel::AutoBinder programBinder(m_program.data());
        Oberline::Zel::AutoBinder quadBinder(m_quad.data());
        Oberline::Zel::AutoBinder textureBinder(frame);
        m_quad->VAO()->enableShaderProgramArrays(m_program.data());
        const QMatrix4x4 placement = placementMatrix(viewport, target);
        m_program->setUniform(QStringLiteral("u_SamplerTexture"), frame->unit());
        m_program->setUniform(QStringLiteral("u_mvMatrix"), placement);
        m_program->setUniform(QStringLiteral("u_StraightAlpha"), straightAlpha);
        if (partial) {
            gl->glEnable(GL_SCISSOR_TEST);
            for (const QRect &rect : area) {
                // The quad keeps its full placement and the scissor alone limits what is written,
                // so redrawn pixels read the same texels as in a full draw. Rectangles are
                // relative to the viewport: (5, 5) in a viewport at (10, 20) starts at (15, 25).
                gl->glScissor(viewport.x() + rect.x(), viewport.y() + rect.y(), rect.width(), rect.height());
                m_quad->draw();
            }
        } else {
            m_quad->draw();
        }
    }
    gl->glDisable(GL_BLEND);
    // The scissor test is context state; left on, it would clip whatever is drawn next.
    gl->glDisable(GL_SCISSOR_TEST);
    // The fallback belongs to this pass and was not handed out by the texture manager, so only a
    // real frame is given back.
    if (!useFallback)
        Oberline::Zel::TextureManager::Instance().releaseTempTextureRef(frame, 1);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace Canvas
} // namespace Hueloom
