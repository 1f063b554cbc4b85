/*
 * Converts runs of pixels between packed luma and chroma formats and separate float channels. On
 * the reading side a public function picks a layout reader, lambdas that scale the stored codes,
 * and an Out that either decodes to RGB or stores the three components raw. On the writing side
 * the encoding rows are applied first, then the results are scaled, rounded by roundClamp where
 * the target is an integer, and packed. The only shared state is two constant tables, and a null
 * coefficient pointer selects their first row. A stride counts floats between neighbouring pixels
 * of a channel, while the packed data has no gaps.
 */
#include "VideoConversions.h"

#include <QtEndian>

#include <algorithm>

namespace Oberline {
namespace Colour {

namespace {

// One row per coefficient set, in the order Out::pixel uses them: Cr into the first channel, Cr
// into the second, Cb into the second, Cb into the third. Luma enters all three with weight 1 and
// so has no column.
const float kDecoding[5][4] = {
    {1.5748f, -0.4681243f, -0.1873243f, 1.8556f}, {1.402f, -0.7141363f, -0.3441363f, 1.772f},
    {1.5966f, -0.813202f, -0.391998f, 2.0184f},   {1.5883f, -0.813202f, -0.391998f, 2.0457f},
    {1.596f, -0.81511f, -0.37294f, 2.0472f},
};

const float kEncoding[5][9] = {
    {0.2126f, 0.7152f, 0.0722f, -0.1145721f, -0.3854279f, 0.5f, 0.5f, -0.4541529f, -0.04584709f},
    {0.299f, 0.587f, 0.114f, -0.1687359f, -0.3312641f, 0.5f, 0.5f, -0.4186876f, -0.08131241f},
    {0.2989844f, 0.5870109f, 0.1140047f, -0.1481294f, -0.2908298f, 0.4389592f, 0.4390678f, -0.3676631f, -0.07140467f},
    {0.3005345f, 0.5869868f, 0.1124787f, -0.1469103f, -0.2869369f, 0.4338472f, 0.4403863f, -0.3695693f, -0.07081703f},
    {0.3016854f, 0.5907053f, 0.1076092f, -0.1473649f, -0.2885431f, 0.4359079f, 0.4375405f, -0.3701161f, -0.06742434f},
};

// Where one reader puts its pixels: decoded RGB, or the raw Y, Cb, Cr.
struct Out
{
    // May be null, and then alpha is dropped; p0, p1 and p2 are written without a test and must be
    // valid.
    float *alpha;
    float *p0;
    float *p1;
    float *p2;
    // In floats, not bytes: 1 for separate planes, 4 for interleaved RGBA whose channel pointers
    // start one float apart.
    int stride;
    const float *decode; // null: raw

