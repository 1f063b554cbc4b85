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
        // Text crosses as UTF-8 everywhere; a str that cannot be encoded
        // (a lone surrogate) names no resource and is refused below.
        Py_ssize_t size = 0;
        if (const char *text = PyUnicode_AsUTF8AndSize(object, &size)) {
            handle = ResourceHandle(QString::fromUtf8(text, int(size)));
            return 1;
        }
        PyErr_Clear();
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
