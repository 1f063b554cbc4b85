#pragma once

namespace Oberline {
namespace Zel {

// Formats of textures allocated without data (the texture pool), each with its
// four GL enums.
enum TextureFormat
{
    R = 0,
    RG,
    RGB,
    RGBA,
    R16F,
    RG16F,
    RGB16F,
    RGBA16F,
    R32F,
    RG32F,
    RGB32F,
    RGBA32F,
    R16I,
    RG16I,
    RGB16I,
    RGBA16I,
    R32I,
    RG32I,
    RGB32I,
    RGBA32I,
    DEPTH32F,
    DEPTH24_STENCIL8,
    DEPTH32F_STENCIL8,
};

constexpr int TextureFormatCount = 23;

// Values outside the enumeration map to GL_RGBA, GL_RGBA8, GL_RGBA, GL_FLOAT.
int InternalFormat(TextureFormat format);
int SizedInternalFormat(TextureFormat format);
int ExternalFormat(TextureFormat format);
int ExternalType(TextureFormat format);
// The pool's display name, padded with blanks to 8 characters.
const char *TextureFormatName(TextureFormat format);

} // namespace Zel
} // namespace Oberline
