#include "Startup.h"
#include "Property.h"
#include "PropertyEditorPanel.h"
#include "PropertyEditorRegistry.h"
#include "StartupLibrary.h"
#include "ui/property/ColorPropertyEditorSRGB.h"

#include "base/AsyncJobManager.h"
#include "base/LibraryStartup.h"
#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/MetaTypes.h"
#include "model/base/HueloomManager.h"
#include "model/base/MemoryManager.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/ThumbnailProvider.h"
#include "model/canvas/obconsolidator.h"
#include "python/base/PythonEmbedding.h"
#include "renderer/canvas/obexporter.h"
#include "renderer/opengl/ContextProvider.h"
#include "renderer/opengl/GLFunctions.h"
#include "renderer/opengl/MipmapProvider.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/opengl/Texture.h"
#include "renderer/opengl/TextureManager.h"
#include "ui/application/AboutScreenT.h"
#include "ui/application/ApplicationController.h"
#include "ui/application/ApplicationInstance.h"
#include "ui/application/PresenceMarker.h"
#include "ui/application/ProgressListener.h"
#include "ui/application/QmlManager.h"
#include "ui/application/ResourceTypeEditors.h"
#include "ui/canvas/ResourcePreloader.h"
#include "ui/models/obrecentfiles.h"
#include "ui/widgets/Icons.h"

#include <Library.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Hueloom {
namespace Main {

using Startup::create;
using Startup::destroy;
using Startup::mainLogger;
using Startup::trace;

const char *const kProductVersion = "2.23.159";
const char *const kShortVersion = "2.23";
const char *const kQmlFolderOption = "--qml-folder";

namespace {

const char kOpenGLMessage[] = QT_TRANSLATE_NOOP("QApplication", "OpenGL 3.2 is not supported by your display driver!\n"
                                                                "Please update your driver.");

bool s_allowDiskQml = false;
// Set when a running instance did not take the command line.
bool s_startedBesideRunningInstance = false;
int s_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    if (s_signalPipe[1] >= 0 && ::write(s_signalPipe[1], &byte, 1) < 0) {
        // Nothing to do in a signal handler.
    }
}

// A session that ends sends SIGTERM: the program then quits as through its
// quit action, closing its windows and destroying everything in order.
std::unique_ptr<QSocketNotifier> installTerminationHandler(UI::ApplicationController *controller)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_signalPipe) != 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(s_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, controller, [controller]() {
        char byte = 0;
        if (::read(s_signalPipe[0], &byte, 1) > 0) {
            LOG4CPLUS_INFO(mainLogger(), "Quitting on request of the system");
            controller->quit();
        }
    });
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return notifier;
}

void removeTerminationHandler()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    for (int &fd : s_signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool hasArgument(int argc, char **argv, const char *option)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return true;
    return false;
}

// The program's own view of its arguments: UTF-8 texts that live as long
// as the process.
std::vector<char *> &argumentVector()
{
    static std::vector<char *> vector;
    return vector;
}

char **convertArguments(int argc, char **argv)
{
    std::vector<char *> &vector = argumentVector();
    for (int i = 0; i < argc; ++i) {
        const QString text = QString::fromLocal8Bit(argv[i]);
        QByteArray bytes = text.toUtf8();
        if (bytes.isEmpty() && argv[i][0] != '\0')
            bytes = "[UTF-16 to UTF-8 conversion error]";
        vector.push_back(strdup(bytes.constData()));
    }
    vector.push_back(nullptr);
    return vector.data();
}

} // namespace

namespace {

// When a modal window closes, the X platform looks for the window under the
// pointer from the root down; under a window manager that destroys the
// closed window's frame at that moment, the look-up names a frame already
// gone and the server answers BadWindow. Nothing is lost: the error is kept
// for debugging and stays off the terminal.
bool isClosedFrameLookup(const QByteArray &text)
{
    return text.startsWith("QXcbConnection: XCB error: 3 (BadWindow)")
           && text.contains("major code: 40 (TranslateCoords)");
}

} // namespace

void qtMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static const log4cplus::Logger logger = log4cplus::Logger::getInstance("UI.Qt");
    const QByteArray text = message.toLocal8Bit();
    if (type == QtWarningMsg && isClosedFrameLookup(text))
        type = QtDebugMsg;
    switch (type) {
    case QtDebugMsg:
        if (text != "XmbTextListToTextProperty result code -2" && logger.isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
            logger.forcedLog(log4cplus::DEBUG_LOG_LEVEL, text.constData());
        break;
    case QtWarningMsg:
        if (text != "libpng warning: iCCP: known incorrect sRGB profile"
            && logger.isEnabledFor(log4cplus::WARN_LOG_LEVEL))
            logger.forcedLog(log4cplus::WARN_LOG_LEVEL, text.constData());
        break;
    default:
        if (logger.isEnabledFor(log4cplus::ERROR_LOG_LEVEL))
            logger.forcedLog(log4cplus::ERROR_LOG_LEVEL, text.constData());
        break;
    }
}

