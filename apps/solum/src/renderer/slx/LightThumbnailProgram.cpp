/*
 * Renders a single light, tinted and converted to an output colour space, at the size of its
 * thumbnail. The constructor links the conversion, clamping and thumbnail sources into one
 * program, and execute supplies the light on unit 0.
 */
#include "renderer/slx/LightThumbnailProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

LightThumbnailProgram::LightThumbnailProgram()
{
    addProgramSources(*this, QStringLiteral("Default.vsh"),
                      {QStringLiteral("ColorSpaceFromLinear.fsh"), QStringLiteral("ClampedTexture.fsh"),
                       QStringLiteral("LightThumbnail.fsh")});
    link();
    m_textureLocation = uniformLocation("uTexture");
    m_matrixLocation = uniformLocation("uMatrix");
    m_colorLocation = uniformLocation("uColor");
    m_colorSpaceLocation = uniformLocation("uColorSpace");
}

void LightThumbnailProgram::execute(const OpenGL::Texture &texture, const QMatrix4x4 &matrix, const QVector4D &color,
                                    const QSize &outputSize, int colorSpace)
{
    const OpenGL::Texture pass = usable(texture);
    bind();
    pass.bind(0, GL_LINEAR);
    setUniformValue(m_textureLocation, GLint(0));
    // The caller chooses this matrix; it is not derived from the texture's data window here, so it
    // has to suit the texture passed in.
    setUniformValue(m_matrixLocation, matrix);
    setUniformValue(m_colorLocation, color);
    // A plain integer that must follow the numbering the shader's conversion code uses.
    setUniformValue(m_colorSpaceLocation, GLint(colorSpace));
    drawQuad(outputSize, QSize(-1, -1));
    pass.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
