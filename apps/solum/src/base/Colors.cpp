/*
 * Converts colours between linear light with sRGB primaries, which is the hub, and sRGB, Adobe
 * RGB, XYZ and Lab, and reads colours and colour space names from text. The Float functions do the
 * maths on plain floats; the QColor functions wrap them through toRgba and toQColor. There is no
 * direct route from sRGB to Adobe RGB: decode to linear first, then encode. The matrix routes that
 * end in RGB cut their results to 0..1, while the sRGB curves do not clamp.
 */
#include "base/Colors.h"

#include <cmath>

namespace Hueloom {
namespace Colors {

namespace {

struct Matrix3
{
    float m[3][3];
};

constexpr Matrix3 multiply(const Matrix3 &a, const Matrix3 &b)
{
    // Zeroed because a constexpr function could not hold an uninitialised variable before C++20.
    Matrix3 r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    }
    return r;
}

// Published D65 matrices for sRGB and Adobe RGB (1998).
constexpr Matrix3 kLinearSRgbToXyz{
    {{0.4124564f, 0.3575761f, 0.1804375f}, {0.2126729f, 0.7151522f, 0.0721750f}, {0.0193339f, 0.1191920f, 0.9503041f}}};
constexpr Matrix3 kXyzToLinearSRgb{{{3.2404542f, -1.5371385f, -0.4985314f},
                                    {-0.9692660f, 1.8760108f, 0.0415560f},
                                    {0.0556434f, -0.2040259f, 1.0572252f}}};
constexpr Matrix3 kLinearAdobeRgbToXyz{
    {{0.5767309f, 0.1855540f, 0.1881852f}, {0.2973769f, 0.6273491f, 0.0752741f}, {0.0270343f, 0.0706872f, 0.9911085f}}};
constexpr Matrix3 kXyzToLinearAdobeRgb{{{2.0413690f, -0.5649464f, -0.3446944f},
                                        {-0.9692660f, 1.8760108f, 0.0415560f},
                                        {0.0134474f, -0.1183897f, 1.0154096f}}};

// The right-hand matrix acts first: sRGB to XYZ, then XYZ to Adobe RGB. White stays white, as (1,
// 1, 1) becomes XYZ (0.9505, 1, 1.0888) and then (1, 1, 1) again, up to rounding.
constexpr Matrix3 kSRgbToAdobeRgb = multiply(kXyzToLinearAdobeRgb, kLinearSRgbToXyz);
constexpr Matrix3 kAdobeRgbToSRgb = multiply(kXyzToLinearSRgb, kLinearAdobeRgbToXyz);

struct Vec3
{
    float v[3];
};

Vec3 apply(const Matrix3 &m, float x, float y, float z)
{
    Vec3 r{};
    for (int i = 0; i < 3; ++i)
        r.v[i] = m.m[i][0] * x + m.m[i][1] * y + m.m[i][2] * z;
    return r;
}

// NaN (from XYZ or Lab values read out of files) becomes 0 rather than
// reaching QColor, which cannot represent it.
float clamp01(float x)
{
    // A negated test, because x <= 0 is false for NaN, which would then come out as 1 below.
    if (!(x > 0.0f))
        return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

// pow of a negative base is NaN; such components are outside the gamut anyway.
float powNonNegative(float x, float exponent)
{
    return x > 0.0f ? std::pow(x, exponent) : 0.0f;
}

float encodeSRgb(float x)
{
    // Both curves switch at the same point, since 12.92 * 0.0031308 is 0.04045, the limit in
    // decodeSRgb. Negative input takes this branch too and so never reaches pow.
    if (x < 0.00313080498f)
        return 12.92f * x;
    return 1.055f * std::pow(x, 0.41666666f) - 0.055f;
}

float decodeSRgb(float x)
{
    if (x < 0.04045f)
        return x / 12.92f;
    return std::pow((x + 0.055f) / 1.055f, 2.4f);
}

// The second constant is the reciprocal of the first, so both must change together or a round trip
// drifts.
constexpr float kAdobeGamma = 2.19921875f;
constexpr float kAdobeInverseGamma = 0.45470694f;

Float::Rgba toRgba(const QColor &c)
{
    return Float::Rgba{float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
}

QColor toQColor(const Float::Rgba &c)
{
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

} // namespace

// Alpha is linear coverage in every space: only red, green and blue are
// encoded or decoded.

Float::Rgba Float::linearToSRgb(const Rgba &c)
{
    return Rgba{encodeSRgb(c.r), encodeSRgb(c.g), encodeSRgb(c.b), c.a};
}

Float::Rgba Float::sRgbToLinear(const Rgba &c)
{
    return Rgba{decodeSRgb(c.r), decodeSRgb(c.g), decodeSRgb(c.b), c.a};
}

Float::Rgba Float::linearToAdobeRgb(const Rgba &c)
{
    // Colours on the edge of the sRGB gamut (pure blue) can come out of the
    // matrix as tiny negatives; those give 0.
    const Vec3 v = apply(kSRgbToAdobeRgb, c.r, c.g, c.b);
    // Pure red (1, 0, 0) leaves the matrix as about (0.715, 0, 0) and is encoded as about (0.859,
    // 0, 0).
    return Rgba{clamp01(powNonNegative(v.v[0], kAdobeInverseGamma)),
                clamp01(powNonNegative(v.v[1], kAdobeInverseGamma)),
                clamp01(powNonNegative(v.v[2], kAdobeInverseGamma)), c.a};
}

Float::Rgba Float::adobeRgbToLinear(const Rgba &c)
{
    const Vec3 v = apply(kAdobeRgbToSRgb, powNonNegative(c.r, kAdobeGamma), powNonNegative(c.g, kAdobeGamma),
                         powNonNegative(c.b, kAdobeGamma));
    // Adobe RGB green (0, 1, 0) gives about (-0.398, 1, -0.043) here, which is cut to (0, 1, 0);
    // converting back does not restore the original.
    return Rgba{clamp01(v.v[0]), clamp01(v.v[1]), clamp01(v.v[2]), c.a};
}

ColorXyz Float::linearToXyz(const Rgba &c)
{
    const Vec3 v = apply(kLinearSRgbToXyz, c.r, c.g, c.b);
    return ColorXyz{v.v[0], v.v[1], v.v[2]};
}

Float::Rgba Float::xyzToLinear(const ColorXyz &xyz)
{
    const Vec3 v = apply(kXyzToLinearSRgb, xyz.x, xyz.y, xyz.z);
    // XYZ carries no alpha, so the result is opaque.
    return Rgba{clamp01(v.v[0]), clamp01(v.v[1]), clamp01(v.v[2]), 1.0f};
}

QColor linearColorTo(ColorSpace space, const QColor &linear)
{
    switch (space) {
    case sRGB:
        return linearColorToSRgb(linear);
    case AdobeRGB:
        return linearColorToAdobeRgb(linear);
    case Linear:
        break;
    }
    return linear;
}

QColor linearColorFrom(ColorSpace space, const QColor &color)
{
    switch (space) {
    case sRGB:
        return linearColorFromSRgb(color);
    case AdobeRGB:
        return linearColorFromAdobeRgb(color);
    case Linear:
        break;
    }
    return color;
}

QColor linearColorToSRgb(const QColor &linear)
{
    return toQColor(Float::linearToSRgb(toRgba(linear)));
}

QColor linearColorFromSRgb(const QColor &srgb)
{
    return toQColor(Float::sRgbToLinear(toRgba(srgb)));
}

QColor linearColorToAdobeRgb(const QColor &linear)
{
    return toQColor(Float::linearToAdobeRgb(toRgba(linear)));
}

QColor linearColorFromAdobeRgb(const QColor &adobe)
{
    return toQColor(Float::adobeRgbToLinear(toRgba(adobe)));
}

ColorXyz linearColorToXyz(const QColor &linear)
{
    return Float::linearToXyz(toRgba(linear));
}

QColor linearColorFromXyz(const ColorXyz &xyz)
{
    return toQColor(Float::xyzToLinear(xyz));
}

ColorXyz xyzFromLab(const ColorLAB &lab)
{
    // D50 reference white; callers get no chromatic adaptation to D65.
    const float l = lab.l * 100.0f;
    // lab.l is a fraction, 1 for white, while a and b are in the usual Lab units. For lab.l = 0.5,
    // fy is 66 / 116 = 0.569 and yr is 0.184.
    const float fy = (l + 16.0f) / 116.0f;
    const float fx = lab.a / 500.0f + fy;
    const float fz = fy - lab.b / 200.0f;

    const float fx3 = fx * fx * fx;
    const float fz3 = fz * fz * fz;
    const float xr = fx3 > 0.008856f ? fx3 : (fx - 16.0f / 116.0f) / 7.787f;
    const float zr = fz3 > 0.008856f ? fz3 : (fz - 16.0f / 116.0f) / 7.787f;
    // The limit is 903.3 * 0.008856, so y changes from line to cube at the same level as x and z.
    const float yr = l > 7.999625f ? fy * fy * fy : l / 903.3f;

    return ColorXyz{xr * 96.422f / 100.0f, yr * 100.0f / 100.0f, zr * 82.521f / 100.0f};
}

QColor linearColorFromLab(const ColorLAB &lab)
{
    return linearColorFromXyz(xyzFromLab(lab));
}

ColorSpace colorSpaceFromString(const QString &text)
{
    if (text == QLatin1String("Linear"))
        return Linear;
    if (text == QLatin1String("sRGB"))
        return sRGB;
    if (text == QLatin1String("AdobeRGB"))
        return AdobeRGB;
    // The match is exact and case-sensitive; unknown text such as "srgb" counts as Linear.
    return Linear;
}

QString colorSpaceToString(ColorSpace space)
{
    switch (space) {
    case sRGB:
        return QStringLiteral("sRGB");
    case AdobeRGB:
        return QStringLiteral("AdobeRGB");
    case Linear:
        break;
    }
    return QStringLiteral("Linear");
}

QColor parseColor(const QString &red, const QString &green, const QString &blue)
{
    // One missing channel makes the whole colour invalid, whereas a channel that is present but
    // unreadable counts as 0.
    if (red.isEmpty() || green.isEmpty() || blue.isEmpty())
        return QColor();
    return QColor::fromRgbF(parseColorChannel(red), parseColorChannel(green), parseColorChannel(blue), 1.0);
}

// The notation sets the scale: "0x80" and "128" are divided by 255 and give 0.502, while "0.5f" is
// taken as it stands. So "1" is 0.0039 but "1.0" is 1.
float parseColorChannel(const QString &text)
{
    if (text.isEmpty())
        return 0.0f;

    bool ok = false;
    const int x = text.indexOf(QLatin1Char('x'));
    if (x >= 1) {
        const int value = text.mid(x + 1).toInt(&ok, 16);
        return ok ? float(value) / 255.0f : 0.0f;
    }

    if (text.indexOf(QLatin1Char('.')) >= 1) {
        // toFloat rejects a trailing f, so the text is cut before it.
        const int f = text.indexOf(QLatin1Char('f'));
        const float value = (f >= 1 ? text.left(f) : text).toFloat(&ok);
        return ok && std::isfinite(value) ? value : 0.0f;
    }

    const int value = text.toInt(&ok, 10);
    return ok ? float(value) / 255.0f : 0.0f;
}

} // namespace Colors
} // namespace Hueloom
