#include "python/brookhold/ResourceHandleConverter.h"

#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceHandle.h"
#include "model/brookhold/StringIdentifiers.h"
#include "python/base/PyQType.h"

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
    // Conversions run with the interpreter lock held, as every other does.
    Manager *manager = Manager::InstancePtr();
    const bool repository = manager && !manager->findRepository(first).isNull();
    const bool onDisk = !repository && QFileInfo::exists(text);
    return onDisk ? QLatin1Char('/') + kRepositoryName_LocalFile + QLatin1Char('/') + text : text;
}

} // namespace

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
            handle = ResourceHandle(identifierFor(QString::fromUtf8(text, int(size))));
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
