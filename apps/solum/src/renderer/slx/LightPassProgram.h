#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// Adds one light's pass times its colour.
class LightPassProgram : public OpenGL::ShaderProgram
{
public:
    LightPassProgram();
    void execute(const OpenGL::Texture &light, const QVector4D &lightColor, const QSize &outputSize);

private:
    int m_lightLocation = -1;
    int m_lightMatrixLocation = -1;
    int m_lightColorLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
