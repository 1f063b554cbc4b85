/*
 * Implements a texture handle whose pixels can live in GPU storage, in a RAM copy or in a paging
 * file, and keeps GPU use under a shared budget. bind() and unbind() take and give back a GPU
 * lock; the first lock files the data in the locked list, the last unlock in the evictable list.
 * ensureMemoryLimitsFullfiled() picks its victims from the evictable list and relocates them until
 * resident plus reserved bytes fall below the limit. Updates, read-backs and sampling therefore
 * depend on whether the data is relocated. Methods call one another while holding the data's
 * mutex, so it has to be recursive.
 */
#include "renderer/opengl/Texture.h"

#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/TextureGlobals.h"
#include "renderer/opengl/TextureServices.h"
#include "renderer/opengl/utils/TextureMemory.h"

#include "base/Logging.h"
#include "model/base/MemoryManager.h"

#include <QSet>
#include <QSettings>
#include <QVector>
#include <qfloat16.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace OpenGL {

namespace {

// The logger is fetched on the first call, so no other static object has to exist before it, and
// C++ makes that first call thread-safe.
const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("OpenGL.Texture");
    return instance;
}

GLuint generateTextureName()
{
    // Stays 0 when there are no GL functions to call. GL never generates 0 as a texture name, and
    // binding 0 unbinds.
    GLuint name = 0;
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        gl->glGenTextures(1, &name);
    return name;
}

// The neutral answer of samplePixel where there is no pixel to read.
QColor neutralSample()
{
    QColor color;
    color.setRgbF(0.0, 0.0, 0.0, 1.0);
    return color;
}

// Turns one stored channel into a float. index counts channels, not bytes. Integer types are
// normalised, so a byte of 255 gives 1.0 and one of 51 gives 0.2; half floats come back as stored
// and may lie outside 0 to 1. Other types give 0.
float channelValue(const unsigned char *bytes, int index, GLenum type)
{
    switch (type) {
    case GL_UNSIGNED_BYTE:
        return float(bytes[index]) / 255.0f;
    case GL_UNSIGNED_SHORT: {
        quint16 value = 0;
        // Copied bytewise because the pixel address need not be aligned for a 16-bit read.
        std::memcpy(&value, bytes + index * 2, 2);
        return float(value) / 65535.0f;
    }
    case GL_HALF_FLOAT: {
        qfloat16 value;
        std::memcpy(&value, bytes + index * 2, 2);
        return float(value);
    }
    default:
        return 0.0f;
    }
}

// Builds a 1 by 1 texture. The GL_LINEAR filter reads level 0 alone, so the texture is complete
// without mipmaps. The callers hold the list mutex, which bind() and unbind() take again.
Texture makeSolidTexture(const char *name, unsigned char red, unsigned char green, unsigned char blue,
                         unsigned char alpha)
{
    Texture texture(QString::fromLatin1(name), 1, 1);
    const unsigned char pixel[4] = {red, green, blue, alpha};
    texture.bind(0, GL_LINEAR);
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    texture.unbind(0, false);
    return texture;
}

} // namespace

using detail::textureGlobals;

void initTextureInspector()
{
}

Texture::Texture(TextureData *newData)
    : data(newData)
{
}

Texture::Texture(const QString &name, int width)
    : Texture(new TextureData(name, generateTextureName(), GL_TEXTURE_1D, width, 1, 1, GL_RGBA, 0))
{
}

Texture::Texture(const QString &name, int width, int height)
    : Texture(new TextureData(name, generateTextureName(), GL_TEXTURE_2D, width, height, 1, GL_RGBA, 0))
{
}

Texture::Texture(const QString &name, int width, int height, int depth, GLenum internalFormat, GLenum type)
    : Texture(new TextureData(name, generateTextureName(), GL_TEXTURE_2D, width, height, depth, internalFormat, type))
{
}

