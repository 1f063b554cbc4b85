/*
 * Converts the pixels of a 2D texture by drawing it through a small fragment shader into a new
 * texture of the same size. The public conversions pass their shader to convert(), which builds
 * the program, allocates the target, runs ProcessTexture() and swaps the caller's pointer to the
 * result. The shader sources, the program builders and ProcessTexture() share fixed names: u_Src
 * for the input, vo_TexCoord for the coordinate and out_FragColor for the output. The file also
 * forms and recognises the paths of baked images.
 */
#include "gl/TextureProcessing.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/DrawBuffers.h"
#include "gl/FramebufferObject.h"
#include "gl/GLFunctions.h"
#include "gl/GLUtilities.h"
#include "gl/OpenGLDeviceContext.h"
#include "gl/ShaderProgram.h"
#include "gl/Texture.h"
#include "gl/VertexArrayObject.h"

#include <QFileInfo>

namespace Oberline {
namespace Zel {

namespace {

const QString kBakedMarker = QStringLiteral("[baked]");

const char *kSrgbToLinear = "#version 150\n"
                            "uniform sampler2D u_Src;\n"
                            "in vec2 vo_TexCoord;\n"
                            "out vec4 out_FragColor;\n"
                            "void main()\n"
                            "{\n"
                            "    vec4 c = texture(u_Src, vo_TexCoord);\n"
                            "    out_FragColor = vec4(pow((c.rgb + 0.055) / 1.055, vec3(2.4)), c.a);\n"
                            "}\n";

const char *kLinearToSrgb = "#version 150\n"
                            "uniform sampler2D u_Src;\n"
                            "in vec2 vo_TexCoord;\n"
                            "out vec4 out_FragColor;\n"
                            "void main()\n"
                            "{\n"
                            "    vec4 c = texture(u_Src, vo_TexCoord);\n"
                            "    out_FragColor = vec4(1.055 * pow(c.rgb, vec3(1.0 / 2.4)) - 0.055, c.a);\n"
                            "}\n";

// Colour is scaled by alpha and alpha is kept: a red of 0.8 at alpha 0.5 becomes 0.4.
const char *kPremultiply = "#version 150\n"
                           "uniform sampler2D u_Src;\n"
                           "in vec2 vo_TexCoord;\n"
                           "out vec4 out_FragColor;\n"
                           "void main()\n"
                           "{\n"
                           "    vec4 c = texture(u_Src, vo_TexCoord);\n"
                           "    out_FragColor = vec4(c.rgb * c.a, c.a);\n"
                           "}\n";

// Maps 0 to the low value and 1 to the high one, leaving alpha alone. With 0.2 and 0.6, an input
// of 0.5 becomes 0.5 * 0.4 + 0.2 = 0.4.
const char *kRemapColorRange = "#version 150\n"
                               "uniform sampler2D u_Src;\n"
                               "uniform float u_lowValue;\n"
                               "uniform float u_highValue;\n"
                               "in vec2 vo_TexCoord;\n"
                               "out vec4 out_FragColor;\n"
                               "void main()\n"
                               "{\n"
                               "    vec4 c = texture(u_Src, vo_TexCoord);\n"
                               "    out_FragColor = vec4(c.rgb * (u_highValue - u_lowValue) + u_lowValue, c.a);\n"
                               "}\n";

const char *kFlipY = "#version 150\n"
                     "uniform sampler2D u_Src;\n"
                     "in vec2 vo_TexCoord;\n"
                     "out vec4 out_FragColor;\n"
                     "void main()\n"
                     "{\n"
                     "    out_FragColor = texture(u_Src, vec2(vo_TexCoord.s, 1.0 - vo_TexCoord.t));\n"
                     "}\n";

// The conversions draw into 2D level 0: other kinds of texture would lose their
// faces, layers or orientation.
bool convert(Texture *&texture, const char *fragment, const QHash<QString, QVariant> &uniforms, const char *what)
{
    if (!texture)
        return false;
    if (texture->target() != GL_TEXTURE_2D) {
        ZEL_LOG_WARNING("%s converts 2D textures only, not target 0x%X", what, texture->target());
        return false;
    }
    // Built before the copy, so a shader that fails costs no texture storage.
    ShaderProgram *program = MakeTextureShaderFromString(QString::fromLatin1(fragment));
    if (!program)
        return false;
    Texture *copy = WritableCopyOfTexture(texture, 0, 0);
    if (copy)
        ProcessTexture(program, uniforms, texture, copy);
    // Deleted before the test of the copy, so both ways out release it.
    delete program;
    if (!copy)
        return false;
    delete texture;
    texture = copy;
    return true;
}

} // namespace

// Replaces the last suffix with the marker and the tail: "a.b.png" with ".dds" gives
// "a.b[baked].dds", and "wood" gives "wood[baked].dds". QFileInfo looks only at the file name, so
// the dot in "v1.2/wood" does not count as a suffix.
QString GetBakedImagePath(const QString &path, const QString &tail)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return path + kBakedMarker + tail;
    const int at = path.lastIndexOf(suffix);
    // The suffix ends the path, so its last occurrence is the right one; one character less also
    // drops the dot.
    return path.left(at - 1) + kBakedMarker + tail;
}

bool IsBakedImagePath(const QString &path)
{
    // The marker counts anywhere in the path, directory names included.
    return path.contains(kBakedMarker);
}

// Allocates a texture with the size, format and sampling parameters of the source but copies no
// pixels: the contents are undefined until drawn. A format of 0 means that of the source. The
// caller owns the result, which is null if the source is null or cannot be bound.
Texture *WritableCopyOfTexture(Texture *source, unsigned int internalFormat, int level)
{
    if (!source)
        return nullptr;
    const GLenum target = source->target();
    int width = 0, height = 0;
    GLint parameters[6] = {};
    const GLenum names[6] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                             GL_TEXTURE_WRAP_T,     GL_TEXTURE_BASE_LEVEL, GL_TEXTURE_MAX_LEVEL};
    {
        AutoBinder binder(source);
        if (!binder.isBound())
            return nullptr;
        width = source->width(level);
        height = source->height(level);
        if (internalFormat == 0) {
            internalFormat = unsigned(source->internalFormat(level));
            GLint compressed = 0;
            zgl::glGetTexLevelParameteriv(target, level, GL_TEXTURE_COMPRESSED, &compressed);
            // GL cannot render into a compressed format, so the copy falls back to plain RGBA.
            if (compressed)
                internalFormat = GL_RGBA;
        }
        for (int i = 0; i < 6; ++i)
            zgl::glGetTexParameteriv(target, names[i], &parameters[i]);
    }
    // No pixels are uploaded, yet GL still checks that format and type fit the internal format.
    const GLenum format = formatFromInternalFormat(internalFormat);
    const GLenum type = typeFromInternalFormat(internalFormat);

