#pragma once

#include "gl/TextureLoader.h"

#include <QVector>

#include <memory>

namespace Oberline {
namespace Zel {

class Memory;

class KTXRecogniser : public TextureRecogniser
{
public:
    TextureLoader *recognise(Memory *memory, const QString &name) const override;
};

// Reads KTX 1.1 files: 1D, 2D, 3D and cube maps, compressed or not, with their
// mip levels and key/value metadata. Every size the file states is checked
// against the bytes it holds.
class KTXReader : public TextureLoader
{
public:
    KTXReader(Memory *memory, const QString &name);
    ~KTXReader() override;

    bool valid() const override;
    bool isCompressed() const override;
    bool isArrayTexture() const override;
    bool isCubeMapTexture() const override;
    bool is1DTexture() const override;
    bool is2DTexture() const override;
    bool is3DTexture() const override;
    bool hasMipMaps() const override;
    unsigned width() const override;
    unsigned height() const override;
    unsigned depth() const override;
    unsigned arraySize() const override;
    unsigned cubeFaces() const override;
    unsigned mipmapLevels() const override;
    unsigned numMetadataEntries() const override;
    QString key(unsigned index) const override;
    QString value(unsigned index) const override;
    const char *rawKey(unsigned index) const override;
    const char *rawValue(unsigned index) const override;
    Texture *load(const TextureFileInfo &info) override;

    // One image load() hands to GL: a level, or one face of a cube-map level.
    struct Upload
    {
        unsigned level = 0;
        unsigned face = 0;
        // Bytes from the start of the file.
        quint64 offset = 0;
        quint64 size = 0;
        // Bytes GL reads from offset: the stated size, or for uncompressed
        // data the texels of its dimensions when they reach further.
        quint64 readSize = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned depth = 0;
    };
    // The uploads of the file, each checked against the file's size: neither
    // the stated image nor, for uncompressed data, the texels GL reads for its
    // dimensions may run past the end. False when the file does not hold
    // them; needs no GL.
    bool planUploads(QVector<Upload> &uploads) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zel
} // namespace Oberline
