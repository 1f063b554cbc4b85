/*
 * Checks colour arithmetic on single colours and on whole pixel planes against values worked out
 * by hand. The first tests cover Color4 and the conversions beneath it, mostly by known values and
 * round trips. The video tests pass planar RGB through packed luma and chroma layouts, using a
 * matching encoding matrix and set of decoding coefficients, and look at both the packed codes and
 * the decoded planes. Buffers are often prefilled with a marker value, so that an element the code
 * must leave alone can be recognised afterwards.
 */
#include "Color4.h"
#include "ColourConversions.h"
#include "VideoConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Oberline::Colour;

namespace {
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares colour only; tests that care about alpha check it separately.
void expectRgb(const Color4 &c, float r, float g, float b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
}
} // namespace

TEST(Color4, DefaultsToOpaqueBlackAndPacksClamped)
{
    const Color4 black;
    EXPECT_EQ(black.r, 0.0f);
    EXPECT_EQ(black.a, 1.0f);
    struct Case
    {
        const char *name;
        Color4 colour;
        quint32 packed;
    };
    // Red is in the top byte and alpha in the lowest. Components are limited to 0..1, multiplied
    // by 255 and truncated: 0.5 gives 127 (7F) and 0.999 gives 254 (FE), where rounding would give
    // 80 and FF.
    const Case cases[] = {
        {"clamped and truncated", Color4(1.5f, -0.2f, 0.5f, 1.0f), 0xFF007FFFu},
        {"black", Color4(), 0x000000FFu},
        {"not a number packs as 0", Color4(kNaN, 1.0f, kNaN, kNaN), 0x00FF0000u},
        {"infinities",
         Color4(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.999f, 0.0f),
         0xFF00FE00u},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.colour.toRGBA32(), row.packed);
    }
}

TEST(Color4, GettersSkipNullOutputs)
{
    const Color4 c(0.1f, 0.2f, 0.3f, 0.4f);
    float g = 0, a = 0;
    c.getRGBA(nullptr, &g, nullptr, &a);
    EXPECT_EQ(g, 0.2f);
    EXPECT_EQ(a, 0.4f);
    float v = 0;
    // The bool says whether the colour has a hue. It is returned even when the hue output itself
    // is null.
    EXPECT_TRUE(c.getHSV(nullptr, nullptr, &v));
    EXPECT_FLOAT_EQ(v, 0.3f);
    c.getTMI(nullptr, nullptr, nullptr);
}

TEST(ColourConversions, RgbToHsv)
{
    struct Case
    {
        const char *name;
        float r, g, b;
        bool hasHue;
        float h, s, v;
    };
    // The value is the component of largest magnitude with its sign kept, and the difference is
    // taken to the component farthest from it. For (-0.5, 0.1, 0.2) that is v = -0.5 and a
    // difference of -0.7, so s = -0.7 / -0.5 = 1.4. For (1, 0, 0.5) the hue comes out at -1/12 and
    // is wrapped to 11/12.
    const Case cases[] = {
        {"red", 1, 0, 0, true, 0, 1, 1},
        {"green", 0, 1, 0, true, 1.0f / 3, 1, 1},
        {"half blue", 0, 0, 0.5f, true, 2.0f / 3, 1, 0.5f},
        {"magenta-ish wraps below zero", 1, 0, 0.5f, true, 1 - 1.0f / 12, 1, 1},
        {"grey", 0.4f, 0.4f, 0.4f, false, 0, 0, 0.4f},
        {"black", 0, 0, 0, false, 0, 0, 0},
        {"largest magnitude is negative", -0.5f, 0.1f, 0.2f, true, (0.1f - 0.2f) / -0.7f / 6, 1.4f, -0.5f},
        {"tie goes to the later component", 0.5f, -0.5f, 0, true, 2.0f / 6 + (0 - 0.5f) / -1.0f / 6, 2.0f, -0.5f},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Starting at -1 shows that grey and black really write zeros, even though the function
        // returns false for them.
        float h = -1, s = -1, v = -1;
        EXPECT_EQ(rgbToHsv(row.r, row.g, row.b, h, s, v), row.hasHue);
        EXPECT_NEAR(h, row.h, 1e-6);
        EXPECT_NEAR(s, row.s, 1e-6);
        EXPECT_NEAR(v, row.v, 1e-6);
    }
}

