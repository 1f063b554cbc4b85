#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

namespace Hueloom {
namespace Solum {

// A full-frame pass over one texture, its computation in one fragment file.
class CustomTexturedQuadProgram : public OpenGL::ShaderProgram
{
public:
    explicit CustomTexturedQuadProgram(const char *fragmentFile);
    void execute(const OpenGL::Texture &texture, const QSize &outputSize);

private:
    int m_colorTextureLocation = -1;
};

// Object identifiers shown as hues.
class SurfaceIDRenderProgram : public CustomTexturedQuadProgram
{
public:
    SurfaceIDRenderProgram();
};

// Colour kept, alpha 1.
class StripAlphaPassProgram : public CustomTexturedQuadProgram
{
public:
    StripAlphaPassProgram();
};

// Colour times alpha, alpha kept.
class PremultiplyAlphaPassProgram : public CustomTexturedQuadProgram
{
public:
    PremultiplyAlphaPassProgram();
};

} // namespace Solum
} // namespace Hueloom
