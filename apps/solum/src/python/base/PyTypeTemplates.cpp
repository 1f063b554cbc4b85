/*
 * Frees the wrapper of a counted object: the pointer is taken out, its reference dropped without
 * the interpreter lock, then guard and memory go.
 */
#include "python/base/PyTypeTemplates.h"

#include "model/base/RefCountedObject.h"

namespace Hueloom {
namespace Python {

void PyHlObject_Dealloc(PyObject *self)
{
    auto *wrapper = reinterpret_cast<PyQObject *>(self);
    QObject *held = wrapper->object;
    wrapper->object = nullptr;
    // An empty wrapper gives null here and drops nothing.
    if (auto *counted = qobject_cast<RefCountedObject *>(held)) {
        const ScopedPythonRelease released;
        counted->decReferences();
    }
    PyQObject_ClearGuard(wrapper);
    Py_TYPE(self)->tp_free(self);
}

} // namespace Python
} // namespace Hueloom
