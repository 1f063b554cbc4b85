/*
 * Declares a pane whose page stack and tab bar run in parallel, so one index serves for both.
 * Pages come in through addWidget or insertWidget, belong to the stack while they are inside, and
 * are set free rather than deleted with the dock unless they carry WA_DeleteOnClose. The
 * controller supplies the docks and windows needed for splitting and floating, and hears of each
 * page added, removed or activated.
 */
#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <vector>

class QAction;
class QMenu;
class QStackedWidget;

namespace Oberline {
namespace UI {

class DockMainWindow;
class DockTabBar;
class DockTitleBar;
class DockWindow;
class TitleBarButton;

// One pane of the docking interface: pages shown one at a time behind tabs,
// with a title row that holds the tab bar and the pane's buttons.
class Dock : public QWidget
{
    Q_OBJECT
public:
    Dock(DockMainWindow *controller, DockWindow *window);
    ~Dock() override;

    // A page already inside is only selected, whatever makeCurrent says. A placeholder with the
    // page's object name is replaced in its position.
    void addWidget(QWidget *page, bool makeCurrent, bool keep);
    void insertWidget(int index, QWidget *page);
    void insertWidget(QPoint pos, QWidget *page);
    void removeWidget(QWidget *page);
    void removeWidgetAndSetCurrentTab(QWidget *page, int tab);
    // Null selects the tab that was shown before the current one.
    void setCurrentWidget(QWidget *page);
    QWidget *currentWidget() const;
    int currentTab() const;
    int count() const;
    QWidget *widget(int index) const;
    QStackedWidget *stack() const { return _stack; }
    QMenu *menu() const { return _menu; }
    QStringList &paneIDs() { return _paneIDs; }
    const QStringList &paneIDs() const { return _paneIDs; }
    DockMainWindow *controller() const { return _controller; }
    bool titleVisible() const { return _titleVisible; }
    bool isExpanded() const { return expanded; }
    DockTabBar *tabBar() const { return _tabBar; }
    DockTitleBar *titleBar() const { return _titleBar; }
    TitleBarButton *closeTabButton() const { return closeButton; }
    TitleBarButton *floatTabButton() const { return floatButton; }
    TitleBarButton *menuTabButton() const { return menuButton; }

    void setCurrentTab(int index);
    void cycleCurrentWidget();
    void updateTabs();
    int tabBarHeight() const;
    bool singlePanel() const { return false; }

    // Returns the new dock, or null if this one is not directly inside a DockSplitter or has no
    // controller.
    Dock *split(Qt::Orientation orientation, bool before);
    void floatWidgetAt(QWidget *page, QPoint globalPos);
    void setExpanded(bool expand);
    bool isFullscreenDock() const;
    void setHover(bool on);
    bool isHovered() const { return hover; }
    void makeActive();
    // Writes the controller's layout document to `path`; false when it cannot.
    bool dumpLayoutTo(const QString &path);
    QWidget *restorePlaceHolderForWidget(QWidget *widget);

    static Dock *dockForWidget(QWidget *widget);
    static bool isTopLevel(QWidget *widget);
    DockWindow *dockWindow() const;

    QSize sizeHint() const override;

signals:
    void mouseOver(bool over);

public slots:
    void splitHorizontal();
    void splitVertical();
    void floatDock();
    void floatActiveTab();
    void closeActiveTab();
    void closeInactiveTabs();
    void closeTab(int index);
    // Only drops the tab and leaves the page alone; it answers the stack's removal signal. Use
    // closeTab or removeWidget to take out a page.
    void removeTab(int index);
    void showTab(int index);
    void transposeDock();
    void fullscreenDock();
    // Writes the layout to "layout.xml" in the per-user application data folder.
    void dumpLayout();
    void setTitleVisible(bool visible);
    void updateTitles();
    void nextTab();
    void prevTab();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool parentCanBeClosed() const;
    void applyTitleRule();
    void relayout();
    void insertTab(int index, QWidget *page);

    std::vector<QWidget *> keptWidgets;
    // May be null; the dock then still shows pages, but cannot split, float or save.
    DockMainWindow *_controller;
    TitleBarButton *closeButton = nullptr;
    TitleBarButton *floatButton = nullptr;
    // Null unless the controller has a panel menu.
    TitleBarButton *menuButton = nullptr;
    DockTabBar *_tabBar = nullptr;
    DockTitleBar *_titleBar = nullptr;
    QStackedWidget *_stack = nullptr;
    // Created without a parent and deleted by the destructor, as is showTabsAction.
    QMenu *_menu = nullptr;
    QAction *showTabsAction = nullptr;
    // An index and not a pointer, so it can go stale when pages are removed; setCurrentWidget
    // checks its range.
    int previousTab = 0;
    bool _titleVisible = true;
    bool hover = false;
    // The last state asked for, which makes repeated setExpanded calls with the same value do
    // nothing.
    bool expanded = false;
    // Filled by the layout reader with the names of the pages it placed; the dock's own methods
    // leave it alone.
    QStringList _paneIDs;
};

} // namespace UI
} // namespace Oberline
