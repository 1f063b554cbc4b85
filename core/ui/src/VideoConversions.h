#pragma once

#include <cstdint>

// Row converters between packed luma/chroma video pixels and planar float RGB.
//
// Readers take the source, an optional alpha plane (null: alpha not written),
// three float planes and one stride (in floats) for all planes; "ToRgb" readers
// write R, G, B through a decoding set, "Raw" readers write Y, Cb, Cr unchanged.
// 4:2:2 readers give both pixels of a pair the pair's chroma and write nothing
// past the end of the source. Writers round (add 0.5, truncate) and clamp.
namespace Oberline {
namespace Colour {

// Decoding set: k0..k3 with R = Y + k0 Cr, G = Y + k1 Cr + k2 Cb, B = Y + k3 Cb.
// Indexes 0..4; any other index gives set 0.
const float *decodingCoefficients(int index);
// Encoding set: 3 x 3 floats, rows Y, Cb, Cr applied to (R, G, B).
const float *encodingMatrix(int index);

// 8-bit 4:2:2, bytes Cb Y0 Cr Y1; length in bytes.
void ycbcr422VideoToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length,
                        const float *decode);
void ycbcr422WideToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length,
                       const float *decode);
// 8-bit 4:2:2, bytes Y0 Cb Y1 Cr; length in bytes.
void ycbcr422LumaFirstToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length,
                            const float *decode);
// 8-bit 4:4:4:4; pixel count.
void aycbcr4444ToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                     const float *decode);
void ycbcra4444ToRgb(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                     const float *decode);
// 16-bit; pixel count.
void ycbcr422x16ToRgb(const uint16_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                      const float *decode);
void aycbcr4444x16ToRgb(const uint16_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                        const float *decode);
// 10-bit 4:2:2 in groups of four little-endian words per six pixels; only whole groups.
void ycbcr422x10ToRgb(const uint32_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                      const float *decode);
// 10-bit 4:4:4 with 2-bit alpha, one word per pixel (A 30-31, Cb 20-29, Y 10-19, Cr 0-9).
void aycbcr444x10ToRgb(const uint32_t *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                       const float *decode);
// Floats A Y Cb Cr; pixel count.
void aycbcr4444FloatToRgb(const float *src, float *alpha, float *r, float *g, float *b, int stride, int count,
                          const float *decode);

void ycbcr422Raw(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int length);
void ycbcr422RawScaled(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int length);
void ycbcr422LumaFirstRaw(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int length);
void aycbcr4444Raw(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count);
void ycbcra4444Raw(const uint8_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count);
void ycbcr422x10Raw(const uint32_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count);
void aycbcr444x10Raw(const uint32_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count);
void ycbcr422x16Raw(const uint16_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count);
void aycbcr4444x16Raw(const uint16_t *src, float *alpha, float *y, float *cb, float *cr, int stride, int count);
void aycbcr4444FloatRaw(const float *src, float *alpha, float *y, float *cb, float *cr, int stride, int count);

// Writers; a null alpha plane writes opaque alpha.
void rgbToAycbcr4444(const float *alpha, const float *r, const float *g, const float *b, int stride, uint8_t *dst,
                     int count, const float *encode);
void rgbToYcbcr422(const float *r, const float *g, const float *b, int stride, uint8_t *dst, int count,
                   const float *encode);
void rgbToYcbcr422Wide(const float *r, const float *g, const float *b, int stride, uint8_t *dst, int count,
                       const float *encode);
void rgbToYcbcr422x10(const float *r, const float *g, const float *b, int stride, uint32_t *dst, int count,
                      const float *encode);
void rgbToAycbcr444x10(const float *alpha, const float *r, const float *g, const float *b, int stride, uint32_t *dst,
                       int count, const float *encode);
void rgbToAycbcr4444x16(const float *alpha, const float *r, const float *g, const float *b, int stride, uint16_t *dst,
                        int count, const float *encode);
void rgbToAycbcr4444Float(const float *alpha, const float *r, const float *g, const float *b, int stride, float *dst,
                          int count, const float *encode);

// The same converters bound to their usual coefficient sets.
void ycbcr422VideoToRgbSet2(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length);
void aycbcr4444ToRgbSet2(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int count);
void aycbcr4444FloatToRgbSet2(const float *src, float *alpha, float *r, float *g, float *b, int stride, int count);
void ycbcr422LumaFirstToRgbSet2(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length);
void ycbcr422WideToRgbSet3(const uint8_t *src, float *alpha, float *r, float *g, float *b, int stride, int length);
void rgbToYcbcr4444Set1(const float *r, const float *g, const float *b, int stride, uint8_t *dst, int count);
void rgbToYcbcr422Set1(const float *r, const float *g, const float *b, int stride, uint8_t *dst, int count);
void rgbToAycbcr4444FloatSet1(const float *alpha, const float *r, const float *g, const float *b, int stride,
                              float *dst, int count);

} // namespace Colour
} // namespace Oberline
