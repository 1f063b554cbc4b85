#pragma once

#include <QChar>
#include <QString>

#include <cmath>
#include <cstdlib>

namespace Oberline {
namespace Linewright {
namespace SVGNumbers {

inline bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
inline bool isSpace(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// Reads one SVG number at p: sign, digits, fraction and exponent. A second
// point ends the number ("0.5.5" is 0.5 then .5); an "e" not followed by
// digits is left alone ("1em"). On success p moves past the number.
inline bool readNumber(const QChar *&p, const QChar *end, double &value)
{
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const QChar *s = p;
    char buffer[64];
    int n = 0;
    auto put = [&](QChar c) {
        if (n < 63)
            buffer[n++] = char(c.unicode());
    };
    bool negative = false;
    if (s < end && (s->unicode() == '+' || s->unicode() == '-')) {
        negative = s->unicode() == '-';
        put(*s++);
    }
    // The mantissa's digits as an integer while it stays exact.
    unsigned long long mantissa = 0;
    int significant = 0;
    int scale = 0; // power of ten the mantissa is to be multiplied by
    int digits = 0;
    auto digit = [&](QChar c, bool fraction) {
        put(c);
        const int d = c.unicode() - '0';
        if (significant < 19) {
            if (mantissa != 0 || d != 0)
                ++significant;
            mantissa = mantissa * 10 + unsigned(d);
            if (fraction)
                --scale;
        } else if (!fraction) {
            ++scale;
        }
    };
    while (s < end && isDigit(*s)) {
        digit(*s++, false);
        ++digits;
    }
    if (s < end && s->unicode() == '.') {
        const QChar *t = s + 1;
        int fraction = 0;
        while (t < end && isDigit(*t)) {
            ++t;
            ++fraction;
        }
        if (fraction > 0 || digits > 0) {
            put(*s++);
            while (s < t)
                digit(*s++, true);
            digits += fraction;
        }
    }
    if (digits == 0)
        return false;
    if (s < end && (s->unicode() == 'e' || s->unicode() == 'E')) {
        const QChar *t = s + 1;
        if (t < end && (t->unicode() == '+' || t->unicode() == '-'))
            ++t;
        if (t < end && isDigit(*t)) {
            const bool negativeExponent = (s + 1)->unicode() == '-';
            put(*s++);
            while (s < t)
                put(*s++);
            int exponent = 0;
            while (s < end && isDigit(*s)) {
                if (exponent < 100000)
                    exponent = exponent * 10 + (s->unicode() - '0');
                put(*s++);
            }
            scale += negativeExponent ? -exponent : exponent;
        }
    }
    p = s;
    // Exact mantissa and power: one correctly rounded operation. Otherwise the
    // C library's conversion.
    if (significant <= 15 && scale >= -22 && scale <= 22 && n < 63) {
        const double m = double(mantissa);
        value = scale >= 0 ? m * kPowers[scale] : m / kPowers[-scale];
        if (negative)
            value = -value;
        return true;
    }
    buffer[n] = '\0';
    value = std::strtod(buffer, nullptr);
    return true;
}

// The first number anywhere in the text, and where it ends.
inline bool findNumber(const QChar *&p, const QChar *end, double &value)
{
    while (p < end) {
        const QChar *q = p;
        if (readNumber(q, end, value)) {
            p = q;
            return true;
        }
        ++p;
    }
    return false;
}

// A whole text as one plain number (blanks around it allowed); 0 otherwise.
inline double toNumber(const QString &text, bool *ok = nullptr)
{
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end && isSpace(*p))
        ++p;
    double v = 0.0;
    bool read = readNumber(p, end, v);
    while (p < end && isSpace(*p))
        ++p;
    read = read && p == end;
    if (ok)
        *ok = read;
    return read ? v : 0.0;
}

// Doubles that do not fit a float become the largest float of their sign, so
// that geometry stays finite.
inline float toFloat(double v)
{
    if (std::isnan(v))
        return 0.0f;
    const double m = 3.0e38;
    return float(v > m ? m : (v < -m ? -m : v));
}

} // namespace SVGNumbers
} // namespace Linewright
} // namespace Oberline
