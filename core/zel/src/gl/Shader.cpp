/*
 * Turns one stage's source into a GL shader object and reports failures with a numbered listing.
 * The constructor runs the macro processor, compile() hands the result to GL, and after that call
 * _shader is non-zero only if the compile succeeded. Once the object exists, clearSource() may
 * drop the text and compile() still answers true.
 */
#include "gl/Shader.h"

#include "gl/GLFunctions.h"
#include "gl/GLSLMacroProcessor.h"

#include "FileSave.h"

#include <QByteArray>
#include <QStringList>

namespace Oberline {
namespace Zel {

Shader::Shader(int type, const QString &source)
    : Shader(type, source, nullptr)
{
}

Shader::Shader(int type, const QString &source, GLSLMacroProcessor *processor)
    : _type(type)
    , _source(GLSLMacroProcessor::process(source, processor))
{
}

Shader::~Shader()
{
    if (_shader != 0 && zgl::glDeleteShader)
        zgl::glDeleteShader(_shader);
}

QString Shader::stageName(int type)
{
    switch (type) {
    case GL_VERTEX_SHADER:
        return QStringLiteral("GL_VERTEX_SHADER");
    case GL_FRAGMENT_SHADER:
        return QStringLiteral("GL_FRAGMENT_SHADER");
    case GL_GEOMETRY_SHADER:
        return QStringLiteral("GL_GEOMETRY_SHADER");
    case GL_TESS_CONTROL_SHADER:
        return QStringLiteral("GL_TESS_CONTROL_SHADER");
    case GL_TESS_EVALUATION_SHADER:
        return QStringLiteral("GL_TESS_EVALUATION_SHADER");
    default:
        return QStringLiteral("unknown");
    }
}

QString Shader::numberedLines(const QString &source)
{
    QString out;
    const QStringList lines = source.split(QLatin1Char('\n'));
    int number = 1;
    // The line goes in last, so a %1 inside the source is not taken as a place marker. The source
    // "a\nb" comes out as "   1 : a" and "   2 : b".
    for (const QString &line : lines)
        out += QStringLiteral("%1 : %2\n").arg(number++, 4).arg(line);
    return out;
}

bool Shader::compile()
{
    if (_shader != 0)
        return true;
    if (!zgl::glCreateShader)
        return false;
    _shader = zgl::glCreateShader(GLenum(_type));
    // This has to stay a named local: the pointer looks into it until glShaderSource has copied
    // the string. The length is passed, so GL does not look for a terminator.
    const QByteArray text = _source.toLatin1();
    const GLchar *pointer = text.constData();
    const GLint length = GLint(text.size());
    zgl::glShaderSource(_shader, 1, &pointer, &length);
    zgl::glCompileShader(_shader);
    GLint status = GL_FALSE;
    zgl::glGetShaderiv(_shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;

    GLint logLength = 0;
    zgl::glGetShaderiv(_shader, GL_INFO_LOG_LENGTH, &logLength);
    // GL reports 0 when there is no log; one zero byte still gives an empty string to read.
    QByteArray logText(qMax(logLength, 1), '\0');
    zgl::glGetShaderInfoLog(_shader, logText.size(), nullptr, logText.data());
    _log = QString::fromLatin1(logText.constData());

    QString message = QStringLiteral("Failed to compile GL shader\n");
    message += QStringLiteral(" Shader Type = %1\n").arg(stageName(_type));
    message += QStringLiteral(" =======Source======\n");
    message += numberedLines(_source);
    message += QStringLiteral(" =======Log=========\n");
    message += _log;
    for (const QString &piece : message.split(QLatin1Char('\n')))
        qWarning("%s", piece.toUtf8().constData());

    // The log had to be read first, since it goes with the object. With _shader back at 0,
    // isCompiled() is false.
    zgl::glDeleteShader(_shader);
    _shader = 0;
    return false;
}

void Shader::clearSource()
{
    _source = QString();
}

void Shader::dumpSourceCode(const QString &fileName) const
{
    Oberline::Base::SaveFile(fileName, [this](QIODevice &file) {
        const QByteArray text = _source.toUtf8();
        return file.write(text) == text.size();
    });
}

} // namespace Zel
} // namespace Oberline
