#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// A part in a colour over a grey, half-bright background.
class PartThumbnailProgram : public OpenGL::ShaderProgram
{
public:
    PartThumbnailProgram();
    void execute(const OpenGL::Texture &mask, const OpenGL::Texture &refractionMask, const OpenGL::Texture &background,
                 const QVector4D &color, const QSize &outputSize, int colorSpace);

private:
    int m_maskLocation = -1;
    int m_maskMatrixLocation = -1;
    int m_refrMaskLocation = -1;
    int m_refrMaskMatrixLocation = -1;
    int m_backgroundLocation = -1;
    int m_colorLocation = -1;
    int m_colorSpaceLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
