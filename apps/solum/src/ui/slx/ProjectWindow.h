/*
 * Ties one project controller to a main window with its viewer, panels and dialogs. The
 * constructor takes the parent action manager, and the controller is handed over later through
 * initialise(). Commands are public slots, and the window keeps an action manager of its own with
 * two connection lists beside it. Three slots, addressed by index, each pair a toggle action with
 * a panel. Widget and action pointers start null, so the inline getters return null until setup
 * has assigned them.
 */
#pragma once

#include "ui/slx/controller/ProjectController.h"

#include "ui/application/ActionConnectionList.h"
#include "ui/application/ActionManager.h"
#include "ui/application/IActionTarget.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

// Forward declarations are enough here because the header only stores and returns pointers; code
// that calls into one of these classes must include its header.
class QAction;

namespace Hueloom {
class IProgressListener;
namespace UI {
class ButtonItem;
}
namespace Solum {
namespace UI {

class FilterPanel;
class LightPanel;
class LookPanel;
class MaterialPicker;
class ProjectViewer;
class RenderDialog;
class ViewerButtonGroup;
class ViewerPanel;

// The window of the 3D project editor, one per open project: the viewer
// with its floating panels and buttons, the editor's named actions and the
// file, look and render commands.
class ProjectWindow : public QMainWindow, public Hueloom::UI::IActionTarget
{
    Q_OBJECT
    Q_PROPERTY(Hueloom::Solum::UI::ProjectController *projectController READ projectController CONSTANT)

public:
    explicit ProjectWindow(Hueloom::UI::ActionManager *parentActions);
    ~ProjectWindow() override;

    bool initialise(ProjectController *controller, Hueloom::IProgressListener *listener);
    void setTargetActive(bool active) override;

    // The property is CONSTANT and has no notify signal, so a QML binding will not read it again;
    // set the controller before QML evaluates it.
    ProjectController *projectController() const { return m_controller; }
    // Points at a member held by value: never delete it, and don't keep it beyond the window's
    // life.
    Hueloom::UI::ActionManager *actionManager() { return &m_actionManager; }
    ProjectViewer *viewer() const { return m_viewer; }
    ViewerButtonGroup *buttonGroup() const { return m_buttonGroup; }
    ViewerPanel *viewerPanel(int index) const;
    // The index must be 0, 1 or 2, as it goes straight into m_panels.
    QAction *panelToggle(int index) const { return m_panels[index].toggle; }
    // The panels are built the first time anything needs them.
    LookPanel *lookPanel() const;
    LightPanel *lightPanel() const;
    FilterPanel *filterPanel() const;
    MaterialPicker *materialPicker() const { return m_materialPicker; }
    RenderDialog *renderDialog(bool single) const { return single ? m_renderDialog : m_batchRenderDialog; }
    QString lastExportLocation() const { return m_lastExportLocation; }

    void layoutButtons();
    void showPanel(int index, bool show);
    void setAutoHide(bool on);
    bool isAutoHideActive() const { return m_autoHide; }

    QSize sizeHint() const override;

