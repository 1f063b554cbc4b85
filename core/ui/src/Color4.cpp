/*
 * Implements reads, writes and conversions of an RGBA colour on top of the helper functions in
 * ColourConversions. HSV is the hub for HSL, which is reached through it in both directions, while
 * TMI converts straight from and to RGB. The HSV, HSL and TMI setters write r, g and b and leave
 * alpha alone. Only clamp() and toRGBA32() limit a component; the other operations let values run
 * below 0 or above 1.
 */
#include "Color4.h"

#include "ColourConversions.h"

#include <algorithm>
#include <cmath>

namespace Oberline {
namespace Colour {

namespace {
// The conversion truncates: 0.5 scales to 127.5 and gives 127, and only 1.0 or more gives 255.
quint32 channelByte(float c)
{
    const float scaled = c * 255.0f;
    // Comparisons first: a NaN or huge value must never reach the int conversion.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<quint32>(scaled);
}
} // namespace

Color4::Color4(float r, float g, float b, float a)
    : r(r)
    , g(g)
    , b(b)
    , a(a)
{
}

void Color4::getRGBA(float *outR, float *outG, float *outB, float *outA) const
{
    if (outR)
        *outR = r;
    if (outG)
        *outG = g;
    if (outB)
        *outB = b;
    if (outA)
        *outA = a;
}

void Color4::setRGB(float newR, float newG, float newB)
{
    r = newR;
    g = newG;
    b = newB;
}

void Color4::setRGBA(float newR, float newG, float newB, float newA)
{
    setRGB(newR, newG, newB);
    a = newA;
}

quint32 Color4::toRGBA32() const
{
    // The bytes are unsigned 32-bit values, so shifting 255 left by 24 cannot overflow a signed
    // int. Opaque red (1, 0, 0, 1) packs to 0xFF0000FF.
    return (channelByte(r) << 24) | (channelByte(g) << 16) | (channelByte(b) << 8) | channelByte(a);
}

bool Color4::getHSV(float *h, float *s, float *v) const
{
    // The helper fills references, so locals take its results and the caller may still pass null
    // for parts it does not want.
    float hh = 0, ss = 0, vv = 0;
    const bool hasHue = rgbToHsv(r, g, b, hh, ss, vv);
    if (h)
        *h = hh;
    if (s)
        *s = ss;
    if (v)
        *v = vv;
    return hasHue;
}

void Color4::setHSV(float h, float s, float v)
{
    hsvToRgb(h, s, v, r, g, b);
}

void Color4::getHSL(float *h, float *s, float *l) const
{
    float hh = 0, ss = 0, vv = 0;
    rgbToHsv(r, g, b, hh, ss, vv);
    float oh = 0, os = 0, ol = 0;
    hsvToHsl(hh, ss, vv, oh, os, ol);
    if (h)
        *h = oh;
    if (s)
        *s = os;
    if (l)
        *l = ol;
}

void Color4::setHSL(float h, float s, float l)
{
    float hh = 0, ss = 0, vv = 0;
    hslToHsv(h, s, l, hh, ss, vv);
    hsvToRgb(hh, ss, vv, r, g, b);
}

void Color4::getTMI(float *temperature, float *magentaGreen, float *intensity) const
{
    if (temperature)
        *temperature = rgbToTemperature(r, g, b);
    if (magentaGreen)
        *magentaGreen = rgbToMagentaGreen(r, g, b);
    if (intensity)
        *intensity = rgbToIntensity(r, g, b);
}

void Color4::setTMI(float temperature, float magentaGreen, float intensity)
{
    tmiToRgb(temperature, magentaGreen, intensity, r, g, b);
}

// Alpha is not clamped.
void Color4::clamp()
{
    // Anything not above 0, NaN included, becomes 0.
    for (float *c : {&r, &g, &b})
        *c = !(*c > 0.0f) ? 0.0f : std::min(*c, 1.0f);
}

void Color4::scale(float factor, bool withAlpha)
{
    r *= factor;
    g *= factor;
    b *= factor;
    if (withAlpha)
        a *= factor;
}

void Color4::offset(float amount, bool withAlpha)
{
    r += amount;
    g += amount;
    b += amount;
    if (withAlpha)
        a += amount;
}

// A colour without a hue is left untouched. fmod drops whole turns but keeps the sign: -450
// degrees becomes -90, so -0.25 is added, and a hue of 0.1 goes to -0.15 and wraps to 0.85.
void Color4::rotateHue(float degrees)
{
    float h = 0, s = 0, v = 0;
    if (!rgbToHsv(r, g, b, h, s, v))
        return;
    h += std::fmod(degrees, 360.0f) / 360.0f;
    if (h < 0.0f)
        h += 1.0f;
    hsvToRgb(h, s, v, r, g, b);
}

float Color4::minComponent() const
{
    return std::min({r, g, b});
}

float Color4::maxComponent() const
{
    return std::max({r, g, b});
}

// Mixes r, g and b only; alpha keeps its value.
void Color4::blend(const Color4 &other, float t)
{
    r = lerp(r, other.r, t);
    g = lerp(g, other.g, t);
    b = lerp(b, other.b, t);
}

} // namespace Colour
} // namespace Oberline