TEST(ColourConversions, HsvToRgbWrapsHues)
{
    struct Case
    {
        float h, sameAs;
    };
    // The last row is the delicate one: 1 - 1e-9 rounds to 1.0 in a float, so a wrapped hue can
    // land exactly on 1 and must still be treated as 0.
    const Case cases[] = {{1.25f, 0.25f}, {-0.25f, 0.75f}, {3.5f, 0.5f}, {-1.0f, 0.0f}, {-1e-9f, 0.0f}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.h);
        float r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
        hsvToRgb(row.h, 0.8f, 0.9f, r1, g1, b1);
        hsvToRgb(row.sameAs, 0.8f, 0.9f, r2, g2, b2);
        EXPECT_NEAR(r1, r2, 1e-6);
        EXPECT_NEAR(g1, g2, 1e-6);
        EXPECT_NEAR(b1, b2, 1e-6);
    }
    // The marker 7 lies outside any colour expected here, so finding it again proves that the
    // outputs were not written. Infinity has no fractional turn either and gets the same
    // treatment.
    float r = 7, g = 7, b = 7;
    hsvToRgb(kNaN, 1, 1, r, g, b);
    EXPECT_EQ(r, 7.0f) << "a hue that is not a number writes nothing";
    hsvToRgb(std::numeric_limits<float>::infinity(), 1, 1, r, g, b);
    EXPECT_EQ(g, 7.0f);

    // Round trips through the six sectors.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        Color4 c;
        // Twelve steps put two hues in each sector. The extra 0.01 keeps them off the sector
        // borders and away from 0, where 0 and 1 would be the same hue.
        c.setHSV(i / 12.0f + 0.01f, 0.7f, 0.6f);
        float h = 0, s = 0, v = 0;
        ASSERT_TRUE(c.getHSV(&h, &s, &v));
        EXPECT_NEAR(h, i / 12.0f + 0.01f, 1e-5);
        EXPECT_NEAR(s, 0.7f, 1e-5);
        EXPECT_NEAR(v, 0.6f, 1e-5);
    }
}

TEST(ColourConversions, HslRoundTripsAndKnownValues)
{
    float h = 0, s = 0, l = 0;
    hsvToHsl(0.3f, 1.0f, 1.0f, h, s, l);
    EXPECT_FLOAT_EQ(h, 0.3f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(l, 0.5f);
    // HSL saturation is defined differently below and above lightness 0.5, so the loop covers both
    // sides and the middle.
    for (float lightness : {0.2f, 0.5f, 0.8f}) {
        SCOPED_TRACE(lightness);
        Color4 c(0, 0, 0, 0.25f);
        c.setHSL(0.6f, 0.5f, lightness);
        EXPECT_EQ(c.a, 0.25f) << "alpha unchanged";
        float oh = 0, os = 0, ol = 0;
        c.getHSL(&oh, &os, &ol);
        EXPECT_NEAR(oh, 0.6f, 1e-5);
        EXPECT_NEAR(os, 0.5f, 1e-5);
        EXPECT_NEAR(ol, lightness, 1e-5);
    }
}

TEST(ColourConversions, TemperatureMagentaGreenIntensity)
{
    float t = 0, m = 0, i = 0;
    rgbToTmi(0.2f, 0.4f, 0.6f, t, m, i);
    // 0.4 is blue minus red, 0.6 - 0.2. The second result is 0 because green equals the mean of
    // red and blue, and the intensity is the mean of all three.
    EXPECT_NEAR(t, 0.4f, 1e-6);
    EXPECT_NEAR(m, 0.0f, 1e-6);
    EXPECT_NEAR(i, 0.4f, 1e-6);
    Color4 c;
    c.setTMI(t, m, i);
    expectRgb(c, 0.2f, 0.4f, 0.6f);

    struct Case
    {
        float r, g, b;
    };
    // The last row has a negative component and one above 1, so the round trip also requires that
    // neither direction clamps.
    const Case cases[] = {{0.9f, 0.1f, 0.3f}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}, {-0.2f, 1.4f, 0.7f}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.r);
        Color4 colour(row.r, row.g, row.b, 1);
        colour.getTMI(&t, &m, &i);
        Color4 back;
        back.setTMI(t, m, i);
        expectRgb(back, row.r, row.g, row.b);
    }
}

