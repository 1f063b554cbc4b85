// Runs one Python file with the library set up as the application sets it up
// (the one start-up of StartupLibrary), without any window.
//
//     HueloomScriptRunner script.py [arguments...]
//
// The script sees its own path and the arguments in sys.argv and its own folder
// first on sys.path; the exit code is the script's (1 when it raised, 130
// after an uncaught Ctrl+C, 143 after SIGTERM), 320 when there is no OpenGL 3.2
// context.
#include "python/base/PythonHeaders.h"

#include "base/LibraryStartup.h"
#include "base/Logging.h"
#include "main/StartupLibrary.h"
#include "python/base/PythonEmbedding.h"
#include "python/base/ScriptCallListener.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/ScopedGLContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QSurfaceFormat>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <pthread.h>
#include <unistd.h>

namespace {

const char kLoggerConfig[] = "log4cplus.rootLogger=WARN, STDERR\n"
                             "log4cplus.appender.STDERR=log4cplus::ConsoleAppender\n"
                             "log4cplus.appender.STDERR.logToStdErr=true\n"
                             "log4cplus.appender.STDERR.ImmediateFlush=true\n";

// The exit code of a missing OpenGL 3.2, as the application has it.
const int kNoOpenGLExitCode = 320;

// Qt's message logger carries the engine's diagnostics as well as Qt's own:
// they go to the logger hierarchy, so debug lines stay out of a normal run.
void forwardQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const char *category = context.category ? context.category : "default";
    const log4cplus::Logger logger = std::strcmp(category, "default") == 0
                                         ? log4cplus::Logger::getInstance("Zel")
                                         : log4cplus::Logger::getInstance(std::string("Qt.") + category);
    log4cplus::LogLevel level = log4cplus::DEBUG_LOG_LEVEL;
    switch (type) {
    case QtDebugMsg:
        level = log4cplus::DEBUG_LOG_LEVEL;
        break;
    case QtInfoMsg:
        level = log4cplus::INFO_LOG_LEVEL;
        break;
    case QtWarningMsg:
        level = log4cplus::WARN_LOG_LEVEL;
        break;
    case QtCriticalMsg:
        level = log4cplus::ERROR_LOG_LEVEL;
        break;
    case QtFatalMsg:
        level = log4cplus::FATAL_LOG_LEVEL;
        break;
    }
    if (logger.isEnabledFor(level))
        logger.forcedLog(level, message.toStdString());
}

// A crash names its signal on one line; what the script printed before it
// is out already (the streams are line-buffered).
struct FatalSignal
{
    int number;
    const char *message;
};
const FatalSignal kFatalSignals[] = {
    {SIGSEGV, "HueloomScriptRunner: stopped by signal SIGSEGV (segmentation fault)\n"},
    {SIGBUS, "HueloomScriptRunner: stopped by signal SIGBUS (bus error)\n"},
    {SIGFPE, "HueloomScriptRunner: stopped by signal SIGFPE (arithmetic error)\n"},
    {SIGILL, "HueloomScriptRunner: stopped by signal SIGILL (illegal instruction)\n"},
    {SIGABRT, "HueloomScriptRunner: stopped by signal SIGABRT (aborted)\n"},
};

void onFatalSignal(int number)
{
    for (const FatalSignal &entry : kFatalSignals) {
        if (entry.number == number) {
            const ssize_t written = ::write(STDERR_FILENO, entry.message, std::strlen(entry.message));
            (void)written;
        }
    }
    // The default action then ends the process as the signal does.
    std::signal(number, SIG_DFL);
    std::raise(number);
}

void installFatalSignalMessages()
{
    for (const FatalSignal &entry : kFatalSignals) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = &onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(entry.number, &action, nullptr);
    }
}

// Ctrl+C and SIGTERM reach the script's Python handler as before, and also
// stop its long calls (an export) at their next step.
void onStopSignal(int number)
{
    const int savedErrno = errno;
    Hueloom::Python::ScriptCallListener::noteStopSignal();
    PyErr_SetInterruptEx(number);
    errno = savedErrno;
}

// A process the script forks without a new program (a pool's worker) ends
// at SIGTERM, as under python3: with the runner's handler it raised
// SystemExit there instead, went on through the runner's own ending, and a
// signal that came as it was being forked was lost, so the pool's
// terminate() waited for that worker for ever. The signal stays blocked from
// before the fork until the child has the default action, so none is lost.
thread_local sigset_t s_maskBeforeFork;

