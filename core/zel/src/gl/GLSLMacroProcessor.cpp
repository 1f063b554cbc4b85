/*
 * Turns shader text that contains its own directives into plain GLSL, line by line. processText()
 * offers each line to the macro, include and instance data steps in that order. A step that finds
 * a replacement hands it to expandNested(), which runs processText() again on the new text, so
 * directives inside it are resolved too. One Expansion travels through the whole recursion: its
 * chain of open expansions stops loops and excessive depth, and its character count enforces the
 * size cap. The processor is read but not changed meanwhile, so macros, defines and include
 * folders must be set up beforehand.
 */
#include "gl/GLSLMacroProcessor.h"

#include "core/Assert.h"
#include "core/EnginePaths.h"
#include "gl/InstanceDataPlan.h"
#include "gl/InstanceDataRegistry.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace Oberline {
namespace Zel {

namespace {

const QString kMacroDirective = QStringLiteral("#macro");
const QString kIncludeDirective = QStringLiteral("#include");
const QString kInstanceDataDirective = QStringLiteral("#instancedata");
const QString kVersionDirective = QStringLiteral("#version");

// Bounds on what shader text may expand to: a macro whose body uses another one
// twice doubles per level, and twenty levels already take minutes and gigabytes.
const int kMaxNesting = 64;
// That is 16,777,216 QChars, about 32 MiB, summed over the outputs of all levels open at once.
const qint64 kMaxExpandedLength = qint64(16) * 1024 * 1024;

// Include names come from shader text: they must stay below the folder they are found in.
bool isSafeIncludeName(const QString &name)
{
    if (QDir::isAbsolutePath(name))
        return false;
    // Whole path parts are compared, so "a/../b" is refused while "a..b/c" passes.
    const QStringList parts = name.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

bool isResourceFolder(const QDir &folder)
{
    // Paths in Qt's resource system begin with a colon, such as the ":/GLSL/include" preset.
    return folder.path().startsWith(QLatin1Char(':'));
}

// The key under which an include file is tracked while it is expanded, or empty
// when the file resolves outside its folder (for example through a symbolic link).
QString includeKey(const QDir &folder, const QString &filePath)
{
    if (isResourceFolder(folder))
        return QDir::cleanPath(filePath);
    // Canonical paths have links and ".." resolved, so one file reached by two routes gets one key
    // and a loop through it is still noticed. They are empty for a file that does not exist.
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    const QString file = QFileInfo(filePath).canonicalFilePath();
    // The added slash keeps sibling folders out: with root "/inc", the file "/inc2/a.glsl" matches
    // "/inc" but not "/inc/".
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + QLatin1Char('/')))
        return QString();
    return file;
}

QString chainText(const QStringList &chain, const QString &last)
{
    return (QStringList(chain) << last).join(QStringLiteral(" -> "));
}

} // namespace

GLSLMacroProcessor::GLSLMacroProcessor()
{
    // Folders are searched in list order and the first usable file wins, so a file under
    // resourcesPath() hides the built-in one of the same name.
    _includePaths.append(QDir(resourcesPath() + QStringLiteral("/GLSL/include")));
    _includePaths.append(QDir(QStringLiteral(":/GLSL/include")));
}

GLSLMacroProcessor::~GLSLMacroProcessor() = default;

// An existing macro of the same name is replaced.
void GLSLMacroProcessor::addMacro(const QString &name, const QString &body)
{
    _macros.insert(name, body);
}

// Lines that use the macro fall back to their own inline text afterwards, see processLineMacro().
void GLSLMacroProcessor::removeMacro(const QString &name)
{
    _macros.remove(name);
}

void GLSLMacroProcessor::addDefine(const QString &name, const QString &value)
{
    _defines.insert(name, value);
}

void GLSLMacroProcessor::removeDefine(const QString &name)
{
    _defines.remove(name);
}

void GLSLMacroProcessor::addIncludePath(const QString &path)
{
    _includePaths.append(QDir(path));
}

