/*
 * Declares the Python wrapper classes of the resource model and the conversions they share. For
 * each wrapper an alias picks the policies for holding, constructing and adding methods, and a
 * macro or a hand-written class then builds on that alias. Resources, repositories and providers
 * use the BySP policy, filters, locks and handles the ByValue one, and the manager the ByPointer
 * one. Filters and handles also take their QVariant conversions from PyValueForms, which their
 * fillType functions pass on when the type is filled.
 */
#pragma once

#include "python/base/PythonHeaders.h"

#include "model/brookhold/DiskRepository.h"
#include "model/brookhold/EmbeddedRepository.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/PythonRepository.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/ResourceProvider.h"
#include "model/brookhold/TemporaryRepository.h"
#include "python/base/PyTypeTemplates.h"
#include "python/core/PyCoreTypes.h"

// Counted forms of the providers and the temporary repository; the library
// declares them where it registers its model types.
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Brookhold::DiskRepository>)
Q_DECLARE_METATYPE(Hueloom::ObjectPointer<Hueloom::Brookhold::TemporaryRepository>)
Q_DECLARE_METATYPE(Hueloom::Brookhold::ResourceLocked *)

namespace Hueloom {
namespace Brookhold {
namespace Python {

using ::Hueloom::Python::PyAsset;
using ::Hueloom::Python::PyConstructor_Abstract;
using ::Hueloom::Python::PyConstructor_Create;
using ::Hueloom::Python::PyDeriveMethods;
using ::Hueloom::Python::PyDestructor_Delete;
using ::Hueloom::Python::PyDestructor_Forget;
using ::Hueloom::Python::PyHlObject;
using ::Hueloom::Python::PyHlObject_Constructor;
using ::Hueloom::Python::PyProvide_ByPointer;
using ::Hueloom::Python::PyProvide_BySP;
using ::Hueloom::Python::PyProvide_ByValue;
using ::Hueloom::Python::PyQType_Methods;
using ::Hueloom::Python::PySingleton_Constructor;
using ::Hueloom::Python::PyTypeBase;
using ::Hueloom::Python::PyTypeDerived;

// The aliases below name a wrapper class inside its own base, as in PyProvide_BySP<PyResource>, so
// the names have to be known before the classes are defined.
class PyResource;
class PyResourceFilter;
class PyResourceLocked;
class PyResourceHandle;
class PyRepository;
class PyEmbeddedRepository;
class PyTemporaryRepository;
class PyResourceProvider;
class PyDiskRepository;
class PyPythonRepository;
class PyManager;

// The constructors and methods that the generic policies cannot express.
struct PyResource_Operations
{
    // Follows Python's initproc convention: 0 on success, -1 with an exception set on failure. The
    // struct is passed twice to PyResourceBase, once as the constructor policy for init and once
    // as the method policy for methods().
    static int init(PyObject *self, PyObject *args, PyObject *kwargs);
    static PyMethodDef *methods();
};

struct PyResourceLocked_Operations
{
    static int init(PyObject *self, PyObject *args, PyObject *kwargs);
    static PyMethodDef *methods();
};

// "ResourceHandle": one optional argument, anything the handle converter
// takes; without one an empty handle.
struct PyResourceHandle_Constructor
{
    // May run more than once on the same object; each run replaces the handle, and a failed one
    // leaves the wrapper without any.
    static int init(PyObject *self, PyObject *args, PyObject *kwargs);
};

struct PyEmbeddedRepository_Constructor
{
    // Takes up to three optional arguments by position: the parent repository, the resource type
    // and the asset. Without a type the repository gets ResourceType_Unknown.
    static int init(PyObject *self, PyObject *args, PyObject *kwargs);
};

// The value classes cross as copies: the value itself, its pointer, and
// lists and vectors of either.
template <typename T, typename Converter>
struct PyValueForms
{
    static void registerMetaTypes()
    {
        // These are the forms that fromVariant and toVariant compare type ids with; a form added
        // to one place needs the others changed too.
        qRegisterMetaType<T>();
        qRegisterMetaType<T *>();
        qRegisterMetaType<QList<T>>();
        qRegisterMetaType<QList<T *>>();
        qRegisterMetaType<QVector<T>>();
        qRegisterMetaType<QVector<T *>>();
    }

    template <typename Container>
    static PyObject *valueList(const Container &items)
    {
        // The new list has null slots until they are set, and releasing it in that state is
        // allowed. If the second of three items fails, the Py_DECREF frees the first item and
        // skips the two empty slots.
        PyObject *list = PyList_New(items.size());
        if (!list)
            return nullptr;
        for (int i = 0; i < items.size(); ++i) {
            // The const_cast only satisfies the converter's non-const parameter; the container
            // stays const, so reading it does not detach shared data.
            PyObject *item = Converter::pyTypeFromCType(const_cast<T &>(items.at(i)));
            if (!item) {
                Py_DECREF(list);
                return nullptr;
            }
            // The macro takes over the reference to the item, so there is no Py_DECREF for it.
            PyList_SET_ITEM(list, i, item);
        }
        return list;
    }

