/*
 * Runs script text in a Python sub-interpreter that is created with the object and ended with it.
 * The constructor enters through the main interpreter's state, sets up the namespaces and points
 * script output at a hook; if no sub-interpreter can be made, m_state stays null and the variable
 * and run calls do nothing. Otherwise those calls enter with the calling thread's own state and
 * share one variables dictionary, so a value added by one is there for the next script.
 */
#include "python/base/PythonHeaders.h"

#include "python/utils/PythonInterpreter.h"

#include "base/Logging.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"
#include "python/utils/StdOutHook.h"

#include <QMutexLocker>
#include <QThread>

namespace Hueloom {
namespace Python {
namespace Utils {

namespace {

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.PythonInterpreter");
    return instance;
}

} // namespace

PythonInterpreter::PythonInterpreter()
    : QObject(nullptr)
    , m_creatorThread(QThread::currentThreadId())
{
    PyThreadState *entry = MainInterpreterThreadState();
    if (!entry)
        return;
    PyEval_AcquireThread(entry);
    PyThreadState *state = Py_NewInterpreter();
    if (!state) {
        if (PyErr_Occurred())
            PyErr_Print();
        LOG4CPLUS_ERROR(logger(), "Hueloom::Python::Utils::PythonInterpreter::PythonInterpreter"
                                      << "(): cannot create Python interpreter");
        // After a failed creation entry is the current state again, so the lock is given back
        // through it; on success the new state is current and is the one to release.
        PyEval_ReleaseThread(entry);
        return;
    }
    m_state = state;
    InitModules();
    PyErr_Clear();

    PyObject *mainModule = PyImport_AddModule("__main__");
    m_globals = mainModule ? PyModule_GetDict(mainModule) : nullptr;
    // PyModule_GetDict lends its reference, while the destructor drops one, so one is taken here.
    Py_XINCREF(m_globals);
    m_variables = PyDict_New();

    m_stdOut = new StdOutHook();
    m_hookWrapper = newHookWrapper(m_stdOut.data());
    if (m_hookWrapper) {
        PySys_SetObject("stdout", m_hookWrapper);
        PySys_SetObject("stderr", m_hookWrapper);
    }
    PyEval_ReleaseThread(m_state);
}

PythonInterpreter::~PythonInterpreter()
{
    if (!m_state)
        return;
    PyThreadState *own = threadState();
    PyEval_AcquireThread(own);
    Py_CLEAR(m_globals);
    Py_CLEAR(m_variables);
    Py_CLEAR(m_hookWrapper);
    // Every other thread's state of this sub-interpreter goes first: it must
    // end with the one current state alone.
    QList<PyThreadState *> others;
    {
        QMutexLocker locker(&m_statesMutex);
        others = m_otherStates.values();
        if (m_creatorThread != QThread::currentThreadId())
            others.append(m_state);
        // If thread A created the object and thread B destroys it, the list holds B's state from
        // the hash and A's m_state; taking out own, which is B's, leaves A's to delete.
        others.removeAll(own);
        m_otherStates.clear();
    }
    for (PyThreadState *state : others) {
        PyThreadState_Clear(state);
        PyThreadState_Delete(state);
    }
    Py_EndInterpreter(own);
    m_state = nullptr;
    // Ending the sub-interpreter leaves no thread state current; the lock is
    // taken back from it through the main interpreter's state of this thread.
    PyThreadState *entry = MainInterpreterThreadState();
    PyThreadState_Swap(entry);
    PyEval_ReleaseThread(entry);
}

PyThreadState *PythonInterpreter::threadState()
{
    const Qt::HANDLE thread = QThread::currentThreadId();
    if (thread == m_creatorThread)
        return m_state;
    QMutexLocker locker(&m_statesMutex);
    // A thread's first call inserts a null entry and fills it through this reference, so the mutex
    // stays held until the state is stored.
    PyThreadState *&state = m_otherStates[thread];
    if (!state)
        state = PyThreadState_New(m_state->interp);
    return state;
}

QObject *PythonInterpreter::stdOut() const
{
    return m_stdOut.data();
}

void PythonInterpreter::addVariable(const QString &name, const QVariant &value)
{
    if (!m_state)
        return;
    const ScopedPythonThread entered(threadState());
    PyObject *converted = PyObject_FromVariant(value);
    if (!converted) {
        PyErr_Clear();
        Py_INCREF(Py_None);
        converted = Py_None;
    }
    PyDict_SetItemString(m_variables, name.toUtf8().constData(), converted);
    Py_DECREF(converted);
}

void PythonInterpreter::delVariable(const QString &name)
{
    if (!m_state)
        return;
    const ScopedPythonThread entered(threadState());
    // Deleting an unknown name raises KeyError, which is dropped.
    if (PyDict_DelItemString(m_variables, name.toUtf8().constData()) < 0)
        PyErr_Clear();
}

QVariant PythonInterpreter::runString(const QString &command)
{
    if (!m_state)
        return QVariant();
    const ScopedPythonThread entered(threadState());
    const QByteArray text = command.toUtf8();
    // Names assigned at a script's top level land in m_variables, passed as the locals, and so
    // outlast the run. Py_file_input runs statements and yields None, hence the empty result even
    // on success.
    PyObject *result = PyRun_StringFlags(text.constData(), Py_file_input, m_globals, m_variables, nullptr);
    if (!result)
        PyErr_Print();
    Py_XDECREF(result);
    return QVariant();
}

} // namespace Utils
} // namespace Python
} // namespace Hueloom
