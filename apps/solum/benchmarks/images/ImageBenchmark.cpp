// PNG decode and encode through our libpng code beside libspng on the same
// images, and the Lanczos downscale of the image scaler. The PNG figure is
// the ratio of the two sides' times in one run.

#include "io/parsers/Png.h"
#include "io/writers/Png.h"
#include "renderer/imageutils/ImageScaler.h"

#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each PNG benchmark fetches its source through image(), which builds the 8 and 16 bit pictures
// once and makes both codecs prove that they agree before a timed loop starts. Both decoders then
// read the same file, written by our encoder, and both encoders start from the same samples, so
// their times compare like with like. Our side moves its bytes through callbacks on memory
// buffers, which keeps the disk out of the PNG figures. The downscale stands apart and makes its
// own source.
constexpr quint32 kSide = 2048;

// A smooth gradient with a little fixed-seed noise: compresses like a photo
// more than like a flat fill or pure noise.
ImageUtils::TextureInfo makeImage(int bitDepth)
{
    ImageUtils::TextureInfo info;
    info.width = kSide;
    info.height = kSide;
    info.channels = 4;
    info.bitDepth = quint8(bitDepth);
    // Rows are packed without padding: 2048 * 4 * 1 = 8192 bytes at 8 bits, 16384 at 16 bits. The
    // sample index below relies on this.
    info.bytesPerLine = quint64(kSide) * 4u * quint64(bitDepth / 8);
    info.allocatePixels(info.bytesPerLine * kSide);
    quint32 state = 2024u;
    for (quint32 y = 0; y < kSide; ++y) {
        for (quint32 x = 0; x < kSide; ++x) {
            for (quint32 c = 0; c < 4; ++c) {
                // Unsigned arithmetic wraps at 32 bits, which the generator needs. It steps once
                // per sample at either depth, so both pictures get the same noise.
                state = state * 1664525u + 1013904223u;
                const quint32 base = (x * (c + 1) + y * (3 - c)) * 16u;
                // Adds 0 to 31. For x = 10, y = 20, c = 1 the base is (20 + 40) * 16 = 960; noise
                // of 17 gives 977, stored as 977 at 16 bits and as 977 >> 4 = 61 at 8 bits. Larger
                // values wrap in the cast, so the gradient repeats across the picture.
                const quint32 value = base + ((state >> 24) & 0x1f);
                // Counts samples, not bytes, so the same index serves both the uchar and the
                // quint16 view of the buffer.
                const quint64 index = quint64(y) * kSide * 4u + x * 4u + c;
                if (bitDepth == 8)
                    info.pixels[index] = uchar(value >> 4);
                else
                    reinterpret_cast<quint16 *>(info.pixels.get())[index] = quint16(value);
            }
        }
    }
    return info;
}

struct Memory
{
    QByteArray bytes;
    int position = 0;
};

// libpng expects exactly the requested length or an error, since a read callback cannot report a
// short read. png_error does not return, so the copy below runs only when enough bytes remain.
void readMemory(png_structp png, png_bytep data, png_size_t length)
{
    Memory *memory = static_cast<Memory *>(png_get_io_ptr(png));
    // Widened to 64 bits so that the sum cannot wrap before the comparison.
    if (quint64(memory->position) + length > quint64(memory->bytes.size()))
        png_error(png, "read past the end");
    std::memcpy(data, memory->bytes.constData() + memory->position, length);
    memory->position += int(length);
}

void writeMemory(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), int(length));
}

QByteArray encodeOurs(ImageUtils::TextureInfo &info)
{
    QByteArray bytes;
    if (!Hueloom::Writers::Png::writePngImage(&writeMemory, &bytes, info, false))
        throw std::runtime_error("our encoder failed");
    return bytes;
}

bool decodeOurs(const QByteArray &bytes, ImageUtils::TextureInfo &info)
{
    // Each call starts at position 0, so one file can be decoded again and again. The QByteArray
    // shares its data here, so the file's bytes are not copied.
    Memory memory{bytes, 0};
    return Hueloom::Parsers::Png::readPngImage(&readMemory, &memory, info, false);
}

// SPNG_FMT_PNG takes host-order samples, as ours are kept.
std::vector<unsigned char> samplesOf(const ImageUtils::TextureInfo &info)
{
    return std::vector<unsigned char>(info.pixels.get(), info.pixels.get() + info.pixelsSize);
}

