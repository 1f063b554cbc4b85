#pragma once

#include "renderer/opengl/Texture.h"
#include "renderer/opengl/TextureRecipe.h"

#include "model/base/Singleton.h"

#include <QCache>
#include <QReadWriteLock>

#include <functional>

namespace OpenGL {

// The cache of derived textures, keyed by recipe hash and bounded by half of
// the texture RAM budget (costs in units of 256 bytes).
class TextureManager : public Hueloom::Singleton<TextureManager>
{
public:
    TextureManager();
    ~TextureManager();

    void insertTextureToCache(const TextureRecipe &recipe);
    // An empty texture on a miss, and on a hash shared by another recipe.
    Texture cachedTexture(const TextureRecipe &recipe);
    void clearTextureCache();
    void updateTextureCacheMaxSize();

    Texture scaleTexture(const Texture &source, quint16 width, quint16 height, bool premultiplied);
    // Drops the scaled copies made from the texture of that GL name.
    void releaseScaledTexture(unsigned int sourceTextureId);
    // Drops the entries whose recipe `drop` picks.
    void removeTexturesIf(const std::function<bool(const TextureRecipe &)> &drop);

    int cacheMaxCost();
    int cacheTotalCost();
    int cacheCount();

    // The cost of a texture in 256-byte units.
    static int textureCost(const Texture &texture);

private:
    TextureManager(const TextureManager &) = delete;
    TextureManager &operator=(const TextureManager &) = delete;

    void removeScaledCopies(unsigned int sourceTextureId);
    void finishCacheChange();

    QCache<quint64, TextureRecipe> cache;
    // Set while QCache deletes entries inside insert or a new maximum: a
    // texture dying then may be the source of other entries, whose removal
    // waits until the cache is consistent again.
    bool changing = false;
    QList<unsigned int> pendingReleases;
    QReadWriteLock lock{QReadWriteLock::Recursive};
    bool clearing = false;
};

} // namespace OpenGL
