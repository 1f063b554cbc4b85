#pragma once

#include "python/base/PythonHeaders.h"

#include "base/IProgressListener.h"

#include <QThread>

#include <atomic>

namespace Hueloom {
namespace Python {

// The listener a script's call of a long operation runs with: it stops the
// operation at its next step once the run got Ctrl+C or SIGTERM, or when the
// script's callback, called with the steps done and the steps in all,
// answers False or raises.
class ScriptCallListener : public IProgressListener
{
public:
    // `callback` is a callable or null; made with the lock held.
    explicit ScriptCallListener(PyObject *callback);
    // With the lock held.
    ~ScriptCallListener() override;

    ScriptCallListener(const ScriptCallListener &) = delete;
    ScriptCallListener &operator=(const ScriptCallListener &) = delete;

    bool isCancelled() override;
    void setMaximum(int maximum) override;
    void setModal(bool) override { }
    void setCancellable(bool) override { }
    void setProgress(int value, int step) override;
    void advance(int step) override;

    // After the call, with the lock held: false with the callback's error
    // set again when it raised; true otherwise.
    bool restoreError();

    // Counted by the run's handler of Ctrl+C and SIGTERM; safe in a signal
    // handler.
    static void noteStopSignal();

private:
    void report();

    PyObject *m_callback;
    PyThreadState *m_state;
    Qt::HANDLE m_thread;
    unsigned m_signalsAtStart;
    int m_done = 0;
    int m_total = 0;
    bool m_refused = false;
    PyObject *m_errorType = nullptr;
    PyObject *m_errorValue = nullptr;
    PyObject *m_errorTraceback = nullptr;
};

} // namespace Python
} // namespace Hueloom
