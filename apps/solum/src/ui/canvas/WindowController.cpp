#include "WindowController.h"
#include "RestrictedWebEnginePage.h"

#include "base/Logging.h"
#include "base/PerfCounterManager.h"
#include "base/Settings.h"
#include "model/brookhold/Manager.h"
#include "ui/application/ApplicationController.h"
#include "ui/application/QmlManager.h"
#include "ui/application/ScreenGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QSettings>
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

} // namespace

WindowController::WindowController(QWidget *parent, const QUrl &url, const QVariantMap &arguments, bool modal,
                                   bool centreOnStartupScreen)
    : QDialog(parent, Qt::Window)
    , m_modal(modal)
{
    if (!modal)
        setAttribute(Qt::WA_DeleteOnClose);
    resize(1280, 720);
    winId();

    QQmlEngine *engine = QmlManager::instance() ? QmlManager::instance()->engine() : nullptr;
    m_quickWidget = new QQuickWidget(engine, this);
    m_quickWidget->setAttribute(Qt::WA_InputMethodEnabled);
    m_quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_quickWidget->quickWindow()->installEventFilter(this);

    m_context = new QQmlContext(m_quickWidget->rootContext(), m_quickWidget);
    m_context->setContextProperty(QStringLiteral("WindowController"), this);
    m_context->setContextProperty(QStringLiteral("Arguments"), arguments);
    m_context->setContextProperty(QStringLiteral("HueloomSettings"), Hueloom::Settings::InstancePtr());
    m_context->setContextProperty(QStringLiteral("PerfCounterManager"), Hueloom::PerfCounterManager::InstancePtr());
    m_context->setContextProperty(QStringLiteral("BrookholdManager"), Hueloom::Brookhold::Manager::InstancePtr());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_quickWidget);

    if (auto *controller = Hueloom::UI::ApplicationController::instance())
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

WindowController::~WindowController()
{
    if (m_context)
        m_context->deleteLater();
}

void WindowController::reportError(QQmlComponent *component)
{
    const QString message = component->errorString();
    LOG4CPLUS_ERROR(logger(), message);
    // A window that cannot show its QML would stay empty: say why and close.
    if (auto *controller = Hueloom::UI::ApplicationController::instance()) {
        controller->removeWindow(this);
        controller->reportWindowFailure(tr("Cannot show the window %1:\n%2").arg(component->url().toString(), message));
    }
    m_failed = true;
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

void WindowController::accept()
{
    QDialog::accept();
}

void WindowController::reject()
{
    QDialog::reject();
}

bool WindowController::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_quickWidget && event->type() == QEvent::Paint && !m_painted) {
        // Whoever waits for the window (a test, a measurement) reads this.
        m_painted = true;
        LOG4CPLUS_DEBUG(logger(), "First frame of " << m_component->url().toString());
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
