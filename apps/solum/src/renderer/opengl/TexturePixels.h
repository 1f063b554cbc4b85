#pragma once

#include <vector>

namespace OpenGL {

class Texture;

// Level 0 of the texture as RGBA floats, rows top first (GL keeps them bottom
// first); empty when no GL functions are current or the texture has no size.
// Binds the texture on unit 0 for the read.
std::vector<float> textureFloatsTopFirst(const Texture &texture);

} // namespace OpenGL
