#include "python/brookhold/PyBrookholdTypes.h"

#include "model/brookhold/Resource.h"
#include "python/brookhold/ResourceHandleConverter.h"

namespace Hueloom {
namespace Brookhold {
namespace Python {

namespace {

PyModuleDef s_definition
    = {PyModuleDef_HEAD_INIT, "hueloom.brookhold", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

int PyResourceHandle_Constructor::init(PyObject *self, PyObject *args, PyObject *)
{
    auto *wrapper = reinterpret_cast<::Hueloom::Python::PyQObject *>(self);
    delete wrapper->object;
    auto *handle = new ResourceHandle(false);
    wrapper->object = handle;
    const QByteArray format = QByteArray("|O&:") + Py_TYPE(self)->tp_name + ":__init__";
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
    fill(getBaseTypeDefinition(), new PyResourceHandle(), name, &PyResourceHandle::fromVariant,
         &PyResourceHandle::toVariant);
}

PyObject *PyResourceHandle::fromVariant(const QVariant &value)
{
    static const int handleId = qMetaTypeId<ResourceHandle>();
    static const int weakId = qMetaTypeId<ResourceHandleWeak>();
    static const int pointerId = qMetaTypeId<ResourceHandle *>();
    if (value.userType() == handleId) {
        ResourceHandle handle = value.value<ResourceHandle>();
        return Converter::pyTypeFromCType(handle);
    }
    if (value.userType() == weakId) {
        ResourceHandle handle(value.value<ResourceHandleWeak>());
        return Converter::pyTypeFromCType(handle);
    }
    if (value.userType() == pointerId)
        return Converter::pyTypeFromCType(value.value<ResourceHandle *>());
    return nullptr;
}

QVariant PyResourceHandle::toVariant(PyObject *object, int typeId)
{
    static const int handleId = qMetaTypeId<ResourceHandle>();
    static const int weakId = qMetaTypeId<ResourceHandleWeak>();
    if (!Converter::isInstance(object)) {
        // Where a handle is asked for, a str or a resource names one too.
        if ((typeId != handleId && typeId != weakId) || !object || object == Py_None)
            return QVariant();
        ResourceHandle handle;
        if (!ResourceHandleConverter(object, &handle)) {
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
    if (typeId == handleId || typeId == 0)
        return QVariant::fromValue(*held);
    if (typeId == weakId)
        return QVariant::fromValue(ResourceHandleWeak(*held));
    return QVariant();
}

void InitModule()
{
    PyObject *module = PyModule_Create2(&s_definition, PYTHON_API_VERSION);
    if (!module)
        return;
    // A resource's save mode reaches its invokable methods as a number.
    qRegisterMetaType<Resource::SaveMode>("Hueloom::Brookhold::Resource::SaveMode");
    ::Hueloom::Python::PyType_register<PyResource>(module, "Resource");
    ::Hueloom::Python::PyType_register<PyResourceHandle>(module, "ResourceHandle");
    ::Hueloom::Python::PyType_register<PyRepository>(module, "Repository");
    ::Hueloom::Python::PyType_register<PyResourceProvider>(module, "ResourceProvider");
    ::Hueloom::Python::PyType_register<PyPythonRepository>(module, "PythonRepository");
    PyErr_Clear();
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
