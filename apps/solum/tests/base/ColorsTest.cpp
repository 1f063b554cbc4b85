/*
 * Checks the colour conversions in two ways: round trips over a grid of linear colours, and single
 * results compared with known numbers. The Float functions are held to a tighter tolerance than
 * the QColor ones, whose channels are stored rounded. The later tests turn to text, where unknown
 * names and malformed channels must end in a defined fallback instead of an error. No test shares
 * state with another, so their order does not matter.
 */
#include "base/Colors.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

using namespace Hueloom::Colors;
using Hueloom::Colors::Float::Rgba;

namespace {

// QColor keeps 16 bits per channel; a conversion through it may be off by a
// rounding step on each side, amplified by the transfer curve's slope.
constexpr double kQColorTolerance = 3e-5;
// An absolute limit for channels between 0 and 1. Neighbouring floats just below 1 are about 6e-8
// apart, so this leaves room for roughly sixteen such steps of error.
constexpr double kFloatTolerance = 1e-6;

// Combines ten steps per channel into 10 x 10 x 10 = 1000 colours, so the matrices are tried with
// mixed channels and not only greys. Alpha is 0.5, which a float holds exactly; expectNear relies
// on alpha coming back unchanged.
std::vector<Rgba> sampleColours()
{
    std::vector<Rgba> colours;
    // The steps crowd the dark end because the sRGB curve changes there from a straight line to a
    // power: at 0.0031308 on the linear side and 0.04045 on the encoded side. Samples on those
    // joints expose two directions that disagree about the branch.
    const float steps[] = {0.0f, 0.001f, 0.0031308f, 0.04045f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f};
    for (float r : steps)
        for (float g : steps)
            for (float b : steps)
                colours.push_back(Rgba{r, g, b, 0.5f});
    return colours;
}

// A failed channel prints the whole expected colour, since one channel value alone would not tell
// which of the 1000 samples failed. Alpha is compared exactly, with no tolerance.
void expectNear(const Rgba &expected, const Rgba &actual, double tolerance)
{
    EXPECT_NEAR(expected.r, actual.r, tolerance) << expected.r << " " << expected.g << " " << expected.b;
    EXPECT_NEAR(expected.g, actual.g, tolerance) << expected.r << " " << expected.g << " " << expected.b;
    EXPECT_NEAR(expected.b, actual.b, tolerance) << expected.r << " " << expected.g << " " << expected.b;
    EXPECT_EQ(expected.a, actual.a);
}

// CIE XYZ (D50 white) to L*a*b*, the inverse of xyzFromLab, in double.
ColorLAB labFromXyz(double x, double y, double z)
{
    // The cube root becomes infinitely steep at 0, so a line replaces it for small values. The two
    // meet at the threshold: cbrt(0.008856) and 7.787 * 0.008856 + 16 / 116 are both about 0.2069.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    // Dividing by the white point makes white itself give 1 in all three, and so a and b of 0.
    const double fx = f(x / 0.96422), fy = f(y), fz = f(z / 0.82521);
    // Lightness changes branch at the same threshold, where both formulas give about 8 on the
    // scale of 0 to 100.
    const double l = y > 0.008856 ? 116.0 * fy - 16.0 : 903.3 * y;
    // ColorLAB keeps lightness as 0 to 1 but a and b on their usual scale, so only l is divided by
    // 100. Narrowing to float comes last, to keep the helper's own rounding out of the comparison.
    return ColorLAB{float(l / 100.0), float(500.0 * (fx - fy)), float(200.0 * (fy - fz))};
}

} // namespace

