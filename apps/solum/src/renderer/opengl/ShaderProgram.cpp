/*
 * Wraps one GL program object: it gathers shaders, links them, feeds attributes and uniforms and
 * draws textured quads. init creates the program on first need, and a change to the shaders or
 * attribute bindings clears linked, so that bind links again before use. Locations are looked up
 * on the linked program, and -1 makes the setters skip their GL call. Uniform setters write to
 * whichever program is current, so bind has to come first, also before drawQuad. Quad drawing
 * keeps one vertex array and two buffers per context in a table shared by all programs and guarded
 * by a mutex.
 */
#include "renderer/opengl/ShaderProgram.h"

#include "renderer/opengl/GLFunctions.h"

#include "base/Logging.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QOpenGLContext>
#include <QVarLengthArray>

namespace OpenGL {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("OpenGL.ShaderProgram");
    return instance;
}

template <int N, int M>
const GLfloat *matrixData(const QGenericMatrix<N, M, float> &matrix)
{
    return matrix.constData();
}

// The quad's vertex array and its two buffers, one set per context: vertex
// arrays are not shared between contexts, and making them anew for every
// quad costs more than the draw.
struct QuadArrays
{
    GLuint vertexArray = 0;
    GLuint buffers[2] = {0, 0};
};

// Guards the table below, since contexts may be current on several threads at once.
QMutex &quadArraysMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QOpenGLContext *, QuadArrays> &quadArraysByContext()
{
    static QHash<QOpenGLContext *, QuadArrays> arrays;
    return arrays;
}

// Needs a current context, whose pointer is the key. The set is returned by value, so the lock is
// held for the lookup and creation but not during the caller's draw.
QuadArrays quadArrays(QOpenGLFunctions_3_2_Core *gl)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    QMutexLocker locker(&quadArraysMutex());
    auto found = quadArraysByContext().find(context);
    if (found != quadArraysByContext().end())
        return found.value();
    QuadArrays arrays;
    gl->glGenVertexArrays(1, &arrays.vertexArray);
    gl->glGenBuffers(2, arrays.buffers);
    quadArraysByContext().insert(context, arrays);
    // The context takes its vertex array along; the two small buffers are
    // freed with the share group.
    QObject::connect(
        context, &QOpenGLContext::aboutToBeDestroyed, context,
        [context] {
            // The connection is direct, so the entry is gone before the context's address can be
            // reused; a new context at that address would otherwise be given names it does not
            // own. This lock is taken on a later call, after quadArrays has released its own.
            QMutexLocker lock(&quadArraysMutex());
            quadArraysByContext().remove(context);
        },
        Qt::DirectConnection);
    return arrays;
}

} // namespace

// A context that has not drawn a quad yet has no entry, and value() then gives a default
// QuadArrays, so the result is 0.
GLuint ShaderProgram::quadVertexArray()
{
    QMutexLocker locker(&quadArraysMutex());
    return quadArraysByContext().value(QOpenGLContext::currentContext()).vertexArray;
}

ShaderProgram::ShaderProgram()
    : QObject(nullptr)
{
}

ShaderProgram::~ShaderProgram()
{
    // The child shaders go with the object; the program object goes too when
    // a context of the share group is current.
    if (id != 0) {
        if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
            gl->glDeleteProgram(id);
    }
}

// Tries to create the program once. After a failed try, inited makes later calls return true with
// id still 0, which is why addShader and bindAttributeLocation test id too.
bool ShaderProgram::init()
{
    if (id != 0 || inited)
        return true;
    inited = true;
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        id = gl->glCreateProgram();
    if (id == 0) {
        LOG4CPLUS_ERROR(logger(), "ShaderProgram::init(): could not create shader program");
        return false;
    }
    return true;
}

unsigned ShaderProgram::programId()
{
    if (id != 0)
        return id;
    init();
    return id;
}

