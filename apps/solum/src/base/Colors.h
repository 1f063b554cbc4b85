#pragma once

#include <QColor>
#include <QString>

namespace Hueloom {
namespace Colors {

// The model keeps colours linear (linear-light RGB, sRGB primaries); these
// are the spaces colours are shown and entered in. The numbers and texts are
// stored in the settings.
enum ColorSpace
{
    Linear = 0,
    sRGB = 1,
    AdobeRGB = 2,
};

// CIE XYZ, reference white at Y = 1.
struct ColorXyz
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// CIE L*a*b*: l is L* / 100, a and b in their usual units.
struct ColorLAB
{
    float l = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
};

QColor linearColorTo(ColorSpace space, const QColor &linear);
QColor linearColorFrom(ColorSpace space, const QColor &color);

QColor linearColorToSRgb(const QColor &linear);
QColor linearColorFromSRgb(const QColor &srgb);
QColor linearColorToAdobeRgb(const QColor &linear);
QColor linearColorFromAdobeRgb(const QColor &adobe);

ColorXyz linearColorToXyz(const QColor &linear);
QColor linearColorFromXyz(const ColorXyz &xyz);
ColorXyz xyzFromLab(const ColorLAB &lab);
QColor linearColorFromLab(const ColorLAB &lab);

ColorSpace colorSpaceFromString(const QString &text);
QString colorSpaceToString(ColorSpace space);

QColor parseColor(const QString &red, const QString &green, const QString &blue);
float parseColorChannel(const QString &text);

// The single-precision kernels behind the QColor functions above. QColor
// keeps 16 bits per channel; callers that chain conversions without that
// rounding in between (and the tests) use these directly.
namespace Float {

struct Rgba
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

Rgba linearToSRgb(const Rgba &linear);
Rgba sRgbToLinear(const Rgba &srgb);
Rgba linearToAdobeRgb(const Rgba &linear);
Rgba adobeRgbToLinear(const Rgba &adobe);
ColorXyz linearToXyz(const Rgba &linear);
Rgba xyzToLinear(const ColorXyz &xyz);

} // namespace Float

} // namespace Colors
} // namespace Hueloom
