#pragma once

#include <QChar>
#include <QString>

#include <cmath>
#include <cstdlib>

namespace Oberline {
namespace Linewright {
namespace SVGNumbers {

inline bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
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
    const QChar *s = p;
    char buffer[64];
    int n = 0;
    auto put = [&](QChar c) {
        if (n < 63)
            buffer[n++] = char(c.unicode());
    };
    if (s < end && (s->unicode() == '+' || s->unicode() == '-'))
        put(*s++);
    int digits = 0;
    while (s < end && isDigit(*s)) {
        put(*s++);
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
                put(*s++);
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
            put(*s++);
            while (s < t)
                put(*s++);
            while (s < end && isDigit(*s))
                put(*s++);
        }
    }
    buffer[n] = '\0';
    value = std::strtod(buffer, nullptr);
    p = s;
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