TEST(Color4, ClampScaleOffsetRotateBlend)
{
    Color4 c(1.5f, -0.5f, kNaN, 3.0f);
    c.clamp();
    expectRgb(c, 1, 0, 0);
    EXPECT_EQ(c.a, 3.0f) << "alpha is not clamped";

    Color4 s(0.2f, 0.4f, 0.6f, 0.5f);
    // The flag decides whether alpha takes part: false leaves it at 0.5, and true in the offset
    // below lowers it to 0.4. Neither call clamps, as 0.6 * 2 = 1.2 shows.
    s.scale(2, false);
    expectRgb(s, 0.4f, 0.8f, 1.2f);
    EXPECT_EQ(s.a, 0.5f);
    s.offset(-0.1f, true);
    EXPECT_FLOAT_EQ(s.a, 0.4f);
    EXPECT_FLOAT_EQ(s.minComponent(), 0.3f);
    EXPECT_FLOAT_EQ(s.maxComponent(), 1.1f);

    Color4 red(1, 0, 0, 1);
    // The angle is in degrees, and a third of a turn takes red to green.
    red.rotateHue(120);
    expectRgb(red, 0, 1, 0);
    red.rotateHue(-480); // -120 after the turn is taken off
    expectRgb(red, 1, 0, 0);
    Color4 grey(0.3f, 0.3f, 0.3f, 1);
    grey.rotateHue(90);
    expectRgb(grey, 0.3f, 0.3f, 0.3f);

    Color4 from(0, 0, 0, 0.2f);
    // Moves a quarter of the way towards the other colour: 0 + 0.25 * 0.5 = 0.125 for green. Alpha
    // stays at 0.2 although the other colour has 1.
    from.blend(Color4(1, 0.5f, 0, 1), 0.25f);
    expectRgb(from, 0.25f, 0.125f, 0);
    EXPECT_EQ(from.a, 0.2f);
    EXPECT_FLOAT_EQ(lerp(2, 4, 0.5f), 3.0f);
}

