/*
 * Writes a texture record as a non-interlaced PNG through libpng, with the output going to a
 * callback the caller supplies. writePngImage() creates the libpng structs, picks the colour type
 * and checks the pixel buffer before writeFrom() emits anything. libpng reports errors by a long
 * jump, so the structs and row table live in a state object owned by the outer function, whose
 * destructor releases them on every return.
 */
#include "io/writers/Png.h"

#include "base/Logging.h"
#include "io/PngMessages.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace Hueloom {
namespace Writers {
namespace Png {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("IO.PngWriter");
    return instance;
}

struct WriteState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    ~WriteState() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Holds the jump target in its own frame, with only plain locals. A jump back skips destructors,
// so the row vector belongs to the caller's state instead.
bool writeFrom(WriteState &state, png_rw_ptr writeFunction, void *ioPointer, ImageUtils::TextureInfo &info,
               bool flipVertically, int colorType)
{
    // The direct call yields 0 and goes on; an error in a libpng call below returns here with a
    // nonzero value, which ends the write with false.
    if (setjmp(png_jmpbuf(state.png))) {
        LOG4CPLUS_ERROR(logger(), "Failed to set PNG jump buffer.");
        return false;
    }
    png_set_write_fn(state.png, ioPointer, writeFunction, nullptr);
    png_set_IHDR(state.png, state.info, info.width, info.height, info.bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text;
    char key[] = "Is Half Float";
    char value[] = "Yes";
    // The samples are written as plain integers of the given bit depth, so this text entry is what
    // marks them as half floats. It must be set before png_write_info(), which writes it out.
    if (info.halfFloat) {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = key;
        text.text = value;
        text.text_length = 3;
        text.itxt_length = 0;
        text.lang = nullptr;
        text.lang_key = nullptr;
        png_set_text(state.png, state.info, &text, 1);
    }
    png_write_info(state.png, state.info);
    // PNG stores 16-bit samples high byte first; the swap turns low-byte-first memory into that
    // order.
    if (info.bitDepth > 8)
        png_set_swap(state.png);
    state.rows.resize(info.height);
    // libpng takes row pointers, so flipping needs no pixel copy: with height 4, output row 0
    // points at source row 3. The quint64 index keeps the offset from overflowing 32 bits.
    for (quint32 i = 0; i < info.height; ++i)
        state.rows[i]
            = info.pixels.get() + (flipVertically ? quint64(info.height - 1 - i) : quint64(i)) * info.bytesPerLine;
    png_write_image(state.png, state.rows.data());
    png_write_end(state.png, nullptr);
    return true;
}

} // namespace

bool writePngImage(png_rw_ptr writeFunction, void *ioPointer, ImageUtils::TextureInfo &info, bool flipVertically)
{
    WriteState state;
    state.png = PngMessages::createWriteStruct(logger());
    if (!state.png) {
        LOG4CPLUS_ERROR(logger(), "Failed to create PNG write struct.");
        return false;
    }
    state.info = png_create_info_struct(state.png);
    if (!state.info) {
        LOG4CPLUS_ERROR(logger(), "Failed to create PNG info struct.");
        return false;
    }
    int colorType = 0;
    switch (info.channels) {
    case 1:
        colorType = PNG_COLOR_TYPE_GRAY;
        break;
    case 2:
        colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        break;
    case 3:
        colorType = PNG_COLOR_TYPE_RGB;
        break;
    case 4:
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        break;
    default:
        LOG4CPLUS_ERROR(logger(), "Failed to write .png file; unsupported number of channels: " << int(info.channels));
        return false;
    }
    // The rows must lie inside the buffer the record owns.
    const quint64 rowBits = quint64(info.width) * info.channels * info.bitDepth;
    const quint64 needed = quint64(info.height) * info.bytesPerLine;
    // Rows may be padded, so the stride need only reach the packed size rounded up to bytes: 10
    // grey pixels at 1 bit need (10 + 7) / 8 = 2. The last row counts with its full stride too.
    if (!info.pixels || info.bytesPerLine < (rowBits + 7u) / 8u || needed > info.pixelsSize) {
        LOG4CPLUS_ERROR(logger(), "Failed to write .png file; the pixel buffer is smaller than the image");
        return false;
    }
    return writeFrom(state, writeFunction, ioPointer, info, flipVertically, colorType);
}

void writeToFileCallback(png_structp png, png_bytep data, png_size_t length)
{
    std::FILE *file = static_cast<std::FILE *>(png_get_io_ptr(png));
    // The I/O pointer must be an open std::FILE. png_error() does not return: it jumps to the
    // setjmp in writeFrom(), so a short write makes writePngImage() return false.
    if (std::fwrite(data, 1, length, file) != length)
        png_error(png, "Write error");
}

} // namespace Png
} // namespace Writers
} // namespace Hueloom
