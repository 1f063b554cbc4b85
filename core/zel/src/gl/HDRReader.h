#pragma once

#include "gl/TextureLoader.h"

#include <memory>
#include <vector>

namespace Oberline {
namespace Zel {

class Memory;

class HDRRecogniser : public TextureRecogniser
{
public:
    TextureLoader *recognise(Memory *memory, const QString &name) const override;
};

// Reads Radiance RGBE pictures, flat or run-length encoded, into RGB16F textures.
class HDRReader : public TextureLoader2DHelper
{
public:
    // Larger pictures are refused: their float texels would not fit in memory.
    static constexpr quint64 MaxTexels = quint64(1) << 26;

    HDRReader(Memory *memory, const QString &name);
    ~HDRReader() override;

    bool valid() const override;
    unsigned width() const override;
    unsigned height() const override;
    Texture *load(const TextureFileInfo &info) override;

    // The texels as read, bottom row first, three floats each; empty on failure.
    // load() uploads exactly these.
    std::vector<float> decode() const;

    // RGBE to linear float, as the file format defines it.
    static void rgbeToFloat(const unsigned char rgbe[4], float out[3]);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zel
} // namespace Oberline
