#pragma once

#include "ActionConnectionList.h"
#include "ActionManager.h"
#include "IActionTarget.h"
#include "model/brookhold/ResourceHandle.h"

#include <QMessageBox>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <vector>

class QSettings;

namespace Hueloom {
class IProgressListener;
namespace Canvas {
class SlxItemState;
}
namespace Solum {
class Project;
namespace UI {
class ProjectController;
}
} // namespace Solum
namespace About {
class SplashScreen;
}
namespace UI {

// "Are You Sure?" with the given text and buttons, run modally.
QMessageBox::StandardButton askAreYouSure(const QString &text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton);

// The one application-wide controller: reads the command line, shows the
// splash screen, makes the standard actions, opens files, keeps the list of
// top-level windows and decides when the application quits.
class ApplicationController : public QObject, public IActionTarget
{
    Q_OBJECT
public:
    ApplicationController();
    ~ApplicationController() override;

    static ApplicationController *instance();

    void initialise(int argc, char **argv);
    void started();

    bool openResourceFile(const QString &path, QString &error);
    // The editor window of a 3D project: placed into the parent's stacked or
    // box layout, or shown on its own without a parent. Null when the project
    // does not open or the listener was cancelled.
    QWidget *openSlxProject(QWidget *parent, const ObjectPointer<Solum::Project> &project,
                            Canvas::SlxItemState *itemState, IProgressListener *listener);

    void setTargetActive(bool active) override;

    ActionManager *actionManager() { return &m_actionManager; }
    bool showGui() const { return m_showGui; }
    bool hasStarted() const { return m_started; }
    QStringList filesToOpen() const { return m_filesToOpen; }
    QList<QWidget *> windows() const;
    QWidget *lastActiveWindow() const { return m_lastActiveWindow; }
    QSettings *defaults() const { return m_defaults; }
    // The code the event loop ends with: 1 once the first window could not
    // be shown.
    int exitCode() const { return m_exitCode; }
    void reportWindowFailure(const QString &message);
    // Files handed over by later instances wait here and open one after
    // another; beyond this many the rest are dropped.
    static constexpr int kMaxQueuedHandOvers = 100;
    QStringList queuedHandOvers() const { return m_handOvers; }
    // Hand-overs the listener could not hold before the controller existed:
    // counted in the next box of failures.
    void noteDroppedHandOvers(int count);

public slots:
    void about();
    void showPreferences();
    void newFile();
    bool open();
    bool openFile(const QString &path);
    void quit();
    void showDocumentation();
    void showWebSite();
    void finishedStartup();
    void runTest(const QString &test);
    void addWindow(QWidget *window);
    void removeWindow(QWidget *window);
    void showCanvasWindow(const Hueloom::Brookhold::ResourceHandle &rh);
    void showBrookholdBrowser(const Hueloom::Brookhold::ResourceHandle &rh);
    void showPaletteManagerWindow(const Hueloom::Brookhold::ResourceHandle &rh);
    void showCollectionManagerWindow(const Hueloom::Brookhold::ResourceHandle &rh);
    void windowDestroyed(QObject *window);
    void projectClosed();

signals:
    void windowAdded(QWidget *window);
    void windowRemoved(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadDefaults();
    void addSampleContent();
    void createActions();
    void showError(const QString &message);
    void queueHandOver(const QString &path);
    void takeDroppedHandOvers(QStringList &errors);
    static void bringForward(QWidget *window);
    void openHandOvers();
    bool opensInCanvasWindow(const QString &path) const;

    bool m_quitting = false;
    bool m_showGui = true;
    bool m_started = false;
    QString m_lastFolder;
    std::vector<QWidget *> m_windows;
    QStringList m_filesToOpen;
    About::SplashScreen *m_splash = nullptr;
    QSettings *m_defaults = nullptr;
    QPointer<QWidget> m_lastActiveWindow;
    ActionManager m_actionManager;
    ActionConnectionList m_actionConnections;
    QMutex m_openingLock;
    QMutex m_projectsLock;
    QList<QPointer<Solum::UI::ProjectController>> m_projects;
    int m_exitCode = 0;
    QStringList m_handOvers;
    int m_droppedHandOvers = 0;
    bool m_handOversScheduled = false;
    bool m_openingHandOvers = false;
    // While set, openFile gathers its failures here instead of showing them.
    QStringList *m_gatheredErrors = nullptr;
    // While set, the canvas window made ahead takes the project hidden,
    // and shows once the splash may go.
    bool m_openingAhead = false;
    bool m_openedAhead = false;
    // What to open then when the window made ahead could not take it.
    Brookhold::ResourceHandle m_aheadHandle;

    static std::atomic<ApplicationController *> s_instance;
};

} // namespace UI
} // namespace Hueloom
