/*
 * Combines five passes in a single draw. The constructor keeps one uniform location per pass, and
 * execute walks the passes in a fixed order in which the array index is also the texture unit.
 */
#include "renderer/slx/EnvironmentPassProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

EnvironmentPassProgram::EnvironmentPassProgram()
{
    addProgramSources(*this, QStringLiteral("Default.vsh"), {QStringLiteral("EnvironmentPass.fsh")});
    link();
    m_lightPassLocation = uniformLocation("uLightPass");
    m_environmentMaskLocation = uniformLocation("uEnvironmentMask");
    m_diffuseColorLocation = uniformLocation("uDiffuseColor");
    m_unaffectedLightLocation = uniformLocation("uUnaffectedLight");
    m_reflectionsLocation = uniformLocation("uReflections");
}

void EnvironmentPassProgram::execute(const OpenGL::Texture &lightPass, const OpenGL::Texture &environmentMask,
                                     const OpenGL::Texture &diffuseColor, const OpenGL::Texture &unaffectedLight,
                                     const OpenGL::Texture &reflections, const QSize &outputSize)
{
    const OpenGL::Texture inputs[5] = {usable(lightPass), usable(environmentMask), usable(diffuseColor),
                                       usable(unaffectedLight), usable(reflections)};
    // This order must match that of inputs, since one index reads both arrays. Index 2, for
    // example, binds the diffuse colour to unit 2 and stores 2 in uDiffuseColor; swapping entries
    // in one array alone would feed a pass to the wrong sampler.
    const int locations[5] = {m_lightPassLocation, m_environmentMaskLocation, m_diffuseColorLocation,
                              m_unaffectedLightLocation, m_reflectionsLocation};
    bind();
    for (int unit = 0; unit < 5; ++unit) {
        inputs[unit].bind(unit, GL_LINEAR);
        setUniformValue(locations[unit], GLint(unit));
    }
    drawQuad(outputSize, QSize(-1, -1));
    for (int unit = 4; unit >= 0; --unit)
        inputs[unit].unbind(unit, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
