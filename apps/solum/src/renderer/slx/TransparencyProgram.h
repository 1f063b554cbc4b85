#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// Tints what lies behind a transparent part by the part's colour.
class TransparencyProgram : public OpenGL::ShaderProgram
{
public:
    TransparencyProgram();
    void execute(const OpenGL::Texture &texture, const OpenGL::Texture &uv, const QColor &color, float partOpacity,
                 const QSize &outputSize);

private:
    int m_textureLocation = -1;
    int m_uvLocation = -1;
    int m_uvMatrixLocation = -1;
    int m_colorLocation = -1;
    int m_partOpacityLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
