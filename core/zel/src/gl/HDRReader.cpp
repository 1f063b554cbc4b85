/*
 * Turns a Radiance picture held in a Memory into a floating-point OpenGL texture. The recogniser
 * looks only at the signature and hands the Memory to a reader, whose constructor parses the
 * header and size line and settles whether the picture is valid. Decoding starts from the pixel
 * pointer left by that parse, and load() uploads what decode() returns. The file's bytes stay held
 * for the reader's whole life, because the parsed pointers lead into them. Sizes are checked
 * before any texel storage is allocated.
 */
#include "gl/HDRReader.h"

#include "core/Assert.h"
#include "core/Memory.h"
#include "gl/AutoBinder.h"
#include "gl/GLFunctions.h"
#include "gl/Texture.h"
#include "gl/TextureProcessing.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Oberline {
namespace Zel {

namespace {

const char kSignature[] = "#?RADIANCE\n";
// The length without the terminating zero, which is not part of the file.
const quint64 kSignatureBytes = 11;

// The length is compared first, so memcmp() never reads past end; p must not lie beyond end.
bool startsWith(const uchar *p, const uchar *end, const char *text)
{
    const size_t length = std::strlen(text);
    return quint64(end - p) >= length && std::memcmp(p, text, length) == 0;
}

// The fewest bytes a row of the given width takes in any encoding: a row of
// repeats of the previous pixel, each repeat worth 256 times the one before.
quint64 minimumRowBytes(quint64 width)
{
    quint64 bytes = 4;
    for (quint64 covered = 255; covered < width; covered = covered * 256 + 255)
        bytes += 4;
    return bytes;
}

} // namespace

// Owns the Memory and the bytes obtained from it; end and pixels point into data and are valid
// only as long as it is held.
struct HDRReader::Private
{
    Memory *memory = nullptr;
    QString name;
    bool valid = true;
    uchar *data = nullptr;
    const uchar *end = nullptr;
    int format = 0;
    float exposure = 1.0f;
    char firstSign = '-', firstAxis = 'Y';
    unsigned firstCount = 0;
    char secondSign = '+', secondAxis = 'X';
    unsigned secondCount = 0;
    const uchar *pixels = nullptr;