// Attaching does not change the executable already linked, so linked is cleared and the next bind
// links again. The shader must have a GL object; whether it compiled is not looked at here.
bool ShaderProgram::addShader(Shader *shader)
{
    if (!init() || id == 0 || !shader || shader->shaderId() == 0)
        return false;
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return false;
    gl->glAttachShader(id, shader->shaderId());
    linked = false;
    attachedShaders.append(shader);
    return true;
}

void ShaderProgram::removeShader(Shader *shader)
{
    if (id != 0 && shader) {
        if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
            gl->glDetachShader(id, shader->shaderId());
    }
    linked = false;
    attachedShaders.removeAll(shader);
}

void ShaderProgram::removeAllShaders()
{
    if (id != 0) {
        if (QOpenGLFunctions_3_2_Core *gl = glFunctions()) {
            for (Shader *shader : qAsConst(attachedShaders)) {
                if (shader && shader->shaderId() != 0)
                    gl->glDetachShader(id, shader->shaderId());
            }
        }
    }
    attachedShaders.clear();
    linked = false;
}

bool ShaderProgram::addShaderFromSourceCode(Shader::ShaderType type, const char *source)
{
    return addShaderFromSourceCode(type, QByteArray(source ? source : ""));
}

bool ShaderProgram::addShaderFromSourceCode(Shader::ShaderType type, const QString &source)
{
    return addShaderFromSourceCode(type, source.toLatin1());
}

// The new Shader is a child of the program, so it is deleted along with it. When compiling fails
// its log is copied first, because the delete takes the text with it.
bool ShaderProgram::addShaderFromSourceCode(Shader::ShaderType type, const QByteArray &source)
{
    if (!init())
        return false;
    Shader *shader = new Shader(type, this);
    if (!shader->compileSourceCode(source)) {
        programLog = shader->log();
        delete shader;
        return false;
    }
    return addShader(shader);
}

bool ShaderProgram::addShaderFromSourceFile(Shader::ShaderType type, const QString &fileName)
{
    if (!init())
        return false;
    Shader *shader = new Shader(type, this);
    if (!shader->compileSourceFile(fileName)) {
        programLog = shader->log();
        delete shader;
        return false;
    }
    return addShader(shader);
}

// Compiles several files as one shader. They are joined in list order with nothing between them,
// so a version or extension line is picked up as the header only at the start of the first file
// that opens. A compile failure is not returned; its text goes to programLog.
void ShaderProgram::addShadersFromFiles(Shader::ShaderType type, const QStringList &fileNames)
{
    QByteArray source;
    for (const QString &fileName : fileNames) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            LOG4CPLUS_ERROR(logger(), "ShaderProgram::addShadersFromFiles(): Can't open shader file " << fileName);
            continue;
        }
        source += file.readAll();
    }
    addShaderFromSourceCode(type, source);
}

// Does not call init, so with id still 0 it fails at once. The early return for a program without
// shaders leaves programLog as it was.
bool ShaderProgram::link()
{
    if (id == 0)
        return false;
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return false;
    GLint status = 0;
    if (attachedShaders.isEmpty()) {
        // A program loaded from a binary is linked without shaders of ours.
        gl->glGetProgramiv(id, GL_LINK_STATUS, &status);
        // A fresh glLinkProgram with nothing attached would replace the executable that works, so
        // the existing link status is accepted.
        if (status != 0) {
            linked = true;
            return true;
        }
    }
    gl->glLinkProgram(id);
    gl->glGetProgramiv(id, GL_LINK_STATUS, &status);
    linked = status != 0;
    GLint logLength = 0;
    gl->glGetProgramiv(id, GL_INFO_LOG_LENGTH, &logLength);
    programLog.clear();
    // The length includes the terminator, so 1 means no text. A successful link can leave warnings
    // here too, and they are logged as well.
    if (logLength > 1) {
        QByteArray buffer(logLength, '\0');
        GLsizei written = 0;
        gl->glGetProgramInfoLog(id, logLength, &written, buffer.data());
        programLog = QString::fromLatin1(buffer.constData(), qMax(0, int(written)));
        if (objectName().isEmpty())
            LOG4CPLUS_ERROR(logger(), "ShaderProgram::link(): " << programLog);
        else
            LOG4CPLUS_ERROR(logger(), "ShaderProgram::link(): [" << objectName() << "] " << programLog);
    }
    return linked;
}