void blockTerminationBeforeFork()
{
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &termination, &s_maskBeforeFork);
}

void restoreMaskAfterFork()
{
    pthread_sigmask(SIG_SETMASK, &s_maskBeforeFork, nullptr);
}

void defaultTerminationInChild()
{
    // A handler of the script's own is kept, as python3 keeps it.
    struct sigaction current;
    if (sigaction(SIGTERM, nullptr, &current) == 0 && current.sa_handler == &onStopSignal)
        std::signal(SIGTERM, SIG_DFL);
    restoreMaskAfterFork();
}

// Takes over from Python's own handler where the run installed it; a signal
// the run ignores stays ignored.
void forwardStopSignals()
{
    static const bool forkHandled
        = pthread_atfork(&blockTerminationBeforeFork, &restoreMaskAfterFork, &defaultTerminationInChild) == 0;
    Q_UNUSED(forkHandled);
    for (const int number : {SIGINT, SIGTERM}) {
        struct sigaction current;
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN || current.sa_handler == SIG_DFL)
            continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = &onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK;
        sigaction(number, &action, nullptr);
    }
}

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

// The folders of PYTHONPATH as python3 takes them: in their order, each
// made absolute against the current folder (an empty entry is that folder).
QStringList modulePathFromEnvironment()
{
    const QByteArray variable = qgetenv("PYTHONPATH");
    QStringList folders;
    if (variable.isEmpty())
        return folders;
    for (const QByteArray &part : variable.split(':'))
        folders << QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(part)));
    return folders;
}

// Whether a daemon thread of the script still runs (parked by now, if it is
// in native work): what it holds is never let go. Asked with the interpreter
// lock held.
bool scriptThreadsLeftRunning()
{
    PyObject *name = PyUnicode_FromString("threading");
    PyObject *threading = name ? PyImport_GetModule(name) : nullptr;
    Py_XDECREF(name);
    PyObject *current = threading ? PyObject_CallMethod(threading, "current_thread", nullptr) : nullptr;
    PyObject *threads = threading ? PyObject_CallMethod(threading, "enumerate", nullptr) : nullptr;
    bool left = false;
    const Py_ssize_t count = threads && PyList_Check(threads) ? PyList_Size(threads) : 0;
    for (Py_ssize_t i = 0; i < count && !left; ++i) {
        PyObject *thread = PyList_GetItem(threads, i);
        if (thread == current)
            continue;
        // The interpreter's end joins the others.
        PyObject *daemon = PyObject_GetAttrString(thread, "daemon");
        PyObject *alive
            = daemon && PyObject_IsTrue(daemon) == 1 ? PyObject_CallMethod(thread, "is_alive", nullptr) : nullptr;
        left = alive && PyObject_IsTrue(alive) == 1;
        Py_XDECREF(alive);
        Py_XDECREF(daemon);
    }
    Py_XDECREF(threads);
    Py_XDECREF(current);
    Py_XDECREF(threading);
    PyErr_Clear();
    return left;
}

// Set when the script ended with a thread of its own still running.
bool s_scriptThreadsLeft = false;

// The script's path and arguments as sys.argv, as python3 decodes them.
void setArgv(const QString &path, const QStringList &arguments)
{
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
}

// Ctrl+C raises KeyboardInterrupt in the script, as in python3, and SIGTERM
// raises SystemExit(143): either way the script's finally blocks and exit
// hooks run before the run ends. A signal the run was started ignoring stays
// ignored. The built-in module imports nothing, so nothing of the script's
// folder is taken for the standard library's.
void installStopHandlers()
{
    PyRun_SimpleString("import _signal\n"
                       "def _hueloom_terminated(number, frame):\n"
                       "    raise SystemExit(128 + number)\n"
                       "if _signal.getsignal(_signal.SIGINT) == _signal.SIG_DFL:\n"
                       "    _signal.signal(_signal.SIGINT, _signal.default_int_handler)\n"
                       "if _signal.getsignal(_signal.SIGTERM) == _signal.SIG_DFL:\n"
                       "    _signal.signal(_signal.SIGTERM, _hueloom_terminated)\n"
                       "del _signal, _hueloom_terminated\n");
    PyErr_Clear();
    forwardStopSignals();
}

