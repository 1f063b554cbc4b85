/*
 * Turns a memory block holding ASTC data into a compressed GL texture. The recogniser compares the
 * first four bytes and passes the memory to a new reader when they match. The reader's constructor
 * copies the 16-byte header and checks the sizes once; load() relies on that verdict and sends
 * what follows the header to GL without decoding it. Width and height are read from the copied
 * header on demand.
 */
#include "gl/ASTCReader.h"

#include "core/Assert.h"
#include "core/Memory.h"
#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/Texture.h"
#include "gl/TextureProcessing.h"

#include <cstring>

namespace Oberline {
namespace Zel {

namespace {

const quint32 kMagic = 0x5CA1AB13u;
const quint64 kHeaderBytes = 16;
const quint64 kBlockBytes = 16;

// Least significant byte first: the bytes 00 01 00 give 256.
quint32 read24(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16);
}

// Rounds up, so a partly covered block counts: 10 texels over blocks of 4 give 13 / 4 = 3.
quint64 ceilDiv(quint64 value, quint64 divisor)
{
    return (value + divisor - 1) / divisor;
}

} // namespace

struct ASTCReader::Private
{
    Memory *memory = nullptr;
    QString name;
    bool valid = true;
    // Zeroed, so width() and height() return 0 when the header could not be read. Bytes 0-3 hold
    // the magic, 4-6 the block size and 7-15 the three 24-bit image sizes.
    uchar header[16] = {};

    unsigned blockWidth() const { return header[4]; }
    unsigned blockHeight() const { return header[5]; }
    unsigned blockDepth() const { return header[6]; }

    // The reader owns the memory from construction on, even when valid() is false.
    ~Private() { delete memory; }
};

TextureLoader *ASTCRecogniser::recognise(Memory *memory, const QString &name) const
{
    if (!memory)
        return nullptr;
    uchar *bytes = memory->get(0, 4);
    if (!bytes)
        return nullptr;
    quint32 word = quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16) | (quint32(bytes[3]) << 24);
    memory->release(bytes);
    // On a mismatch the memory is not taken over. A match proves just the magic, so the new reader
    // can still turn out invalid.
    return word == kMagic ? new ASTCReader(memory, name) : nullptr;
}

ASTCReader::ASTCReader(Memory *memory, const QString &name)
    : d(std::make_unique<Private>())
{
    d->memory = memory;
    d->name = name;
    uchar *head = memory ? memory->get(0, kHeaderBytes) : nullptr;
    if (!head) {
        d->valid = false;
        return;
    }
    std::memcpy(d->header, head, kHeaderBytes);
    memory->release(head);
    const quint32 magic = quint32(d->header[0]) | (quint32(d->header[1]) << 8) | (quint32(d->header[2]) << 16)
                          | (quint32(d->header[3]) << 24);
    if (magic != kMagic) {
        d->valid = false;
        return;
    }
    const quint64 bx = d->blockWidth(), by = d->blockHeight(), bz = d->blockDepth();
    // A zero block size would divide by zero; one without a GL format would
    // "load" into a texture without storage.
    if (bx == 0 || by == 0 || bz == 0 || formatForBlock(unsigned(bx), unsigned(by), false) == 0) {
        ZEL_LOG_WARNING("ASTC block size %ux%ux%u is not supported", unsigned(bx), unsigned(by), unsigned(bz));
        d->valid = false;
        return;
    }
    const quint64 x = read24(d->header + 7), y = read24(d->header + 10), z = read24(d->header + 13);
    // 64-bit: 24-bit sizes over 1-texel blocks overflow 32 bits.
    const quint64 blocks = ceilDiv(x, bx) * ceilDiv(y, by) * ceilDiv(z, bz);
    // The blocks go up as one 2D image: a depth of more than one block layer
    // cannot be uploaded that way.
    d->valid = x != 0 && y != 0 && z != 0 && ceilDiv(z, bz) == 1 && (blocks + 1) * kBlockBytes == memory->size();
}

ASTCReader::~ASTCReader() = default;

bool ASTCReader::valid() const
{
    return d->valid;
}

unsigned ASTCReader::width() const
{
    return read24(d->header + 7);
}

unsigned ASTCReader::height() const
{
    return read24(d->header + 10);
}

// Both formats sit in one row, so the constructor's lookup with sRGB false also vouches for the
// sRGB one.
unsigned ASTCReader::formatForBlock(unsigned blockWidth, unsigned blockHeight, bool sRGB)
{
    struct Row
    {
        unsigned w, h, rgba, srgb;
    };
    static const Row rows[] = {
        {4, 4, 0x93B0, 0x93D0},   {5, 4, 0x93B1, 0x93D1},   {5, 5, 0x93B2, 0x93D2},  {6, 5, 0x93B3, 0x93D3},
        {6, 6, 0x93B4, 0x93D4},   {8, 5, 0x93B5, 0x93D5},   {8, 6, 0x93B6, 0x93D6},  {8, 8, 0x93B7, 0x93D7},
        {10, 5, 0x93B8, 0x93D8},  {10, 6, 0x93B9, 0x93D9},  {10, 8, 0x93BA, 0x93DA}, {10, 10, 0x93BB, 0x93DB},
        {12, 10, 0x93BC, 0x93DC}, {12, 12, 0x93BD, 0x93DD},
    };
    for (const Row &row : rows)
        if (row.w == blockWidth && row.h == blockHeight)
            return sRGB ? row.srgb : row.rgba;
    return 0;
}

Texture *ASTCReader::load(const TextureFileInfo &info)
{
    if (!d->valid)
        return nullptr;
    const quint64 bytes = d->memory->size() - kHeaderBytes;
    uchar *blocks = d->memory->get(kHeaderBytes, bytes);
    if (!blocks)
        return nullptr;
    auto *texture = new Texture(nullptr);
    texture->setTarget(GL_TEXTURE_2D);
    {
        AutoBinder binder(texture);
        const unsigned format = formatForBlock(d->blockWidth(), d->blockHeight(), info.sRGB);
        zgl::glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, GLsizei(width()), GLsizei(height()), 0, GLsizei(bytes),
                                    blocks);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Just level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave
        // the texture incomplete.
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    // GL has copied the blocks by the time the upload call returns.
    d->memory->release(blocks);
    RemapColorRange(texture, info.lowValue, info.highValue);
    return texture;
}

} // namespace Zel
} // namespace Oberline
