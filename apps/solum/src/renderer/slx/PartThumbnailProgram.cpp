/*
 * Draws a part's two masks in one colour over a background texture, and passes the wanted colour
 * space on to the shader. The constructor joins three fragment files, links, and keeps the uniform
 * locations; execute binds the three textures to units 0 to 2, draws one quad and unbinds them in
 * reverse order.
 */
#include "renderer/slx/PartThumbnailProgram.h"

#include "renderer/slx/ProgramSources.h"

namespace Hueloom {
namespace Solum {

PartThumbnailProgram::PartThumbnailProgram()
{
    addProgramSources(*this, QStringLiteral("Default.vsh"),
                      {QStringLiteral("ColorSpaceFromLinear.fsh"), QStringLiteral("ClampedTexture.fsh"),
                       QStringLiteral("LayerThumbnail.fsh")});
    link();
    // Must follow link(): before that the program has no locations to give.
    m_maskLocation = uniformLocation("uMask");
    m_maskMatrixLocation = uniformLocation("uMaskMatrix");
    m_refrMaskLocation = uniformLocation("uRefrMask");
    m_refrMaskMatrixLocation = uniformLocation("uRefrMaskMatrix");
    m_backgroundLocation = uniformLocation("uBackground");
    m_colorLocation = uniformLocation("uColor");
    m_colorSpaceLocation = uniformLocation("uColorSpace");
}

void PartThumbnailProgram::execute(const OpenGL::Texture &mask, const OpenGL::Texture &refractionMask,
                                   const OpenGL::Texture &background, const QVector4D &color, const QSize &outputSize,
                                   int colorSpace)
{
    const OpenGL::Texture maskPass = usable(mask);
    const OpenGL::Texture refractionPass = usable(refractionMask);
    const OpenGL::Texture backgroundTexture = usable(background);
    bind();
    // The masks are read as stored, without mixing neighbouring pixels, while the background may
    // be scaled to the output size and is therefore smoothed.
    maskPass.bind(0, GL_NEAREST);
    refractionPass.bind(1, GL_NEAREST);
    backgroundTexture.bind(2, GL_LINEAR);
    setUniformValue(m_maskLocation, GLint(0));
    setUniformValue(m_maskMatrixLocation, maskPass.dataWindowMatrix());
    setUniformValue(m_refrMaskLocation, GLint(1));
    setUniformValue(m_refrMaskMatrixLocation, refractionPass.dataWindowMatrix());
    // The background gets no matrix, unlike the two masks, which may store just a window of their
    // frame.
    setUniformValue(m_backgroundLocation, GLint(2));
    setUniformValue(m_colorLocation, color);
    setUniformValue(m_colorSpaceLocation, GLint(colorSpace));
    drawQuad(outputSize, QSize(-1, -1));
    backgroundTexture.unbind(2, false);
    refractionPass.unbind(1, false);
    maskPass.unbind(0, false);
    release();
}

} // namespace Solum
} // namespace Hueloom
