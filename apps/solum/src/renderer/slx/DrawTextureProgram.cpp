/*
 * Draws a texture through a caller's model-view matrix and converts its colours on the way. The
 * constructor picks the fragment file once, so a change between bicubic and plain sampling needs
 * another program object.
 */
#include "renderer/slx/DrawTextureProgram.h"

#include "renderer/opengl/GLFunctions.h"
#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

DrawTextureProgram::DrawTextureProgram(bool bicubic)
{
    addProgramSources(
        *this, QStringLiteral("DefaultMVMatrix.vsh"),
        {QStringLiteral("ColorSpaceFromLinear.fsh"),
         bicubic ? QStringLiteral("ConvertToColorspace_bicubic.fsh") : QStringLiteral("ConvertToColorspace.fsh")});
    // No locations are kept here; execute sets its uniforms by name on each draw.
    link();
}

void DrawTextureProgram::execute(const OpenGL::Texture &texture, const QMatrix4x4 &modelView, const QSize &size,
                                 Colors::ColorSpace colorSpace)
{
    const OpenGL::Texture held = usable(texture);
    bind();
    held.bind(0, GL_LINEAR);
    // Stays 0 for a texture without mipmaps; otherwise it becomes the texture's maximum level, so
    // a maximum level of 9 is sent to the shader as 9.
    GLint mipCount = 0;
    if (QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions()) {
        if (held.hasMipmap()) {
            gl->glGetTexParameteriv(held.target(), GL_TEXTURE_MAX_LEVEL, &mipCount);
            gl->glTexParameteri(held.target(), GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        } else {
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        }
        // Texture parameters apply to the texture bound on the active unit, so these calls must
        // come after bind, whose GL_LINEAR they replace.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    setUniformValue("u_NumMipMaps", mipCount);
    setUniformValue("uTexture", GLint(0));
    setUniformValue("uMVMatrix", modelView);
    setUniformValue("uColorSpace", GLint(colorSpace));
    drawQuad(size, QSize(-1, -1));
    release();
    held.unbind(0, false);
}

} // namespace Solum
} // namespace Hueloom
