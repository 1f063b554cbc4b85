#pragma once

#include "model/brookhold/ResourceFilter.h"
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
class QWindow;

namespace Hueloom {
namespace Canvas {
class SlxItemState;
namespace UI {

class CanvasController;

// A top-level dialog that hosts one QML file on the QML manager's engine.
// Non-modal windows delete themselves when closed; a modal one runs its own
// event loop inside the constructor.
class WindowController : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QWindow *windowHandle READ windowHandle NOTIFY windowHandleChanged)
    Q_PROPERTY(float dpi READ dpi NOTIFY dpiChanged)
    Q_PROPERTY(float pixelRatio READ pixelRatio NOTIFY dpiChanged)
    Q_PROPERTY(float screenPixelRatio READ screenPixelRatio NOTIFY screenPixelRatioHasChanged)
    Q_PROPERTY(int result READ result WRITE setResult)
    Q_PROPERTY(QVariantMap resultObject READ resultObject WRITE setResultObject NOTIFY resultObjectChanged)
    Q_PROPERTY(QObject *slxEditor READ slxEditor NOTIFY slxEditorChanged)
    // The keyboard focus lies in the embedded 3D editor, whose own shortcuts
    // then take the keys in place of the window's menus.
    Q_PROPERTY(bool slxEditorFocused READ slxEditorFocused NOTIFY slxEditorFocusChanged)
    Q_PROPERTY(QQuickWindow *quickWindow READ quickWindow CONSTANT)
    // Whether the menus log their places and entries: only for the journey
    // tests, switched on by their environment.
    Q_PROPERTY(bool logsMenusAndFocus READ logsMenusAndFocus CONSTANT)
public:
    WindowController(QWidget *parent, const QUrl &url, const QVariantMap &arguments, bool modal,
                     bool centreOnStartupScreen);
    // Made ahead of its time (not modal): the window builds and draws its
    // scene but stays hidden and out of the application's windows until
    // showPrepared(). A QML file that fails is not reported: failed() says
    // so, and the window's real opening reports it.
    struct Prepared
    { };
    WindowController(Prepared, const QUrl &url, const QVariantMap &arguments, bool centreOnStartupScreen);
    ~WindowController() override;

    float dpi() const;
    float pixelRatio() const { return dpi() / 96.0f; }
    float screenPixelRatio() const;
    QObject *slxEditor() const;
    bool slxEditorFocused() const { return m_slxEditorFocused; }
    static bool logsMenusAndFocus() { return qEnvironmentVariableIsSet("HUELOOM_JOURNEY_MENUS"); }
    QString projectsPath() const { return m_projectsPath; }
    QVariantMap resultObject() const { return m_resultObject; }
    void setResultObject(const QVariantMap &map) { m_resultObject = map; }
    QQuickWindow *quickWindow() const;
    QQuickWidget *quickWidget() const { return m_quickWidget; }
    // The root item of the QML file, null when it did not load.
    QObject *rootObject() const { return m_root; }
    bool failed() const { return m_failed; }
    // Registers and shows a window made with Prepared.
    void showPrepared();
    // Draws a window made with Prepared again with what its scene gained
    // since (items made later, images and models loaded), so showing it
    // finds that drawn too.
    void renderPrepared();