    ~Private()
    {
        // The bytes go back to the Memory they came from, so this must precede its deletion.
        if (memory && data)
            memory->release(data);
        delete memory;
    }
};

// On a match the new reader takes over the Memory; on null it stays with the caller. A match says
// only that the signature is right, so the reader's valid() still has to be asked.
TextureLoader *HDRRecogniser::recognise(Memory *memory, const QString &name) const
{
    if (!memory)
        return nullptr;
    uchar *bytes = memory->get(0, kSignatureBytes);
    if (!bytes)
        return nullptr;
    const bool match = std::memcmp(bytes, kSignature, kSignatureBytes) == 0;
    memory->release(bytes);
    return match ? new HDRReader(memory, name) : nullptr;
}

HDRReader::HDRReader(Memory *memory, const QString &name)
    : d(std::make_unique<Private>())
{
    d->memory = memory;
    d->name = name;
    const quint64 size = memory ? memory->size() : 0;
    if (size <= kSignatureBytes) {
        d->valid = false;
        return;
    }
    d->data = memory->get(0, size);
    if (!d->data || std::memcmp(d->data, kSignature, kSignatureBytes) != 0) {
        d->valid = false;
        return;
    }
    d->end = d->data + size;
    const uchar *p = d->data + kSignatureBytes;

    bool headerEnded = false;
    // Reads header lines up to the blank line that ends them. Lines other than FORMAT and EXPOSURE
    // are passed over, and a file that ends before the blank line is refused.
    while (d->valid && p < d->end) {
        if (*p == '\n') {
            ++p;
            headerEnded = true;
            break;
        }
        const uchar *lineEnd = static_cast<const uchar *>(std::memchr(p, '\n', size_t(d->end - p)));
        // A line must end within the data and hold no zero byte, which would cut short the text
        // that sscanf() sees.
        if (!lineEnd || std::memchr(p, '\0', size_t(lineEnd - p))) {
            d->valid = false;
            break;
        }
        if (startsWith(p, d->end, "FORMAT=")) {
            const uchar *value = p + 7;
            // The newline is part of the comparison, so a value with anything after the known name
            // is refused.
            if (startsWith(value, d->end, "32-bit_rle_rgbe\n"))
                d->format = 1;
            else if (startsWith(value, d->end, "32-bit_rle_xyze\n"))
                d->format = 2;
            else
                d->valid = false;
        } else if (startsWith(p, d->end, "EXPOSURE=")) {
            // The file's bytes have no terminating zero. The QByteArray copy adds one, which keeps
            // sscanf() within this line.
            const QByteArray text(reinterpret_cast<const char *>(p + 9), int(lineEnd - (p + 9)));
            float value = 0.0f;
            if (std::sscanf(text.constData(), "%f", &value) == 1)
                d->exposure *= value;
            else
                d->valid = false;
        }
        p = lineEnd + 1;
    }
    if (!d->valid || !headerEnded) {
        d->valid = false;
        return;
    }

    const uchar *lineEnd = static_cast<const uchar *>(std::memchr(p, '\n', size_t(d->end - p)));
    if (!lineEnd) {
        d->valid = false;
        return;
    }
    const QByteArray line(reinterpret_cast<const char *>(p), int(lineEnd - p));
    char s1 = 0, a1 = 0, s2 = 0, a2 = 0;
    unsigned c1 = 0, c2 = 0;
    // A line such as "-Y 512 +X 1024" gives a first count of 512, the rows, and a second count of
    // 1024, the pixels in a row. The two axes must differ.
    const int fields = std::sscanf(line.constData(), "%c%c %u %c%c %u", &s1, &a1, &c1, &s2, &a2, &c2);
    auto isSign = [](char c) { return c == '+' || c == '-'; };
    auto isAxis = [](char c) { return c == 'X' || c == 'Y'; };
    if (fields != 6 || !isSign(s1) || !isSign(s2) || !isAxis(a1) || !isAxis(a2) || a1 == a2) {
        d->valid = false;
        return;
    }
    d->firstSign = s1;
    d->firstAxis = a1;
    d->firstCount = c1;
    d->secondSign = s2;
    d->secondAxis = a2;
    d->secondCount = c2;
    d->pixels = lineEnd + 1;

    // Sizes come from the file: an empty picture or one whose texels would not
    // fit in memory is refused before anything is allocated.
    const quint64 texels = quint64(c1) * quint64(c2);
    if (texels == 0 || texels > MaxTexels) {
        ZEL_LOG_WARNING("HDR picture size %u x %u is out of range", c2, c1);
        d->valid = false;
        return;
    }
    // Nor is one whose rows the remaining bytes cannot hold even at the
    // tightest encoding: a few bytes must not claim a picture of gigabytes.
    if (quint64(c1) * minimumRowBytes(c2) > quint64(d->end - d->pixels)) {
        ZEL_LOG_WARNING("HDR picture size %u x %u needs more data than the file holds", c2, c1);
        d->valid = false;
    }
}

HDRReader::~HDRReader() = default;

bool HDRReader::valid() const
{
    return d->valid;
}

unsigned HDRReader::width() const
{
    return d->secondCount;
}

unsigned HDRReader::height() const
{
    return d->firstCount;
}

void HDRReader::rgbeToFloat(const unsigned char rgbe[4], float out[3])
{
    if (rgbe[3] == 0) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    // The three mantissas share one exponent, biased by 128, and 8 more is taken off because the
    // bytes stand for fractions of 256. For (128, 64, 0, 129) the factor is 2^-7, giving 1.0, 0.5
    // and 0.
    const float f = float(std::ldexp(1.0, int(rgbe[3]) - 136));
    out[0] = float(rgbe[0]) * f;
    out[1] = float(rgbe[1]) * f;
    out[2] = float(rgbe[2]) * f;
}

std::vector<float> HDRReader::decode() const
{
    if (!d->valid)
        return {};
    const quint64 width = d->secondCount;
    const quint64 height = d->firstCount;
    // Zero-filled, so rows the file does not reach come out black; data that ends early still
    // gives a vector of full size.
    std::vector<float> texels(size_t(width * height * 3), 0.0f);
    std::vector<unsigned char> scanline(size_t(width * 4), 0);
    const uchar *p = d->pixels;
    const uchar *end = d->end;
    // The pixel an old-style repeat copies; it carries over from row to row.
    float previous[3] = {0.0f, 0.0f, 0.0f};

    for (quint64 i = 0; i < height; ++i) {
        // With a '-' sign the file starts at the top, so its first row is stored last: of 4 rows,
        // row 0 goes to 3.
        const quint64 row = d->firstSign == '-' ? height - 1 - i : i;
        float *out = texels.data() + row * width * 3;
        auto available = [&]() { return quint64(end - p); };
        if (available() < 4)
            break;
        if (p[0] == 2 && p[1] == 2) {
            // The row width is stored high byte first: 4, 0 is 1024.
            const quint64 stated = (quint64(p[2]) << 8) | p[3];
            if (stated != width) {
                ZEL_LOG_WARNING("%s", "HDR format error: bad scanline width");
                continue;
            }
            p += 4;
            // Cleared so that a row that breaks off does not show bytes of the one before.
            std::fill(scanline.begin(), scanline.end(), 0);
            bool bad = false;
            // The four channels are stored one after another, each covering the full width, and
            // are interleaved into RGBE quads here.
            for (int channel = 0; channel < 4 && !bad; ++channel) {
                quint64 x = 0;
                while (x < width) {
                    if (available() < 1) {
                        bad = true;
                        break;
                    }
                    const unsigned code = *p++;
                    // Above 128 the code is a run: 131 repeats the next byte 3 times. Up to 128 it
                    // is the number of literal bytes that follow. Both are checked against the row
                    // width before anything is written, as scanline holds just one row.
                    if (code > 128) {
                        const quint64 run = code - 128;
                        if (x + run > width) {
                            ZEL_LOG_WARNING("Bad scanline: RLE run starting at %u ends at %u, but width is only %u",
                                            unsigned(x), unsigned(x + run), unsigned(width));
                            bad = true;
                            break;
                        }
                        if (available() < 1) {
                            bad = true;
                            break;
                        }
                        const unsigned char value = *p++;
                        for (quint64 k = 0; k < run; ++k)
                            scanline[size_t((x + k) * 4 + quint64(channel))] = value;
                        x += run;
                    } else {
                        const quint64 count = code;
                        if (x + count > width) {
                            ZEL_LOG_WARNING("Bad scanline: literal run starting at %u ends at %u, but width is only %u",
                                            unsigned(x), unsigned(x + count), unsigned(width));
                            bad = true;
                            break;
                        }
                        if (available() < count) {
                            bad = true;
                            break;
                        }
                        for (quint64 k = 0; k < count; ++k)
                            scanline[size_t((x + k) * 4 + quint64(channel))] = *p++;
                        x += count;
                    }
                }
            }
            for (quint64 x = 0; x < width; ++x)
                rgbeToFloat(&scanline[size_t(x * 4)], out + x * 3);
            // Keeps the last pixel for a flat row that follows and may open with a repeat.
            std::memcpy(previous, out + (width - 1) * 3, sizeof(previous));
        } else {
            // Flat pixels; a (1, 1, 1, n) quad repeats the previous pixel n
            // times, n counting 256 times more for each such quad in a row.
            quint64 x = 0;
            int shift = 0;
            while (x < width && available() >= 4) {
                if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
                    // Repeats of 44 and then 1 give 44 + 1 * 256 = 300 pixels. From a shift of 32
                    // on, a non-zero count simply fills the row, since shifting by 64 or more is
                    // undefined; the count is cut to what is left of the row.
                    const quint64 count = shift < 32 ? quint64(p[3]) << shift : (p[3] ? width : 0);
                    p += 4;
                    const quint64 n = std::min(count, width - x);
                    for (quint64 k = 0; k < n; ++k, ++x)
                        std::memcpy(out + x * 3, previous, sizeof(previous));
                    shift += 8;
                } else {
                    rgbeToFloat(p, previous);
                    std::memcpy(out + x * 3, previous, sizeof(previous));
                    p += 4;
                    ++x;
                    shift = 0;
                }
            }
        }
    }
    return texels;
}

