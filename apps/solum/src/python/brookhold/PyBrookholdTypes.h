#pragma once

#include "python/base/PythonHeaders.h"

#include "model/brookhold/PythonRepository.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceProvider.h"
#include "python/base/PyTypeTemplates.h"
#include "python/core/PyCoreTypes.h"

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

// The resources and providers a repository module is handed; scripts see
// their Qt properties and invokable methods.
using ::Hueloom::Python::PyAsset;
using ::Hueloom::Python::PyConstructor_Abstract;
using ::Hueloom::Python::PyHlObject;
using ::Hueloom::Python::PyHlObject_Constructor;
using ::Hueloom::Python::PyProvide_BySP;
using ::Hueloom::Python::PyTypeDerived;

class PyResource;
class PyRepository;
class PyResourceProvider;
class PyPythonRepository;

using PyResourceBase
    = PyTypeDerived<Resource, PyHlObject, PyProvide_BySP<PyResource>, PyHlObject_Constructor<PyResource>>;
HUELOOM_PY_MODEL_TYPE(PyResource, PyResourceBase);

using PyRepositoryBase
    = PyTypeDerived<Repository, PyResource, PyProvide_BySP<PyRepository>, PyHlObject_Constructor<PyRepository>>;
HUELOOM_PY_MODEL_TYPE(PyRepository, PyRepositoryBase);

using PyResourceProviderBase
    = PyTypeDerived<ResourceProvider, PyAsset, PyProvide_BySP<PyResourceProvider>, PyConstructor_Abstract>;
HUELOOM_PY_MODEL_TYPE(PyResourceProvider, PyResourceProviderBase);

using PyPythonRepositoryBase = PyTypeDerived<PythonRepository, PyResourceProvider, PyProvide_BySP<PyPythonRepository>,
                                             PyHlObject_Constructor<PyPythonRepository>>;
HUELOOM_PY_MODEL_TYPE(PyPythonRepository, PyPythonRepositoryBase);

// Creates module "hueloom.brookhold" in the current interpreter (lock held).
void InitModule();

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
