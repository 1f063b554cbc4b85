/*
 * Turns image files, memory blocks, QImages and colours into GL textures. Registered recognisers
 * are asked in turn whether they can read the data; the one that accepts returns a loader, which
 * is checked for validity, loads the texture and is then deleted. Files that no recogniser accepts
 * go through QImage instead, a path that memory blocks do not have. Recognisers have to be
 * registered before a load for their formats to be found.
 */
#include "gl/TextureIO.h"

#include "core/Assert.h"
#include "core/MemoryMappedFile.h"
#include "core/RawMemory.h"
#include "gl/ASTCReader.h"
#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/HDRReader.h"
#include "gl/KTXReader.h"
#include "gl/Texture.h"
#include "gl/TextureProcessing.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QVector>

namespace Oberline {
namespace Zel {

namespace {

struct Registry
{
    QVector<TextureRecogniser *> recognisers;
    QHash<QString, TextureRecogniser *> byName;
};

Registry &registry()
{
    // Recognisers live until the process ends.
    static Registry *instance = new Registry;
    return *instance;
}

QString shownName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("<unnamed>") : name;
}

// These formats hold 0xAARRGGBB in a 32-bit integer, which a little-endian machine stores as B, G,
// R, A: opaque red 0xFFFF0000 lies in memory as 00 00 FF FF.
bool isBgraInMemory(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

// Registration order decides who is asked first, and the first to accept wins. A refusal must
// leave the memory usable, since the next recogniser gets the same object.
TextureLoader *askAll(Memory *memory, const QString &name)
{
    for (TextureRecogniser *recogniser : qAsConst(registry().recognisers))
        if (TextureLoader *loader = recogniser->recognise(memory, name))
            return loader;
    return nullptr;
}

} // namespace

void RegisterTextureRecogniser(TextureRecogniser *recogniser, const QString &name)
{
    if (!recogniser)
        return;
    Registry &r = registry();
    // One recogniser may be registered under several names but is listed once. Registering a name
    // again redirects it, while the earlier recogniser stays in the list.
    if (!r.recognisers.contains(recogniser))
        r.recognisers.append(recogniser);
    if (!name.isEmpty())
        r.byName.insert(name.toLower(), recogniser);
}

void RegisterBuiltInTextureRecognisers()
{
    // Once per process: a retried GL initialisation must not list them twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterTextureRecogniser(new HDRRecogniser, QStringLiteral("hdr"));
    RegisterTextureRecogniser(new KTXRecogniser, QStringLiteral("ktx"));
    RegisterTextureRecogniser(new ASTCRecogniser, QStringLiteral("astc"));
}

// The suffix only decides who is asked first: photo.old.KTX goes to the reader registered as ktx.
// If that one refuses, or the suffix is unknown, askAll() still tries the whole list.
TextureLoader *IdentifyTextureFromFile(const QString &path)
{
    auto *memory = new MemoryMappedFile(path);
    TextureLoader *loader = nullptr;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (TextureRecogniser *preferred = registry().byName.value(suffix, nullptr))
        loader = preferred->recognise(memory, path);
    if (!loader)
        loader = askAll(memory, path);
    // With a loader the memory belongs to it; without one nobody else would free it.
    if (!loader)
        delete memory;
    return loader;
}

TextureLoader *IdentifyTextureFromMemory(unsigned char *data, quint64 size, const QString &name)
{
    auto *memory = new RawMemory(data, size);
    TextureLoader *loader = askAll(memory, name);
    if (!loader)
        delete memory;
    return loader;
}

Texture *LoadTextureFromFile(const QString &path, const TextureFileInfo &info)
{
    if (!QFileInfo(path).isFile()) {
        ZEL_LOG_WARNING("File %s not found", path.toUtf8().constData());
        return nullptr;
    }
    QElapsedTimer timer;
    timer.start();
    TextureLoader *loader = IdentifyTextureFromFile(path);
    Texture *texture = nullptr;
    // A recognised but invalid file ends in null; only an unrecognised one falls through to
    // QImage.
    if (loader && !loader->valid()) {
        qDebug("Data appears invalid for texture file '%s'", path.toUtf8().constData());
    } else {
        texture = loader ? loader->load(info) : LoadTextureFromQImageFile(path, info);
        if (texture)
            qDebug("Texture %s loaded in %lld ms", path.toUtf8().constData(), static_cast<long long>(timer.elapsed()));
    }
    // Null after the QImage route, which delete accepts.
    delete loader;
    return texture;
}

Texture *LoadTextureFromMemory(unsigned char *data, quint64 size, const TextureFileInfo &info, const QString &name)
{
    const QByteArray shown = shownName(name).toUtf8();
    QElapsedTimer timer;
    timer.start();
    TextureLoader *loader = IdentifyTextureFromMemory(data, size, name);
    if (!loader) {
        qDebug("Unable to recognise the file format for texture data '%s'", shown.constData());
        return nullptr;
    }
    if (!loader->valid()) {
        qDebug("Data appears invalid for texture data '%s'", shown.constData());
        delete loader;
        return nullptr;
    }
    Texture *texture = loader->load(info);
    delete loader;
    if (texture)
        qDebug("Texture %s loaded in %lld ms", shown.constData(), static_cast<long long>(timer.elapsed()));
    return texture;
}

Texture *LoadTextureFromQImageFile(const QString &path, const TextureFileInfo &info)
{
    QImage image;
    if (!image.load(path)) {
        ZEL_LOG_WARNING("Failed to load %s", path.toUtf8().constData());
        return nullptr;
    }
    // Texture row 0 is the picture's bottom row.
    image = image.mirrored(false, true);
    if (!isBgraInMemory(image.format()))
        image = image.convertToFormat(QImage::Format_ARGB32);
    return QImageToTexture(image, false, info);
}

// For asRG16F each 32-bit pixel is taken as two packed half floats, so an image that already has
// 32 bits per pixel is uploaded bit for bit, and info.sRGB is ignored.
Texture *QImageToTexture(const QImage &source, bool asRG16F, const TextureFileInfo &info)
{
    QImage image = source;
    // The upload reads the bytes as B, G, R, A: 32-bit formats in another byte
    // order (RGBA8888 and the like) would come out with red and blue swapped.
    if (asRG16F ? image.depth() != 32 : !isBgraInMemory(image.format()))
        image = image.convertToFormat(QImage::Format_ARGB32);
    auto *texture = new Texture(nullptr);
    texture->setTarget(GL_TEXTURE_2D);
    GLint alignment = 4;
    {
        AutoBinder binder(texture);
        zgl::glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Limits sampling to levels 0 to 4, so a 256x256 image is never read below 16x16.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4);
        GLint internalFormat = GL_RGBA;
        GLenum format = GL_BGRA;
        GLenum type = GL_UNSIGNED_BYTE;
        if (asRG16F) {
            ZEL_LOG_DEBUG("%s", "Loading image as GL_RG16F...");
            internalFormat = GL_RG16F;
            format = GL_RG;
            type = GL_HALF_FLOAT;
        } else if (info.sRGB) {
            internalFormat = GL_SRGB8_ALPHA8;
        }
        texture->setSize(0, internalFormat, image.width(), image.height(), 1);
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, image.width(), image.height(), 0, format, type,
                          image.constBits());
        // Builds the smaller levels from level 0, so it has to follow the upload.
        zgl::glGenerateMipmap(GL_TEXTURE_2D);
    }
    // The binder's scope has ended here, while the unpack alignment is still 1 and is restored
    // only after the remapping.
    RemapColorRange(texture, info.lowValue, info.highValue);
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
}

// Goes through the general image path, then overrides its mipmapped filter. Filters are stored in
// the texture object, so a second short binding is enough to change them.
Texture *MakeColorTexture(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(color);
    Texture *texture = QImageToTexture(image, false, TextureFileInfo());
    // One texel: every filter gives that texel, and a software rasteriser samples
    // nearest without the level and weight arithmetic of the mipmapped filter.
    AutoBinder binder(texture);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

} // namespace Zel
} // namespace Oberline
