/*
 * Backs a repository with a Python module that runs in a sub-interpreter of its own. repoConnect
 * imports the module named by the "path" key and keeps what its connect function returns; loading,
 * saving, creating and removing assets then call methods of that object. Such a call counts itself
 * in Call and then takes the interpreter lock in Entered, whose Watchdog interrupts a slow module.
 * The count puts off endInterpreter until the last running call has returned. Where the code here
 * holds both, the repository mutex is taken before the interpreter lock.
 */
#include "python/base/PythonHeaders.h"

#include "model/brookhold/PythonRepository.h"

#include "base/Logging.h"
#include "base/SaveFile.h"
#include "model/brookhold/Repository.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "python/base/PyQType.h"
#include "python/base/PythonEmbedding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Hueloom {
namespace Brookhold {

namespace {

const char kClass[] = "Hueloom::Brookhold::PythonRepository::";
// What a module may hand back before it counts as a fault of the module.
constexpr int kMaxMessageLength = 4096;
constexpr int kMaxConfigurationKeys = 256;
constexpr int kMaxKeyLength = 256;

// Milliseconds a module may run in one watched call. Zero or less means no limit, since Watchdog
// then starts no thread. Atomic because calls on several threads read it without a lock.
std::atomic<int> s_callTimeout{30000};

log4cplus::Logger logger()
{
    static log4cplus::Logger instance = log4cplus::Logger::getInstance("Brookhold.PythonRepository");
    return instance;
}

// The text argument is pasted into the stream expression, so callers chain further values with <<,
// and nothing is formatted when the level is off. The do-while makes it one statement that fits
// under an if without braces.
#define PYREPO_LOG(level, method, text)                                                                                \
    do {                                                                                                               \
        if (logger().isEnabledFor(log4cplus::level##_LOG_LEVEL)) {                                                     \
            log4cplus::tostringstream _stream;                                                                         \
            _stream << kClass << method << text;                                                                       \
            logger().forcedLog(log4cplus::level##_LOG_LEVEL, _stream.str(),                                            \
                               "apps/solum/src/model/brookhold/obpythonrepository", __LINE__);                         \
        }                                                                                                              \
    } while (false)

// PyErr_Print also clears the error, so the next Python call starts without one pending.
void printPythonError()
{
    if (PyErr_Occurred())
        PyErr_Print();
}

// A `str` result as text, cut to a sane length.
QString textOf(PyObject *object)
{
    Py_ssize_t size = 0;
    const char *data = PyUnicode_AsUTF8AndSize(object, &size);
    // Text that has no UTF-8 form, such as a lone surrogate, gives a null string and leaves no
    // Python error behind.
    if (!data) {
        PyErr_Clear();
        return QString();
    }
    // The size counts UTF-8 bytes, not characters: a result of 5000 bytes keeps its first 4096 and
    // gets the mark.
    if (size > kMaxMessageLength)
        return QString::fromUtf8(data, kMaxMessageLength) + QStringLiteral(" [...]");
    return QString::fromUtf8(data, int(size));
}

PyObject *newStr(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return PyUnicode_FromStringAndSize(utf8.constData(), utf8.size());
}

// Yields None where there is no object or it cannot be wrapped, so an argument tuple never gets a
// null entry from here. None is counted up first because PyTuple_SET_ITEM takes over the reference
// it is given.
PyObject *wrapped(QObject *object)
{
    PyObject *result = object ? Python::PyObject_FromQObject(object) : nullptr;
    if (!result) {
        PyErr_Clear();
        Py_INCREF(Py_None);
        result = Py_None;
    }
    return result;
}

// The private file of secret configuration values, in a folder only the user
// may enter.
QString secretsFilePath()
{
    // Beside the user's settings, never inside them.
    const QString folder = QFileInfo(QSettings().fileName()).absolutePath() + QStringLiteral("/private");
    // Done for reading as well as for writing, so the folder and its permissions are in place
    // before the file is opened.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + QStringLiteral("/repository-secrets.json");
}

// A file that is absent, unreadable or not a JSON object counts as holding no secrets.
QJsonObject readSecrets()
{
    QFile file(secretsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool writeSecrets(const QJsonObject &secrets)
{
    const QByteArray bytes = QJsonDocument(secrets).toJson(QJsonDocument::Compact);
    // A short write makes the callback return false, which tells saveFile that the content is
    // incomplete.
    return saveFile(
        secretsFilePath(), [&](QIODevice &file) { return file.write(bytes) == bytes.size(); }, nullptr,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Interrupts a call that runs for longer than the time-out: the module's
// thread gets a TimeoutError raised inside it.
class Watchdog
{
public:
    // Has to be built on the thread that will run the module, since the identifier taken here
    // decides where the TimeoutError is raised.
    Watchdog(PyInterpreterState *interpreter, int timeout)
        : m_interpreter(interpreter)
        , m_ident(PyThread_get_thread_ident())
    {
        if (timeout <= 0)
            return;
        m_thread = std::thread([this, timeout]() {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_condition.wait_for(lock, std::chrono::milliseconds(timeout), [this]() { return m_done; }))
                return;
            // The calling thread takes m_mutex in finishLocked while it holds the interpreter
            // lock. Waiting for the interpreter lock with m_mutex held would deadlock the two, so
            // it is let go and taken again afterwards.
            lock.unlock();
            // PyThreadState_SetAsyncExc looks for the thread among those of the current
            // interpreter, so the watchdog needs a thread state in the module's own interpreter.
            PyThreadState *state = PyThreadState_New(m_interpreter);
            PyEval_AcquireThread(state);
            lock.lock();
            // Checked again, because the call may have finished while this thread waited for the
            // interpreter lock.
            if (!m_done) {
                PyObject *timeoutError = PyExc_TimeoutError;
                PyThreadState_SetAsyncExc(m_ident, timeoutError);
                m_fired = true;
            }
            lock.unlock();
            // Clearing the state needs the interpreter lock, and deleting the current state
            // releases it.
            PyThreadState_Clear(state);
            PyThreadState_DeleteCurrent();
        });
    }

    // With the lock held by the caller: no interruption comes after this.
    void finishLocked()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_condition.notify_all();
        // The exception may have been set but not yet raised. Passing null takes it back, so it
        // does not hit the next Python code on this thread.
        if (m_fired)
            PyThreadState_SetAsyncExc(m_ident, nullptr);
    }

    // m_fired is written with the interpreter lock held, so it is read under that lock, before
    // Entered ends.
    bool fired() const { return m_fired; }

    // Without the lock: the watchdog may need it to end.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    PyInterpreterState *m_interpreter;
    unsigned long m_ident;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_done = false;
    bool m_fired = false;
    std::thread m_thread;
};

} // namespace

// One call into the connected module: counts itself so the interpreter is
// not ended under it, and enters Python with this thread's own state.
class PythonRepository::Call
{
public:
    // Takes the connection, this thread's state and a place in m_calls under one lock, so the
    // interpreter cannot end between the check and the count. If there is no connection, m_state
    // stays null and the destructor gives nothing back.
    explicit Call(PythonRepository &repository)
        : m_repository(repository)
    {
        ObjectMutexLocker locker(repository.mutex());
        if (!repository.m_connection || !repository.m_interpreter || !Py_IsInitialized())
            return;
        m_connection = repository.m_connection;
        m_state = repository.threadState();
        ++repository.m_calls;
    }

    // The last call to return carries out an end that repoDisconnect had to put off. That takes
    // the interpreter lock, so a Call is declared before the Entered that uses it and is destroyed
    // after it.
    ~Call()
    {
        if (!m_state)
            return;
        ObjectMutexLocker locker(m_repository.mutex());
        if (--m_repository.m_calls == 0 && m_repository.m_endPending)
            m_repository.endInterpreter();
    }

    bool isConnected() const { return m_state != nullptr; }
    PyObject *connection() const { return m_connection; }
    PyThreadState *state() const { return m_state; }

private:
    PythonRepository &m_repository;
    PyObject *m_connection = nullptr;
    PyThreadState *m_state = nullptr;
};

namespace {

// The lock and the repository's thread state for the scope, with a
// watchdog over the module.
class Entered
{
public:
    explicit Entered(PyThreadState *state)
        : m_state(state)
    {
        // The watchdog starts after the lock is won, so time spent waiting for other Python code
        // does not count against the module.
        PyEval_AcquireThread(m_state);
        m_watchdog.reset(new Watchdog(m_state->interp, PythonRepository::callTimeout()));
    }

    ~Entered()
    {
        // The order matters: the watchdog is told to stop while the lock is held, then the lock is
        // released, then the thread is joined. Joining first would hang when the watchdog is
        // itself waiting for the interpreter lock.
        m_watchdog->finishLocked();
        PyEval_ReleaseThread(m_state);
        m_watchdog->join();
    }

    bool timedOut() const { return m_watchdog->fired(); }

private:
    PyThreadState *m_state;
    std::unique_ptr<Watchdog> m_watchdog;
};

} // namespace

PythonRepository::PythonRepository(Resource *owningResource)
    : ResourceProvider(owningResource)
{
    connect(this, &ResourceProvider::configurationChanged, this, &PythonRepository::moduleNameChanged);
}

PythonRepository::PythonRepository(const PythonRepository &other, Resource *owningResource)
    : ResourceProvider(other, owningResource)
{
    connect(this, &ResourceProvider::configurationChanged, this, &PythonRepository::moduleNameChanged);
    // The module name is read again from the copied configuration. The copy takes over no
    // connection and has to call repoConnect itself.
    applyConfiguration();
}

PythonRepository::~PythonRepository()
{
    repoDisable();
}

Asset *PythonRepository::clone(Resource *owningResource) const
{
    ObjectMutexLocker locker(mutex());
    return new PythonRepository(*this, owningResource);
}

// Each folder below site-packages/Brookhold counts as a module that comes with the program: a
// folder "Sample" is listed as "Brookhold.Sample".
QStringList PythonRepository::knownModules()
{
    const QDir folder(Python::ModulePath() + QStringLiteral("/Resources/site-packages/Brookhold"));
    QStringList modules;
    for (const QString &name : folder.entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name))
        modules << QStringLiteral("Brookhold.") + name;
    return modules;
}

QStringList PythonRepository::userEnabledModules()
{
    return QSettings().value(QStringLiteral("Brookhold/PythonRepository/enabledModules")).toStringList();
}

void PythonRepository::enableModule(const QString &moduleName)
{
    QSettings settings;
    QStringList modules = settings.value(QStringLiteral("Brookhold/PythonRepository/enabledModules")).toStringList();
    if (!modules.contains(moduleName))
        modules << moduleName;
    settings.setValue(QStringLiteral("Brookhold/PythonRepository/enabledModules"), modules);
}

// Applies to calls that start afterwards; a watchdog already running keeps the time it was given.
void PythonRepository::setCallTimeout(int milliseconds)
{
    s_callTimeout = milliseconds;
}

int PythonRepository::callTimeout()
{
    return s_callTimeout;
}

// The name needs the right form and a place in one of the two lists. "Sample.tools" passes the
// pattern, while "../tools" and "a..b" do not. Both queryForConfigurationKeys and repoConnect ask
// here before they import anything by name.
bool PythonRepository::isModuleAllowed(const QString &name)
{
    // A dotted name only: nothing a definition names reaches past the path.
    static const QRegularExpression dotted(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*$"));
    if (!dotted.match(name).hasMatch())
        return false;
    return knownModules().contains(name) || userEnabledModules().contains(name);
}

QString PythonRepository::moduleName() const
{
    ObjectMutexLocker locker(mutex());
    const QString name = m_moduleName;
    return name;
}

// The module name is stored as the "path" configuration key. As another module may know other
// keys, the configuration is cleaned for the new name before it is set. An unchanged name returns
// true without asking the module.
bool PythonRepository::setModuleName(const QString &name)
{
    PYREPO_LOG(TRACE, "setModuleName", "( " << name << " )");
    ObjectMutexLocker locker(mutex());
    ConfigurationMap copy = configuration();
    if (copy.value(QStringLiteral("path")) == name)
        return true;
    copy.insert(QStringLiteral("path"), name);
    // Cleaning may run module code and wait for the interpreter lock, so this lock is let go and
    // the work goes on with a copy.
    locker.unlock();
    cleanupConfiguration(copy, true);
    return setConfiguration(copy, true);
}

// Resources of a module have no local path, so this and findResourceByPath claim none.
QString PythonRepository::getStringIdForPath(const QString &)
{
    return QString();
}

ResourceSP PythonRepository::findResourceByPath(const QString &)
{
    return ResourceSP();
}

// Looks for the words anywhere in the key and ignores case: "dbPassword" matches through "passw",
// and both "apiKey" and "api_key" match. loadRepository and saveRepository both rely on it, so a
// narrower pattern would leave stored values unread.
bool PythonRepository::isSecretKey(const QString &key)
{
    static const QRegularExpression secret(QStringLiteral("user|login|passw|secret|token|credential|api_?key"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(key).hasMatch();
}

QString PythonRepository::secretsKey() const
{
    const QString id = stringIdentifier();
    return id.isEmpty() ? name() : id;
}

// Puts back the values that saveRepository moved to the private file. A value given in json wins,
// because just missing or empty ones are filled, and a stored key that does not look like a secret
// is ignored, so that file cannot change the module name.
bool PythonRepository::loadRepository(const QJsonObject &json)
{
    QJsonObject filled = json;
    const QJsonObject secrets = readSecrets();
    QString id = json.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        id = json.value(QStringLiteral("name")).toString();
    const QJsonObject own = secrets.value(id).toObject();
    for (auto it = own.constBegin(); it != own.constEnd(); ++it) {
        if (isSecretKey(it.key()) && filled.value(it.key()).toString().isEmpty())
            filled.insert(it.key(), it.value());
    }
    return ResourceProvider::loadRepository(filled);
}

// Moves non-empty secrets from json to the private file and leaves empty strings in their place.
// The caller's json, which Manager::save writes to the settings, thus keeps the keys but not the
// values.
bool PythonRepository::saveRepository(QJsonObject &json)
{
    if (!ResourceProvider::saveRepository(json))
        return false;
    QJsonObject own;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (isSecretKey(it.key()) && it.value().isString() && !it.value().toString().isEmpty()) {
            own.insert(it.key(), it.value());
            it.value() = QString();
        }
    }
    QJsonObject secrets = readSecrets();
    const QString id = json.value(QStringLiteral("id")).toString();
    // Without secrets now or before, the private file is left untouched.
    if (own.isEmpty() && !secrets.contains(id))
        return true;
    // Secrets that were emptied lose their stored entry, otherwise the next load would bring them
    // back.
    if (own.isEmpty())
        secrets.remove(id);
    else
        secrets.insert(id, own);
    if (!writeSecrets(secrets)) {
        PYREPO_LOG(ERROR, "saveRepository", "(): cannot write the secrets file");
        return false;
    }
    return true;
}

// Checks the leaf and each folder segment before anything is created, so a refused identifier
// leaves no folders behind. Existing or new folders then lead to the parent under which the
// resource is made.
ResourceSP PythonRepository::addResource(const QString &stringIdentifier, int resourceType)
{
    Resource *owner = owningResource();
    if (!owner || !isPlainStringIdentifier(getLeafResourceStringIdentifier(stringIdentifier)))
        return ResourceSP();
    const QString folderPart = getParentResourceStringIdentifier(stringIdentifier);
    ResourceSP parent(owner);
    if (!folderPart.isEmpty()) {
        for (const QString &segment : folderPart.split(QLatin1Char('/'))) {
            if (!isPlainStringIdentifier(segment))
                return ResourceSP();
        }
        parent = owner->createSubDirectory(folderPart, false);
    }
    if (!parent)
        return ResourceSP();
    const QString leaf = getLeafResourceStringIdentifier(stringIdentifier);
    return ResourceTypeInfo::createResource(ObjectSP(parent.data()), resourceType, nullptr, leaf, false, false, -1,
                                            false);
}

// Python wants a separate thread state for each thread that enters an interpreter. The thread that
// created the interpreter uses m_interpreter, and another gets a state on its first call, kept in
// m_otherStates until endInterpreter. The caller holds the mutex and has made sure that
// m_interpreter is set.
PyThreadState *PythonRepository::threadState()
{
    const Qt::HANDLE thread = QThread::currentThreadId();
    if (thread == m_interpreterThread)
        return m_interpreter;
    // A reference into the map, so the new state is stored by the assignment below.
    PyThreadState *&state = m_otherStates[thread];
    if (!state)
        state = PyThreadState_New(m_interpreter->interp);
    return state;
}

// Needs the interpreter lock. Returns a new reference that the caller releases, or null when the
// function is absent, not callable or raised an exception; the error has then been printed and
// cleared. A TimeoutError that the module lets through ends as null too. The arguments stay the
// caller's, and null stands for none.
PyObject *PythonRepository::callPyFunctionByName(PyObject *object, const char *name, PyObject *arguments)
{
    PyObject *function = PyObject_GetAttrString(object, name);
    if (!function) {
        printPythonError();
        // Reads m_moduleName directly. moduleName() would take the repository mutex under the
        // interpreter lock, against the order in which repoConnect and endInterpreter take them.
        PYREPO_LOG(ERROR, "callPyFunctionByName",
                   "(): '" << name << "' function not found in object of type " << Py_TYPE(object)->tp_name
                           << " in module " << m_moduleName);
        return nullptr;
    }
    if (!PyCallable_Check(function)) {
        PYREPO_LOG(ERROR, "callPyFunctionByName",
                   "(): '" << name << "' is not a function in object of type " << Py_TYPE(object)->tp_name
                           << " in module " << m_moduleName);
        Py_DECREF(function);
        return nullptr;
    }
    PyObject *result = PyObject_CallObject(function, arguments);
    printPythonError();
    Py_DECREF(function);
    return result;
}

QStringList PythonRepository::keysOfModule(PyObject *module)
{
    QStringList keys;
    PyObject *result = callPyFunctionByName(module, "getConfigurationKeys", nullptr);
    if (!result)
        return keys;
    if (!PyList_Check(result) && !PyTuple_Check(result)) {
        PYREPO_LOG(ERROR, "queryForConfigurationKeys",
                   "(): getConfigurationKeys of " << m_moduleName << " did not return a list but "
                                                  << Py_TYPE(result)->tp_name);
    } else if (PySequence_Size(result) > kMaxConfigurationKeys) {
        PYREPO_LOG(ERROR, "queryForConfigurationKeys",
                   "(): getConfigurationKeys of " << m_moduleName << " returned more than " << kMaxConfigurationKeys
                                                  << " keys");
    } else {
        const Py_ssize_t count = PySequence_Size(result);
        for (Py_ssize_t i = 0; i < count; ++i) {
            PyObject *item = PySequence_GetItem(result, i);
            if (item && PyUnicode_Check(item)) {
                const QString key = textOf(item);
                // Empty, overlong and repeated keys are dropped without a message, and the order
                // of the module is kept.
                if (!key.isEmpty() && key.size() <= kMaxKeyLength && !keys.contains(key))
                    keys << key;
            } else {
                PYREPO_LOG(ERROR, "queryForConfigurationKeys",
                           "(): a configuration key of " << m_moduleName << " is not a str");
            }
            Py_XDECREF(item);
        }
    }
    Py_DECREF(result);
    return keys;
}

// Asks a module for its keys in one of three ways: directly when it is the connected one and the
// caller holds the interpreter lock, in its own interpreter when the lock must still be taken, or
// in a temporary interpreter for another allowed module. With acquireLock false the caller already
// holds the interpreter lock, as repoConnect does. The result is never empty, since "path" is put
// in front.
QStringList PythonRepository::queryForConfigurationKeys(const QString &moduleName, bool acquireLock)
{
    QStringList keys;
    ObjectMutexLocker locker(mutex());
    const bool own = m_module && moduleName == m_moduleName;
    if (own && !acquireLock) {
        keys = keysOfModule(m_module);
    } else if (own) {
        // The connected module answers in its own interpreter.
        PyObject *module = m_module;
        PyThreadState *state = threadState();
        // Counted by hand, because Call demands a connection and this needs just the module. The
        // count keeps the interpreter from being ended while the module answers.
        ++m_calls;
        locker.unlock();
        {
            Entered entered(state);
            keys = keysOfModule(module);
        }
        locker.relock();
        if (--m_calls == 0 && m_endPending)
            endInterpreter();
    } else if (isModuleAllowed(moduleName)) {
        // Nothing below uses the repository's members through this lock, and the module's import
        // may take long.
        locker.unlock();
        PyThreadState *entry = Python::MainInterpreterThreadState();
        if (!entry) {
            PYREPO_LOG(ERROR, "queryForConfigurationKeys", "(): cannot create Python interpreter");
        } else {
            if (acquireLock)
                PyEval_AcquireThread(entry);
            // Py_NewInterpreter makes its own state the current one, and Py_EndInterpreter leaves
            // none. The former state is remembered here so that it can be put back in either case.
            PyThreadState *previous = PyThreadState_Get();
            PyThreadState *temporary = Py_NewInterpreter();
            if (!temporary) {
                printPythonError();
                PYREPO_LOG(ERROR, "queryForConfigurationKeys", "(): cannot create Python interpreter");
                PyThreadState_Swap(previous);
            } else {
                Python::InitModules();
                PyErr_Clear();
                PyObject *module = PyImport_ImportModule(moduleName.toLocal8Bit().constData());
                if (!module) {
                    printPythonError();
                    PYREPO_LOG(ERROR, "queryForConfigurationKeys", "(): cannot import module " << moduleName);
                } else {
                    keys = keysOfModule(module);
                    Py_DECREF(module);
                }
                Py_EndInterpreter(temporary);
                PyThreadState_Swap(previous);
            }
            if (acquireLock)
                PyEval_ReleaseThread(entry);
        }
    } else {
        PYREPO_LOG(ERROR, "queryForConfigurationKeys",
                   "(): module " << moduleName << " is neither a known module nor enabled by the user");
    }
    // Taken out before it is put in front, so "path" appears once even if the module names it as
    // well.
    keys.removeAll(QStringLiteral("path"));
    keys.prepend(QStringLiteral("path"));
    return keys;
}

// Brings the configuration in line with the module's keys and tells whether that changed it. With
// the keys "path" and "host", a map of path and an unknown "old" loses "old" and gains an empty
// "host". Built-in keys stay. When the module cannot be asked, "path" is its one known key, so
// just that and the built-in ones are left.
bool PythonRepository::cleanupConfiguration(QMap<QString, QString> &configuration, bool acquireLock)
{
    const QStringList keys = queryForConfigurationKeys(configuration.value(QStringLiteral("path")), acquireLock);
    QMap<QString, QString> cleaned;
    bool changed = false;
    for (auto it = configuration.constBegin(); it != configuration.constEnd(); ++it) {
        if (keys.contains(it.key()) || kBuildInConfigurationKeys.contains(it.key()))
            cleaned.insert(it.key(), it.value());
        else
            changed = true;
    }
    for (const QString &key : keys) {
        if (!cleaned.contains(key)) {
            cleaned.insert(key, QString());
            changed = true;
        }
    }
    if (changed)
        configuration = cleaned;
    return changed;
}

// Copies the module name out of the configuration. This has to happen before repoConnect, which
// refuses an empty name.
bool PythonRepository::applyConfiguration()
{
    PYREPO_LOG(TRACE, "applyConfiguration", "()");
    ObjectMutexLocker locker(mutex());
    m_moduleName = configuration().value(QStringLiteral("path"));
    if (m_moduleName.isEmpty()) {
        PYREPO_LOG(ERROR, "applyConfiguration", "(): expected non-empty 'path' configuration key");
        return false;
    }
    return true;
}

// Creates the sub-interpreter, imports the module and calls its connect function with this
// repository and the configuration. Success leaves the interpreter in place for later calls, while
// failure takes it down again, so m_interpreter, m_module and m_connection are then null. With a
// connection already there the work is skipped and the result is true.
bool PythonRepository::repoConnect()
{
    PYREPO_LOG(TRACE, "repoConnect", "()");
    ObjectMutexLocker locker(mutex());
    if (m_moduleName.isEmpty()) {
        PYREPO_LOG(ERROR, "repoConnect", "(): cannot connect - plugin module name is empty");
        return false;
    }
    // While this status lasts, createAsset returns at once, so resources the module makes inside
    // connect are not handed back to it.
    setStatus(Status_Connecting);
    if (!m_interpreter && !m_endPending) {
        const QString name = m_moduleName;
        if (!isModuleAllowed(name)) {
            // A definition alone never runs code: the module must come with
            // the program or be one the user enabled.
            PYREPO_LOG(ERROR, "repoConnect",
                       "(): module " << name << " is neither a known module nor enabled by the user");
        } else if (PyThreadState *entry = Python::MainInterpreterThreadState()) {
            PyEval_AcquireThread(entry);
            PyThreadState *state = Py_NewInterpreter();
            if (!state) {
                printPythonError();
                PYREPO_LOG(ERROR, "repoConnect", "(): cannot create Python interpreter");
                PyThreadState_Swap(entry);
            } else {
                // Recorded before the import, so that threadState finds this state for the current
                // thread from here on.
                m_interpreter = state;
                m_interpreterThread = QThread::currentThreadId();
                Python::InitModules();
                PyErr_Clear();
                m_module = PyImport_ImportModule(name.toLocal8Bit().constData());
                if (!m_module) {
                    printPythonError();
                    PYREPO_LOG(ERROR, "repoConnect", "(): cannot import module " << name);
                } else {
                    // The lock is held and the module is the connected one, so its keys are read
                    // directly. The configuration is fetched again below, because setConfiguration
                    // may have replaced it.
                    ConfigurationMap copy = configuration();
                    if (cleanupConfiguration(copy, false))
                        setConfiguration(copy, true);
                    PyObject *dictionary = PyDict_New();
                    const ConfigurationMap stored = configuration();
                    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
                        PyObject *key = newStr(it.key());
                        PyObject *value = newStr(it.value());
                        PyDict_SetItem(dictionary, key, value);
                        // PyDict_SetItem takes references of its own, so these two are given back.
                        Py_XDECREF(key);
                        Py_XDECREF(value);
                    }
                    PyObject *arguments = PyTuple_New(2);
                    // PyTuple_SET_ITEM takes over both references, so releasing the tuple later
                    // also releases the dictionary.
                    PyTuple_SET_ITEM(arguments, 0, wrapped(this));
                    PyTuple_SET_ITEM(arguments, 1, dictionary);
                    PyObject *result = nullptr;
                    {
                        // A bare Watchdog instead of Entered, as this thread already holds the
                        // interpreter lock and Entered would try to take it again.
                        Watchdog watchdog(state->interp, callTimeout());
                        result = callPyFunctionByName(m_module, "connect", arguments);
                        watchdog.finishLocked();
                        PyErr_Clear();
                        // The watchdog needs the lock to end.
                        PyThreadState *held = PyEval_SaveThread();
                        watchdog.join();
                        PyEval_RestoreThread(held);
                    }
                    Py_DECREF(arguments);
                    // A str is the module's error message and a null result an exception already
                    // printed. Another object becomes the connection on which the later calls look
                    // up their methods.
                    if (result && PyUnicode_Check(result)) {
                        PYREPO_LOG(ERROR, "repoConnect",
                                   "(): error connecting to Python repository " << name << "\n"
                                                                                << textOf(result));
                        Py_CLEAR(result);
                    }
                    m_connection = result;
                }
                if (m_connection) {
                    // The sub-interpreter stays, detached from this thread.
                    PyEval_ReleaseThread(m_interpreter);
                } else {
                    // Python objects go before their interpreter does. Py_EndInterpreter then
                    // leaves no current state although the lock is still held, so the main state
                    // is put back in order to release it.
                    Py_CLEAR(m_module);
                    Py_EndInterpreter(m_interpreter);
                    m_interpreter = nullptr;
                    m_interpreterThread = nullptr;
                    PyThreadState_Swap(entry);
                    PyEval_ReleaseThread(entry);
                }
                // The lock has been released on both ways through, so the release below must be
                // skipped. It is meant for the case in which no interpreter could be created.
                entry = nullptr;
            }
            if (entry)
                PyEval_ReleaseThread(entry);
        } else {
            PYREPO_LOG(ERROR, "repoConnect", "(): cannot create Python interpreter");
        }
    }
    const bool connected = m_connection != nullptr;
    setStatus(connected ? Status_Connected : Status_Disconnected);
    return connected;
}

void PythonRepository::endInterpreter()
{
    // Called with the mutex held and no call under way.
    m_endPending = false;
    if (!m_interpreter)
        return;
    if (!Py_IsInitialized()) {
        // The interpreters ended with the program's Python.
        m_connection = nullptr;
        m_module = nullptr;
        m_interpreter = nullptr;
        m_interpreterThread = nullptr;
        m_otherStates.clear();
        return;
    }
    // This may be another thread than the one that connected, in which case it enters with a state
    // of its own.
    PyThreadState *own = threadState();
    PyEval_AcquireThread(own);
    Py_CLEAR(m_connection);
    Py_CLEAR(m_module);
    // Py_EndInterpreter accepts no thread state besides the current one, so the others are deleted
    // first. If thread A connected, B and C made calls and B ends the interpreter, the list
    // becomes the states of C and A, and B's own is the one passed on.
    QList<PyThreadState *> others = m_otherStates.values();
    if (m_interpreterThread != QThread::currentThreadId())
        others.append(m_interpreter);
    others.removeAll(own);
    m_otherStates.clear();
    for (PyThreadState *state : others) {
        PyThreadState_Clear(state);
        PyThreadState_Delete(state);
    }
    Py_EndInterpreter(own);
    m_interpreter = nullptr;
    m_interpreterThread = nullptr;
    // No state is current after the interpreter has ended, yet the lock is held; it is released
    // through the main interpreter's state.
    PyThreadState *entry = Python::MainInterpreterThreadState();
    PyThreadState_Swap(entry);
    PyEval_ReleaseThread(entry);
}

// Lets the module's disconnect function run and then ends the interpreter, at once or when the
// last call returns. The status becomes disconnected either way. Without a connection it does
// nothing.
void PythonRepository::repoDisconnect()
{
    PYREPO_LOG(TRACE, "repoDisconnect", "()");
    ObjectMutexLocker locker(mutex());
    if (status() != Status_Connected || !m_connection)
        return;
    if (!Py_IsInitialized()) {
        endInterpreter();
        setStatus(Status_Disconnected);
        return;
    }
    PyObject *connection = m_connection;
    PyThreadState *state = threadState();
    // Raised for the module's own disconnect, so that another call finishing meanwhile does not
    // see zero and end the interpreter.
    ++m_calls;
    locker.unlock();
    {
        Entered entered(state);
        PyObject *result = callPyFunctionByName(connection, "disconnect", nullptr);
        Py_XDECREF(result);
        PyErr_Clear();
    }
    locker.relock();
    --m_calls;
    // A call still under way keeps the interpreter until it returns.
    m_endPending = true;
    if (m_calls == 0)
        endInterpreter();
    setStatus(Status_Disconnected);
}

// Disconnects and then empties the owning resource, since the children came from the module. The
// destructor calls it too, and a repository that is already disabled and has no connection returns
// early.
bool PythonRepository::repoDisable()
{
    PYREPO_LOG(TRACE, "repoDisable", "()");
    ObjectMutexLocker locker(mutex());
    if (status() == Status_Disabled && !m_connection)
        return true;
    repoDisconnect();
    setStatus(Status_Disabled);
    if (Resource *owner = owningResource()) {
        // Removing children and emitting can call back into this repository, so this method's lock
        // is released first.
        locker.unlock();
        owner->removeChildren();
        emit resourcesChanged();
    }
    return true;
}

// Asks the module for the asset of a resource. A returned str becomes the error text and gives -1,
// as does a missing result; a wrapped Asset is put into asset.
AssetLoader::EErrors PythonRepository::loadAsset(Resource &resource, AssetSP &asset, QString &error, bool interactive,
                                                 IProgressListener *)
{
    Call call(*this);
    if (!call.isConnected()) {
        error = tr("Cannot load asset - not connected to %1").arg(moduleName());
        PYREPO_LOG(ERROR, "loadAsset", "(): " << error);
        return AssetLoader::EErrors(-1);
    }
    AssetLoader::EErrors code = AssetLoader::Success;
    bool timedOut = false;
    {
        Entered entered(call.state());
        PyObject *arguments = PyTuple_New(2);
        PyTuple_SET_ITEM(arguments, 0, wrapped(&resource));
        PyTuple_SET_ITEM(arguments, 1, PyLong_FromLong(interactive ? 1 : 0));
        PyObject *result = callPyFunctionByName(call.connection(), "loadAsset", arguments);
        if (!result) {
            code = AssetLoader::EErrors(-1);
        } else if (PyUnicode_Check(result)) {
            error = textOf(result);
            code = AssetLoader::EErrors(-1);
        } else if (auto *loaded = qobject_cast<Asset *>(Python::PyObject_ToQObject(result))) {
            // The counted pointer is taken before result is released, so the asset does not depend
            // on the Python wrapper staying alive.
            asset = AssetSP(loaded);
        }
        Py_XDECREF(result);
        Py_DECREF(arguments);
        // Has to be read inside the scope, as the watchdog ends with it.
        timedOut = entered.timedOut();
    }
    if (timedOut) {
        // Built after the interpreter lock has been released, because moduleName() takes the
        // repository mutex. It replaces the error text, if there was one.
        error = tr("Loading from %1 took too long").arg(moduleName());
        PYREPO_LOG(ERROR, "loadAsset", "(): " << error);
    }
    return code;
}

// Works like loadAsset, except that the module may answer with a number, which is passed on as the
// error code. A str gives its text and -1.
AssetLoader::EErrors PythonRepository::saveAsset(Resource &resource, QString &error, bool interactive,
                                                 IProgressListener *)
{
    Call call(*this);
    if (!call.isConnected()) {
        error = tr("Cannot save asset - not connected to %1").arg(moduleName());
        PYREPO_LOG(ERROR, "saveAsset", "(): " << error);
        return AssetLoader::EErrors(-1);
    }
    int code = 0;
    bool timedOut = false;
    {
        Entered entered(call.state());
        PyObject *arguments = PyTuple_New(2);
        PyTuple_SET_ITEM(arguments, 0, wrapped(&resource));
        PyTuple_SET_ITEM(arguments, 1, PyLong_FromLong(interactive ? 1 : 0));
        PyObject *result = callPyFunctionByName(call.connection(), "saveAsset", arguments);
        if (!result) {
            code = -1;
        } else if (PyLong_Check(result)) {
            int overflow = 0;
            const long value = PyLong_AsLongAndOverflow(result, &overflow);
            // Numbers that do not fit an int become -1 instead of being cut: 3 stays 3, while
            // 5000000000 gives -1, through the overflow flag where long has 32 bits and through
            // the comparison where it has 64.
            code = overflow || value < INT_MIN || value > INT_MAX ? -1 : int(value);
            PyErr_Clear();
        } else if (PyUnicode_Check(result)) {
            error = textOf(result);
            code = -1;
        }
        Py_XDECREF(result);
        Py_DECREF(arguments);
        timedOut = entered.timedOut();
    }
    if (timedOut) {
        error = tr("Saving to %1 took too long").arg(moduleName());
        PYREPO_LOG(ERROR, "saveAsset", "(): " << error);
    }
    return AssetLoader::EErrors(code);
}

// Tells the module about a new resource. There is no return value for the caller, so a str from
// the module is logged as the reason for a failure.
void PythonRepository::createAsset(Resource &resource)
{
    if (status() == Status_Connecting)
        return;
    Call call(*this);
    if (!call.isConnected()) {
        PYREPO_LOG(ERROR, "createAsset", "(): cannot create asset - not connected to " << moduleName());
        return;
    }
    QString message;
    {
        Entered entered(call.state());
        PyObject *arguments = PyTuple_New(1);
        PyTuple_SET_ITEM(arguments, 0, wrapped(&resource));
        PyObject *result = callPyFunctionByName(call.connection(), "createAsset", arguments);
        if (result && PyUnicode_Check(result))
            message = textOf(result);
        Py_XDECREF(result);
        Py_DECREF(arguments);
    }
    // Logged once the interpreter lock is free. A null message means that the module returned no
    // text.
    if (!message.isNull())
        PYREPO_LOG(ERROR, "createAsset", "(): cannot create asset - " << message);
}

// The counterpart of createAsset, with the same handling of a str result, but it does not look at
// the connecting status.
void PythonRepository::removeAsset(Resource &resource)
{
    Call call(*this);
    if (!call.isConnected()) {
        PYREPO_LOG(ERROR, "removeAsset", "(): cannot remove asset - not connected to " << moduleName());
        return;
    }
    QString message;
    {
        Entered entered(call.state());
        PyObject *arguments = PyTuple_New(1);
        PyTuple_SET_ITEM(arguments, 0, wrapped(&resource));
        PyObject *result = callPyFunctionByName(call.connection(), "removeAsset", arguments);
        if (result && PyUnicode_Check(result))
            message = textOf(result);
        Py_XDECREF(result);
        Py_DECREF(arguments);
    }
    if (!message.isNull())
        PYREPO_LOG(ERROR, "removeAsset", "(): cannot remove asset - " << message);
}

// Passes the repository's identifier as a str, not a wrapped resource, so the module gets nothing
// that refers to the removed children themselves.
void PythonRepository::commitChildRemovals(const QString &repositoryStringId)
{
    Call call(*this);
    if (!call.isConnected()) {
        PYREPO_LOG(ERROR, "commitChildRemovals", "(): cannot commit removals - not connected to " << moduleName());
        return;
    }
    QString message;
    {
        Entered entered(call.state());
        PyObject *arguments = PyTuple_New(1);
        PyTuple_SET_ITEM(arguments, 0, newStr(repositoryStringId));
        PyObject *result = callPyFunctionByName(call.connection(), "commitChildRemovals", arguments);
        if (result && PyUnicode_Check(result))
            message = textOf(result);
        Py_XDECREF(result);
        Py_DECREF(arguments);
    }
    if (!message.isNull())
        PYREPO_LOG(ERROR, "commitChildRemovals", "(): cannot commit removals - " << message);
}

} // namespace Brookhold
} // namespace Hueloom