    auto *copy = new Texture(nullptr);
    copy->setTarget(target);
    if (level == 0)
        copy->setSize(0, int(internalFormat), width, height, 1);
    AutoBinder binder(copy);
    for (int i = 0; i < 6; ++i)
        zgl::glTexParameteri(target, names[i], parameters[i]);
    zgl::glTexImage2D(target, level, GLint(internalFormat), width, height, 0, format, type, nullptr);
    return copy;
}

// Returns a linked program that the caller must delete, or null after logging the reason.
ShaderProgram *MakeTextureShaderFromString(const QString &fragmentSource)
{
    auto *program = new ShaderProgram(nullptr);
    // Output locations take effect at link time, so they must be set before link().
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("passthroughVS.glslc"));
    program->addShader(GL_FRAGMENT_SHADER, fragmentSource, QString());
    if (!program->compile()) {
        ZEL_LOG_WARNING("shader program failed to compile:\n%s", program->log().toUtf8().constData());
        delete program;
        return nullptr;
    }
    if (!program->link()) {
        ZEL_LOG_WARNING("shader program failed to link:\n%s", program->log().toUtf8().constData());
        delete program;
        return nullptr;
    }
    return program;
}

ShaderProgram *MakeTextureShaderFromFile(const QString &fileName)
{
    auto *program = new ShaderProgram(nullptr);
    program->setFragDataLocations({QStringLiteral("out_FragColor")});
    program->addShaderFromFile(GL_VERTEX_SHADER, QStringLiteral("passthroughVS.glslc"));
    program->addShaderFromFile(GL_FRAGMENT_SHADER, fileName);
    // Without its fragment stage the program would link and draw nothing useful.
    if (!program->hasStage(GL_VERTEX_SHADER) || !program->hasStage(GL_FRAGMENT_SHADER)) {
        ZEL_LOG_WARNING("%s", "shader program failed to compile");
        delete program;
        return nullptr;
    }
    if (!program->compile()) {
        ZEL_LOG_WARNING("%s", "shader program failed to compile");
        delete program;
        return nullptr;
    }
    if (!program->link()) {
        ZEL_LOG_WARNING("%s", "shader program failed to link");
        delete program;
        return nullptr;
    }
    return program;
}