bool handOverToRunningInstance(UI::ApplicationInstance &guard, int argc, char **argv)
{
    if (guard.start())
        return true;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromUtf8(argv[i]);
        if (argument == QLatin1String("--force-run"))
            return true;
        // Options are this process's own: only files go to the running one.
        if (argument.startsWith(QLatin1Char('-'))) {
            if (argument == QLatin1String("-test"))
                ++i;
            continue;
        }
        const QString path = QFileInfo(argument).absoluteFilePath();
        if (!paths.contains(path))
            paths.append(path);
    }
    bool handedOver = true;
    if (paths.isEmpty()) {
        handedOver = guard.wake();
    } else {
        for (const QString &path : paths) {
            try {
                if (!guard.send(path))
                    handedOver = false;
            } catch (const std::invalid_argument &) {
                LOG4CPLUS_ERROR(mainLogger(), "Cannot send file: " << path);
            }
        }
    }
    if (!handedOver) {
        // The running instance did not answer in time: start beside it
        // rather than drop the files, and say so in the window too.
        LOG4CPLUS_ERROR(mainLogger(), "The running instance did not take the command line; starting another one");
        s_startedBesideRunningInstance = true;
        return true;
    }
    return false;
}

int run(UI::ApplicationController *controller, int argc, char **argv)
{
    // From here on a request to end, also one during start-up, is answered
    // once the event loop runs.
    std::unique_ptr<QSocketNotifier> termination = installTerminationHandler(controller);
    QmlManager *qmlManager = nullptr;
    std::unique_ptr<Canvas::UI::ResourcePreloader> preloader;
    Startup::ProgramParts parts;
    parts.afterCoreSingletons = [&qmlManager]() {
        create<RecentFiles>("Hueloom::RecentFiles");
        trace("Creating", "QmlManager");
        qmlManager = new QmlManager(s_allowDiskQml);
    };
    parts.afterResourceTypes = []() { UI::registerResourceTypeEditors(); };
    parts.afterRepositories = [&preloader, controller, argc, argv]() {
        preloader = std::make_unique<Canvas::UI::ResourcePreloader>();
        controller->initialise(argc, argv);
    };
    parts.beforeShutDown = [&preloader]() {
        // Its queue holds resources: it goes before the repositories do.
        preloader.reset();
    };
    parts.afterConsolidator = [&qmlManager]() {
        destroy<RecentFiles>("Hueloom::RecentFiles");
        trace("Destroying", "QmlManager");
        delete qmlManager;
        qmlManager = nullptr;
    };
    Startup::start(parts);
    Startup::logInventory();
    controller->started();

    const int result = QApplication::exec();
    LOG4CPLUS_INFO(mainLogger(), "Shutting down");
    controller->quit();
    termination.reset();
    removeTerminationHandler();
    Startup::shutDown(parts);
    return result;
}

// Without a session there is no XDG_RUNTIME_DIR, and every lookup of the
// runtime folder (the single-instance guard's, the presence markers', Qt's)
// would warn. Qt's fallback is looked up once, before any thread runs, and
// kept for the whole run, so the guard still finds the same folder each start.
static void settleRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

// What the process needs before Qt's application object: the plug-in
// folders, the GL format every context shares and the style.
static void prepareQt(const char *argv0)
{
    const QString applicationFolder = Oberline::UI::ApplicationDirPath(argv0);
    // The style comes from "qtplugins" beside the program; Qt's own plug-ins
    // (the platform among them) stay where the system keeps them.
    QCoreApplication::setLibraryPaths(QStringList{applicationFolder + QStringLiteral("/qtplugins"),
                                                  QLibraryInfo::location(QLibraryInfo::PluginsPath)});
    static const log4cplus::Logger qtLogger = log4cplus::Logger::getInstance("UI.Qt");
    if (qtLogger.isEnabledFor(log4cplus::TRACE_LOG_LEVEL)) {
        LOG4CPLUS_TRACE(qtLogger, "Plugins path: " << QLibraryInfo::location(QLibraryInfo::PluginsPath));
        LOG4CPLUS_TRACE(qtLogger, "Library paths: ");
        for (const QString &path : QCoreApplication::libraryPaths())
            LOG4CPLUS_TRACE(qtLogger, "  " << path);
    }
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
    // The renderers' and the QML windows' contexts share their objects, in
    // the renderers' format.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(3, 2);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    if (QStyle *style = QStyleFactory::create(QStringLiteral("pelto")))
        QApplication::setStyle(style);
    else
        LOG4CPLUS_WARN(mainLogger(), "The style pelto is missing from " << applicationFolder << "/qtplugins");
}

// The first window shown brings up the accessibility bridge, which waits
// until the session bus is connected or known to be missing; that connection
// is made beside the start-up instead, and the bridge finds it made.
static std::future<void> connectSessionBusBeside(bool showGui)
{
    std::future<void> sessionBus;
    if (showGui) {
        try {
            sessionBus = std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
        } catch (const std::system_error &) {
            // The bridge connects when it is brought up.
        }
    }
    return sessionBus;
}

