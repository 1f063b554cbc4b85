/*
 * Keeps one GL program together with its attached shaders, link state, log and a few cached
 * attribute and uniform locations. Shaders are added first, link() joins them, bind() makes the
 * result current, and then attributes and uniforms can be set and quads drawn. The overloads
 * taking a location do the work: the templates taking a name look the location up and pass the
 * remaining arguments on unchanged. Getters such as isLinked() and log() answer from members and
 * make no GL call.
 */
#pragma once

#include "renderer/opengl/Shader.h"

#include <QByteArray>
#include <QColor>
#include <QGenericMatrix>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <qopengl.h>

namespace OpenGL {

// A GL program object. Every operation needs a current context of the share
// group; failures come back as false results and log lines, nothing throws.
class ShaderProgram : public QObject
{
public:
    // QObject forbids copying, so a program name cannot end up in two of these objects through
    // assignment.
    ShaderProgram();
    ~ShaderProgram() override;

    unsigned programId();
    // Virtual, so a derived program can add work of its own around linking. In GL a relink resets
    // uniform values and may move locations, so anything looked up earlier has to be looked up
    // again.
    virtual bool link();
    bool isLinked() const { return linked; }
    QString log() const { return programLog; }
    // GL has one current program per context, so this replaces whichever was current. Uniform
    // calls in GL 3.2 act on the current program, which is why binding comes before
    // setUniformValue().
    bool bind();
    void release();

    bool addShader(Shader *shader);
    void removeShader(Shader *shader);
    // Returned by value: changing the list attaches or detaches nothing, but the pointers in it
    // are the program's own shaders.
    QList<Shader *> shaders() const { return attachedShaders; }
    void removeAllShaders();
    // The const char * form gives string literals an exact match; with QByteArray and QString
    // alone, both conversions could fit and the call would be ambiguous.
    bool addShaderFromSourceCode(Shader::ShaderType type, const char *source);
    bool addShaderFromSourceCode(Shader::ShaderType type, const QByteArray &source);
    bool addShaderFromSourceCode(Shader::ShaderType type, const QString &source);
    bool addShaderFromSourceFile(Shader::ShaderType type, const QString &fileName);
    // The named files together make one shader.
    void addShadersFromFiles(Shader::ShaderType type, const QStringList &fileNames);

    // The built-in shaders, compiled once per process and shared.
    void addDefaultVertexShader();
    void addDefaultFragmentShader();
    void addColoredQuadVertexShader();
    void addColoredQuadFragmentShader();
    void addRec709LumaFragmentShader();
    void addHSVConversionFragmentShader();
    void addPremultiplicationFragmentShader();

    // The setter below stores its count without comparing it with this limit, so a caller near the
    // limit has to compare first.
    int maxGeometryOutputVertices() const;
    void setGeometryOutputVertexCount(int count) { geometryOutputVertexCountValue = count; }
    int geometryOutputVertexCount() const { return geometryOutputVertexCountValue; }
    // The geometry setters change a member and nothing else, so they need no current context, and
    // a program already linked stays as it was.
    void setGeometryInputType(unsigned type) { geometryInputTypeValue = type; }
    unsigned geometryInputType() const { return geometryInputTypeValue; }
    void setGeometryOutputType(unsigned type) { geometryOutputTypeValue = type; }
    unsigned geometryOutputType() const { return geometryOutputTypeValue; }

    // GL applies attribute bindings at link time: one made after link() has no effect until the
    // program is linked again.
    void bindAttributeLocation(const char *name, int location);
    void bindAttributeLocation(const QByteArray &name, int location);
    void bindAttributeLocation(const QString &name, int location);
    int attributeLocation(const char *name);
    int attributeLocation(const QByteArray &name);
    int attributeLocation(const QString &name);
    // GL reports an unknown or optimised-out uniform as -1 and silently ignores a value set there,
    // so a misspelt name shows as a value that does not arrive, not as a GL error.
    int uniformLocation(const char *name);
    int uniformLocation(const QByteArray &name);
    int uniformLocation(const QString &name);