// Links lazily: after a change the first bind pays for glLinkProgram, later ones go straight to
// glUseProgram. A failed link leaves linked false, so each further bind tries again.
bool ShaderProgram::bind()
{
    if (id == 0)
        return false;
    if (!linked && !link())
        return false;
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return false;
    gl->glUseProgram(id);
    return true;
}

void ShaderProgram::release()
{
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        gl->glUseProgram(0);
}

int ShaderProgram::maxGeometryOutputVertices() const
{
    GLint count = 0;
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        gl->glGetIntegerv(GL_MAX_GEOMETRY_OUTPUT_VERTICES, &count);
    return count;
}

// GL applies the binding at the next link, so linked is cleared to make bind relink before the
// location is used.
void ShaderProgram::bindAttributeLocation(const char *name, int location)
{
    if (!init() || id == 0)
        return;
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        gl->glBindAttribLocation(id, GLuint(location), name);
    linked = false;
}

void ShaderProgram::bindAttributeLocation(const QByteArray &name, int location)
{
    bindAttributeLocation(name.constData(), location);
}

void ShaderProgram::bindAttributeLocation(const QString &name, int location)
{
    bindAttributeLocation(name.toLatin1().constData(), location);
}

// Gives -1 in two cases: the program is not linked, which is logged, or it has no active attribute
// of that name, which is not. A variable the GLSL compiler dropped as unused counts as absent. The
// setters accept the -1 and do nothing.
int ShaderProgram::attributeLocation(const char *name)
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!linked || !gl) {
        LOG4CPLUS_ERROR(logger(), "ShaderProgram::attributeLocation(" << name << "): shader program is not linked");
        return -1;
    }
    return gl->glGetAttribLocation(id, name);
}

int ShaderProgram::attributeLocation(const QByteArray &name)
{
    return attributeLocation(name.constData());
}

int ShaderProgram::attributeLocation(const QString &name)
{
    return attributeLocation(name.toLatin1().constData());
}

// As with attributes, -1 covers both an unlinked program and a name that is not an active uniform,
// and just the first is logged.
int ShaderProgram::uniformLocation(const char *name)
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!linked || !gl) {
        LOG4CPLUS_ERROR(logger(), "ShaderProgram::uniformLocation(" << name << "): shader program is not linked");
        return -1;
    }
    return gl->glGetUniformLocation(id, name);
}

int ShaderProgram::uniformLocation(const QByteArray &name)
{
    return uniformLocation(name.constData());
}

int ShaderProgram::uniformLocation(const QString &name)
{
    return uniformLocation(name.toLatin1().constData());
}

// Constant attributes.

void ShaderProgram::setAttributeValue(int location, GLfloat x)
{
    // Unlike glUniform calls, attribute calls do not ignore -1: cast to GLuint it becomes
    // 4294967295, which GL rejects as out of range.
    if (location == -1)
        return;
    const GLfloat values[1] = {x};
    // Sets the value used for all vertices while the attribute's array is disabled. GL fills the
    // components not given: y and z with 0, w with 1.
    glCommonFunctions()->glVertexAttrib1fv(GLuint(location), values);
}

void ShaderProgram::setAttributeValue(int location, GLfloat x, GLfloat y)
{
    if (location == -1)
        return;
    const GLfloat values[2] = {x, y};
    glCommonFunctions()->glVertexAttrib2fv(GLuint(location), values);
}

void ShaderProgram::setAttributeValue(int location, GLfloat x, GLfloat y, GLfloat z)
{
    if (location == -1)
        return;
    const GLfloat values[3] = {x, y, z};
    glCommonFunctions()->glVertexAttrib3fv(GLuint(location), values);
}

