/*
 * Builds a shader program from shared sources and runs it over a mask and a source texture. The
 * constructor links once and keeps the uniform locations, which each execute call then fills
 * before drawing.
 */
#include "renderer/slx/ScalingProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

ScalingProgram::ScalingProgram()
{
    addProgramSources(*this, QStringLiteral("Default.vsh"),
                      {QStringLiteral("ColorSpaceToLinear.fsh"), QStringLiteral("ClampedTexture.fsh"),
                       QStringLiteral("PostProcessAlpha_NoOp.fsh"), QStringLiteral("Dilate.fsh"),
                       QStringLiteral("Scaling.fsh")});
    // Must follow the sources and precede the lookups below, as uniform locations exist only in a
    // linked program.
    link();
    m_maskLocation = uniformLocation("uMask");
    m_maskMatrixLocation = uniformLocation("uMaskMatrix");
    m_sourceLocation = uniformLocation("uSource");
    m_sourceMatrixLocation = uniformLocation("uSourceMatrix");
    m_scalingValueLocation = uniformLocation("uScalingValue");
    m_overrideSourceLocation = uniformLocation("uOverrideSource");
}

void ScalingProgram::execute(const OpenGL::Texture &mask, const OpenGL::Texture &source, float scalingValue,
                             bool overrideSource)
{
    // The results of usable() serve for binding, matrices and drawing alike, so the matrices
    // belong to the textures actually bound.
    const OpenGL::Texture maskPass = usable(mask);
    const OpenGL::Texture sourceTexture = usable(source);
    // The program has to be bound before its uniform values are set.
    bind();
    maskPass.bind(0, GL_NEAREST);
    sourceTexture.bind(1, GL_NEAREST);
    // Sampler uniforms hold the texture unit, not the texture: 0 and 1 must match the units bound
    // above. They have to be set as GLint.
    setUniformValue(m_maskLocation, GLint(0));
    setUniformValue(m_maskMatrixLocation, maskPass.dataWindowMatrix());
    setUniformValue(m_sourceLocation, GLint(1));
    setUniformValue(m_sourceMatrixLocation, sourceTexture.dataWindowMatrix());
    setUniformValue(m_scalingValueLocation, GLfloat(scalingValue));
    setUniformValue(m_overrideSourceLocation, GLint(overrideSource ? 1 : 0));
    drawMaskWindowQuad(*this, maskPass, sourceTexture);
    sourceTexture.unbind(1, false);
    maskPass.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
