#include "ScriptSupport.h"

#include "LibraryTestEnvironment.h"
#include "model/base/HueloomManager.h"
#include "model/canvas/obconsolidator.h"
#include "python/base/PythonEmbedding.h"
#include "python/utils/StdOutHook.h"
#include "renderer/canvas/obexporter.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

using namespace Hueloom;

namespace ScriptTest {

namespace {

// The process as the application sets it up: the library singletons first,
// then the interpreter, which goes before they do.
class ModulesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Made here, not with the environment: that is before main, when the
        // folder would get no name of the program's.
        m_settings = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_settings->isValid());
        LibraryTest::useIsolatedSettings(*m_settings, QStringLiteral("PythonModulesTest"));
        LibraryTest::registerBuiltInTypesOnce();
        LibraryTest::createSingletons(true);
        Singleton<HueloomManager>::CreateSingleton();
        Singleton<Canvas::Export::Exporter>::CreateSingleton();
        Singleton<Canvas::Consolidator>::CreateSingleton();
        Python::SetModulePath(QStringLiteral("/hueloom-test/app"));
        Python::InitPython();
        ASSERT_TRUE(Python::MainInterpreterThreadState() != nullptr);
    }
    void TearDown() override
    {
        Python::CleanupPython();
        Singleton<Canvas::Consolidator>::DestroySingleton();
        Singleton<Canvas::Export::Exporter>::DestroySingleton();
        Singleton<HueloomManager>::DestroySingleton();
        LibraryTest::destroySingletons(true);
    }

    void removeSettings()
    {
        if (m_settings)
            m_settings->remove();
    }

private:
    std::unique_ptr<QTemporaryDir> m_settings;
};

auto *const s_environment
    = static_cast<ModulesEnvironment *>(::testing::AddGlobalTestEnvironment(new ModulesEnvironment()));

} // namespace

void endChild(int code)
{
    s_environment->removeSettings();
    std::_Exit(code);
}

QString run(Python::Utils::PythonInterpreter &interpreter, const QString &code)
{
    auto *hook = qobject_cast<Python::Utils::StdOutHook *>(interpreter.stdOut());
    if (!hook)
        return QStringLiteral("<no hook>");
    hook->clear();
    interpreter.runString(code);
    return hook->get();
}

QString lastLine(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

} // namespace ScriptTest

#include "python/base/PyQType.h"
#include "python/base/PyVariant.h"

namespace ScriptTest {

MainScript::MainScript()
{
    PyEval_AcquireThread(Python::MainInterpreterThreadState());
    m_globals = PyDict_New();
    PyDict_SetItemString(m_globals, "__builtins__", PyEval_GetBuiltins());
    exec(QStringLiteral("import hueloom\nimport hueloom.canvas as canvas"));
}

MainScript::~MainScript()
{
    PyErr_Clear();
    Py_XDECREF(m_globals);
    PyEval_ReleaseThread(Python::MainInterpreterThreadState());
}

QString MainScript::exec(const QString &code)
{
    PyDict_DelItemString(m_globals, "result");
    PyErr_Clear();
    const QByteArray text = code.toUtf8();
    PyObject *outcome = PyRun_String(text.constData(), Py_file_input, m_globals, m_globals);
    if (!outcome) {
        PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
        PyErr_Fetch(&type, &value, &traceback);
        PyObject *message = value ? PyObject_Str(value) : nullptr;
        const QString error = QStringLiteral("%1: %2")
                                  .arg(type ? reinterpret_cast<PyTypeObject *>(type)->tp_name : "?")
                                  .arg(message ? Python::PyString_ToQString(message) : QString());
        Py_XDECREF(message);
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        return error;
    }
    Py_DECREF(outcome);
    PyObject *result = PyDict_GetItemString(m_globals, "result");
    PyObject *repr = result ? PyObject_Repr(result) : nullptr;
    const QString text2 = repr ? Python::PyString_ToQString(repr) : QString();
    Py_XDECREF(repr);
    PyErr_Clear();
    return text2;
}

QObject *MainScript::object(const char *name) const
{
    return Python::PyObject_ToQObject(PyDict_GetItemString(m_globals, name));
}

PyObject *MainScript::variable(const char *name) const
{
    PyObject *value = PyDict_GetItemString(m_globals, name);
    Py_XINCREF(value);
    return value;
}

void MainScript::set(const char *name, PyObject *value)
{
    PyDict_SetItemString(m_globals, name, value ? value : Py_None);
}

} // namespace ScriptTest