TEST(ColorsTest, FloatRoundTripsStayWithinOneMillionth)
{
    for (const Rgba &c : sampleColours()) {
        expectNear(c, Float::sRgbToLinear(Float::linearToSRgb(c)), kFloatTolerance);
        // Linear sRGB colours between 0 and 1 fit into the Adobe RGB gamut, so the clamp on the
        // way out removes no more than rounding residue and the trip can be undone.
        expectNear(c, Float::adobeRgbToLinear(Float::linearToAdobeRgb(c)), kFloatTolerance);

        const ColorXyz xyz = Float::linearToXyz(c);
        const Rgba back = Float::xyzToLinear(xyz);
        // ColorXyz has no alpha, so the sample's 0.5 cannot survive this trip and the colour
        // channels are compared by themselves.
        EXPECT_NEAR(c.r, back.r, kFloatTolerance);
        EXPECT_NEAR(c.g, back.g, kFloatTolerance);
        EXPECT_NEAR(c.b, back.b, kFloatTolerance);

        // The test supplies the way to Lab itself, so xyzFromLab is checked against a separately
        // written formula. The black sample takes the linear branch in both directions.
        const ColorXyz fromLab = xyzFromLab(labFromXyz(xyz.x, xyz.y, xyz.z));
        EXPECT_NEAR(xyz.x, fromLab.x, kFloatTolerance);
        EXPECT_NEAR(xyz.y, fromLab.y, kFloatTolerance);
        EXPECT_NEAR(xyz.z, fromLab.z, kFloatTolerance);
    }
}

TEST(ColorsTest, QColorRoundTripsKeepColourAndAlpha)
{
    for (const Rgba &c : sampleColours()) {
        // With alpha 0, a conversion that multiplied the colour by its alpha would lose the
        // channels; the checks below require them to come back.
        for (double alpha : {0.0, 0.5, 1.0}) {
            const QColor linear = QColor::fromRgbF(c.r, c.g, c.b, alpha);
            for (ColorSpace space : {sRGB, AdobeRGB}) {
                const QColor shown = linearColorTo(space, linear);
                // Alpha is coverage, not light: no curve applies to it.
                EXPECT_EQ(linear.alphaF(), shown.alphaF());
                const QColor back = linearColorFrom(space, shown);
                // The comparison is with linear and not with c, because QColor has already rounded
                // the sample. One 16-bit step is 1 / 65535, about 1.5e-5, so the tolerance allows
                // about two steps.
                EXPECT_NEAR(linear.redF(), back.redF(), kQColorTolerance);
                EXPECT_NEAR(linear.greenF(), back.greenF(), kQColorTolerance);
                EXPECT_NEAR(linear.blueF(), back.blueF(), kQColorTolerance);
                EXPECT_EQ(linear.alphaF(), back.alphaF());
            }
        }
    }
}

TEST(ColorsTest, SRgbCurveKnownValues)
{
    // 0.5 lies on the power branch: 1.055 * 0.5^(1 / 2.4) - 0.055 = 0.735357. The ends 0 and 1 map
    // to themselves.
    const QColor half = linearColorToSRgb(QColor::fromRgbF(0.5, 0.0, 1.0, 0.5));
    EXPECT_NEAR(0.735357, half.redF(), kQColorTolerance);
    EXPECT_NEAR(0.0, half.greenF(), kQColorTolerance);
    EXPECT_NEAR(1.0, half.blueF(), kQColorTolerance);
    EXPECT_NEAR(0.5, half.alphaF(), kQColorTolerance);
    // Linear segment below the threshold.
    EXPECT_NEAR(12.92f * 0.002f, Float::linearToSRgb(Rgba{0.002f, 0, 0, 1}).r, 1e-7);
    // An encoded 0.03 is below 0.04045, so decoding is a plain division and gives about 0.00232.
    EXPECT_NEAR(0.03f / 12.92f, Float::sRgbToLinear(Rgba{0.03f, 0, 0, 1}).r, 1e-7);
}

