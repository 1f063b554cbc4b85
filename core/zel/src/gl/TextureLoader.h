#pragma once

#include <QString>

namespace Oberline {
namespace Zel {

class Memory;
class Texture;

// How a file is to be turned into a texture.
struct TextureFileInfo
{
    float lowValue = 0.0f;
    float highValue = 1.0f;
    bool sRGB = false;
    // The KTX reader skips its range remapping and vertical flip.
    bool keepAsStored = false;
};

class TextureLoader;

// Decides from the first bytes whether it can read a file. On acceptance the
// memory passes to the loader it returns; on refusal it stays with the caller.
class TextureRecogniser
{
public:
    virtual ~TextureRecogniser() = default;
    virtual TextureLoader *recognise(Memory *memory, const QString &name) const = 0;
};

// Describes one file and loads it into a new texture owned by the caller.
class TextureLoader
{
public:
    virtual ~TextureLoader() = default;
    virtual bool valid() const = 0;
    virtual bool isCompressed() const = 0;
    virtual bool isArrayTexture() const = 0;
    virtual bool isCubeMapTexture() const = 0;
    virtual bool is1DTexture() const = 0;
    virtual bool is2DTexture() const = 0;
    virtual bool is3DTexture() const = 0;
    virtual bool hasMipMaps() const = 0;
    virtual unsigned width() const = 0;
    virtual unsigned height() const = 0;
    virtual unsigned depth() const = 0;
    virtual unsigned arraySize() const = 0;
    virtual unsigned cubeFaces() const = 0;
    virtual unsigned mipmapLevels() const = 0;
    virtual unsigned numMetadataEntries() const = 0;
    virtual QString key(unsigned index) const = 0;
    virtual QString value(unsigned index) const = 0;
    virtual const char *rawKey(unsigned index) const = 0;
    virtual const char *rawValue(unsigned index) const = 0;
    virtual Texture *load(const TextureFileInfo &info) = 0;
};

// The answers of a plain 2D image without metadata.
class TextureLoader2DHelper : public TextureLoader
{
public:
    bool isCompressed() const override { return false; }
    bool isArrayTexture() const override { return false; }
    bool isCubeMapTexture() const override { return false; }
    bool is1DTexture() const override { return false; }
    bool is2DTexture() const override { return true; }
    bool is3DTexture() const override { return false; }
    bool hasMipMaps() const override { return false; }
    unsigned depth() const override { return 0; }
    unsigned arraySize() const override { return 0; }
    unsigned cubeFaces() const override { return 1; }
    unsigned mipmapLevels() const override { return 1; }
    unsigned numMetadataEntries() const override { return 0; }
    QString key(unsigned index) const override;
    QString value(unsigned index) const override;
    const char *rawKey(unsigned) const override { return nullptr; }
    const char *rawValue(unsigned) const override { return nullptr; }
};

} // namespace Zel
} // namespace Oberline