QString GLSLMacroProcessor::process(const QString &source, GLSLMacroProcessor *processor)
{
    // Loop tracking and the character count start afresh with each call.
    Expansion expansion;
    return processText(source, processor, expansion, true);
}

QString GLSLMacroProcessor::processText(const QString &source, GLSLMacroProcessor *processor, Expansion &expansion,
                                        bool topLevel)
{
    const bool hasDefines = processor && !processor->_defines.isEmpty();
    // Text with nothing to do is returned untouched. Otherwise each line is written with a newline
    // after it, so a rewritten "a\nb" ends up with one newline more, as "a\nb\n".
    if (!hasDefines && !source.contains(kMacroDirective) && !source.contains(kIncludeDirective)
        && !source.contains(kInstanceDataDirective))
        return source;

    QRegExp includePattern(QStringLiteral("^#include *\"([^\"]*)\""), Qt::CaseSensitive);
    QRegExp instanceDataPattern(QStringLiteral("^#instancedata *\"([^\"]*)\""), Qt::CaseSensitive);
    QRegExp macroPattern(QStringLiteral("^\\s*#macro\\s*([^\\s]*)\\s(.*)$"), Qt::CaseSensitive);

    // Only the outermost text gets the define block: text expanded into it (an
    // included file with its own "#version") must not get a second one.
    bool definesPending = topLevel && hasDefines;

    std::unique_ptr<GLSLMacroProcessor> temporary;
    // Needed at the outermost level at most: nested calls are given active, which is not null.
    if (!processor)
        temporary.reset(new GLSLMacroProcessor());
    GLSLMacroProcessor *active = processor ? processor : temporary.get();

    QString output;
    output.reserve(source.length());
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (const QString &sourceLine : lines) {
        QString line = sourceLine;
        // The macro step comes first so that the other two see its result. With FOO unknown,
        // '#macro FOO #include "x.glsl"' turns into an include line here and is expanded by the
        // next step.
        processLineMacro(line, macroPattern, active, expansion);
        processLineInclude(line, includePattern, active, expansion);
        processLineMaterial(line, instanceDataPattern, active, expansion);
        if (!expansion.exhausted && expansion.pending + line.length() + 1 > kMaxExpandedLength) {
            ZEL_LOG_CRITICAL("Expanded shader text would exceed %lld characters; the directive and the ones after "
                             "it are left unexpanded",
                             static_cast<long long>(kMaxExpandedLength));
            // From here on nothing is expanded. The enclosing levels also put back their own
            // sourceLine, so the partial text of this expansion is dropped up to the outermost
            // directive.
            expansion.exhausted = true;
        }
        // Past the cap the directive stays as written, so the compiler reports it.
        if (expansion.exhausted)
            line = sourceLine;
        output += line;
        output += QLatin1Char('\n');
        expansion.pending += line.length() + 1;
        // GLSL wants #version ahead of other code, so the defines cannot simply go in front. Text
        // without a line starting with #version gets no define block.
        if (definesPending && line.startsWith(kVersionDirective)) {
            output += processDefines(active);
            definesPending = false;
        }
    }
    // The caller appends this text to its own output and counts it there.
    if (!topLevel)
        expansion.pending -= output.length();
    return output;
}

void GLSLMacroProcessor::processLineMacro(QString &line, QRegExp &pattern, GLSLMacroProcessor *processor,
                                          Expansion &expansion)
{
    // Unlike the other two directives, #macro may be indented.
    if (pattern.indexIn(line) == -1)
        return;
    const QString name = pattern.cap(1);
    auto it = processor->_macros.constFind(name);
    // An unknown macro is replaced by the rest of its line, which serves as a default: "#macro
    // OFFSET vec3(0.0)" gives "vec3(0.0)". For a known macro that rest is ignored.
    if (it == processor->_macros.constEnd()) {
        line = pattern.cap(2);
        return;
    }
    // The prefix keeps macro keys apart from plan keys and file paths in the active list.
    expandNested(line, it.value(), QStringLiteral("macro ") + name, name, "macro", processor, expansion);
}

