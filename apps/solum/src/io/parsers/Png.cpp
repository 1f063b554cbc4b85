#include "io/parsers/Png.h"

#include "base/Logging.h"
#include "io/PngMessages.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace Hueloom {
namespace Parsers {
namespace Png {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("IO.PngReader");
    return instance;
}

// A chunk never needs more than this; larger ones are skipped unread.
constexpr png_alloc_size_t chunkMallocMax = 8u * 1024u * 1024u;
constexpr png_uint_32 widthMax = 1000000u;
constexpr png_uint_32 heightMax = 1000000u;
constexpr png_uint_32 chunkCacheMax = 1000u;
// Up to this size the pixel buffer is allocated from the header at once;
// above it the rows are gathered as the data yields them, so a header that
// claims more than the stream holds fails at the end of the stream instead.
constexpr quint64 upFrontMax = quint64(64) * 1024u * 1024u;
constexpr quint64 pixelBytesMax = quint64(1) << 34;

const char halfFloatKey[] = "Is Half Float";

// Everything that must survive a longjmp lives outside the jumping frame.
struct ReadState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    std::vector<png_byte> gathered;
    std::vector<png_byte> scratch;
    bool halfFloatText = false;
    ~ReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// tEXt comes here as an unknown chunk so libpng keeps it within the chunk
// limit (its own text handler allocates what the chunk declares first).
int onTextChunk(png_structp png, png_unknown_chunkp chunk)
{
    auto *state = static_cast<ReadState *>(png_get_user_chunk_ptr(png));
    const size_t keyLength = sizeof(halfFloatKey) - 1;
    if (std::memcmp(chunk->name, "tEXt", 4) == 0 && chunk->size > keyLength
        && std::memcmp(chunk->data, halfFloatKey, keyLength) == 0 && chunk->data[keyLength] == 0)
        state->halfFloatText = true;
    return 1;
}

void limitChunks(ReadState &state)
{
    png_set_chunk_malloc_max(state.png, chunkMallocMax);
    png_set_user_limits(state.png, widthMax, heightMax);
    png_set_chunk_cache_max(state.png, chunkCacheMax);
    // Compressed and international text, suggested palettes and Exif are not
    // used; libpng would allocate their declared length before reading.
    static const png_byte ignored[] = "zTXt\0iTXt\0sPLT\0eXIf";
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, ignored, 4);
    static const png_byte text[] = "tEXt";
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_ALWAYS, text, 1);
    png_set_read_user_chunk_fn(state.png, &state, &onTextChunk);
}

struct Pass
{
    quint32 x0, y0, dx, dy;
};
const Pass adam7[7]
    = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

quint32 passSpan(quint32 size, quint32 start, quint32 step)
{
    return size > start ? (size - start + step - 1) / step : 0;
}

// Reads the rows (each Adam7 pass as its own small image) into a buffer that
// grows with what is decoded, then places them. False when memory runs out.
bool readGathered(ReadState &state, ImageUtils::TextureInfo &info, bool interlaced, bool flipVertically)
{
    const quint64 pixelBytes = info.bytesPerLine / info.width;
    const Pass whole{0, 0, 1, 1};
    const Pass *passes = interlaced ? adam7 : &whole;
    const int passCount = interlaced ? 7 : 1;
    try {
        // libpng copies a whole image row even for a pass's short one.
        state.scratch.resize(size_t(info.bytesPerLine));
        for (int p = 0; p < passCount; ++p) {
            const quint64 columns = passSpan(info.width, passes[p].x0, passes[p].dx);
            const quint32 rows = passSpan(info.height, passes[p].y0, passes[p].dy);
            if (columns == 0 || rows == 0)
                continue;
            for (quint32 row = 0; row < rows; ++row) {
                png_read_row(state.png, state.scratch.data(), nullptr);
                state.gathered.insert(state.gathered.end(), state.scratch.begin(),
                                      state.scratch.begin() + std::ptrdiff_t(columns * pixelBytes));
            }
        }
        info.allocatePixels(info.bytesPerLine * info.height);
    } catch (const std::bad_alloc &) {
        return false;
    }
    const png_byte *source = state.gathered.data();
    for (int p = 0; p < passCount; ++p) {
        const quint32 columns = passSpan(info.width, passes[p].x0, passes[p].dx);
        const quint32 rows = passSpan(info.height, passes[p].y0, passes[p].dy);
        if (columns == 0 || rows == 0)
            continue;
        for (quint32 row = 0; row < rows; ++row) {
            const quint64 y = passes[p].y0 + quint64(row) * passes[p].dy;
            unsigned char *target = info.pixels.get() + (flipVertically ? info.height - 1 - y : y) * info.bytesPerLine;
            if (!interlaced) {
                std::memcpy(target, source, size_t(info.bytesPerLine));
                source += info.bytesPerLine;
                continue;
            }
            for (quint32 column = 0; column < columns; ++column, source += pixelBytes)
                std::memcpy(target + (passes[p].x0 + quint64(column) * passes[p].dx) * pixelBytes, source,
                            size_t(pixelBytes));
        }
    }
    std::vector<png_byte>().swap(state.gathered);
    return true;
}

