#pragma once

#include <QObject>
#include <QString>

namespace Oberline {
namespace Zel {

class GLSLMacroProcessor;

// One stage of a shader program. The source is macro-processed once, when the
// stage is made; a stage is compiled at most once.
class Shader : public QObject
{
    Q_OBJECT

public:
    Shader(int type, const QString &source);
    Shader(int type, const QString &source, GLSLMacroProcessor *processor);
    ~Shader() override;

    bool compile();
    bool isCompiled() const { return _shader != 0; }

    QString log() const { return _log; }
    int shaderType() const { return _type; }
    unsigned int shaderID() const { return _shader; }
    QString sourceCode() const { return _source; }

    void clearSource();
    void dumpSourceCode(const QString &fileName) const;

    // "GL_VERTEX_SHADER" and the other stage names, "unknown" for any other type.
    static QString stageName(int type);
    // Every line as "%1 : %2\n", numbered from 1 and right-aligned in four places.
    static QString numberedLines(const QString &source);

private:
    int _type = 0;
    QString _source;
    QString _log;
    unsigned int _shader = 0;
};

} // namespace Zel
} // namespace Oberline
