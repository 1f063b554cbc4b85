#pragma once

// Colours read off pictures, compared channel by channel.

#include <QColor>

#include <cstdlib>

namespace HueloomTest {

enum class Alpha
{
    Ignored,
    Compared
};

// Whether red, green and blue of a and b, and their alpha when compared,
// each differ by at most tolerance.
inline bool nearColour(const QColor &a, const QColor &b, int tolerance, Alpha alpha = Alpha::Ignored)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance
           && (alpha == Alpha::Ignored || std::abs(a.alpha() - b.alpha()) <= tolerance);
}

} // namespace HueloomTest
