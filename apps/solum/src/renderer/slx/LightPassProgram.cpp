/*
 * Draws one light's contribution, tinted by its colour, over the whole output. Several lights take
 * one call each, and execute itself sets no blend state for summing them.
 */
#include "renderer/slx/LightPassProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

LightPassProgram::LightPassProgram()
{
    addProgramSources(*this, QStringLiteral("Default.vsh"), {QStringLiteral("LightPass.fsh")});
    link();
    m_lightLocation = uniformLocation("uLight");
    m_lightMatrixLocation = uniformLocation("uLightMatrix");
    m_lightColorLocation = uniformLocation("uLightColor");
}

void LightPassProgram::execute(const OpenGL::Texture &light, const QVector4D &lightColor, const QSize &outputSize)
{
    const OpenGL::Texture pass = usable(light);
    bind();
    pass.bind(0, GL_LINEAR);
    setUniformValue(m_lightLocation, GLint(0));
    // The matrix is read from pass rather than light, so it describes the texture that was bound.
    setUniformValue(m_lightMatrixLocation, pass.dataWindowMatrix());
    setUniformValue(m_lightColorLocation, lightColor);
    drawQuad(outputSize, QSize(-1, -1));
    pass.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
