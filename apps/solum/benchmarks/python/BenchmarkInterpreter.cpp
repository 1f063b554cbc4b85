/*
 * Keeps one embedded interpreter for timing statements: start() builds the shared namespace,
 * compileLoop() turns a statement into code and run() executes it there, under an Inside the
 * caller holds; start() takes its own.
 */
#include "BenchmarkInterpreter.h"

#include "python/base/PythonEmbedding.h"

#include <QByteArray>

#include <cstdlib>

namespace BenchmarkInterpreter {

namespace {

PyObject *s_globals = nullptr;
PyThreadState *s_state = nullptr;

[[noreturn]] void fail()
{
    PyErr_Print();
    std::abort();
}

} // namespace

void start(const char *prelude)
{
    Hueloom::Python::InitPython();
    s_state = Hueloom::Python::MainInterpreterThreadState();
    const Inside inside;
    s_globals = PyDict_New();
    PyDict_SetItemString(s_globals, "__builtins__", PyEval_GetBuiltins());
    // A range can be iterated afresh, so this one object gives each run its full kLoop passes.
    put("loop", PyObject_CallFunction(reinterpret_cast<PyObject *>(&PyRange_Type), "i", kLoop));
    PyObject *outcome = PyRun_String(prelude, Py_file_input, s_globals, s_globals);
    if (!outcome)
        fail();
    Py_DECREF(outcome);
}

PyObject *globals()
{
    return s_globals;
}

void put(const char *name, PyObject *value)
{
    if (!value)
        fail();
    PyDict_SetItemString(s_globals, name, value);
    // The dict holds its own reference by now, so the caller's is dropped.
    Py_DECREF(value);
}

PyObject *compileLoop(const char *statement)
{
    // Only the statement's first line gets the indent; further lines must bring their own.
    const QByteArray source = QByteArray("for _ in loop:\n    ") + statement + "\n";
    PyObject *code = Py_CompileString(source.constData(), "<benchmark>", Py_file_input);
    if (!code)
        fail();
    return code;
}

bool run(PyObject *code)
{
    PyObject *outcome = PyEval_EvalCode(code, s_globals, s_globals);
    if (!outcome) {
        PyErr_Print();
        return false;
    }
    Py_DECREF(outcome);
    return true;
}

Inside::Inside()
{
    // Waits for the lock; a thread already holding it must not come here, so Inside scopes cannot
    // nest.
    PyEval_AcquireThread(s_state);
}

Inside::~Inside()
{
    PyEval_ReleaseThread(s_state);
}

} // namespace BenchmarkInterpreter