// The widgets' registries, resources, search paths and look.
static void prepareApplication(QApplication &application)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    {
        const QSettings settings;
        if (settings.status() != QSettings::NoError)
            LOG4CPLUS_WARN(mainLogger(), "The settings file " << settings.fileName()
                                                              << " could not be read; its values are not used");
    }
    Oberline::UI::Initialise();
    Oberline::PropertyUI::PropertyEditorPanel::InitialiseRegistry();
    Oberline::PropertyUI::PropertyEditorRegistry::Instance()->registerPropertyEditor(
        QString::fromLatin1(Oberline::PropertyUI::kPropertyTypeColor), &PropertyUI::ColorPropertyEditorSRGB::create);
    UI::initialiseWidgetResources();
    QDir::setSearchPaths(QStringLiteral("cursors"), QStringList(QStringLiteral(":/Resources/Cursors")));
    QDir::setSearchPaths(QStringLiteral("icons"),
                         QStringList{QStringLiteral(":/Resources/Icons"), QStringLiteral(":/Resources/Images")});
    QDir::setSearchPaths(QStringLiteral("style"), QStringList(QStringLiteral(":/Resources/Style")));
    QApplication::style()->polish(&application);
    application.setWindowIcon(QIcon(QStringLiteral("icons:Hueloom.png")));
}

// The resource preloader's thread has a context of its own too. Without
// OpenGL 3.2 the program says so and ends.
static void createGLContextsOrExit(bool showGui)
{
    if (Startup::createGLContext(1))
        return;
    const QString message = QApplication::tr(kOpenGLMessage);
    LOG4CPLUS_ERROR(mainLogger(), message);
    if (showGui) {
        QMessageBox box(QMessageBox::Critical, QApplication::tr("Error"), message);
        box.exec();
    } else {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    std::fflush(stderr);
    std::exit(kNoOpenGLExitCode);
}

// Told once the event loop runs, without holding the start-up.
static void warnOfRunningBeside()
{
    QTimer::singleShot(0, [] {
        auto *box = new QMessageBox(QMessageBox::Warning, QApplication::tr("Hueloom"),
                                    QApplication::tr("Hueloom is already running but did not answer in time, so this "
                                                     "start runs beside it. Changes made to one file in both may be "
                                                     "lost."));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

// run, with a failure of the start-up said in the log, on stderr and, with
// a window, in a message box.
static int runReportingFailure(UI::ApplicationController *controller, int argc, char **argv, bool showGui)
{
    try {
        return run(controller, argc, argv);
    } catch (const std::exception &error) {
        const QString message = QStringLiteral("The program could not start: ") + QString::fromUtf8(error.what());
        LOG4CPLUS_FATAL(mainLogger(), message);
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        if (showGui)
            QMessageBox::critical(nullptr, QApplication::tr("Error"), message);
        return 1;
    }
}

int main(int argc, char **argvIn)
{
    settleRuntimeFolder();
    char **argv = convertArguments(argc, argvIn);
    const QString shortVersion = QString::fromLatin1(kShortVersion);
    const UI::PresenceMarker presence(QStringLiteral("Hueloom") + shortVersion);
    const UI::PresenceMarker globalPresence(QStringLiteral("Global\\Hueloom") + shortVersion);
    qputenv("QT_QUICK_CONTROLS_IGNORE_TOUCH_SCREEN", "1");
    qInstallMessageHandler(&qtMessageHandler);
    Startup::prepareProcess();
    Hueloom::IProgressListener::kDefaultFactory = &Hueloom::UI::createProgressListener;
    Startup::configureLogging(argv[0], kDefaultLoggerConfig);

    const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        QDir::setCurrent(documents.first());

    const bool showGui = !hasArgument(argc, argv, "-no-gui");
    s_allowDiskQml = hasArgument(argc, argv, kQmlFolderOption);

    auto guard
        = std::make_unique<UI::ApplicationInstance>(QStringLiteral("Hueloom") + QString::fromLatin1(kProductVersion));
    if (!handOverToRunningInstance(*guard, argc, argv))
        return 0;

    Initialise();
    prepareQt(argv[0]);
    int result = 0;
    {
        QApplication application(argc, argv);
        Startup::setApplicationNames();
        // Gone before the application object goes.
        const std::future<void> sessionBus = connectSessionBusBeside(showGui);
        prepareApplication(application);
        createGLContextsOrExit(showGui);
        // Beside the library's start-up, which draws no text.
        if (showGui)
            About::prepareSplashScreen();
        auto *controller = new UI::ApplicationController();
        if (showGui && s_startedBesideRunningInstance)
            warnOfRunningBeside();
        result = runReportingFailure(controller, argc, argv, showGui);
        Destroy();
    }
    guard.reset();
    trace("Stopped", "the single-instance guard");
    return result;
}

} // namespace Main
} // namespace Hueloom
