#include "python/brookhold/ResourceHandleConverter.h"

#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "python/base/PyQType.h"

namespace Hueloom {
namespace Brookhold {
namespace Python {

int ResourceHandleConverter(PyObject *object, void *target)
{
    ResourceHandle &handle = *static_cast<ResourceHandle *>(target);
    if (object == Py_None) {
        handle = ResourceHandle();
        return 1;
    }
    if (object && PyUnicode_Check(object)) {
        // Latin-1 as identifiers are read everywhere else; a text outside it
        // is not an identifier.
        PyObject *bytes = PyUnicode_AsLatin1String(object);
        if (!bytes) {
            PyErr_Clear();
        } else {
            handle = ResourceHandle(QString::fromLatin1(PyBytes_AS_STRING(bytes), int(PyBytes_GET_SIZE(bytes))));
            Py_DECREF(bytes);
            return 1;
        }
    }
    QObject *held = ::Hueloom::Python::PyObject_ToQObject(object);
    if (auto *other = qobject_cast<ResourceHandle *>(held)) {
        handle = *other;
        return 1;
    }
    if (auto *resource = qobject_cast<Resource *>(held)) {
        handle = ResourceHandle(resource);
        return 1;
    }
    PyErr_Format(PyExc_TypeError,
                 "expected 1 argument of type string, ResourceHandle, ResourceLocked or Resource (or derived), got %s",
                 object ? Py_TYPE(object)->tp_name : "NULL");
    return 0;
}

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
