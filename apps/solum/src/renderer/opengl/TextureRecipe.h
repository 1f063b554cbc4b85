#pragma once

#include "renderer/opengl/Texture.h"

#include <QtGlobal>

class QObject;

namespace OpenGL {

// The key of a cached derived texture: the inputs of its computation,
// reduced to a 64-bit hash. The texture is empty until the producer stores
// its result; it is not part of the comparison.
struct TextureRecipe
{
    TextureRecipe() = default;
    TextureRecipe(const TextureRecipe &other) = default;
    TextureRecipe &operator=(const TextureRecipe &other) = default;
    virtual ~TextureRecipe() = default;

    // A copy of the same dynamic type; the caller owns it.
    virtual TextureRecipe *clone() const = 0;
    virtual quint64 getHash() const = 0;
    virtual bool operator==(const TextureRecipe &other) const = 0;
    virtual bool operator!=(const TextureRecipe &other) const { return !(*this == other); }
    // Whether this recipe, unequal to other, makes the very texture other
    // made, from objects of its own (a project opened once more): the cache
    // then takes the new one without calling it a hash collision.
    virtual bool remakes(const TextureRecipe &other) const
    {
        (void)other;
        return false;
    }
    // Whether the texture was made from that object, which is going: the
    // entry is dropped with it.
    virtual bool isMadeFrom(const QObject *object) const
    {
        (void)object;
        return false;
    }

    Texture texture;
};

// A scaled copy of another texture.
struct ScaledTextureRecipe : public TextureRecipe
{
    ScaledTextureRecipe() = default;
    ScaledTextureRecipe(quint32 sourceTextureId, quint16 width, quint16 height)
        : sourceTextureId(sourceTextureId)
        , width(width)
        , height(height)
    {
    }

    TextureRecipe *clone() const override { return new ScaledTextureRecipe(*this); }
    quint64 getHash() const override
    {
        return (quint64(sourceTextureId) << 32) | (quint64(width) << 16) | quint64(height);
    }
    bool operator==(const TextureRecipe &other) const override
    {
        const ScaledTextureRecipe *scaled = dynamic_cast<const ScaledTextureRecipe *>(&other);
        return scaled && scaled->sourceTextureId == sourceTextureId && scaled->width == width
               && scaled->height == height;
    }

    quint32 sourceTextureId = 0;
    quint16 width = 0;
    quint16 height = 0;
};

} // namespace OpenGL
