#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// A one-direction box blur whose radius follows the roughness pass and which
// never averages pixels of different objects.
class BlurProgram : public OpenGL::ShaderProgram
{
public:
    BlurProgram();
    void execute(const OpenGL::Texture &texture, const OpenGL::Texture &roughness, const OpenGL::Texture &objectIDs,
                 const QSizeF &step, float radius, const QSize &outputSize);

private:
    int m_textureLocation = -1;
    int m_roughnessTextureLocation = -1;
    int m_objectIDTextureLocation = -1;
    int m_stepLocation = -1;
    int m_radiusLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
