#pragma once

// Python's headers use "slots" as a member name, which Qt defines as a
// keyword macro: take it away for the include.
#define PY_SSIZE_T_CLEAN
#pragma push_macro("slots")
#undef slots
#include <Python.h>
#pragma pop_macro("slots")
