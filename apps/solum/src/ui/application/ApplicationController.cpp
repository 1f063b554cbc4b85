#include "ApplicationController.h"

#include "AboutScreen.h"
#include "GeneralSettingsPage.h"
#include "ProgressListener.h"
#include "QmlManager.h"
#include "ScreenGeometry.h"
#include "SettingsDialog.h"
#include "SplashScreen.h"
#include "TextureSettingsPage.h"
#include "base/IProgressListener.h"
#include "base/Logging.h"
#include "base/SettingsNames.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/slx/Project.h"
#include "renderer/slx/ProjectTextureManager.h"
#include "ui/canvas/WindowController.h"
#include "ui/models/obrecentfiles.h"
#include "ui/slx/ProjectWindow.h"
#include "ui/slx/controller/ProjectController.h"

#include <DialogProgressManager.h>

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Hueloom {
namespace UI {

std::atomic<ApplicationController *> ApplicationController::s_instance{nullptr};

namespace {

// Milliseconds before the splash may go at which the window made ahead is
// drawn again: more than that drawing takes on a software renderer.
constexpr qint64 kRedrawBeforeSplashEnds = 300;

log4cplus::Logger logger()
{
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.ApplicationController");
    return instance;
}

// Paths being opened right now, so a nested request for the same one returns
// at once.
QStringList &pathsBeingOpened()
{
    static QStringList paths;
    return paths;
}

QString firstDocumentsLocation()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    return locations.isEmpty() ? QString() : locations.first();
}

} // namespace

QMessageBox::StandardButton askAreYouSure(const QString &text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("QObject", "Are You Sure?"), text, buttons);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

ApplicationController::ApplicationController()
    : m_actionConnections(&m_actionManager)
{
    s_instance = this;
    m_lastFolder = firstDocumentsLocation();
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ApplicationController::~ApplicationController()
{
    delete m_splash;
    m_splash = nullptr;
    // The listener thread reads the instance: it must never see a
    // destroyed one.
    ApplicationController *self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

ApplicationController *ApplicationController::instance()
{
    return s_instance;
}

QList<QWidget *> ApplicationController::windows() const
{
    return QList<QWidget *>(m_windows.begin(), m_windows.end());
}

void ApplicationController::initialise(int argc, char **argv)
{
    if (QmlManager *manager = QmlManager::instance())
        connect(manager->engine(), &QQmlEngine::quit, this, &ApplicationController::quit);
    m_started = false;
    m_showGui = true;

    const QString executable = argc > 0 ? QString::fromUtf8(argv[0]) : QString();
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromUtf8(argv[i]);
        if (!argument.startsWith(QLatin1Char('-'))) {
            m_filesToOpen.append(QDir::fromNativeSeparators(argument));
        } else if (argument == QLatin1String("-test")) {
            if (i + 1 < argc)
                ++i;
        } else if (argument == QLatin1String("-no-gui")) {
            m_showGui = false;
        } else if (argument == QLatin1String("--force-run")) {
            // Read by the single-instance guard.
        } else {
            LOG4CPLUS_WARN(logger(), executable << ": Unknown argument '" << argument << "'");
        }
    }

    // The arguments come first so that "-no-gui" also keeps the defaults'
    // warning out of a message box.
    loadDefaults();

    m_splash = nullptr;
    if (m_showGui) {
        m_splash = new About::SplashScreen();
        const int screen = QSettings().value(QStringLiteral("startupScreen"), -1).toInt();
        const QRect available = availableScreenGeometry(screen);
        m_splash->move(available.left() + (available.width() - m_splash->width()) / 2,
                       available.top() + (available.height() - m_splash->height()) / 2);
        m_splash->show();
        m_splash->startDisplayTimer();
        QCoreApplication::processEvents();
        LOG4CPLUS_DEBUG(logger(), "Showing the splash screen");
    }

    new Oberline::UI::DialogProgressManager(nullptr);

    if (m_showGui)
        addSampleContent();
    if (m_showGui) {
        if (RecentFiles *recent = RecentFiles::InstancePtr())
            connect(recent, &RecentFiles::openRecentFile, this, &ApplicationController::openFile);
        createActions();
    }
    m_actionConnections.connectNamedAction(QLatin1String(Actions::kApplicationAbout), SLOT(about()));
    m_actionConnections.connectNamedAction(QLatin1String(Actions::kApplicationOpen), SLOT(open()));
    m_actionConnections.connectNamedAction(QLatin1String(Actions::kApplicationQuit), SLOT(quit()));
    m_actionConnections.connectNamedAction(QLatin1String(Actions::kApplicationPreferences), SLOT(showPreferences()));
}

void ApplicationController::loadDefaults()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/hueloomDefaults.ini");
    if (QFileInfo::exists(path)) {
        m_defaults = new QSettings(path, QSettings::IniFormat, this);
    } else {
        const QString text = tr("The default application configuration file could not be loaded. Resetting "
                                "preferences to defaults will have no effect.");
        LOG4CPLUS_WARN(logger(), text << " (" << path << ")");
        if (m_showGui)
            QMessageBox::critical(nullptr, tr("Warning"), text, QMessageBox::Ok);
        m_defaults = nullptr;
        return;
    }
    // Every QSettings of the program sees the copied values at once; this one
    // writes them to disk from the event loop (the splash screen's wait runs
    // it) rather than before the splash screen shows, as a disk busy with
    // other work can hold that write up for long.
    auto *settings = new QSettings(this);
    for (const char *const *name = kSettingsNames; *name; ++name) {
        const QString key = QString::fromLatin1(*name);
        // A key the defaults file lacks is left out rather than stored as an
        // invalid value, which readers would take for a real one.
        if (!settings->contains(key) && m_defaults->contains(key))
            settings->setValue(key, m_defaults->value(key));
    }
}

void ApplicationController::addSampleContent()
{
    QSettings settings;
    const QVariant add = settings.value(QStringLiteral("addSampleContent"));
    if (add.isValid() && !add.toBool())
        return;
    if (RecentFiles *recent = RecentFiles::InstancePtr()) {
        recent->clearRecentFiles();
        const QDir resources(QCoreApplication::applicationDirPath() + QStringLiteral("/Resources"));
        for (const QFileInfo &info :
             resources.entryInfoList(QStringList(QStringLiteral("*.slx")), QDir::NoFilter, QDir::NoSort))
            recent->addRecentFile(info.filePath());
    }
    settings.setValue(QStringLiteral("addSampleContent"), false);
}

void ApplicationController::createActions()
{
    struct Entry
    {
        const char *id;
        const char *text;
        const char *shortcut;
    };
    static const Entry entries[] = {
        {Actions::kApplicationAbout, QT_TR_NOOP("About Hueloom..."), nullptr},
        {Actions::kApplicationOpen, QT_TR_NOOP("Open..."), "Ctrl+O"},
        {Actions::kApplicationQuit, QT_TR_NOOP("Quit"), "Ctrl+Q"},
        {Actions::kApplicationPreferences, QT_TR_NOOP("Preferences..."), "Ctrl+,"},
        {Actions::kProjectSave, QT_TR_NOOP("Save"), "Ctrl+S"},
        {Actions::kProjectSaveAs, QT_TR_NOOP("Save As..."), "Ctrl+Shift+S"},
        {Actions::kProjectClose, QT_TR_NOOP("Close"), "Ctrl+W"},
        {Actions::kFileRevert, QT_TR_NOOP("Revert to Saved..."), nullptr},
        {Actions::kEditCut, QT_TR_NOOP("Cut"), "Ctrl+X"},
        {Actions::kEditCopy, QT_TR_NOOP("Copy"), "Ctrl+C"},
        {Actions::kEditPaste, QT_TR_NOOP("Paste"), "Ctrl+V"},
        {Actions::kEditDelete, QT_TR_NOOP("Delete"), "Backspace"},
        {Actions::kEditDuplicate, QT_TR_NOOP("Duplicate"), "Ctrl+D"},
        {Actions::kEditSelectAll, QT_TR_NOOP("Select All"), "Ctrl+A"},
        {Actions::kEditSelectNone, QT_TR_NOOP("Select None"), "Ctrl+Shift+A"},
        {Actions::kApplicationFullscreen, QT_TR_NOOP("Fullscreen"), "Ctrl+Shift+F"},
    };
    for (const Entry &entry : entries)
        m_actionManager.createAction(QLatin1String(entry.id), tr(entry.text), entry.shortcut);
}

void ApplicationController::showPreferences()
{
    SettingsDialog dialog(nullptr);
    dialog.addPage(new GeneralSettingsPage(m_defaults), true, nullptr);
    dialog.addPage(new TextureSettingsPage(m_defaults), true, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<QPointer<Solum::UI::ProjectController>> projects;
    {
        QMutexLocker locker(&m_projectsLock);
        projects = m_projects;
    }
    for (const QPointer<Solum::UI::ProjectController> &project : projects) {
        if (project)
            project->updateAutoSave();
    }
}

QWidget *ApplicationController::openSlxProject(QWidget *parent, const ObjectPointer<Solum::Project> &project,
                                               Canvas::SlxItemState *itemState, IProgressListener *listener)
{
    if (!project)
        return nullptr;
    if (listener) {
        Solum::ProjectTextureManager *textures = Solum::ProjectTextureManager::Instance();
        const int opening = textures->countInitialisationStepsForFrame(project.data())
                            + textures->countInitialisationGeneralSteps(project.data()) + project->looks().size()
                            + project->lights().size() + 2;
        listener->setMaximum(opening + 2);
        if (listener->isCancelled())
            return nullptr;
        listener->advance(1);
    }
    if (m_showGui) {
        QMutexLocker locker(&m_projectsLock);
        if (RecentFiles *recent = RecentFiles::InstancePtr())
            recent->addRecentFile(project->projectFilePath());
    }
    auto *controller = new Solum::UI::ProjectController();
    if (!controller->openProject(project, itemState, listener)) {
        delete controller;
        return nullptr;
    }
    auto *window = new Solum::UI::ProjectWindow(&m_actionManager);
    window->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    if (!window->initialise(controller, listener)) {
        // The window holds the controller from initialise on.
        delete window;
        return nullptr;
    }
    connect(controller, &QObject::destroyed, this, &ApplicationController::projectClosed);
    {
        QMutexLocker locker(&m_projectsLock);
        m_projects.append(controller);
    }
    if (!m_showGui)
        return window;
    if (parent) {
        if (auto *stacked = qobject_cast<QStackedLayout *>(parent->layout())) {
            stacked->addWidget(window);
            stacked->setCurrentWidget(window);
        } else if (auto *box = qobject_cast<QBoxLayout *>(parent->layout())) {
            box->addWidget(window);
        }
    } else {
        // A window of its own goes when it closes; a host deletes an embedded one.
        connect(window, &Solum::UI::ProjectWindow::windowClosed, window, &QObject::deleteLater);
        window->show();
        QMutexLocker locker(&m_projectsLock);
        addWindow(window);
    }
    return window;
}

void ApplicationController::projectClosed()
{
    QMutexLocker locker(&m_projectsLock);
    m_projects.removeAll(QPointer<Solum::UI::ProjectController>());
}

void ApplicationController::setTargetActive(bool active)
{
    m_actionConnections.connectTo(active ? this : nullptr);
}

void ApplicationController::started()
{
    m_started = true;
    finishedStartup();
}

void ApplicationController::finishedStartup()
{
    QmlManager *manager = QmlManager::instance();
    QStringList aheadErrors;
    bool openedAhead = false;
    m_openedAhead = false;
    if (m_splash && m_splash->isVisible()) {
        // The splash's time builds and draws the canvas window that comes
        // next; it shows once the splash may go, and a file named takes it
        // as a running window takes a file. Without one it compiles the
        // window's QML, which a first start would do after it.
        const bool prepared = manager && m_showGui && manager->prepareCanvasWindow();
        if (manager && !prepared)
            manager->compileCanvasWindow();
        // A project named alone is read, and its textures decoded, while the
        // splash still shows: the window that comes then draws it at once.
        // Its failures are said after the splash, with the others.
        if (prepared && m_filesToOpen.size() == 1 && opensInCanvasWindow(m_filesToOpen.first())) {
            const QString file = m_filesToOpen.takeFirst();
            m_gatheredErrors = &aheadErrors;
            m_openingAhead = true;
            openedAhead = openFile(file);
            m_openingAhead = false;
            m_gatheredErrors = nullptr;
            QCoreApplication::processEvents();
            manager->renderPreparedCanvasWindow();
        }
        // What the window's QML made or loaded after its first drawing is
        // drawn once more shortly before the splash may go, so that showing
        // it has little left to do.
        bool redrawn = !prepared;
        for (;;) {
            const qint64 remaining = 2000 - m_splash->elapsed();
            if (remaining <= 50)
                break;
            QCoreApplication::processEvents();
            if (!redrawn && remaining <= kRedrawBeforeSplashEnds) {
                redrawn = true;
                manager->renderPreparedCanvasWindow();
                continue;
            }
            QThread::msleep(50);
        }
        LOG4CPLUS_DEBUG(logger(), "The splash screen may go");
    }
    if (m_quitting) {
        // Asked to end while the splash showed (the exit quit() queued was
        // served by the loop above): no window opens, and the main loop
        // ends as soon as it runs.
        m_openedAhead = false;
        m_aheadHandle = Brookhold::ResourceHandle();
        if (manager)
            manager->discardPreparedCanvasWindow();
        delete m_splash;
        m_splash = nullptr;
        const int code = m_exitCode;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [code]() { QCoreApplication::exit(code); }, Qt::QueuedConnection);
        return;
    }
    if (m_showGui) {
        bool opened = openedAhead;
        if (m_openedAhead && manager)
            manager->openCanvasWindow(m_aheadHandle);
        m_openedAhead = false;
        m_aheadHandle = Brookhold::ResourceHandle();
        const QStringList files = m_filesToOpen;
        m_filesToOpen.clear();
        // The files of the command line and those handed over during the
        // start-up say their failures in one box, as later hand-overs do.
        QStringList errors = aheadErrors;
        m_gatheredErrors = &errors;
        for (const QString &file : files)
            opened = openFile(file) || opened;
        m_gatheredErrors = nullptr;
        takeDroppedHandOvers(errors);
        if (!errors.isEmpty()) {
            if (m_splash)
                m_splash->finish(nullptr);
            QMessageBox::critical(nullptr, tr("Error"), errors.join(QStringLiteral("\n\n")), QMessageBox::Ok);
        }
        QSettings().value(QStringLiteral("showStartupDialog"), 1).toInt();
        if (!opened)
            showCanvasWindow(Brookhold::ResourceHandle());
    } else {
        // Without a GUI the files are still opened, but no window is asked for.
        const QStringList files = m_filesToOpen;
        m_filesToOpen.clear();
        for (const QString &file : files)
            openFile(file);
    }
    // When no file wanted the canvas window (a palette, a failure box that
    // was closed), the one made ahead goes unseen.
    if (manager)
        manager->discardPreparedCanvasWindow();
    delete m_splash;
    m_splash = nullptr;
}

// Only what ends in the canvas window may be opened behind the splash: other
// editors show windows of their own at once.
bool ApplicationController::opensInCanvasWindow(const QString &path) const
{
    const QFileInfo info(path);
    const Brookhold::Manager *brookholds = Brookhold::Manager::InstancePtr();
    if (!brookholds || !info.isFile() || !info.isReadable())
        return false;
    Brookhold::ResourceSP resource = brookholds->findResourceByPath(path, true);
    if (resource)
        if (const Brookhold::ResourceSP target = resource->referenceFinalTarget())
            resource = target;
    if (!resource)
        return false;
    const int type = resource->resourceType();
    return type == Brookhold::ResourceType_CanvasProject || type == Brookhold::ResourceType_Slx;
}

// A window a later start turns to comes back as it was before it was
// minimised, in front, with the keyboard.
void ApplicationController::bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void ApplicationController::showCanvasWindow(const Brookhold::ResourceHandle &rh)
{
    QmlManager *manager = QmlManager::instance();
    if (!manager)
        return;
    if (m_openingAhead) {
        // Nothing shows before the splash may go; a window made ahead that
        // failed is made again then, and says why.
        m_openedAhead = true;
        if (!manager->loadIntoPreparedCanvasWindow(rh))
            m_aheadHandle = rh;
        return;
    }
    if (Canvas::UI::WindowController *window = manager->canvasWindow()) {
        bringForward(window);
        emit window->loadProject(rh);
        return;
    }
    manager->openCanvasWindow(rh);
}

void ApplicationController::showBrookholdBrowser(const Brookhold::ResourceHandle &rh)
{
    if (QmlManager *manager = QmlManager::instance())
        manager->openRepositoryBrowser(rh);
}

void ApplicationController::showPaletteManagerWindow(const Brookhold::ResourceHandle &rh)
{
    if (QmlManager *manager = QmlManager::instance())
        manager->openPaletteManager(rh);
}

void ApplicationController::showCollectionManagerWindow(const Brookhold::ResourceHandle &rh)
{
    if (QmlManager *manager = QmlManager::instance())
        manager->openCollectionManager(rh);
}

void ApplicationController::about()
{
    About::AboutScreen screen(m_lastActiveWindow);
    screen.prepareCopyrightWindow();
    screen.exec();
}

void ApplicationController::newFile()
{
}

bool ApplicationController::open()
{
    const QString path
        = QFileDialog::getOpenFileName(nullptr, tr("Open Project File"), m_lastFolder,
                                       tr("Solumtint files (*.slx)") + QStringLiteral(";;") + tr("All files (*.*)"));
    if (path.isEmpty())
        return false;
    m_lastFolder = QFileInfo(path).absolutePath();
    return openFile(path);
}

bool ApplicationController::openFile(const QString &path)
{
    QString error;
    const QFileInfo info(path);
    if (!info.exists())
        error = QApplication::tr("File doesn't exist.");
    else if (!info.isReadable())
        error = QApplication::tr("File is not readable - check the permissions.");
    else if (info.isDir())
        error = QApplication::tr("File is a folder.");

    if (error.isEmpty()) {
        // A 3D project that is open already is not opened a second time.
        QPointer<Solum::UI::ProjectController> open;
        {
            QMutexLocker locker(&m_projectsLock);
            for (const QPointer<Solum::UI::ProjectController> &project : m_projects)
                if (project && project->project() && QFileInfo(project->project()->projectFilePath()) == info) {
                    open = project;
                    break;
                }
        }
        if (open) {
            if (QMessageBox::question(nullptr, QString(),
                                      tr("This will revert all changes made on the project. Are you sure you want "
                                         "to revert?"),
                                      QMessageBox::Yes | QMessageBox::No)
                    == QMessageBox::Yes
                && open)
                open->undoAll();
            for (QWidget *window : m_windows) {
                auto *projectWindow = qobject_cast<Solum::UI::ProjectWindow *>(window);
                if (projectWindow && open && projectWindow->projectController() == open.data()) {
                    projectWindow->raise();
                    projectWindow->activateWindow();
                    break;
                }
            }
            return true;
        }
        {
            QMutexLocker locker(&m_openingLock);
            if (pathsBeingOpened().contains(path))
                return true;
            pathsBeingOpened().append(path);
        }
        const bool result = openResourceFile(path, error);
        {
            QMutexLocker locker(&m_openingLock);
            pathsBeingOpened().removeAll(path);
        }
        if (error.isEmpty())
            return result;
    }

    const QString message = QStringLiteral("Can't open project %1\n%2").arg(path, error);
    LOG4CPLUS_ERROR(logger(), message);
    if (m_gatheredErrors) {
        m_gatheredErrors->append(message);
    } else if (m_showGui) {
        if (m_splash)
            m_splash->finish(nullptr);
        QMessageBox::critical(nullptr, tr("Error"), message, QMessageBox::Ok);
    }
    return false;
}

void ApplicationController::takeDroppedHandOvers(QStringList &errors)
{
    if (m_droppedHandOvers > 0) {
        errors.append(tr("%n more file(s) handed over at once were not opened.", nullptr, m_droppedHandOvers));
        m_droppedHandOvers = 0;
    }
}

void ApplicationController::noteDroppedHandOvers(int count)
{
    m_droppedHandOvers += count;
    // Said with the next round's failures; once started, a round of its own.
    if (m_started && !m_handOversScheduled && !m_openingHandOvers) {
        m_handOversScheduled = true;
        QTimer::singleShot(0, this, &ApplicationController::openHandOvers);
    }
}

void ApplicationController::queueHandOver(const QString &path)
{
    if (m_handOvers.size() >= kMaxQueuedHandOvers) {
        ++m_droppedHandOvers;
        LOG4CPLUS_WARN(logger(), "Too many files handed over at once: " << path << " is not opened");
    } else {
        m_handOvers.append(path);
    }
    if (!m_handOversScheduled && !m_openingHandOvers) {
        m_handOversScheduled = true;
        QTimer::singleShot(0, this, &ApplicationController::openHandOvers);
    }
}

// One file after the other, never from inside the previous one's dialogs:
// a box opened meanwhile only lets further hand-overs join the queue, and
// the failures of a round are said in one box.
void ApplicationController::openHandOvers()
{
    m_handOversScheduled = false;
    if (m_openingHandOvers)
        return;
    m_openingHandOvers = true;
    while (!m_handOvers.isEmpty()) {
        QStringList errors;
        m_gatheredErrors = &errors;
        while (!m_handOvers.isEmpty())
            openFile(m_handOvers.takeFirst());
        m_gatheredErrors = nullptr;
        takeDroppedHandOvers(errors);
        if (!errors.isEmpty() && m_showGui)
            QMessageBox::critical(nullptr, tr("Error"), errors.join(QStringLiteral("\n\n")), QMessageBox::Ok);
    }
    m_openingHandOvers = false;
}

bool ApplicationController::openResourceFile(const QString &path, QString &error)
{
    std::unique_ptr<IProgressListener> listener(
        IProgressListener::kDefaultFactory ? IProgressListener::kDefaultFactory(tr("Loading"), path) : nullptr);
    Brookhold::Manager *manager = Brookhold::Manager::InstancePtr();
    const Brookhold::ResourceSP resource = manager ? manager->findResourceByPath(path, true) : Brookhold::ResourceSP();
    if (!resource) {
        error = tr("File not found:\n    %1").arg(path);
        return false;
    }
    const Brookhold::ResourceSP target = resource->referenceFinalTarget();
    const Brookhold::ResourceTypeInfo::Editor editor
        = target ? Brookhold::ResourceTypeInfo::getResourceTypeInfo(target->resourceType()).editor : nullptr;
    if (!editor) {
        error = tr("No editor is known for file:\n    %1").arg(path);
        return false;
    }
    return editor(Brookhold::ResourceHandle(target), error);
}

void ApplicationController::quit()
{
    if (m_quitting)
        return;
    // Asked from inside a progress loop (Ctrl+Q while a project opens): the
    // windows close once the opening has returned.
    if (ProgressListener::isPumping()) {
        QPointer<ApplicationController> self(this);
        ProgressListener::whenOutside([self]() {
            if (self)
                self->quit();
        });
        return;
    }
    m_quitting = true;
    const std::vector<QWidget *> windows = m_windows;
    for (QWidget *window : windows) {
        if (window->close())
            window->deleteLater();
        else
            m_quitting = false;
    }
    if (m_quitting) {
        QCoreApplication::exit(m_exitCode);
        // A quit during start-up (a message box's loop) must also end the
        // main loop, which has not started yet.
        const int code = m_exitCode;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [code]() { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    }
}

void ApplicationController::reportWindowFailure(const QString &message)
{
    LOG4CPLUS_ERROR(logger(), message);
    if (m_windows.empty())
        m_exitCode = 1;
    if (m_showGui)
        QMessageBox::critical(nullptr, tr("Error"), message, QMessageBox::Ok);
    else
        fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void ApplicationController::showDocumentation()
{
}

void ApplicationController::showWebSite()
{
}

void ApplicationController::runTest(const QString &)
{
}

void ApplicationController::addWindow(QWidget *window)
{
    if (!window)
        return;
    m_windows.push_back(window);
    connect(window, &QObject::destroyed, this, &ApplicationController::windowDestroyed, Qt::UniqueConnection);
    emit windowAdded(window);
}

void ApplicationController::removeWindow(QWidget *window)
{
    auto it = std::find(m_windows.begin(), m_windows.end(), window);
    if (it == m_windows.end())
        return;
    m_windows.erase(it);
    emit windowRemoved(window);
}

void ApplicationController::windowDestroyed(QObject *window)
{
    // The object is half destroyed: compare pointers only.
    QWidget *widget = nullptr;
    for (QWidget *w : m_windows)
        if (static_cast<QObject *>(w) == window)
            widget = w;
    removeWindow(widget);
    if (m_windows.empty() && !m_quitting)
        quit();
}

bool ApplicationController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent *>(event)->file();
        if (m_started) {
            queueHandOver(file);
        } else if (m_filesToOpen.size() >= kMaxQueuedHandOvers) {
            // The start-up's files share the hand-overs' limit.
            ++m_droppedHandOvers;
            LOG4CPLUS_WARN(logger(), "Too many files handed over at once: " << file << " is not opened");
        } else {
            m_filesToOpen.append(file);
        }
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason) {
            m_lastActiveWindow = QApplication::activeWindow();
            return false;
        }
        if (reason == Qt::OtherFocusReason && watched == this) {
            QWidget *target = nullptr;
            if (m_lastActiveWindow
                && std::find(m_windows.begin(), m_windows.end(), m_lastActiveWindow.data()) != m_windows.end())
                target = m_lastActiveWindow;
            else if (!m_windows.empty())
                target = m_windows.front();
            if (target)
                bringForward(target);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace UI
} // namespace Hueloom