// Creates and uploads in one step. It binds through GL directly and takes no GPU lock, so the
// residency list has to be set here and not by unlockInGpu().
Texture::Texture(const QString &name, const QImage &image, bool finish, GLenum internalFormat)
    : Texture(new TextureData(name, generateTextureName(), GL_TEXTURE_2D, image.width(), image.height(), 1,
                              internalFormat, 0))
{
    TextureData &d = *data;
    {
        QMutexLocker locker(&d.mutex);
        GLenum format = GL_RGBA;
        // A 16-bit picture goes up as it is: eight bits of linear colour merge the darks.
        const bool deep
            = image.format() == QImage::Format_RGBA64 || image.format() == QImage::Format_RGBA64_Premultiplied;
        // GL takes the first row as the bottom one, so the deep picture is flipped here. format
        // keeps its GL_RGBA on this path; on the other, imageForUpload() may change it.
        const QImage pixels = deep ? image.mirrored(false, true) : detail::imageForUpload(image, format);
        d.format = format;
        if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
            gl->glBindTexture(GL_TEXTURE_2D, d.textureId);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GLint(d.internalFormat), pixels.width(), pixels.height(), 0, d.format,
                             deep ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE,
                             pixels.isNull() ? nullptr : pixels.constBits());
            gl->glBindTexture(GL_TEXTURE_2D, 0);
            if (finish)
                gl->glFinish();
        }
        detail::TextureGlobals &globals = textureGlobals();
        QMutexLocker listLocker(&globals.listMutex);
        // Nothing has locked the new data yet, so it can be evicted from the start.
        d.appendToResidencyList(globals.evictableTextures);
    }
    // Runs after both locks are released. The new texture already counts as a candidate here, so
    // under a tight budget it may be relocated itself.
    ensureMemoryLimitsFullfiled();
}

Texture::~Texture() = default;

// Points this handle at the other's data. No pixels are copied, so an update through either handle
// is seen by both.
Texture &Texture::operator=(const Texture &other)
{
    if (data != other.data)
        data = other.data;
    return *this;
}

int Texture::width() const
{
    if (!data)
        return 0;
    QMutexLocker locker(&data->mutex);
    return data->width;
}

int Texture::height() const
{
    if (!data)
        return 0;
    QMutexLocker locker(&data->mutex);
    return data->height;
}

// Both numbers are read under one lock. Calling width() and then height() could straddle an
// update() on another thread and pair an old width with a new height.
QSize Texture::size() const
{
    if (!data)
        return QSize();
    QMutexLocker locker(&data->mutex);
    return QSize(data->width, data->height);
}

// An empty handle answers width(), height() and size(), but this and the following accessors go
// straight to data and need a handle that is not null.
QString Texture::name() const
{
    return data->textureName;
}

int Texture::bytesPerPixel() const
{
    QMutexLocker locker(&data->mutex);
    return data->bytesPerPixel;
}

int Texture::depth() const
{
    QMutexLocker locker(&data->mutex);
    return data->depth;
}

unsigned Texture::format() const
{
    QMutexLocker locker(&data->mutex);
    return data->format;
}

unsigned Texture::type() const
{
    QMutexLocker locker(&data->mutex);
    return data->type;
}

unsigned Texture::target() const
{
    return data->textureTarget;
}

// Read without the mutex, like the name and the target: the updates here replace pixels and sizes
// but leave these three alone.
unsigned Texture::textureID() const
{
    return data->textureId;
}

QRect Texture::dataWindow() const
{
    QMutexLocker locker(&data->mutex);
    return data->dataWindow;
}

quint64 Texture::memoryFootprintLevel0() const
{
    QMutexLocker locker(&data->mutex);
    return data->memoryFootprintLevel0();
}

quint64 Texture::memoryFootprintTotal() const
{
    QMutexLocker locker(&data->mutex);
    return data->memoryFootprintTotal();
}

bool Texture::hasMipmap() const
{
    return data->hasMipmap();
}

MipmapState Texture::mipmapState() const
{
    return data->mipmapState();
}

void Texture::generateMipmap() const
{
    data->scheduleMipmapGeneration();
}

void Texture::invalidateMipmap() const
{
    data->invalidateMipmap();
}

void Texture::ensureBestQuality() const
{
    data->ensureBestQuality();
}

// Makes the texture current on the given unit and takes one GPU lock, which the matching unbind()
// gives back. A bind() without its unbind() keeps the texture in the locked list, out of reach of
// eviction.
void Texture::bind(int unit, GLenum filter) const
{
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    logTextureStatistics(log4cplus::TRACE_LOG_LEVEL, "  bind", &d);
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
        gl->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        gl->glBindTexture(d.textureTarget, d.textureId);
        // Filters are part of the texture's own GL state, so the last bind() decides them for
        // later use too.
        gl->glTexParameteri(d.textureTarget, GL_TEXTURE_MAG_FILTER, GLint(filter));
        gl->glTexParameteri(d.textureTarget, GL_TEXTURE_MIN_FILTER, GLint(filter));
    }
    lockInGpu();
}

