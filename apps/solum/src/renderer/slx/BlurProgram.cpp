/*
 * Draws one blur step per call over a whole output. The constructor links the shader and keeps the
 * uniform locations; execute puts the image, roughness and object identifiers on units 0, 1 and 2
 * and draws a quad. The blur direction comes in through the step argument.
 */
#include "renderer/slx/BlurProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

BlurProgram::BlurProgram()
{
    addProgramSources(*this, QString(), {QStringLiteral("BoxBlur.fsh")});
    link();
    // Locations are assigned by linking, so these lookups have to follow link().
    m_textureLocation = uniformLocation("uTexture");
    m_roughnessTextureLocation = uniformLocation("uRoughnessTexture");
    m_objectIDTextureLocation = uniformLocation("uObjectIDTexture");
    m_stepLocation = uniformLocation("uStep");
    m_radiusLocation = uniformLocation("uRadius");
}

void BlurProgram::execute(const OpenGL::Texture &texture, const OpenGL::Texture &roughness,
                          const OpenGL::Texture &objectIDs, const QSizeF &step, float radius, const QSize &outputSize)
{
    const OpenGL::Texture source = usable(texture);
    const OpenGL::Texture rough = usable(roughness);
    const OpenGL::Texture ids = usable(objectIDs);
    bind();
    source.bind(0, GL_LINEAR);
    rough.bind(1, GL_LINEAR);
    ids.bind(2, GL_LINEAR);
    // A sampler uniform takes the number of a texture unit, so 0, 1 and 2 must match the bind
    // calls above.
    setUniformValue(m_textureLocation, GLint(0));
    setUniformValue(m_roughnessTextureLocation, GLint(1));
    setUniformValue(m_objectIDTextureLocation, GLint(2));
    setUniformValue(m_stepLocation, step);
    setUniformValue(m_radiusLocation, GLfloat(radius));
    drawQuad(outputSize, QSize(-1, -1));
    ids.unbind(2, false);
    rough.unbind(1, false);
    source.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
