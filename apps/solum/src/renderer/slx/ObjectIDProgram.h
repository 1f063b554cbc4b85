#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// Writes a part's identifier where the part covers the frame.
class ObjectIDProgram : public OpenGL::ShaderProgram
{
public:
    ObjectIDProgram();
    void execute(const OpenGL::Texture &uv, const OpenGL::Texture &refraction, float objectID, const QSize &outputSize);

private:
    int m_textureLocation = -1;
    int m_refrTextureLocation = -1;
    int m_textureMatrixLocation = -1;
    int m_refrTextureMatrixLocation = -1;
    int m_objectIDLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