    template <typename Container>
    static PyObject *pointerList(const Container &items)
    {
        PyObject *list = PyList_New(items.size());
        if (!list)
            return nullptr;
        for (int i = 0; i < items.size(); ++i) {
            // Entries go to the converter as pointers. One entry it answers with null drops the
            // whole list, so a result always has as many items as the container.
            PyObject *item = Converter::pyTypeFromCType(items.at(i));
            if (!item) {
                Py_DECREF(list);
                return nullptr;
            }
            PyList_SET_ITEM(list, i, item);
        }
        return list;
    }

    static PyObject *fromVariant(const QVariant &value)
    {
        // Tries the forms one after another by type id. A type that matches none gives null with
        // no Python error set here, which means "not ours" and not a failure.
        const int type = value.userType();
        if (type == qMetaTypeId<T>()) {
            // The converter takes a non-const reference, which cannot bind to the temporary that
            // value() returns.
            T copy = value.value<T>();
            return Converter::pyTypeFromCType(copy);
        }
        if (type == qMetaTypeId<T *>())
            return Converter::pyTypeFromCType(value.value<T *>());
        if (type == QMetaType::QObjectStar) {
            // A plain QObject pointer is taken only when it is one of ours.
            T *cast = static_cast<T *>(T::staticMetaObject.cast(value.value<QObject *>()));
            return cast ? Converter::pyTypeFromCType(cast) : nullptr;
        }
        if (type == qMetaTypeId<QList<T>>())
            return valueList(value.value<QList<T>>());
        if (type == qMetaTypeId<QList<T *>>())
            return pointerList(value.value<QList<T *>>());
        if (type == qMetaTypeId<QVector<T>>())
            return valueList(value.value<QVector<T>>());
        if (type == qMetaTypeId<QVector<T *>>())
            return pointerList(value.value<QVector<T *>>());
        return nullptr;
    }

    // Wrappers of the class out of a Python list; other items are left out.
    template <typename Container>
    static Container listOf(PyObject *list)
    {
        // Skipping makes the result shorter than the list: two wrappers with a number between them
        // give two entries, and nothing reports the number. Pointer containers store what
        // pyTypeAsCType returns without copying the value, so they must not be used after the
        // wrappers are gone.
        Container items;
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
            PyObject *item = PyList_GET_ITEM(list, i);
            if (T *held = Converter::pyTypeAsCType(item)) {
                // Decided at compile time, because each append compiles for one kind of container
                // only.
                if constexpr (std::is_pointer<typename Container::value_type>::value)
                    items.append(held);
                else
                    items.append(*held);
            }
        }
        return items;
    }