void ShaderProgram::setAttributeValue(int location, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    if (location == -1)
        return;
    const GLfloat values[4] = {x, y, z, w};
    glCommonFunctions()->glVertexAttrib4fv(GLuint(location), values);
}

void ShaderProgram::setAttributeValue(int location, const QVector2D &value)
{
    setAttributeValue(location, value.x(), value.y());
}

void ShaderProgram::setAttributeValue(int location, const QVector3D &value)
{
    setAttributeValue(location, value.x(), value.y(), value.z());
}

void ShaderProgram::setAttributeValue(int location, const QVector4D &value)
{
    setAttributeValue(location, value.x(), value.y(), value.z(), value.w());
}

void ShaderProgram::setAttributeValue(int location, const QColor &value)
{
    setAttributeValue(location, GLfloat(value.redF()), GLfloat(value.greenF()), GLfloat(value.blueF()),
                      GLfloat(value.alphaF()));
}

// Writes a matrix-like constant attribute, one column per location. With location 2, columns 4 and
// rows 3, the column for i = 3 goes to location 5 and starts at values + 9. The array must hold
// columns * rows floats.
void ShaderProgram::setAttributeValue(int location, const GLfloat *values, int columns, int rows)
{
    if (rows < 1 || rows > 4) {
        LOG4CPLUS_ERROR(logger(), "ShaderProgram::setAttributeValue(): rows" << rows << "not supported");
        return;
    }
    if (location == -1)
        return;
    QOpenGLFunctions *gl = glCommonFunctions();
    for (int i = 0; i < columns; ++i) {
        const GLuint index = GLuint(location + i);
        const GLfloat *column = values + i * rows;
        switch (rows) {
        case 1:
            gl->glVertexAttrib1fv(index, column);
            break;
        case 2:
            gl->glVertexAttrib2fv(index, column);
            break;
        case 3:
            gl->glVertexAttrib3fv(index, column);
            break;
        default:
            gl->glVertexAttrib4fv(index, column);
            break;
        }
    }
}

// Attribute arrays.

void ShaderProgram::setAttributeArray(int location, const GLfloat *values, int tupleSize, int stride)
{
    if (location == -1)
        return;
    // GL stores the pointer and reads through it at draw time, so the data must outlive the draw.
    // With a buffer bound to GL_ARRAY_BUFFER the pointer counts as a byte offset into that buffer.
    // The stride is in bytes, and 0 means tightly packed.
    glFunctions()->glVertexAttribPointer(GLuint(location), tupleSize, GL_FLOAT, GL_FALSE, stride, values);
}

void ShaderProgram::setAttributeArray(int location, const QVector2D *values, int stride)
{
    if (location == -1)
        return;
    glFunctions()->glVertexAttribPointer(GLuint(location), 2, GL_FLOAT, GL_FALSE, stride, values);
}

void ShaderProgram::setAttributeArray(int location, const QVector3D *values, int stride)
{
    if (location == -1)
        return;
    glFunctions()->glVertexAttribPointer(GLuint(location), 3, GL_FLOAT, GL_FALSE, stride, values);
}

void ShaderProgram::setAttributeArray(int location, const QVector4D *values, int stride)
{
    if (location == -1)
        return;
    glFunctions()->glVertexAttribPointer(GLuint(location), 4, GL_FLOAT, GL_FALSE, stride, values);
}

// GL_TRUE maps integer types to the unit range, so an unsigned byte of 255 reaches the shader as
// 1.0; floats pass unchanged.
void ShaderProgram::setAttributeArray(int location, GLenum type, const void *values, int tupleSize, int stride)
{
    if (location == -1)
        return;
    glFunctions()->glVertexAttribPointer(GLuint(location), tupleSize, type, GL_TRUE, stride, values);
}

// The offset is in bytes from the start of the buffer bound to GL_ARRAY_BUFFER at this call. GL
// remembers that buffer for the attribute, so another may be bound afterwards.
void ShaderProgram::setAttributeBuffer(int location, GLenum type, int offset, int tupleSize, int stride)
{
    if (location == -1)
        return;
    glFunctions()->glVertexAttribPointer(GLuint(location), tupleSize, type, GL_TRUE, stride,
                                         reinterpret_cast<const void *>(qintptr(offset)));
}

