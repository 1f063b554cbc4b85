/*
 * Declares a shader program that is linked on construction and draws the watermark with fresh
 * values on each execute().
 */
#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// Scatters watermark glyphs over the frame.
class WatermarkProgram : public OpenGL::ShaderProgram
{
public:
    WatermarkProgram();
    void execute(const OpenGL::Texture &watermark, const QMatrix4x4 &matrix, float opacity, float seed,
                 const QSize &outputSize);

private:
    // OpenGL ignores a uniform set at location -1, so a name the linked shader lacks causes no
    // error.
    int m_watermarkTextureLocation = -1;
    int m_watermarkMatrixLocation = -1;
    int m_watermarkOpacityLocation = -1;
    int m_seedLocation = -1;
    int m_imageAspectLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
