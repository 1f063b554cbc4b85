#pragma once

#include "python/utils/PythonInterpreter.h"

#include <QString>

namespace ScriptTest {

// Runs code in the interpreter and returns what it printed (tracebacks
// included); the hook is emptied first.
QString run(Hueloom::Python::Utils::PythonInterpreter &interpreter, const QString &code);

// The last line a run printed: for a failed run, "Type: message".
QString lastLine(const QString &output);

// Ends a death test's child at once (a thread left stuck would hang the
// exit handlers), removing first the settings folder its set-up made.
[[noreturn]] void endChild(int code);

} // namespace ScriptTest

#include "python/base/PythonHeaders.h"

class QObject;

namespace ScriptTest {

// A namespace of the main interpreter with "hueloom" and "canvas" imported,
// for tests that look at the native objects a script made. Holds the lock
// for its life.
class MainScript
{
public:
    MainScript();
    ~MainScript();

    // The repr of the variable "result" after running code, or
    // "Type: message" of the error it raised.
    QString exec(const QString &code);
    // The native object held by the wrapper in variable `name` (borrowed).
    QObject *object(const char *name) const;
    // A new reference to variable `name`, null when unset.
    PyObject *variable(const char *name) const;
    void set(const char *name, PyObject *value);

private:
    PyObject *m_globals = nullptr;
};

} // namespace ScriptTest
