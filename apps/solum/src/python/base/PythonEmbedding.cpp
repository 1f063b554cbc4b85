#include "python/base/PythonHeaders.h"

#include "python/base/PythonEmbedding.h"

#include "python/base/PyQType.h"
#include "python/base/PyVariant.h"
#include "python/brookhold/PyBrookholdTypes.h"
#include "python/canvas/PyCanvasTypes.h"
#include "python/core/PyCoreTypes.h"
#include "python/slx/PySlxTypes.h"
#include "python/utils/StdOutHook.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <cerrno>
#include <ctime>

#include <unistd.h>

namespace Hueloom {
namespace Python {

namespace {

QMutex s_modulePathMutex;
QString s_modulePath;
PyThreadState *s_mainThreadState = nullptr;

// Native work reached from Python, counted so that shut-down can wait for it.
// The counts are atomic, so a call from a script takes no lock on its way
// while nothing stops; s_workMutex guards the list of threads and the
// stopping thread's id, and the wait for the count.
std::mutex s_workMutex;
std::condition_variable s_workChanged;
std::atomic<int> s_working{0};
// The system's ids of the threads that did native work, with their depth of
// nesting now (0 for one between two calls). Entries stay for good, so a
// thread keeps the address of its own.
std::map<pid_t, std::atomic<int>> s_workers;
// Set once, after s_stoppingThread, and never cleared.
std::atomic<bool> s_workStopped{false};
std::thread::id s_stoppingThread;

// A daemon thread of a script after the library has begun to shut down: it
// holds no interpreter lock and touches nothing until the process ends (not
// even a condition variable, which the end destroys).
[[noreturn]] void waitForTheEnd(std::unique_lock<std::mutex> &lock)
{
    lock.unlock();
    for (;;)
        ::pause();
}

// Our own threads that enter Python (repositories, loaders) are stopped and
// joined by their owners: only the threads a script started are counted.
thread_local int t_enteredFromNative = 0;
// What a thread keeps of its native work, in one record: each thread-local
// of the library costs a look-up of its own on every call from a script.
struct ReleaseRecord
{
    // Native work reached from Python on this thread, nested calls included.
    int depth = 0;
    // Nanoseconds of the coarse monotonic clock: a 50 ms spacing needs no
    // finer one, and the fine clock cost a good part of a short call from a
    // script.
    qint64 lastDelivery = 0;
    // The system's id of the thread, 0 until first asked for.
    pid_t threadId = 0;
    // The thread's entry in s_workers, null until its first counted call.
    std::atomic<int> *workerDepth = nullptr;
    // Whether this is the thread of `application`, the one last asked
    // about: asking the application for its thread on every call cost a
    // noticeable part of a short one.
    const QCoreApplication *application = nullptr;
    bool onApplicationThread = false;
};
// The library is loaded with the program, never opened later, so its
// thread-locals may live in the static block, reached without a call.
__attribute__((tls_model("initial-exec"))) thread_local ReleaseRecord t_release;

// The system's id of this thread, asked of the kernel once: the call costs
// as much as a short call from a script does without it.
pid_t currentThreadId()
{
    ReleaseRecord &record = t_release;
    if (record.threadId == 0)
        record.threadId = ::gettid();
    return record.threadId;
}

qint64 coarseNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A script on the application thread holds up its event loop for as long as
// it runs: what other threads queued for it there (the file watcher's news of
// a folder's new files) is delivered as the script's next call goes native,
// as the running loop would have done between two of its calls. Never inside
// native work, which may be a slot itself.
bool onApplicationThread()
{
    ReleaseRecord &record = t_release;
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return false;
    if (record.application != application) {
        record.application = application;
        record.onApplicationThread = application->thread() == QThread::currentThread();
    }
    return record.onApplicationThread;
}

void deliverQueuedCalls()
{
    if (t_release.depth != 1)
        return;
    if (onApplicationThread()) {
        t_release.lastDelivery = coarseNow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
}

// The caller holds s_workMutex.
bool scriptThread()
{
    return t_enteredFromNative == 0 && std::this_thread::get_id() != s_stoppingThread;
}

// Asked with the interpreter lock held. A thread that the threading module
// does not know is one that nothing joins either.
bool currentThreadIsDaemon()
{
    PyObject *name = PyUnicode_FromString("threading");
    PyObject *threading = name ? PyImport_GetModule(name) : nullptr;
    Py_XDECREF(name);
    PyObject *thread = threading ? PyObject_CallMethod(threading, "current_thread", nullptr) : nullptr;
    PyObject *daemon = thread ? PyObject_GetAttrString(thread, "daemon") : nullptr;
    const int answer = daemon ? PyObject_IsTrue(daemon) : 1;
    Py_XDECREF(daemon);
    Py_XDECREF(thread);
    Py_XDECREF(threading);
    PyErr_Clear();
    return answer != 0;
}

} // namespace

void SetFileError(FileFailure failure, const QByteArray &message)
{
    // One set of classes per interpreter; the main one lives as long as the
    // process, as a sub-interpreter's live as long as it.
    static QHash<PyInterpreterState *, QVector<PyObject *>> classes;
    QVector<PyObject *> &made = classes[PyInterpreterState_Get()];
    if (made.isEmpty()) {
        const struct
        {
            const char *name;
            PyObject *base;
        } kinds[] = {{"hueloom.FileNotFoundError", PyExc_FileNotFoundError},
                     {"hueloom.PermissionError", PyExc_PermissionError},
                     {"hueloom.IsADirectoryError", PyExc_IsADirectoryError},
                     {"hueloom.ValueError", PyExc_ValueError}};
        for (const auto &kind : kinds) {
            PyObject *bases = PyTuple_Pack(2, kind.base, PyExc_TypeError);
            PyObject *created = bases ? PyErr_NewException(kind.name, bases, nullptr) : nullptr;
            Py_XDECREF(bases);
            made.append(created);
        }
    }
    PyObject *type = made.value(int(failure));
    if (!type) {
        PyErr_Clear();
        type = PyExc_TypeError;
    }
    PyObject *text = PyUnicode_DecodeUTF8(message.constData(), message.size(), "replace");
    PyObject *error = text ? PyObject_CallOneArg(type, text) : nullptr;
    Py_XDECREF(text);
    if (!error)
        return;
    // The number OSError carries; its text stays the message alone.
    const int number = failure == FileFailure::Missing      ? ENOENT
                       : failure == FileFailure::Unreadable ? EACCES
                       : failure == FileFailure::Folder     ? EISDIR
                                                            : 0;
    if (number) {
        PyObject *code = PyLong_FromLong(number);
        if (code && PyObject_SetAttrString(error, "errno", code) < 0)
            PyErr_Clear();
        Py_XDECREF(code);
    }
    PyErr_SetObject(type, error);
    Py_DECREF(error);
}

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
    Solum::Python::ReleaseProjectResources();
    Py_Finalize();
}

QString StopScriptWork(std::chrono::milliseconds patience)
{
    std::unique_lock<std::mutex> lock(s_workMutex);
    s_stoppingThread = std::this_thread::get_id();
    s_workStopped.store(true);
    // Work in flight may wait for this thread's queued calls.
    QCoreApplication *application = QCoreApplication::instance();
    const bool onApplicationThread = application && application->thread() == QThread::currentThread();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (s_working > 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            // A thread stuck for good (waiting on a lock, say) would hold the
            // end of the process up for ever.
            QStringList ids;
            for (const auto &worker : s_workers)
                if (worker.second.load() > 0)
                    ids << QString::number(worker.first);
            return QStringLiteral("%1 script thread(s) still in native work after %2 s, left behind: native id %3")
                .arg(ids.size())
                .arg(double(patience.count()) / 1000.0)
                .arg(ids.join(QStringLiteral(", ")));
        }
        const auto step = std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(20));
        if (!onApplicationThread) {
            s_workChanged.wait_for(lock, step);
            continue;
        }
        s_workChanged.wait_for(lock, step);
        lock.unlock();
        QCoreApplication::processEvents();
        lock.lock();
    }
    return QString();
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
    ++t_enteredFromNative;
    PyEval_AcquireThread(m_state);
}