    Q_INVOKABLE void saveStartupScreen();
    Q_INVOKABLE void releaseArguments();
    // A further QML window; a path that is not absolute ("/", "qrc:") lies
    // under the QML manager's base address. A modal one has closed when this
    // returns; read its results at once, since it is deleted later.
    Q_INVOKABLE QObject *openQmlWindow(const QString &path, const QVariantMap &arguments = QVariantMap(),
                                       bool asChildOfThisWindow = true, bool modal = false);
    Q_INVOKABLE void openAboutWindow();
    Q_INVOKABLE void openPreferencesWindow();
    Q_INVOKABLE Hueloom::Canvas::UI::CanvasController *createNewCanvasProject(int width, int height,
                                                                              const QString &name, int dpi);
    Q_INVOKABLE Hueloom::Canvas::UI::CanvasController *
    openCanvasProject(Hueloom::Brookhold::ResourceHandle *resourceHandlePtr);
    Q_INVOKABLE Hueloom::Brookhold::ResourceHandle *
    getResourceFromRepository(const QString &title, const Hueloom::Brookhold::ResourceFilter &filter,
                              const Hueloom::Brookhold::ResourceHandle &rootResource
                              = Hueloom::Brookhold::ResourceHandle(),
                              bool acceptDirectories = true);
    Q_INVOKABLE QList<QObject *> getResourcesFromRepository(const QString &title,
                                                            const Hueloom::Brookhold::ResourceFilter &filter,
                                                            const Hueloom::Brookhold::ResourceHandle &rootResource
                                                            = Hueloom::Brookhold::ResourceHandle(),
                                                            bool acceptDirectories = true);
    Q_INVOKABLE void openRepositoryBrowser();
    Q_INVOKABLE void openResourceEditor(const Hueloom::Brookhold::ResourceHandle &handle, bool showErrorOnNoEditor);
    // Whether openResourceEditor has an editor for what the handle names.
    Q_INVOKABLE bool hasResourceEditor(const Hueloom::Brookhold::ResourceHandle &handle) const;
    // Empty when the 3D project editor opened, else why not.
    Q_INVOKABLE QString openSlxEditor(const Hueloom::Brookhold::ResourceHandle &rh,
                                      Hueloom::Canvas::SlxItemState *slxItemState);
    Q_INVOKABLE void accept() override;
    Q_INVOKABLE void reject() override;
    Q_INVOKABLE void setWindowCloseDisable(bool value) { m_closeDisabled = value; }
    // Puts the modal box just opened in front of every other window.
    Q_INVOKABLE void raiseModalBox();
    // A web window on the https address; it shows once the page has loaded
    // and follows no link itself.
    Q_INVOKABLE void openHTMLWindow(const QString &url);
    Q_INVOKABLE void saveResource(Hueloom::Brookhold::ResourceHandle *resourceHandle);
    QMainWindow *htmlWindow() const;

signals:
    void windowHandleChanged();
    void windowFocusChanged();
    void dpiChanged();
    void resultObjectChanged();
    void windowCloseRequested();
    void slxEditorClosed();
    void screenPixelRatioHasChanged(double pixelRatio);
    void slxEditorChanged();
    void slxEditorFocusChanged();
    void keyboardModifierChanged(int key, bool pressed);
    void loadProject(Hueloom::Brookhold::ResourceHandle projectHandle);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void followSize();

private slots:
    void onComponentStatusChanged(QQmlComponent::Status status);
    void onScreenChanged(QScreen *newScreen);
    void onSlxEditorClosed();
    void onHTMLWindowLoaded();
    void placeSlxEditor();
    void updateSlxEditorFocus();

private:
    void setUp(const QUrl &url, const QVariantMap &arguments, bool centreOnStartupScreen);
    void reportError(QQmlComponent *component);
    // Renders the hidden scene once at the window's size, so showing it
    // finds the scene graph and its GL resources made.
    void renderAhead();
    // The canvas viewer's area, in this window's coordinates.
    QRect canvasArea() const;

    QString m_projectsPath;
    QQuickWidget *m_quickWidget = nullptr;
    QPointer<QQmlContext> m_context;
    QPointer<QScreen> m_screen;
    QPointer<QWidget> m_slxEditor;
    QQmlComponent *m_component = nullptr;
    QObject *m_root = nullptr;
    QVariantMap m_resultObject;
    QPointer<QMainWindow> m_htmlWindow;
    bool m_closeDisabled = false;
    bool m_modal = false;
    bool m_failed = false;
    bool m_painted = false;
    bool m_slxEditorFocused = false;
    bool m_prepared = false;
    bool m_projectFramePending = false;
};

} // namespace UI
} // namespace Canvas
} // namespace Hueloom