    // Constant vertex attributes.
    void setAttributeValue(int location, GLfloat x);
    void setAttributeValue(int location, GLfloat x, GLfloat y);
    void setAttributeValue(int location, GLfloat x, GLfloat y, GLfloat z);
    void setAttributeValue(int location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void setAttributeValue(int location, const QVector2D &value);
    void setAttributeValue(int location, const QVector3D &value);
    void setAttributeValue(int location, const QVector4D &value);
    void setAttributeValue(int location, const QColor &value);
    void setAttributeValue(int location, const GLfloat *values, int columns, int rows);

    // By GL convention a stride of 0 means tightly packed: for tuples of three floats it equals a
    // stride of 12 bytes.
    void setAttributeArray(int location, const GLfloat *values, int tupleSize, int stride = 0);
    void setAttributeArray(int location, const QVector2D *values, int stride = 0);
    void setAttributeArray(int location, const QVector3D *values, int stride = 0);
    void setAttributeArray(int location, const QVector4D *values, int stride = 0);
    void setAttributeArray(int location, GLenum type, const void *values, int tupleSize, int stride = 0);
    void setAttributeBuffer(int location, GLenum type, int offset, int tupleSize, int stride = 0);
    void enableAttributeArray(int location);
    void disableAttributeArray(int location);

    // The argument's C++ type picks the overload, and GL wants it to fit the uniform: 1 selects
    // the GLint form and does not suit a float uniform, 1.0f does. A double such as 0.5 converts
    // equally well to three of the forms and does not compile.
    void setUniformValue(int location, GLfloat value);
    void setUniformValue(int location, GLint value);
    void setUniformValue(int location, GLuint value);
    void setUniformValue(int location, GLfloat x, GLfloat y);
    void setUniformValue(int location, GLfloat x, GLfloat y, GLfloat z);
    void setUniformValue(int location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void setUniformValue(int location, const QVector2D &value);
    void setUniformValue(int location, const QVector3D &value);
    void setUniformValue(int location, const QVector4D &value);
    void setUniformValue(int location, const QColor &color);
    void setUniformValue(int location, const QPoint &point);
    void setUniformValue(int location, const QPointF &point);
    void setUniformValue(int location, const QSize &size);
    void setUniformValue(int location, const QSizeF &size);
    // Qt names these matrices columns first, as GLSL does: QMatrix2x3 has 2 columns and 3 rows,
    // like a mat2x3.
    void setUniformValue(int location, const QMatrix2x2 &value);
    void setUniformValue(int location, const QMatrix2x3 &value);
    void setUniformValue(int location, const QMatrix2x4 &value);
    void setUniformValue(int location, const QMatrix3x2 &value);
    void setUniformValue(int location, const QMatrix3x3 &value);
    void setUniformValue(int location, const QMatrix3x4 &value);
    void setUniformValue(int location, const QMatrix4x2 &value);
    void setUniformValue(int location, const QMatrix4x3 &value);
    void setUniformValue(int location, const QMatrix4x4 &value);
    // The outer size is not part of the parameter type: these three take a pointer to rows, and
    // the row length of 2, 3 or 4 picks the overload.
    void setUniformValue(int location, const GLfloat value[2][2]);
    void setUniformValue(int location, const GLfloat value[3][3]);
    void setUniformValue(int location, const GLfloat value[4][4]);
    void setUniformValue(int location, const QTransform &value);

    void setUniformValueArray(int location, const GLfloat *values, int count, int tupleSize);
    void setUniformValueArray(int location, const GLint *values, int count);
    void setUniformValueArray(int location, const GLuint *values, int count);
    void setUniformValueArray(int location, const QVector2D *values, int count);
    void setUniformValueArray(int location, const QVector3D *values, int count);
    void setUniformValueArray(int location, const QVector4D *values, int count);
    void setUniformValueArray(int location, const QMatrix2x2 *values, int count);
    void setUniformValueArray(int location, const QMatrix2x3 *values, int count);
    void setUniformValueArray(int location, const QMatrix2x4 *values, int count);
    void setUniformValueArray(int location, const QMatrix3x2 *values, int count);
    void setUniformValueArray(int location, const QMatrix3x3 *values, int count);
    void setUniformValueArray(int location, const QMatrix3x4 *values, int count);
    void setUniformValueArray(int location, const QMatrix4x2 *values, int count);
    void setUniformValueArray(int location, const QMatrix4x3 *values, int count);
    void setUniformValueArray(int location, const QMatrix4x4 *values, int count);

    // The same with a zero-terminated name, resolved first.
    template <typename... Args>
    void setAttributeValue(const char *name, const Args &...args)
    {
        // attributeLocation() returns an int, so this call resolves to a location overload and
        // cannot come back to the template.
        setAttributeValue(attributeLocation(name), args...);
    }
    template <typename... Args>
    void setAttributeArray(const char *name, const Args &...args)
    {
        // A stride left out by the caller is left out here too, so the default of the location
        // overload applies.
        setAttributeArray(attributeLocation(name), args...);
    }
    template <typename... Args>
    void setAttributeBuffer(const char *name, const Args &...args)
    {
        setAttributeBuffer(attributeLocation(name), args...);
    }
    void enableAttributeArray(const char *name) { enableAttributeArray(attributeLocation(name)); }
    void disableAttributeArray(const char *name) { disableAttributeArray(attributeLocation(name)); }
    template <typename... Args>
    void setUniformValue(const char *name, const Args &...args)
    {
        // The name is looked up on each call; code that sets a uniform for many draws can keep the
        // uniformLocation() result instead. A QString does not convert to const char * and has to
        // go through its own uniformLocation() overload.
        setUniformValue(uniformLocation(name), args...);
    }
    template <typename... Args>
    void setUniformValueArray(const char *name, const Args &...args)
    {
        setUniformValueArray(uniformLocation(name), args...);
    }

    // A quad over (0, 0)-(width, height) with texture coordinates 0 to 1, in
    // an orthographic projection over viewSize (or the quad's own size when
    // viewSize is empty). The program must be bound.
    void drawQuad(const QSize &size, const QSize &viewSize);
    void drawQuad(int width, int height, const QSize &viewSize);
    // That part of a texture covering the whole view, drawn at its own place.
    void drawQuad(int x, int y, int width, int height, int viewWidth, int viewHeight);
    // The vertex array every quad of the current context draws with; 0 before
    // the context's first quad.
    static GLuint quadVertexArray();

private:
    bool init();
    // Both arrays hold four x, y pairs. The 8 is not enforced, since array parameters are pointers
    // to the compiler.
    void drawQuadVertices(const GLfloat positions[8], const GLfloat textureCoordinates[8],
                          const QMatrix4x4 &projection);

    // GL never gives a program the name 0, so 0 can stand for no program.
    unsigned id = 0;
    bool inited = false;
    bool linked = false;
    QString programLog;
    // Plain pointers: removing an entry from the list does not by itself delete the shader.
    QList<Shader *> attachedShaders;
    int geometryOutputVertexCountValue = 0;
    unsigned geometryInputTypeValue = GL_TRIANGLES;
    unsigned geometryOutputTypeValue = GL_TRIANGLE_STRIP;
    // Locations start at -1, GL's answer for not found, because 0 is a valid location.
    int projectionMatrixLocation = -1;
    int vertexPositionLocation = -1;
    int textureCoordLocation = -1;
};

} // namespace OpenGL
