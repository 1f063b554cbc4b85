#pragma once

#include "renderer/opengl/ShaderProgram.h"
#include "renderer/opengl/Texture.h"

#include <QVector4D>

namespace Hueloom {
namespace Solum {

// Fill and outline of one part of a 3D project in an editor's view.
class ObjectHighlightProgram : public OpenGL::ShaderProgram
{
public:
    ObjectHighlightProgram();
    void execute(const OpenGL::Texture &uv, const OpenGL::Texture &refraction, const QMatrix4x4 &modelView,
                 const QVector4D &fillColor, const QVector4D &strokeColor, float zoom, const QSize &size,
                 float lensDistortion);
};

} // namespace Solum
} // namespace Hueloom