    // k is a pixel index, so pixel 3 with stride 4 lands at offset 12. Results are not clamped:
    // codes outside the nominal range give channels below 0 or above 1.
    void pixel(int k, float y, float cb, float cr, float a) const
    {
        const int at = k * stride;
        if (decode) {
            p0[at] = y + decode[0] * cr;
            p1[at] = y + decode[1] * cr + decode[2] * cb;
            p2[at] = y + decode[3] * cb;
        } else {
            p0[at] = y;
            p1[at] = cb;
            p2[at] = cr;
        }
        if (alpha)
            alpha[at] = a;
    }
};

// Rounds by adding 0.5 and truncating, clamped to lo..hi; NaN gives lo.
int roundClamp(float x, int lo, int hi)
{
    const float f = x + 0.5f;
    // Written as a negated comparison because every comparison with NaN is false, which sends NaN
    // to lo.
    if (!(f >= static_cast<float>(lo)))
        return lo;
    // Has to come before the cast, since converting a float that does not fit an int is undefined.
    // The bound is hi + 1 because anything below it still truncates to hi: with hi 255, an x of
    // 255.3 becomes 255.8 and then 255.
    if (f >= static_cast<float>(hi) + 1.0f)
        return hi;
    const int v = static_cast<int>(f);
    return v < lo ? lo : (v > hi ? hi : v);
}

float dot(const float *row, float r, float g, float b)
{
    return row[0] * r + row[1] * g + row[2] * b;
}

// Pairs of pixels sharing chroma, laid out as `order` (indexes of Cb, Y0, Cr, Y1
// within the four values of a pair); `values` counts source elements.
struct PairOrder
{
    int cb, y0, cr, y1;
};

// Also handles a run that ends inside a pair. With 7 values, kChromaFirst yields three pixels,
// because the last three hold Cb, Y0 and Cr; kLumaFirst yields two, because its Cr comes fourth.
template <typename T, typename Luma, typename Chroma>
void readPairs(const T *src, int values, PairOrder order, const Out &out, Luma luma, Chroma chroma)
{
    // Number of elements the first pixel of a pair needs: 3 for kChromaFirst, 4 for kLumaFirst.
    const int firstNeeds = std::max({order.cb, order.y0, order.cr}) + 1;
    int k = 0;
    for (int at = 0; at < values; at += 4) {
        const int left = values - at;
        if (left < firstNeeds)
            break;
        const T *p = src + at;
        const float cb = chroma(p[order.cb]);
        const float cr = chroma(p[order.cr]);
        out.pixel(k++, luma(p[order.y0]), cb, cr, 1.0f);
        // The second luma lies beyond the end of the data, so only the first pixel of this pair
        // exists.
        if (left <= order.y1)
            break;
        out.pixel(k++, luma(p[order.y1]), cb, cr, 1.0f);
    }
}

// In memory this is Cb, Y0, Cr, Y1; the next constant is Y0, Cb, Y1, Cr.
constexpr PairOrder kChromaFirst{0, 1, 2, 3};
constexpr PairOrder kLumaFirst{1, 0, 3, 2};

// Unpacks six pixels from four little-endian words, each with three 10-bit fields; the top two
// bits are ignored. Only whole groups are read: a count of 20 gives 18 pixels from 12 words, and
// the last two outputs stay untouched.
template <typename Luma, typename Chroma>
void read10BitGroups(const uint32_t *src, int count, const Out &out, Luma luma, Chroma chroma)
{
    const int groups = count / 6;
    for (int gi = 0; gi < groups; ++gi) {
        uint32_t w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = qFromLittleEndian(src[gi * 4 + i]);
        auto part = [&](int word, int shift) { return (w[word] >> shift) & 0x3FFu; };
        // From the low bits up, the words hold Cb0 Y0 Cr0, Y1 Cb2 Y2, Cr2 Y3 Cb4 and Y4 Cr4 Y5.
        // The middle pair therefore takes its chroma from two different words.
        const float cb0 = chroma(part(0, 0)), cr0 = chroma(part(0, 20));
        const float cb2 = chroma(part(1, 10)), cr2 = chroma(part(2, 0));
        const float cb4 = chroma(part(2, 20)), cr4 = chroma(part(3, 10));
        const int k = gi * 6;
        out.pixel(k + 0, luma(part(0, 10)), cb0, cr0, 1.0f);
        out.pixel(k + 1, luma(part(1, 0)), cb0, cr0, 1.0f);
        out.pixel(k + 2, luma(part(1, 20)), cb2, cr2, 1.0f);
        out.pixel(k + 3, luma(part(2, 10)), cb2, cr2, 1.0f);
        out.pixel(k + 4, luma(part(3, 0)), cb4, cr4, 1.0f);
        out.pixel(k + 5, luma(part(3, 20)), cb4, cr4, 1.0f);
    }
}

// One pixel per little-endian word: Cr in bits 0-9, luma in 10-19, Cb in 20-29 and alpha in 30-31.
// rgbToAycbcr444x10 packs the same way, so change both together.
template <typename Alpha, typename Luma, typename Chroma>
void read10Bit444(const uint32_t *src, int count, const Out &out, Alpha alpha, Luma luma, Chroma chroma)
{
    for (int k = 0; k < count; ++k) {
        const uint32_t w = qFromLittleEndian(src[k]);
        out.pixel(k, luma((w >> 10) & 0x3FFu), chroma((w >> 20) & 0x3FFu), chroma(w & 0x3FFu), alpha(w >> 30));
    }
}

// Four values per pixel: alpha, luma, blue and red chroma at the given indexes.
template <typename T, typename Alpha, typename Luma, typename Chroma>
void readQuads(const T *src, int count, int ia, int iy, int icb, int icr, const Out &out, Alpha alpha, Luma luma,
               Chroma chroma)
{
    // count is in pixels here, unlike the values argument of readPairs, which counts source
    // elements.
    for (int k = 0; k < count; ++k) {
        const T *p = src + 4 * k;
        out.pixel(k, luma(p[iy]), chroma(p[icb]), chroma(p[icr]), alpha(p[ia]));
    }
}

// Replaces a null decode with set 0, because a null inside Out would switch pixel() to raw output.
Out rgbOut(float *alpha, float *r, float *g, float *b, int stride, const float *decode)
{
    return Out{alpha, r, g, b, stride, decode ? decode : kDecoding[0]};
}

Out rawOut(float *alpha, float *y, float *cb, float *cr, int stride)
{
    return Out{alpha, y, cb, cr, stride, nullptr};
}

// Chroma of a pair: the encoding rows applied to the average of its two pixels.
struct Pair
{
    float y0, y1, cb, cr;
};

// i0 and i1 are offsets with the stride already applied. Each pixel keeps its own luma: red (1, 0,
// 0) beside black gives, with set 0, lumas 0.2126 and 0 and a shared Cr of 0.25.
Pair encodePair(const float *r, const float *g, const float *b, int i0, int i1, const float *m)
{
    const float ar = (r[i0] + r[i1]) * 0.5f;
    const float ag = (g[i0] + g[i1]) * 0.5f;
    const float ab = (b[i0] + b[i1]) * 0.5f;
    return Pair{dot(m, r[i0], g[i0], b[i0]), dot(m, r[i1], g[i1], b[i1]), dot(m + 3, ar, ag, ab),
                dot(m + 6, ar, ag, ab)};
}

const float *matrixOr0(const float *encode)
{
    return encode ? encode : kEncoding[0];
}

} // namespace

// An index outside 0 to 4 falls back to set 0, so the result is never null. It points to four
// floats in static storage that callers must not free.
const float *decodingCoefficients(int index)
{
    return kDecoding[index >= 0 && index < 5 ? index : 0];
}

// Same fallback as decodingCoefficients, but the result points to nine floats.
const float *encodingMatrix(int index)
{
    return kEncoding[index >= 0 && index < 5 ? index : 0];
}

// length counts bytes, two per pixel. Luma codes 16 to 235 map to 0 to 1, and chroma 128 to 0 and
// 240 to 0.5. The bytes are promoted to int before the subtraction, so codes below the offset turn
// negative instead of wrapping.
void ycbcr422VideoToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length,
                        const float *decode)
{
    readPairs(
        src, length, kChromaFirst, rgbOut(alpha, r, g, b, stride, decode), [](uint8_t y) { return (y - 16) / 219.0f; },
        [](uint8_t c) { return (c - 128) / 224.0f; });
}

// Differs from ycbcr422VideoToRgb in scale alone: luma 1 is code 234, and chroma is divided by
// 255. These are the factors rgbToYcbcr422Wide multiplies by.
void ycbcr422WideToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length,
                       const float *decode)
{
    readPairs(
        src, length, kChromaFirst, rgbOut(alpha, r, g, b, stride, decode), [](uint8_t y) { return (y - 16) / 218.0f; },
        [](uint8_t c) { return (c - 128) / 255.0f; });
}

