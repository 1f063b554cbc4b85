/*
 * Redraws a linear image in the colour space given per call. The shader is linked once in the
 * constructor, and execute then feeds it the source on unit 0.
 */
#include "renderer/slx/ConvertFromLinearProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

ConvertFromLinearProgram::ConvertFromLinearProgram()
{
    addProgramSources(*this, QStringLiteral("Default.vsh"),
                      {QStringLiteral("ColorSpaceFromLinear.fsh"), QStringLiteral("ConvertToColorspace.fsh")});
    link();
    m_textureLocation = uniformLocation("uTexture");
    m_colorSpaceLocation = uniformLocation("uColorSpace");
}

void ConvertFromLinearProgram::execute(const OpenGL::Texture &texture, const QSize &outputSize,
                                       Colors::ColorSpace colorSpace)
{
    const OpenGL::Texture source = usable(texture);
    bind();
    source.bind(0, GL_LINEAR);
    setUniformValue(m_textureLocation, GLint(0));
    // The enumerator goes to the shader as its plain integer, so renumbering Colors::ColorSpace
    // means changing the shader's numbering with it.
    setUniformValue(m_colorSpaceLocation, GLint(colorSpace));
    drawQuad(outputSize, QSize(-1, -1));
    source.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
