#include "WindowController.h"
#include "RestrictedWebEnginePage.h"

#include "CanvasController.h"

#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/brookhold/Manager.h"
#include "model/brookhold/Resource.h"
#include "model/brookhold/ResourceFilter.h"
#include "model/brookhold/ResourceTypeInfo.h"
#include "model/brookhold/StringIdentifiers.h"
#include "model/canvas/items/obsheetitem.h"
#include "model/canvas/obdocument.h"
#include "model/canvas/oboperations.h"
#include "model/canvas/oboutsidereads.h"
#include "model/canvas/obproject.h"
#include "model/slx/Look.h"
#include "model/slx/Project.h"
#include "ui/application/ApplicationController.h"
#include "ui/application/ProgressListener.h"
#include "ui/application/QmlManager.h"
#include "ui/application/ScreenGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QStandardPaths>
#include <QWebEngineView>
#include <QWindow>

namespace Hueloom {
namespace Canvas {
namespace UI {

namespace {

log4cplus::Logger logger()
{
    static const log4cplus::Logger instance = log4cplus::Logger::getInstance("UI.QML.WindowController");
    return instance;
}

// The canvas viewer of the canvas window's QML, whose area a 3D editor takes.
QQuickItem *canvasViewerItem(QObject *root)
{
    return root ? root->findChild<QQuickItem *>(QStringLiteral("canvasViewer")) : nullptr;
}

// The document the viewer shows first: the first of the project's folder.
Brookhold::ResourceSP firstDocumentOf(Project &project)
{
    const Brookhold::ResourceSP folder = project.projectDirectory().resource();
    if (!folder)
        return Brookhold::ResourceSP();
    return folder->getFilteredResource(Brookhold::ResourceFilter(Brookhold::ResourceType_CanvasDocument, false), 0)
        .resource();
}

// The Quick widget draws nothing with its widget palette; with the inactive
// colours made the active ones it is not repainted, and the window not
// composed again, each time the window is activated or deactivated.
void levelInactiveColours(QWidget *widget)
{
    QPalette palette = QApplication::palette(widget);
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = QPalette::ColorRole(role);
        palette.setBrush(QPalette::Inactive, colourRole, palette.brush(QPalette::Active, colourRole));
    }
    widget->setPalette(palette);
}

} // namespace

WindowController::WindowController(QWidget *parent, const QUrl &url, const QVariantMap &arguments, bool modal,
                                   bool centreOnStartupScreen)
    : QDialog(parent, Qt::Window)
    , m_modal(modal)
{
    setUp(url, arguments, centreOnStartupScreen);
    if (modal) {
        setWindowFlags(windowFlags() & ~Qt::WindowFullscreenButtonHint);
        exec();
    } else if (m_failed) {
        // Its destruction ends the program when no other window is left.
        deleteLater();
    } else {
        show();
    }
}

WindowController::WindowController(Prepared, const QUrl &url, const QVariantMap &arguments, bool centreOnStartupScreen)
    : QDialog(nullptr, Qt::Window)
    , m_prepared(true)
{
    setUp(url, arguments, centreOnStartupScreen);
    if (!m_failed)
        renderAhead();
}

void WindowController::showPrepared()
{
    if (!m_prepared)
        return;
    m_prepared = false;
    if (auto *controller = Hueloom::UI::ApplicationController::instance())
        controller->addWindow(this);
    show();
}

void WindowController::renderPrepared()
{
    if (m_prepared && !m_failed)
        renderAhead();
}

void WindowController::renderAhead()
{
    // A hidden widget gets its resize only when shown; the Quick widget
    // makes its context and renders on one, visible or not. It brings its
    // scene up to date only after an empty size, as when it comes back from
    // being hidden.
    if (QLayout *own = layout())
        own->activate();
    QResizeEvent empty(QSize(), m_quickWidget->size());
    QCoreApplication::sendEvent(m_quickWidget, &empty);
    QResizeEvent resize(m_quickWidget->size(), QSize());
    QCoreApplication::sendEvent(m_quickWidget, &resize);
}

void WindowController::setUp(const QUrl &url, const QVariantMap &arguments, bool centreOnStartupScreen)
{
    if (!m_modal)
        setAttribute(Qt::WA_DeleteOnClose);
    m_projectsPath = QSettings().value(QStringLiteral("projectsPath")).toString();
    if (m_projectsPath.isEmpty())
        m_projectsPath = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
    resize(1280, 720);
    winId();
    if (QWindow *window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &WindowController::onScreenChanged);
        onScreenChanged(window->screen());
    }