TEST(ColourConversions, SingleColourLumaChroma)
{
    float y = 0, cb = 0, cr = 0;
    rgbToYCbCrFull(1, 1, 1, y, cb, cr);
    EXPECT_NEAR(y, 1.0f, 1e-6);
    EXPECT_NEAR(cb, 0.0f, 1e-6);
    EXPECT_NEAR(cr, 0.0f, 1e-6);
    rgbToYCbCrStudio(0, 0, 0, y, cb, cr);
    // Studio range puts black at code 16, and 16 / 255 = 0.0627451.
    EXPECT_NEAR(y, 0.0627451f, 1e-7);
    float r = 0, g = 0, b = 0;
    yiqToRgb(0.5f, 0, 0, r, g, b);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST(VideoConversions, CoefficientSetsDecodeWhatTheyEncode)
{
    // Both functions return pointers, so this compares addresses: an index outside the known sets
    // yields the very table of set 0.
    EXPECT_EQ(decodingCoefficients(7), decodingCoefficients(0));
    EXPECT_EQ(encodingMatrix(-1), encodingMatrix(0));
    EXPECT_FLOAT_EQ(decodingCoefficients(1)[0], 1.402f);
    EXPECT_FLOAT_EQ(encodingMatrix(1)[0], 0.299f);
    // The BT.709 and BT.601 pairs invert each other.
    for (int set : {0, 1}) {
        SCOPED_TRACE(set);
        const float *m = encodingMatrix(set);
        const float *k = decodingCoefficients(set);
        const float r = 0.8f, g = 0.3f, b = 0.1f;
        // The matrix rows are Y, Cb and Cr. The decoding coefficients run Cr to red, Cr to green,
        // Cb to green, Cb to blue, and the checks below rely on that order.
        const float y = m[0] * r + m[1] * g + m[2] * b;
        const float cb = m[3] * r + m[4] * g + m[5] * b;
        const float cr = m[6] * r + m[7] * g + m[8] * b;
        EXPECT_NEAR(y + k[0] * cr, r, 1e-4);
        EXPECT_NEAR(y + k[1] * cr + k[2] * cb, g, 1e-4);
        EXPECT_NEAR(y + k[3] * cb, b, 1e-4);
    }
}

TEST(VideoConversions, TenBit422WholeGroupsOnly)
{
    // Seven pixels in: one group of four words out, the seventh pixel dropped.
    std::vector<float> r = {1, 0, 0.5f, 0.5f, 0.2f, 0.9f, 0.7f};
    std::vector<float> g = {0, 1, 0.5f, 0.5f, 0.2f, 0.1f, 0.7f};
    std::vector<float> b = {0, 0, 0.5f, 0.5f, 0.2f, 0.4f, 0.7f};
    // Twice the size of one group, so the marker in words[4] reveals any write past the first four
    // words.
    std::vector<uint32_t> words(8, 0xDEADBEEFu);
    rgbToYcbcr422x10(r.data(), g.data(), b.data(), 1, words.data(), 7, encodingMatrix(1));
    EXPECT_EQ(words[4], 0xDEADBEEFu);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(words[i] >> 30, 3u) << "word " << i;

    std::vector<float> outR(7, -9), outG(7, -9), outB(7, -9), alpha(7, -9);
    ycbcr422x10ToRgb(words.data(), alpha.data(), outR.data(), outG.data(), outB.data(), 1, 7, decodingCoefficients(1));
    EXPECT_EQ(outR[6], -9.0f) << "the seventh pixel is not converted";
    EXPECT_EQ(alpha[0], 1.0f);
    // Luma survives per pixel; chroma is the pair's average.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const float *m = encodingMatrix(1);
        const float y = m[0] * r[i] + m[1] * g[i] + m[2] * b[i];
        // These are the luma weights of set 1, used for encoding. Red and green share one chroma
        // pair, so pixel 0 decodes to a blue of about 0.299 - 1.772 * 0.25 = -0.144; the luma
        // matches only because the decoder does not clamp it.
        const float yBack = 0.299f * outR[i] + 0.587f * outG[i] + 0.114f * outB[i];
        EXPECT_NEAR(yBack, y, 2e-3);
    }
    EXPECT_NEAR(outR[3], 0.5f, 3e-3) << "a grey pixel paired with grey stays grey";
    EXPECT_NEAR(outB[3], 0.5f, 3e-3);

    std::vector<float> rawY(6), rawCb(6), rawCr(6);
    ycbcr422x10Raw(words.data(), nullptr, rawY.data(), rawCb.data(), rawCr.data(), 1, 6);
    // The raw form divides the stored code by 1023 and keeps its offset: grey 0.5 is code 502 and
    // reads as about 0.491. The null alpha plane is skipped.
    EXPECT_NEAR(rawY[3], (0.5f * 876 + 64) * 0.0009775171f, 2e-3);
}