QByteArray encodeSpng(const std::vector<unsigned char> &pixels, int bitDepth)
{
    spng_ctx *context = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    // Zeroed fields leave the compression and filter methods at their standard values and
    // interlacing off.
    spng_ihdr header = {};
    header.width = kSide;
    header.height = kSide;
    header.bit_depth = uint8_t(bitDepth);
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(context, &header);
    if (spng_encode_image(context, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
        throw std::runtime_error("libspng encoder failed");
    size_t size = 0;
    int error = 0;
    void *buffer = spng_get_png_buffer(context, &size, &error);
    QByteArray bytes(static_cast<const char *>(buffer), int(size));
    // With SPNG_ENCODE_TO_BUFFER the finished buffer passes to the caller, who must release it
    // with free; the QByteArray above has already copied it.
    std::free(buffer);
    spng_ctx_free(context);
    return bytes;
}

std::vector<unsigned char> decodeSpng(const QByteArray &bytes, int bitDepth)
{
    spng_ctx *context = spng_ctx_new(0);
    // The context keeps a pointer to these bytes, so they must outlive it.
    spng_set_png_buffer(context, bytes.constData(), size_t(bytes.size()));
    const int format = bitDepth == 16 ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    size_t size = 0;
    // Gives the size for the chosen output format: 2048 * 2048 * 4 = 16777216 bytes for RGBA8,
    // twice that for RGBA16.
    spng_decoded_image_size(context, format, &size);
    std::vector<unsigned char> pixels(size);
    if (spng_decode_image(context, pixels.data(), size, format, 0) != 0)
        throw std::runtime_error("libspng decoder failed");
    spng_ctx_free(context);
    return pixels;
}

// Both sides decode both sides' files to the same pixels.
void checkSameResults(ImageUtils::TextureInfo &source)
{
    const std::vector<unsigned char> samples = samplesOf(source);
    const QByteArray ours = encodeOurs(source);
    const QByteArray theirs = encodeSpng(samples, source.bitDepth);
    for (const QByteArray &file : {ours, theirs}) {
        // The list holds copies, but a copied QByteArray shares its data, so equal pointers
        // identify our file.
        const char *which = file.constData() == ours.constData() ? "our file" : "the libspng file";
        ImageUtils::TextureInfo decoded;
        if (!decodeOurs(file, decoded))
            throw std::runtime_error(std::string("our decoder fails on ") + which);
        // The sizes are compared first, so memcmp never runs past the shorter buffer.
        if (decoded.pixelsSize != source.pixelsSize
            || std::memcmp(decoded.pixels.get(), source.pixels.get(), size_t(source.pixelsSize)))
            throw std::runtime_error(std::string("our decoder disagrees on ") + which + " at depth "
                                     + std::to_string(source.bitDepth));
        // SPNG_FMT_RGBA16 is host order (little-endian here), like ours.
        const std::vector<unsigned char> spng = decodeSpng(file, source.bitDepth);
        if (spng.size() != source.pixelsSize || std::memcmp(spng.data(), source.pixels.get(), spng.size()))
            throw std::runtime_error(std::string("libspng decoder disagrees on ") + which);
    }
}

// Both depths are built and checked on the first call, whichever is asked for. The flag is set
// only after both checks pass, so a throw leaves them to run again. Any depth other than 16 gets
// the 8 bit picture.
ImageUtils::TextureInfo &image(int bitDepth)
{
    static ImageUtils::TextureInfo eight = makeImage(8);
    static ImageUtils::TextureInfo sixteen = makeImage(16);
    static bool checked = false;
    if (!checked) {
        checkSameResults(eight);
        checkSameResults(sixteen);
        checked = true;
    }
    return bitDepth == 16 ? sixteen : eight;
}

void BM_PngDecodeOurs(benchmark::State &state)
{
    ImageUtils::TextureInfo &source = image(int(state.range(0)));
    const QByteArray file = encodeOurs(source);
    for (auto _ : state) {
        // A fresh target each time, so allocating and freeing the pixels is part of the measured
        // decode.
        ImageUtils::TextureInfo decoded;
        benchmark::DoNotOptimize(decodeOurs(file, decoded));
    }
    // Throughput counts raw pixel bytes, not the compressed file's size.
    state.SetBytesProcessed(state.iterations() * qint64(source.pixelsSize));
}

void BM_PngDecodeSpng(benchmark::State &state)
{
    ImageUtils::TextureInfo &source = image(int(state.range(0)));
    const QByteArray file = encodeOurs(source);
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeSpng(file, int(state.range(0))));
    state.SetBytesProcessed(state.iterations() * qint64(source.pixelsSize));
}

void BM_PngEncodeOurs(benchmark::State &state)
{
    ImageUtils::TextureInfo &source = image(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeOurs(source));
    state.SetBytesProcessed(state.iterations() * qint64(source.pixelsSize));
}

void BM_PngEncodeSpng(benchmark::State &state)
{
    ImageUtils::TextureInfo &source = image(int(state.range(0)));
    // Copied before the loop, so the copy is not charged to libspng.
    const std::vector<unsigned char> samples = samplesOf(source);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeSpng(samples, int(state.range(0))));
    state.SetBytesProcessed(state.iterations() * qint64(source.pixelsSize));
}

// 4096 x 4096 to 1024 x 1024, the size the mipmap builder meets most.
void BM_LanczosDownscale(benchmark::State &state)
{
    // Built on the first call only, as the library may call this function several times while
    // choosing an iteration count.
    static const QImage source = []() {
        QImage image(4096, 4096, QImage::Format_ARGB32);
        quint32 seed = 7u;
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // Opaque, with x / 16 in red and y / 16 in green, which stay within 0 to 255 for
                // 4096 pixels, and noise in blue. x = 800, y = 1600 gives red 50 and green 100.
                line[x] = 0xff000000u | (quint32(x / 16) << 16) | (quint32(y / 16) << 8) | (seed >> 24);
            }
        }
        // The same input for the outside comparison.
        image.save(QStringLiteral("lanczos-input.ppm"));
        return image;
    }();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageUtils::ImageScaler::scaleQImageLanczos(source, 1024, 1024, nullptr, nullptr));
}

} // namespace

// The argument is the bit depth, read back through state.range(0).
BENCHMARK(BM_PngDecodeOurs)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeSpng)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncodeOurs)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncodeSpng)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
// Wall time also covers work done on other threads, which the calling thread's CPU time would
// miss.
BENCHMARK(BM_LanczosDownscale)->Unit(benchmark::kMillisecond)->UseRealTime();
