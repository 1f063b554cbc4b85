#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

#include <QMatrix4x4>
#include <QSize>

namespace OpenGL {

// Copies a texture over a whole target of the given size.
class DrawTexturedQuadProgram : public ShaderProgram
{
public:
    DrawTexturedQuadProgram();

    // The projection comes from the size (0 to width, 0 to height), which is
    // what every caller passes as the matrix too.
    void execute(const Texture &texture, QMatrix4x4 matrix, const QSize &size);

private:
    int textureLocation = -1;
};

} // namespace OpenGL