// The enabled flag is kept in the bound vertex array object, not in the program, so it lasts
// across a change of program.
void ShaderProgram::enableAttributeArray(int location)
{
    if (location == -1)
        return;
    glFunctions()->glEnableVertexAttribArray(GLuint(location));
}

void ShaderProgram::disableAttributeArray(int location)
{
    if (location == -1)
        return;
    glFunctions()->glDisableVertexAttribArray(GLuint(location));
}

// Uniforms.

void ShaderProgram::setUniformValue(int location, GLfloat value)
{
    if (location == -1)
        return;
    // Writes to the program that is current, not to id, so bind() must have been called. A count
    // of 1 means one float, not an array.
    glFunctions()->glUniform1fv(location, 1, &value);
}

void ShaderProgram::setUniformValue(int location, GLint value)
{
    if (location == -1)
        return;
    // The integer call also serves samplers, which take a texture unit number.
    glFunctions()->glUniform1i(location, value);
}

void ShaderProgram::setUniformValue(int location, GLuint value)
{
    if (location == -1)
        return;
    glFunctions()->glUniform1i(location, GLint(value));
}

void ShaderProgram::setUniformValue(int location, GLfloat x, GLfloat y)
{
    if (location == -1)
        return;
    const GLfloat values[2] = {x, y};
    glFunctions()->glUniform2fv(location, 1, values);
}

void ShaderProgram::setUniformValue(int location, GLfloat x, GLfloat y, GLfloat z)
{
    if (location == -1)
        return;
    const GLfloat values[3] = {x, y, z};
    glFunctions()->glUniform3fv(location, 1, values);
}

void ShaderProgram::setUniformValue(int location, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    if (location == -1)
        return;
    const GLfloat values[4] = {x, y, z, w};
    glFunctions()->glUniform4fv(location, 1, values);
}

void ShaderProgram::setUniformValue(int location, const QVector2D &value)
{
    setUniformValue(location, value.x(), value.y());
}

void ShaderProgram::setUniformValue(int location, const QVector3D &value)
{
    setUniformValue(location, value.x(), value.y(), value.z());
}

void ShaderProgram::setUniformValue(int location, const QVector4D &value)
{
    setUniformValue(location, value.x(), value.y(), value.z(), value.w());
}

void ShaderProgram::setUniformValue(int location, const QColor &color)
{
    setUniformValue(location, GLfloat(color.redF()), GLfloat(color.greenF()), GLfloat(color.blueF()),
                    GLfloat(color.alphaF()));
}

void ShaderProgram::setUniformValue(int location, const QPoint &point)
{
    if (location == -1)
        return;
    glFunctions()->glUniform2i(location, point.x(), point.y());
}

void ShaderProgram::setUniformValue(int location, const QPointF &point)
{
    setUniformValue(location, GLfloat(point.x()), GLfloat(point.y()));
}

// Sizes are sent as floats even when they are whole numbers, so the uniform is a vec2, unlike the
// ivec2 of the QPoint overload.
void ShaderProgram::setUniformValue(int location, const QSize &size)
{
    setUniformValue(location, GLfloat(size.width()), GLfloat(size.height()));
}

void ShaderProgram::setUniformValue(int location, const QSizeF &size)
{
    setUniformValue(location, GLfloat(size.width()), GLfloat(size.height()));
}

// Square matrices as matrices; the others as arrays of C vectors of R
// components, which is how the shaders declare them.
void ShaderProgram::setUniformValue(int location, const QMatrix2x2 &value)
{
    if (location == -1)
        return;
    glFunctions()->glUniformMatrix2fv(location, 1, GL_FALSE, matrixData(value));
}

