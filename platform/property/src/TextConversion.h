#pragma once

#include <QColor>
#include <QString>

namespace Oberline {
namespace PropertyUI {

// Text form of a colour that keeps it exactly: the colour model and its
// stored channels, so that reading the text back gives a colour equal to the
// original whatever its model.
//
//   invalid                   an invalid colour
//   rgba64(r, g, b, a)        RGB, each channel 0..65535
//   hsva(h, s, v, a)          HSV, hue in hundredths of a degree, 65535 = none
//   hsla(h, s, l, a)          HSL, as HSV
//   cmyka(c, m, y, k, a)      CMYK, each channel 0..65535
//   rgbaf(r, g, b, a)         extended RGB, half-precision floats
QString QColor_toString(const QColor &color);

// Reads the forms above, and also every name QColor itself knows ("#ff0000",
// "red"). Anything else gives an invalid colour.
QColor QColor_fromString(const QString &text);

} // namespace PropertyUI
} // namespace Oberline
