/*
 * Draws the watermark texture over a quad of the output size, with a matrix, opacity, seed and
 * image aspect as shader inputs. The program is linked once, in the constructor, and execute()
 * reuses it.
 */
#include "renderer/slx/WatermarkProgram.h"

#include "renderer/opengl/GLFunctions.h"
#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

WatermarkProgram::WatermarkProgram()
{
    addProgramSources(*this, QStringLiteral("Default.vsh"),
                      {QStringLiteral("ClampedTexture.fsh"), QStringLiteral("Watermark.fsh")});
    link();
    m_watermarkTextureLocation = uniformLocation("uWatermarkTexture");
    m_watermarkMatrixLocation = uniformLocation("uWatermarkMatrix");
    m_watermarkOpacityLocation = uniformLocation("uWatermarkOpacity");
    m_seedLocation = uniformLocation("uSeed");
    m_imageAspectLocation = uniformLocation("uImageAspect");
}

void WatermarkProgram::execute(const OpenGL::Texture &watermark, const QMatrix4x4 &matrix, float opacity, float seed,
                               const QSize &outputSize)
{
    const OpenGL::Texture image = usable(watermark);
    bind();
    image.bind(0, GL_LINEAR);
    // glTexParameteri changes the texture currently bound to the target, so this must come after
    // bind(). Clamping to the edge keeps linear filtering from blending in the opposite border.
    if (QOpenGLFunctions_3_2_Core *gl = OpenGL::glFunctions()) {
        gl->glTexParameteri(image.target(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(image.target(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    setUniformValue(m_watermarkTextureLocation, GLint(0));
    setUniformValue(m_watermarkMatrixLocation, matrix);
    setUniformValue(m_watermarkOpacityLocation, GLfloat(opacity));
    setUniformValue(m_seedLocation, GLfloat(seed));
    // Height over width: 1920 x 1080 gives 0.5625, which integer division would cut to 0. A width
    // of 0 gives 1 instead of a division by zero.
    setUniformValue(m_imageAspectLocation,
                    outputSize.width() != 0 ? GLfloat(double(outputSize.height()) / double(outputSize.width())) : 1.0f);
    drawQuad(outputSize, QSize(-1, -1));
    image.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