// dataChanged has to be true when the texture was rendered into, or the RAM copy and the paging
// file would go on answering with the old pixels.
void Texture::unbind(int unit, bool dataChanged) const
{
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
        gl->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        gl->glBindTexture(d.textureTarget, 0);
    }
    unlockInGpu(dataChanged);
    logTextureStatistics(log4cplus::TRACE_LOG_LEVEL, "unbind", &d);
}

// Brings the pixels back to the GPU if needed and counts one more user. Locks nest: the data
// changes lists at the first lock and again at the last unlock.
void Texture::lockInGpu() const
{
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    logTextureStatistics(log4cplus::TRACE_LOG_LEVEL, "  lock", &d);
    detail::TextureGlobals &globals = textureGlobals();
    if (d.relocated) {
        // Counted while other textures make room for this one.
        const quint64 needed = d.memoryFootprintTotal();
        // With a budget of 100, 90 resident and 20 needed, the reservation makes enforcement go on
        // until fewer than 80 are resident. It is taken back before the move.
        globals.gpuReservedBytes += needed;
        ensureMemoryLimitsFullfiled(globals.gpuBudgetBytes.load());
        detail::subtractSaturating(globals.gpuReservedBytes, needed);
        d.relocateToGpu();
    }
    if (d.gpuLockCount == 0) {
        QMutexLocker listLocker(&globals.listMutex);
        d.appendToResidencyList(globals.lockedTextures);
    }
    ++d.gpuLockCount;
}

void Texture::unlockInGpu(bool dataChanged) const
{
    TextureData &d = *data;
    std::unique_lock<QMutex> locker(d.mutex);
    // An unlock without a lock is logged and dropped. Letting the count go negative would make a
    // later lockInGpu() miss the zero that moves the data to the locked list.
    if (d.gpuLockCount <= 0) {
        LOG4CPLUS_WARN(logger(), "OpenGL::Texture::unlockInGpu: " << d.textureName << " is not locked");
        return;
    }
    --d.gpuLockCount;
    if (dataChanged) {
        // Neither copy matches what was rendered into the GPU storage.
        d.dropRamCopy();
        d.dropSwapFile();
    }
    if (d.gpuLockCount == 0) {
        detail::TextureGlobals &globals = textureGlobals();
        {
            QMutexLocker listLocker(&globals.listMutex);
            // A relocated texture has no GPU pixels worth evicting, so it belongs to neither list.
            if (d.relocated)
                d.leaveResidencyList();
            else
                d.appendToResidencyList(globals.evictableTextures);
        }
        d.updateFootprintIfNeeded();
        logTextureStatistics(log4cplus::TRACE_LOG_LEVEL, "unlock", &d);
        // Enforcement tries other textures' mutexes; it runs without this one.
        locker.unlock();
        ensureMemoryLimitsFullfiled(globals.gpuBudgetBytes.load());
        return;
    }
    d.updateFootprintIfNeeded();
    logTextureStatistics(log4cplus::TRACE_LOG_LEVEL, "unlock", &d);
}

// Replaces the whole picture, size and format included. If the texture is relocated, the new
// pixels go to the RAM copy alone and no GL call is made; otherwise the RAM copy and the GPU
// storage are both filled.
void Texture::update(const QImage &image, bool finish)
{
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    d.dropRamCopy();
    d.dropSwapFile();
    // Ready serves as a marker during the upload: a mipmap was in use, so a new one is scheduled
    // once level 0 holds the new pixels. With None at the start nothing is scheduled.
    if (d.mipmapStateValue != MipmapStateNone) {
        d.cancelMipmapGeneration();
        d.mipmapStateValue = MipmapStateReady;
    }
    // Remembered because it decides twice: whether to lock and upload, and whether there is a lock
    // to give back at the end.
    const bool wasRelocated = d.relocated;
    d.width = image.width();
    d.height = image.height();
    d.bytesPerPixel = 4;
    d.depth = 1;
    d.internalFormat = GL_RGBA;
    d.type = GL_UNSIGNED_BYTE;
    d.dataWindow = QRect(0, 0, d.width, d.height);

    GLenum format = GL_RGBA;
    const QImage pixels = detail::imageForUpload(image, format);
    d.format = format;
    if (!pixels.isNull())
        d.setRamCopy(QByteArray(reinterpret_cast<const char *>(pixels.constBits()), int(pixels.sizeInBytes())));

    if (!wasRelocated) {
        // This extra lock spans the whole update. Without it, the unbind() below would bring the
        // count to zero and make the data evictable before its mipmap and footprint are brought up
        // to date.
        lockInGpu();
        bind(0, GL_LINEAR);
        if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, d.width, d.height, 0, d.format, GL_UNSIGNED_BYTE,
                             pixels.isNull() ? nullptr : pixels.constBits());
            unbind(0, false);
            if (finish)
                gl->glFinish();
        } else {
            unbind(0, false);
        }
        if (d.mipmapStateValue == MipmapStateReady) {
            d.mipmapStateValue = MipmapStateNone;
            d.scheduleMipmapGeneration();
        }
    }
    d.updateMemoryFootprint();
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "U", &d);
    if (!wasRelocated)
        unlockInGpu(false);
}