// Scales like ycbcr422WideToRgb, not like the video variant; only the byte order differs from the
// former.
void ycbcr422LumaFirstToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length,
                            const float *decode)
{
    readPairs(
        src, length, kLumaFirst, rgbOut(alpha, r, g, b, stride, decode), [](uint8_t y) { return (y - 16) / 218.0f; },
        [](uint8_t c) { return (c - 128) / 255.0f; });
}

// Luma has no offset here: code 0 is 0 and code 219 is 1, matching what rgbToAycbcr4444 writes.
// Alpha uses the full 0 to 255.
void aycbcr4444ToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                     const float *decode)
{
    readQuads(
        src, count, 0, 1, 2, 3, rgbOut(alpha, r, g, b, stride, decode), [](uint8_t a) { return a / 255.0f; },
        [](uint8_t y) { return y / 219.0f; }, [](uint8_t c) { return (c - 128) / 224.0f; });
}

// Bytes come as Cb, Y, Cr, alpha. Alpha is scaled like luma, so 16 is transparent and 235 opaque;
// code 255 gives about 1.09, which is passed on unclamped.
void ycbcra4444ToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                     const float *decode)
{
    readQuads(
        src, count, 3, 1, 0, 2, rgbOut(alpha, r, g, b, stride, decode), [](uint8_t a) { return (a - 16) / 219.0f; },
        [](uint8_t y) { return (y - 16) / 219.0f; }, [](uint8_t c) { return (c - 128) / 224.0f; });
}

