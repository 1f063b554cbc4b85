/*
 * Runs a shader over a quad of the output size, feeding it a texture, a UV pass, a colour and an
 * opacity. The constructor links the program and keeps the uniform locations, which execute()
 * fills on each call.
 */
#include "renderer/slx/TransparencyProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

TransparencyProgram::TransparencyProgram()
{
    addProgramSources(*this, QString(), {QStringLiteral("ClampedTexture.fsh"), QStringLiteral("Transparency.fsh")});
    link();
    // Locations can only be queried once the program is linked.
    m_textureLocation = uniformLocation("uTexture");
    m_uvLocation = uniformLocation("uUV");
    m_uvMatrixLocation = uniformLocation("uUVMatrix");
    m_colorLocation = uniformLocation("uColor");
    m_partOpacityLocation = uniformLocation("uPartOpacity");
}

void TransparencyProgram::execute(const OpenGL::Texture &texture, const OpenGL::Texture &uv, const QColor &color,
                                  float partOpacity, const QSize &outputSize)
{
    const OpenGL::Texture behind = usable(texture);
    const OpenGL::Texture uvPass = usable(uv);
    bind();
    behind.bind(0, GL_NEAREST);
    uvPass.bind(1, GL_NEAREST);
    // A sampler uniform holds a texture unit number, so 0 and 1 must match the two bind() calls
    // above.
    setUniformValue(m_textureLocation, GLint(0));
    setUniformValue(m_uvLocation, GLint(1));
    // Taken from uvPass, the texture really bound, not from the uv argument.
    setUniformValue(m_uvMatrixLocation, uvPass.dataWindowMatrix());
    setUniformValue(m_colorLocation, color);
    setUniformValue(m_partOpacityLocation, GLfloat(partOpacity));
    drawQuad(outputSize, QSize(-1, -1));
    uvPass.unbind(1, false);
    behind.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