    QQmlEngine *engine = QmlManager::instance() ? QmlManager::instance()->engine() : nullptr;
    m_quickWidget = new QQuickWidget(engine, this);
    m_quickWidget->setAttribute(Qt::WA_InputMethodEnabled);
    m_quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    levelInactiveColours(m_quickWidget);
    m_quickWidget->quickWindow()->installEventFilter(this);
    // Only a blinking caret shows that a field has the keys: the journeys
    // read it here before they type.
    if (logsMenusAndFocus()) {
        QQuickWindow *window = m_quickWidget->quickWindow();
        connect(window, &QQuickWindow::activeFocusItemChanged, this, [window] {
            const QQuickItem *item = window->activeFocusItem();
            if (!item)
                return;
            // A control's inner editor has no name of its own; the control's
            // is the one a journey knows.
            const QQuickItem *named = item;
            while (named && named->objectName().isEmpty())
                named = named->parentItem();
            LOG4CPLUS_DEBUG(logger(), "Keys go to: " << item->metaObject()->className() << " '" << item->objectName()
                                                     << "' in '" << (named ? named->objectName() : QString()) << "'");
        });
    }

    m_context = new QQmlContext(m_quickWidget->rootContext(), m_quickWidget);
    m_context->setContextProperty(QStringLiteral("WindowController"), this);
    m_context->setContextProperty(QStringLiteral("Arguments"), arguments);
    m_context->setContextProperty(QStringLiteral("HueloomSettings"), Hueloom::Settings::InstancePtr());
    m_context->setContextProperty(QStringLiteral("PerfCounterManager"), Hueloom::PerfCounterManager::InstancePtr());
    m_context->setContextProperty(QStringLiteral("BrookholdManager"), Hueloom::Brookhold::Manager::InstancePtr());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_quickWidget);

    if (auto *controller = Hueloom::UI::ApplicationController::instance(); controller && !m_prepared)
        controller->addWindow(this);

    if (engine) {
        m_component = new QQmlComponent(engine, url, QQmlComponent::PreferSynchronous, this);
        connect(m_component, &QQmlComponent::statusChanged, this, &WindowController::onComponentStatusChanged);
        onComponentStatusChanged(m_component->status());
    }

    if (centreOnStartupScreen) {
        const int screen = QSettings().value(QStringLiteral("startupScreen"), -1).toInt();
        const QRect available = Hueloom::UI::availableScreenGeometry(screen);
        const QRect frame = frameGeometry();
        move(available.left() + (available.width() - frame.width()) / 2,
             available.top() + (available.height() - frame.height()) / 2);
    }
}

WindowController::~WindowController()
{
    delete m_slxEditor.data();
    if (m_context)
        m_context->deleteLater();
}

void WindowController::reportError(QQmlComponent *component)
{
    const QString message = component->errorString();
    m_failed = true;
    if (m_prepared) {
        LOG4CPLUS_DEBUG(logger(), "The window made ahead failed: " << message);
        return;
    }
    LOG4CPLUS_ERROR(logger(), message);
    // A window that cannot show its QML would stay empty: say why and close.
    if (auto *controller = Hueloom::UI::ApplicationController::instance()) {
        controller->removeWindow(this);
        controller->reportWindowFailure(tr("Cannot show the window %1:\n%2").arg(component->url().toString(), message));
    }
}

