/*
 * Draws a light's source texture through a mask, with a reflectivity and a light colour as
 * uniforms. The base class holds the whole program and its drawing; the two subclasses differ only
 * in the alpha post-process source they hand to the constructor, so a change to execute() affects
 * both.
 */
#include "renderer/slx/UnaffectedLightBaseProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

UnaffectedLightBaseProgram::UnaffectedLightBaseProgram(QString postProcessFile)
{
    // The alpha variant is fixed when the program is linked, so switching between part and
    // background takes another program object, not another uniform value.
    addProgramSources(*this, QStringLiteral("Default.vsh"),
                      {QStringLiteral("ColorSpaceToLinear.fsh"), QStringLiteral("ClampedTexture.fsh"), postProcessFile,
                       QStringLiteral("Dilate.fsh"), QStringLiteral("UnaffectedBase.fsh")});
    link();
    m_maskLocation = uniformLocation("uMask");
    m_maskMatrixLocation = uniformLocation("uMaskMatrix");
    m_sourceLocation = uniformLocation("uSource");
    m_sourceMatrixLocation = uniformLocation("uSourceMatrix");
    m_reflectivityLocation = uniformLocation("uReflectivity");
    m_lightColorLocation = uniformLocation("uLightColor");
}

void UnaffectedLightBaseProgram::execute(const OpenGL::Texture &mask, const OpenGL::Texture &source, float reflectivity,
                                         const QVector4D &lightColor)
{
    const OpenGL::Texture maskPass = usable(mask);
    const OpenGL::Texture sourcePass = usable(source);
    bind();
    maskPass.bind(0, GL_NEAREST);
    sourcePass.bind(1, GL_NEAREST);
    // Samplers take unit numbers: 0 for the mask and 1 for the source, as bound above.
    setUniformValue(m_maskLocation, GLint(0));
    setUniformValue(m_maskMatrixLocation, maskPass.dataWindowMatrix());
    setUniformValue(m_sourceLocation, GLint(1));
    setUniformValue(m_sourceMatrixLocation, sourcePass.dataWindowMatrix());
    setUniformValue(m_reflectivityLocation, GLfloat(reflectivity));
    setUniformValue(m_lightColorLocation, lightColor);
    // Uniforms go to the bound program, so the draw has to come after them and before release().
    drawMaskWindowQuad(*this, maskPass, sourcePass);
    sourcePass.unbind(1, false);
    maskPass.unbind(0, false);
    release();
}

UnaffectedLightPartProgram::UnaffectedLightPartProgram()
    : UnaffectedLightBaseProgram(QStringLiteral("PostProcessAlpha_NoOp.fsh"))
{
}

UnaffectedLightBackgroundProgram::UnaffectedLightBackgroundProgram()
    : UnaffectedLightBaseProgram(QStringLiteral("PostProcessAlpha_Invert.fsh"))
{
}

} // namespace Solum
} // namespace Hueloom
