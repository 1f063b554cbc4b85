#pragma once

#include "model/brookhold/ResourceHandle.h"

#include <QDialog>
#include <QPointer>
#include <QQmlComponent>
#include <QUrl>
#include <QVariantMap>

class QMainWindow;
class QQmlContext;
class QQuickWidget;
class QQuickWindow;
class QScreen;

namespace Hueloom {
namespace Canvas {
namespace UI {

// A top-level dialog that hosts one QML file on the QML manager's engine.
// Non-modal windows delete themselves when closed; a modal one runs its own
// event loop inside the constructor.
class WindowController : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(float dpi READ dpi NOTIFY dpiChanged)
    Q_PROPERTY(float pixelRatio READ pixelRatio NOTIFY dpiChanged)
    Q_PROPERTY(int result READ result WRITE setResult)
    Q_PROPERTY(QVariantMap resultObject READ resultObject WRITE setResultObject NOTIFY resultObjectChanged)
    Q_PROPERTY(QQuickWindow *quickWindow READ quickWindow CONSTANT)
public:
    WindowController(QWidget *parent, const QUrl &url, const QVariantMap &arguments, bool modal,
                     bool centreOnStartupScreen);
    ~WindowController() override;

    float dpi() const;
    float pixelRatio() const { return dpi() / 96.0f; }
    QVariantMap resultObject() const { return m_resultObject; }
    void setResultObject(const QVariantMap &map) { m_resultObject = map; }
    QQuickWindow *quickWindow() const;
    QQuickWidget *quickWidget() const { return m_quickWidget; }
    // The root item of the QML file, null when it did not load.
    QObject *rootObject() const { return m_root; }

    Q_INVOKABLE void saveStartupScreen();
    Q_INVOKABLE void releaseArguments();
    Q_INVOKABLE void openAboutWindow();
    Q_INVOKABLE void openPreferencesWindow();
    Q_INVOKABLE void accept() override;
    Q_INVOKABLE void reject() override;
    Q_INVOKABLE void setWindowCloseDisable(bool value) { m_closeDisabled = value; }
    // A web window on the https address; it shows once the page has loaded
    // and follows no link itself.
    Q_INVOKABLE void openHTMLWindow(const QString &url);
    QMainWindow *htmlWindow() const;

signals:
    void dpiChanged();
    void resultObjectChanged();
    void windowCloseRequested();
    void windowFocusChanged();
    void keyboardModifierChanged(int key, bool pressed);
    void loadProject(Hueloom::Brookhold::ResourceHandle projectHandle);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void onComponentStatusChanged(QQmlComponent::Status status);
    void onHTMLWindowLoaded();

private:
    void reportError(QQmlComponent *component);

    QQuickWidget *m_quickWidget = nullptr;
    QPointer<QQmlContext> m_context;
    QQmlComponent *m_component = nullptr;
    QObject *m_root = nullptr;
    QVariantMap m_resultObject;
    QPointer<QMainWindow> m_htmlWindow;
    bool m_closeDisabled = false;
    bool m_modal = false;
    bool m_failed = false;
    bool m_painted = false;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
