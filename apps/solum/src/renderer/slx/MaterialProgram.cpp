/*
 * Shades the diffuse, reflection and refraction parts of a material, each with its own program
 * over a shared base. A texture setup is first turned into layer parameters; the base then uploads
 * these with the colour and diffuse factor, and the part program adds its own pass and draws. The
 * shared layers hold units 4 and 6, while the parts use 1, 2, 3 and 7, so none overwrites another.
 * Within execute the order is bind, setMaterial, draw, releaseMaterial, release.
 */
#include "renderer/slx/MaterialProgram.h"

#include "model/base/TextureFrame.h"
#include "model/slx/TextureSetup.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/slx/ProgramSources.h"

#include <QVector2D>

namespace Hueloom {
namespace Solum {

GLenum TextureUnitParameters::wrapMode(int mode)
{
    switch (mode) {
    case 0:
        return GL_CLAMP_TO_EDGE;
    case 1:
        return GL_REPEAT;
    case 2:
        return GL_MIRRORED_REPEAT;
    default:
        // Zero makes TextureUnitUniforms::set leave that axis of the texture's wrapping as it is.
        return 0;
    }
}

// Makes two separate choices: the image and its look depend on a valid frame, the matrix and
// wrapping only on the setup. A setup without a valid frame therefore gets the default texture but
// still keeps its own placement.
void TextureUnitParameters::setFromTextureSetup(const TextureSetup *setup, const OpenGL::Texture &defaultTexture)
{
    const TextureFrameSP frame = setup ? setup->currentTextureFrame() : TextureFrameSP();
    const OpenGL::Texture frameTexture = frame ? frame->texture() : OpenGL::Texture();
    if (frameTexture.isValid()) {
        texture = frameTexture;
        blendingMode = int(setup->blendingMode());
        invert = setup->invert();
        unpremultiplied = setup->unpremultiplied();
        tint = setup->tint();
        veshColorBase = setup->veshColorBase();
        opacity = setup->opacity();
    } else {
        texture = defaultTexture;
        blendingMode = 0;
        invert = false;
        unpremultiplied = true;
        tint = Qt::white;
        veshColorBase = Qt::white;
        opacity = 0.0f;
    }
    // Reset first because the struct may be reused, and without a setup nothing else would clear
    // the previous layer's matrix.
    matrix = QMatrix4x4();
    if (setup) {
        setup->fillMatrix(matrix);
        wrapS = wrapMode(int(setup->wrappingModeS()));
        wrapT = wrapMode(int(setup->wrappingModeT()));
    } else {
        wrapS = wrapT = GL_CLAMP_TO_EDGE;
    }
}

// Builds each name from the group: "uTextureProps" gives "uTextureProps_tex" for the sampler,
// which stands outside the struct, and "uTextureProps._opacity" for a member. It needs a linked
// program and must run before set, which uses the stored owner.
void TextureUnitUniforms::init(MaterialProgram *owner, const QString &group)
{
    program = owner;
    const auto location = [&](const char *field) { return owner->uniformLocation(group + QLatin1String(field)); };
    sampler = location("_tex");
    blendingMode = location("._blendingMode");
    invert = location("._invert");
    unpremultiplied = location("._unpremultiplied");
    opacity = location("._opacity");
    tint = location("._tint");
    veshColorBase = location("._veshColorBase");
    matrix = location("._matrix");
    wrappingMode = location("._wrappingMode");
}

void TextureUnitUniforms::set(int unit, const TextureUnitParameters &parameters)
{
    const OpenGL::Texture texture = usable(parameters.texture);
    texture.bind(unit, GL_LINEAR);
    if (QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions()) {
        const GLenum target = texture.target();
        // A mipmap filter on a texture without a full mipmap chain would make it incomplete, so it
        // is chosen only where mipmaps exist.
        gl->glTexParameteri(target, GL_TEXTURE_MIN_FILTER, texture.hasMipmap() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        if (parameters.wrapS != 0)
            gl->glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(parameters.wrapS));
        if (parameters.wrapT != 0)
            gl->glTexParameteri(target, GL_TEXTURE_WRAP_T, GLint(parameters.wrapT));
    }
    program->setUniformValue(sampler, GLint(unit));
    program->setUniformValue(blendingMode, GLint(parameters.blendingMode));
    program->setUniformValue(invert, GLint(parameters.invert ? 1 : 0));
    program->setUniformValue(unpremultiplied, GLint(parameters.unpremultiplied ? 1 : 0));
    program->setUniformValue(opacity, GLfloat(parameters.opacity));
    program->setUniformValue(tint, parameters.tint);
    program->setUniformValue(veshColorBase, parameters.veshColorBase);
    program->setUniformValue(matrix, parameters.matrix);
    // The shader gets 0 for a clamped axis and 1 for any other mode: repeat in S with clamp in T
    // gives (1, 0).
    program->setUniformValue(wrappingMode, QVector2D(parameters.wrapS == GL_CLAMP_TO_EDGE ? 0.0f : 1.0f,
                                                     parameters.wrapT == GL_CLAMP_TO_EDGE ? 0.0f : 1.0f));
}

// Called from each part's constructor with its own fragment files, which join the common ones. It
// links the program, so a part can look up its own uniforms only after this returns.
void MaterialProgram::initMaterial(const QStringList &files)
{
    addProgramSources(*this, QStringLiteral("Material.vsh"),
                      QStringList{QStringLiteral("ColorSpaceToLinear.fsh"), QStringLiteral("SurfaceColor.fsh")}
                          + files);
    link();
    m_diffuseLocation = uniformLocation("uDiffuse");
    m_colorLocation = uniformLocation("uColor");
    m_textureUniforms.init(this, QStringLiteral("uTextureProps"));
    m_decalUniforms.init(this, QStringLiteral("uDecalProps"));
}

// Needs the program bound, as uniform values go to the current program.
void MaterialProgram::setMaterial(const MaterialParameters &parameters)
{
    setUniformValue(m_diffuseLocation, GLfloat(parameters.diffuse));
    setUniformValue(m_colorLocation, parameters.color);
    m_textureUniforms.set(4, parameters.texture);
    m_decalUniforms.set(6, parameters.decal);
}

void MaterialProgram::releaseMaterial(const MaterialParameters &parameters)
{
    // The textures are worked out again from the parameters, so pass the same, unchanged
    // parameters that setMaterial received.
    usable(parameters.decal.texture).unbind(6, false);
    usable(parameters.texture.texture).unbind(4, false);
}

DiffusePartProgram::DiffusePartProgram()
{
    initMaterial({QStringLiteral("ClampedTexture.fsh"), QStringLiteral("Diffuse.fsh")});
    m_uvLocation = uniformLocation("uUV");
    m_uvMatrixLocation = uniformLocation("uUVMatrix");
    m_partOpacityLocation = uniformLocation("uPartOpacity");
}

void DiffusePartProgram::execute(const MaterialParameters &parameters, const OpenGL::Texture &uv, float partOpacity)
{
    // Without a UV pass there is nothing to shade; leaving before bind keeps the GL state
    // untouched.
    if (uv.isNull())
        return;
    bind();
    setMaterial(parameters);
    // Nearest filtering matters because averaging the coordinates of two neighbouring surfaces
    // would give a position that belongs to neither.
    uv.bind(3, GL_NEAREST);
    setUniformValue(m_uvLocation, GLint(3));
    setUniformValue(m_uvMatrixLocation, uv.dataWindowMatrix());
    setUniformValue(m_partOpacityLocation, GLfloat(partOpacity));
    // The quad covers the data window of the UV pass, not the whole frame.
    drawDataWindowQuad(*this, uv);
    uv.unbind(3, false);
    releaseMaterial(parameters);
    release();
}

ReflectionPartProgram::ReflectionPartProgram()
{
    initMaterial({QStringLiteral("ClampedTexture.fsh"), QStringLiteral("Reflections.fsh")});
    m_reflLocation = uniformLocation("uRefl");
    m_reflMatrixLocation = uniformLocation("uReflMatrix");
    m_reflectionCoefficientLocation = uniformLocation("uReflectionCoefficient");
    m_reflectionCoefficientMatrixLocation = uniformLocation("uReflectionCoefficientMatrix");
}

// Only a null reflection skips the draw. The coefficient goes through usable instead, and it has
// its own matrix because its data window may differ from the reflection's.
void ReflectionPartProgram::execute(const MaterialParameters &parameters, const OpenGL::Texture &reflection,
                                    const OpenGL::Texture &reflectionCoefficient)
{
    if (reflection.isNull())
        return;
    const OpenGL::Texture coefficient = usable(reflectionCoefficient);
    bind();
    setMaterial(parameters);
    reflection.bind(1, GL_NEAREST);
    coefficient.bind(7, GL_LINEAR);
    setUniformValue(m_reflLocation, GLint(1));
    setUniformValue(m_reflMatrixLocation, reflection.dataWindowMatrix());
    setUniformValue(m_reflectionCoefficientLocation, GLint(7));
    setUniformValue(m_reflectionCoefficientMatrixLocation, coefficient.dataWindowMatrix());
    drawDataWindowQuad(*this, reflection);
    coefficient.unbind(7, false);
    reflection.unbind(1, false);
    releaseMaterial(parameters);
    release();
}

RefractionPartProgram::RefractionPartProgram()
{
    initMaterial({QStringLiteral("ClampedTexture.fsh"), QStringLiteral("Refractions.fsh")});
    m_refrLocation = uniformLocation("uRefr");
    m_refrMatrixLocation = uniformLocation("uRefrMatrix");
}

// Works like the reflection part but with a single pass on unit 2, whose data window also sets the
// area drawn.
void RefractionPartProgram::execute(const MaterialParameters &parameters, const OpenGL::Texture &refraction)
{
    if (refraction.isNull())
        return;
    bind();
    setMaterial(parameters);
    refraction.bind(2, GL_NEAREST);
    setUniformValue(m_refrLocation, GLint(2));
    setUniformValue(m_refrMatrixLocation, refraction.dataWindowMatrix());
    drawDataWindowQuad(*this, refraction);
    refraction.unbind(2, false);
    releaseMaterial(parameters);
    release();
}

} // namespace Solum
} // namespace Hueloom