TEST(ColorsTest, AdobeRgbClampsColourButNotAlpha)
{
    // Both spaces have the same D65 white, so white must stay white; a matrix row that did not sum
    // to 1 would show here.
    const QColor white = linearColorToAdobeRgb(QColor::fromRgbF(1, 1, 1, 1));
    EXPECT_NEAR(1.0, white.redF(), kQColorTolerance);
    EXPECT_NEAR(1.0, white.greenF(), kQColorTolerance);
    EXPECT_NEAR(1.0, white.blueF(), kQColorTolerance);

    // Beyond the gamut (an extended-range input) each channel is clamped.
    const Rgba over = Float::linearToAdobeRgb(Rgba{1.5f, 0.2f, -0.3f, 0.25f});
    // Before the clamp, red is about 0.715 * 1.5 + 0.285 * 0.2 = 1.13 and blue about 0.041 * 0.2 -
    // 0.959 * 0.3 = -0.28. Green stays at 0.2, so it must remain above 0 while its neighbours are
    // cut.
    EXPECT_EQ(1.0f, over.r);
    EXPECT_GT(over.g, 0.0f);
    EXPECT_EQ(0.0f, over.b);
    EXPECT_EQ(0.25f, over.a);

    // Pure blue comes out of the matrix with tiny negatives: 0, never NaN.
    const QColor blue = linearColorToAdobeRgb(QColor::fromRgbF(0, 0, 1, 1));
    ASSERT_TRUE(blue.isValid());
    EXPECT_GE(blue.redF(), 0.0);
    EXPECT_GE(blue.greenF(), 0.0);
    // The matrix leaves about 0.9588 in blue, and 0.9588^(1 / 2.2) is about 0.981.
    EXPECT_NEAR(0.981, blue.blueF(), 1e-3);

    // Adobe RGB pure green lies outside sRGB: red and blue clamp to 0.
    const QColor green = linearColorFromAdobeRgb(QColor::fromRgbF(0, 1, 0, 0.75));
    // Unclamped, red would be about -0.398 and blue about -0.043, far more than rounding could
    // explain.
    EXPECT_EQ(0.0, green.redF());
    EXPECT_EQ(0.0, green.blueF());
    EXPECT_NEAR(0.75, green.alphaF(), kQColorTolerance);
}

