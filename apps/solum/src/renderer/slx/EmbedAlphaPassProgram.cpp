/*
 * Joins two images into one: colour comes from unit 0 and alpha from unit 1, and a single quad
 * writes the result at the output size.
 */
#include "renderer/slx/EmbedAlphaPassProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

EmbedAlphaPassProgram::EmbedAlphaPassProgram()
{
    addProgramSources(*this, QString(), {QStringLiteral("EmbedAlphaPass.fsh")});
    link();
    m_colorTextureLocation = uniformLocation("uColorTexture");
    m_alphaTextureLocation = uniformLocation("uAlphaTexture");
}

void EmbedAlphaPassProgram::execute(const OpenGL::Texture &color, const OpenGL::Texture &alpha, const QSize &outputSize)
{
    // Both results are kept in locals so that the texture objects bound below are the same ones
    // that are unbound after the draw.
    const OpenGL::Texture colorTexture = usable(color);
    const OpenGL::Texture alphaTexture = usable(alpha);
    bind();
    colorTexture.bind(0, GL_LINEAR);
    alphaTexture.bind(1, GL_LINEAR);
    setUniformValue(m_colorTextureLocation, GLint(0));
    setUniformValue(m_alphaTextureLocation, GLint(1));
    drawQuad(outputSize, QSize(-1, -1));
    alphaTexture.unbind(1, false);
    colorTexture.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
