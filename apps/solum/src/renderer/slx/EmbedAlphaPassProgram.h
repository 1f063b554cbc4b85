#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// The image's colour with the red channel of an alpha pass as alpha.
class EmbedAlphaPassProgram : public OpenGL::ShaderProgram
{
public:
    EmbedAlphaPassProgram();
    void execute(const OpenGL::Texture &color, const OpenGL::Texture &alpha, const QSize &outputSize);

private:
    int m_colorTextureLocation = -1;
    int m_alphaTextureLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