// count is in pixels and is doubled because each takes two 16-bit elements. Luma 4096 maps to 0
// and 60160 to 1. With an odd count the last pixel is not written, as its two elements lack a Cr.
void ycbcr422x16ToRgb(const uint16_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                      const float *decode)
{
    readPairs(
        src, count * 2, kChromaFirst, rgbOut(alpha, r, g, b, stride, decode),
        [](uint16_t y) { return (y - 4096) / 56064.0f; }, [](uint16_t c) { return (c - 32768) / 57344.0f; });
}

// Luma and chroma are scaled as in ycbcr422x16ToRgb, while alpha spans the full 0 to 65535. The
// elements are read in host byte order, unlike the 10-bit words.
void aycbcr4444x16ToRgb(const uint16_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                        const float *decode)
{
    readQuads(
        src, count, 0, 1, 2, 3, rgbOut(alpha, r, g, b, stride, decode), [](uint16_t a) { return a / 65535.0f; },
        [](uint16_t y) { return (y - 4096) / 56064.0f; }, [](uint16_t c) { return (c - 32768) / 57344.0f; });
}

// Luma 64 maps to 0 and 940 to 1, chroma 512 to 0 and 960 to 0.5. The cast to int must come before
// the subtraction: the fields are unsigned, and a code below the offset would wrap to a huge
// number.
void ycbcr422x10ToRgb(const uint32_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                      const float *decode)
{
    read10BitGroups(
        src, count, rgbOut(alpha, r, g, b, stride, decode),
        [](uint32_t y) { return (static_cast<int>(y) - 64) / 876.0f; },
        [](uint32_t c) { return (static_cast<int>(c) - 512) / 896.0f; });
}

// Two alpha bits allow just four levels: 0, 1/3, 2/3 and 1.
void aycbcr444x10ToRgb(const uint32_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                       const float *decode)
{
    read10Bit444(
        src, count, rgbOut(alpha, r, g, b, stride, decode), [](uint32_t a) { return a / 3.0f; },
        [](uint32_t y) { return (static_cast<int>(y) - 64) / 876.0f; },
        [](uint32_t c) { return (static_cast<int>(c) - 512) / 896.0f; });
}

// The luma factor is 255/219 with no offset, so a stored 219/255, about 0.859, reads as 1. That
// undoes the luma scaling in rgbToAycbcr4444Float.
void aycbcr4444FloatToRgb(const float *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                          const float *decode)
{
    readQuads(
        src, count, 0, 1, 2, 3, rgbOut(alpha, r, g, b, stride, decode), [](float a) { return a; },
        [](float y) { return y * 1.1643835f; }, [](float c) { return (c - 0.0627451f) / 0.8784314f - 0.502f; });
}

// No matrix and no offset removal. Chroma is divided by 256 rather than 255 so that the neutral
// code 128 becomes exactly 0.5; luma 255 becomes 1. Alpha is written as 1, since the format has
// none.
void ycbcr422Raw(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int length)
{
    readPairs(
        src, length, kChromaFirst, rawOut(alpha, y, cb, cr, stride), [](uint8_t v) { return v / 255.0f; },
        [](uint8_t c) { return c / 256.0f; });
}

// Multiplies luma by a rounded 1/255 instead of dividing, so results can differ from ycbcr422Raw
// in the last bits.
void ycbcr422RawScaled(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int length)
{
    readPairs(
        src, length, kChromaFirst, rawOut(alpha, y, cb, cr, stride), [](uint8_t v) { return v * 0.003921569f; },
        [](uint8_t c) { return c / 256.0f; });
}

void ycbcr422LumaFirstRaw(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int length)
{
    readPairs(
        src, length, kLumaFirst, rawOut(alpha, y, cb, cr, stride), [](uint8_t v) { return v / 255.0f; },
        [](uint8_t c) { return c / 256.0f; });
}

// Luma keeps its stored scale, so the 219 that aycbcr4444ToRgb turns into 1 comes out here as
// about 0.859.
void aycbcr4444Raw(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count)
{
    readQuads(
        src, count, 0, 1, 2, 3, rawOut(alpha, y, cb, cr, stride), [](uint8_t a) { return a / 255.0f; },
        [](uint8_t v) { return v * 0.003921569f; }, [](uint8_t c) { return c * 0.00390625f; });
}

