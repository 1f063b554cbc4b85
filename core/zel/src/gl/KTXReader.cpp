/*
 * Recognises KTX data by its first twelve bytes, parses its header and metadata, and turns its
 * images into a GL texture. The constructor decodes the header into native byte order and indexes
 * the key/value pairs, and the query methods then answer from that state. load() asks
 * planUploads() for a checked list of images before it passes any bytes to GL. The reader owns its
 * Memory and keeps the key/value block until destruction, because raw key and value pointers lead
 * into that block.
 */
#include "gl/KTXReader.h"

#include "core/Assert.h"
#include "core/Memory.h"
#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/Texture.h"
#include "gl/TextureProcessing.h"

#include <QByteArray>
#include <QVector>

#include <climits>
#include <cstring>
#include <utility>

namespace Oberline {
namespace Zel {

namespace {

const unsigned char kIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
// The byte-order mark as it reads when the file's order matches the host's. A file of the other
// order yields 0x01020304, which swap32() turns into this value.
const quint32 kSameOrder = 0x04030201u;
const quint64 kHeaderBytes = 64;

quint32 swap32(quint32 v)
{
    return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

quint32 readWord(const uchar *p, bool reversed)
{
    // Copying through memcpy keeps the read valid for pointers that are not aligned for a 32-bit
    // word.
    quint32 v = 0;
    std::memcpy(&v, p, 4);
    return reversed ? swap32(v) : v;
}

quint64 round4(quint64 v)
{
    // Rounds up to a multiple of 4: 5 becomes 8, while 8 stays 8. Callers pass 32-bit sizes
    // widened to 64 bits, so the addition cannot wrap for them.
    return (v + 3) & ~quint64(3);
}

// Components of an uncompressed pixel format; 0 when unknown.
int componentsOf(quint32 format)
{
    switch (format) {
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_RED_INTEGER:
    case GL_DEPTH_COMPONENT:
    case GL_STENCIL_INDEX:
        return 1;
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_DEPTH_STENCIL:
        return 2;
    case GL_RGB:
    case GL_BGR:
    case GL_RGB_INTEGER:
    case GL_BGR_INTEGER:
        return 3;
    case GL_RGBA:
    case GL_BGRA:
    case GL_RGBA_INTEGER:
    case GL_BGRA_INTEGER:
        return 4;
    default:
        return 0;
    }
}

// Bytes of one pixel of an uncompressed upload; 0 when the pair is unknown.
quint64 pixelBytes(quint32 format, quint32 type)
{
    // Packed types hold a whole pixel in one value, so their size does not depend on the format.
    // They must be settled before the component count is used.
    switch (type) {
    case GL_UNSIGNED_BYTE_3_3_2:
    case GL_UNSIGNED_BYTE_2_3_3_REV:
        return 1;
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_5_6_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
        return 2;
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_10_10_10_2:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV:
        return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
        return 8;
    default:
        break;
    }
    // For the remaining types a pixel is components times element size: GL_RGBA with GL_HALF_FLOAT
    // gives 4 * 2 = 8. An unknown format contributes 0 components, so the product is also the
    // "unknown" result.
    const int components = componentsOf(format);
    switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
        return quint64(components);
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
        return 2ull * quint64(components);
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
        return 4ull * quint64(components);
    default:
        return 0;
    }
}

} // namespace

struct KTXReader::Private
{
    Memory *memory = nullptr;
    QString name;
    bool valid = true;
    // endianness, glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat,
    // pixelWidth, pixelHeight, pixelDepth, numberOfArrayElements, numberOfFaces,
    // numberOfMipmapLevels, bytesOfKeyValueData
    quint32 header[13] = {};
    bool reversed = false;
    const uchar *keyValueBlock = nullptr;
    // Start of each pair inside keyValueBlock, parallel to pairSizes. The text is not guaranteed
    // to end in a null, so readers must bound it by the pair's size.
    QVector<const char *> keys;
    QVector<quint32> pairSizes;

    quint32 glType() const { return header[1]; }
    quint32 glTypeSize() const { return header[2]; }
    quint32 glFormat() const { return header[3]; }
    quint32 glInternalFormat() const { return header[4]; }
    quint32 pixelWidth() const { return header[6]; }
    quint32 pixelHeight() const { return header[7]; }
    quint32 pixelDepth() const { return header[8]; }
    quint32 arrayElements() const { return header[9]; }
    quint32 faces() const { return header[10]; }
    quint32 mipLevels() const { return header[11]; }
    quint32 keyValueBytes() const { return header[12]; }

