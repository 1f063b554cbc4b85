/*
 * Sets up the QML engine, settles whether QML is read from the resources or from disk, and opens
 * windows by handing a URL and a map of arguments to a WindowController. The canvas window can
 * take two steps: prepareCanvasWindow() makes it hidden, other calls may draw it or load a project
 * into it, and openCanvasWindow() then shows it or discardPreparedCanvasWindow() drops it. Both
 * canvas pointers are QPointers, so they turn null when a controller is destroyed elsewhere.
 */
#include "QmlManager.h"

#include "base/Logging.h"
#include "ui/canvas/WindowController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

namespace {

QmlManager *s_instance = nullptr;

log4cplus::Logger logger()
{
    // Made on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.QML.Manager");
    return instance;
}

} // namespace

// The QML sources live in a static library: its resources are named here so
// the linker keeps them (outside any namespace, as the macro needs).
static void initResources()
{
    Q_INIT_RESOURCE(qml);
    Q_INIT_RESOURCE(application);
}

QmlManager::QmlManager()
    : QmlManager(false)
{
}

QmlManager::QmlManager(bool allowDiskQml)
{
    // Set before the engine exists: code that calls instance() during the rest of the construction
    // gets this object with engine() still null.
    s_instance = this;
    initResources();
    // The shared scripts read their text files with XMLHttpRequest; the
    // start-up (Startup::prepareProcess) allows that, before any thread runs.
    m_engine = new QQmlEngine();
    m_useResources = true;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/qml");
    // Both conditions must hold. A folder without the canvas window's file leaves the resources in
    // use, even when the user allowed disk QML.
    if (allowDiskQml && QFileInfo::exists(folder + QStringLiteral("/Hueloom/Canvas/Window.qml"))) {
        LOG4CPLUS_INFO(logger(), "Using QML files from filesystem");
        m_useResources = false;
    }
    // Has to follow the choice above, because the Style singleton's URL is built from baseUrl(),
    // which reads m_useResources.
    registerTypes();
    // Qt puts the path added last at the front, so with the resources in use qrc:/QML is searched
    // before this folder.
    m_engine->addImportPath(folder);
    if (m_useResources)
        m_engine->addImportPath(QStringLiteral("qrc:/QML"));
}

QmlManager::~QmlManager()
{
    // The engine goes first, then two rounds deliver the deletions this leaves queued; the second
    // catches those that the first round's destructors ask for. s_instance is cleared last, so
    // destructors run here still get the manager from instance(), though its engine() is already
    // null.
    delete m_engine;
    m_engine = nullptr;
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    s_instance = nullptr;
}

QmlManager *QmlManager::instance()
{
    return s_instance;
}

QString QmlManager::baseUrl() const
{
    // Ends in a slash, so callers append a relative path: "Hueloom/Canvas/Window.qml" gives
    // "qrc:/QML/Hueloom/Canvas/Window.qml".
    return m_useResources ? QStringLiteral("qrc:/QML/") : diskBaseUrl();
}

QString QmlManager::diskBaseUrl() const
{
    return QStringLiteral("file:///") + QCoreApplication::applicationDirPath() + QStringLiteral("/qml/");
}

Hueloom::Canvas::UI::WindowController *
QmlManager::openWindow(const QString &file, const Hueloom::Brookhold::ResourceHandle &handle, bool centred)
{
    // With the component cache emptied, the window's QML is loaded anew, so a file edited on disk
    // shows in the next window opened.
    m_engine->collectGarbage();
    m_engine->clearComponentCache();
    QVariantMap arguments;
    arguments.insert(QStringLiteral("ResourceHandle"), QVariant::fromValue(handle));
    return new Hueloom::Canvas::UI::WindowController(nullptr, baseUrl() + file, arguments, false, centred);
}

void QmlManager::openRepositoryBrowser(const Hueloom::Brookhold::ResourceHandle &handle)
{
    openWindow(QStringLiteral("Hueloom/BrookholdBrowser/BrookholdWindow.qml"), handle, false);
}

void QmlManager::chooseResources(QWidget *parent, const QString &title, const QString &text, QStringList &selectedIds,
                                 const Hueloom::Brookhold::ResourceHandle &root, bool multiSelect,
                                 bool acceptDirectories, bool filtersAreEditable,
                                 const Hueloom::Brookhold::ResourceFilter &filter)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("ResourceHandle"), QVariant::fromValue(root));
    arguments.insert(QStringLiteral("Modal"), true);
    arguments.insert(QStringLiteral("Title"), title);
    arguments.insert(QStringLiteral("Text"), text);
    arguments.insert(QStringLiteral("MultiSelect"), multiSelect);
    arguments.insert(QStringLiteral("AcceptDirectories"), acceptDirectories);
    arguments.insert(QStringLiteral("FiltersAreEditable"), filtersAreEditable);
    arguments.insert(QStringLiteral("Filter"), QVariant::fromValue(filter));
    auto *controller = new Hueloom::Canvas::UI::WindowController(
        parent, baseUrl() + QStringLiteral("Hueloom/BrookholdBrowser/BrookholdWindow.qml"), arguments, true, false);
    // The result is read straight after the construction, with no event loop run here in between.
    // The caller's earlier selection is dropped first; without a "SelectedIds" entry the list
    // stays empty.
    selectedIds.clear();
    const QVariantList ids = controller->resultObject().value(QStringLiteral("SelectedIds")).toList();
    for (const QVariant &id : ids)
        selectedIds.append(id.toString());
    // The ids were copied out as strings above, so nothing returned depends on the controller.
    delete controller;
}

