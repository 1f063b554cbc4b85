#include "python/base/PythonHeaders.h"

#include "python/base/PythonEmbedding.h"

#include "python/base/PyQType.h"
#include "python/base/PyVariant.h"
#include "python/brookhold/PyBrookholdTypes.h"
#include "python/canvas/PyCanvasTypes.h"
#include "python/core/PyCoreTypes.h"
#include "python/slx/PySlxTypes.h"
#include "python/utils/StdOutHook.h"

#include <QMutex>
#include <QMutexLocker>

namespace Hueloom {
namespace Python {

namespace {

QMutex s_modulePathMutex;
QString s_modulePath;
PyThreadState *s_mainThreadState = nullptr;

} // namespace

void SetModulePath(const QString &path)
{
    QMutexLocker locker(&s_modulePathMutex);
    s_modulePath = path;
}

QString ModulePath()
{
    QMutexLocker locker(&s_modulePathMutex);
    return s_modulePath;
}

void InitPython()
{
    if (Py_IsInitialized())
        return;
    // Debian's own standard library serves the interpreter; the current
    // folder, PYTHON* variables and user site-packages stay out of it.
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.safe_path = 1;
    config.install_signal_handlers = 0;
    config.use_environment = 0;
    config.user_site_directory = 0;
    config.parse_argv = 0;
    const PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
        return;

    InitModules();
    if (PyErr_Occurred())
        PyErr_Print();
    // Scripts run in the main interpreter find the core module imported.
    if (PyRun_SimpleString("import hueloom") != 0)
        PyErr_Clear();

    s_mainThreadState = PyEval_SaveThread();
}

void InitModules()
{
    PyQType::prepareRootType();
    InitModule();
    Utils::InitModule();
    Canvas::Python::InitModule();
    Solum::Python::InitModule();
    Brookhold::Python::InitModule();

    PyObject *sysPath = PySys_GetObject("path");
    if (!sysPath || !PyList_Check(sysPath))
        return;
    const QByteArray folder = (ModulePath() + QStringLiteral("/Resources/site-packages")).toUtf8();
    PyObject *entry = PyUnicode_FromStringAndSize(folder.constData(), folder.size());
    if (!entry)
        return;
    PyList_Insert(sysPath, 0, entry);
    Py_DECREF(entry);
}

void CleanupPython()
{
    if (!Py_IsInitialized() || !s_mainThreadState)
        return;
    PyEval_RestoreThread(s_mainThreadState);
    s_mainThreadState = nullptr;
    Py_Finalize();
}

PyThreadState *MainInterpreterThreadState()
{
    if (!Py_IsInitialized())
        return nullptr;
    static thread_local PyThreadState *state = PyThreadState_New(PyInterpreterState_Main());
    return state;
}

ScopedPythonThread::ScopedPythonThread(PyThreadState *state)
    : m_state(state)
{
    PyEval_AcquireThread(m_state);
}

ScopedPythonThread::~ScopedPythonThread()
{
    PyEval_ReleaseThread(m_state);
}

ScopedPythonRelease::ScopedPythonRelease()
    : m_saved(PyEval_SaveThread())
{
}

ScopedPythonRelease::~ScopedPythonRelease()
{
    PyEval_RestoreThread(m_saved);
}

} // namespace Python
} // namespace Hueloom
