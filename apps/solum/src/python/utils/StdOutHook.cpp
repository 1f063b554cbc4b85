/*
 * Collects the text that Python scripts write and signals each change to Qt listeners. A mutex
 * guards the text, and the signal goes out after it is released. The hook is also wrapped as a
 * Python type with write and flush, so that it can stand in for sys.stdout: a script's write is
 * decoded from UTF-8 and appended by the C++ method of the same name.
 */
#include "python/base/PythonHeaders.h"

#include "python/utils/StdOutHook.h"

#include "python/base/PyTypeTemplates.h"
#include "python/base/PyVariant.h"

#include <QMutexLocker>

namespace Hueloom {
namespace Python {
namespace Utils {

StdOutHook::StdOutHook()
    : QObject(nullptr)
{
}

StdOutHook::~StdOutHook() = default;

QString StdOutHook::get() const
{
    QMutexLocker locker(&m_mutex);
    return m_data;
}

void StdOutHook::set(const QString &text)
{
    {
        QMutexLocker locker(&m_mutex);
        m_data = text;
    }
    // Sent once the lock is gone: a directly connected slot runs inside this emit, and if it
    // called get() with the lock still held, it would try to take m_mutex a second time.
    emit dataChanged();
}

void StdOutHook::clear()
{
    set(QString());
}

void StdOutHook::write(const QString &text)
{
    {
        QMutexLocker locker(&m_mutex);
        m_data += text;
    }
    emit dataChanged();
}

namespace {

class PyStdOutHook;
using Converter = PyTypeConverter<StdOutHook, PyProvide_ByPointer<PyStdOutHook>>;

PyObject *hookWrite(PyObject *self, PyObject *args)
{
    const char *text = nullptr;
    // The s format takes only a str without embedded null characters; anything else leaves an
    // exception set, which returning null passes on to the script.
    if (!PyArg_ParseTuple(args, "s:PyStdOutHook:write", &text))
        return nullptr;
    if (StdOutHook *hook = Converter::pyTypeAsCType(self))
        hook->write(QString::fromUtf8(text));
    Py_RETURN_NONE;
}

// Python's file protocol asks for it; the hook keeps no buffer.
PyObject *hookFlush(PyObject *, PyObject *)
{
    Py_RETURN_NONE;
}

PyMethodDef s_hookMethods[] = {{"write", &hookWrite, METH_VARARGS,
                                "self.write( string ) -> None.\n\n    Appends string to StdOutHook data.\n    "},
                               {"flush", &hookFlush, METH_NOARGS,
                                "self.flush() -> None.\n\n    Nothing to flush: the hook keeps no buffer.\n    "},
                               {nullptr, nullptr, 0, nullptr}};

struct PyStdOutHook_Methods
{
    static PyMethodDef *methods() { return s_hookMethods; }
};

using PyStdOutHookBase = PyTypeBase<StdOutHook, PyProvide_ByPointer<PyStdOutHook>, PyConstructor_Create<PyStdOutHook>,
                                    PyStdOutHook_Methods>;

class PyStdOutHook : public PyStdOutHookBase
{
public:
    static PyStdOutHook *descriptor() { return s_descriptor; }

    static PyObject *fromPointerVariant(const QVariant &value)
    {
        static const int pointer = qMetaTypeId<StdOutHook *>();
        if (value.userType() != pointer)
            return nullptr;
        return Converter::pyTypeFromCType(value.value<StdOutHook *>());
    }

    static QVariant toPointerVariant(PyObject *object, int)
    {
        // Checked first, so that a foreign object gives an invalid variant instead of being read
        // as a hook.
        if (!Converter::isInstance(object))
            return QVariant();
        return QVariant::fromValue(Converter::pyTypeAsCType(object));
    }

    static void fillType(const char *name)
    {
        s_descriptor = new PyStdOutHook();
        fill(getBaseTypeDefinition(), s_descriptor, name, &fromPointerVariant, &toPointerVariant);
        // The wrapper owns the hook it holds.
        Converter::kPyTypeDefinition.type.tp_dealloc = &PyDestructor_Delete::dealloc;
    }

private:
    static PyStdOutHook *s_descriptor;
};

PyStdOutHook *PyStdOutHook::s_descriptor = nullptr;

} // namespace

// Hands the hook over to Python: it is deleted when the last reference to the returned wrapper
// goes, so the caller must not delete it as well.
PyObject *newHookWrapper(StdOutHook *hook)
{
    return Converter::pyTypeFromCType(hook);
}

void InitModule()
{
    // Static because the module goes on pointing at its definition after this call returns.
    static PyModuleDef definition
        = {PyModuleDef_HEAD_INIT, "hueloom.utils", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};
    PyObject *module = PyModule_Create2(&definition, PYTHON_API_VERSION);
    if (!module)
        return;
    PyType_register<PyStdOutHook>(module, "StdOutHook");
    PyErr_Clear();
    // A dotted module lives in sys.modules and on its parent, when there is one.
    if (PyObject *modules = PyImport_GetModuleDict())
        PyDict_SetItemString(modules, "hueloom.utils", module);
    if (PyObject *parent = PyDict_GetItemString(PyImport_GetModuleDict(), "hueloom"))
        PyObject_SetAttrString(parent, "utils", module);
    PyErr_Clear();
    // The entry in sys.modules holds its own reference by now, so the module outlives the dropping
    // of this one.
    Py_DECREF(module);
}

} // namespace Utils
} // namespace Python
} // namespace Hueloom
