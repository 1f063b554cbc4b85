#pragma once

#include "python/base/PythonHeaders.h"

namespace Hueloom {
namespace Brookhold {
namespace Python {

// "O&" converter to a resource type number (an int): an int is taken as it
// is, a str is a type's id or display name in any letter case. A str that
// names no type is refused (ValueError) rather than read as the unknown
// type, so a misspelt name never turns silently into 0. Returns 1, or 0 with
// the error set and the target unchanged.
int ResourceTypeConverter(PyObject *object, void *target);

// The same, except that a str naming no type gives 0: for the look-up that
// answers whether a name is a type.
int ResourceTypeLookupConverter(PyObject *object, void *target);

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
