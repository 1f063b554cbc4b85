#include "python/base/PythonHeaders.h"

#include "python/canvas/PyCanvasTypes.h"

#include <QHash>

#include <mutex>

namespace Hueloom {
namespace Canvas {
namespace Python {

namespace {

struct Watch
{
    Transform *transform;
    QMetaObject::Connection connection;
};

// Wrappers and the transform each watches. The transform may be destroyed
// on any thread, with or without the interpreter lock, so the table has a
// lock of its own; nothing else is taken while it is held.
std::mutex s_watchMutex;
QHash<PyObject *, Watch> s_watches;

PyObject *watched(PyObject *wrapper)
{
    if (!wrapper || wrapper == Py_None)
        return wrapper;
    auto *transform = static_cast<Transform *>(reinterpret_cast<PyQObject *>(wrapper)->object);
    if (!transform)
        return wrapper;
    const std::lock_guard<std::mutex> locker(s_watchMutex);
    const QMetaObject::Connection connection = QObject::connect(transform, &QObject::destroyed, [wrapper, transform]() {
        const std::lock_guard<std::mutex> guard(s_watchMutex);
        const auto found = s_watches.constFind(wrapper);
        if (found == s_watches.constEnd() || found->transform != transform)
            return;
        reinterpret_cast<PyQObject *>(wrapper)->object = nullptr;
        s_watches.erase(found);
    });
    s_watches.insert(wrapper, Watch{transform, connection});
    return wrapper;
}

} // namespace

PyObject *PyTransform::fromQObject(QObject *object) const
{
    return watched(PyTransformBase::fromQObject(object));
}

PyObject *PyTransform::fromVariant(const QVariant &value)
{
    return watched(PyType_FromVariant<PyTransform>(value));
}

void PyTransform::dealloc(PyObject *self)
{
    {
        const std::lock_guard<std::mutex> locker(s_watchMutex);
        const auto found = s_watches.find(self);
        if (found != s_watches.end()) {
            QObject::disconnect(found->connection);
            s_watches.erase(found);
        }
    }
    PyDestructor_Forget::dealloc(self);
}

void PyTransform::fillType(const char *name)
{
    fill(getBaseTypeDefinition(), new PyTransform(), name, &PyTransform::fromVariant, &PyType_ToVariant<PyTransform>);
    Converter::kPyTypeDefinition.type.tp_dealloc = &PyTransform::dealloc;
}

} // namespace Python
} // namespace Canvas
} // namespace Hueloom