TEST(VideoConversions, EightBit422ReadsPairsAndStopsAtTheEnd)
{
    // Two pairs and a partial one (Cb Y0 Cr, no Y1): five pixels.
    const uint8_t src[] = {128, 16, 128, 235, 128, 126, 128, 126, 128, 235, 128};
    std::vector<float> r(6, -1), g(6, -1), b(6, -1), alpha(6, -1);
    // The count is in source bytes, not pixels: eleven bytes hold five pixels in the order Cb, Y0,
    // Cr, Y1. With neutral chroma of 128, red, green and blue all equal (Y - 16) / 219, so 126
    // gives 110 / 219.
    ycbcr422VideoToRgb(src, alpha.data(), r.data(), g.data(), b.data(), 1, sizeof(src), decodingCoefficients(1));
    const float expected[] = {0, 1, 110.0f / 219, 110.0f / 219, 1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r[i], expected[i], 1e-5);
        EXPECT_NEAR(g[i], expected[i], 1e-5);
        EXPECT_NEAR(b[i], expected[i], 1e-5);
        EXPECT_EQ(alpha[i], 1.0f);
    }
    EXPECT_EQ(r[5], -1.0f) << "the pair's second pixel is missing from the source";

    // A stride of 3 interleaves the planes.
    std::vector<float> packed(12, -1);
    ycbcr422VideoToRgb(src, nullptr, packed.data(), packed.data() + 1, packed.data() + 2, 3, 8,
                       decodingCoefficients(1));
    // Eight bytes are four pixels, which fill all twelve floats. Indices 3 to 5 are the second
    // pixel, with luma 235, hence white.
    EXPECT_NEAR(packed[3], 1.0f, 1e-5);
    EXPECT_NEAR(packed[5], 1.0f, 1e-5);
}

TEST(VideoConversions, WritersRoundAndClamp)
{
    const float r[] = {0, 1, 2, -1};
    const float g[] = {0, 1, 2, -1};
    const float b[] = {0, 1, 2, -1};
    const float alpha[] = {0.5f, 1, 7, -3};

    uint8_t quad[16] = {};
    // Each pixel is stored with alpha first, then luma, and this layout's luma starts at 0 instead
    // of 16. White is 219, and an input of 2 would be 438 but stops at 238.
    rgbToAycbcr4444(alpha, r, g, b, 1, quad, 4, encodingMatrix(1));
    EXPECT_EQ(quad[0], 128) << "0.5 * 255 rounds up";
    EXPECT_EQ(quad[1], 0);
    EXPECT_EQ(quad[5], 219);
    EXPECT_EQ(quad[9], 238) << "luma clamps at 238";
    EXPECT_EQ(quad[8], 255) << "alpha clamps";
    EXPECT_EQ(quad[12], 0);
    EXPECT_EQ(quad[2], 128);

    uint8_t pairs[8] = {};
    // Here luma has the offset of 16 and sits at the odd bytes. An input of 2 gives 16 + 438 =
    // 454, limited to 254, and -1 gives -203, limited to 1.
    rgbToYcbcr422Set1(r, g, b, 1, pairs, 4);
    EXPECT_EQ(pairs[1], 16);
    EXPECT_EQ(pairs[3], 235);
    EXPECT_EQ(pairs[5], 254) << "video luma clamps to 1..254";
    EXPECT_EQ(pairs[7], 1);

    uint16_t wide[16] = {};
    rgbToAycbcr4444x16(nullptr, r, g, b, 1, wide, 4, encodingMatrix(1));
    EXPECT_EQ(wide[0], 65535) << "opaque without an alpha plane";
    // Black is 4080 in this 16-bit form, the 8-bit code times 255. The 16-bit input in the last
    // test uses steps of 256 instead.
    EXPECT_EQ(wide[1], 16 * 255);
    EXPECT_EQ(wide[9], 65535);

    uint32_t tenBit[4] = {};
    rgbToAycbcr444x10(nullptr, r, g, b, 1, tenBit, 4, encodingMatrix(1));
    EXPECT_EQ(tenBit[0] >> 30, 3u);
    // Luma occupies bits 10 to 19, and white is 64 + 876 = 940.
    EXPECT_EQ((tenBit[1] >> 10) & 0x3FF, 940u);
    std::vector<float> y(4), cb(4), cr(4), a(4);
    // Despite their names, y, cb and cr receive red, green and blue here, which is why white reads
    // back as 1.
    aycbcr444x10ToRgb(tenBit, a.data(), y.data(), cb.data(), cr.data(), 1, 4, decodingCoefficients(1));
    EXPECT_NEAR(y[1], 1.0f, 1e-3);
    EXPECT_EQ(a[0], 1.0f);

    // Not a number never reaches an integer conversion.
    const float nan[] = {kNaN, kNaN};
    uint8_t out[4] = {9, 9, 9, 9};
    // Converting NaN to an integer is undefined in C++, so it has to be replaced first; luma then
    // ends at its lower limit of 1.
    rgbToYcbcr422(nan, nan, nan, 1, out, 2, encodingMatrix(1));
    EXPECT_EQ(out[1], 1);
}

