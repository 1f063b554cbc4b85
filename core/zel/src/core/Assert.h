#pragma once

// The engine's assertion report: a failed check is logged, never aborts, and the
// caller goes on to return its failure value.

namespace Oberline {
namespace Zel {

// The part of a source path after its last '/', or the whole path.
const char *sourceFileName(const char *path);

// Logs "[ !! ] Assertion '<condition>' failed: <detail>" at critical level, prefixed
// with "[file:line]". The detail is a printf-style format.
void reportAssertion(const char *file, int line, const char *condition, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// Logs "[file:line] <message>" through Qt's logger at critical, warning or debug level.
void logCritical(const char *file, int line, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
void logWarning(const char *file, int line, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
void logDebug(const char *file, int line, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

} // namespace Zel
} // namespace Oberline

// Evaluates to the condition's truth; logs the report when it is false.
#define ZEL_CHECK(cond, ...)                                                                                           \
    ((cond) ? true : (::Oberline::Zel::reportAssertion(__FILE__, __LINE__, #cond, __VA_ARGS__), false))

#define ZEL_LOG_CRITICAL(...) ::Oberline::Zel::logCritical(__FILE__, __LINE__, __VA_ARGS__)
#define ZEL_LOG_WARNING(...) ::Oberline::Zel::logWarning(__FILE__, __LINE__, __VA_ARGS__)
#define ZEL_LOG_DEBUG(...) ::Oberline::Zel::logDebug(__FILE__, __LINE__, __VA_ARGS__)