// Replaces one rectangle. The image is the patch itself, not the whole picture: its pixels are
// read from its first row on and have to cover rect's width and height.
void Texture::update(const QImage &image, const QRect &rect, bool finish)
{
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    GLenum format = GL_RGBA;
    const QImage pixels = detail::imageForUpload(image, format);
    if (d.mipmapStateValue != MipmapStateNone) {
        d.cancelMipmapGeneration();
        d.mipmapStateValue = MipmapStateReady;
    }
    // A partial upload needs the surrounding pixels in GPU storage, so a relocated texture is
    // brought back first, unlike in the full updates.
    lockInGpu();
    bind(0, GL_LINEAR);
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    // QRect::bottom() is the last row inside, hence the extra 1. In a texture 100 high, a rect
    // with top 10 and height 20 has bottom 29 and starts at GL row 100 - 29 - 1 = 70.
    if (gl && !pixels.isNull())
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left(), d.height - rect.bottom() - 1, rect.width(), rect.height(),
                            format, GL_UNSIGNED_BYTE, pixels.constBits());
    // The GPU now holds the newest pixels, so passing true drops the RAM copy and the paging file.
    unbind(0, true);
    if (gl && finish)
        gl->glFinish();
    if (d.mipmapStateValue == MipmapStateReady) {
        d.mipmapStateValue = MipmapStateNone;
        d.scheduleMipmapGeneration();
    }
    d.updateMemoryFootprint();
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "U", &d);
    unlockInGpu(false);
}

// Takes raw pixels in the texture's present format and type, sized by the data window rather than
// by width and height. rowLength is in pixels, and 0 means the rows follow one another without
// gaps.
void Texture::update(const unsigned char *pixels, unsigned int rowLength, bool finish)
{
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    if (d.mipmapStateValue != MipmapStateNone) {
        d.cancelMipmapGeneration();
        d.mipmapStateValue = MipmapStateReady;
    }
    const bool wasRelocated = d.relocated;
    d.dropRamCopy();
    d.dropSwapFile();

    const quint64 windowWidth = quint64(qMax(0, d.dataWindow.width()));
    const quint64 windowHeight = quint64(qMax(0, d.dataWindow.height()));
    const quint64 rowBytes = windowWidth * quint64(d.bytesPerPixel);
    const quint64 totalBytes = rowBytes * windowHeight;
    // QByteArray sizes are int here, so a larger picture gets no RAM copy. The sizes are computed
    // in 64 bits so that the comparison itself does not overflow.
    if (pixels && totalBytes > 0 && totalBytes <= quint64(INT_MAX) - 64u) {
        QByteArray copy(int(totalBytes), Qt::Uninitialized);
        // Padded rows are packed in the copy. With a window 100 wide, 4 bytes per pixel and a
        // rowLength of 128, 400 bytes are taken from every 512.
        if (rowLength != 0 && rowLength != windowWidth) {
            const quint64 sourceStride = quint64(rowLength) * quint64(d.bytesPerPixel);
            for (quint64 row = 0; row < windowHeight; ++row)
                std::memcpy(copy.data() + row * rowBytes, pixels + row * sourceStride, size_t(rowBytes));
        } else {
            std::memcpy(copy.data(), pixels, size_t(totalBytes));
        }
        d.setRamCopy(copy);
    }

    if (!wasRelocated) {
        lockInGpu();
        bind(0, GL_LINEAR);
        QOpenGLFunctions_3_2_Core *gl = glFunctions();
        if (gl) {
            // GL's default alignment of 4 would expect padding after rows such as 3 RGB pixels,
            // which are 9 bytes long.
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowLength));
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GLint(d.internalFormat), d.dataWindow.width(), d.dataWindow.height(), 0,
                             d.format, d.type, pixels);
        }
        d.mipmapStateValue = MipmapStateNone;
        if (gl) {
            // Unpack settings belong to the context, not to the texture, so GL's defaults are put
            // back for later uploads.
            gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        }
        unbind(0, false);
        if (gl && finish)
            gl->glFinish();
    }
    d.updateMemoryFootprint();
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "U", &d);
    if (!wasRelocated)
        unlockInGpu(false);
}

