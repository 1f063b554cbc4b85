#pragma once

#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <QString>

namespace OpenGL {

// A GL shader object. Every source is compiled as GLSL 1.50 core unless it
// begins with its own version or extension lines, and the precision
// qualifiers are defined away so sources may carry them.
class Shader : public QObject
{
public:
    enum ShaderTypeBit
    {
        Vertex = 0x0001,
        Fragment = 0x0002,
        Geometry = 0x0004
    };
    Q_DECLARE_FLAGS(ShaderType, ShaderTypeBit)

    // Creates the GL shader object at once; a GL context must be current.
    Shader(ShaderType type, QObject *parent);
    ~Shader() override;

    ShaderType shaderType() const { return type; }
    unsigned shaderId() const { return id; }
    bool isCompiled() const { return compiled; }
    QString log() const { return compileLog; }

    bool compileSourceCode(const char *source);
    bool compileSourceCode(const QByteArray &source);
    bool compileSourceCode(const QString &source);
    // A file path or a Qt resource path.
    bool compileSourceFile(const QString &fileName);

    // The source as GL holds it, with the inserted lines.
    QByteArray sourceCode() const;

    static QString typeName(ShaderType type);

private:
    bool compile();

    ShaderType type;
    unsigned id = 0;
    bool compiled = false;
    QString compileLog;
};

} // namespace OpenGL

Q_DECLARE_OPERATORS_FOR_FLAGS(OpenGL::Shader::ShaderType)
