/*
 * Shared helpers for the shader programs: they turn file names into resource paths, add the shader
 * stages, replace textures that hold no data, and draw quads limited to a data window. The two
 * quad functions get their rectangle from windowOf(), whose empty result tells them that there is
 * nothing to draw.
 */
#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

QStringList shaderPaths(const QStringList &names)
{
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << QStringLiteral(":/Shaders/") + name;
    return paths;
}

void addProgramSources(OpenGL::ShaderProgram &program, const QString &vertexFile, const QStringList &fragmentFiles)
{
    if (vertexFile.isEmpty())
        program.addDefaultVertexShader();
    else
        program.addShaderFromSourceFile(OpenGL::Shader::Vertex, QStringLiteral(":/Shaders/") + vertexFile);
    program.addShadersFromFiles(OpenGL::Shader::Fragment, shaderPaths(fragmentFiles));
}

OpenGL::Texture usable(const OpenGL::Texture &texture)
{
    return texture.isNull() ? OpenGL::Texture::TransparentTexture() : texture;
}

QRect windowOf(const OpenGL::Texture &texture)
{
    return texture.isNull() ? QRect() : texture.dataWindow();
}

QMatrix4x4 windowMatrix(const OpenGL::Texture &texture)
{
    return texture.isNull() ? QMatrix4x4() : texture.dataWindowMatrix();
}

bool drawDataWindowQuad(OpenGL::ShaderProgram &program, const OpenGL::Texture &texture)
{
    const QRect window = windowOf(texture);
    // QRect() has width and height 0, so a texture without data leaves here just as an empty
    // window does, before its size is read.
    if (window.width() <= 0 || window.height() <= 0)
        return false;
    program.drawQuad(window.left(), window.top(), window.width(), window.height(), texture.width(), texture.height());
    return true;
}

void drawMaskWindowQuad(OpenGL::ShaderProgram &program, const OpenGL::Texture &mask, const OpenGL::Texture &source)
{
    QRect window = windowOf(mask);
    // The source lends only its window; the full frame size passed to drawQuad below is still the
    // mask's.
    if (window.width() <= 0 || window.height() <= 0)
        window = windowOf(source);
    if (window.width() <= 0 || window.height() <= 0)
        return;
    program.drawQuad(window.left(), window.top(), window.width(), window.height(), mask.width(), mask.height());
}

} // namespace Solum
} // namespace Hueloom