// Alpha is divided over the full byte here, whereas ycbcra4444ToRgb takes 16 to 235 as its range.
void ycbcra4444Raw(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count)
{
    readQuads(
        src, count, 3, 1, 0, 2, rawOut(alpha, y, cb, cr, stride), [](uint8_t a) { return a * 0.003921569f; },
        [](uint8_t v) { return v * 0.003921569f; }, [](uint8_t c) { return c * 0.00390625f; });
}

// Factors are about 1/1023 for luma and exactly 1/1024 for chroma, so code 1023 gives about 1 and
// neutral chroma 512 gives 0.5. As in read10BitGroups, pixels beyond the last full six are
// skipped.
void ycbcr422x10Raw(const uint32_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count)
{
    read10BitGroups(
        src, count, rawOut(alpha, y, cb, cr, stride), [](uint32_t v) { return v * 0.0009775171f; },
        [](uint32_t c) { return c * 0.0009765625f; });
}

void aycbcr444x10Raw(const uint32_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count)
{
    read10Bit444(
        src, count, rawOut(alpha, y, cb, cr, stride), [](uint32_t a) { return a / 3.0f; },
        [](uint32_t v) { return v * 0.0009775171f; }, [](uint32_t c) { return c * 0.0009765625f; });
}

// count is in pixels, hence the doubling. The factors are about 1/65535 for luma and 1/65536 for
// chroma, which puts chroma 32768 at about 0.5.
void ycbcr422x16Raw(const uint16_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count)
{
    readPairs(
        src, count * 2, kChromaFirst, rawOut(alpha, y, cb, cr, stride), [](uint16_t v) { return v * 1.5259022e-5f; },
        [](uint16_t c) { return c * 1.5258789e-5f; });
}

void aycbcr4444x16Raw(const uint16_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count)
{
    readQuads(
        src, count, 0, 1, 2, 3, rawOut(alpha, y, cb, cr, stride), [](uint16_t a) { return a / 65535.0f; },
        [](uint16_t v) { return v * 1.5259022e-5f; }, [](uint16_t c) { return c * 1.5258789e-5f; });
}

// Splits the interleaved floats into channels without changing a value.
void aycbcr4444FloatRaw(const float *src, float *alpha, float *y, float *cb, float *cr, int stride, int count)
{
    readQuads(
        src, count, 0, 1, 2, 3, rawOut(alpha, y, cb, cr, stride), [](float a) { return a; }, [](float v) { return v; },
        [](float c) { return c; });
}

// Luma is stored without an offset, so 1.0 becomes 219; the cap of 238 leaves headroom up to about
// 1.087. A null alpha writes 255, and neutral chroma becomes 128.
void rgbToAycbcr4444(const float *alpha, const float *r, const float *g, const float *b, int stride, uint8_t *dst,
                     int count, const float *encode)
{
    const float *m = matrixOr0(encode);
    for (int k = 0; k < count; ++k) {
        const int i = k * stride;
        uint8_t *p = dst + 4 * k;
        p[0] = static_cast<uint8_t>(alpha ? roundClamp(alpha[i] * 255.0f, 0, 255) : 255);
        p[1] = static_cast<uint8_t>(roundClamp(dot(m, r[i], g[i], b[i]) * 219.0f, 0, 238));
        p[2] = static_cast<uint8_t>(roundClamp(dot(m + 3, r[i], g[i], b[i]) * 224.0f + 128.0f, 0, 255));
        p[3] = static_cast<uint8_t>(roundClamp(dot(m + 6, r[i], g[i], b[i]) * 224.0f + 128.0f, 0, 255));
    }
}

// Writes Cb, Y0, Cr, Y1 for each pair. Two red pixels with set 0 give 102, 63, 240, 63. Luma is
// kept within 1 to 254, so codes 0 and 255 can occur only in chroma.
void rgbToYcbcr422(const float *r, const float *g, const float *b, int stride, uint8_t *dst, int count,
                   const float *encode)
{
    const float *m = matrixOr0(encode);
    // Steps by whole pairs: a count of 5 writes 8 bytes and leaves the fifth pixel out.
    for (int k = 0; k + 1 < count; k += 2) {
        const Pair pair = encodePair(r, g, b, k * stride, (k + 1) * stride, m);
        uint8_t *p = dst + 2 * k;
        p[0] = static_cast<uint8_t>(roundClamp(pair.cb * 224.0f + 128.0f, 0, 255));
        p[1] = static_cast<uint8_t>(roundClamp(pair.y0 * 219.0f + 16.0f, 1, 254));
        p[2] = static_cast<uint8_t>(roundClamp(pair.cr * 224.0f + 128.0f, 0, 255));
        p[3] = static_cast<uint8_t>(roundClamp(pair.y1 * 219.0f + 16.0f, 1, 254));
    }
}

