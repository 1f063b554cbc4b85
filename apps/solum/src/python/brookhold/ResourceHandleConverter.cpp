#include "python/brookhold/ResourceHandleConverter.h"

#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/ResourceLocked.h"
#include "model/brookhold/StringIdentifiers.h"
#include "python/base/PyQType.h"
#include "python/base/PythonEmbedding.h"

#include <QFileInfo>

namespace Hueloom {
namespace Brookhold {
namespace Python {

namespace {

// A plain absolute path names the local file: a text whose first part is
// neither "file" nor a repository's name, and that names something on disk.
// Anything else stays an identifier, so handles to repositories not added
// yet keep their text.
QString identifierFor(const QString &text)
{
    if (!text.startsWith(QLatin1Char('/')) || text.startsWith(QStringLiteral("//")))
        return text;
    const int slash = text.indexOf(QLatin1Char('/'), 1);
    const QString first = slash < 0 ? text.mid(1) : text.mid(1, slash - 1);
    if (first == kRepositoryName_LocalFile)
        return text;
    Manager *manager = Manager::InstancePtr();
    const bool repository = manager && !manager->findRepository(first).isNull();
    const bool onDisk = !repository && QFileInfo::exists(text);
    return onDisk ? QLatin1Char('/') + kRepositoryName_LocalFile + QLatin1Char('/') + text : text;
}

int refuse(PyObject *object)
{
    PyErr_Format(PyExc_TypeError,
                 "expected 1 argument of type string, ResourceHandle, ResourceLocked or Resource (or derived), got %s",
                 object ? _PyType_Name(Py_TYPE(object)) : "NULL");
    return 0;
}

} // namespace

int ResourceHandleConverter(PyObject *object, void *target)
{
    ResourceHandle &handle = *static_cast<ResourceHandle *>(target);
    // What names the resource is read with the interpreter lock held; the
    // handle binds without it, since binding waits for the resource's lock
    // and its holder may be waiting for the interpreter.
    QString text;
    ResourceSP resource;
    const ResourceHandle *other = nullptr;
    if (object == Py_None) {
        // An empty handle.
    } else if (object && PyUnicode_Check(object)) {
        // Text crosses as UTF-8 everywhere; a str that cannot be encoded
        // (a lone surrogate) names no resource and is refused below.
        Py_ssize_t size = 0;
        const char *bytes = PyUnicode_AsUTF8AndSize(object, &size);
        if (!bytes) {
            PyErr_Clear();
            return refuse(object);
        }
        text = QString::fromUtf8(bytes, int(size));
    } else {
        QObject *held = ::Hueloom::Python::PyObject_ToQObject(object);
        if (auto *locked = qobject_cast<ResourceLocked *>(held))
            resource = locked->resource();
        else if (auto *named = qobject_cast<ResourceHandle *>(held))
            other = named;
        else if (auto *found = qobject_cast<Resource *>(held))
            resource = found;
        else
            return refuse(object);
    }
    const ::Hueloom::Python::ScopedPythonRelease released;
    if (other)
        handle.copyFrom(*other, false);
    else if (resource)
        handle.copyFrom(ResourceHandle(resource), false);
    else if (!text.isEmpty())
        handle.copyFrom(ResourceHandle(identifierFor(text)), false);
    else
        handle.copyFrom(ResourceHandle(false), false);
    return 1;
}

} // namespace Python
} // namespace Brookhold
} // namespace Hueloom