void ShaderProgram::setUniformValue(int location, const QMatrix2x3 &value)
{
    if (location == -1)
        return;
    // QMatrix2x3 has 2 columns of 3 rows: floats 0 to 2 fill the first vec3 of the array and 3 to
    // 5 the second.
    glFunctions()->glUniform3fv(location, 2, matrixData(value));
}

void ShaderProgram::setUniformValue(int location, const QMatrix2x4 &value)
{
    if (location == -1)
        return;
    glFunctions()->glUniform4fv(location, 2, matrixData(value));
}

void ShaderProgram::setUniformValue(int location, const QMatrix3x2 &value)
{
    if (location == -1)
        return;
    glFunctions()->glUniform2fv(location, 3, matrixData(value));
}

void ShaderProgram::setUniformValue(int location, const QMatrix3x3 &value)
{
    if (location == -1)
        return;
    glFunctions()->glUniformMatrix3fv(location, 1, GL_FALSE, matrixData(value));
}

void ShaderProgram::setUniformValue(int location, const QMatrix3x4 &value)
{
    if (location == -1)
        return;
    glFunctions()->glUniform4fv(location, 3, matrixData(value));
}

void ShaderProgram::setUniformValue(int location, const QMatrix4x2 &value)
{
    if (location == -1)
        return;
    glFunctions()->glUniform2fv(location, 4, matrixData(value));
}

void ShaderProgram::setUniformValue(int location, const QMatrix4x3 &value)
{
    if (location == -1)
        return;
    glFunctions()->glUniform3fv(location, 4, matrixData(value));
}

void ShaderProgram::setUniformValue(int location, const QMatrix4x4 &value)
{
    if (location == -1)
        return;
    glFunctions()->glUniformMatrix4fv(location, 1, GL_FALSE, value.constData());
}

void ShaderProgram::setUniformValue(int location, const GLfloat value[2][2])
{
    if (location == -1)
        return;
    // The four floats lie in one block, so value[0] points at all of them. GL reads column by
    // column, so value[c][r] is column c, row r.
    glFunctions()->glUniformMatrix2fv(location, 1, GL_FALSE, value[0]);
}

void ShaderProgram::setUniformValue(int location, const GLfloat value[3][3])
{
    if (location == -1)
        return;
    glFunctions()->glUniformMatrix3fv(location, 1, GL_FALSE, value[0]);
}

void ShaderProgram::setUniformValue(int location, const GLfloat value[4][4])
{
    if (location == -1)
        return;
    glFunctions()->glUniformMatrix4fv(location, 1, GL_FALSE, value[0]);
}

void ShaderProgram::setUniformValue(int location, const QTransform &value)
{
    if (location == -1)
        return;
    // QTransform multiplies row vectors, while matrix * vector in GLSL takes a column vector.
    // Writing its rows out as GL columns does the needed transpose: a translation by (5, 7) gives
    // {1, 0, 0, 0, 1, 0, 5, 7, 1}, and matrix * vec3(x, y, 1) is (x + 5, y + 7, 1).
    const GLfloat matrix[9]
        = {GLfloat(value.m11()), GLfloat(value.m12()), GLfloat(value.m13()), GLfloat(value.m21()), GLfloat(value.m22()),
           GLfloat(value.m23()), GLfloat(value.m31()), GLfloat(value.m32()), GLfloat(value.m33())};
    glFunctions()->glUniformMatrix3fv(location, 1, GL_FALSE, matrix);
}

// Uniform arrays.

void ShaderProgram::setUniformValueArray(int location, const GLfloat *values, int count, int tupleSize)
{
    if (location == -1)
        return;
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    // count is the number of vectors, not floats: tupleSize 2 and count 3 read 6 floats from
    // values.
    switch (tupleSize) {
    case 1:
        gl->glUniform1fv(location, count, values);
        break;
    case 2:
        gl->glUniform2fv(location, count, values);
        break;
    case 3:
        gl->glUniform3fv(location, count, values);
        break;
    case 4:
        gl->glUniform4fv(location, count, values);
        break;
    default:
        LOG4CPLUS_ERROR(logger(), "ShaderProgram::setUniformValueArray(): size" << tupleSize << "not supported");
        break;
    }
}