void rgbToYcbcr422Wide(const float *r, const float *g, const float *b, int stride, uint8_t *dst, int count,
                       const float *encode)
{
    const float *m = matrixOr0(encode);
    for (int k = 0; k + 1 < count; k += 2) {
        const Pair pair = encodePair(r, g, b, k * stride, (k + 1) * stride, m);
        uint8_t *p = dst + 2 * k;
        // The clamp matters even for colours in range: pure red with set 0 has Cr 0.5, which
        // scales to 255.5, rounds to 256 and is held at 255.
        p[0] = static_cast<uint8_t>(roundClamp(pair.cb * 255.0f + 128.0f, 0, 255));
        p[1] = static_cast<uint8_t>(roundClamp(pair.y0 * 218.0f + 16.0f, 0, 255));
        p[2] = static_cast<uint8_t>(roundClamp(pair.cr * 255.0f + 128.0f, 0, 255));
        p[3] = static_cast<uint8_t>(roundClamp(pair.y1 * 218.0f + 16.0f, 0, 255));
    }
}

void rgbToYcbcr422x10(const float *r, const float *g, const float *b, int stride, uint32_t *dst, int count,
                      const float *encode)
{
    const float *m = matrixOr0(encode);
    // Clamping to 1023 keeps a code within its 10 bits; a larger one would spill into the
    // neighbouring field when the word is put together.
    auto luma = [](float y) { return static_cast<uint32_t>(roundClamp(y * 876.0f + 64.0f, 0, 1023)); };
    auto chroma = [](float c) { return static_cast<uint32_t>(roundClamp(c * 896.0f + 512.0f, 0, 1023)); };
    const uint32_t marker = 0xC0000000u; // bits 30-31 of every word
    // Only whole groups of six are written, so a count of 8 fills four words and ignores the last
    // two pixels.
    for (int gi = 0; gi < count / 6; ++gi) {
        const int k = gi * 6;
        const Pair p0 = encodePair(r, g, b, k * stride, (k + 1) * stride, m);
        const Pair p2 = encodePair(r, g, b, (k + 2) * stride, (k + 3) * stride, m);
        const Pair p4 = encodePair(r, g, b, (k + 4) * stride, (k + 5) * stride, m);
        uint32_t *w = dst + gi * 4;
        // The field order must stay the same as in read10BitGroups, which unpacks these words.
        w[0] = qToLittleEndian(marker | chroma(p0.cb) | luma(p0.y0) << 10 | chroma(p0.cr) << 20);
        w[1] = qToLittleEndian(marker | luma(p0.y1) | chroma(p2.cb) << 10 | luma(p2.y0) << 20);
        w[2] = qToLittleEndian(marker | chroma(p2.cr) | luma(p2.y1) << 10 | chroma(p4.cb) << 20);
        w[3] = qToLittleEndian(marker | luma(p4.y0) | chroma(p4.cr) << 10 | luma(p4.y1) << 20);
    }
}

void rgbToAycbcr444x10(const float *alpha, const float *r, const float *g, const float *b, int stride, uint32_t *dst,
                       int count, const float *encode)
{
    const float *m = matrixOr0(encode);
    for (int k = 0; k < count; ++k) {
        const int i = k * stride;
        // Rounds to the nearest of four levels: an alpha of 0.5 becomes 1.5, is stored as 2 and
        // reads back as 2/3. Null means opaque.
        const uint32_t a = static_cast<uint32_t>(alpha ? roundClamp(alpha[i] * 3.0f, 0, 3) : 3);
        const uint32_t y = static_cast<uint32_t>(roundClamp(dot(m, r[i], g[i], b[i]) * 876.0f + 64.0f, 0, 1023));
        const uint32_t cb = static_cast<uint32_t>(roundClamp(dot(m + 3, r[i], g[i], b[i]) * 896.0f + 512.0f, 0, 1023));
        const uint32_t cr = static_cast<uint32_t>(roundClamp(dot(m + 6, r[i], g[i], b[i]) * 896.0f + 512.0f, 0, 1023));
        dst[k] = qToLittleEndian(a << 30 | cb << 20 | y << 10 | cr);
    }
}

