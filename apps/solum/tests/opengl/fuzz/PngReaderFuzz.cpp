// libFuzzer target of the PNG reader: every input either fails cleanly or
// gives a buffer that holds exactly the rows it describes.

#include "io/parsers/Png.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Memory
{
    const std::uint8_t *data;
    size_t size;
    size_t position;
};

void readMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto *memory = static_cast<Memory *>(png_get_io_ptr(png));
    if (length > memory->size - memory->position)
        png_error(png, "read past the end");
    std::memcpy(out, memory->data + memory->position, length);
    memory->position += length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    for (const bool flip : {false, true}) {
        Memory memory{data, size, 0};
        ImageUtils::TextureInfo info;
        if (!Hueloom::Parsers::Png::readPngImage(&readMemory, &memory, info, flip))
            continue;
        const std::uint64_t sampleBytes = info.bitDepth / 8u;
        if (!info.pixels || info.bytesPerLine != std::uint64_t(info.width) * info.channels * sampleBytes
            || info.pixelsSize != info.bytesPerLine * info.height)
            __builtin_trap();
        // Touch the first and last byte so a short buffer shows under the sanitizer.
        volatile unsigned char sink = info.pixels[0] ^ info.pixels[info.pixelsSize - 1];
        (void)sink;
    }
    return 0;
}
