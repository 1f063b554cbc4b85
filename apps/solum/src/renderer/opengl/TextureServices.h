#pragma once

// What texture data asks of the mipmap provider and the texture manager,
// reached only while they exist (the main program creates both; tests may
// not). Not part of the library's interface.

#include "renderer/opengl/TextureData.h"

#include <QtGlobal>

namespace OpenGL {

class Texture;

namespace detail {

bool mipmapProviderAvailable();
void scheduleCreateMipmap(const TextureDataSP &texture);
void unscheduleCreateMipmap(const TextureDataSP &texture);
void ensureMipmapReady(const TextureDataSP &texture);

void releaseScaledTexture(GLuint textureId);
// A null texture when there is no texture manager to scale with.
Texture scaleTexture(const Texture &texture, quint16 width, quint16 height, bool premultiplied);

} // namespace detail
} // namespace OpenGL
