#pragma once

#include <QDir>
#include <QList>
#include <QMap>
#include <QRegExp>
#include <QString>
#include <QStringList>

namespace Oberline {
namespace Zel {

// Rewrites GLSL source before it reaches the driver: expands "#macro", "#include"
// and "#instancedata" lines and puts the run-time defines right after "#version".
// Configure it before the stages that use it are added to a program: a stage is
// processed once, when it is added.
class GLSLMacroProcessor
{
public:
    // No macros or defines; include folders resourcesPath() + "/GLSL/include", then ":/GLSL/include".
    GLSLMacroProcessor();
    ~GLSLMacroProcessor();

    void addMacro(const QString &name, const QString &body);
    void removeMacro(const QString &name);

    void addDefine(const QString &name, const QString &value);
    void removeDefine(const QString &name);

    // Searched after the folders already listed; neither checked nor deduplicated.
    void addIncludePath(const QString &path);

    // The rewritten source. The processor may be null (preset include folders only).
    static QString process(const QString &source, GLSLMacroProcessor *processor);

private:
    // What is being expanded right now, innermost last, so that a file or macro
    // that reaches itself again is reported instead of recursing without end.
    // `pending` counts the characters held by the outputs of all active levels;
    // once it would pass the cap, `exhausted` stops every further expansion.
    struct Expansion
    {
        QStringList active;
        QStringList shown;
        qint64 pending = 0;
        bool exhausted = false;
    };

    static QString processText(const QString &source, GLSLMacroProcessor *processor, Expansion &expansion,
                               bool topLevel);
    static void processLineMacro(QString &line, QRegExp &pattern, GLSLMacroProcessor *processor, Expansion &expansion);
    static void processLineInclude(QString &line, QRegExp &pattern, GLSLMacroProcessor *processor,
                                   Expansion &expansion);
    static void processLineMaterial(QString &line, QRegExp &pattern, GLSLMacroProcessor *processor,
                                    Expansion &expansion);
    static void expandNested(QString &line, const QString &text, const QString &key, const QString &name,
                             const char *kind, GLSLMacroProcessor *processor, Expansion &expansion);
    static QString processDefines(GLSLMacroProcessor *processor);

    QMap<QString, QString> _macros;
    QMap<QString, QString> _defines;
    QList<QDir> _includePaths;
};

} // namespace Zel
} // namespace Oberline