void WindowController::onComponentStatusChanged(QQmlComponent::Status status)
{
    auto *component = qobject_cast<QQmlComponent *>(sender());
    if (!component)
        component = m_component;
    if (status == QQmlComponent::Error) {
        reportError(component);
    } else if (status == QQmlComponent::Ready && !m_root) {
        m_root = component->create(m_context);
        auto *item = qobject_cast<QQuickItem *>(m_root);
        if (!item) {
            LOG4CPLUS_ERROR(logger(), "The root of " << component->url().toString() << " is not an item");
            delete m_root;
            m_root = nullptr;
            m_failed = true;
            return;
        }
        m_quickWidget->setContent(component->url(), component, item);
        m_quickWidget->show();
        m_quickWidget->installEventFilter(this);
    }
}

float WindowController::dpi() const
{
    const QWindow *window = windowHandle();
    const QScreen *screen = window ? window->screen() : nullptr;
    return screen ? float(screen->logicalDotsPerInch()) : 96.0f;
}

QQuickWindow *WindowController::quickWindow() const
{
    return m_quickWidget ? m_quickWidget->quickWindow() : nullptr;
}

void WindowController::saveStartupScreen()
{
    // A window the user never saw chose no screen.
    if (m_prepared)
        return;
    const QWindow *window = windowHandle();
    QSettings().setValue(QStringLiteral("startupScreen"),
                         QGuiApplication::screens().indexOf(window ? window->screen() : nullptr));
}

void WindowController::releaseArguments()
{
    if (m_context)
        m_context->setContextProperty(QStringLiteral("Arguments"), QVariant());
    if (QmlManager::instance())
        QmlManager::instance()->engine()->collectGarbage();
}

QObject *WindowController::openQmlWindow(const QString &path, const QVariantMap &arguments, bool asChildOfThisWindow,
                                         bool modal)
{
    QString address = path;
    if (!path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("qrc:")))
        address.prepend(QmlManager::instance() ? QmlManager::instance()->baseUrl() : QString());
    auto *window = new WindowController(asChildOfThisWindow ? this : nullptr, QUrl(address), arguments, modal, false);
    // A modal window has closed by now. Its caller reads the answer at once;
    // the window goes when control is back in the event loop, as a closed
    // non-modal one does, instead of staying a hidden child of this one.
    if (modal)
        window->deleteLater();
    return window;
}

void WindowController::openAboutWindow()
{
    if (auto *controller = Hueloom::UI::ApplicationController::instance())
        controller->about();
}

void WindowController::openPreferencesWindow()
{
    if (auto *controller = Hueloom::UI::ApplicationController::instance())
        controller->showPreferences();
}

CanvasController *WindowController::createNewCanvasProject(int width, int height, const QString &name, int dpi)
{
    const QString documentName = name.isEmpty() ? tr("Untitled") : name;
    const ProjectSP project(new Project(nullptr));
    // The folder lives while a handle holds it: this one until the
    // controller holds its own.
    const Brookhold::ResourceHandle folder = project->initializeProject(tr("Unsaved Project"), QString());
    if (Document *document = project->createDocument(documentName)) {
        document->setDpi(dpi);
        const SheetItemSP sheet(new SheetItem(document));
        sheet->setName(tr("Sheet %1").arg(1));
        sheet->setSize(QSizeF(width, height));
        sheet->insertToParent(document, -1, false);
    }
    auto *controller = new CanvasController(project, this);
    controller->setParent(this);
    return controller;
}