bool readInto(ReadState &state, png_rw_ptr readFunction, void *ioPointer, ImageUtils::TextureInfo &info,
              bool flipVertically, int &colorType)
{
    if (setjmp(png_jmpbuf(state.png))) {
        LOG4CPLUS_ERROR(logger(), "Failed to set PNG jump buffer.");
        return false;
    }
    png_set_read_fn(state.png, ioPointer, readFunction);
    limitChunks(state);
    png_read_info(state.png, state.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int interlace = 0;
    png_get_IHDR(state.png, state.info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(state.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand(state.png);
    if (png_get_valid(state.png, state.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(state.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_expand_gray_1_2_4_to_8(state.png);
    if (bitDepth > 8)
        png_set_swap(state.png);
    png_read_update_info(state.png, state.info);
    png_get_IHDR(state.png, state.info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    info.width = width;
    info.height = height;
    info.bitDepth = quint8(bitDepth);
    info.halfFloat = bitDepth == 16 && state.halfFloatText;
    const quint64 rowBytes = png_get_rowbytes(state.png, state.info);
    // Width x height x bytes in 64 bits; a buffer that cannot be addressed
    // is refused before anything is allocated.
    const quint64 total = rowBytes * quint64(height);
    if (rowBytes == 0 || height == 0 || total / quint64(height) != rowBytes
        || total > quint64(std::numeric_limits<std::ptrdiff_t>::max()) || total > pixelBytesMax
        || rowBytes % width != 0) {
        LOG4CPLUS_ERROR(logger(), "Failed to read .png file; the image is too large: " << width << "x" << height);
        return false;
    }
    info.bytesPerLine = rowBytes;
    if (total > upFrontMax) {
        if (!readGathered(state, info, interlace != PNG_INTERLACE_NONE, flipVertically)) {
            LOG4CPLUS_ERROR(logger(), "Failed to read .png file; out of memory for " << width << "x" << height);
            return false;
        }
    } else {
        info.allocatePixels(total);
        state.rows.resize(height);
        for (png_uint_32 i = 0; i < height; ++i)
            state.rows[i] = info.pixels.get() + (flipVertically ? quint64(height - 1 - i) : quint64(i)) * rowBytes;
        png_read_image(state.png, state.rows.data());
    }
    png_read_end(state.png, nullptr);
    return true;
}

} // namespace

bool readPngImage(png_rw_ptr readFunction, void *ioPointer, ImageUtils::TextureInfo &info, bool flipVertically)
{
    info.left = -1;
    ReadState state;
    state.png = PngMessages::createReadStruct(logger());
    if (!state.png) {
        LOG4CPLUS_ERROR(logger(), "Failed to read .png file; png library mismatch");
        return false;
    }
    state.info = png_create_info_struct(state.png);
    if (!state.info) {
        LOG4CPLUS_ERROR(logger(), "Failed to create PNG info struct.");
        return false;
    }
    int colorType = 0;
    try {
        if (!readInto(state, readFunction, ioPointer, info, flipVertically, colorType))
            return false;
    } catch (const std::bad_alloc &) {
        LOG4CPLUS_ERROR(logger(), "Failed to read .png file; out of memory");
        return false;
    }
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        info.channels = 1;
        break;
    case PNG_COLOR_TYPE_RGB:
        info.channels = 3;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        info.channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        info.channels = 4;
        break;
    default:
        LOG4CPLUS_ERROR(logger(), "Failed to read .png file; unsupported color scheme: " << colorType);
        return false;
    }
    return true;
}

void readFromFileCallback(png_structp png, png_bytep data, png_size_t length)
{
    std::FILE *file = static_cast<std::FILE *>(png_get_io_ptr(png));
    // A short read is caught by libpng as a broken stream.
    if (std::fread(data, 1, length, file) != length)
        png_error(png, "Read error");
}

} // namespace Png
} // namespace Parsers
} // namespace Hueloom
