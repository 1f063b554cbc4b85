#include "renderer/opengl/TextureServices.h"

#include "renderer/opengl/Texture.h"

namespace OpenGL {
namespace detail {

// Neither the mipmap provider nor the texture manager is part of the library
// yet: textures keep their full-resolution level only and are not scaled.

bool mipmapProviderAvailable()
{
    return false;
}

void scheduleCreateMipmap(const TextureDataSP &)
{
}

void unscheduleCreateMipmap(const TextureDataSP &)
{
}

void ensureMipmapReady(const TextureDataSP &)
{
}

void releaseScaledTexture(GLuint)
{
}

Texture scaleTexture(const Texture &, quint16, quint16, bool)
{
    return Texture();
}

} // namespace detail
} // namespace OpenGL
