#pragma once

#include "SnappableWindow.h"

#include <QMainWindow>

namespace Oberline {
namespace UI {

class Dock;
class DockMainWindow;
class DockSplitter;

// A main window whose central widget is the root of a dock tree; the dock
// main window is one, every floating window another.
class DockWindow : public QMainWindow, public SnappableWindow
{
public:
    DockWindow(DockMainWindow *controller, QWidget *parent);
    ~DockWindow() override;

    void addWidget(Dock *dock);
    Dock *findDockWithPaneID(const QString &id, bool exact) const;
    DockSplitter *rootSplitter() const { return _rootSplitter; }
    void disconnectController() { controller = nullptr; }
    DockMainWindow *dockController() const { return controller; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void setRoot(DockSplitter *splitter) { _rootSplitter = splitter; }

private:
    DockMainWindow *controller;
    DockSplitter *_rootSplitter;
};

} // namespace UI
} // namespace Oberline