Texture *HDRReader::load(const TextureFileInfo &info)
{
    std::vector<float> texels = decode();
    if (texels.empty())
        return nullptr;
    const int w = int(width());
    const int h = int(height());
    auto *texture = new Texture(GL_TEXTURE_2D, GL_RGB16F, w, h, 0, nullptr);
    GLint alignment = 4;
    zgl::glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Drains errors left by earlier calls, so that the one read after the upload belongs to this
    // texture.
    while (zgl::glGetError() != GL_NO_ERROR) { }
    GLenum error = GL_NO_ERROR;
    {
        AutoBinder binder(texture);
        // Rows of three floats per texel are a multiple of 12 bytes, so an alignment of 4 means no
        // padding. The caller's value is put back below, before the failure exit.
        zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        zgl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 100);
        zgl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, w, h, 0, GL_RGB, GL_FLOAT, texels.data());
        error = zgl::glGetError();
    }
    zgl::glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    if (error != GL_NO_ERROR) {
        ZEL_LOG_WARNING("Texture %s failed to load.", d->name.toUtf8().constData());
        delete texture;
        return nullptr;
    }
    // The order matters: the range is remapped on the values SrgbToLinear() leaves.
    if (info.sRGB)
        SrgbToLinear(texture);
    RemapColorRange(texture, info.lowValue, info.highValue);
    return texture;
}

} // namespace Zel
} // namespace Oberline