// Returns the picture top row first, from the RAM copy when that holds 8-bit channels and from the
// GPU otherwise. The premultiplied flag picks the label of the image format; the colour values are
// not converted. An empty handle or a failed read gives a null image.
QImage Texture::toImage(bool premultiplied) const
{
    if (!data)
        return QImage();
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    // Eight bytes per pixel is the size of two 32-bit images, and the flip further down does hold
    // two for a moment.
    const Hueloom::ReserveRam reservation(d, qint64(d.height) * qint64(d.width) * 8);

    // A paged-out texture holds its pixels only in its paging file; its GPU
    // storage is a single pixel.
    const bool readBack = d.relocated && d.ramData.isEmpty();
    if (d.relocated)
        d.loadDataToRam(false);
    const QByteArray bytes = d.ramData;
    // The copy read back is the memory manager's to count, and to page out
    // again at once when it is over its budget: this read keeps its bytes.
    if (readBack && !bytes.isEmpty())
        d.updateMemoryFootprint();
    const QImage::Format imageFormat = premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
    QImage image(d.width, d.height, imageFormat);
    if (image.isNull()) {
        d.updateFootprintIfNeeded();
        return image;
    }
    if (!bytes.isEmpty() && d.type == GL_UNSIGNED_BYTE) {
        // The smaller size limits the copy, so neither a short RAM copy nor a short image is
        // overrun.
        const qsizetype count = qMin<qsizetype>(image.sizeInBytes(), bytes.size());
        std::memcpy(image.bits(), bytes.constData(), size_t(count));
        if (d.format != GL_BGRA) {
            // RGBA bytes: exchange red and blue to reach the 32-bit ARGB layout.
            for (int y = 0; y < image.height(); ++y) {
                uchar *line = image.scanLine(y);
                for (int x = 0; x < image.width(); ++x)
                    std::swap(line[x * 4], line[x * 4 + 2]);
            }
        }
        // The stored rows run from the bottom up, QImage's from the top down.
        image = image.mirrored(false, true);
    } else if (d.relocated) {
        // Relocated pixels that are missing or not 8-bit cannot be fetched from the GPU either,
        // because the storage there no longer holds the picture.
        LOG4CPLUS_ERROR(logger(), "OpenGL::Texture::toImage: the pixels of " << d.textureName << " cannot be read");
        d.updateFootprintIfNeeded();
        return QImage();
    } else {
        bind(0, GL_LINEAR);
        if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl->glGetTexImage(d.textureTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
        }
        unbind(0, false);
        image = image.mirrored(false, true);
    }
    d.updateFootprintIfNeeded();
    return image;
}

