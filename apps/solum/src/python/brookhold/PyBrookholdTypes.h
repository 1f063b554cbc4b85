#pragma once

#include "python/base/PythonHeaders.h"

#include "model/brookhold/ResourceHandle.h"
#include "python/base/PyTypeTemplates.h"

namespace Hueloom {
namespace Brookhold {
namespace Python {

using ::Hueloom::Python::PyProvide_ByValue;
using ::Hueloom::Python::PyQType_Methods;
using ::Hueloom::Python::PyTypeBase;

class PyResourceHandle;

// "ResourceHandle": one optional argument, anything the handle converter
// takes; without one an empty handle.
struct PyResourceHandle_Constructor
{
    static int init(PyObject *self, PyObject *args, PyObject *kwargs);
};

using PyResourceHandleBase
    = PyTypeBase<ResourceHandle, PyProvide_ByValue<PyResourceHandle>, PyResourceHandle_Constructor, PyQType_Methods>;

// Held by value: each wrapper owns its own copy of the handle, so a script
// that keeps the wrapper keeps the resource bound.
class PyResourceHandle : public PyResourceHandleBase
{
public:
    static void fillType(const char *name);
    static PyObject *fromVariant(const QVariant &value);
    static QVariant toVariant(PyObject *object, int typeId);
};

// Creates module "hueloom.brookhold" in the current interpreter (lock held).
// Of the repository types only "ResourceHandle" is built so far.
void InitModule();

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