CanvasController *WindowController::openCanvasProject(Brookhold::ResourceHandle *resourceHandlePtr)
{
    Brookhold::ResourceHandle handle;
    if (resourceHandlePtr && !resourceHandlePtr->stringIdentifier().isEmpty()) {
        handle = *resourceHandlePtr;
    } else {
        const QString file = QFileDialog::getOpenFileName(this, tr("Open Hueloom Project"), m_projectsPath,
                                                          tr("Hueloom Project (*.hulm)"));
        if (file.isEmpty())
            return nullptr;
        m_projectsPath = QFileInfo(file).absolutePath();
        QSettings().setValue(QStringLiteral("projectsPath"), m_projectsPath);
        handle = Brookhold::ResourceHandle(Brookhold::stringIdentifierFromFilesystemPath(file));
    }
    Brookhold::ResourceHandle repository;
    QString message;
    const ProjectSP project = Operations::openProject(handle, repository, message);
    if (!project) {
        QMessageBox::critical(this, tr("Error"), message, QMessageBox::Ok);
        return nullptr;
    }
    if (!message.isEmpty())
        QMessageBox::warning(this, tr("Warning"), message, QMessageBox::Ok);
    // Asked once, when its documents first name a file outside it; until
    // the user says yes those items show as missing.
    const Project *opened = project.data();
    const QPointer<Project> living(project.data());
    // Heard on whichever thread refused; asked on this one.
    // The question has no parent and is asked from the application, not
    // from this window: a quit or a deletion of the window that comes while
    // it waits for its answer frees nothing the question still runs in.
    const QPointer<WindowController> self(this);
    const auto ask = [self, opened, living] {
        if (!self || !living)
            return;
        const bool load = QMessageBox::question(nullptr, tr("Load Files From Outside?"),
                                                tr("This project reads files outside its folder:\n\n%1\n\nLoad them?")
                                                    .arg(OutsideReads::refusedPaths(opened).join(QLatin1Char('\n'))),
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                          == QMessageBox::Yes;
        LOG4CPLUS_INFO(logger(), "Files outside the project " << (load ? "loaded" : "not loaded"));
        if (load && self && living)
            OutsideReads::allow(opened, true);
    };
    connect(
        &OutsideReads::instance(), &OutsideReads::firstRefusal, project.data(),
        [this, opened, ask](const Project *refused) {
            if (refused == opened)
                QMetaObject::invokeMethod(qApp, ask, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // Over a saved project, one whose document cannot be read is refused as a
    // whole: the window keeps what it shows, rather than a project with
    // nothing in it. Without one it opens, and the viewer says why it is empty.
    bool showsSavedProject = false;
    for (CanvasController *open : findChildren<CanvasController *>(QString(), Qt::FindDirectChildrenOnly)) {
        const Project *shown = open->project();
        showsSavedProject = showsSavedProject || (shown && !shown->isTemporary());
    }
    QString documentError;
    if (const Brookhold::ResourceSP document
        = showsSavedProject ? firstDocumentOf(*project) : Brookhold::ResourceSP()) {
        if (!document->finalAsset(documentError, true, nullptr) && !documentError.isEmpty()) {
            QMessageBox::critical(this, tr("Cannot open the document"),
                                  tr("The document %1 cannot be read:\n%2").arg(document->name(), documentError),
                                  QMessageBox::Ok);
            return nullptr;
        }
    }
    auto *controller = new CanvasController(project, this);
    controller->setParent(this);
    LOG4CPLUS_DEBUG(logger(), "Opened the canvas project " << handle.stringIdentifier());
    m_projectFramePending = true;
    return controller;
}

namespace {

QStringList chooseResources(QWidget *parent, const QString &title, const Brookhold::ResourceFilter &filter,
                            const Brookhold::ResourceHandle &rootResource, bool multiSelect, bool acceptDirectories)
{
    QStringList chosen;
    if (QmlManager *manager = QmlManager::instance())
        manager->chooseResources(parent, title, title, chosen, rootResource, multiSelect, acceptDirectories,
                                 filter.resourceTypes().isEmpty(), filter);
    // What the user picks is read without the question an opened project's
    // own references outside it get.
    for (const QString &id : chosen) {
        if (Brookhold::isStringIdentifierAFilesystemPath(id))
            Canvas::OutsideReads::permitChosen(Brookhold::stringIdentifierToFilesystemPath(id));
    }
    return chosen;
}

Brookhold::ResourceHandle *scriptOwned(Brookhold::ResourceHandle *handle)
{
    QQmlEngine::setObjectOwnership(handle, QQmlEngine::JavaScriptOwnership);
    return handle;
}

} // namespace

Brookhold::ResourceHandle *WindowController::getResourceFromRepository(const QString &title,
                                                                       const Brookhold::ResourceFilter &filter,
                                                                       const Brookhold::ResourceHandle &rootResource,
                                                                       bool acceptDirectories)
{
    Brookhold::Manager *manager = Brookhold::Manager::InstancePtr();
    for (const QString &id : chooseResources(this, title, filter, rootResource, false, acceptDirectories)) {
        const Brookhold::ResourceSP resource = manager ? manager->findResourceByStringId(id) : Brookhold::ResourceSP();
        if (resource && (acceptDirectories || filter.accepts(resource.data())))
            return scriptOwned(new Brookhold::ResourceHandle(id, resource));
    }
    return nullptr;
}

QList<QObject *> WindowController::getResourcesFromRepository(const QString &title,
                                                              const Brookhold::ResourceFilter &filter,
                                                              const Brookhold::ResourceHandle &rootResource,
                                                              bool acceptDirectories)
{
    QList<QObject *> handles;
    for (const QString &id : chooseResources(this, title, filter, rootResource, true, acceptDirectories))
        handles.append(scriptOwned(new Brookhold::ResourceHandle(id)));
    return handles;
}

void WindowController::openRepositoryBrowser()
{
    if (QmlManager *manager = QmlManager::instance())
        manager->openRepositoryBrowser(Brookhold::ResourceHandle());
}

bool WindowController::hasResourceEditor(const Brookhold::ResourceHandle &handle) const
{
    const Brookhold::ResourceSP resource = handle.resource();
    const Brookhold::ResourceSP target = resource ? resource->referenceFinalTarget() : Brookhold::ResourceSP();
    if (!target)
        return false;
    int type = 0;
    {
        ObjectMutexLocker locker(target->mutex());
        type = target->resourceType();
    }
    return Brookhold::ResourceTypeInfo::getResourceTypeInfo(type).editor != nullptr;
}

void WindowController::openResourceEditor(const Brookhold::ResourceHandle &handle, bool showErrorOnNoEditor)
{
    const Brookhold::ResourceSP resource = handle.resource();
    if (!resource)
        return;
    const Brookhold::ResourceSP target = resource->referenceFinalTarget();
    if (!target)
        return;
    int type = 0;
    {
        ObjectMutexLocker locker(target->mutex());
        type = target->resourceType();
    }
    const Brookhold::ResourceTypeInfo &info = Brookhold::ResourceTypeInfo::getResourceTypeInfo(type);
    if (info.editor) {
        QString error;
        info.editor(Brookhold::ResourceHandle(target), error);
        if (!error.isEmpty())
            QMessageBox::critical(nullptr, tr("Open errors"), error, QMessageBox::Ok);
    } else if (showErrorOnNoEditor) {
        QMessageBox::critical(nullptr, tr("Open errors"),
                              tr("No editor is available for resource type: %1").arg(info.name), QMessageBox::Ok);
    }
}

QString WindowController::openSlxEditor(const Brookhold::ResourceHandle &rh, SlxItemState *slxItemState)
{
    if (m_slxEditor)
        return tr("SLX editor already opened");
    QString message;
    const Brookhold::ResourceSP resource = rh.resource();
    if (!resource) {
        message = tr("Resource '%1' not found").arg(rh.stringIdentifier());
    } else {
        const std::unique_ptr<IProgressListener> listener(
            Hueloom::UI::createProgressListener(tr("Loading"), rh.stringIdentifier()));
        const AssetSP asset = resource->finalAsset(message, true, listener.get());
        if (message.isEmpty()) {
            Solum::ProjectSP project;
            if (auto *look = qobject_cast<Solum::Look *>(asset.data()))
                project = Solum::ProjectSP(look->owningProject());
            else if (auto *own = qobject_cast<Solum::Project *>(asset.data()))
                project = Solum::ProjectSP(own);
            if (!project) {
                message = tr("Resource '%1' is not a SLX project").arg(rh.stringIdentifier());
            } else {
                auto *application = Hueloom::UI::ApplicationController::instance();
                QWidget *editor
                    = application ? application->openSlxProject(this, project, slxItemState, listener.get()) : nullptr;
                if (!editor) {
                    message = tr("Error opening SLX project editor");
                } else {
                    m_slxEditor = editor;
                    connect(editor, SIGNAL(windowClosed()), this, SLOT(onSlxEditorClosed()));
                    // The editor takes the canvas area over the QML scene
                    // rather than a column beside it, and follows that area.
                    if (layout())
                        layout()->removeWidget(editor);
                    editor->setParent(this);
                    if (QQuickItem *viewer = canvasViewerItem(m_root)) {
                        for (const char *change :
                             {SIGNAL(xChanged()), SIGNAL(yChanged()), SIGNAL(widthChanged()), SIGNAL(heightChanged())})
                            connect(viewer, change, this, SLOT(placeSlxEditor()));
                    }
                    placeSlxEditor();
                    editor->show();
                    editor->raise();
                    connect(qApp, &QApplication::focusChanged, this, &WindowController::updateSlxEditorFocus,
                            Qt::UniqueConnection);
                    editor->setFocus(Qt::OtherFocusReason);
                    emit slxEditorChanged();
                    updateSlxEditorFocus();
                    return QString();
                }
            }
        }
    }
    LOG4CPLUS_ERROR(logger(), message);
    return message;
}

void WindowController::openHTMLWindow(const QString &url)
{
    m_htmlWindow = new QMainWindow(this);
    auto *view = new QWebEngineView(m_htmlWindow);
    auto *page = new RestrictedWebEnginePage(view, QUrl(url));
    view->setPage(page);
    view->load(QUrl(url));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    m_htmlWindow->setCentralWidget(view);
    connect(view, &QWebEngineView::loadFinished, this, &WindowController::onHTMLWindowLoaded);
}

QMainWindow *WindowController::htmlWindow() const
{
    return m_htmlWindow.data();
}

void WindowController::onHTMLWindowLoaded()
{
    if (!m_htmlWindow)
        return;
    QRect geometry(0, 0, 800, 600);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        geometry.moveCenter(screen->availableGeometry().center());
    m_htmlWindow->setGeometry(geometry);
    m_htmlWindow->show();
}

void WindowController::saveResource(Brookhold::ResourceHandle *resourceHandle)
{
    if (!resourceHandle)
        return;
    const std::unique_ptr<IProgressListener> listener(Hueloom::UI::createProgressListener(tr("Saving"), QString()));
    QString message;
    if (const Brookhold::ResourceSP resource = resourceHandle->resource())
        resource->save(message, true, listener.get(), Brookhold::Resource::SaveMode_Tree);
    else
        message = tr("Resource %1 is not reachable").arg(resourceHandle->stringIdentifier());
    if (!message.isEmpty())
        QMessageBox::critical(nullptr, tr("Save errors"), message, QMessageBox::Ok);
}

float WindowController::screenPixelRatio() const
{
    return m_screen ? float(m_screen->devicePixelRatio()) : 1.0f;
}

QObject *WindowController::slxEditor() const
{
    return m_slxEditor.data();
}

void WindowController::onScreenChanged(QScreen *newScreen)
{
    if (newScreen == m_screen)
        return;
    if (m_screen)
        disconnect(m_screen.data(), nullptr, this, nullptr);
    m_screen = newScreen;
    if (!newScreen)
        return;
    connect(newScreen, &QScreen::logicalDotsPerInchChanged, this, &WindowController::dpiChanged);
    emit dpiChanged();
    emit screenPixelRatioHasChanged(newScreen->devicePixelRatio());
}

void WindowController::onSlxEditorClosed()
{
    if (!m_slxEditor)
        return;
    QWidget *editor = m_slxEditor.data();
    m_slxEditor.clear();
    disconnect(editor, nullptr, this, nullptr);
    if (QQuickItem *viewer = canvasViewerItem(m_root))
        disconnect(viewer, nullptr, this, SLOT(placeSlxEditor()));
    // The editor tells from inside its own close event, whose message box
    // still lives on the stack: it goes once that event has returned.
    editor->hide();
    editor->deleteLater();
    if (m_quickWidget)
        m_quickWidget->setFocus(Qt::OtherFocusReason);
    emit slxEditorChanged();
    updateSlxEditorFocus();
    emit slxEditorClosed();
}

void WindowController::updateSlxEditorFocus()
{
    QWidget *focus = QApplication::focusWidget();
    const bool focused = m_slxEditor && focus && (focus == m_slxEditor.data() || m_slxEditor->isAncestorOf(focus));
    if (focused == m_slxEditorFocused)
        return;
    m_slxEditorFocused = focused;
    emit slxEditorFocusChanged();
}

QRect WindowController::canvasArea() const
{
    if (!m_quickWidget)
        return rect();
    const QRect widget = m_quickWidget->geometry();
    QQuickItem *viewer = canvasViewerItem(m_root);
    if (!viewer || viewer->width() <= 0 || viewer->height() <= 0)
        return widget;
    const QRectF scene = viewer->mapRectToScene(QRectF(0, 0, viewer->width(), viewer->height()));
    return scene.toAlignedRect().translated(widget.topLeft()).intersected(widget);
}

void WindowController::placeSlxEditor()
{
    if (m_slxEditor)
        m_slxEditor->setGeometry(canvasArea());
}

void WindowController::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    followSize();
    placeSlxEditor();
}

void WindowController::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    followSize();
}

// A size the QML gives the window while it is hidden reaches the dialog and
// its layout, but the Quick widget keeps its scene at an earlier one: the
// content is cut off, or an empty band shows below it. It takes the new size
// as renderAhead() hands it over.
void WindowController::followSize()
{
    QQuickWindow *scene = quickWindow();
    if (!scene || !m_quickWidget->isVisible() || scene->size() == m_quickWidget->size())
        return;
    LOG4CPLUS_DEBUG(logger(), "The window's scene follows its size " << m_quickWidget->width() << " x "
                                                                     << m_quickWidget->height());
    renderAhead();
}

void WindowController::raiseModalBox()
{
    if (QWidget *box = QApplication::activeModalWidget())
        box->raise();
}

void WindowController::accept()
{
    QDialog::accept();
}

void WindowController::reject()
{
    // Escape ends a dialog through here, past closeEvent: a window that
    // guards its closing asks its QML instead of going.
    if (m_closeDisabled) {
        emit windowCloseRequested();
        return;
    }
    QDialog::reject();
}

bool WindowController::event(QEvent *event)
{
    // A widget repaints itself at each activation change when its palette
    // gives inactive windows other colours, and that recomposes the whole
    // window. The window draws nothing of its own: its children get the
    // change as they would and repaint as their own palettes say.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)) {
        for (QObject *child : children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && widget->isVisible() && !widget->isWindow())
                QCoreApplication::sendEvent(widget, event);
        }
        return true;
    }
    return QDialog::event(event);
}

