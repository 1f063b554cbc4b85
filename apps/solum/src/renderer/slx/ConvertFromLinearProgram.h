#pragma once

#include "base/Colors.h"
#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// Converts a linear image to an output colour space.
class ConvertFromLinearProgram : public OpenGL::ShaderProgram
{
public:
    ConvertFromLinearProgram();
    void execute(const OpenGL::Texture &texture, const QSize &outputSize, Colors::ColorSpace colorSpace);

private:
    int m_textureLocation = -1;
    int m_colorSpaceLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
