#pragma once

#include <QtGlobal>

namespace Oberline {
namespace Colour {

// An RGBA colour of four floats; components are nominally 0..1 but nothing is
// clamped unless an operation says so.
class Color4
{
public:
    Color4() = default;
    Color4(float r, float g, float b, float a);
    Color4(const Color4 &other) = default;
    Color4 &operator=(const Color4 &other) = default;
    virtual ~Color4() = default;

    // Null out-pointers are skipped.
    void getRGBA(float *r, float *g, float *b, float *a) const;
    void setRGB(float r, float g, float b);
    void setRGBA(float r, float g, float b, float a);
    // R in bits 24-31 down to A in bits 0-7, each trunc(c * 255) clamped to 0..255.
    quint32 toRGBA32() const;

    // Returns whether the colour has a hue.
    bool getHSV(float *h, float *s, float *v) const;
    void setHSV(float h, float s, float v);
    void getHSL(float *h, float *s, float *l) const;
    void setHSL(float h, float s, float l);
    void getTMI(float *temperature, float *magentaGreen, float *intensity) const;
    void setTMI(float temperature, float magentaGreen, float intensity);

    void clamp();
    void scale(float factor, bool withAlpha);
    void offset(float amount, bool withAlpha);
    void rotateHue(float degrees);
    float minComponent() const;
    float maxComponent() const;
    void blend(const Color4 &other, float t);

    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
};

} // namespace Colour
} // namespace Oberline