// Reads one pixel, with y counted from the top. An empty handle gives an invalid colour, a
// position outside the texture opaque black. With premultiplied set, the stored colour is divided
// by its alpha, so the result is straight colour.
QColor Texture::samplePixel(int x, int y, bool premultiplied) const
{
    if (!data)
        return QColor();
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    if (x < 0 || y < 0 || x >= d.width || y >= d.height)
        return neutralSample();

    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // With a RAM copy at hand, or with the pixels moved off the GPU, the value comes from memory
    // and no framebuffer is needed.
    if (!d.ramData.isEmpty() || d.relocated) {
        const bool readBack = d.ramData.isEmpty();
        d.loadDataToRam(false);
        const QByteArray bytes = d.ramData;
        if (readBack && !bytes.isEmpty())
            d.updateMemoryFootprint();
        // Rows are stored bottom first. In a texture 4 wide and 3 high with 4 bytes per pixel, x 1
        // and y 0 lie at (4 * 2 + 1) * 4 = 36.
        const quint64 offset = (quint64(d.width) * quint64(d.height - y - 1) + quint64(x)) * quint64(d.bytesPerPixel);
        if (offset + quint64(d.bytesPerPixel) > quint64(bytes.size())) {
            d.updateFootprintIfNeeded();
            return neutralSample();
        }
        const unsigned char *pixel = reinterpret_cast<const unsigned char *>(bytes.constData()) + offset;
        int count = 4;
        if (d.format == GL_RED)
            count = 1;
        else if (d.format == GL_RG)
            count = 2;
        else if (d.format == GL_RGB)
            count = 3;
        // The channel width follows from the pixel size: 8 bytes in four channels make 2 bytes
        // each. Channels the format lacks keep their starting values, 0 for colour and 1 for
        // alpha.
        const int channelSize = d.bytesPerPixel / count;
        for (int i = 0; i < count && channelSize > 0; ++i)
            channels[i] = channelValue(pixel + i * channelSize, 0, d.type);
        if (d.format == GL_BGRA)
            std::swap(channels[0], channels[2]);
    } else if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
        GLuint framebuffer = 0;
        gl->glGenFramebuffers(1, &framebuffer);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        bind(0, GL_LINEAR);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.textureId, 0);
        gl->glReadPixels(x, d.height - y - 1, 1, 1, GL_RGBA, GL_FLOAT, channels);
        unbind(0, false);
        // Framebuffer 0 is bound afterwards whatever was bound before, so a caller drawing into
        // its own framebuffer has to bind it again.
        gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl->glDeleteFramebuffers(1, &framebuffer);
    }
    // A stored 0.25 at alpha 0.5 becomes 0.5. Below the threshold the division would blow up
    // rounding noise, so the colour stays as it is.
    if (premultiplied && channels[3] >= 0.0001f) {
        for (int i = 0; i < 3; ++i)
            channels[i] /= channels[3];
    }
    QColor color;
    // Half-float channels and the division above can leave 0 to 1, the range QColor expects from
    // setRgbF().
    color.setRgbF(qBound(0.0, double(channels[0]), 1.0), qBound(0.0, double(channels[1]), 1.0),
                  qBound(0.0, double(channels[2]), 1.0), qBound(0.0, double(channels[3]), 1.0));
    d.updateFootprintIfNeeded();
    return color;
}

// Changes the rectangle and the accounting, not the GL storage. The raw-pixel update() takes its
// upload size from it, so a new window is set before that call.
void Texture::setDataWindow(const QRect &rect)
{
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    d.dataWindow = rect;
    d.updateMemoryFootprint();
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "DW", &d);
}

// Maps coordinates over the full texture to coordinates over the data window. QMatrix4x4
// multiplies on the right, so the translation acts first: with width 200 and a window at x 50, 100
// wide, 0.25 becomes 0 and 0.75 becomes 1.
QMatrix4x4 Texture::dataWindowMatrix() const
{
    TextureData &d = *data;
    QMutexLocker locker(&d.mutex);
    QMatrix4x4 matrix;
    // An empty size would mean dividing by zero, so the identity is returned.
    if (d.width <= 0 || d.height <= 0 || d.dataWindow.width() <= 0 || d.dataWindow.height() <= 0)
        return matrix;
    matrix.scale(float(d.width) / float(d.dataWindow.width()), float(d.height) / float(d.dataWindow.height()));
    matrix.translate(-float(d.dataWindow.x()) / float(d.width), -float(d.dataWindow.y()) / float(d.height));
    return matrix;
}

Texture Texture::scale(quint16 width, quint16 height, bool premultiplied)
{
    // At equal size the result shares this texture's data, so updating one changes the other.
    // this-> is needed because the parameters hide the methods.
    if (int(width) == this->width() && int(height) == this->height())
        return *this;
    return detail::scaleTexture(*this, width, height, premultiplied);
}

Texture Texture::WhiteTexture()
{
    detail::TextureGlobals &globals = textureGlobals();
    // Held while the texture is made, so two threads asking at once get the same one. Making it
    // takes this mutex again inside lockInGpu(), so the list mutex has to be recursive as well.
    QMutexLocker locker(&globals.listMutex);
    if (globals.whiteTexture.isNull())
        globals.whiteTexture = makeSolidTexture("White", 255, 255, 255, 255);
    return globals.whiteTexture;
}

Texture Texture::BlackTexture()
{
    detail::TextureGlobals &globals = textureGlobals();
    QMutexLocker locker(&globals.listMutex);
    if (globals.blackTexture.isNull())
        globals.blackTexture = makeSolidTexture("Black", 0, 0, 0, 255);
    return globals.blackTexture;
}

Texture Texture::TransparentTexture()
{
    detail::TextureGlobals &globals = textureGlobals();
    QMutexLocker locker(&globals.listMutex);
    if (globals.transparentTexture.isNull())
        globals.transparentTexture = makeSolidTexture("Transparent", 0, 0, 0, 0);
    return globals.transparentTexture;
}

