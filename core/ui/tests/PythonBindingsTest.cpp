/*
 * Drives the Python bindings through an embedded interpreter: scripts return their outcome as
 * text, which is compared with exact repr or error strings. Script globals survive from one run to
 * the next, so later snippets use names set by earlier ones. Calls made on the main thread run
 * directly, while a worker's calls need the test to pump the Qt event loop with the interpreter
 * lock free. Progress tasks created in Python are checked through the records of a C++ manager.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "ProgressManager.h"
#include "ProgressTask.h"
#include "PythonBindings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

using namespace Oberline::UI;

namespace {

// Static because the module keeps pointing at its definition. The method table stays null until
// ensurePython() fills it in, and the size of -1 means the module has no per-module state.
PyModuleDef s_module = {PyModuleDef_HEAD_INIT, "uibindings", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

// One interpreter for the whole run, with the bindings in the module
// "uibindings"; the lock is free between tests.
void ensurePython()
{
    static const bool ready = [] {
        PyConfig config;
        // The isolated configuration ignores Python environment variables and the user's site
        // directory, so local settings don't alter the results.
        PyConfig_InitIsolatedConfig(&config);
        config.safe_path = 1;
        config.install_signal_handlers = 0;
        const PyStatus status = Py_InitializeFromConfig(&config);
        // Cleared before the status is examined, so the failure path releases the configuration
        // too.
        PyConfig_Clear(&config);
        if (PyStatus_Exception(status))
            return false;
        // Has to be set before PyModule_Create(), which reads the table to add the functions.
        s_module.m_methods = Python::mainThreadMethods();
        PyObject *module = PyModule_Create(&s_module);
        const bool registered = module && Python::ProgressTask_register(module) == 0;
        // The entry in sys.modules is what makes "import uibindings" work without a module file.
        // The dictionary takes its own reference, so the local one is dropped next.
        PyDict_SetItemString(PyImport_GetModuleDict(), "uibindings", module);
        Py_XDECREF(module);
        // Initialization leaves this thread holding the lock; without this release a worker thread
        // could not run Python code between calls to run().
        PyEval_SaveThread();
        return registered;
    }();
    ASSERT_TRUE(ready);
}

// Runs code in __main__ with the lock held; the value of "result" as its
// repr, or "Type: message" of the error.
QString run(const char *code)
{
    const PyGILState_STATE state = PyGILState_Ensure();
    PyObject *globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    // Removes the previous answer so that a script that sets no result yields an empty string, not
    // a stale value. Deleting a missing key raises KeyError, hence the clear that follows.
    PyDict_DelItemString(globals, "result");
    PyErr_Clear();
    QString answer;
    if (PyObject *outcome = PyRun_String(code, Py_file_input, globals, globals)) {
        Py_DECREF(outcome);
        // A borrowed reference, unlike the repr made from it, so only the repr is released.
        PyObject *result = PyDict_GetItemString(globals, "result");
        PyObject *repr = result ? PyObject_Repr(result) : nullptr;
        answer = repr ? QString::fromUtf8(PyUnicode_AsUTF8(repr)) : QString();
        Py_XDECREF(repr);
    } else {
        PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
        // Takes ownership of the three references and clears the pending error, so the next run
        // starts without it.
        PyErr_Fetch(&type, &value, &traceback);
        PyObject *text = value ? PyObject_Str(value) : nullptr;
        // The two-argument arg() fills both places in one pass, so a percent sign and digit in the
        // first text are not taken for a placeholder.
        answer = QStringLiteral("%1: %2").arg(QString::fromUtf8(reinterpret_cast<PyTypeObject *>(type)->tp_name),
                                              text ? QString::fromUtf8(PyUnicode_AsUTF8(text)) : QString());
        Py_XDECREF(text);
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
    }
    PyGILState_Release(state);
    return answer;
}

// Lets the event loop run requests until the script's "finished" is true.
bool serveUntilFinished()
{
    QElapsedTimer timer;
    timer.start();
    // Each round alternates between serving posted requests and polling the flag. run() gives the
    // lock back every time, which lets the worker advance; after 10 s the wait counts as failed.
    while (timer.elapsed() < 10000) {
        QCoreApplication::processEvents();
        if (run("result = finished") == QStringLiteral("True"))
            return true;
    }
    return false;
}

} // namespace

TEST(PythonBindings, CallsOnTheMainThreadRunAtOnceWithTheirArguments)
{
    ensurePython();
    struct Row
    {
        const char *code;
        const char *expected;
    };
    // A tuple is spread into positional arguments, while any other value shown, including None and
    // a list, becomes one argument: (1, 2) arrives as two, [1] as ([1],). The first row also
    // imports u for the rows after it.
    const Row rows[] = {
        {"import uibindings as u\nresult = u.run_in_main_thread_with_result(lambda *a, **k: (a, k))", "((), {})"},
        {"result = u.run_in_main_thread_with_result(lambda *a: a, None)", "(None,)"},
        {"result = u.run_in_main_thread_with_result(lambda *a: a, 3)", "(3,)"},
        {"result = u.run_in_main_thread_with_result(lambda *a: a, (1, 2))", "(1, 2)"},
        {"result = u.run_in_main_thread_with_result(call=lambda *a, **k: (a, k), args=[1], kwargs={'x': 2})",
         "(([1],), {'x': 2})"},
        {"seen = []\nresult = u.run_in_main_thread(seen.append, 'now'), seen", "(None, ['now'])"},
        {"u.run_in_main_thread(5)", "TypeError: expected callable object, int found"},
        {"u.run_in_main_thread_with_result('f')", "TypeError: expected callable object, str found"},
        {"u.run_in_main_thread(print, (), 3)", "TypeError: run_in_main_thread() argument 3 must be dict, not int"},
        {"u.run_in_main_thread()", "TypeError: run_in_main_thread() missing required argument 'call' (pos 1)"},
        {"u.run_in_main_thread_with_result(lambda: 1 / 0)", "ZeroDivisionError: division by zero"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(run(row.code).toStdString(), std::string(row.expected));
    }
}

// A worker thread's calls run on the main thread in posting order; the
// waiting one returns the result or raises the call's error in the worker.
TEST(PythonBindings, AWorkersCallsRunOnTheMainThreadInOrder)
{
    ensurePython();
    // The script returns right after starting the thread. Joining there would block the main
    // thread, which has to serve the calls the worker waits for.
    run("import threading, uibindings as u\n"
        "main = threading.get_ident()\n"
        "order = []\n"
        "finished = False\n"
        "def work():\n"
        "    global finished, answer, raised, where\n"
        "    u.run_in_main_thread(order.append, 1)\n"
        "    u.run_in_main_thread(order.append, 2)\n"
        "    where = u.run_in_main_thread_with_result(threading.get_ident)\n"
        "    answer = u.run_in_main_thread_with_result(lambda a, b: a * b, (6, 7))\n"
        "    try:\n"
        "        u.run_in_main_thread_with_result(int, 'x')\n"
        "    except ValueError as error:\n"
        "        raised = str(error)\n"
        "    finished = True\n"
        "worker = threading.Thread(target=work)\n"
        "worker.start()\n");
    ASSERT_TRUE(serveUntilFinished());
    // Joining is fine now, because the worker sets finished after its last request. The two
    // appends were posted before the waiting calls, so both have run by then.
    EXPECT_EQ(run("worker.join()\nresult = order, where == main, answer, raised"),
              QStringLiteral("([1, 2], True, 42, \"invalid literal for int() with base 10: 'x'\")"));
}

TEST(PythonBindings, ProgressTasksReportToTheProcessManager)
{
    ensurePython();
    // The Python constructor is given no manager, so the task reaches this one as the process
    // instance.
    ProgressManager manager;
    EXPECT_EQ(run("import uibindings as u\nt = u.ProgressTask('Export')\n"
                  "result = [getattr(u.ProgressTask, n) for n in ('kDelayedPopup', 'kUserCanCancel', "
                  "'kShowTimeToGo', 'kKeepWhenFinished', 'kDisable', 'kModal', 'kUserCanPause')]")
                  .toStdString(),
              "[1, 2, 4, 8, 16, 32, 64]");
    ASSERT_EQ(manager.tasksCount(), 1);
    TaskPrivate *record = manager.tasks().value(0);
    EXPECT_EQ(record->name, QStringLiteral("Export"));
    EXPECT_EQ(record->maximum.load(), 100);
    // The mask keeps the low eight bits, which hold the seven constants listed above. The defaults
    // are 2 | 4 = 6.
    EXPECT_EQ(record->flags.load() & 0xff, ProgressTask::kUserCanCancel | ProgressTask::kShowTimeToGo);

    EXPECT_EQ(run("t.setProgress(40)\nt.setMessage('Writing \u00e9t\u00e9')\nresult = t.isCancelled()").toStdString(),
              "False");
    EXPECT_EQ(record->progress.load(), 40);
    EXPECT_EQ(record->message, QStringLiteral("Writing \u00e9t\u00e9"));
    // Cancels from the C++ side through the record's task pointer, and the Python object sees it.
    record->task.load()->setCancelled(true);
    EXPECT_EQ(run("result = t.isCancelled()").toStdString(), "True");

    const struct
    {
        const char *code;
        const char *expected;
    } errors[] = {
        {"u.ProgressTask()", "TypeError: ProgressTask:__new__() takes at least 1 argument (0 given)"},
        {"u.ProgressTask(3)", "TypeError: ProgressTask:__new__() argument 1 must be str, not int"},
        {"u.ProgressTask('a', 'b')", "TypeError: 'str' object cannot be interpreted as an integer"},
        {"t.setProgress('x')", "TypeError: 'str' object cannot be interpreted as an integer"},
        {"t.setMessage(1)", "TypeError: setMessage() argument 1 must be str, not int"},
        {"class Sub(u.ProgressTask): pass", "TypeError: type 'ProgressTask' is not an acceptable base type"},
    };
    // The rejected constructor calls must leave no record behind; the count of 2 further down
    // would show one.
    for (const auto &row : errors) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(run(row.code).toStdString(), std::string(row.expected));
    }
    // 'Small' is bound to no name, so it ends at once, yet its record stays listed. Deleting t
    // also keeps that global from outliving the local manager.
    EXPECT_EQ(run("u.ProgressTask('Small', 5, 1)\ndel t\nresult = 1").toStdString(), "1");
    // A dropped task hands its record back: finished, with no task behind it.
    EXPECT_TRUE(record->finished.load());
    EXPECT_EQ(record->task.load(), nullptr);
    ASSERT_EQ(manager.tasksCount(), 2);
    EXPECT_EQ(manager.tasks().value(1)->maximum.load(), 5);
    // An explicit flags argument replaces the defaults: 1 is stored, not 1 | 6 = 7.
    EXPECT_EQ(manager.tasks().value(1)->flags.load() & 0xff, ProgressTask::kDelayedPopup);
}
