/*
 * Looks up the GL enums and display name of a texture format in one constant table. The public
 * functions differ only in the column they return, so format and type taken for one value always
 * come from the same row.
 */
#include "gl/TextureFormat.h"

#include "gl/GLFunctions.h"

namespace Oberline {
namespace Zel {

namespace {

struct FormatRow
{
    const char *name;
    int internalFormat;
    // Equals internalFormat except in the first four rows, where that one is unsized.
    int sizedInternalFormat;
    int externalFormat;
    int externalType;
};

// Indexed by the enum value, so rows must stay in the enum's order: RG16F is 5 and has to be the
// sixth row. A row too many fails to compile, while a missing one would leave zeros and a null
// name at the end. Integer textures need the _INTEGER transfer formats, since GL rejects plain
// GL_RG and the like for them.
const FormatRow kRows[TextureFormatCount] = {
    {"R       ", GL_RED, GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {"RG      ", GL_RG, GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
    {"RGB     ", GL_RGB, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {"RGBA    ", GL_RGBA, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {"R16F    ", GL_R16F, GL_R16F, GL_RED, GL_FLOAT},
    {"RG16F   ", GL_RG16F, GL_RG16F, GL_RG, GL_FLOAT},
    {"RGB16F  ", GL_RGB16F, GL_RGB16F, GL_RGB, GL_FLOAT},
    {"RGBA16F ", GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_FLOAT},
    {"R32F    ", GL_R32F, GL_R32F, GL_RED, GL_FLOAT},
    {"RG32F   ", GL_RG32F, GL_RG32F, GL_RG, GL_FLOAT},
    {"RGB32F  ", GL_RGB32F, GL_RGB32F, GL_RGB, GL_FLOAT},
    {"RGBA32F ", GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {"R16I    ", GL_R16I, GL_R16I, GL_RED_INTEGER, GL_SHORT},
    {"RG16I   ", GL_RG16I, GL_RG16I, GL_RG_INTEGER, GL_SHORT},
    {"RGB16I  ", GL_RGB16I, GL_RGB16I, GL_RGB_INTEGER, GL_SHORT},
    {"RGBA16I ", GL_RGBA16I, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
    {"R32I    ", GL_R32I, GL_R32I, GL_RED_INTEGER, GL_INT},
    {"RG32I   ", GL_RG32I, GL_RG32I, GL_RG_INTEGER, GL_INT},
    {"RGB32I  ", GL_RGB32I, GL_RGB32I, GL_RGB_INTEGER, GL_INT},
    {"RGBA32I ", GL_RGBA32I, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
    {"DEPTH32F", GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {"DEPTH24_STENCIL8", GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {"DEPTH32F_STENCIL8", GL_DEPTH32F_STENCIL8, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
};

// Differs from the RGBA row only in its type, GL_FLOAT, so the name alone does not show that the
// fallback was taken.
const FormatRow kFallback = {"RGBA    ", GL_RGBA, GL_RGBA8, GL_RGBA, GL_FLOAT};

const FormatRow &row(TextureFormat format)
{
    const int index = int(format);
    return (index >= 0 && index < TextureFormatCount) ? kRows[index] : kFallback;
}

} // namespace

int InternalFormat(TextureFormat format)
{
    return row(format).internalFormat;
}

int SizedInternalFormat(TextureFormat format)
{
    return row(format).sizedInternalFormat;
}

int ExternalFormat(TextureFormat format)
{
    return row(format).externalFormat;
}

int ExternalType(TextureFormat format)
{
    return row(format).externalType;
}

const char *TextureFormatName(TextureFormat format)
{
    return row(format).name;
}

} // namespace Zel
} // namespace Oberline