    static QVariant toVariant(PyObject *object, int typeId)
    {
        // The container is chosen by the requested type id, and a list asked for as anything else
        // gives an invalid variant. An empty list still gives a valid variant with an empty
        // container.
        if (object && PyList_Check(object)) {
            if (typeId == qMetaTypeId<QList<T>>())
                return QVariant::fromValue(listOf<QList<T>>(object));
            if (typeId == qMetaTypeId<QList<T *>>())
                return QVariant::fromValue(listOf<QList<T *>>(object));
            if (typeId == qMetaTypeId<QVector<T>>())
                return QVariant::fromValue(listOf<QVector<T>>(object));
            if (typeId == qMetaTypeId<QVector<T *>>())
                return QVariant::fromValue(listOf<QVector<T *>>(object));
            return QVariant();
        }
        // For a single object the requested type id plays no part: the answer holds a copy of the
        // value, or is invalid when the object is no wrapper of this class.
        const T *held = Converter::pyTypeAsCType(object);
        if (!held)
            return QVariant();
        return QVariant::fromValue(*held);
    }
};

// Joins a policy alias with PyValueForms and adds fillType, which registers the meta types before
// the type is filled. The functions are named through PyX, so one declared in the class itself
// would win over an inherited one. TemplateBase has to be an alias: the commas in a written-out
// template argument list would be read as further macro arguments.
#define HUELOOM_PY_VALUE_TYPE(PyX, TemplateBase)                                                                       \
    class PyX : public TemplateBase,                                                                                   \
                public PyValueForms<typename TemplateBase::Wrapped, typename TemplateBase::Converter>                  \
    {                                                                                                                  \
    public:                                                                                                            \
        static void fillType(const char *name)                                                                         \
        {                                                                                                              \
            PyX::registerMetaTypes();                                                                                  \
            TemplateBase::fill(TemplateBase::getBaseTypeDefinition(), new PyX(), name, &PyX::fromVariant,              \
                               &PyX::toVariant);                                                                       \
        }                                                                                                              \
    }

using PyResourceBase
    = PyTypeDerived<Resource, PyHlObject, PyProvide_BySP<PyResource>, PyResource_Operations, PyResource_Operations>;
// Derives from PyHlObject, which makes it the root of the repository wrappers below.
HUELOOM_PY_MODEL_TYPE(PyResource, PyResourceBase);

using PyResourceFilterBase = PyTypeBase<ResourceFilter, PyProvide_ByValue<PyResourceFilter>,
                                        PyConstructor_Create<PyResourceFilter>, PyQType_Methods>;
// Needs no code of its own: the generic policies create the filter, and PyValueForms copies it in
// and out.
HUELOOM_PY_VALUE_TYPE(PyResourceFilter, PyResourceFilterBase);

using PyResourceLockedBase = PyTypeBase<ResourceLocked, PyProvide_ByValue<PyResourceLocked>,
                                        PyResourceLocked_Operations, PyResourceLocked_Operations>;
// A lock crosses as a second hold on the resource, taken without the
// interpreter lock while it waits for the resource.
class PyResourceLocked : public PyResourceLockedBase
{
public:
    // Declared by hand without PyValueForms, so the list and vector forms that filters and handles
    // have do not exist for locks.
    static void fillType(const char *name);
    static PyObject *fromVariant(const QVariant &value);
    static QVariant toVariant(PyObject *object, int typeId);
    PyObject *fromQObject(QObject *object) const override;
    // A new wrapper that owns `lock` (taken over).
    static PyObject *wrap(ResourceLocked *lock);
};

using PyResourceHandleBase
    = PyTypeBase<ResourceHandle, PyProvide_ByValue<PyResourceHandle>, PyResourceHandle_Constructor, PyQType_Methods>;

// Held by value: each wrapper owns its own copy of the handle, so a script
// that keeps the wrapper keeps the resource bound.
class PyResourceHandle : public PyResourceHandleBase,
                         public PyValueForms<ResourceHandle, PyResourceHandleBase::Converter>
{
public:
    static void fillType(const char *name);
    // Hides the PyValueForms function of the same name, which it calls for everything but weak
    // handles. Since these are static functions, fillType has to pass this one explicitly.
    static PyObject *fromVariant(const QVariant &value);
    // Beyond wrappers and lists it accepts whatever the handle converter takes, but only when a
    // handle or a weak handle is asked for; None gives an invalid variant.
    static QVariant toVariant(PyObject *object, int typeId);
};

using PyRepositoryBase
    = PyTypeDerived<Repository, PyResource, PyProvide_BySP<PyRepository>, PyHlObject_Constructor<PyRepository>>;
HUELOOM_PY_MODEL_TYPE(PyRepository, PyRepositoryBase);

using PyEmbeddedRepositoryBase = PyTypeDerived<EmbeddedRepository, PyRepository, PyProvide_BySP<PyEmbeddedRepository>,
                                               PyEmbeddedRepository_Constructor>;
// Has its own constructor because the arguments include an asset, which must be handed over
// without the interpreter lock.
HUELOOM_PY_MODEL_TYPE(PyEmbeddedRepository, PyEmbeddedRepositoryBase);

using PyTemporaryRepositoryBase
    = PyTypeDerived<TemporaryRepository, PyRepository, PyProvide_BySP<PyTemporaryRepository>,
                    PyHlObject_Constructor<PyTemporaryRepository>>;
HUELOOM_PY_MODEL_TYPE(PyTemporaryRepository, PyTemporaryRepositoryBase);

using PyResourceProviderBase
    = PyTypeDerived<ResourceProvider, PyAsset, PyProvide_BySP<PyResourceProvider>, PyConstructor_Abstract>;
// Stands under PyAsset and not under PyResource, so a provider is no Resource to Python. The
// abstract policy is for the base alone; the two providers below have constructors.
HUELOOM_PY_MODEL_TYPE(PyResourceProvider, PyResourceProviderBase);

using PyDiskRepositoryBase = PyTypeDerived<DiskRepository, PyResourceProvider, PyProvide_BySP<PyDiskRepository>,
                                           PyHlObject_Constructor<PyDiskRepository>>;
HUELOOM_PY_MODEL_TYPE(PyDiskRepository, PyDiskRepositoryBase);

using PyPythonRepositoryBase = PyTypeDerived<PythonRepository, PyResourceProvider, PyProvide_BySP<PyPythonRepository>,
                                             PyHlObject_Constructor<PyPythonRepository>>;
HUELOOM_PY_MODEL_TYPE(PyPythonRepository, PyPythonRepositoryBase);

using PyManagerBase
    = PyTypeBase<Manager, PyProvide_ByPointer<PyManager>, PySingleton_Constructor<PyManager>, PyQType_Methods>;
// Held by plain pointer and built by the singleton policy. InitModule also places the current
// manager in the module as "manager".
HUELOOM_PY_POINTER_TYPE(PyManager, PyManagerBase);

// Creates module "hueloom.brookhold" in the current interpreter (lock held).
void InitModule();

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
