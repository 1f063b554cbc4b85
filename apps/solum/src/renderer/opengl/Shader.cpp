/*
 * Turns GLSL text into a compiled GL shader object. The source overloads and the file loader all
 * end in the QByteArray version, which hands GL the text in pieces, with precision defines and if
 * needed a version line put in, then calls compile for the status and log. The constructor makes
 * the GL object, so a context must be current there as well as during compiling. An id of 0 marks
 * a shader that could not be made and refuses to compile.
 */
#include "renderer/opengl/Shader.h"

#include "renderer/opengl/GLFunctions.h"

#include "base/Logging.h"

#include <QFile>
#include <QVector>

namespace OpenGL {

namespace {

const log4cplus::Logger &logger()
{
    static log4cplus::Logger const instance = log4cplus::Logger::getInstance("OpenGL.Shader");
    return instance;
}

const char kDefaultVersion[] = "#version 150 core\n";
const char kPrecisionDefines[] = "#define lowp\n#define mediump\n#define highp\n";

GLenum glShaderType(Shader::ShaderType type)
{
    if (type == Shader::ShaderType(Shader::Vertex))
        return GL_VERTEX_SHADER;
    if (type == Shader::ShaderType(Shader::Geometry))
        return GL_GEOMETRY_SHADER;
    return GL_FRAGMENT_SHADER;
}

bool startsWithDirective(const char *text, int length)
{
    static const char version[] = "#version";
    static const char extension[] = "#extension";
    // sizeof counts the terminator, hence the minus one: 8 characters for #version, 10 for
    // #extension. The length tests reject a shorter remainder.
    const int versionLength = int(sizeof(version)) - 1;
    const int extensionLength = int(sizeof(extension)) - 1;
    return (length >= versionLength && qstrncmp(text, version, uint(versionLength)) == 0)
           || (length >= extensionLength && qstrncmp(text, extension, uint(extensionLength)) == 0);
}

} // namespace

Shader::Shader(ShaderType type, QObject *parent)
    : QObject(parent)
    , type(type)
{
    if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
        id = gl->glCreateShader(glShaderType(type));
    if (id == 0)
        LOG4CPLUS_ERROR(logger(), "Shader: could not create shader");
}

Shader::~Shader()
{
    if (id != 0) {
        if (QOpenGLFunctions_3_2_Core *gl = glFunctions())
            gl->glDeleteShader(id);
    }
}

QString Shader::typeName(ShaderType type)
{
    if (type == ShaderType(Vertex))
        return QStringLiteral("Vertex");
    if (type == ShaderType(Fragment))
        return QStringLiteral("Fragment");
    if (type == ShaderType(Geometry))
        return QStringLiteral("Geometry");
    return QString();
}

bool Shader::compileSourceCode(const char *source)
{
    // A null pointer becomes an empty source; the QByteArray also selects the overload that does
    // the work.
    return compileSourceCode(QByteArray(source ? source : ""));
}

bool Shader::compileSourceCode(const QString &source)
{
    return compileSourceCode(source.toLatin1());
}

bool Shader::compileSourceCode(const QByteArray &source)
{
    if (id == 0)
        return false;
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (!gl)
        return false;

    // The leading version and extension lines stay in front of the defines.
    const char *text = source.constData();
    const int length = source.size();
    int headerLength = 0;
    // Takes whole lines while they start with a directive. For "#version 330\nvoid main()"
    // headerLength goes from 0 to 13 and stops there; a blank line or comment at the front leaves
    // it at 0.
    while (headerLength < length && text[headerLength] == '#'
           && startsWithDirective(text + headerLength, length - headerLength)) {
        const int newline = source.indexOf('\n', headerLength);
        headerLength = newline < 0 ? length : newline + 1;
    }

    QVector<const GLchar *> pieces;
    QVector<GLint> lengths;
    if (headerLength > 0) {
        pieces.append(text);
        // Lengths are passed because the header piece has no terminator where it ends.
        lengths.append(headerLength);
    } else {
        // GLSL wants #version ahead of everything but comments and blanks, so this piece comes
        // before the defines.
        pieces.append(kDefaultVersion);
        lengths.append(GLint(sizeof(kDefaultVersion) - 1));
    }
    pieces.append(kPrecisionDefines);
    lengths.append(GLint(sizeof(kPrecisionDefines) - 1));
    pieces.append(text + headerLength);
    lengths.append(length - headerLength);
    gl->glShaderSource(id, GLsizei(pieces.size()), pieces.constData(), lengths.constData());
    return compile();
}

bool Shader::compileSourceFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG4CPLUS_ERROR(logger(), "Shader: Unable to open file" << fileName);
        return false;
    }
    return compileSourceCode(file.readAll());
}

QByteArray Shader::sourceCode() const
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    if (id == 0 || !gl)
        return QByteArray();
    GLint length = 0;
    gl->glGetShaderiv(id, GL_SHADER_SOURCE_LENGTH, &length);
    if (length <= 0)
        return QByteArray();
    QByteArray source(length, '\0');
    GLsizei written = 0;
    gl->glGetShaderSource(id, length, &written, source.data());
    // GL counts the terminator in the length, so the text is cut at the first null.
    source.truncate(qstrnlen(source.constData(), uint(length)));
    return source;
}

bool Shader::compile()
{
    QOpenGLFunctions_3_2_Core *gl = glFunctions();
    // No check of id or the functions here: compileSourceCode has tested both before it calls
    // this.
    gl->glCompileShader(id);
    GLint status = 0;
    gl->glGetShaderiv(id, GL_COMPILE_STATUS, &status);
    compiled = status != 0;
    GLint logLength = 0;
    gl->glGetShaderiv(id, GL_INFO_LOG_LENGTH, &logLength);
    if (compiled)
        return true;
    // A length of 1 is just the terminator, so there is no text to fetch.
    if (logLength <= 1)
        return false;

    QByteArray buffer(logLength, '\0');
    GLsizei written = 0;
    gl->glGetShaderInfoLog(id, logLength, &written, buffer.data());
    compileLog = QString::fromLatin1(buffer.constData(), qMax(0, int(written)));
    if (objectName().isEmpty())
        LOG4CPLUS_ERROR(logger(), "Shader::compile(" << typeName(type) << "): " << compileLog);
    else
        LOG4CPLUS_ERROR(logger(), "Shader::compile(" << typeName(type) << ")[" << objectName() << "]: " << compileLog);
    LOG4CPLUS_ERROR(logger(), "Source code:\n" << QString::fromLatin1(sourceCode()));
    return false;
}

} // namespace OpenGL
