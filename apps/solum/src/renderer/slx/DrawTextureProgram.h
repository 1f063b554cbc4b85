#pragma once

#include "base/Colors.h"
#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// Draws a linear texture into an editor's view, converted to the display
// colour space, with a bicubic filter or nearest sampling.
class DrawTextureProgram : public OpenGL::ShaderProgram
{
public:
    explicit DrawTextureProgram(bool bicubic = true);
    void execute(const OpenGL::Texture &texture, const QMatrix4x4 &modelView, const QSize &size,
                 Colors::ColorSpace colorSpace);
};

} // namespace Solum
} // namespace Hueloom