// Draws level 0 of the source over level 0 of the target, then rebuilds the smaller levels. The
// viewport has the size of the source, so the target should match it, as the one from
// WritableCopyOfTexture() does. GL state is set and not restored: on return blending is off, depth
// test and depth writes are on, and the viewport and clear colour are those used here.
void ProcessTexture(ShaderProgram *program, const QHash<QString, QVariant> &uniforms, Texture *source, Texture *target)
{
    if (!program || !source || !target)
        return;
    {
        AutoBinder programBinder(program);
        AutoBinder sourceBinder(source);
        const int width = source->width(0);
        const int height = source->height(0);

        FramebufferObject framebuffer(nullptr);
        AutoBinder framebufferBinder(&framebuffer);
        framebuffer.attach(target, GL_COLOR_ATTACHMENT0, 0);
        framebuffer.setDrawBuffers();

        QSharedPointer<DrawBuffers> quad = OpenGLDeviceContext::current()->newFullscreenQuad();
        {
            AutoBinder vaoBinder(quad->VAO().data());
            // Connects the arrays of the quad to the inputs of this program, so it is repeated for
            // each new quad.
            quad->VAO()->enableShaderProgramArrays(program);
        }
        {
            AutoBinder quadBinder(quad.data());
            for (auto it = uniforms.constBegin(); it != uniforms.constEnd(); ++it)
                program->setUniform(it.key(), it.value());
            // Set after the caller's uniforms, so an entry named u_Src among them is overridden.
            // The unit is read while the source is bound.
            program->setUniform(QStringLiteral("u_Src"), QVariant(source->unit()));

            // The shader result must replace the pixel. With blending on, texels with alpha below
            // 1 could mix with the clear colour.
            zgl::glDisable(GL_BLEND);
            zgl::glDisable(GL_DEPTH_TEST);
            zgl::glDepthMask(GL_FALSE);
            zgl::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            zgl::glClear(GL_COLOR_BUFFER_BIT);
            zgl::glViewport(0, 0, width, height);
            quad->draw(program);
            zgl::glDepthMask(GL_TRUE);
            zgl::glEnable(GL_DEPTH_TEST);
        }
        // Detached while the framebuffer is still bound and before it is destroyed at the end of
        // this scope.
        framebuffer.detach(GL_COLOR_ATTACHMENT0);
    }
    AutoBinder targetBinder(target);
    // Only level 0 was drawn. A copied filter that uses mipmaps would otherwise read levels
    // without valid contents.
    zgl::glGenerateMipmap(target->target());
}

bool SrgbToLinear(Texture *&texture)
{
    return convert(texture, kSrgbToLinear, {}, "SrgbToLinear");
}

bool LinearToSrgb(Texture *&texture)
{
    return convert(texture, kLinearToSrgb, {}, "LinearToSrgb");
}

bool Premultiply(Texture *&texture)
{
    return convert(texture, kPremultiply, {}, "Premultiply");
}

bool RemapColorRange(Texture *&texture, float low, float high)
{
    if (!texture)
        return false;
    // The range 0 to 1 changes nothing, so the draw is skipped. False therefore means that the
    // texture was not replaced, which need not be an error.
    if (low == 0.0f && high == 1.0f)
        return false;
    QHash<QString, QVariant> uniforms;
    uniforms.insert(QStringLiteral("u_lowValue"), QVariant(low));
    uniforms.insert(QStringLiteral("u_highValue"), QVariant(high));
    return convert(texture, kRemapColorRange, uniforms, "RemapColorRange");
}

// Testing the target here as well makes other kinds of texture return false quietly, without the
// warning that convert() logs.
bool FlipY(Texture *&texture)
{
    // Only 2D images have a picture orientation to fix.
    if (!texture || texture->target() != GL_TEXTURE_2D)
        return false;
    return convert(texture, kFlipY, {}, "FlipY");
}

} // namespace Zel
} // namespace Oberline
