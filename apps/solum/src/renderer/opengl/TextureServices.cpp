/*
 * Passes requests on to the MipmapProvider and TextureManager singletons. Each function looks its
 * singleton up anew on every call and keeps no pointer, so it follows their creation and
 * destruction; without one, requests are silently dropped.
 */
#include "renderer/opengl/TextureServices.h"

#include "renderer/opengl/MipmapProvider.h"
#include "renderer/opengl/Texture.h"
#include "renderer/opengl/TextureManager.h"

namespace OpenGL {
namespace detail {

bool mipmapProviderAvailable()
{
    return MipmapProvider::InstancePtr() != nullptr;
}

void scheduleCreateMipmap(const TextureDataSP &texture)
{
    if (MipmapProvider *provider = MipmapProvider::InstancePtr())
        provider->scheduleCreateMipmap(texture);
}

void unscheduleCreateMipmap(const TextureDataSP &texture)
{
    if (MipmapProvider *provider = MipmapProvider::InstancePtr())
        provider->unscheduleCreateMipmap(texture);
}

void ensureMipmapReady(const TextureDataSP &texture)
{
    if (MipmapProvider *provider = MipmapProvider::InstancePtr())
        provider->ensureMipmapReady(texture);
}

void releaseScaledTexture(GLuint textureId)
{
    if (TextureManager *manager = TextureManager::InstancePtr())
        manager->releaseScaledTexture(textureId);
}

Texture scaleTexture(const Texture &texture, quint16 width, quint16 height, bool premultiplied)
{
    if (TextureManager *manager = TextureManager::InstancePtr())
        return manager->scaleTexture(texture, width, height, premultiplied);
    // Looks the same to the caller as a manager that could not scale, since that also returns a
    // null texture.
    return Texture();
}

} // namespace detail
} // namespace OpenGL
