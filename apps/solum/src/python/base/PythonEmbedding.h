#pragma once

#include <QString>

#include <chrono>

struct _ts;
typedef struct _ts PyThreadState;

namespace Hueloom {
namespace Python {

// The one embedded interpreter of the process. After InitPython returns no
// thread holds the interpreter lock and no thread state is current.
void SetModulePath(const QString &path);
QString ModulePath();
void InitPython();
// Fills the current interpreter; the caller holds the lock with that
// interpreter's thread state current.
void InitModules();
void CleanupPython();
// Before the library's shut-down: waits until no thread does native work
// reached from Python any more. A thread that finishes such work afterwards,
// or starts more, waits for the end of the process instead of going back
// into Python; the calling thread goes on as before. The wait gives up after
// `patience` and then answers which threads are still at work (empty when
// none is): what comes next must not wait for them either.
QString StopScriptWork(std::chrono::milliseconds patience = std::chrono::seconds(30));
// The calling thread's own thread state in the main interpreter (made on
// first use); null before InitPython.
PyThreadState *MainInterpreterThreadState();

// Why a file given to a script's call did not open.
enum class FileFailure
{
    Missing, // FileNotFoundError
    Unreadable, // PermissionError
    Folder, // IsADirectoryError
    Damaged, // ValueError: the file is there, its contents are not what was asked for
};
// Raises the error of a file that did not open, with the message as it is.
// Each class is also a TypeError, the error these failures raised before,
// so that scripts catching that go on working. Called with the lock held.
void SetFileError(FileFailure failure, const QByteArray &message);

// Enters Python with a thread state of the caller's own for the scope: takes
// the lock and makes the state current, and gives both back at the end. Not
// recursive: a thread already inside Python must not open another.
class ScopedPythonThread
{
public:
    explicit ScopedPythonThread(PyThreadState *state);
    ~ScopedPythonThread();

    ScopedPythonThread(const ScopedPythonThread &) = delete;
    ScopedPythonThread &operator=(const ScopedPythonThread &) = delete;

private:
    PyThreadState *m_state;
};

// Leaves Python for native work that may wait (property access, model
// mutexes): gives the lock up for the scope and takes it back at the end.
class ScopedPythonRelease
{
public:
    ScopedPythonRelease();
    ~ScopedPythonRelease();

    ScopedPythonRelease(const ScopedPythonRelease &) = delete;
    ScopedPythonRelease &operator=(const ScopedPythonRelease &) = delete;

    // For a call that stays in Python on the application thread: lets what
    // other threads queued there in, at most every 50 ms.
    static void deliverQueuedCallsIfDue();

private:
    PyThreadState *m_saved;
    bool m_counted = false;
};

} // namespace Python
} // namespace Hueloom
