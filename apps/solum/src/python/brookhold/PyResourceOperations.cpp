/*
 * Adds to the Python Resource type its constructor, a filtered walk of a resource's subtree, and
 * static look-ups and creation by resource type. Each function parses its arguments with the
 * interpreter lock held, through converters that fill C++ values, and then asks the model. The
 * walk and the creation of resources run without that lock, because they may wait for resources
 * whose holders need Python. Results become Python objects only after it is held again.
 */
#include "python/brookhold/PyBrookholdTypes.h"

#include "model/brookhold/ResourceTypeInfo.h"
#include "python/base/PythonEmbedding.h"
#include "python/brookhold/PyAssetLoader.h"
#include "python/brookhold/ResourceTypeConverter.h"

#include <QStringList>

namespace Hueloom {
namespace Brookhold {
namespace Python {

namespace {

using ::Hueloom::Python::PyQObject;
using ::Hueloom::Python::ScopedPythonRelease;

// The size is passed in bytes, not characters: a text of one "é" is two bytes in UTF-8.
PyObject *text(const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    return PyUnicode_FromStringAndSize(bytes.constData(), bytes.size());
}

// The truth value of an optional flag argument; false when left out.
bool truthOf(PyObject *flag, bool &ok)
{
    ok = true;
    if (!flag)
        return false;
    // May run the object's own Python code and fail with -1, which leaves an exception set.
    // Callers must therefore return at once when ok is false, and must ask before giving up the
    // interpreter lock.
    const int truth = PyObject_IsTrue(flag);
    ok = truth >= 0;
    return truth > 0;
}

// A name is a path inside the parent: never absolute, never stepping out.
bool nameStaysInside(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    // Whole parts are compared: "a/../b" splits into "a", ".." and "b" and is refused, while
    // "a..b" is a single part and passes. An empty name passes too.
    return !parts.contains(QStringLiteral(".."));
}

PyObject *getFilteredResources(PyObject *self, PyObject *args)
{
    auto *resource = static_cast<Resource *>(reinterpret_cast<PyQObject *>(self)->object);
    if (!resource)
        Py_RETURN_NONE;
    ResourceFilter filter;
    if (!PyArg_ParseTuple(args, "O&:Resource:getFilteredResources", &PyResourceFilter::Converter::argParser, &filter))
        return nullptr;
    QList<ResourceHandle> handles;
    {
        // The walk locks every resource of the subtree; their holders may be
        // waiting for the interpreter.
        const ResourceSP kept(resource);
        const ScopedPythonRelease released;
        resource->getFilteredResources(filter, handles);
    }
    PyObject *tuple = PyTuple_New(handles.size());
    if (!tuple)
        return nullptr;
    for (int i = 0; i < handles.size(); ++i) {
        PyObject *item = PyResourceHandle::Converter::pyTypeFromCType(handles[i]);
        if (!item) {
            // Releases the items stored so far along with the tuple; slots not yet filled are
            // null, which a tuple allows.
            Py_DECREF(tuple);
            return nullptr;
        }
        PyTuple_SET_ITEM(tuple, i, item);
    }
    return tuple;
}

PyObject *getResourceTypeId(PyObject *, PyObject *args)
{
    // The converter takes an int without asking whether such a type is registered, so the look-up
    // below can be given an unregistered number. The same holds for the name and loader queries.
    int type = ResourceType_Unknown;
    if (!PyArg_ParseTuple(args, "O&:PyResource:getResourceTypeId", &ResourceTypeConverter, &type))
        return nullptr;
    return text(ResourceTypeInfo::getResourceTypeInfo(type).typeId);
}

PyObject *getResourceTypeName(PyObject *, PyObject *args)
{
    int type = ResourceType_Unknown;
    if (!PyArg_ParseTuple(args, "O&:PyResource:getResourceTypeName", &ResourceTypeConverter, &type))
        return nullptr;
    return text(ResourceTypeInfo::getResourceTypeInfo(type).name);
}

PyObject *getResourceTypeLoader(PyObject *, PyObject *args)
{
    int type = ResourceType_Unknown;
    if (!PyArg_ParseTuple(args, "O&:PyResource:getResourceTypeLoader", &ResourceTypeConverter, &type))
        return nullptr;
    return PyAssetLoader_FromAssetLoader(ResourceTypeInfo::getResourceTypeInfo(type).loader);
}

PyObject *getResourceTypeById(PyObject *, PyObject *args)
{
    // The one place where a name that is no type answers 0: it is the
    // question whether the name is one.
    int type = ResourceType_Unknown;
    if (!PyArg_ParseTuple(args, "O&:PyResource:getResourceTypeById", &ResourceTypeLookupConverter, &type))
        return nullptr;
    return PyLong_FromLong(type);
}

PyObject *getResourceTypeByFileExtension(PyObject *, PyObject *args)
{
    // Points into the str held by args and is not freed here; the "s" format refuses other types
    // and text with an embedded null character.
    const char *name = nullptr;
    if (!PyArg_ParseTuple(args, "s:PyResource:getResourceTypeByFileExtension", &name))
        return nullptr;
    return PyLong_FromLong(ResourceTypeInfo::getResourceTypeByFileExtension(QString::fromUtf8(name)));
}

// Parent and type are required; asset, name and the two flags may be left out from the end. A call
// that sets a flag must therefore also pass the asset and the name before it.
PyObject *createResource(PyObject *, PyObject *args)
{
    ResourceSP parent;
    int type = ResourceType_Unknown;
    AssetSP asset;
    const char *name = nullptr;
    // The flags arrive as borrowed references, valid while args lives, and stay null when left
    // out.
    PyObject *modifiedFlag = nullptr;
    PyObject *uniqueFlag = nullptr;
    if (!PyArg_ParseTuple(args, "O&O&|O&sOO:PyResource:createResource", &PyResource::Converter::argParser, &parent,
                          &ResourceTypeConverter, &type, &PyAsset::Converter::argParser, &asset, &name, &modifiedFlag,
                          &uniqueFlag))
        return nullptr;
    bool ok = false;
    const bool modified = truthOf(modifiedFlag, ok);
    if (!ok)
        return nullptr;
    const bool unique = truthOf(uniqueFlag, ok);
    if (!ok)
        return nullptr;
    // A left-out name becomes an empty QString, which passes the check below, so the error message
    // is formatted only with a name that was given.
    const QString fileName = name ? QString::fromUtf8(name) : QString();
    if (!nameStaysInside(fileName)) {
        PyErr_Format(PyExc_ValueError,
                     "PyResource:createResource: the name must be a path inside the parent resource, got '%s'", name);
        return nullptr;
    }
    // Declared outside the block so that the new resource stays referenced until the interpreter
    // lock is back and a wrapper can be made.
    ResourceSP created;
    {
        const ScopedPythonRelease released;
        created = ResourceTypeInfo::createResource(ObjectPointer<Object>(parent.data()), type, asset.data(), fileName,
                                                   modified, unique, -1, false);
        // Dropped inside the block because letting go of a last reference may destroy the object,
        // which should not happen with the interpreter lock held.
        parent.reset();
        asset.reset();
    }
    PyObject *result = created ? ::Hueloom::Python::PyObject_FromQObject(created.data()) : nullptr;
    // No resource and no error answers None; if wrapping raised an error, null goes back and
    // Python reports it.
    if (!result && !PyErr_Occurred())
        result = Py_NewRef(Py_None);
    return result;
}

// METH_STATIC functions are called without an instance, which is why they leave their first
// parameter unnamed; getFilteredResources alone needs self.
PyMethodDef s_methods[] = {
    {"getFilteredResources", &getFilteredResources, METH_VARARGS,
     "self.getFilteredResources( ResourceFilter ) -> tuple( ResourceHandle ).\n\n    Returns list of ResourceHandles "
     "mathing ResourceFilter.\n    "},
    {"getResourceTypeId", &getResourceTypeId, METH_VARARGS | METH_STATIC,
     "self.getResourceTypeId( ResourceType (int or string) ) -> string.\n\n    Returns id for given ResourceType (or "
     "empty string for unregistered type).\n    "},
    {"getResourceTypeName", &getResourceTypeName, METH_VARARGS | METH_STATIC,
     "self.getResourceTypeName( ResourceType (int or string) ) -> string.\n\n    Returns name for given ResourceType "
     "(or empty string for unregistered type).\n    "},
    {"getResourceTypeLoader", &getResourceTypeLoader, METH_VARARGS | METH_STATIC,
     "self.getResourceTypeLoader( ResourceType (int or string) ) -> AssetLoader.\n\n    Returns AssetLoader for given "
     "ResourceType (may be None).\n    "},
    {"getResourceTypeById", &getResourceTypeById, METH_VARARGS | METH_STATIC,
     "self.getResourceTypeById( ResourceType (int or string) ) -> ResourceType (int).\n\n    Returns ResourceType for "
     "given name (0 == ResourceType_Unknown).\n    "},
    {"getResourceTypeByFileExtension", &getResourceTypeByFileExtension, METH_VARARGS | METH_STATIC,
     "self.getResourceTypeByFileExtension( string fileName ) -> ResourceType (int).\n\n    Returns ResourceType for "
     "given file name (0 == ResourceType_Unknown).\n    "},
    {"createResource", &createResource, METH_VARARGS | METH_STATIC,
     "self.createResource( Resource parentResource, ResourceType (int or string), Asset asset ) -> Resource.\n\n    "
     "Returns new Resource instance for given ResourceType.\n    "},
    {nullptr, nullptr, 0, nullptr}};

} // namespace

int PyResource_Operations::init(PyObject *self, PyObject *args, PyObject *)
{
    auto *wrapper = reinterpret_cast<PyQObject *>(self);
    ::Hueloom::Python::PyHlObject_Reset(wrapper);
    ResourceSP parent;
    int type = ResourceType_Unknown;
    AssetSP asset;
    PyObject *modifiedFlag = nullptr;
    // All arguments are optional, and unlike createResource there is no name and no unique flag:
    // the creation below passes an empty name and false.
    if (!PyArg_ParseTuple(args, "|O&O&O&O:Resource:__init__", &PyResource::Converter::argParser, &parent,
                          &ResourceTypeConverter, &type, &PyAsset::Converter::argParser, &asset, &modifiedFlag))
        return -1;
    bool ok = false;
    const bool modified = truthOf(modifiedFlag, ok);
    if (!ok)
        return -1;
    Resource *created = nullptr;
    {
        // Handing an asset over locks it; its holder may need the interpreter.
        const ScopedPythonRelease released;
        ResourceSP resource = ResourceTypeInfo::createResource(ObjectPointer<Object>(parent.data()), type, asset.data(),
                                                               QString(), modified, false, -1, false);
        created = resource.data();
        created->incReferences();
        resource.reset();
        parent.reset();
        asset.reset();
    }
    // The wrapper takes over a raw pointer together with one reference. The smart pointer's
    // reference and the one added by hand make two, and the reset leaves one; with the reset
    // first, the count could reach zero and destroy the resource.
    wrapper->object = created;
    return 0;
}

PyMethodDef *PyResource_Operations::methods()
{
    return s_methods;
}

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
