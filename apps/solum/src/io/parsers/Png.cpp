#include "io/parsers/Png.h"

#include "base/Logging.h"

#include <csetjmp>
#include <cstdio>
#include <limits>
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

void onError(png_structp png, png_const_charp message)
{
    LOG4CPLUS_ERROR(logger(), message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp message)
{
    LOG4CPLUS_WARN(logger(), message);
}

// Everything that must survive a longjmp lives outside the jumping frame.
struct ReadState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    ~ReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool readInto(ReadState &state, png_rw_ptr readFunction, void *ioPointer, ImageUtils::TextureInfo &info,
              bool flipVertically, int &colorType)
{
    if (setjmp(png_jmpbuf(state.png))) {
        LOG4CPLUS_ERROR(logger(), "Failed to set PNG jump buffer.");
        return false;
    }
    png_set_read_fn(state.png, ioPointer, readFunction);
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
    info.halfFloat = false;
    if (bitDepth == 16) {
        png_textp texts = nullptr;
        int count = 0;
        png_get_text(state.png, state.info, &texts, &count);
        for (int i = 0; i < count; ++i) {
            if (qstrcmp(texts[i].key, "Is Half Float") == 0)
                info.halfFloat = true;
        }
    }
    const quint64 rowBytes = png_get_rowbytes(state.png, state.info);
    // Width x height x bytes in 64 bits; a buffer that cannot be addressed
    // is refused before anything is allocated.
    const quint64 total = rowBytes * quint64(height);
    if (rowBytes == 0 || height == 0 || total / quint64(height) != rowBytes
        || total > quint64(std::numeric_limits<std::ptrdiff_t>::max()) || total > (quint64(1) << 34)) {
        LOG4CPLUS_ERROR(logger(), "Failed to read .png file; the image is too large: " << width << "x" << height);
        return false;
    }
    info.bytesPerLine = rowBytes;
    info.allocatePixels(total);
    state.rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        state.rows[i] = info.pixels.get() + (flipVertically ? quint64(height - 1 - i) : quint64(i)) * rowBytes;
    png_read_image(state.png, state.rows.data());
    png_read_end(state.png, nullptr);
    return true;
}

} // namespace

bool readPngImage(png_rw_ptr readFunction, void *ioPointer, ImageUtils::TextureInfo &info, bool flipVertically)
{
    info.left = -1;
    ReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &onError, &onWarning);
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
    if (!readInto(state, readFunction, ioPointer, info, flipVertically, colorType))
        return false;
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
