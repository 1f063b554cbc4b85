#include "python/base/ScriptCallListener.h"

namespace Hueloom {
namespace Python {

namespace {

std::atomic<unsigned> s_stopSignals{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "counted in a signal handler");

} // namespace

ScriptCallListener::ScriptCallListener(PyObject *callback)
    : m_callback(callback)
    , m_state(PyThreadState_Get())
    , m_thread(QThread::currentThreadId())
    , m_signalsAtStart(s_stopSignals.load())
{
    Py_XINCREF(m_callback);
}

ScriptCallListener::~ScriptCallListener()
{
    Py_XDECREF(m_callback);
    Py_XDECREF(m_errorType);
    Py_XDECREF(m_errorValue);
    Py_XDECREF(m_errorTraceback);
}

void ScriptCallListener::noteStopSignal()
{
    s_stopSignals.fetch_add(1);
}

bool ScriptCallListener::isCancelled()
{
    return m_refused || s_stopSignals.load() != m_signalsAtStart;
}

void ScriptCallListener::setMaximum(int maximum)
{
    m_total = maximum;
}

void ScriptCallListener::setProgress(int value, int step)
{
    m_done = value + step;
    report();
}

void ScriptCallListener::advance(int step)
{
    m_done += step;
    // The first call of a loop shows where it starts, and tells nothing.
    if (step != 0)
        report();
}

void ScriptCallListener::report()
{
    // The operation runs with the lock given up; the callback is only
    // called on the thread that made the call, whose state it takes back.
    if (!m_callback || m_refused || QThread::currentThreadId() != m_thread)
        return;
    // A call that kept the lock is inside Python already.
    const bool entered = _PyThreadState_UncheckedGet() != m_state;
    if (entered)
        PyEval_RestoreThread(m_state);
    PyObject *answer = PyObject_CallFunction(m_callback, "ii", m_done, m_total);
    if (!answer) {
        PyErr_Fetch(&m_errorType, &m_errorValue, &m_errorTraceback);
        m_refused = true;
    } else {
        m_refused = answer == Py_False;
        Py_DECREF(answer);
    }
    if (entered)
        PyEval_SaveThread();
}

bool ScriptCallListener::restoreError()
{
    if (!m_errorType)
        return true;
    PyErr_Restore(m_errorType, m_errorValue, m_errorTraceback);
    m_errorType = m_errorValue = m_errorTraceback = nullptr;
    return false;
}

} // namespace Python
} // namespace Hueloom
