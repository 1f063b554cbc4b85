#pragma once

#include "gl/TextureLoader.h"

#include <memory>

namespace Oberline {
namespace Zel {

class Memory;

class ASTCRecogniser : public TextureRecogniser
{
public:
    TextureLoader *recognise(Memory *memory, const QString &name) const override;
};

// Reads ASTC images in the 16-byte-header container and uploads the blocks
// unchanged as a compressed 2D texture.
class ASTCReader : public TextureLoader2DHelper
{
public:
    ASTCReader(Memory *memory, const QString &name);
    ~ASTCReader() override;

    bool valid() const override;
    bool isCompressed() const override { return true; }
    unsigned width() const override;
    unsigned height() const override;
    Texture *load(const TextureFileInfo &info) override;

    // The GL format for a block size, 0 when there is none.
    static unsigned formatForBlock(unsigned blockWidth, unsigned blockHeight, bool sRGB);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zel
} // namespace Oberline
