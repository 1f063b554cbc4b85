#pragma once

#include "python/base/PythonHeaders.h"

namespace Hueloom {
namespace Brookhold {
namespace Python {

// "O&" converter to a Brookhold::ResourceHandle: a handle (copied), a str
// (a string identifier, UTF-8, or a plain absolute path of a local file), a
// resource or None (an empty handle). Returns 1, or 0 with a TypeError set.
int ResourceHandleConverter(PyObject *object, void *target);

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
