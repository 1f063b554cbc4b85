#pragma once

#include "DockWindow.h"

#include <QList>
#include <QString>

class QAction;
class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace Oberline {
namespace UI {

class Dock;
class DockPlaceHolder;

// The top-level window of a docking interface and the controller of all its
// docks and floating windows; saves and restores the whole arrangement.
class DockMainWindow : public DockWindow
{
    Q_OBJECT
public:
    DockMainWindow();
    ~DockMainWindow() override;

    virtual DockWindow *createWindow();
    virtual Dock *createDock();
    virtual QWidget *createPage(QString &id);

    void setFloatingWindows(const QList<DockWindow *> &windows);
    void setRootSplitter(DockSplitter *splitter);

    Dock *activeDock() const;
    DockWindow *addNewFloatingDock(QWidget *page);
    QList<Dock *> docks() const;
    Dock *findDockAt(QPoint globalPos) const;
    Dock *findDockByName(const QString &name, bool exact, bool usePaneIDs) const;
    QList<DockWindow *> floatingWindows() const { return floating; }
    Dock *focusWidgetUnderCursor();
    QList<Dock *> getDocksWithPrefix(const QString &prefix);

    bool hideSingleTabs() const { return _hideSingleTabs; }
    void setHideSingleTabs(bool on) { _hideSingleTabs = on; }
    bool hasPanelMenu() const { return _hasPanelMenu; }
    void setHasPanelMenu(bool on) { _hasPanelMenu = on; }
    bool splitPanelsByDragging() const { return _splitPanelsByDragging; }
    void setSplitPanelsByDragging(bool on) { _splitPanelsByDragging = on; }
    bool tabsAreClosable() const { return _tabsAreClosable; }
    void setTabsAreClosable(bool on) { _tabsAreClosable = on; }
    bool highlightCurrentTab() const { return _highlightCurrentTab; }
    void setHighlightCurrentTab(bool on);

    bool isInLayout(const QString &id) const { return layoutIDs.contains(id); }
    void setFocusPage(const QString &id) { focusPage = id; }
    QString getFocusPage() const { return focusPage; }
    void clearRegisteredRects() { }
    QList<DockPlaceHolder *> placeHolders() const;
    QWidget *activeTab() const;

    void emitWidgetAdded(Dock *dock, QWidget *page);
    void emitWidgetRemoved(Dock *dock, QWidget *page);
    void emitWidgetActivated(Dock *dock, QWidget *page);
    void emitUpdateVortanScriptName(const QString &name);

    QAction *nextDockAction();
    QAction *prevDockAction();
    QAction *nextTabAction();
    QAction *prevTabAction();

    // The layout document (see the layout file's reader and writer).
    void saveLayout(QIODevice *device, QWidget *focusWidget);
    // False, with a warning, when the document cannot be read; the current
    // layout then stays as it was.
    bool restoreLayout(QIODevice *device, bool fitMainWindowToScreen);
    static bool IsLayoutValid(QIODevice *device);
    // The warning text of the last failed restore.
    QString lastLayoutError() const { return layoutError; }

    void addFloatingDock(DockWindow *window);
    void removeFloatingDock(DockWindow *window);

signals:
    void widgetAdded(Dock *dock, QWidget *page);
    void widgetRemoved(Dock *dock, QWidget *page);
    void widgetActivated(Dock *dock, QWidget *page);
    void updateVortanScriptName(QString name);

public slots:
    void nextDock();
    void prevDock();
    void nextTab();
    void prevTab();

private slots:
    void focusChanged(QWidget *old, QWidget *now);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void saveLayoutIDs();
    void cycleDock(int direction);
    QAction *makeAction(const QString &text, const QString &id, const QString &shortcut,
                        void (DockMainWindow::*slot)());

    QList<DockWindow *> floating;
    QList<QString> layoutIDs;
    bool _hideSingleTabs = false;
    bool _hasPanelMenu = true;
    bool _splitPanelsByDragging = false;
    bool _highlightCurrentTab = false;
    bool _tabsAreClosable = false;
    QString focusPage;
    QString layoutError;
};

} // namespace UI
} // namespace Oberline
