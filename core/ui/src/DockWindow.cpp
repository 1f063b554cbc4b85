/*
 * Builds a window around a tree of splitters, finds a dock in it by pane id and lets the window
 * close only when its docks agree. Both walks go down through nested splitters in index order. The
 * lookup starts at _rootSplitter, the close at the central widget. On destruction the window
 * reports itself to its controller, unless disconnectController() has cleared that pointer before.
 */
#include "DockWindow.h"

#include "Dock.h"
#include "DockMainWindow.h"
#include "DockSplitter.h"
#include "WidgetUtils.h"

#include <QCloseEvent>
#include <QPointer>

namespace Oberline {
namespace UI {

namespace {
// Depth first, and the first match wins. With exact false the id is a prefix: "log" finds a pane
// called "log2", and an empty id matches the first pane met.
Dock *findInSplitter(const QSplitter *splitter, const QString &id, bool exact)
{
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget *child = splitter->widget(i);
        if (auto *nested = qobject_cast<QSplitter *>(child)) {
            if (Dock *found = findInSplitter(nested, id, exact))
                return found;
        } else if (auto *dock = qobject_cast<Dock *>(child)) {
            for (const QString &pane : dock->paneIDs()) {
                if (exact ? pane == id : pane.startsWith(id))
                    return dock;
            }
        }
    }
    return nullptr;
}

void collectDocks(QSplitter *splitter, QList<QPointer<Dock>> &docks)
{
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget *child = splitter->widget(i);
        if (auto *nested = qobject_cast<QSplitter *>(child))
            collectDocks(nested, docks);
        else if (auto *dock = qobject_cast<Dock *>(child))
            docks << dock;
    }
}
} // namespace

DockWindow::DockWindow(DockMainWindow *controller, QWidget *parent)
    : QMainWindow(parent)
    , controller(controller)
{
    // Created without a parent, as setCentralWidget() takes ownership.
    _rootSplitter = new DockSplitter(Qt::Vertical);
    setCentralWidget(_rootSplitter);
    // The main window is its own controller; compare addresses only, as it is
    // still being built when this runs.
    if (static_cast<const void *>(controller) != static_cast<const void *>(this))
        WidgetUtils::SetFloatingWindowStyle(this, parent);
    // An accepted close deletes the window, so it must live on the heap and not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setSnapEnabled(false);
    setWindowTitle(QStringLiteral(" "));
}

DockWindow::~DockWindow()
{
    if (controller)
        controller->removeFloatingDock(this);
}

void DockWindow::addWidget(Dock *dock)
{
    _rootSplitter->addWidget(dock);
    _rootSplitter->updateDocks();
}

Dock *DockWindow::findDockWithPaneID(const QString &id, bool exact) const
{
    return _rootSplitter ? findInSplitter(_rootSplitter, id, exact) : nullptr;
}

void DockWindow::closeEvent(QCloseEvent *event)
{
    auto *root = dynamic_cast<DockSplitter *>(centralWidget());
    if (!root) {
        event->accept();
        return;
    }
    // The docks are listed before the first one closes, as closing may change the tree; QPointer
    // turns null for a dock destroyed meanwhile.
    QList<QPointer<Dock>> docks;
    collectDocks(root, docks);
    // A page that refuses to close keeps its window open.
    bool refused = false;
    // There is no early exit: after a refusal the remaining docks are still asked, so some may
    // close while the window stays.
    for (const QPointer<Dock> &dock : qAsConst(docks)) {
        if (dock && !dock->close())
            refused = true;
    }
    if (refused)
        event->ignore();
    else
        event->accept();
}

} // namespace UI
} // namespace Oberline
