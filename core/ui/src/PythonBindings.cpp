/*
 * Lets Python scripts on worker threads run callables on the application's thread and drive a
 * native progress task. A call from another thread is packed into an event that owns its Python
 * references, posted to a handler living on the application's thread, and run there under the lock
 * of the interpreter it came from. The waiting variant lends a slot on its own stack, gives up the
 * interpreter lock and sleeps until the event has filled the slot. The progress type wraps one
 * native task per Python object, and its setters let pending events run when called on the
 * application's thread.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "PythonBindings.h"

#include "ProgressTask.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSemaphore>
#include <QThread>

#include <cstring>

namespace Oberline {
namespace UI {
namespace Python {

namespace {

// Holds the interpreter lock of one interpreter on this thread for a scope.
// A thread already inside that interpreter goes on as it is (a request run
// while a script on the main thread processes events); one inside another
// interpreter swaps over and back.
class InterpreterScope
{
public:
    explicit InterpreterScope(PyInterpreterState *interpreter)
    {
        // The holder of the lock, if any; its record is read only when it is
        // not this thread's own state of the main interpreter.
        PyThreadState *current = _PyThreadState_UncheckedGet();
        // The holder found may be another thread, so a non-null state proves nothing alone. It
        // counts as ours only if it is this thread's registered state or carries this thread's id.
        const bool ours
            = current
              && (current == PyGILState_GetThisThreadState() || current->thread_id == PyThread_get_thread_ident());
        if (ours && PyThreadState_GetInterpreter(current) == interpreter)
            return;
        m_state = PyThreadState_New(interpreter);
        // A thread that already holds the lock has to swap states, since acquiring it again would
        // wait for itself; a thread without it acquires and may block here.
        if (ours) {
            m_previous = PyThreadState_Swap(m_state);
            m_swapped = true;
        } else {
            PyEval_AcquireThread(m_state);
        }
    }
    ~InterpreterScope()
    {
        if (!m_state)
            return;
        // Clearing drops references and so needs the lock, with the temporary state still current.
        // A swapped state is deleted only after the previous one is back, because
        // PyThreadState_Delete must not get the current state; in the other case
        // PyThreadState_DeleteCurrent deletes it and releases the lock in one step.
        PyThreadState_Clear(m_state);
        if (m_swapped) {
            PyThreadState_Swap(m_previous);
            PyThreadState_Delete(m_state);
        } else {
            PyThreadState_DeleteCurrent();
        }
    }
    InterpreterScope(const InterpreterScope &) = delete;
    InterpreterScope &operator=(const InterpreterScope &) = delete;

private:
    PyThreadState *m_state = nullptr;
    PyThreadState *m_previous = nullptr;
    bool m_swapped = false;
};

// What a waiting caller gets back; on its stack.
struct ResultSlot
{
    // Either result is set, as a new reference, or it is null and the other three carry the
    // fetched exception.
    PyObject *result = nullptr;
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    QSemaphore done{0};
};

QEvent::Type requestType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Records the current interpreter when constructed, so it has to be built by a thread that holds
// that interpreter's lock; the handler later enters the same one.
class RunInMainThreadRequestEvent : public QEvent
{
public:
    // Takes over the three references.
    RunInMainThreadRequestEvent(PyObject *call, PyObject *args, PyObject *kwargs, ResultSlot *slot)
        : QEvent(requestType())
        , call(call)
        , args(args)
        , kwargs(kwargs)
        , slot(slot)
        , interpreter(PyInterpreterState_Get())
    {
    }
    // After run() the three pointers are null and the interpreter is left alone. An event deleted
    // without having run still owns its references, and dropping them needs the lock taken here.
    ~RunInMainThreadRequestEvent() override
    {
        if (!call && !args && !kwargs)
            return;
        const InterpreterScope scope(interpreter);
        dropReferences();
    }

    // Runs the call; the caller holds the interpreter lock.
    void run()
    {
        PyObject *result = PyObject_Call(call, args, kwargs);
        if (slot) {
            slot->result = result;
            if (!result)
                PyErr_Fetch(&slot->type, &slot->value, &slot->traceback);
        } else if (result) {
            Py_DECREF(result);
        } else {
            // Nobody waits for it: the script's error output shows it.
            PyErr_Print();
        }
        // The references go first and the release comes last: once the waiter wakes it may leave
        // its function, and the slot on its stack is gone.
        dropReferences();
        if (slot)
            slot->done.release();
    }

    void dropReferences()
    {
        Py_CLEAR(call);
        Py_CLEAR(args);
        Py_CLEAR(kwargs);
    }

    PyObject *call;
    PyObject *args;
    PyObject *kwargs;
    ResultSlot *slot;
    PyInterpreterState *interpreter;
};

class RunInMainThreadHandler : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() != requestType())
            return QObject::event(event);
        auto *request = static_cast<RunInMainThreadRequestEvent *>(event);
        const InterpreterScope scope(request->interpreter);
        request->run();
        return true;
    }
};

// Made on first use and moved to the application's thread, so that its
// requests are run by the application's event loop.
RunInMainThreadHandler *handler()
{
    // The static initialiser runs once even when several threads arrive together. moveToThread has
    // to be called from the thread the object lives in, which holds here because it was just made.
    static RunInMainThreadHandler *instance = [] {
        auto *made = new RunInMainThreadHandler();
        if (QCoreApplication *application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return instance;
}

bool onApplicationThread()
{
    // Without an application there is no event loop to post to, so the calling thread counts as
    // the right one and calls run in place.
    QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

int callableConverter(PyObject *object, void *target)
{
    // Follows the contract of the O& format: 1 for success, 0 for failure with an exception set.
    // The stored pointer is borrowed; parseCall adds the reference.
    if (!PyCallable_Check(object)) {
        PyErr_Format(PyExc_TypeError, "expected callable object, %.200s found", Py_TYPE(object)->tp_name);
        return 0;
    }
    *static_cast<PyObject **>(target) = object;
    return 1;
}

// The parsed call, with new references: the arguments always a tuple.
bool parseCall(PyObject *args, PyObject *keywords, const char *format, PyObject *&call, PyObject *&positional,
               PyObject *&named)
{
    static const char *names[] = {"call", "args", "kwargs", nullptr};
    PyObject *given = nullptr;
    named = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, keywords, format, const_cast<char **>(names), &callableConverter, &call,
                                     &given, &PyDict_Type, &named))
        return false;
    // Omitted arguments become (), a tuple is used as it is, and anything else is wrapped as one
    // argument: 5 gives (5,) and the list [1, 2] gives ([1, 2],), not two arguments.
    if (!given)
        positional = PyTuple_New(0);
    else if (PyTuple_Check(given))
        positional = Py_NewRef(given);
    else
        positional = PyTuple_Pack(1, given);
    if (!positional)
        return false;
    // Taken only after the last step that can fail, so a false return leaves the caller nothing to
    // release.
    Py_INCREF(call);
    Py_XINCREF(named);
    return true;
}

PyObject *runInMainThread(PyObject *, PyObject *args, PyObject *keywords)
{
    PyObject *call = nullptr;
    PyObject *positional = nullptr;
    PyObject *named = nullptr;
    if (!parseCall(args, keywords, "O&|OO!:run_in_main_thread", call, positional, named))
        return nullptr;
    if (onApplicationThread()) {
        PyObject *result = PyObject_Call(call, positional, named);
        Py_DECREF(call);
        Py_DECREF(positional);
        Py_XDECREF(named);
        if (!result)
            return nullptr;
        Py_DECREF(result);
        Py_RETURN_NONE;
    }
    // The event takes over the references, so none are released here. Its null slot means that an
    // exception is printed later instead of raised in this script.
    QCoreApplication::postEvent(handler(), new RunInMainThreadRequestEvent(call, positional, named, nullptr));
    Py_RETURN_NONE;
}

PyObject *runInMainThreadWithResult(PyObject *, PyObject *args, PyObject *keywords)
{
    PyObject *call = nullptr;
    PyObject *positional = nullptr;
    PyObject *named = nullptr;
    if (!parseCall(args, keywords, "O&|OO!:run_in_main_thread_with_result", call, positional, named))
        return nullptr;
    // Posting and waiting on this thread would deadlock, since the thread that has to run the
    // event would be asleep.
    if (onApplicationThread()) {
        PyObject *result = PyObject_Call(call, positional, named);
        Py_DECREF(call);
        Py_DECREF(positional);
        Py_XDECREF(named);
        return result;
    }
    ResultSlot slot;
    QCoreApplication::postEvent(handler(), new RunInMainThreadRequestEvent(call, positional, named, &slot));
    // The main thread needs the interpreter lock for the call.
    PyThreadState *saved = PyEval_SaveThread();
    slot.done.acquire();
    PyEval_RestoreThread(saved);
    // PyErr_Restore takes over the fetched references, so the exception from the main thread is
    // raised in the waiting script.
    if (!slot.result) {
        PyErr_Restore(slot.type, slot.value, slot.traceback);
        return nullptr;
    }
    return slot.result;
}

PyMethodDef s_functions[]
    = {{"run_in_main_thread", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&runInMainThread)),
        METH_VARARGS | METH_KEYWORDS,
        "run_in_main_thread(call[, args[, kwargs]]) -> None.\n\nRuns call on the application's main thread; from "
        "another thread it returns at once.\n"},
       {"run_in_main_thread_with_result",
        reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&runInMainThreadWithResult)),
        METH_VARARGS | METH_KEYWORDS,
        "run_in_main_thread_with_result(call[, args[, kwargs]]) -> result.\n\nRuns call on the application's main "
        "thread and returns its result.\n"},
       {nullptr, nullptr, 0, nullptr}};

// The object head has to come first, because Python's object pointer is cast to this struct and
// back.
struct PyProgressTask
{
    PyObject_HEAD ProgressTask *task;
};

// Static storage starts zeroed, so a reference count of 0 tells ProgressTask_register that the
// type is still to be filled in.
PyTypeObject s_progressTaskType;

PyObject *progressTask_new(PyTypeObject *type, PyObject *args, PyObject *)
{
    const char *name = nullptr;
    int maximum = 100;
    int flags = ProgressTask::kUserCanCancel | ProgressTask::kShowTimeToGo;
    if (!PyArg_ParseTuple(args, "s|ii:ProgressTask:__new__", &name, &maximum, &flags))
        return nullptr;
    PyObject *created = type->tp_alloc(type, 0);
    if (!created)
        return nullptr;
    reinterpret_cast<PyProgressTask *>(created)->task = new ProgressTask(QString::fromUtf8(name), maximum, flags);
    return created;
}

void progressTask_dealloc(PyObject *self)
{
    auto *wrapper = reinterpret_cast<PyProgressTask *>(self);
    delete wrapper->task;
    wrapper->task = nullptr;
    Py_TYPE(self)->tp_free(self);
}

ProgressTask *taskOf(PyObject *self)
{
    return reinterpret_cast<PyProgressTask *>(self)->task;
}

// Lets the progress dialog repaint when the script runs on its thread.
void repaint()
{
    // Processing events can also run posted call requests while the script is inside a setter;
    // InterpreterScope then finds this thread in an interpreter already.
    if (QCoreApplication::instance() && onApplicationThread())
        QCoreApplication::processEvents();
}

PyObject *progressTask_setProgress(PyObject *self, PyObject *args)
{
    int value = 0;
    if (!PyArg_ParseTuple(args, "i:setProgress", &value))
        return nullptr;
    taskOf(self)->setProgress(value);
    repaint();
    Py_RETURN_NONE;
}

PyObject *progressTask_setMessage(PyObject *self, PyObject *args)
{
    const char *text = nullptr;
    if (!PyArg_ParseTuple(args, "s:setMessage", &text))
        return nullptr;
    taskOf(self)->setMessage(QString::fromUtf8(text));
    repaint();
    Py_RETURN_NONE;
}

PyObject *progressTask_isCancelled(PyObject *self, PyObject *)
{
    return PyBool_FromLong(taskOf(self)->isCancelled() ? 1 : 0);
}

PyMethodDef s_progressTaskMethods[]
    = {{"setProgress", &progressTask_setProgress, METH_VARARGS,
        "self.setProgress(i) -> None.\n\ni is an integer representing the current progress\n"},
       {"setMessage", &progressTask_setMessage, METH_VARARGS,
        "self.setMessage(s) -> None.\n\nset the message for the progress task\n"},
       {"isCancelled", &progressTask_isCancelled, METH_NOARGS,
        "self.isCancelled() -> True if the user has requested the task to be cancelled.\n\n"},
       {nullptr, nullptr, 0, nullptr}};

} // namespace

PyMethodDef *mainThreadMethods()
{
    return s_functions;
}

int ProgressTask_register(PyObject *module)
{
    if (Py_REFCNT(&s_progressTaskType) == 0) {
        std::memset(static_cast<void *>(&s_progressTaskType), 0, sizeof(s_progressTaskType));
        Py_SET_REFCNT(&s_progressTaskType, 1);
        Py_SET_TYPE(&s_progressTaskType, &PyType_Type);
        s_progressTaskType.tp_name = "ProgressTask";
        s_progressTaskType.tp_doc = "ProgressTask";
        s_progressTaskType.tp_basicsize = sizeof(PyProgressTask);
        s_progressTaskType.tp_flags = Py_TPFLAGS_DEFAULT;
        s_progressTaskType.tp_methods = s_progressTaskMethods;
        s_progressTaskType.tp_new = &progressTask_new;
        s_progressTaskType.tp_dealloc = &progressTask_dealloc;
        // Entries put in tp_dict before PyType_Ready become attributes of the type, so scripts can
        // write ProgressTask.kModal.
        PyObject *constants = PyDict_New();
        const struct
        {
            const char *name;
            int value;
        } flags[]
            = {{"kDelayedPopup", ProgressTask::kDelayedPopup}, {"kUserCanCancel", ProgressTask::kUserCanCancel},
               {"kShowTimeToGo", ProgressTask::kShowTimeToGo}, {"kKeepWhenFinished", ProgressTask::kKeepWhenFinished},
               {"kDisable", ProgressTask::kDisable},           {"kModal", ProgressTask::kModal},
               {"kUserCanPause", ProgressTask::kUserCanPause}};
        for (const auto &flag : flags) {
            PyObject *value = PyLong_FromLong(flag.value);
            if (constants && value)
                PyDict_SetItemString(constants, flag.name, value);
            Py_XDECREF(value);
        }
        s_progressTaskType.tp_dict = constants;
    }
    const int ready = PyType_Ready(&s_progressTaskType);
    if (ready < 0)
        return ready;
    // PyModule_AddObject takes over a reference only when it succeeds, so one is added first and
    // given back on failure.
    Py_INCREF(&s_progressTaskType);
    const int added = PyModule_AddObject(module, "ProgressTask", reinterpret_cast<PyObject *>(&s_progressTaskType));
    if (added < 0)
        Py_DECREF(&s_progressTaskType);
    return added;
}

} // namespace Python
} // namespace UI
} // namespace Oberline
