/*
 * Offers the native asset loaders to scripts as the Python type AssetLoader. Each Python object
 * shares a loader through a QSharedPointer, put there by init from a resource type or by
 * PyAssetLoader_FromAssetLoader from native code. The two script methods copy that pointer, parse
 * their arguments under the interpreter lock and run the loader without it. The static type object
 * is filled on the first call of AssetLoader_register, and the other functions tell its state from
 * its reference count or ready flag.
 */
#include "python/brookhold/PyAssetLoader.h"

#include "model/brookhold/AssetLoader.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "python/base/PyQType.h"
#include "python/base/PythonEmbedding.h"
#include "python/brookhold/PyBrookholdTypes.h"
#include "python/brookhold/ResourceTypeConverter.h"

#include <cstring>
#include <new>
#include <utility>

namespace Hueloom {
namespace Brookhold {
namespace Python {

namespace {

struct PyAssetLoaderObject
{
    // Python allocates this as raw memory, so the pointer's constructor never runs and dealloc has
    // to call its destructor by hand. The header comes first because PyObject pointers are cast to
    // this struct.
    PyObject_HEAD QSharedPointer<AssetLoader> loader;
};

PyTypeObject s_type;

QSharedPointer<AssetLoader> &loaderOf(PyObject *self)
{
    return reinterpret_cast<PyAssetLoaderObject *>(self)->loader;
}

// The allocation zero-fills the object: a null shared pointer is all zero
// bits, so an object made without its initialiser holds no loader.
int init(PyObject *self, PyObject *args, PyObject *)
{
    int type = ResourceType_Unknown;
    if (!PyArg_ParseTuple(args, "O&:AssetLoader:__init__", &ResourceTypeConverter, &type))
        return -1;
    const ResourceTypeInfo &info = ResourceTypeInfo::getResourceTypeInfo(type);
    // Stored before the check, so a resource type without a loader leaves the object empty, and
    // later method calls on it raise TypeError.
    loaderOf(self) = info.loader;
    if (!loaderOf(self)) {
        PyErr_Format(PyExc_TypeError, "AssetLoader:loadResource: there is no AssetLoader for resource type %d ('%s')",
                     type, info.name.toLocal8Bit().constData());
        return -1;
    }
    return 0;
}

void dealloc(PyObject *self)
{
    // Moving the loader out leaves a null member whose destructor has nothing to release. The
    // loader's own share is then dropped before the object's memory is freed.
    QSharedPointer<AssetLoader> loader = std::move(loaderOf(self));
    loaderOf(self).~QSharedPointer<AssetLoader>();
    loader.reset();
    Py_TYPE(self)->tp_free(self);
}

// Reads "O&s|i" into the resource, the path and the flag.
bool parseArguments(PyObject *args, const char *format, ResourceSP &resource, QString &path, bool &interactive)
{
    const char *bytes = nullptr;
    int flag = 0;
    if (!PyArg_ParseTuple(args, format, &PyResource::Converter::argParser, &resource, &bytes, &flag))
        return false;
    // The bytes belong to the str argument, so they are copied into the QString. An omitted flag
    // stays 0 and gives false; True arrives as 1.
    path = QString::fromUtf8(bytes);
    interactive = flag != 0;
    return true;
}

PyObject *loadResource(PyObject *self, PyObject *args)
{
    // A copy, not a reference: while the lock is given up, another thread may replace the
    // wrapper's loader by calling __init__ again, and this one must stay alive.
    const QSharedPointer<AssetLoader> loader = loaderOf(self);
    if (!loader) {
        PyErr_SetString(PyExc_TypeError,
                        "AssetLoader:loadResource: not a valid AssetLoader instance (unknown resource type?)");
        return nullptr;
    }
    ResourceSP resource;
    QString path;
    bool interactive = false;
    if (!parseArguments(args, "O&s|i:AssetLoader:loadResource", resource, path, interactive))
        return nullptr;
    AssetSP asset;
    QString error;
    {
        // Reading locks the resource, whose holder may need the interpreter.
        const ::Hueloom::Python::ScopedPythonRelease released;
        loader->loadResource(resource.data(), path, asset, error, interactive, nullptr);
    }
    PyObject *result = nullptr;
    // A load error is returned as a str and not raised, so a script has to look at the type of the
    // answer.
    if (!error.isEmpty()) {
        const QByteArray text = error.toUtf8();
        result = PyUnicode_FromStringAndSize(text.constData(), text.size());
    } else if (!asset) {
        // A loader that neither fails nor delivers is a failure too.
        PyErr_SetString(PyExc_RuntimeError, "AssetLoader:loadResource: the loader delivered no asset");
    } else {
        result = ::Hueloom::Python::PyObject_FromQObject(asset.data());
        if (!result && !PyErr_Occurred())
            result = Py_NewRef(Py_None);
    }
    // The asset and the resource are let go without the interpreter lock, as their destructors may
    // wait for other threads. An exception set above survives this because it is kept in the
    // thread state.
    const ::Hueloom::Python::ScopedPythonRelease released;
    asset.reset();
    resource.reset();
    return result;
}

PyObject *saveResource(PyObject *self, PyObject *args)
{
    const QSharedPointer<AssetLoader> loader = loaderOf(self);
    if (!loader) {
        PyErr_SetString(PyExc_TypeError,
                        "AssetLoader:saveResource: not a valid AssetLoader instance (unknown resource type?)");
        return nullptr;
    }
    ResourceSP resource;
    QString path;
    bool interactive = false;
    if (!parseArguments(args, "O&s|i:AssetLoader:saveResource", resource, path, interactive))
        return nullptr;
    QString error;
    AssetLoader::EErrors code = AssetLoader::kNoError;
    {
        const ::Hueloom::Python::ScopedPythonRelease released;
        code = loader->saveResource(resource.data(), path, error, interactive, nullptr);
        resource.reset();
    }
    // An error text becomes a TypeError that carries just the number. A code that comes without
    // text is returned to the script as an int.
    if (!error.isEmpty()) {
        PyErr_Format(PyExc_TypeError, "AssetLoader:saveResource: error occured during save: %d", int(code));
        return nullptr;
    }
    return PyLong_FromLong(long(code));
}

PyMethodDef s_methods[]
    = {{"loadResource", &loadResource, METH_VARARGS,
        "self.loadResource( Resource owningResource, string filePath, bool interactive) -> Asset.\n\n    Loads asset "
        "for given resource from a given file path.\n    Returns string error message if error has occurred.\n    "},
       {"saveResource", &saveResource, METH_VARARGS,
        "self.saveResource( Resource owningResource, string filePath, bool interactive) -> int.\n\n    Save asset for "
        "given resource to a given file path.\n    Returns 0 or string error message or integer error code.\n    "},
       {nullptr, nullptr, 0, nullptr}};

} // namespace

int PyAssetLoader_Check(PyObject *object)
{
    // A reference count of zero means the type is not filled yet, so nothing can be an instance of
    // it. Subclasses made by scripts pass as well.
    return object && Py_REFCNT(&s_type) > 0 && PyObject_TypeCheck(object, &s_type) ? 1 : 0;
}

QSharedPointer<AssetLoader> PyAssetLoader_AsAssetLoaderSP(PyObject *object)
{
    if (!PyAssetLoader_Check(object))
        return QSharedPointer<AssetLoader>();
    return loaderOf(object);
}

PyObject *PyAssetLoader_FromAssetLoader(QSharedPointer<AssetLoader> loader)
{
    if (!loader)
        Py_RETURN_NONE;
    // With a null module the type is filled and readied but not added anywhere.
    if (!(s_type.tp_flags & Py_TPFLAGS_READY))
        AssetLoader_register(nullptr);
    if (!(s_type.tp_flags & Py_TPFLAGS_READY))
        return nullptr;
    PyObject *created = s_type.tp_alloc(&s_type, 0);
    if (!created)
        return nullptr;
    loaderOf(created) = std::move(loader);
    return created;
}

void AssetLoader_register(PyObject *module)
{
    // The static type starts as zero bytes, and the count set to 1 here marks it as filled. Later
    // calls skip the block, and PyType_Ready returns at once for a ready type, so the call can
    // still add it to another module.
    if (Py_REFCNT(&s_type) == 0) {
        std::memset(static_cast<void *>(&s_type), 0, sizeof(s_type));
        Py_SET_REFCNT(&s_type, 1);
        Py_SET_TYPE(&s_type, &PyType_Type);
        s_type.tp_name = "hueloom.brookhold.AssetLoader";
        s_type.tp_doc = "AssetLoader: the loader of one resource type, which loads and saves its resources.";
        s_type.tp_basicsize = sizeof(PyAssetLoaderObject);
        s_type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
        s_type.tp_methods = s_methods;
        s_type.tp_new = &::Hueloom::Python::PyQType::pyType_new;
        s_type.tp_init = &init;
        s_type.tp_dealloc = &dealloc;
    }
    if (PyType_Ready(&s_type) < 0)
        return;
    if (!module)
        return;
    // This reference is meant for the module, which takes it over only when the call succeeds.
    Py_INCREF(&s_type);
    if (PyModule_AddObject(module, "AssetLoader", reinterpret_cast<PyObject *>(&s_type)) < 0)
        Py_DECREF(&s_type);
}

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
