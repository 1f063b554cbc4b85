#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// Scales (or replaces) a source by a factor where a mask covers.
class ScalingProgram : public OpenGL::ShaderProgram
{
public:
    ScalingProgram();
    void execute(const OpenGL::Texture &mask, const OpenGL::Texture &source, float scalingValue, bool overrideSource);

private:
    int m_maskLocation = -1;
    int m_maskMatrixLocation = -1;
    int m_sourceLocation = -1;
    int m_sourceMatrixLocation = -1;
    int m_scalingValueLocation = -1;
    int m_overrideSourceLocation = -1;
};

} // namespace Solum
} // namespace Hueloom