void rgbToAycbcr4444x16(const float *alpha, const float *r, const float *g, const float *b, int stride, uint16_t *dst,
                        int count, const float *encode)
{
    const float *m = matrixOr0(encode);
    for (int k = 0; k < count; ++k) {
        const int i = k * stride;
        uint16_t *p = dst + 4 * k;
        p[0] = static_cast<uint16_t>(alpha ? roundClamp(alpha[i] * 65535.0f, 0, 65535) : 65535);
        p[1] = static_cast<uint16_t>(roundClamp((dot(m, r[i], g[i], b[i]) * 219.0f + 16.0f) * 255.0f, 0, 65535));
        p[2] = static_cast<uint16_t>(roundClamp((dot(m + 3, r[i], g[i], b[i]) * 224.0f + 128.0f) * 255.0f, 0, 65535));
        p[3] = static_cast<uint16_t>(roundClamp((dot(m + 6, r[i], g[i], b[i]) * 224.0f + 128.0f) * 255.0f, 0, 65535));
    }
}

// Nothing is clamped, so values outside 0 to 1 survive. Luma 1 is stored as 219/255 and neutral
// chroma as 128/255.
void rgbToAycbcr4444Float(const float *alpha, const float *r, const float *g, const float *b, int stride, float *dst,
                          int count, const float *encode)
{
    const float *m = matrixOr0(encode);
    for (int k = 0; k < count; ++k) {
        const int i = k * stride;
        float *p = dst + 4 * k;
        p[0] = alpha ? alpha[i] : 1.0f;
        p[1] = dot(m, r[i], g[i], b[i]) * 219.0f / 255.0f;
        p[2] = (dot(m + 3, r[i], g[i], b[i]) * 224.0f + 128.0f) / 255.0f;
        p[3] = (dot(m + 6, r[i], g[i], b[i]) * 224.0f + 128.0f) / 255.0f;
    }
}

// Fixes the coefficients to row 2; length is still a byte count.
void ycbcr422VideoToRgbSet2(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length)
{
    ycbcr422VideoToRgb(src, alpha, r, g, b, stride, length, kDecoding[2]);
}

void aycbcr4444ToRgbSet2(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int count)
{
    aycbcr4444ToRgb(src, alpha, r, g, b, stride, count, kDecoding[2]);
}

void aycbcr4444FloatToRgbSet2(const float *src, float *alpha, float *r, float *g, float *b, int stride, int count)
{
    aycbcr4444FloatToRgb(src, alpha, r, g, b, stride, count, kDecoding[2]);
}

void ycbcr422LumaFirstToRgbSet2(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length)
{
    ycbcr422LumaFirstToRgb(src, alpha, r, g, b, stride, length, kDecoding[2]);
}

// Uses row 3, unlike the other fixed decoders, which use row 2.
void ycbcr422WideToRgbSet3(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length)
{
    ycbcr422WideToRgb(src, alpha, r, g, b, stride, length, kDecoding[3]);
}

// Still writes four bytes per pixel: the null alpha makes the first of them 255.
void rgbToYcbcr4444Set1(const float *r, const float *g, const float *b, int stride, uint8_t *dst, int count)
{
    rgbToAycbcr4444(nullptr, r, g, b, stride, dst, count, kEncoding[1]);
}

// To read this back, pass decodingCoefficients(1) to ycbcr422VideoToRgb, which uses the same
// scales; a null decode would apply set 0.
void rgbToYcbcr422Set1(const float *r, const float *g, const float *b, int stride, uint8_t *dst, int count)
{
    rgbToYcbcr422(r, g, b, stride, dst, count, kEncoding[1]);
}

// Alpha may be null here too, and is then stored as 1.
void rgbToAycbcr4444FloatSet1(const float *alpha, const float *r, const float *g, const float *b, int stride,
                              float *dst, int count)
{
    rgbToAycbcr4444Float(alpha, r, g, b, stride, dst, count, kEncoding[1]);
}

} // namespace Colour
} // namespace Oberline