    ~Private()
    {
        // The block goes back to the Memory it came from, so it must be released before that
        // Memory is deleted.
        if (memory && keyValueBlock)
            memory->release(const_cast<uchar *>(keyValueBlock));
        delete memory;
    }
};

TextureLoader *KTXRecogniser::recognise(Memory *memory, const QString &name) const
{
    if (!memory)
        return nullptr;
    uchar *bytes = memory->get(0, 12);
    if (!bytes)
        return nullptr;
    const bool match = std::memcmp(bytes, kIdentifier, 12) == 0;
    // Only a match hands the Memory to a reader, which deletes it later. On a mismatch it is left
    // undeleted, so the caller can still use it.
    memory->release(bytes);
    return match ? new KTXReader(memory, name) : nullptr;
}

KTXReader::KTXReader(Memory *memory, const QString &name)
    : d(std::make_unique<Private>())
{
    // Ownership is taken before any check, so the Memory is deleted with the reader even when the
    // file turns out to be invalid.
    d->memory = memory;
    d->name = name;
    uchar *head = memory ? memory->get(0, kHeaderBytes) : nullptr;
    if (!head) {
        d->valid = false;
        return;
    }
    d->valid = std::memcmp(head, kIdentifier, 12) == 0;
    // The thirteen words follow the 12-byte identifier: 12 + 13 * 4 = 64, the whole header. They
    // are read unswapped first because the byte order is known only once word 0 has been examined.
    for (int i = 0; i < 13; ++i)
        d->header[i] = readWord(head + 12 + 4 * i, false);
    memory->release(head);
    if (d->header[0] != kSameOrder) {
        for (quint32 &word : d->header)
            word = swap32(word);
        d->reversed = true;
        // A mark that matches in neither order makes the file invalid. The swap comes before
        // keyValueBytes() is used below, so that size is already in host order.
        d->valid = d->valid && d->header[0] == kSameOrder;
    }
    if (!d->valid || d->keyValueBytes() == 0)
        return;

    const uchar *block = memory->get(kHeaderBytes, d->keyValueBytes());
    if (!block) {
        d->valid = false;
        return;
    }
    d->keyValueBlock = block;
    const quint64 total = d->keyValueBytes();
    quint64 at = 0;
    // Each pair is a 4-byte size, then that many bytes, then padding to a multiple of 4. A pair of
    // size 9 advances by 4 + 12 = 16. A size that would run past the block ends the walk before
    // the pair is recorded.
    while (at + 4 <= total) {
        const quint32 size = readWord(block + at, d->reversed);
        if (at + 4 + quint64(size) > total)
            break;
        d->keys.append(reinterpret_cast<const char *>(block + at + 4));
        d->pairSizes.append(size);
        at += 4 + round4(size);
    }
    // The pairs with their padding must fill the block exactly. Stopping early on an oversized
    // pair, or leaving stray bytes at the end, makes the whole file invalid.
    d->valid = at == total;
}

KTXReader::~KTXReader() = default;

bool KTXReader::valid() const
{
    return d->valid;
}

bool KTXReader::isCompressed() const
{
    // A glType of 0 marks compressed data in KTX; uncompressed files name a GL type here.
    return d->glType() == 0;
}

bool KTXReader::isArrayTexture() const
{
    return d->arrayElements() != 0;
}

bool KTXReader::isCubeMapTexture() const
{
    return d->faces() == 6;
}

bool KTXReader::is1DTexture() const
{
    return d->pixelWidth() != 0 && d->pixelHeight() == 0 && d->pixelDepth() == 0;
}

bool KTXReader::is2DTexture() const
{
    // The dimensions alone decide, so a cube map also answers true here. Code that picks a target
    // has to test isCubeMapTexture() first.
    return d->pixelWidth() != 0 && d->pixelHeight() != 0 && d->pixelDepth() == 0;
}

bool KTXReader::is3DTexture() const
{
    return d->pixelWidth() != 0 && d->pixelHeight() != 0 && d->pixelDepth() != 0;
}

bool KTXReader::hasMipMaps() const
{
    // A level count of 0 counts as having mipmaps too, since load() then generates them from the
    // one stored image.
    return d->mipLevels() != 1;
}

unsigned KTXReader::width() const
{
    return d->pixelWidth();
}

unsigned KTXReader::height() const
{
    return d->pixelHeight();
}

unsigned KTXReader::depth() const
{
    return d->pixelDepth();
}

unsigned KTXReader::arraySize() const
{
    return d->arrayElements();
}

unsigned KTXReader::cubeFaces() const
{
    return d->faces();
}

unsigned KTXReader::mipmapLevels() const
{
    return d->mipLevels();
}

unsigned KTXReader::numMetadataEntries() const
{
    return unsigned(d->keys.size());
}

const char *KTXReader::rawKey(unsigned index) const
{
    // An empty pair has no bytes to point at.
    if (index >= unsigned(d->keys.size()) || d->pairSizes[int(index)] == 0)
        return nullptr;
    return d->keys[int(index)];
}

const char *KTXReader::rawValue(unsigned index) const
{
    if (index >= unsigned(d->keys.size()))
        return nullptr;
    const char *pair = d->keys[int(index)];
    const quint32 size = d->pairSizes[int(index)];
    if (size == 0)
        return nullptr;
    // The value starts after the first null: for the six bytes "ab", null, "xyz" the result points
    // at index 3. The last byte is left out of the search, so the returned pointer stays inside
    // the pair even when nothing follows the key.
    for (quint32 i = 0; i + 1 < size; ++i)
        if (pair[i] == '\0')
            return pair + i + 1;
    return pair + size - 1;
}

QString KTXReader::key(unsigned index) const
{
    const char *start = rawKey(index);
    if (!start)
        return QString();
    const char *end = d->keys[int(index)] + d->pairSizes[int(index)];
    // The length is capped at the end of the pair, because a key without a null would otherwise be
    // read into the bytes after it.
    return QString::fromUtf8(start, int(qstrnlen(start, uint(end - start))));
}

QString KTXReader::value(unsigned index) const
{
    const char *start = rawValue(index);
    if (!start)
        return QString();
    const char *end = d->keys[int(index)] + d->pairSizes[int(index)];
    if (start >= end)
        return QString();
    return QString::fromUtf8(start, int(qstrnlen(start, uint(end - start))));
}

bool KTXReader::planUploads(QVector<Upload> &uploads) const
{
    // The list is filled level by level, so after a false result it may hold the images accepted
    // before the failure. Use it only when the result is true.
    uploads.clear();
    if (!d->valid || isArrayTexture())
        return false;
    const bool cube = isCubeMapTexture();
    if (!(cube || is1DTexture() || is2DTexture() || is3DTexture()))
        return false;
    if (cube && d->pixelWidth() != d->pixelHeight())
        return false;
    const bool compressed = isCompressed();
    // Compressed images have no per-pixel size and are checked by their stated size alone. An
    // uncompressed format and type that pixelBytes() does not know is refused, since the bytes GL
    // would read could not be computed.
    const quint64 texelBytes = compressed ? 0 : pixelBytes(d->glFormat(), d->glType());
    if (!compressed && texelBytes == 0)
        return false;

    const quint64 fileSize = d->memory->size();
    quint64 at = kHeaderBytes + quint64(d->keyValueBytes());
    // Zero means that only the base image is stored and the rest are to be generated, so one level
    // is planned.
    const quint32 levels = d->mipLevels() == 0 ? 1 : d->mipLevels();
    // A file cannot hold more levels than a 32-bit size allows.
    if (levels > 33)
        return false;
    quint64 w = d->pixelWidth();
    // Unused dimensions are stored as 0 and raised to 1 here, so the size products and the h - 1
    // and z - 1 terms below hold for 1D and 2D images.
    quint64 h = qMax<quint64>(1, d->pixelHeight());
    quint64 z = qMax<quint64>(1, d->pixelDepth());
    const quint64 faces = cube ? 6 : 1;
    for (quint32 level = 0; level < levels; ++level) {
        if (at + 4 > fileSize)
            return false;
        uchar *word = d->memory->get(at, 4);
        if (!word)
            return false;
        const quint64 imageSize = readWord(word, d->reversed);
        d->memory->release(word);
        at += 4;
        const quint64 stride = round4(imageSize);
        // The INT_MAX test comes first: it keeps the 64-bit sum from wrapping and lets load() pass
        // sizes as int. Padding after the last face is not required: a cube level with a stated
        // size of 10 needs 5 * 12 + 10 = 70 bytes.
        if (imageSize > quint64(INT_MAX) || at + stride * (faces - 1) + imageSize > fileSize)
            return false;
        quint64 readSize = imageSize;
        if (!compressed) {
            // GL pads every row but the last to 4 bytes: a 1x1 level of a
            // 16-bit format reads 2 bytes.
            quint64 rowBytes = 0, planeBytes = 0, lastPlane = 0, texels = 0;
            // For 3x2 pixels of 3 bytes, a row is 9 bytes, padded to 12. A full plane is 24 bytes
            // and the last one 12 + 9 = 21. With a depth of 2 GL reads 24 + 21 = 45 bytes. An
            // overflow in any step rejects the file.
            if (__builtin_mul_overflow(w, texelBytes, &rowBytes)
                || __builtin_mul_overflow(round4(rowBytes), h, &planeBytes)
                || __builtin_mul_overflow(round4(rowBytes), h - 1, &lastPlane)
                || __builtin_add_overflow(lastPlane, rowBytes, &lastPlane)
                || __builtin_mul_overflow(planeBytes, z - 1, &texels)
                || __builtin_add_overflow(texels, lastPlane, &texels))
                return false;
            // GL derives what it reads from the dimensions, not from the stated size, so the
            // larger of the two has to fit in the file.
            readSize = qMax(readSize, texels);
            if (readSize > quint64(INT_MAX) || at + stride * (faces - 1) + readSize > fileSize)
                return false;
        }
        for (quint64 face = 0; face < faces; ++face) {
            Upload upload;
            upload.level = level;
            upload.face = unsigned(face);
            upload.offset = at + face * stride;
            upload.size = imageSize;
            upload.readSize = readSize;
            upload.width = unsigned(w);
            upload.height = unsigned(h);
            upload.depth = unsigned(z);
            uploads.append(upload);
        }
        at += faces * stride;
        // Each level halves the one before, rounding down and stopping at 1: 5x3, 2x1, 1x1.
        if (w > 1)
            w /= 2;
        if (h > 1)
            h /= 2;
        if (z > 1)
            z /= 2;
    }
    return true;
}

Texture *KTXReader::load(const TextureFileInfo &info)
{
    if (isArrayTexture()) {
        if (isCubeMapTexture())
            ZEL_LOG_WARNING("%s", "Cubemap arrays not supported yet, sorry!");
        else
            ZEL_LOG_WARNING("%s", "Array textures not supported yet, sorry!");
        return nullptr;
    }
    const quint64 start = kHeaderBytes + quint64(d->keyValueBytes());
    const quint64 fileSize = d->memory->size();
    if (start >= fileSize)
        return nullptr;
    uchar *data = d->memory->get(start, fileSize - start);
    if (!data)
        return nullptr;

    // Cube maps are tested first because their width and height would also match the 2D case.
    GLenum target = 0;
    if (isCubeMapTexture())
        target = GL_TEXTURE_CUBE_MAP;
    else if (is1DTexture())
        target = GL_TEXTURE_1D;
    else if (is2DTexture())
        target = GL_TEXTURE_2D;
    else if (is3DTexture())
        target = GL_TEXTURE_3D;

    const bool compressed = isCompressed();
    // Sizes the file states are checked before GL reads anything.
    QVector<Upload> uploads;
    bool success = planUploads(uploads);

    auto *texture = new Texture(nullptr);
    texture->setTarget(target);
    GLint alignment = 4;
    // Unpack alignment is context state shared with other uploads, so the caller's value is saved
    // here and restored on the way out, whether or not the load succeeded.
    zgl::glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Errors left by earlier work must not count against this file.
    while (zgl::glGetError() != GL_NO_ERROR) { }
    if (success) {
        AutoBinder binder(texture);
        success = binder.isBound();
        // Without the level range, GL's default maximum level would leave a texture with a
        // shortened mip chain incomplete for mipmapped filters. Three stored levels give a maximum
        // of 2. Zero is skipped, as generation needs the default range and 0 - 1 would wrap.
        const quint32 storedLevels = d->mipLevels();
        if (success && storedLevels != 0) {
            zgl::glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
            zgl::glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(storedLevels - 1));
        }
        // KTX pads uncompressed rows to 4 bytes, which is also the padding planUploads() assumed
        // when it computed readSize.
        zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const GLenum internalFormat = info.sRGB ? d->glInternalFormat() + 1 : d->glInternalFormat();
        texture->setSize(0, int(internalFormat), int(d->pixelWidth()), int(d->pixelHeight()), int(d->pixelDepth()));

        QByteArray swapped;
        const bool swap = d->reversed && (d->glTypeSize() == 2 || d->glTypeSize() == 4);
        for (int i = 0; success && i < uploads.size(); ++i) {
            const Upload &upload = uploads.at(i);
            // Upload offsets count from the start of the file, but data begins after the header
            // and metadata.
            const uchar *image = data + (upload.offset - start);
            if (swap) {
                // Swapping happens in a copy, leaving the mapped file bytes untouched. The copy
                // covers readSize, not just the stated size, because GL may read that far. It is
                // declared outside the loop body's scope, so it outlives the GL call.
                swapped = QByteArray(reinterpret_cast<const char *>(image), int(upload.readSize));
                uchar *p = reinterpret_cast<uchar *>(swapped.data());
                const quint64 element = d->glTypeSize();
                for (quint64 k = 0; k + element <= upload.readSize; k += element) {
                    if (element == 2) {
                        std::swap(p[k], p[k + 1]);
                    } else {
                        // Exchanging the outer and the inner bytes reverses the element: 1 2 3 4
                        // becomes 4 3 2 1.
                        std::swap(p[k], p[k + 3]);
                        std::swap(p[k + 1], p[k + 2]);
                    }
                }
                image = p;
            }
            const GLint level = GLint(upload.level);
            const GLsizei w = GLsizei(upload.width), h = GLsizei(upload.height), z = GLsizei(upload.depth);
            const GLsizei bytes = GLsizei(upload.size);
            if (target == GL_TEXTURE_CUBE_MAP) {
                // GL numbers the six face targets consecutively from positive X, in the order KTX
                // stores the faces.
                const GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X + upload.face;
                if (compressed)
                    zgl::glCompressedTexImage2D(face, level, internalFormat, w, h, 0, bytes, image);
                else
                    zgl::glTexImage2D(face, level, GLint(internalFormat), w, h, 0, d->glFormat(), d->glType(), image);
            } else if (target == GL_TEXTURE_1D) {
                if (compressed)
                    zgl::glCompressedTexImage1D(target, level, internalFormat, w, 0, bytes, image);
                else
                    zgl::glTexImage1D(target, level, GLint(internalFormat), w, 0, d->glFormat(), d->glType(), image);
            } else if (target == GL_TEXTURE_2D) {
                if (compressed)
                    zgl::glCompressedTexImage2D(target, level, internalFormat, w, h, 0, bytes, image);
                else
                    zgl::glTexImage2D(target, level, GLint(internalFormat), w, h, 0, d->glFormat(), d->glType(), image);
            } else {
                if (compressed)
                    zgl::glCompressedTexImage3D(target, level, internalFormat, w, h, z, 0, bytes, image);
                else
                    zgl::glTexImage3D(target, level, GLint(internalFormat), w, h, z, 0, d->glFormat(), d->glType(),
                                      image);
            }
        }
        // The error state was drained before the uploads, so an error found here comes from this
        // texture's calls. One check after the loop covers all images.
        if (success)
            success = zgl::glGetError() == GL_NO_ERROR;
        // Generation needs a valid base level, so it runs only after the upload has passed its
        // error check, and is then checked itself.
        if (success && storedLevels == 0) {
            zgl::glGenerateMipmap(target);
            success = zgl::glGetError() == GL_NO_ERROR;
            ZEL_LOG_WARNING("%s",
                            "Generating Mipmaps. For increased loading performance, include these in the .ktx file.");
        }
    }
    if (success && !info.keepAsStored) {
        RemapColorRange(texture, info.lowValue, info.highValue);
        FlipY(texture);
    }
    // The uploads are finished by now, so GL no longer needs these bytes. Failed loads pass
    // through here as well, which is why errors above clear the flag instead of returning.
    d->memory->release(data);
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    if (success)
        return texture;
    ZEL_LOG_WARNING("%s %s failed to load.", compressed ? "Compressed texture" : "Texture",
                    (d->name.isEmpty() ? QStringLiteral("<unnamed>") : d->name).toUtf8().constData());
    delete texture;
    return nullptr;
}

} // namespace Zel
} // namespace Oberline