Texture Texture::LoadingTexture()
{
    detail::TextureGlobals &globals = textureGlobals();
    QMutexLocker locker(&globals.listMutex);
    if (globals.loadingTexture.isNull()) {
        const QImage image(QStringLiteral("icons:Loading.png"));
        if (image.isNull())
            LOG4CPLUS_WARN(logger(), "OpenGL::Texture::LoadingTexture: icons:Loading.png cannot be read");
        // Stored even when the picture could not be read, so the file is not tried again and the
        // warning is not repeated on each call.
        globals.loadingTexture = Texture(QStringLiteral("Loading"), image, true);
    }
    return globals.loadingTexture;
}

// Leaves null handles behind, so a later call to one of the getters above builds its texture anew.
void Texture::ReleaseStaticTextures()
{
    detail::TextureGlobals &globals = textureGlobals();
    QMutexLocker locker(&globals.listMutex);
    globals.whiteTexture = Texture();
    globals.blackTexture = Texture();
    globals.transparentTexture = Texture();
    globals.loadingTexture = Texture();
}

void Texture::ListTextures()
{
    detail::TextureGlobals &globals = textureGlobals();
    QMutexLocker locker(&globals.listMutex);
    for (TextureData *entry : globals.allTextureData)
        logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "Dangling texture", entry);
}

void Texture::ReleaseDanglingTextures()
{
    detail::TextureGlobals &globals = textureGlobals();
    QMutexLocker locker(&globals.listMutex);
    // Iterates over a copy, because deleting an entry may change the list being walked.
    const QList<TextureData *> entries = globals.allTextureData;
    for (TextureData *entry : entries) {
        logTextureStatistics(log4cplus::WARN_LOG_LEVEL, "Dangling texture", entry);
        // A data that somebody still holds stays alive for its holder; only
        // one that nobody references (and nobody is destroying) goes here.
        if (entry->numReferences() == 0 && !entry->isBeingDestroyed())
            delete entry;
    }
}

// Turns a GL read-back into QImage order within the image itself. Images that are not 32 bits deep
// are left untouched. Alpha survives when both flags are set; otherwise the converted pixels
// become opaque.
void Texture::convertFromGLImage(QImage &image, int width, int height, bool alphaFormat, bool includeAlpha)
{
    if (image.depth() != 32)
        return;
    const int rows = qMin(height, image.height());
    const int columns = qMin(width, image.width());
    const quint32 opaque = alphaFormat && includeAlpha ? 0u : 0xff000000u;
    const size_t rowBytes = size_t(image.bytesPerLine());
    // A row from another: red and blue exchanged in the first `columns`
    // pixels of the first `rows` rows read, the rest as it was.
    const auto convertRow = [&](uchar *to, const uchar *from, int fromRow) {
        // memcpy() must not be given overlapping ranges, so the middle row, which is its own
        // source, skips it.
        if (to != from)
            std::memcpy(to, from, rowBytes);
        if (fromRow >= rows)
            return;
        auto *line = reinterpret_cast<quint32 *>(to);
        for (int x = 0; x < columns; ++x) {
            const quint32 pixel = line[x];
            // Green and alpha stay, the outer colour bytes trade places: 0x11223344 becomes
            // 0x11443322, or 0xff443322 when made opaque.
            line[x] = (pixel & 0xff00ff00u) | ((pixel & 0xffu) << 16) | ((pixel >> 16) & 0xffu) | opaque;
        }
    };
    // Converted and turned top row first in one pass, in place: a read-back
    // is several megabytes, and a mirrored copy would allocate and fill
    // another image for each.
    std::vector<uchar> spare(rowBytes);
    for (int top = 0, bottom = image.height() - 1; top <= bottom; ++top, --bottom) {
        uchar *upper = image.scanLine(top);
        uchar *lower = image.scanLine(bottom);
        // An odd number of rows leaves one in the middle with no partner; of three rows, 0 and 2
        // trade places and 1 is converted where it is.
        if (upper == lower) {
            convertRow(upper, upper, top);
            continue;
        }
        // The upper row is saved first, since the next call overwrites it with the lower one.
        std::memcpy(spare.data(), upper, rowBytes);
        convertRow(upper, lower, bottom);
        convertRow(lower, spare.data(), top);
    }
}

quint64 Texture::reservedGpuMemory()
{
    return textureGlobals().gpuReservedBytes.load();
}