void ShaderProgram::setUniformValueArray(int location, const GLint *values, int count)
{
    if (location == -1)
        return;
    glFunctions()->glUniform1iv(location, count, values);
}

void ShaderProgram::setUniformValueArray(int location, const GLuint *values, int count)
{
    if (location == -1)
        return;
    glFunctions()->glUniform1iv(location, count, reinterpret_cast<const GLint *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QVector2D *values, int count)
{
    if (location == -1)
        return;
    glFunctions()->glUniform2fv(location, count, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QVector3D *values, int count)
{
    if (location == -1)
        return;
    glFunctions()->glUniform3fv(location, count, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QVector4D *values, int count)
{
    if (location == -1)
        return;
    glFunctions()->glUniform4fv(location, count, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QMatrix2x2 *values, int count)
{
    if (location == -1 || count <= 0)
        return;
    // QGenericMatrix holds nothing but its float array, so consecutive matrices form one block and
    // need no copying.
    glFunctions()->glUniformMatrix2fv(location, count, GL_FALSE, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QMatrix2x3 *values, int count)
{
    if (location == -1 || count <= 0)
        return;
    // In GLSL too the first number is the columns, so QMatrix2x3 matches mat2x3: 6 floats per
    // matrix, two columns of three.
    glFunctions()->glUniformMatrix2x3fv(location, count, GL_FALSE, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QMatrix2x4 *values, int count)
{
    if (location == -1 || count <= 0)
        return;
    glFunctions()->glUniformMatrix2x4fv(location, count, GL_FALSE, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QMatrix3x2 *values, int count)
{
    if (location == -1 || count <= 0)
        return;
    glFunctions()->glUniformMatrix3x2fv(location, count, GL_FALSE, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QMatrix3x3 *values, int count)
{
    if (location == -1 || count <= 0)
        return;
    glFunctions()->glUniformMatrix3fv(location, count, GL_FALSE, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QMatrix3x4 *values, int count)
{
    if (location == -1 || count <= 0)
        return;
    glFunctions()->glUniformMatrix3x4fv(location, count, GL_FALSE, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QMatrix4x2 *values, int count)
{
    if (location == -1 || count <= 0)
        return;
    glFunctions()->glUniformMatrix4x2fv(location, count, GL_FALSE, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QMatrix4x3 *values, int count)
{
    if (location == -1 || count <= 0)
        return;
    glFunctions()->glUniformMatrix4x3fv(location, count, GL_FALSE, reinterpret_cast<const GLfloat *>(values));
}

void ShaderProgram::setUniformValueArray(int location, const QMatrix4x4 *values, int count)
{
    if (location == -1 || count <= 0)
        return;
    // Up to 16 matrices without a heap allocation.
    QVarLengthArray<GLfloat, 16 * 16> packed(count * 16);
    // QMatrix4x4 keeps flag bits next to its 16 floats, so an array of them cannot be passed as
    // one block. Each matrix is copied to its own place: matrix 2 fills floats 32 to 47.
    for (int i = 0; i < count; ++i)
        std::copy(values[i].constData(), values[i].constData() + 16, packed.data() + i * 16);
    glFunctions()->glUniformMatrix4fv(location, count, GL_FALSE, packed.constData());
}

// Quads.

void ShaderProgram::drawQuad(const QSize &size, const QSize &viewSize)
{
    drawQuad(size.width(), size.height(), viewSize);
}

void ShaderProgram::drawQuad(int width, int height, const QSize &viewSize)
{
    // A view size with a side below 1 is ignored and the quad fills the viewport. With a 200 x 100
    // view, a 100 x 50 quad covers the lower left quarter instead.
    const bool useView = viewSize.width() >= 1 && viewSize.height() >= 1;
    QMatrix4x4 projection;
    projection.ortho(0.0f, float(useView ? viewSize.width() : width), 0.0f, float(useView ? viewSize.height() : height),
                     -1.0f, 1.0f);
    const GLfloat w = GLfloat(width);
    const GLfloat h = GLfloat(height);
    // Corners in triangle strip order: lower left, lower right, upper left, upper right. The
    // texture coordinates follow the same order and span the whole texture.
    const GLfloat positions[8] = {0.0f, 0.0f, w, 0.0f, 0.0f, h, w, h};
    const GLfloat textureCoordinates[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    drawQuadVertices(positions, textureCoordinates, projection);
}

// Draws part of a view and samples the same part of the texture, as the texture coordinates are
// the positions divided by the view size. With x = 50, width = 100 and viewWidth = 200, they run
// from 0.25 to 0.75.
void ShaderProgram::drawQuad(int x, int y, int width, int height, int viewWidth, int viewHeight)
{
    QMatrix4x4 projection;
    projection.ortho(0.0f, float(viewWidth), 0.0f, float(viewHeight), -1.0f, 1.0f);
    const GLfloat left = GLfloat(x);
    const GLfloat bottom = GLfloat(y);
    const GLfloat right = GLfloat(x + width);
    const GLfloat top = GLfloat(y + height);
    const GLfloat positions[8] = {left, bottom, right, bottom, left, top, right, top};
    const GLfloat vw = viewWidth != 0 ? GLfloat(viewWidth) : 1.0f;
    const GLfloat vh = viewHeight != 0 ? GLfloat(viewHeight) : 1.0f;
    GLfloat textureCoordinates[8];
    for (int i = 0; i < 4; ++i) {
        textureCoordinates[2 * i] = positions[2 * i] / vw;
        textureCoordinates[2 * i + 1] = positions[2 * i + 1] / vh;
    }
    drawQuadVertices(positions, textureCoordinates, projection);
}

// The drawQuad overloads end here. The program has to be linked and bound by the caller: the
// lookups return -1 on an unlinked program, and the uniform and the draw use the current one.
void ShaderProgram::drawQuadVertices(const GLfloat positions[8], const GLfloat textureCoordinates[8],
                                     const QMatrix4x4 &projection)
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl || id == 0)
        return;
    // Found locations are kept in members, so the name lookup is not repeated for every quad. A
    // name the shaders lack stays at -1 and is looked up again each time; the quad is then drawn
    // without it.
    if (projectionMatrixLocation < 0)
        projectionMatrixLocation = uniformLocation("uPMatrix");
    if (projectionMatrixLocation != -1)
        gl->glUniformMatrix4fv(projectionMatrixLocation, 1, GL_FALSE, projection.constData());
    if (vertexPositionLocation < 0)
        vertexPositionLocation = attributeLocation("aVertexPosition");
    if (textureCoordLocation < 0)
        textureCoordLocation = attributeLocation("aTextureCoord");

    const QuadArrays arrays = quadArrays(gl);
    const GLuint *buffers = arrays.buffers;
    gl->glBindVertexArray(arrays.vertexArray);
    const GLfloat *sources[2] = {positions, textureCoordinates};
    const int locations[2] = {vertexPositionLocation, textureCoordLocation};
    for (int i = 0; i < 2; ++i) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[i]);
        gl->glBufferData(GL_ARRAY_BUFFER, 8 * sizeof(GLfloat), sources[i], GL_STATIC_DRAW);
        if (locations[i] != -1) {
            // With the buffer bound the null pointer is offset 0, and the attribute keeps this
            // buffer when the next one is bound.
            gl->glVertexAttribPointer(GLuint(locations[i]), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            gl->glEnableVertexAttribArray(GLuint(locations[i]));
        }
    }
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Other programs on this context draw their quads with the same vertex array, and their
    // locations may differ. An array left enabled would be read by a draw that never set it.
    for (int location : locations) {
        if (location != -1)
            gl->glDisableVertexAttribArray(GLuint(location));
    }
    // Leaves nothing bound; a vertex array the caller had bound before the draw is not restored.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindVertexArray(0);
}

} // namespace OpenGL