namespace {
const char kCanvasWindowFile[] = "Hueloom/Canvas/Window.qml";
}

void QmlManager::openCanvasWindow(const Hueloom::Brookhold::ResourceHandle &handle)
{
    // Taken out of the member at once, so a prepared window serves one opening and the next call
    // makes a new one.
    Hueloom::Canvas::UI::WindowController *prepared = m_preparedCanvasWindow.data();
    m_preparedCanvasWindow.clear();
    if (prepared && !prepared->failed()) {
        // Its QML and its empty canvas are made: a project it is opened for
        // comes in as into a window that was already open.
        m_canvasWindow = prepared;
        prepared->showPrepared();
        // An empty identifier stands for no project: the window is shown with the empty canvas it
        // already has.
        if (!handle.stringIdentifier().isEmpty())
            emit prepared->loadProject(handle);
        return;
    }
    // A failed one is opened again, which reports why.
    delete prepared;
    m_canvasWindow = openWindow(QString::fromLatin1(kCanvasWindowFile), handle, true);
}

bool QmlManager::prepareCanvasWindow()
{
    // Only the program's own window: its start-up code opens nothing while
    // it is hidden. One from the qml folder may, and opens when asked.
    if (!m_useResources || m_canvasWindow || m_preparedCanvasWindow)
        return false;
    m_engine->collectGarbage();
    m_engine->clearComponentCache();
    QVariantMap arguments;
    arguments.insert(QStringLiteral("ResourceHandle"), QVariant::fromValue(Hueloom::Brookhold::ResourceHandle()));
    // True is returned even if the QML failed to load; openCanvasWindow() and
    // loadIntoPreparedCanvasWindow() ask failed() before they use the window.
    m_preparedCanvasWindow = new Hueloom::Canvas::UI::WindowController(
        Hueloom::Canvas::UI::WindowController::Prepared(), baseUrl() + QString::fromLatin1(kCanvasWindowFile),
        arguments, true);
    return true;
}

void QmlManager::renderPreparedCanvasWindow()
{
    if (Hueloom::Canvas::UI::WindowController *prepared = m_preparedCanvasWindow.data())
        prepared->renderPrepared();
}

bool QmlManager::loadIntoPreparedCanvasWindow(const Hueloom::Brookhold::ResourceHandle &handle)
{
    Hueloom::Canvas::UI::WindowController *prepared = m_preparedCanvasWindow.data();
    if (!prepared || prepared->failed())
        return false;
    // The window stays prepared and hidden. A later openCanvasWindow() emits loadProject again
    // unless its handle is empty.
    emit prepared->loadProject(handle);
    return true;
}

void QmlManager::compileCanvasWindow()
{
    // The component is local and no object is created from it. An error is only logged at debug
    // level, since opening the window meets it again.
    QQmlComponent component(m_engine, QUrl(baseUrl() + QString::fromLatin1(kCanvasWindowFile)),
                            QQmlComponent::PreferSynchronous);
    if (component.isError())
        LOG4CPLUS_DEBUG(logger(), "Compiling the canvas window ahead: " << component.errorString());
}

void QmlManager::discardPreparedCanvasWindow()
{
    delete m_preparedCanvasWindow.data();
    m_preparedCanvasWindow.clear();
}

Hueloom::Canvas::UI::WindowController *QmlManager::canvasWindow() const
{
    // A prepared window does not count here until openCanvasWindow() has taken it over.
    return m_canvasWindow.data();
}

void QmlManager::openPaletteManager(const Hueloom::Brookhold::ResourceHandle &handle)
{
    openWindow(QStringLiteral("Hueloom/PaletteManager/PaletteManager.qml"), handle, false);
}

void QmlManager::openCollectionManager(const Hueloom::Brookhold::ResourceHandle &handle)
{
    openWindow(QStringLiteral("Hueloom/CollectionManager/CollectionManager.qml"), handle, false);
}

void QmlManager::openEmbeddedManager(const Hueloom::Brookhold::ResourceHandle &handle)
{
    openWindow(QStringLiteral("Hueloom/EmbeddedManager/EmbeddedManager.qml"), handle, false);
}
