#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// One light's pass times its colour in an output colour space.
class LightThumbnailProgram : public OpenGL::ShaderProgram
{
public:
    LightThumbnailProgram();
    void execute(const OpenGL::Texture &texture, const QMatrix4x4 &matrix, const QVector4D &color,
                 const QSize &outputSize, int colorSpace);

private:
    int m_textureLocation = -1;
    int m_matrixLocation = -1;
    int m_colorLocation = -1;
    int m_colorSpaceLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
