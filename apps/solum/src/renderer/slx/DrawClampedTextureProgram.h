#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// Draws a texture's data window unchanged, at its place in the frame.
class DrawClampedTextureProgram : public OpenGL::ShaderProgram
{
public:
    DrawClampedTextureProgram();
    void execute(const OpenGL::Texture &texture);

private:
    int m_textureLocation = -1;
    int m_textureMatrixLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