// Counts memory held outside the textures against the same budget, which may evict textures at
// once. The caller gives the same number of bytes back through releaseGpuMemory().
void Texture::reserveGpuMemory(quint64 bytes)
{
    detail::TextureGlobals &globals = textureGlobals();
    globals.gpuReservedBytes += bytes;
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "reserveGpuMemory", nullptr);
    ensureMemoryLimitsFullfiled(globals.gpuBudgetBytes.load());
}

void Texture::releaseGpuMemory(quint64 bytes)
{
    // Saturating, since the counter is unsigned: releasing more than was reserved would otherwise
    // wrap round to a huge value and push textures out of the GPU.
    detail::subtractSaturating(textureGlobals().gpuReservedBytes, bytes);
    logTextureStatistics(log4cplus::DEBUG_LOG_LEVEL, "releaseGpuMemory", nullptr);
}

void Texture::ensureMemoryLimitsFullfiled()
{
    ensureMemoryLimitsFullfiled(textureGlobals().gpuBudgetBytes.load());
}

// Evicts until use is strictly below the limit or no candidate is left, so use can stay above the
// limit on return. With a limit of 0 the condition holds throughout and whatever can be moved is
// moved.
void Texture::ensureMemoryLimitsFullfiled(quint64 limit)
{
    detail::TextureGlobals &globals = textureGlobals();
    const std::shared_ptr<TextureResidencyList> evictable = globals.evictableTextures;
    // Data that could not move (no context, too large for RAM) are not
    // picked again in this run.
    QSet<TextureData *> refused;
    while (globals.gpuBytes.load() + globals.gpuReservedBytes.load() >= limit) {
        TextureData *victim = nullptr;
        {
            QMutexLocker listLocker(&globals.listMutex);
            for (TextureData *candidate : *evictable) {
                if (refused.contains(candidate))
                    continue;
                // Only tried, not waited for: other methods take the list mutex while holding a
                // data mutex, so waiting here in the opposite order could deadlock. The reference
                // keeps the data alive once the list mutex is released.
                std::unique_lock<QMutex> candidateLock(candidate->mutex, std::try_to_lock);
                if (!candidateLock.owns_lock() || !candidate->tryAddReference())
                    continue;
                // The hold passes to the eviction below.
                candidateLock.release();
                victim = candidate;
                break;
            }
        }
        if (!victim)
            return;
        {
            // Adopts the lock taken during the search, so nobody could lock or change the victim
            // in between. The list mutex is free by now, so other threads can use the lists during
            // the move.
            std::unique_lock<QMutex> victimLock(victim->mutex, std::adopt_lock);
            if (!victim->relocateToRam())
                refused.insert(victim);
        }
        // Comes after the lock's scope has ended, in case this was the last reference and the data
        // goes away together with its mutex.
        victim->decReferences();
    }
}

// Rereads the budget and applies it at once, so a smaller setting evicts right here. The setting
// is in kilobytes: 2097152 becomes 2147483648 bytes and is logged as 2048MB.
void Texture::updateTextureCacheMaxSize()
{
    ScopedGLContext scope;
    QSettings settings;
    const quint64 kilobytes = getTextureMemoryGpuSizeKB(settings);
    textureGlobals().gpuBudgetBytes.store(kilobytes * 1024u);
    LOG4CPLUS_INFO(logger(), "Max textures GPU cache size: " << (kilobytes >> 10) << "MB");
    ensureMemoryLimitsFullfiled(textureGlobals().gpuBudgetBytes.load());
}

// The counters are read one after another while other threads may change them, so the totals need
// not match each other exactly. The two list sizes are taken under one lock and belong together.
Texture::Statistics Texture::statistics()
{
    detail::TextureGlobals &globals = textureGlobals();
    Statistics result;
    result.textureCount = globals.textureCount.load();
    result.ramCopyCount = globals.ramCopyCount.load();
    result.gpuResidentCount = globals.gpuResidentCount.load();
    result.totalBytes = globals.totalBytes.load();
    result.ramBytes = globals.ramBytes.load();
    result.gpuBytes = globals.gpuBytes.load();
    result.swapBytes = globals.swapBytes.load();
    result.gpuReservedBytes = globals.gpuReservedBytes.load();
    result.gpuBudgetBytes = globals.gpuBudgetBytes.load();
    QMutexLocker listLocker(&globals.listMutex);
    result.evictableCount = int(globals.evictableTextures->size());
    result.lockedCount = int(globals.lockedTextures->size());
    return result;
}

} // namespace OpenGL
