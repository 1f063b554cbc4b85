#pragma once

#include "renderer/opengl/ShaderProgram.h"

#include <QMatrix4x4>
#include <QRectF>
#include <QVector4D>

namespace OpenGL {

// Draws the four corners of a rectangle in one colour: GL_LINE_LOOP gives
// its outline, GL_TRIANGLE_FAN the filled rectangle.
class DrawColoredQuadProgram : public ShaderProgram
{
public:
    DrawColoredQuadProgram();

    void execute(unsigned mode, QMatrix4x4 matrix, const QVector4D &color, const QRectF &rect);
};

} // namespace OpenGL
