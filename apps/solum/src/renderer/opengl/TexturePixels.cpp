#include "renderer/opengl/TexturePixels.h"

#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/Texture.h"

#include <QOpenGLFunctions_3_2_Core>

#include <algorithm>

namespace OpenGL {

std::vector<float> textureFloatsTopFirst(const Texture &texture)
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    const int width = texture.width();
    const int height = texture.height();
    if (!gl || width <= 0 || height <= 0)
        return {};
    const size_t rowLength = size_t(width) * 4u;
    std::vector<float> pixels(rowLength * size_t(height));
    texture.bind(0, GL_NEAREST);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glGetTexImage(texture.target(), 0, GL_RGBA, GL_FLOAT, pixels.data());
    texture.unbind(0, false);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(size_t(top) * rowLength),
                         pixels.begin() + std::ptrdiff_t(size_t(top + 1) * rowLength),
                         pixels.begin() + std::ptrdiff_t(size_t(bottom) * rowLength));
    return pixels;
}

} // namespace OpenGL
