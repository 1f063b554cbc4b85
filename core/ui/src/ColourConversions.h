#pragma once

namespace Oberline {
namespace Colour {

// (1 - t) * a + t * b
float lerp(float a, float b, float t);

// Returns whether the colour has a hue; v is the signed component of largest
// magnitude, so colours with negative components keep a positive saturation.
bool rgbToHsv(float r, float g, float b, float &h, float &s, float &v);
// Any hue is accepted and wraps; a hue that is not a number writes nothing.
void hsvToRgb(float h, float s, float v, float &r, float &g, float &b);
void hsvToHsl(float h, float s, float v, float &outH, float &outS, float &outL);
void hslToHsv(float h, float s, float l, float &outH, float &outS, float &outV);

// Temperature (b - r), magenta-green ((r + b) / 2 - g) and intensity (mean).
float rgbToTemperature(float r, float g, float b);
float rgbToMagentaGreen(float r, float g, float b);
float rgbToIntensity(float r, float g, float b);
void rgbToTmi(float r, float g, float b, float &temperature, float &magentaGreen, float &intensity);
void tmiToRgb(float temperature, float magentaGreen, float intensity, float &r, float &g, float &b);

// Single colours to and from luma/chroma (chroma without offset).
void rgbToYCbCrStudio(float r, float g, float b, float &y, float &cb, float &cr);
void rgbToYCbCrFull(float r, float g, float b, float &y, float &cb, float &cr);
void yiqToRgb(float y, float i, float q, float &r, float &g, float &b);

} // namespace Colour
} // namespace Oberline
