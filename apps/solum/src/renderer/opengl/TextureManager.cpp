/*
 * Keeps derived textures in a QCache and makes scaled copies on demand. A producer asks
 * cachedTexture() first and, on a miss, computes the texture, stores it in its recipe and passes
 * that to insertTextureToCache(), as scaleTexture() does. Deleting an entry can release a texture
 * that is itself the source of other entries, so releaseScaledTexture() may be re-entered on the
 * same thread while the cache is being modified. The recursive write lock admits that call, and
 * the flags `changing` and `clearing` decide whether it acts at once, is queued or is dropped.
 */
#include "renderer/opengl/TextureManager.h"

#include "renderer/imageutils/ImageScaler.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/TexturePixels.h"
#include "renderer/opengl/utils/TextureMemory.h"

#include "base/Logging.h"

#include <QOpenGLFunctions_3_2_Core>
#include <QSettings>

#include <climits>

namespace OpenGL {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("OpenGL.TextureManager");
    return instance;
}

bool neverCancel(void *)
{
    return false;
}

// Lets log lines name a recipe whose texture is still null; the name is then empty.
QString textureName(const Texture &texture)
{
    return texture.isNull() ? QString() : texture.name();
}

} // namespace

TextureManager::TextureManager()
    : cache(0x400000)
{
    // Replaces the initial maximum of 0x400000 units (1 GiB at 256 bytes each) with the configured
    // one.
    updateTextureCacheMaxSize();
}

TextureManager::~TextureManager()
{
    {
        QWriteLocker locker(&lock);
        // Stays set after the block, so a release arriving while the static textures go returns
        // without touching the cache.
        clearing = true;
        cache.clear();
    }
    Texture::ReleaseStaticTextures();
    Texture::ReleaseDanglingTextures();
}

int TextureManager::textureCost(const Texture &texture)
{
    if (texture.isNull())
        return 1;
    // 64-bit: a texture above 2 GiB must not come out cheap.
    const QRect window = texture.dataWindow();
    const quint64 bytes
        = quint64(qMax(0, window.width())) * quint64(qMax(0, window.height())) * quint64(texture.bytesPerPixel());
    // The added 1 keeps small textures from costing nothing: 1024x1024 at 4 bytes is 4194304
    // bytes, so 16385 units, while 100 bytes cost 1.
    return int(qMin<quint64>(bytes / 256u + 1u, quint64(INT_MAX)));
}

void TextureManager::insertTextureToCache(const TextureRecipe &recipe)
{
    QWriteLocker locker(&lock);
    const quint64 hash = recipe.getHash();
    // `existing` is used only before the insert below, which deletes the entry it points to.
    if (TextureRecipe *existing = cache.object(hash)) {
        if (*existing == recipe)
            LOG4CPLUS_TRACE(logger(), "TextureRecipe already in cache: " << textureName(recipe.texture));
        else if (recipe.remakes(*existing))
            LOG4CPLUS_TRACE(logger(), "TextureRecipe made again: " << textureName(recipe.texture));
        else
            LOG4CPLUS_WARN(logger(), "We have different textures with same hash: "
                                         << textureName(recipe.texture) << " and " << textureName(existing->texture));
    }
    const int cost = textureCost(recipe.texture);
    changing = true;
    // The cache owns the clone. It deletes an old entry under the same key, evicts the least
    // recently used ones to make room, and deletes the clone at once if its cost alone exceeds the
    // maximum.
    cache.insert(hash, recipe.clone(), cost);
    finishCacheChange();
    if (logger().isEnabledFor(log4cplus::TRACE_LOG_LEVEL)) {
        LOG4CPLUS_TRACE(logger(), "Cache size: " << cache.count() << " (" << (quint64(cache.totalCost()) * 256u >> 20)
                                                 << "MB) < " << textureName(recipe.texture) << " width: "
                                                 << recipe.texture.width() << " height: " << recipe.texture.height());
    }
}

Texture TextureManager::cachedTexture(const TextureRecipe &recipe)
{
    // Exclusive: a hit reorders the cache's recency list.
    QWriteLocker locker(&lock);
    TextureRecipe *entry = cache.object(recipe.getHash());
    if (!entry)
        return Texture();
    // An unequal entry counts as a miss; the producer's later insert then replaces it under the
    // same hash.
    if (*entry != recipe) {
        if (!recipe.remakes(*entry))
            LOG4CPLUS_WARN(logger(), "We have different textures with same hash: other texture name: "
                                         << textureName(entry->texture));
        return Texture();
    }
    return entry->texture;
}

void TextureManager::clearTextureCache()
{
    QWriteLocker locker(&lock);
    clearing = true;
    cache.clear();
    clearing = false;
}

