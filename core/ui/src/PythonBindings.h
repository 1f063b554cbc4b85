#pragma once

// Python bindings of the widget library for scripts on worker threads. No
// module of the library registers them: an embedding program adds them to
// a module of its own.

struct _object;
typedef struct _object PyObject;
struct PyMethodDef;

namespace Oberline {
namespace UI {
namespace Python {

// "run_in_main_thread" and "run_in_main_thread_with_result", ended by an
// empty entry, for a module's method table.
PyMethodDef *mainThreadMethods();

// Adds the type "ProgressTask" with its flag constants to the module; the
// caller holds the interpreter lock. Returns what adding it returned, or the
// negative result of readying the type.
int ProgressTask_register(PyObject *module);

} // namespace Python
} // namespace UI
} // namespace Oberline
