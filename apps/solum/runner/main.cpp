// Runs one Python file with the library set up as the application sets it up,
// without any window: the library singletons, the resource types, a GL context
// provider for the renderers, then the interpreter.
//
//     HueloomScriptRunner script.py [arguments...]
//
// The script sees its own path and the arguments in sys.argv; the exit code is
// the script's (1 when it raised).
#include "python/base/PythonHeaders.h"

#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/base/HueloomManager.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "python/base/PythonEmbedding.h"
#include "renderer/canvas/obexporter.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

const char kLoggerConfig[] = "log4cplus.rootLogger=WARN, STDERR\n"
                             "log4cplus.appender.STDERR=log4cplus::ConsoleAppender\n"
                             "log4cplus.appender.STDERR.logToStdErr=true\n"
                             "log4cplus.appender.STDERR.ImmediateFlush=true\n";

// The exit code of a script that raised SystemExit, as Python itself gives it.
int exitCodeOf(PyObject *value)
{
    PyObject *code = value && PyObject_HasAttrString(value, "code") ? PyObject_GetAttrString(value, "code") : nullptr;
    int result = 0;
    if (code && PyLong_Check(code)) {
        result = int(PyLong_AsLong(code));
    } else if (code && code != Py_None) {
        PyObject *text = PyObject_Str(code);
        if (text) {
            std::fprintf(stderr, "%s\n", PyUnicode_AsUTF8(text));
            Py_DECREF(text);
        }
        result = 1;
    }
    Py_XDECREF(code);
    PyErr_Clear();
    return result;
}

int runScript(const QString &path, const QStringList &arguments)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot open script %s\n", qPrintable(path));
        return 2;
    }
    const QByteArray source = file.readAll();
    const QByteArray fileName = QFileInfo(path).absoluteFilePath().toUtf8();

    const Hueloom::Python::ScopedPythonThread entered(Hueloom::Python::MainInterpreterThreadState());
    PyObject *argv = PyList_New(0);
    for (const QString &argument : QStringList(path) + arguments) {
        const QByteArray bytes = argument.toUtf8();
        PyObject *item = PyUnicode_DecodeFSDefaultAndSize(bytes.constData(), bytes.size());
        if (item) {
            PyList_Append(argv, item);
            Py_DECREF(item);
        }
    }
    PySys_SetObject("argv", argv);
    Py_DECREF(argv);

    PyObject *globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    PyObject *name = PyUnicode_FromString("__main__");
    PyDict_SetItemString(globals, "__name__", name);
    Py_XDECREF(name);
    PyObject *filePath = PyUnicode_FromString(fileName.constData());
    PyDict_SetItemString(globals, "__file__", filePath);
    Py_XDECREF(filePath);

    int result = 0;
    PyObject *code = Py_CompileString(source.constData(), fileName.constData(), Py_file_input);
    PyObject *outcome = code ? PyEval_EvalCode(code, globals, globals) : nullptr;
    if (!outcome) {
        if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
            PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
            PyErr_Fetch(&type, &value, &traceback);
            PyErr_NormalizeException(&type, &value, &traceback);
            result = exitCodeOf(value);
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(traceback);
        } else {
            PyErr_Print();
            // The kept traceback would hold the script's objects past the
            // library's end.
            PySys_SetObject("last_type", Py_None);
            PySys_SetObject("last_value", Py_None);
            PySys_SetObject("last_traceback", Py_None);
            result = 1;
        }
    }
    Py_XDECREF(outcome);
    Py_XDECREF(code);
    PyRun_SimpleString("import sys\nsys.stdout.flush()\nsys.stderr.flush()");
    PyErr_Clear();
    // The script's objects go before the library does.
    PyDict_Clear(globals);
    Py_DECREF(globals);
    PyGC_Collect();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // GL needs a display; without one the offscreen platform still makes
    // contexts where the driver allows.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The renderers' contexts share their objects.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Hueloom"));
    QCoreApplication::setApplicationName(QStringLiteral("HueloomScriptRunner"));

    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "Usage: HueloomScriptRunner script.py [arguments...]\n");
        return 2;
    }
    const QString script = arguments.takeFirst();

    Hueloom::configure_oberline_logger(kLoggerConfig);
    Hueloom::Settings::CreateSingleton();
    Hueloom::PerfCounterManager::CreateSingleton();
    Hueloom::MemoryManager::CreateSingleton();
    Hueloom::Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
    Hueloom::Brookhold::Manager::CreateSingleton();
    OpenGL::ContextProvider::CreateSingleton();
    Hueloom::HueloomManager::CreateSingleton();
    Hueloom::Canvas::Export::Exporter::CreateSingleton();

    Hueloom::Python::SetModulePath(QCoreApplication::applicationDirPath());
    Hueloom::Python::InitPython();
    int result = 0;
    {
        // Items make their textures as soon as a script touches them, as in
        // the application, whose GUI thread always has its context current.
        const OpenGL::ScopedGLContext context;
        result = runScript(script, arguments);
    }

    // The interpreter goes after the repository manager, as in the application.
    Hueloom::Canvas::Export::Exporter::DestroySingleton();
    Hueloom::HueloomManager::DestroySingleton();
    Hueloom::Brookhold::Manager::DestroySingleton();
    Hueloom::Python::CleanupPython();
    OpenGL::ContextProvider::DestroySingleton();
    Hueloom::MemoryManager::DestroySingleton();
    Hueloom::PerfCounterManager::DestroySingleton();
    Hueloom::Settings::DestroySingleton();
    std::fflush(stdout);
    return result;
}
