/*
 * Turns printf-style reports into single lines for Qt's logger. The variadic entry points format
 * their arguments into UTF-8 bytes, then emitLine puts the file name and line number in front and
 * picks the Qt call for the level. An assertion report takes the same path at critical level, with
 * the failed condition placed before the detail. No state is kept between reports.
 */
#include "core/Assert.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdarg>
#include <cstring>

namespace Oberline {
namespace Zel {

// Returns a pointer into the given path, so it lives only as long as the path does.
// "core/Graph.cpp" gives "Graph.cpp", and null gives an empty string, which keeps null out of the
// "%s" in emitLine.
const char *sourceFileName(const char *path)
{
    if (!path)
        return "";
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

namespace {

// Uses up args without ending it: the caller owns the list and must pair its va_start with va_end.
QByteArray vformat(const char *format, va_list args)
{
    return QString::vasprintf(format, args).toUtf8();
}

enum class Level
{
    Critical,
    Warning,
    Debug
};

void emitLine(Level level, const char *file, int line, const QByteArray &message)
{
    const char *name = sourceFileName(file);
    switch (level) {
    case Level::Critical:
        // The finished message is an argument and not the format, so a '%' in it is not parsed a
        // second time.
        qCritical("[%s:%d] %s", name, line, message.constData());
        break;
    case Level::Warning:
        qWarning("[%s:%d] %s", name, line, message.constData());
        break;
    case Level::Debug:
        qDebug("[%s:%d] %s", name, line, message.constData());
        break;
    }
}

} // namespace

void reportAssertion(const char *file, int line, const char *condition, const char *format, ...)
{
    // The condition text is shown literally, so its '%' are escaped before it joins the message.
    QByteArray cond(condition ? condition : "");
    cond.replace("%", "\\%");
    va_list args;
    va_start(args, format);
    const QByteArray detail = vformat(format, args);
    va_end(args);
    QByteArray message("[ !! ] Assertion '");
    message += cond;
    message += "' failed: ";
    message += detail;
    emitLine(Level::Critical, file, line, message);
}

#define ZEL_DEFINE_LOG(fn, level)                                                                                      \
    void fn(const char *file, int line, const char *format, ...)                                                       \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        const QByteArray message = vformat(format, args);                                                              \
        va_end(args);                                                                                                  \
        emitLine(level, file, line, message);                                                                          \
    }

ZEL_DEFINE_LOG(logCritical, Level::Critical)
ZEL_DEFINE_LOG(logWarning, Level::Warning)
ZEL_DEFINE_LOG(logDebug, Level::Debug)

#undef ZEL_DEFINE_LOG

} // namespace Zel
} // namespace Oberline
