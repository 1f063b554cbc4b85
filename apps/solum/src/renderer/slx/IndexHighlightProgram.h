#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

#include <QVector4D>

namespace Hueloom {
namespace Solum {

// Fill and outline of the pixels of an index map that carry one index.
class IndexHighlightProgram : public OpenGL::ShaderProgram
{
public:
    IndexHighlightProgram();
    void execute(const OpenGL::Texture &index, const QMatrix4x4 &modelView, const QVector4D &fillColor,
                 const QVector4D &strokeColor, const QSize &size, const QSize &viewportSize, int highlightId);
};

} // namespace Solum
} // namespace Hueloom