TEST(VideoConversions, QuadReadersAndRawForms)
{
    const uint8_t alphaFirst[] = {255, 219, 128, 128, 0, 0, 128, 128};
    std::vector<float> r(2), g(2), b(2), a(2);
    aycbcr4444ToRgbSet2(alphaFirst, a.data(), r.data(), g.data(), b.data(), 1, 2);
    EXPECT_FLOAT_EQ(a[0], 1.0f);
    EXPECT_FLOAT_EQ(r[0], 1.0f);
    EXPECT_FLOAT_EQ(b[1], 0.0f);

    const uint8_t alphaLast[] = {128, 235, 128, 235};
    // Alpha comes last here and uses video range, so 235 means fully opaque. Null coefficients are
    // accepted; the choice of set cannot show because the chroma is neutral.
    ycbcra4444ToRgb(alphaLast, a.data(), r.data(), g.data(), b.data(), 1, 1, nullptr);
    EXPECT_FLOAT_EQ(a[0], 1.0f);
    EXPECT_FLOAT_EQ(g[0], 1.0f);

    // The same four bytes are now read as one Cb, Y0, Cr, Y1 pair. Luma is divided by 255, but
    // chroma 128 has to give 0.5, not 128 / 255 = 0.502, so the two scales differ.
    ycbcr422Raw(alphaLast, nullptr, r.data(), g.data(), b.data(), 1, 4);
    EXPECT_FLOAT_EQ(r[0], 235 / 255.0f);
    EXPECT_FLOAT_EQ(g[0], 0.5f);
    ycbcr422RawScaled(alphaLast, nullptr, r.data(), g.data(), b.data(), 1, 4);
    EXPECT_NEAR(r[0], 235 / 255.0f, 1e-6);

    const float floats[] = {0.25f, 0.5f, 0.6f, 0.7f};
    // Floats pass through unchanged in stored order, so the exact comparisons hold and the blue
    // output receives the fourth component.
    aycbcr4444FloatRaw(floats, a.data(), r.data(), g.data(), b.data(), 1, 1);
    EXPECT_EQ(a[0], 0.25f);
    EXPECT_EQ(b[0], 0.7f);

    const uint16_t sixteen[] = {32768, 60160, 32768, 4096};
    // The codes are 8-bit levels times 256: 235 * 256 = 60160 is white and 16 * 256 = 4096 is
    // black. The count of 2 is in pixels here, unlike the byte counts of the 8-bit readers above.
    ycbcr422x16ToRgb(sixteen, nullptr, r.data(), g.data(), b.data(), 1, 2, decodingCoefficients(1));
    EXPECT_FLOAT_EQ(r[0], 1.0f);
    EXPECT_FLOAT_EQ(r[1], 0.0f);
}