    // Static, so it works from its arguments alone and needs no window.
    static bool saveProjectTo(ProjectSP project, const QString &path);

signals:
    void windowClosed();

public slots:
    void projectChanged();
    // Because of the overload, a pointer-to-member connect must choose one with qOverload<>() or
    // qOverload<bool>().
    void projectChanged(bool clean);
    // The type is fully qualified because moc records it as written, and string-based connections
    // compare that text.
    void lookChanged(Hueloom::Solum::LookSP look);
    void filterSelectionChanged();
    void save();
    void saveAs();
    void saveCopyAs();
    void revertFile();
    void exportTo3D();
    void exportSelectedTo3D();
    void exportToHueloom();
    void exportSelectedToHueloom();
    void importFromShowdeck();
    // Hides the QWidget::render() overloads; painting this window into a device needs the
    // qualified name.
    void render();
    void batchRender();
    void selectAllLooks();
    void selectAllLights();
    void selectNone();
    // Hides QWidget::saveGeometry(), which returns a QByteArray; call that one by its qualified
    // name when the bytes are needed.
    void saveGeometry();
    void prevView();
    void nextView();
    void prevFrame();
    void nextFrame();
    void prevLight();
    void nextLight();
    void muteLight();
    void soloLight();
    void lockLight();
    void prevLook();
    void nextLook();
    void duplicateLook();
    void updateLook();
    void addLook();
    void applyLook();
    void removeLook();
    void importTexture();
    void randomLook();
    void showOverlays();
    void setEditMode();
    void exportProjectTextures();
    void purgeUnusedTextures();
    void toggleFullScreen();
    void showDebugControls(bool lock);
    void showRepositoryBrowser();
    void helpUserGuide();
    void helpDemoContent();
    void helpWebsite();
    void showLightsEditor(bool show);
    void showEffectsEditor(bool show);
    void showLooksEditor(bool show);
    void editModeChanged(Hueloom::Solum::UI::Mode mode);
    void hideGui();
    void escapeKeyPressed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Sees events only of objects on which this window was installed as a filter; returning true
    // stops the event there.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    struct PanelSlot
    {
        QAction *toggle = nullptr;
        ViewerPanel *panel = nullptr;
        bool savedChecked = false;
    };

    void createActions();
    void buildPanels();
    // Takes no argument and hides QWidget::restoreGeometry(const QByteArray &), so that call needs
    // qualifying too.
    void restoreGeometry();
    void saveProjectAs(bool switchToSavedFile);
    QString getExportFileName(const char *title, const QString &defaultName, const QStringList &filters);
    bool projectFileExists();
    void exportLooks(const char *title, const QString &defaultName, const QStringList &filters,
                     const QVector<LookSP> &looks, bool toHueloom, const char *failure);
    QVector<LookSP> selectedNonOriginalLooks() const;
    void showRenderDialog(bool single);
    QAction *findAction(const char *id) const;

    QString m_lastExportLocation;
    ProjectController *m_controller = nullptr;
    // Declared before the two connection lists, so it is constructed before them and destroyed
    // after them. Keep this order if the lists refer to its actions. Child widgets left to the
    // QWidget destructor outlive all these members.
    Hueloom::UI::ActionManager m_actionManager;
    Hueloom::UI::ActionConnectionList m_windowBindings;
    Hueloom::UI::ActionConnectionList m_zoomBindings;
    ProjectViewer *m_viewer = nullptr;
    LightPanel *m_lightPanel = nullptr;
    LookPanel *m_lookPanel = nullptr;
    FilterPanel *m_filterPanel = nullptr;
    MaterialPicker *m_materialPicker = nullptr;
    RenderDialog *m_renderDialog = nullptr;
    RenderDialog *m_batchRenderDialog = nullptr;
    PanelSlot m_panels[3];
    QAction *m_editModeAction = nullptr;
    QAction *m_showLightsAction = nullptr;
    QAction *m_showLooksAction = nullptr;
    QAction *m_showEffectsAction = nullptr;
    QAction *m_importImageAction = nullptr;
    QAction *m_exportTexturesAction = nullptr;
    QAction *m_lockLightAction = nullptr;
    // Undo and redo of the window's undo group, for its keys.
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    // Held by value, so it stops when the window's members are destroyed.
    QTimer m_hideTimer;
    bool m_allPanelsHidden = true;
    bool m_autoHide = false;
    int m_savedMenuHeight = 0;
    Hueloom::UI::ButtonItem *m_lightsButton = nullptr;
    Hueloom::UI::ButtonItem *m_looksButton = nullptr;
    Hueloom::UI::ButtonItem *m_filtersButton = nullptr;
    ViewerButtonGroup *m_buttonGroup = nullptr;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
