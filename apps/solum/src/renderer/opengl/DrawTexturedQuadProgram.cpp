/*
 * Draws a texture over a rectangle of the given size through texture unit 0, then unbinds the
 * program and the texture. The sampler location is looked up once and reused by execute().
 */
#include "renderer/opengl/DrawTexturedQuadProgram.h"

#include "renderer/opengl/GLFunctions.h"

namespace OpenGL {

DrawTexturedQuadProgram::DrawTexturedQuadProgram()
{
    addDefaultVertexShader();
    addDefaultFragmentShader();
    link();
    // Must follow link(), which is when GL assigns uniform locations.
    textureLocation = uniformLocation("uTexture");
}

void DrawTexturedQuadProgram::execute(const Texture &texture, QMatrix4x4, const QSize &size)
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return;
    if (programId() != 0 && (isLinked() || link()))
        gl->glUseProgram(programId());
    const bool bound = texture.isValid();
    if (bound)
        texture.bind(0, GL_LINEAR);
    if (textureLocation != -1)
        gl->glUniform1i(textureLocation, 0);
    drawQuad(size.width(), size.height(), QSize(-1, -1));
    gl->glUseProgram(0);
    if (bound)
        texture.unbind(0, false);
}

} // namespace OpenGL
