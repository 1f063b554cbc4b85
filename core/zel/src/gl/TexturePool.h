#pragma once

#include "gl/TextureFormat.h"

#include <QHash>
#include <QVector>

namespace Oberline {
namespace Zel {

class Texture;

// The description of a pooled texture.
struct TexturePoolKey
{
    int format = 0;
    int width = 0;
    int height = 0;
    int depth = 1;
    int samples = 1;

    bool operator==(const TexturePoolKey &other) const
    {
        return format == other.format && width == other.width && height == other.height && depth == other.depth
               && samples == other.samples;
    }
};

uint qHash(const TexturePoolKey &key, uint seed = 0);

// Render targets kept for reuse: borrowed by exact description, shared by
// references, free again when the last reference goes. Owned by the texture
// manager, which is its only interface.
class TexturePool
{
public:
    TexturePool() = default;
    ~TexturePool();
    TexturePool(const TexturePool &) = delete;
    TexturePool &operator=(const TexturePool &) = delete;

    Texture *take(TextureFormat format, int width, int height, int depth, int samples);
    void addTempTextureRef(Texture *texture, int count);
    void releaseTempTextureRef(Texture *texture, int count);
    void deleteUnusedTempTextures();
    void printTempTextureSummary() const;

    int managedCount() const { return _textureKeys.size(); }
    int activeCount() const { return _refCounts.size(); }
    int freeCount() const;
    int refCount(Texture *texture) const { return _refCounts.value(texture, 0); }

private:
    QHash<TexturePoolKey, QVector<Texture *>> _freeTextures;
    QHash<Texture *, int> _refCounts;
    QHash<Texture *, TexturePoolKey> _textureKeys;
};

} // namespace Zel
} // namespace Oberline
