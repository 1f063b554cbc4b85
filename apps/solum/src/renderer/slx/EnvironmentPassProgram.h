#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// Composes light, environment mask, diffuse colour, unaffected light and
// reflections into the lit image.
class EnvironmentPassProgram : public OpenGL::ShaderProgram
{
public:
    EnvironmentPassProgram();
    void execute(const OpenGL::Texture &lightPass, const OpenGL::Texture &environmentMask,
                 const OpenGL::Texture &diffuseColor, const OpenGL::Texture &unaffectedLight,
                 const OpenGL::Texture &reflections, const QSize &outputSize);

private:
    int m_lightPassLocation = -1;
    int m_environmentMaskLocation = -1;
    int m_diffuseColorLocation = -1;
    int m_unaffectedLightLocation = -1;
    int m_reflectionsLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