// As Python itself runs a script: its folder first on the module path, then
// the folders of PYTHONPATH (the interpreter is isolated from the
// environment, so they are added here), and what it prints out line by line.
void setUpModulePathAndOutput(const QString &path)
{
    PyObject *sysPath = PySys_GetObject("path");
    if (sysPath && PyList_Check(sysPath)) {
        QStringList folders(QFileInfo(path).absolutePath());
        for (const QString &entry : modulePathFromEnvironment())
            folders << entry;
        for (int i = 0; i < folders.size(); ++i) {
            const QByteArray bytes = QFile::encodeName(folders.at(i));
            PyObject *entry = PyUnicode_DecodeFSDefaultAndSize(bytes.constData(), bytes.size());
            if (entry)
                PyList_Insert(sysPath, i, entry);
            Py_XDECREF(entry);
        }
    }
    PyRun_SimpleString("import sys\n"
                       "for stream in (sys.stdout, sys.stderr):\n"
                       "    if hasattr(stream, 'reconfigure'):\n"
                       "        stream.reconfigure(line_buffering=True)\n"
                       "del stream, sys\n");
    PyErr_Clear();
}

// The script is the module __main__, as under python3: pickle finds what it
// defines, and so do multiprocessing's workers and unittest.main(). A fresh
// module, so it sees none of the names the start-up left in the
// interpreter's own, which comes back once the script's objects are gone.
class ScriptMainModule
{
public:
    explicit ScriptMainModule(const QByteArray &fileName)
    {
        PyObject *modules = PyImport_GetModuleDict();
        m_startupMain = PyDict_GetItemString(modules, "__main__");
        Py_XINCREF(m_startupMain);
        m_module = PyModule_New("__main__");
        if (!m_module) {
            PyErr_Print();
            return;
        }
        m_globals = PyModule_GetDict(m_module);
        Py_INCREF(m_globals);
        PyDict_SetItemString(m_globals, "__builtins__", PyEval_GetBuiltins());
        PyObject *filePath = PyUnicode_FromString(fileName.constData());
        PyDict_SetItemString(m_globals, "__file__", filePath);
        Py_XDECREF(filePath);
        PyDict_SetItemString(m_globals, "__cached__", Py_None);
        PyDict_SetItemString(modules, "__main__", m_module);
    }
    ~ScriptMainModule()
    {
        if (m_module) {
            if (m_startupMain)
                PyDict_SetItemString(PyImport_GetModuleDict(), "__main__", m_startupMain);
            PyDict_Clear(m_globals);
            Py_DECREF(m_globals);
            Py_DECREF(m_module);
        }
        Py_XDECREF(m_startupMain);
        if (m_module)
            PyGC_Collect();
    }
    ScriptMainModule(const ScriptMainModule &) = delete;
    ScriptMainModule &operator=(const ScriptMainModule &) = delete;

    bool isValid() const { return m_module != nullptr; }
    PyObject *globals() const { return m_globals; }

private:
    PyObject *m_startupMain = nullptr;
    PyObject *m_module = nullptr;
    PyObject *m_globals = nullptr;
};

// Runs the source in `globals` and gives the exit code python3 would.
int evaluateScript(const QByteArray &source, const QByteArray &fileName, PyObject *globals)
{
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
            // python3 ends with the signal's status after a Ctrl+C the script
            // did not catch.
            const bool interrupted = PyErr_ExceptionMatches(PyExc_KeyboardInterrupt);
            PyErr_Print();
            // The kept traceback would hold the script's objects past the
            // library's end.
            PySys_SetObject("last_type", Py_None);
            PySys_SetObject("last_value", Py_None);
            PySys_SetObject("last_traceback", Py_None);
            result = interrupted ? 128 + SIGINT : 1;
        }
    }
    Py_XDECREF(outcome);
    Py_XDECREF(code);
    return result;
}

// What Python does at its end, done while the script's names still exist:
// wait for the threads the script left running, then run its exit hooks.
// No Python code runs any more after that to act on the stop signals: from
// then on they end the process as they would have before.
void finishAsPythonDoes()
{
    PyRun_SimpleString("import sys\n"
                       "if 'threading' in sys.modules:\n"
                       "    import threading\n"
                       "    for thread in threading.enumerate():\n"
                       "        if thread is not threading.current_thread() and not thread.daemon:\n"
                       "            thread.join()\n"
                       "import atexit\n"
                       "atexit._run_exitfuncs()\n");
    PyErr_Clear();
    PyRun_SimpleString("import _signal\n"
                       "for number in (_signal.SIGINT, _signal.SIGTERM):\n"
                       "    if _signal.getsignal(number) not in (_signal.SIG_IGN, None):\n"
                       "        _signal.signal(number, _signal.SIG_DFL)\n");
    PyErr_Clear();
    PyRun_SimpleString("import sys\nsys.stdout.flush()\nsys.stderr.flush()");
    PyErr_Clear();
}