ScopedPythonThread::~ScopedPythonThread()
{
    PyEval_ReleaseThread(m_state);
    --t_enteredFromNative;
}

ScopedPythonRelease::ScopedPythonRelease()
{
    bool stopped = false;
    if (t_enteredFromNative == 0) {
        if (!s_workStopped.load()) {
            m_counted = true;
        } else {
            std::unique_lock<std::mutex> lock(s_workMutex);
            m_counted = scriptThread();
            stopped = m_counted;
        }
    }
    // Python joins the threads that are no daemons before it ends: they go
    // on. A daemon thread would work on while the library goes.
    const bool park = stopped && currentThreadIsDaemon();
    m_saved = PyEval_SaveThread();
    if (park) {
        std::unique_lock<std::mutex> lock(s_workMutex);
        waitForTheEnd(lock);
    }
    if (m_counted) {
        ReleaseRecord &record = t_release;
        if (!record.workerDepth) {
            std::unique_lock<std::mutex> lock(s_workMutex);
            record.workerDepth = &s_workers.try_emplace(currentThreadId(), 0).first->second;
        }
        s_working.fetch_add(1);
        record.workerDepth->fetch_add(1);
    }
    ++t_release.depth;
    deliverQueuedCalls();
}

void ScopedPythonRelease::deliverQueuedCallsIfDue()
{
    // Reads that keep the interpreter lock (an object's own lock is enough
    // for them) would otherwise never let a polling script see a change.
    const ReleaseRecord &record = t_release;
    if (record.depth != 0 || coarseNow() - record.lastDelivery < 50 * 1000000)
        return;
    if (onApplicationThread())
        const ScopedPythonRelease released;
}

ScopedPythonRelease::~ScopedPythonRelease()
{
    --t_release.depth;
    // Counted until the thread is back in Python, so that the interpreter's
    // end never meets it on its way back.
    PyEval_RestoreThread(m_saved);
    if (m_counted) {
        // A thread's entry stays at zero between its calls: a call from a
        // script would otherwise make and free it each time.
        t_release.workerDepth->fetch_sub(1);
        s_working.fetch_sub(1);
        // Only the end of the work waits for the count; it also looks again
        // every 20 ms, should this wake-up come just before its wait.
        if (s_workStopped.load()) {
            const std::lock_guard<std::mutex> lock(s_workMutex);
            s_workChanged.notify_all();
        }
    }
}

} // namespace Python
} // namespace Hueloom
