/*
 * Draws a rectangle in a single colour from four corner vertices that are uploaded afresh for each
 * call. The constructor sets up and links the shaders; execute() then feeds them the matrix, the
 * colour and the corners. Only the program is kept between calls. After a draw the program, vertex
 * array and array buffer bindings are back at 0, so a caller that had its own bound must bind them
 * again.
 */
#include "renderer/opengl/DrawColoredQuadProgram.h"

#include "renderer/opengl/GLFunctions.h"

namespace OpenGL {

DrawColoredQuadProgram::DrawColoredQuadProgram()
{
    addColoredQuadVertexShader();
    addColoredQuadFragmentShader();
    link();
}

void DrawColoredQuadProgram::execute(unsigned mode, QMatrix4x4 matrix, const QVector4D &color, const QRectF &rect)
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return;
    const unsigned program = programId();
    const bool usable = program != 0 && (isLinked() || link());
    if (usable)
        gl->glUseProgram(program);
    // Looked up on every call: the locations are not cached here.
    const GLint matrixLocation = usable ? gl->glGetUniformLocation(program, "uMatrix") : -1;
    if (matrixLocation != -1)
        gl->glUniformMatrix4fv(matrixLocation, 1, GL_FALSE, matrix.constData());
    const GLint colorLocation = usable ? gl->glGetUniformLocation(program, "uColor") : -1;
    if (colorLocation != -1) {
        const GLfloat values[4] = {color.x(), color.y(), color.z(), color.w()};
        gl->glUniform4fv(colorLocation, 1, values);
    }

    // The corners run round the perimeter, so the same four vertices serve a line loop and a
    // triangle fan. A rect at (10, 20) sized 30x40 gives (10,20), (10,60), (40,60), (40,20).
    const double x = rect.x();
    const double y = rect.y();
    const double right = rect.x() + rect.width();
    const double top = rect.y() + rect.height();
    const GLfloat corners[8]
        = {GLfloat(x), GLfloat(y), GLfloat(x), GLfloat(top), GLfloat(right), GLfloat(top), GLfloat(right), GLfloat(y)};

    // A core profile draws only with a vertex array object bound.
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    gl->glGenVertexArrays(1, &vertexArray);
    gl->glBindVertexArray(vertexArray);
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    const GLint positionLocation = usable ? gl->glGetAttribLocation(program, "aVertexPosition") : -1;
    if (positionLocation != -1) {
        gl->glVertexAttribPointer(GLuint(positionLocation), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl->glEnableVertexAttribArray(GLuint(positionLocation));
    }
    gl->glDrawArrays(mode, 0, 4);
    if (positionLocation != -1)
        gl->glDisableVertexAttribArray(GLuint(positionLocation));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindVertexArray(0);
    gl->glDeleteVertexArrays(1, &vertexArray);
    gl->glDeleteBuffers(1, &buffer);
    gl->glUseProgram(0);
}

} // namespace OpenGL