// Threads the script left running finish the native work they are in and go
// no further: what follows frees what they draw with. Freeing what a stuck
// thread holds would wait for it for ever, so the process ends here with
// `result` if one is stuck.
void stopScriptThreads(int result)
{
    PyThreadState *state = PyEval_SaveThread();
    const QString leftBehind = Hueloom::Python::StopScriptWork();
    if (!leftBehind.isEmpty()) {
        std::fprintf(stderr, "%s\n", leftBehind.toLocal8Bit().constData());
        std::fflush(nullptr);
        std::_Exit(result);
    }
    PyEval_RestoreThread(state);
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
    setArgv(path, arguments);
    installStopHandlers();
    setUpModulePathAndOutput(path);
    // The script's objects go before the library does.
    const ScriptMainModule mainModule(fileName);
    if (!mainModule.isValid())
        return 1;
    const int result = evaluateScript(source, fileName, mainModule.globals());
    finishAsPythonDoes();
    stopScriptThreads(result);
    s_scriptThreadsLeft = scriptThreadsLeftRunning();
    return result;
}

// A run without a session has no XDG_RUNTIME_DIR; Qt would fall back to a
// shared folder under the temporary one and warn. The run gets a private
// folder of its own instead, gone when the run ends.
class OwnRuntimeFolder
{
public:
    OwnRuntimeFolder()
    {
        const char *given = std::getenv("XDG_RUNTIME_DIR");
        if (given && *given)
            return;
        const char *temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/hueloom-runtime-XXXXXX";
        // mkdtemp makes it 0700.
        if (!::mkdtemp(&pattern[0]))
            return;
        m_path = pattern;
        setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
    }
    ~OwnRuntimeFolder() { remove(); }
    void remove() const
    {
        if (!m_path.empty())
            QDir(QFile::decodeName(m_path.c_str())).removeRecursively();
    }
    OwnRuntimeFolder(const OwnRuntimeFolder &) = delete;
    OwnRuntimeFolder &operator=(const OwnRuntimeFolder &) = delete;

private:
    std::string m_path;
};

} // namespace

int main(int argc, char **argv)
{
    // Whatever the script printed is out before a crash could lose it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    installFatalSignalMessages();
    // GL needs a display; without one the offscreen platform still makes
    // contexts where the driver allows.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const OwnRuntimeFolder runtimeFolder;
    Hueloom::Startup::prepareProcess();
    Hueloom::Startup::configureLogging(argc > 0 ? argv[0] : nullptr, kLoggerConfig);
    qInstallMessageHandler(&forwardQtMessage);
    Hueloom::Initialise();
    // The renderers' contexts share their objects. Qt makes its own share
    // context with the application object: asked for in the renderers'
    // format, it need not change afterwards.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(3, 2);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int result = 0;
    {
        QGuiApplication application(argc, argv);
        // The user's settings and repositories, as the program has them.
        Hueloom::Startup::setApplicationNames();

        QStringList arguments = QCoreApplication::arguments().mid(1);
        if (arguments.isEmpty()) {
            std::fprintf(stderr, "Usage: HueloomScriptRunner script.py [arguments...]\n");
            return 2;
        }
        const QString script = arguments.takeFirst();

        if (!Hueloom::Startup::createGLContext()) {
            std::fprintf(stderr, "OpenGL 3.2 is not supported by your display driver!\nPlease update your driver.\n");
            OpenGL::ContextProvider::DestroySingleton();
            return kNoOpenGLExitCode;
        }
        const Hueloom::Startup::ProgramParts parts;
        Hueloom::Startup::start(parts);
        Hueloom::Startup::logInventory();
        {
            // Items make their textures as soon as a script touches them, as
            // in the application, whose GUI thread always has its context
            // current.
            const OpenGL::ScopedGLContext context;
            result = runScript(script, arguments);
        }
        if (s_scriptThreadsLeft) {
            // A daemon thread left running keeps its projects, renderers and
            // their textures for good: the library torn down around them
            // would free what they still use. The process ends as Python
            // ends one with such threads, without freeing what they hold.
            std::fflush(nullptr);
            runtimeFolder.remove();
            std::_Exit(result);
        }
        Hueloom::Startup::shutDown(parts);
    }
    Hueloom::Destroy();
    std::fflush(stdout);
    return result;
}
