/*
 * Converts single colours between RGB and HSV, HSL, temperature/magenta/intensity, YCbCr and YIQ.
 * The functions are stateless: inputs arrive by value and results leave through references, so a
 * caller may reuse its input variables as outputs. Components are not clamped, and the HSV pair is
 * built to carry negative ones through.
 */
#include "ColourConversions.h"

#include <cmath>

namespace Oberline {
namespace Colour {

float lerp(float a, float b, float t)
{
    // Weighting both ends gives exactly a at t = 0 and b at t = 1 for finite input; a t outside 0
    // to 1 extrapolates.
    return (1.0f - t) * a + t * b;
}

bool rgbToHsv(float r, float g, float b, float &h, float &s, float &v)
{
    // Largest magnitude wins, ties going to the later component.
    float largest = std::fabs(r) > std::fabs(g) ? r : g;
    largest = std::fabs(largest) > std::fabs(b) ? largest : b;
    v = largest;
    const float maxC = std::fmax(std::fmax(r, g), b);
    const float minC = std::fmin(std::fmin(r, g), b);
    const float delta = maxC - minC;
    if (delta == 0.0f || v == 0.0f) {
        h = 0.0f;
        s = 0.0f;
        return false;
    }
    // A negative v is the smallest component, so the sign of delta is flipped to match. For (-0.5,
    // 0.2, 0.1), v = -0.5 and d = -0.7, giving s = 1.4 and h = 5.857 / 6 = 0.976, which hsvToRgb
    // turns back into the same colour.
    const float d = v < 0.0f ? -delta : delta;
    s = d / v;
    if (r == v)
        h = (g - b) / d;
    else if (g == v)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    if (h < 0.0f)
        h += 6.0f;
    h /= 6.0f;
    return true;
}

void hsvToRgb(float h, float s, float v, float &r, float &g, float &b)
{
    // Dropping the whole turns wraps negative hues too: -0.25 becomes 0.75, so x = 4.5, sector 4
    // with f = 0.5.
    const float x = (h - std::floor(h)) * 6.0f;
    if (!(x >= 0.0f && x <= 6.0f))
        return; // not a number
    float i = std::floor(x);
    float f = x - i;
    if (i >= 6.0f) {
        // A hue just below a whole turn can round up to 6: that is hue 0.
        i = 0.0f;
        f = 0.0f;
    }
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    switch (static_cast<int>(i)) {
    case 0:
        r = v;
        g = t;
        b = p;
        break;
    case 1:
        r = q;
        g = v;
        b = p;
        break;
    case 2:
        r = p;
        g = v;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = v;
        break;
    case 4:
        r = t;
        g = p;
        b = v;
        break;
    case 5:
        r = v;
        g = p;
        b = q;
        break;
    default:
        break;
    }
}

void hsvToHsl(float h, float s, float v, float &outH, float &outS, float &outL)
{
    outH = h;
    // This is twice the lightness. In the darker branch v cancels out of the saturation, so black
    // needs no division by zero. For s = 0.5, v = 0.8 it is 1.2, giving saturation 0.4 / 0.8 = 0.5
    // and lightness 0.6.
    const float l2 = (2.0f - s) * v;
    outS = l2 <= 1.0f ? s / (2.0f - s) : s * v / (2.0f - l2);
    outL = l2 / 2.0f;
}

void hslToHsv(float h, float s, float l, float &outH, float &outS, float &outV)
{
    outH = h;
    if (2.0f * l <= 1.0f) {
        outS = 2.0f * s / (s + 1.0f);
        outV = (s + 1.0f) * l;
    } else {
        // A grey makes the inner difference 0; the floating-point infinity that follows brings the
        // saturation back to 0.
        outS = 2.0f / (1.0f / (s / l - s) + 1.0f);
        outV = (1.0f - l) * s + l;
    }
}

float rgbToTemperature(float r, float, float b)
{
    return b - r;
}

float rgbToMagentaGreen(float r, float g, float b)
{
    return (r + b) / 2.0f - g;
}

float rgbToIntensity(float r, float g, float b)
{
    return (r + g + b) / 3.0f;
}

void rgbToTmi(float r, float g, float b, float &temperature, float &magentaGreen, float &intensity)
{
    temperature = rgbToTemperature(r, g, b);
    magentaGreen = rgbToMagentaGreen(r, g, b);
    intensity = rgbToIntensity(r, g, b);
}

void tmiToRgb(float temperature, float magentaGreen, float intensity, float &r, float &g, float &b)
{
    // Neutral colours skip the arithmetic below, so the three components come out exactly equal.
    if (temperature == 0.0f && magentaGreen == 0.0f) {
        r = g = b = intensity;
        return;
    }
    // Solves the three definitions in rgbToTmi for green first, then red, then blue. Temperature
    // -0.3, magenta-green 0.15 and intensity 0.4 give g = 0.3, r = 0.6, b = 0.3.
    g = (3.0f * intensity - 2.0f * magentaGreen) / 3.0f;
    r = (6.0f * intensity + 2.0f * magentaGreen - 3.0f * temperature) / 6.0f;
    b = r + temperature;
}

void rgbToYCbCrStudio(float r, float g, float b, float &y, float &cb, float &cr)
{
    y = 0.257f * r + 0.504f * g + 0.098f * b + 0.0627451f;
    // The weights of each chroma row cancel out, so greys give zero chroma up to rounding;
    // changing one weight means rebalancing its row.
    cb = 0.439f * b - (0.148f * r + 0.291f * g);
    cr = 0.439f * r - 0.368f * g - 0.071f * b;
}

void rgbToYCbCrFull(float r, float g, float b, float &y, float &cb, float &cr)
{
    y = 0.299f * r + 0.587f * g + 0.114f * b;
    cb = 0.5f * b - 0.331264f * g - 0.168736f * r;
    cr = 0.5f * r - 0.418688f * g - 0.081312f * b;
}

void yiqToRgb(float y, float i, float q, float &r, float &g, float &b)
{
    r = y + 0.9563f * i + 0.621f * q;
    g = y - 0.2721f * i - 0.6474f * q;
    b = y - 1.107f * i + 1.7046f * q;
}

} // namespace Colour
} // namespace Oberline
