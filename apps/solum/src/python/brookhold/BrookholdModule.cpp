/*
 * Builds the hueloom.brookhold Python module and supplies the handle and embedded repository code
 * that the generic type templates cannot. InitModule registers the wrapper types, adds the manager
 * object and then enters the module in the interpreter's module table. The init functions create
 * the native object behind a wrapper from a script's arguments, while the variant functions carry
 * handles between Qt and Python. Handing an asset to a new repository runs with the interpreter
 * lock given up, and the wrapper is written only once the lock is back.
 */
#include "python/brookhold/PyBrookholdTypes.h"

#include "model/brookhold/Resource.h"
#include "python/base/PythonEmbedding.h"
#include "python/brookhold/PyAssetLoader.h"
#include "python/brookhold/ResourceHandleConverter.h"
#include "python/brookhold/ResourceTypeConverter.h"

namespace Hueloom {
namespace Brookhold {
namespace Python {

namespace {

// The -1 tells Python that the module keeps its state in globals. There is no method table because
// InitModule adds everything as attributes.
PyModuleDef s_definition
    = {PyModuleDef_HEAD_INIT, "hueloom.brookhold", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

using ::Hueloom::Python::PyQObject;

} // namespace

int PyResourceHandle_Constructor::init(PyObject *self, PyObject *args, PyObject *)
{
    auto *wrapper = reinterpret_cast<PyQObject *>(self);
    // Python code may call __init__ again, so a handle from an earlier call goes first; deleting a
    // null pointer does nothing.
    delete wrapper->object;
    auto *handle = new ResourceHandle(false);
    wrapper->object = handle;
    // The text after the colon names the call in argument errors: a class called ResourceHandle
    // gives "|O&:ResourceHandle:__init__", and a subclass shows its own name.
    const QByteArray format = QByteArray("|O&:") + _PyType_Name(Py_TYPE(self)) + ":__init__";
    if (!PyArg_ParseTuple(args, format.constData(), &ResourceHandleConverter, handle)) {
        delete handle;
        wrapper->object = nullptr;
        return -1;
    }
    return 0;
}

void PyResourceHandle::fillType(const char *name)
{
    qRegisterMetaType<ResourceHandle>("Hueloom::Brookhold::ResourceHandle");
    qRegisterMetaType<ResourceHandleWeak>("Hueloom::Brookhold::ResourceHandleWeak");
    qRegisterMetaType<ResourceHandle *>("Hueloom::Brookhold::ResourceHandle*");
    registerMetaTypes();
    fill(getBaseTypeDefinition(), new PyResourceHandle(), name, &PyResourceHandle::fromVariant,
         &PyResourceHandle::toVariant);
}

PyObject *PyResourceHandle::fromVariant(const QVariant &value)
{
    static const int weakId = qMetaTypeId<ResourceHandleWeak>();
    if (value.userType() == weakId) {
        // A weak handle crosses as a plain one that keeps its resource.
        ResourceHandle handle(value.value<ResourceHandleWeak>());
        return Converter::pyTypeFromCType(handle);
    }
    return PyValueForms::fromVariant(value);
}

QVariant PyResourceHandle::toVariant(PyObject *object, int typeId)
{
    static const int handleId = qMetaTypeId<ResourceHandle>();
    static const int weakId = qMetaTypeId<ResourceHandleWeak>();
    if (object && PyList_Check(object))
        return PyValueForms::toVariant(object, typeId);
    if (!Converter::isInstance(object)) {
        // Where a handle is asked for, a str or a resource names one too.
        if ((typeId != handleId && typeId != weakId) || !object || object == Py_None)
            return QVariant();
        ResourceHandle handle;
        if (!ResourceHandleConverter(object, &handle)) {
            // The invalid variant alone reports the failure, so the converter's Python error must
            // not stay pending.
            PyErr_Clear();
            return QVariant();
        }
        if (typeId == weakId)
            return QVariant::fromValue(ResourceHandleWeak(handle));
        return QVariant::fromValue(handle);
    }
    const ResourceHandle *held = Converter::pyTypeAsCType(object);
    if (!held)
        return QVariant();
    if (typeId == weakId)
        return QVariant::fromValue(ResourceHandleWeak(*held));
    // Any other form asked for gets the handle itself; a string property is
    // answered by the text converters, which come first.
    return QVariant::fromValue(*held);
}

int PyEmbeddedRepository_Constructor::init(PyObject *self, PyObject *args, PyObject *)
{
    auto *wrapper = reinterpret_cast<PyQObject *>(self);
    ::Hueloom::Python::PyHlObject_Reset(wrapper);
    RepositorySP parent;
    int type = ResourceType_Unknown;
    AssetSP asset;
    if (!PyArg_ParseTuple(args, "|O&O&O&:EmbeddedRepository:__init__", &PyRepository::Converter::argParser, &parent,
                          &ResourceTypeConverter, &type, &PyAsset::Converter::argParser, &asset))
        return -1;
    EmbeddedRepository *created = nullptr;
    {
        // Handing the asset over locks it, and its holder may be waiting for
        // the interpreter.
        const ::Hueloom::Python::ScopedPythonRelease released;
        created = new EmbeddedRepository(parent.data(), type);
        created->incReferences();
        if (asset)
            created->setAsset(asset.data(), false);
        // Dropping these may run destructors, so it happens inside the block; left to the end of
        // the function, they would go with the interpreter lock held.
        parent.reset();
        asset.reset();
    }
    wrapper->object = created;
    return 0;
}

// Bases are registered ahead of the types built on them: Resource before Repository, Repository
// before the embedded and temporary ones, ResourceProvider before the disk and Python ones. Keep
// to this when adding a type.
void InitModule()
{
    PyObject *module = PyModule_Create2(&s_definition, PYTHON_API_VERSION);
    if (!module)
        return;
    // A resource's save mode reaches its invokable methods as a number.
    qRegisterMetaType<Resource::SaveMode>("Hueloom::Brookhold::Resource::SaveMode");
    // A type that cannot be readied is left out; the others still come.
    const auto next = [] { PyErr_Clear(); };
    ::Hueloom::Python::PyType_register<PyResource>(module, "Resource");
    // A leftover exception could be mistaken for a failure of the next registration, so it is
    // cleared after each one.
    next();
    ::Hueloom::Python::PyType_register<PyResourceFilter>(module, "ResourceFilter");
    next();
    ::Hueloom::Python::PyType_register<PyResourceLocked>(module, "ResourceLocked");
    next();
    ::Hueloom::Python::PyType_register<PyResourceHandle>(module, "ResourceHandle");
    next();
    ::Hueloom::Python::PyType_register<PyRepository>(module, "Repository");
    next();
    ::Hueloom::Python::PyType_register<PyEmbeddedRepository>(module, "EmbeddedRepository");
    next();
    ::Hueloom::Python::PyType_register<PyTemporaryRepository>(module, "TemporaryRepository");
    next();
    ::Hueloom::Python::PyType_register<PyResourceProvider>(module, "ResourceProvider");
    next();
    ::Hueloom::Python::PyType_register<PyDiskRepository>(module, "DiskRepository");
    next();
    ::Hueloom::Python::PyType_register<PyPythonRepository>(module, "PythonRepository");
    next();
    ::Hueloom::Python::PyType_register<PyManager>(module, "Manager");
    next();
    AssetLoader_register(module);
    next();

    // The manager as it is now; the module holds the only reference.
    PyTypeObject *managerType = PyManager::Converter::type();
    // Allocating directly passes by the type's constructor. If the type did not become ready, the
    // module simply has no "manager".
    PyObject *manager = (managerType->tp_flags & Py_TPFLAGS_READY) ? managerType->tp_alloc(managerType, 0) : nullptr;
    if (manager) {
        ::Hueloom::Python::PyQObject_HoldGuarded(reinterpret_cast<PyQObject *>(manager), Manager::InstancePtr());
        // PyModule_AddObject takes over the reference only on success, so a failure has to give it
        // back.
        if (PyModule_AddObject(module, "manager", manager) < 0)
            Py_DECREF(manager);
    }
    next();

    // The table entry lets an import of the dotted name find the module, and the parent's
    // attribute serves hueloom.brookhold in expressions. Both hold references of their own, which
    // keep the module alive after the Py_DECREF below.
    if (PyObject *modules = PyImport_GetModuleDict())
        PyDict_SetItemString(modules, "hueloom.brookhold", module);
    if (PyObject *parent = PyDict_GetItemString(PyImport_GetModuleDict(), "hueloom"))
        PyObject_SetAttrString(parent, "brookhold", module);
    PyErr_Clear();
    Py_DECREF(module);
}

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