void GLSLMacroProcessor::processLineInclude(QString &line, QRegExp &pattern, GLSLMacroProcessor *processor,
                                            Expansion &expansion)
{
    if (!line.startsWith(kIncludeDirective))
        return;
    const QString name = pattern.indexIn(line) == -1 ? QString() : pattern.cap(1);
    if (name.isEmpty()) {
        ZEL_LOG_WARNING("Cannot extract include filename from '%s'", qUtf8Printable(line));
        return;
    }
    if (!isSafeIncludeName(name)) {
        ZEL_LOG_WARNING("Include file '%s' must be a relative name inside the include folders", qUtf8Printable(name));
        return;
    }

    for (const QDir &folder : qAsConst(processor->_includePaths)) {
        const QString filePath = folder.filePath(name);
        if (!QFileInfo(filePath).isFile())
            continue;
        const QString key = includeKey(folder, filePath);
        // A file that resolves outside its folder, or cannot be opened, does not end the search;
        // the next folder is tried.
        if (key.isEmpty()) {
            ZEL_LOG_WARNING("Include file '%s' resolves outside its include folder '%s'", qUtf8Printable(name),
                            qUtf8Printable(folder.path()));
            continue;
        }
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString content = QString::fromUtf8(file.readAll());
        // Closed before the recursion, so a chain of nested includes does not keep its files open.
        file.close();
        expandNested(line, content, key, name, "include of", processor, expansion);
        return;
    }
    ZEL_LOG_WARNING("Failed to open include file '%s'", qUtf8Printable(name));
}

void GLSLMacroProcessor::processLineMaterial(QString &line, QRegExp &pattern, GLSLMacroProcessor *processor,
                                             Expansion &expansion)
{
    if (!line.startsWith(kInstanceDataDirective))
        return;
    const QString name = pattern.indexIn(line) == -1 ? QString() : pattern.cap(1);
    InstanceDataPlan *plan = InstanceDataRegistry::Instance().getPlan(name);
    // Without a plan the line stays in the text as it is.
    if (!plan)
        return;
    expandNested(line, plan->glslh(), QStringLiteral("plan ") + name, name, "instance data", processor, expansion);
}

// Replaces line by text, itself expanded, unless key is being expanded already: that
// loop is reported and the line stays as it is.
void GLSLMacroProcessor::expandNested(QString &line, const QString &text, const QString &key, const QString &name,
                                      const char *kind, GLSLMacroProcessor *processor, Expansion &expansion)
{
    if (expansion.exhausted)
        return;
    // Just the open expansions are compared: a file included twice in a row is expanded both
    // times.
    if (expansion.active.contains(key)) {
        ZEL_LOG_CRITICAL("Recursive %s '%s' (%s); the line is left unexpanded", kind, qUtf8Printable(name),
                         qUtf8Printable(chainText(expansion.shown, name)));
        return;
    }
    // With 64 entries open, a 65th level is refused.
    if (expansion.active.size() >= kMaxNesting) {
        ZEL_LOG_CRITICAL("The %s '%s' is nested deeper than %d levels (%s ...); the line is left unexpanded", kind,
                         qUtf8Printable(name), kMaxNesting,
                         qUtf8Printable(QStringList(expansion.shown.mid(0, 4)).join(QStringLiteral(" -> "))));
        return;
    }
    expansion.active.append(key);
    expansion.shown.append(name);
    // Key and name must be listed during this call and removed after it, or a later use beside
    // this one would be taken for a loop.
    line = processText(text, processor, expansion, false);
    expansion.active.removeLast();
    expansion.shown.removeLast();
}

QString GLSLMacroProcessor::processDefines(GLSLMacroProcessor *processor)
{
    QString block;
    // QMap iterates in key order, so equal defines give an equal block. The two-argument arg()
    // substitutes in one pass, so a value that contains "%1" is copied as it is.
    for (auto it = processor->_defines.constBegin(); it != processor->_defines.constEnd(); ++it)
        block += QStringLiteral("#define %1 %2\n").arg(it.key(), it.value());
    return block;
}

} // namespace Zel
} // namespace Oberline
