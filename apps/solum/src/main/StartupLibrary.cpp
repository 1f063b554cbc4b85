/*
 * Brings the library's singletons, Python, resource types and effects up in a fixed order and
 * takes them down again. A program first calls prepareProcess() and configureLogging(), then, with
 * its application object made, setApplicationNames() and createGLContext(), and last start() and,
 * after its event loop, shutDown(). start() and shutDown() share one ProgramParts, whose hooks let
 * the program slip its own objects in between the library's. The state lives in the singletons,
 * which inventory() looks at without changing them.
 */
#include "python/base/PythonHeaders.h"

#include "StartupLibrary.h"

#include "base/AsyncJobManager.h"
#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "io/slx/XMLEffectReader.h"
#include "model/MetaTypes.h"
#include "model/base/HueloomManager.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/ThumbnailProvider.h"
#include "model/brookhold/Variant.h"
#include "model/canvas/obconsolidator.h"
#include "model/canvas/obtransform.h"
#include "model/slx/EffectRegistry.h"
#include "python/base/PythonEmbedding.h"
#include "python/utils/PythonInterpreter.h"
#include "renderer/canvas/obexporter.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/MipmapProvider.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"
#include "renderer/opengl/TextureManager.h"

#include <Library.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>

#include <log4cplus/configurator.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Hueloom {
namespace Startup {

const char *const kOrganisationName = "The Oberline";
const char *const kOrganisationDomain = "com.theoberline";
const char *const kApplicationName = "Hueloom";

// The logger is looked up at the first call and kept. It is a handle to a shared logger, so a
// configuration applied later still governs it.
log4cplus::Logger mainLogger()
{
    static const log4cplus::Logger logger = log4cplus::Logger::getInstance("main");
    return logger;
}

void trace(const char *verb, const char *name)
{
    const log4cplus::Logger logger = mainLogger();
    if (logger.isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
        LOG4CPLUS_DEBUG(logger, verb << " " << name);
}

namespace {

// An empty std::function throws std::bad_function_call when called, so this test makes each hook
// optional: run() in Startup.cpp leaves afterCanvasSingletons unset and start() passes over it.
void call(const std::function<void()> &part)
{
    if (part)
        part();
}

// The built-in effects, then those beside the program.
void loadEffects()
{
    // applicationDirPath() needs the application object, so this can't move to prepareProcess(),
    // which runs before there is one.
    const QStringList folders
        = {QStringLiteral(":/Effects"), QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/Effects")};
    for (const QString &folder : folders)
        Solum::XMLEffectReader::readFolder(folder, QStringList(QStringLiteral("*.sfx")));
}

// A null InstancePtr() counts as not created, so the list can also be taken before start() or
// after shutDown().
template <typename T>
void listSingleton(QStringList &entries, const char *name)
{
    if (T::InstancePtr())
        entries << QString::fromLatin1(name);
}

} // namespace

// Has to run before any other thread starts. A value the user has set for the variable, even an
// empty one, is kept.
void prepareProcess()
{
    // The environment is written here, before any thread runs: a write races
    // with getenv on every other thread (the image decoders, the GL driver)
    // and can leave one reading a freed table. The windows' shared scripts
    // read their text files beside them (qrc or the qml folder) with
    // XMLHttpRequest; this keeps that allowed without the warning.
    if (!qEnvironmentVariableIsSet("QML_XHR_ALLOW_FILE_READ"))
        qputenv("QML_XHR_ALLOW_FILE_READ", "1");
    registerMetaTypes();
    // Model classes that scripts reach and only the windows' QML types named.
    qRegisterMetaType<Brookhold::Variant *>("Hueloom::Brookhold::Variant*");
    // The registered name is spelled in full, because inventory() keeps only names that begin with
    // "Hueloom::".
    qRegisterMetaType<Canvas::LocalTransform *>("Hueloom::Canvas::LocalTransform*");
    qRegisterMetaType<Canvas::WorldTransform *>("Hueloom::Canvas::WorldTransform*");
    qRegisterMetaType<Python::Utils::PythonInterpreter *>("Hueloom::Python::Utils::PythonInterpreter*");
}

// Gives the folder the program was called from, without resolving a symbolic link. A relative path
// is taken from the current folder: "bin/solum" called in /opt gives /opt/bin. So it must run
// before main() moves to the documents folder.
std::string calledFolder(const char *argv0)
{
    const QString called = QString::fromUtf8(argv0 ? argv0 : "");
    QString folder = QFileInfo(called).absolutePath();
    // A bare name was found through PATH and says nothing of its folder; absolutePath() would give
    // the current one. The executable's own path is used instead.
    if (!called.contains(QLatin1Char('/')))
        folder = QFileInfo(Oberline::UI::ApplicationFilePath(argv0)).absolutePath();
    return QFile::encodeName(QDir(folder).absolutePath()).toStdString();
}

// A logger.properties in the called folder replaces the built-in configuration as a whole; the two
// are not merged. The built-in text is used when there is no such file, or when the name belongs
// to a folder.
void configureLogging(const char *argv0, const std::string &builtInConfiguration)
{
    const std::string folder = calledFolder(argv0);
    const QString path = QFile::decodeName(folder.c_str()) + QStringLiteral("/") + QStringLiteral("logger.properties");
    const QFileInfo file(path);
    if (file.isFile()) {
        log4cplus::PropertyConfigurator::doConfigure(QFile::encodeName(path).toStdString(),
                                                     log4cplus::Logger::getDefaultHierarchy(), 0);
    } else {
        std::istringstream stream(builtInConfiguration);
        log4cplus::PropertyConfigurator configurator(stream, log4cplus::Logger::getDefaultHierarchy(), 0);
        configurator.configure();
    }
}

// A default-constructed QSettings finds its file by these names, so they are set before
// prepareApplication() opens one. Changing a name makes the program look for its settings
// elsewhere.
void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(kOrganisationDomain));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
}

// Returns false without OpenGL support, leaving the provider created; start() must then not be
// called.
bool createGLContext(int programWorkerContexts)
{
    create<OpenGL::ContextProvider>("OpenGL::ContextProvider");
    // Those of the asynchronous jobs, the mipmap builder and the thumbnail
    // loader that start() creates, made while the GUI thread makes its own.
    constexpr int kLibraryWorkerContexts = 3;
    // main() passes 1 for its preloader, so 3 + 1 = 4 contexts are asked for. A further library
    // thread with its own context has to be counted in the constant.
    OpenGL::ContextProvider::Instance().prepareContexts(kLibraryWorkerContexts + programWorkerContexts);
    OpenGL::ContextProvider::Instance().createContext(nullptr);
    bool supported = false;
    {
        // The functions are asked for with a context current, and the inner block gives it up
        // again before the prepared ones are discarded.
        const OpenGL::ScopedGLContext context;
        supported = OpenGL::glFunctions() != nullptr;
    }
    // The program ends soon: no helper may still be making a context then.
    if (!supported)
        OpenGL::ContextProvider::Instance().discardPreparedContexts();
    return supported;
}

// Needs the application object and a createGLContext() that returned true.
void start(const ProgramParts &parts)
{
    create<Settings>("Hueloom::Settings");
    create<PerfCounterManager>("Hueloom::PerfCounterManager");
    registerSharedPerfCounters();
    create<HueloomManager>("Hueloom::HueloomManager");
    create<AsyncJobManager>("Hueloom::AsyncJobManager");
    create<MemoryManager>("Hueloom::MemoryManager");
    create<OpenGL::TextureManager>("OpenGL::TextureManager");
    call(parts.afterCoreSingletons);
    create<OpenGL::MipmapProvider>("OpenGL::MipmapProvider");
    create<Canvas::Export::Exporter>("Hueloom::Canvas::Export::Exporter");
    create<Canvas::Consolidator>("Hueloom::Canvas::Consolidator");
    call(parts.afterCanvasSingletons);
    trace("Registering", "the built-in resource types");
    // The built-in types, and what the program adds to them in the hook, are in place before the
    // manager is created and load() runs.
    Brookhold::ResourceTypeInfo::registerBuiltInResourceTypes();
    call(parts.afterResourceTypes);
    create<Brookhold::Manager>("Hueloom::Brookhold::Manager");
    create<Brookhold::ThumbnailProvider>("Hueloom::Brookhold::ThumbnailProvider");
    trace("Starting", "Python");
    // Python works out its module search path while it initialises, so the folder is given first.
    Python::SetModulePath(QCoreApplication::applicationDirPath());
    Python::InitPython();
    Brookhold::Manager::Instance().load();
    // Runs before loadEffects(), so a hook here can't count on the effects read there.
    call(parts.afterRepositories);
    trace("Loading", "the effects");
    loadEffects();
    OpenGL::initTextureInspector();
    Settings::Instance().initializeResources();
}

void shutDown(const ProgramParts &parts)
{
    // Native work a script thread still does uses the singletons below. One
    // that never ends would hold the end up for ever: the process ends as it
    // is, saying which threads it leaves.
    const QString leftBehind = Python::StopScriptWork();
    if (!leftBehind.isEmpty()) {
        std::fprintf(stderr, "%s\n", leftBehind.toLocal8Bit().constData());
        std::fflush(nullptr);
        // _Exit runs no static destructors or exit handlers, which could pull objects from under
        // the threads still working. It need not flush streams either, hence the fflush of all of
        // them just before.
        std::_Exit(EXIT_FAILURE);
    }
    call(parts.beforeShutDown);
    if (Settings *settings = Settings::InstancePtr())
        settings->releaseResources();
    destroy<Canvas::Consolidator>("Hueloom::Canvas::Consolidator");
    // What the program made in afterCoreSingletons goes here, while the mipmap provider, the
    // exporter and the texture manager still exist.
    call(parts.afterConsolidator);
    {
        // What Python and the repositories free last may hold GL objects.
        const OpenGL::ScopedGLContext context;
        destroy<Brookhold::ThumbnailProvider>("Hueloom::Brookhold::ThumbnailProvider");
        destroy<Brookhold::Manager>("Hueloom::Brookhold::Manager");
        trace("Finalising", "Python");
        // The interpreter outlives the repositories and goes before the GL managers, which must
        // still be there for what it frees last.
        Python::CleanupPython();
        destroy<OpenGL::MipmapProvider>("OpenGL::MipmapProvider");
        destroy<Canvas::Export::Exporter>("Hueloom::Canvas::Export::Exporter");
        destroy<OpenGL::TextureManager>("OpenGL::TextureManager");
        destroy<MemoryManager>("Hueloom::MemoryManager");
        destroy<AsyncJobManager>("Hueloom::AsyncJobManager");
    }
    // Stays outside the block above, so that the scoped context is released while its provider
    // still exists.
    destroy<OpenGL::ContextProvider>("OpenGL::ContextProvider");
    destroy<HueloomManager>("Hueloom::HueloomManager");
    destroy<PerfCounterManager>("Hueloom::PerfCounterManager");
    destroy<Settings>("Hueloom::Settings");
}

QStringList inventory()
{
    QStringList singletons;
    // Listed in order of creation. A new singleton shows up only once it is added here by hand.
    listSingleton<OpenGL::ContextProvider>(singletons, "OpenGL::ContextProvider");
    listSingleton<Settings>(singletons, "Hueloom::Settings");
    listSingleton<PerfCounterManager>(singletons, "Hueloom::PerfCounterManager");
    listSingleton<HueloomManager>(singletons, "Hueloom::HueloomManager");
    listSingleton<AsyncJobManager>(singletons, "Hueloom::AsyncJobManager");
    listSingleton<MemoryManager>(singletons, "Hueloom::MemoryManager");
    listSingleton<OpenGL::TextureManager>(singletons, "OpenGL::TextureManager");
    listSingleton<OpenGL::MipmapProvider>(singletons, "OpenGL::MipmapProvider");
    listSingleton<Canvas::Export::Exporter>(singletons, "Hueloom::Canvas::Export::Exporter");
    listSingleton<Canvas::Consolidator>(singletons, "Hueloom::Canvas::Consolidator");
    listSingleton<Brookhold::Manager>(singletons, "Hueloom::Brookhold::Manager");
    listSingleton<Brookhold::ThumbnailProvider>(singletons, "Hueloom::Brookhold::ThumbnailProvider");

    QStringList resourceTypes;
    for (const Brookhold::ResourceTypeInfo &info : Brookhold::ResourceTypeInfo::registeredResourceTypes())
        resourceTypes << info.typeId;

    QStringList effects;
    if (Solum::EffectRegistry *registry = Solum::EffectRegistry::Instance())
        for (Solum::EffectFactory *factory : registry->effects())
            effects << factory->name();

    // The model's own names; the windows' QML types add lists of them.
    QStringList metaTypes;
    // Qt numbers registered types upwards from QMetaType::User without gaps, so the first
    // unregistered id ends the list.
    for (int id = QMetaType::User; QMetaType::isRegistered(id); ++id) {
        const QString name = QString::fromLatin1(QMetaType::typeName(id));
        // A list type's name starts with its container, as in "QList<Hueloom::...>", and so drops
        // out.
        if (name.startsWith(QLatin1String("Hueloom::")))
            metaTypes << name;
    }
    // Ids follow the order of registration; sorting makes the lists of two runs comparable.
    metaTypes.sort();

    return {QStringLiteral("singletons: ") + singletons.join(QStringLiteral(", ")),
            QStringLiteral("resource types: ") + resourceTypes.join(QStringLiteral(", ")),
            QStringLiteral("effects: ") + effects.join(QStringLiteral(", ")),
            QStringLiteral("Python: ") + (Py_IsInitialized() ? QStringLiteral("running") : QStringLiteral("off")),
            QStringLiteral("meta types: ") + metaTypes.join(QStringLiteral(", "))};
}

// The level is tested first so that the lists are not built for nothing. An entry reads, for
// example, "Library started: Python: running".
void logInventory()
{
    const log4cplus::Logger logger = mainLogger();
    if (!logger.isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
        return;
    for (const QString &entry : inventory())
        LOG4CPLUS_DEBUG(logger, "Library started: " << entry);
}

} // namespace Startup
} // namespace Hueloom
