/*
 * Turns a Python int or str into a resource type number for PyArg_ParseTuple. Both public
 * converters share convert and differ only in whether a str that names no type is an error. The
 * target is written just before success is returned, so a caller's default survives a failure.
 */
#include "python/brookhold/ResourceTypeConverter.h"

#include "model/brookhold/ResourceTypeInfo.h"
#include <climits>

namespace Hueloom {
namespace Brookhold {
namespace Python {

namespace {

// The type a text names; `known` tells whether it names one at all (the
// unknown type's own id and name do).
int typeNamed(const QString &text, bool &known)
{
    const int type = ResourceTypeInfo::getResourceTypeById(text);
    if (type != ResourceType_Unknown) {
        known = true;
        return type;
    }
    // The look-up gives the unknown type both for a miss and for that type's own id, so the text
    // is compared with its id and name to tell the two apart.
    const ResourceTypeInfo &unknown = ResourceTypeInfo::getResourceTypeInfo(ResourceType_Unknown);
    known = text.compare(unknown.typeId, Qt::CaseInsensitive) == 0
            || text.compare(unknown.name, Qt::CaseInsensitive) == 0;
    return ResourceType_Unknown;
}

int convert(PyObject *object, void *target, bool strict)
{
    int &type = *static_cast<int *>(target);
    if (object && PyUnicode_Check(object)) {
        Py_ssize_t size = 0;
        const char *bytes = PyUnicode_AsUTF8AndSize(object, &size);
        // Python has already set the encoding error.
        if (!bytes)
            return 0;
        const QString text = QString::fromUtf8(bytes, int(size));
        bool known = false;
        const int named = typeNamed(text, known);
        if (!known && strict) {
            PyErr_Format(PyExc_ValueError, "cannot convert argument to ResourceType - unknown ResourceType name '%s'",
                         bytes);
            return 0;
        }
        type = named;
        return 1;
    }
    // A bool is an int to Python, so True gives type 1.
    if (object && PyLong_Check(object)) {
        int overflow = 0;
        const long value = PyLong_AsLongAndOverflow(object, &overflow);
        // Both tests are needed because the width of long varies: 2147483648 sets overflow where
        // long has 32 bits, and exceeds INT_MAX where it has 64.
        if (overflow || value < INT_MIN || value > INT_MAX) {
            PyErr_Format(PyExc_ValueError, "cannot convert argument to ResourceType - %S is out of range", object);
            return 0;
        }
        type = int(value);
        return 1;
    }
    PyErr_Format(PyExc_TypeError,
                 "cannot convert argument to ResourceType - expoected ResourceType (int) or ResourceType name "
                 "(string), got %s",
                 object ? _PyType_Name(Py_TYPE(object)) : "NULL");
    return 0;
}

} // namespace

int ResourceTypeConverter(PyObject *object, void *target)
{
    return convert(object, target, true);
}

int ResourceTypeLookupConverter(PyObject *object, void *target)
{
    return convert(object, target, false);
}

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
