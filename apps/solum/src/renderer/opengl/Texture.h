#pragma once

#include "renderer/opengl/TextureData.h"

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QRect>
#include <QSize>
#include <QString>
#include <qopengl.h>

namespace OpenGL {

// Value-type handle of texture data: copies share the data, equality compares
// the data, and bind()/unbind() keep the texture on the GPU while it is bound.
class Texture
{
public:
    Texture() = default;
    Texture(const Texture &other) = default;
    // 1D texture, GL_RGBA.
    Texture(const QString &name, int width);
    // 2D texture, GL_RGBA.
    Texture(const QString &name, int width, int height);
    Texture(const QString &name, int width, int height, int depth, GLenum internalFormat, GLenum type);
    // 2D texture filled from the image; the only constructor that allocates
    // GL storage.
    // internalFormat GL_SRGB8_ALPHA8 keeps the image's bytes as sRGB codes,
    // which sampling decodes to linear values.
    Texture(const QString &name, const QImage &image, bool finish, GLenum internalFormat = GL_RGBA);
    virtual ~Texture();

    Texture &operator=(const Texture &other);
    bool operator==(const Texture &other) const { return data == other.data; }
    bool operator!=(const Texture &other) const { return !(*this == other); }
    bool isNull() const { return data.isNull(); }
    bool isValid() const { return !data.isNull(); }

    int width() const;
    int height() const;
    QSize size() const;
    QString name() const;
    int bytesPerPixel() const;
    int depth() const;
    unsigned format() const;
    unsigned type() const;
    unsigned target() const;
    unsigned textureID() const;
    QRect dataWindow() const;
    quint64 memoryFootprintLevel0() const;
    quint64 memoryFootprintTotal() const;
    bool hasMipmap() const;
    MipmapState mipmapState() const;

    void generateMipmap() const;
    void invalidateMipmap() const;
    void ensureBestQuality() const;

    void bind(int unit, GLenum filter) const;
    void unbind(int unit, bool dataChanged) const;
    void lockInGpu() const;
    void unlockInGpu(bool dataChanged) const;

    void update(const QImage &image, bool finish);
    void update(const QImage &image, const QRect &rect, bool finish);
    // Bytes in the data's format and type, rows bottom first, rowLength
    // pixels apart (0: tightly packed), starting at the data window's first
    // pixel.
    void update(const unsigned char *pixels, unsigned int rowLength, bool finish);

    QImage toImage(bool premultiplied) const;
    // (x, y) in image coordinates, y downwards. Outside the texture the
    // result is transparent black.
    QColor samplePixel(int x, int y, bool premultiplied) const;

    void setDataWindow(const QRect &rect);
    QMatrix4x4 dataWindowMatrix() const;

    Texture scale(quint16 width, quint16 height, bool premultiplied);

    TextureDataSP textureData() const { return data; }

    static Texture WhiteTexture();
    static Texture BlackTexture();
    static Texture TransparentTexture();
    static Texture LoadingTexture();
    static void ReleaseStaticTextures();
    static void ListTextures();
    static void ReleaseDanglingTextures();
    static void convertFromGLImage(QImage &image, int width, int height, bool alphaFormat, bool includeAlpha);

    // GPU budget.
    static quint64 reservedGpuMemory();
    static void reserveGpuMemory(quint64 bytes);
    static void releaseGpuMemory(quint64 bytes);
    static void ensureMemoryLimitsFullfiled(quint64 limit);
    static void ensureMemoryLimitsFullfiled();
    static void updateTextureCacheMaxSize();

    // Snapshots of the process-wide counters, for diagnostics and tests.
    struct Statistics
    {
        quint64 textureCount = 0;
        quint64 ramCopyCount = 0;
        quint64 gpuResidentCount = 0;
        quint64 totalBytes = 0;
        quint64 ramBytes = 0;
        quint64 gpuBytes = 0;
        quint64 swapBytes = 0;
        quint64 gpuReservedBytes = 0;
        quint64 gpuBudgetBytes = 0;
        int evictableCount = 0;
        int lockedCount = 0;
    };
    static Statistics statistics();

private:
    explicit Texture(TextureData *newData);

    TextureDataSP data;
};

// Called once at start-up; nothing to set up.
void initTextureInspector();

} // namespace OpenGL
