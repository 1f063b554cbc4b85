#pragma once

#include <QImage>

#include <vector>

namespace OpenGL {

class Texture;

// Level 0 of the texture as RGBA floats, rows top first (GL keeps them bottom
// first); empty when no GL functions are current or the texture has no size.
// Binds the texture on unit 0 for the read.
std::vector<float> textureFloatsTopFirst(const Texture &texture);

// The texture's colours as 8-bit sRGB codes and its alpha as an 8-bit value,
// rows top first; a null image when the pixels cannot be read.
QImage sRgbCodedImage(const Texture &texture, bool premultiplied);

} // namespace OpenGL