bool WindowController::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_quickWidget && event->type() == QEvent::ApplicationPaletteChange)
        levelInactiveColours(m_quickWidget);
    if (object == m_quickWidget && event->type() == QEvent::Paint && !m_painted) {
        // Whoever waits for the window (a test, a measurement) reads this.
        m_painted = true;
        LOG4CPLUS_DEBUG(logger(), "First frame of " << m_component->url().toString());
    }
    if (object == m_quickWidget && event->type() == QEvent::Paint && m_projectFramePending) {
        m_projectFramePending = false;
        LOG4CPLUS_DEBUG(logger(), "First frame with the opened canvas project");
    }
    // A menu's popup or another window took the pointer, whose way there
    // and back the canvas does not see.
    if (object == m_quickWidget && event->type() == QEvent::Leave) {
        if (QQuickItem *viewer = canvasViewerItem(m_root))
            QMetaObject::invokeMethod(viewer, "forgetPointer");
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt
            || key == Qt::Key_AltGr)
            emit keyboardModifierChanged(key, event->type() == QEvent::KeyPress);
    }
    return QDialog::eventFilter(object, event);
}

void WindowController::closeEvent(QCloseEvent *event)
{
    if (m_closeDisabled) {
        event->ignore();
        emit windowCloseRequested();
        return;
    }
    QDialog::closeEvent(event);
}

void WindowController::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        emit windowFocusChanged();
    QDialog::changeEvent(event);
}

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
