/*
 * Marks one index of an index map in an editor view, using a fill and a stroke colour. The caller
 * supplies the model-view matrix and the viewport size along with the quad's size, and the
 * uniforms are set by name on each draw.
 */
#include "renderer/slx/IndexHighlightProgram.h"

#include "renderer/opengl/GLFunctions.h"
#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

IndexHighlightProgram::IndexHighlightProgram()
{
    addProgramSources(*this, QStringLiteral("DefaultMVMatrix.vsh"),
                      {QStringLiteral("ClampedTexture.fsh"), QStringLiteral("IndexHighlight.fsh")});
    link();
}

void IndexHighlightProgram::execute(const OpenGL::Texture &index, const QMatrix4x4 &modelView,
                                    const QVector4D &fillColor, const QVector4D &strokeColor, const QSize &size,
                                    const QSize &viewportSize, int highlightId)
{
    const OpenGL::Texture map = usable(index);
    bind();
    map.bind(0, GL_LINEAR);
    if (QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions()) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    setUniformValue("uTexture", GLint(0));
    // Taken from the map that is actually bound, so the matrix and the texels belong to the same
    // data window.
    setUniformValue("uTextureMatrix", map.dataWindowMatrix());
    setUniformValue("uFillColor", fillColor);
    setUniformValue("uStrokeColor", strokeColor);
    setUniformValue("uMVMatrix", modelView);
    // The identifier is sent as a float, so 3 arrives as 3.0; integers stay exact in a float up to
    // 16777216.
    setUniformValue("uHighlightId", GLfloat(highlightId));
    drawQuad(size, viewportSize);
    map.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
