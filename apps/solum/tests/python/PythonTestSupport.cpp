/*
 * Starts the Python runtime once for the whole test program and gives the tests a way to run a
 * script and read its result as text. A global gtest environment initialises Python, then readies
 * and registers two hand-made types, so that wrap() can turn a QObject into a Python object. run()
 * enters the main interpreter, executes the source in a new dictionary and returns the repr of
 * result or the text from formatPendingError(). Wrappers made here borrow their object, which has
 * to outlive them.
 */
#include "PythonTestSupport.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>

using namespace Hueloom::Python;

namespace PythonTest {

namespace {

// Releases just the wrapper's memory; the QObject it points at belongs to the test.
void plainDealloc(PyObject *self)
{
    Py_TYPE(self)->tp_free(self);
}

// A bound test type that borrows its object: enough to reach the generic
// access of the root type.
class BorrowingType : public PyQType
{
public:
    BorrowingType(const QMetaObject &meta, const char *name, PyTypeObject *base)
        : m_meta(meta)
    {
        // memset clears the whole PyQTypeObject, the descriptor included, so it has to come before
        // the fields are set.
        std::memset(&m_type, 0, sizeof(m_type));
        PyTypeObject &type = m_type.type;
        Py_SET_REFCNT(&type, 1);
        Py_SET_TYPE(&type, &PyType_Type);
        type.tp_name = name;
        type.tp_doc = name;
        type.tp_basicsize = sizeof(PyQObject);
        type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
        type.tp_base = base;
        type.tp_new = &PyQType::pyType_new;
        type.tp_dealloc = &plainDealloc;
        m_type.descriptor = this;
    }

    bool ready() { return PyType_Ready(&m_type.type) == 0; }
    PyTypeObject *type() { return &m_type.type; }

    const QMetaObject *metaObject() const override { return &m_meta; }
    PyObject *fromQObject(QObject *object) const override
    {
        PyTypeObject *type = const_cast<PyTypeObject *>(&m_type.type);
        PyObject *created = type->tp_alloc(type, 0);
        if (created)
            reinterpret_cast<PyQObject *>(created)->object = object;
        return created;
    }

private:
    const QMetaObject &m_meta;
    PyQTypeObject m_type;
};

// QObject pointers of the test class become its wrappers, as a bound
// type's own variant converter does.
PyObject *targetFromVariant(const QVariant &value)
{
    if (value.userType() != QMetaType::QObjectStar)
        return nullptr;
    auto *target = qobject_cast<Target *>(value.value<QObject *>());
    return target ? PyObject_FromQObject(target) : nullptr;
}

BorrowingType *s_objectType = nullptr;
BorrowingType *s_targetType = nullptr;

class PythonEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Neither the environment nor the current folder reach the
        // interpreter.
        ::setenv("PYTHONPATH", "/hueloom-test/from-environment", 1);
        // Set before InitPython() so that the folder is already known when the interpreter starts;
        // the type calls below in turn need the thread state entered first.
        SetModulePath(QStringLiteral("/hueloom-test/app"));
        InitPython();
        ASSERT_TRUE(Py_IsInitialized());
        const ScopedPythonThread entered(mainThreadState());
        s_objectType
            = new BorrowingType(Hueloom::Object::staticMetaObject, "ObjectT", &PyQType::kPyQObjectTypeDefinition.type);
        s_targetType = new BorrowingType(Target::staticMetaObject, "Target", &PyQType::kPyQObjectTypeDefinition.type);
        // A failed ASSERT leaves SetUp at once, so a type that PyType_Ready refused is not
        // registered.
        ASSERT_TRUE(s_objectType->ready());
        ASSERT_TRUE(s_targetType->ready());
        RegisterMetaObject(Hueloom::Object::staticMetaObject);
        RegisterMetaObject(Target::staticMetaObject);
        RegisterPyType(s_objectType);
        RegisterPyType(s_targetType);
        RegisterVariantConverter(&targetFromVariant, nullptr);
    }

    // The runtime ends once every interpreter object has ended its own.
    void TearDown() override { CleanupPython(); }
};

// Runs during static initialisation, before main starts the tests; gtest takes ownership of the
// environment and deletes it.
const ::testing::Environment *const s_environment = ::testing::AddGlobalTestEnvironment(new PythonEnvironment());

QString formatPendingError()
{
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    // Fetching clears the error and hands over three references, of which the traceback may be
    // null; normalising then makes value a real exception instance, as format_exception expects.
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    QString text;
    PyObject *module = PyImport_ImportModule("traceback");
    PyObject *lines = module ? PyObject_CallMethod(module, "format_exception", "OOO", type ? type : Py_None,
                                                   value ? value : Py_None, traceback ? traceback : Py_None)
                             : nullptr;
    if (lines) {
        PyObject *joined = PyUnicode_Join(PyUnicode_FromString(""), lines);
        if (joined)
            text = PyString_ToQString(joined);
        Py_XDECREF(joined);
    }
    // Drops an error raised by the import or the formatting itself, in which case the answer is
    // the bare prefix.
    PyErr_Clear();
    Py_XDECREF(lines);
    Py_XDECREF(module);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return QStringLiteral("error: ") + text;
}

} // namespace

PyThreadState *mainThreadState()
{
    return MainInterpreterThreadState();
}

PyObject *wrap(QObject *object)
{
    return PyObject_FromQObject(object);
}

QString run(const QString &source, QObject *target)
{
    const ScopedPythonThread entered(mainThreadState());
    PyObject *globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    if (target) {
        PyObject *wrapped = wrap(target);
        PyDict_SetItemString(globals, "t", wrapped ? wrapped : Py_None);
        Py_XDECREF(wrapped);
    }
    const QByteArray code = source.toUtf8();
    // One dictionary serves as globals and locals, so functions in the source can see top-level
    // names, themselves included: deep() in EmbeddingTest can call itself.
    PyObject *outcome = PyRun_String(code.constData(), Py_file_input, globals, globals);
    QString text;
    if (!outcome) {
        text = formatPendingError();
    } else {
        Py_DECREF(outcome);
        // Borrowed from globals, so it gets no DECREF and has to be read before globals is
        // released.
        PyObject *result = PyDict_GetItemString(globals, "result");
        PyObject *repr = result ? PyObject_Repr(result) : nullptr;
        text = repr ? PyString_ToQString(repr) : QStringLiteral("<no result>");
        Py_XDECREF(repr);
        PyErr_Clear();
    }
    Py_DECREF(globals);
    return text;
}

} // namespace PythonTest