void TextureManager::updateTextureCacheMaxSize()
{
    QSettings settings;
    const quint64 kilobytes = getTextureMemoryRamSizeKB(settings);
    {
        QWriteLocker locker(&lock);
        changing = true;
        // Half the budget in 256-byte units: 8388608 KB gives 4194304 KB, hence 16777216 units.
        // Lowering the maximum evicts entries immediately, which is why `changing` surrounds it.
        cache.setMaxCost(int(qMin<quint64>(kilobytes / 2u * 1024u / 256u, quint64(INT_MAX))));
        finishCacheChange();
    }
    LOG4CPLUS_INFO(logger(), "Max textures RAM cache size: " << kilobytes / 2048u << "MB");
    Texture::updateTextureCacheMaxSize();
}

Texture TextureManager::scaleTexture(const Texture &source, quint16 width, quint16 height, bool premultiplied)
{
    if (source.isNull())
        return Texture();
    // The key holds the source's GL name, which GL may hand out again after deletion. The copies
    // must therefore go with their source, or a new texture of that name would get a stale
    // picture.
    ScaledTextureRecipe recipe(source.textureID(), width, height);
    const Texture cached = cachedTexture(recipe);
    if (cached.isValid())
        return cached;
    LOG4CPLUS_DEBUG(logger(), source.name() << " scale from " << source.width() << "x" << source.height() << " to "
                                            << width << "x" << height);
    // A linear picture finer than 8 bits a channel (a 3D render) would keep
    // only a few dark tones in an 8-bit linear copy: its copy holds sRGB
    // codes instead, which the texture decodes when it is sampled.
    const bool fine = source.type() != GL_UNSIGNED_BYTE;
    const QImage image = fine ? sRgbCodedImage(source, premultiplied) : source.toImage(premultiplied);
    const QImage scaled = ImageUtils::ImageScaler::scaleQImageLanczos(image, width, height, &neverCancel, nullptr);
    // A source or target without pixels has no scaled copy.
    if (scaled.isNull())
        return Texture();
    recipe.texture
        = Texture(source.name() + QStringLiteral("_scaled"), scaled, false, fine ? GL_SRGB8_ALPHA8 : GL_RGBA);
    // The lock is not held during scaling, so two threads may make the same copy; the later insert
    // replaces the earlier one. The local recipe keeps its texture even if the cache rejects the
    // clone for its size.
    insertTextureToCache(recipe);
    return recipe.texture;
}

void TextureManager::releaseScaledTexture(unsigned int sourceTextureId)
{
    QWriteLocker locker(&lock);
    if (clearing)
        return;
    if (changing) {
        // QCache is in the middle of its own deletions here, so only the name is noted;
        // finishCacheChange() removes the copies later.
        pendingReleases.append(sourceTextureId);
        return;
    }
    removeScaledCopies(sourceTextureId);
}

void TextureManager::finishCacheChange()
{
    // The caller holds the write lock.
    changing = false;
    while (!pendingReleases.isEmpty())
        removeScaledCopies(pendingReleases.takeFirst());
}

void TextureManager::removeTexturesIf(const std::function<bool(const TextureRecipe &)> &drop)
{
    QWriteLocker locker(&lock);
    // The cache being emptied drops everything anyway; an entry's end may
    // end the object whose entries are asked for from in here.
    if (clearing)
        return;
    // A nested call leaves the flag and the queue to the outermost change; finishing here would
    // remove entries while that one is still at work.
    const bool wasChanging = changing;
    changing = true;
    const QList<quint64> keys = cache.keys();
    for (quint64 key : keys) {
        // The keys are a snapshot: deleting one entry may already have removed a later one, so the
        // lookup can give null.
        const TextureRecipe *recipe = cache.object(key);
        if (recipe && drop(*recipe))
            cache.remove(key);
    }
    if (!wasChanging)
        finishCacheChange();
}

void TextureManager::removeScaledCopies(unsigned int sourceTextureId)
{
    // QCache::remove unlinks an entry before deleting it, so a removal that
    // releases another source removes its copies safely from in here.
    const QList<quint64> keys = cache.keys();
    for (quint64 key : keys) {
        // The cast gives null both for other kinds of recipe and for a key that a nested removal
        // has already taken out.
        const ScaledTextureRecipe *scaled = dynamic_cast<const ScaledTextureRecipe *>(cache.object(key));
        if (scaled && scaled->sourceTextureId == sourceTextureId)
            cache.remove(key);
    }
}

int TextureManager::cacheMaxCost()
{
    // Must not be reached from a `drop` callback: a thread holding a QReadWriteLock for writing
    // cannot take it for reading, even in recursive mode.
    QReadLocker locker(&lock);
    return cache.maxCost();
}

int TextureManager::cacheTotalCost()
{
    QReadLocker locker(&lock);
    return cache.totalCost();
}

int TextureManager::cacheCount()
{
    QReadLocker locker(&lock);
    return cache.count();
}

} // namespace OpenGL
