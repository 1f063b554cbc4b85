#pragma once

// The interpreter set-up the Python call benchmarks share: the main
// interpreter, one namespace for the statements, and loops of a statement.
#include "python/base/PythonHeaders.h"

namespace BenchmarkInterpreter {

// How often a compiled loop runs its statement.
constexpr int kLoop = 1000;

// Starts the process's interpreter and fills the namespace: the builtins,
// "loop" and then `prelude`'s names. Ends the process when the prelude
// raises. Returns with the lock given up.
void start(const char *prelude);

// The namespace the statements run in; use with the lock held.
PyObject *globals();
// Puts `value` into the namespace under `name`, taking its reference; ends
// the process for a null value.
void put(const char *name, PyObject *value);

// `statement` kLoop times in a Python loop, compiled; ends the process when
// it does not compile.
PyObject *compileLoop(const char *statement);
// Runs code once in the namespace; false (the error printed) when it raised.
bool run(PyObject *code);

// The calling thread inside the interpreter for the scope.
class Inside
{
public:
    Inside();
    ~Inside();
    Inside(const Inside &) = delete;
    Inside &operator=(const Inside &) = delete;
};

} // namespace BenchmarkInterpreter