TEST(ColorsTest, XyzAndLabConversions)
{
    const QColor white = linearColorFromXyz(ColorXyz{0.9504f, 1.0f, 1.0888f});
    // The D65 white point, rounded to four places.
    EXPECT_NEAR(1.0, white.redF(), 1e-3);
    EXPECT_NEAR(1.0, white.greenF(), 1e-3);
    EXPECT_NEAR(1.0, white.blueF(), 1e-3);
    // A colour built from three components is opaque.
    EXPECT_EQ(1.0, white.alphaF());

    // Each row of the XYZ to RGB matrix has a positive sum, about 1.20, 0.95 and 0.91, so -1 in
    // all three inputs makes every channel negative and the clamp yields opaque black.
    const QColor negative = linearColorFromXyz(ColorXyz{-1.0f, -1.0f, -1.0f});
    EXPECT_EQ(0.0, negative.redF());
    EXPECT_EQ(0.0, negative.greenF());
    EXPECT_EQ(0.0, negative.blueF());
    EXPECT_EQ(1.0, negative.alphaF());

    // XYZ of an opaque colour: alpha plays no part.
    const ColorXyz red = linearColorToXyz(QColor::fromRgbF(1, 0, 0, 0));
    // Pure red picks out the first column of the RGB to XYZ matrix. A transposed matrix would fail
    // here, as its first column would hold 0.4125, 0.3576 and 0.1805.
    EXPECT_NEAR(0.4124564, red.x, 1e-6);
    EXPECT_NEAR(0.2126729, red.y, 1e-6);
    EXPECT_NEAR(0.0193339, red.z, 1e-6);

    // Lightness 1 stands for 100, so fy = (100 + 16) / 116 = 1; with a and b at 0 the result is
    // the D50 reference white itself.
    const ColorXyz d50 = xyzFromLab(ColorLAB{1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(0.96422, d50.x, 1e-6);
    EXPECT_NEAR(1.0, d50.y, 1e-6);
    EXPECT_NEAR(0.82521, d50.z, 1e-6);

    // Dark lightness takes the linear branch.
    EXPECT_NEAR(5.0 / 903.3, xyzFromLab(ColorLAB{0.05f, 0.0f, 0.0f}).y, 1e-7);

    const QColor fromLab = linearColorFromLab(ColorLAB{0.5f, 20.0f, -30.0f});
    const QColor viaXyz = linearColorFromXyz(xyzFromLab(ColorLAB{0.5f, 20.0f, -30.0f}));
    // Exact equality ties linearColorFromLab to the two separate steps, so the two routes cannot
    // drift apart.
    EXPECT_EQ(viaXyz, fromLab);
    EXPECT_EQ(1.0, fromLab.alphaF());

    // Broken values from a palette file give a colour, not NaN.
    const QColor broken = linearColorFromLab(ColorLAB{std::nanf(""), 0.0f, 0.0f});
    ASSERT_TRUE(broken.isValid());
    // Lightness enters x, y and z alike, so the NaN reaches every channel. Comparisons with NaN
    // are false, which can carry it through a clamp; here it must end as 0.
    EXPECT_EQ(0.0, broken.redF());
}

TEST(ColorsTest, ColorSpaceNames)
{
    struct Case
    {
        const char *text;
        ColorSpace space;
    };
    // Names must match exactly, without trimming or ignoring case, and "1" is not read as the
    // number of sRGB. Whatever does not match becomes Linear.
    const Case cases[] = {
        {"Linear", Linear}, {"sRGB", sRGB},       {"AdobeRGB", AdobeRGB}, {"srgb", Linear},
        {"SRGB", Linear},   {"adobergb", Linear}, {"linear", Linear},     {"", Linear},
        {" sRGB", Linear},  {"sRGB ", Linear},    {"1", Linear},          {"Adobe RGB", Linear},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.space, colorSpaceFromString(QString::fromLatin1(c.text))) << '"' << c.text << '"';

    EXPECT_EQ(QStringLiteral("Linear"), colorSpaceToString(Linear));
    EXPECT_EQ(QStringLiteral("sRGB"), colorSpaceToString(sRGB));
    EXPECT_EQ(QStringLiteral("AdobeRGB"), colorSpaceToString(AdobeRGB));
    EXPECT_EQ(QStringLiteral("Linear"), colorSpaceToString(static_cast<ColorSpace>(7)));
    // Pins the numbers, so that inserting or reordering enumerators fails here instead of silently
    // changing what a stored number means.
    EXPECT_EQ(0, int(Linear));
    EXPECT_EQ(1, int(sRGB));
    EXPECT_EQ(2, int(AdobeRGB));
}

TEST(ColorsTest, LinearAndUnknownSpacesPassColoursThrough)
{
    const QColor c = QColor::fromRgbF(0.2, 0.4, 0.6, 0.8);
    // Exact equality is possible because passing a colour through involves no arithmetic.
    EXPECT_EQ(c, linearColorTo(Linear, c));
    EXPECT_EQ(c, linearColorFrom(Linear, c));
    EXPECT_EQ(c, linearColorTo(static_cast<ColorSpace>(9), c));
    EXPECT_EQ(c, linearColorFrom(static_cast<ColorSpace>(-1), c));
    EXPECT_EQ(linearColorToSRgb(c), linearColorTo(sRGB, c));
    EXPECT_EQ(linearColorFromAdobeRgb(c), linearColorFrom(AdobeRGB, c));
}

TEST(ColorsTest, ParseColorChannelForms)
{
    struct Case
    {
        const char *text;
        float expected;
    };
    // The decimal point decides the scale: "128" is an integer and becomes 128 / 255, while "0.5"
    // is taken as it stands. Hexadecimal counts as an integer. Numbers too large for 32 bits, such
    // as "0x1FFFFFFFF", fail like other malformed text, so a result of 0 does not tell a real zero
    // from an error.
    const Case cases[] = {
        // Well-formed.
        {"255", 1.0f},
        {"128", 128.0f / 255.0f},
        {"0", 0.0f},
        {"510", 2.0f},
        {"-255", -1.0f},
        {"0xFF", 1.0f},
        {"0x80", 128.0f / 255.0f},
        {"0xff", 1.0f},
        {"#x80", 128.0f / 255.0f},
        {"0.5", 0.5f},
        {"0.5f", 0.5f},
        {"0.25ff", 0.25f},
        {"-0.5", -0.5f},
        {"1.5", 1.5f},
        // Malformed: the reading fails and the channel is 0.
        {"", 0.0f},
        {".5", 0.0f},
        {"x80", 0.0f},
        {"0XFF", 0.0f},
        {"0x", 0.0f},
        {"0xZZ", 0.0f},
        {"0x1.5", 0.0f},
        {"abc", 0.0f},
        {"1.2.3", 0.0f},
        {"f0.5", 0.0f},
        {"0.5g", 0.0f},
        {"1e3", 0.0f},
        {"1.0e39", 0.0f},
        {"99999999999", 0.0f},
        {"0x1FFFFFFFF", 0.0f},
        {"nan", 0.0f},
        {"inf", 0.0f},
        {"1.#INF", 0.0f},
        {"-", 0.0f},
        {"12 34", 0.0f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(c.expected, parseColorChannel(QString::fromLatin1(c.text))) << '"' << c.text << '"';

    // Texts beyond Latin-1 are just more malformed input.
    EXPECT_EQ(0.0f, parseColorChannel(QString::fromUtf8("\xe2\x82\xac.5")));
    // Half a surrogate pair can sit in a QString but is not a character, so it has no proper 8-bit
    // form.
    EXPECT_EQ(0.0f, parseColorChannel(QString(QChar(0xD800))));
}

TEST(ColorsTest, ParseColor)
{
    const QColor c = parseColor(QStringLiteral("255"), QStringLiteral("0x80"), QStringLiteral("0.25f"));
    ASSERT_TRUE(c.isValid());
    EXPECT_NEAR(1.0, c.redF(), kQColorTolerance);
    EXPECT_NEAR(128.0 / 255.0, c.greenF(), kQColorTolerance);
    EXPECT_NEAR(0.25, c.blueF(), kQColorTolerance);
    EXPECT_EQ(1.0, c.alphaF());

    struct Case
    {
        const char *red, *green, *blue;
    };
    // One empty text is enough to make the colour invalid, even if the others parse. Text that is
    // present but unreadable does not, as the black colour below shows.
    const Case invalid[] = {
        {"", "", ""}, {"", "1", "1"}, {"1", "", "1"}, {"1", "1", ""}, {"abc", "0x", ""},
    };
    for (const Case &k : invalid)
        EXPECT_FALSE(
            parseColor(QString::fromLatin1(k.red), QString::fromLatin1(k.green), QString::fromLatin1(k.blue)).isValid())
            << k.red << "," << k.green << "," << k.blue;

    // Unreadable channels are 0, the colour itself is valid and opaque.
    const QColor black = parseColor(QStringLiteral("abc"), QStringLiteral("zz"), QStringLiteral(".5"));
    ASSERT_TRUE(black.isValid());
    EXPECT_EQ(QColor::fromRgbF(0, 0, 0, 1), black);

    // Channels are not clamped.
    const QColor bright = parseColor(QStringLiteral("510"), QStringLiteral("0"), QStringLiteral("-0.5"));
    ASSERT_TRUE(bright.isValid());
    // Outside 0 to 1, QColor switches to its extended RGB form, whose channels are 16-bit floats,
    // hence the wider tolerance.
    EXPECT_NEAR(2.0, bright.redF(), 1e-3);
    EXPECT_NEAR(-0.5, bright.blueF(), 1e-3);
    EXPECT_EQ(1.0, bright.alphaF());
}
