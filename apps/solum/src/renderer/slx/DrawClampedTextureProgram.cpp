/*
 * Copies the data window of one texture into the current target, with texture coordinates taken
 * from the texture's own window matrix.
 */
#include "renderer/slx/DrawClampedTextureProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

DrawClampedTextureProgram::DrawClampedTextureProgram()
{
    addProgramSources(*this, QStringLiteral("Default.vsh"),
                      {QStringLiteral("ClampedTexture.fsh"), QStringLiteral("DrawClampedTexture.fsh")});
    link();
    m_textureLocation = uniformLocation("uTexture");
    m_textureMatrixLocation = uniformLocation("uTextureMatrix");
}

void DrawClampedTextureProgram::execute(const OpenGL::Texture &texture)
{
    // A window without area, such as 0 by 20, ends the call before any program or texture is
    // bound, so there is nothing to undo.
    const QRect window = windowOf(texture);
    if (window.width() <= 0 || window.height() <= 0)
        return;
    bind();
    // Nearest filtering hands over single texels without blending neighbours.
    texture.bind(0, GL_NEAREST);
    setUniformValue(m_textureLocation, GLint(0));
    setUniformValue(m_textureMatrixLocation, texture.dataWindowMatrix());
    drawDataWindowQuad(*this, texture);
    texture.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
