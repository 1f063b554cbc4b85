/*
 * Lends out render targets by exact description and takes them back for reuse instead of creating
 * new ones each time. A texture is either active, with a reference count, or in the free list of
 * its key; take() moves it to the first state and the last release to the second. The
 * texture-to-key table covers both states, so a release can find the right list. Storage is freed
 * only by deleteUnusedTempTextures(), which does not touch active textures.
 */
#include "gl/TexturePool.h"

#include "core/Assert.h"
#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/Texture.h"

#include <algorithm>

namespace Oberline {
namespace Zel {

// Covers the same five fields as operator==, so equal keys hash alike. Each step mixes in the
// earlier result, so the order counts and 4 x 8 normally hashes differently from 8 x 4.
uint qHash(const TexturePoolKey &key, uint seed)
{
    quint32 h = quint32(key.format);
    for (int v : {key.width, key.height, key.depth, key.samples})
        h ^= quint32(v) + 0x9E3779B9u + (h << 6) + (h >> 2);
    return h ^ seed;
}

TexturePool::~TexturePool()
{
    deleteUnusedTempTextures();
}

int TexturePool::freeCount() const
{
    int total = 0;
    for (const QVector<Texture *> &list : _freeTextures)
        total += list.size();
    return total;
}

// The contents are undefined for a new texture and left over from the last borrower for a reused
// one, so draw or clear before reading.
Texture *TexturePool::take(TextureFormat format, int width, int height, int depth, int samples)
{
    ZEL_CHECK(width > 0 && height > 0 && depth > 0, "TexturePool asked for texture of size (%dx%dx%d)", width, height,
              depth);
    ZEL_CHECK(samples > 0, "TexturePool requested samples can't be less than 1");
    // GL refuses storage of a size below 1: such a request gets the smallest one.
    width = qMax(1, width);
    height = qMax(1, height);
    depth = qMax(1, depth);
    samples = qMax(1, samples);
    GLint maxSamples = 1;
    zgl::glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (samples > maxSamples) {
        qDebug("Warning: TexturePool::take() requested more than GL_MAX_SAMPLES samples.");
        // Clamped before the key is built: with a limit of 8, requests for 16 and for 8 samples
        // share the same textures.
        samples = qMax(1, int(maxSamples));
    }
    const TexturePoolKey key{int(format), width, height, depth, samples};

    Texture *texture = nullptr;
    auto it = _freeTextures.find(key);
    if (it != _freeTextures.end()) {
        // Sorting by address makes the choice independent of the order in which textures were
        // released.
        std::sort(it->begin(), it->end());
        texture = it->takeLast();
        // No empty list may stay behind, because the next take() would find it and call takeLast()
        // on nothing.
        if (it->isEmpty())
            _freeTextures.erase(it);
    } else {
        texture = new Texture(nullptr);
        const int internalFormat = InternalFormat(format);
        GLenum target = GL_TEXTURE_2D;
        // For example, depth 6 with 4 samples gives a multisample array, and depth 6 with 1 sample
        // a plain array.
        if (samples == 1)
            target = depth == 1 ? GL_TEXTURE_2D : GL_TEXTURE_2D_ARRAY;
        else
            target = depth == 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
        texture->setTarget(target);
        texture->setSize(0, internalFormat, width, height, depth);
        {
            AutoBinder binder(texture);
            switch (target) {
            case GL_TEXTURE_2D:
                // Only level 0 gets storage, and the default minifying filter expects mipmaps,
                // which would leave the texture incomplete. The multisample cases set no filter
                // because GL rejects sampler parameters on those targets.
                zgl::glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                zgl::glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                zgl::glTexImage2D(target, 0, internalFormat, width, height, 0, GLenum(ExternalFormat(format)),
                                  GLenum(ExternalType(format)), nullptr);
                break;
            case GL_TEXTURE_2D_ARRAY:
                zgl::glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                zgl::glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                zgl::glTexImage3D(target, 0, internalFormat, width, height, depth, 0, GLenum(ExternalFormat(format)),
                                  GLenum(ExternalType(format)), nullptr);
                break;
            case GL_TEXTURE_2D_MULTISAMPLE:
                zgl::glTexImage2DMultisample(target, samples, GLenum(internalFormat), width, height, GL_FALSE);
                break;
            default:
                zgl::glTexImage3DMultisample(target, samples, GLenum(internalFormat), width, height, depth, GL_FALSE);
                break;
            }
        }
        // Stays until the texture is deleted, through any number of loans.
        _textureKeys.insert(texture, key);
    }
    _refCounts.insert(texture, 1);
    return texture;
}

void TexturePool::addTempTextureRef(Texture *texture, int count)
{
    if (!texture || count < 1)
        return;
    auto it = _refCounts.find(texture);
    // A texture without a count is free or not from this pool; it cannot be made active this way.
    if (it == _refCounts.end())
        return;
    it.value() += count;
}

void TexturePool::releaseTempTextureRef(Texture *texture, int count)
{
    if (!texture)
        return;
    auto it = _refCounts.find(texture);
    if (it == _refCounts.end())
        return;
    // From 3 references, releasing 2 leaves 1, and releasing 1 more frees the texture. Releasing
    // more than are held also frees it.
    if (it.value() - count > 0) {
        it.value() -= count;
        return;
    }
    // With the count gone, a further release returns early, so a texture cannot enter the free
    // list twice.
    _refCounts.erase(it);
    _freeTextures[_textureKeys.value(texture)].append(texture);
}

void TexturePool::deleteUnusedTempTextures()
{
    for (const QVector<Texture *> &list : qAsConst(_freeTextures)) {
        for (Texture *texture : list) {
            _textureKeys.remove(texture);
            delete texture;
        }
    }
    _freeTextures.clear();
}

void TexturePool::printTempTextureSummary() const
{
    qDebug("%d managed textures:", _textureKeys.size());
    qDebug("- %d active textures", _refCounts.size());
    qDebug("- %d free textures", freeCount());
    qDebug("- breakdown by texture format, width and height:");
    QHash<TexturePoolKey, int> active;
    for (auto it = _refCounts.constBegin(); it != _refCounts.constEnd(); ++it)
        active[_textureKeys.value(it.key())] += 1;
    QList<TexturePoolKey> keys = active.keys();
    // Adds the descriptions that have free textures but no active ones. Keys that differ only in
    // depth or samples print as separate lines with the same text.
    for (auto it = _freeTextures.constBegin(); it != _freeTextures.constEnd(); ++it)
        if (!keys.contains(it.key()))
            keys.append(it.key());
    for (const TexturePoolKey &key : qAsConst(keys))
        qDebug("  - %s %dx%d: %d free, %d active", TextureFormatName(TextureFormat(key.format)), key.width, key.height,
               _freeTextures.value(key).size(), active.value(key));
}

} // namespace Zel
} // namespace Oberline
