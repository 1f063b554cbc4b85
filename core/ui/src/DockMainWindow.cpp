#include "DockMainWindow.h"

#include "Dock.h"
#include "DockPlaceHolder.h"
#include "DockSplitter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeySequence>

namespace Oberline {
namespace UI {

namespace {
void collectDocks(QSplitter *splitter, QList<Dock *> &docks)
{
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget *child = splitter->widget(i);
        if (auto *nested = qobject_cast<QSplitter *>(child))
            collectDocks(nested, docks);
        else if (auto *dock = qobject_cast<Dock *>(child))
            docks << dock;
    }
}

void collectByPrefix(QWidget *widget, const QString &prefix, QList<Dock *> &docks)
{
    if (widget->objectName().startsWith(prefix)) {
        if (Dock *dock = Dock::dockForWidget(widget))
            docks << dock;
    }
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            collectByPrefix(static_cast<QWidget *>(child), prefix, docks);
    }
}

Dock *dockWithPagePrefix(QWidget *widget, const QString &prefix)
{
    if (auto *dock = qobject_cast<Dock *>(widget)) {
        for (int i = 0; i < dock->count(); ++i) {
            if (dock->widget(i)->objectName().startsWith(prefix))
                return dock;
        }
        return nullptr;
    }
    for (QObject *child : widget->children()) {
        if (!child->isWidgetType())
            continue;
        if (Dock *found = dockWithPagePrefix(static_cast<QWidget *>(child), prefix))
            return found;
    }
    return nullptr;
}
} // namespace

DockMainWindow::DockMainWindow()
    : DockWindow(this, nullptr)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setSnapEnabled(true);
}

DockMainWindow::~DockMainWindow()
{
    if (_highlightCurrentTab)
        disconnect(qApp, &QApplication::focusChanged, this, &DockMainWindow::focusChanged);
    const QList<DockWindow *> windows = floating;
    for (DockWindow *window : windows)
        window->disconnectController();
    floating.clear();
    // Docks report their pages' removal to this window: let them go while it is
    // still whole, not from the base class's destructor.
    qDeleteAll(windows);
    delete takeCentralWidget();
    layoutIDs.clear();
    // The dock-window base must not call back into this half-destroyed window.
    disconnectController();
}

void DockMainWindow::closeEvent(QCloseEvent *event)
{
    const QList<DockWindow *> windows = floating;
    for (DockWindow *window : windows)
        window->close();
    DockWindow::closeEvent(event);
}

DockWindow *DockMainWindow::createWindow()
{
    return new DockWindow(this, this);
}

Dock *DockMainWindow::createDock()
{
    return new Dock(this, nullptr);
}

QWidget *DockMainWindow::createPage(QString &id)
{
    auto *page = new DockPlaceHolder(nullptr);
    page->setObjectName(id);
    return page;
}

void DockMainWindow::addFloatingDock(DockWindow *window)
{
    if (!window)
        return;
    window->setSnapEnabled(true);
    if (!floating.contains(window))
        floating.append(window);
}

void DockMainWindow::removeFloatingDock(DockWindow *window)
{
    if (!window || window == this)
        return;
    if (floating.removeAll(window) > 0)
        window->setSnapEnabled(false);
}

void DockMainWindow::setFloatingWindows(const QList<DockWindow *> &windows)
{
    floating = windows;
}

void DockMainWindow::setRootSplitter(DockSplitter *splitter)
{
    setCentralWidget(splitter);
    setRoot(splitter);
}

void DockMainWindow::setHighlightCurrentTab(bool on)
{
    if (on == _highlightCurrentTab)
        return;
    _highlightCurrentTab = on;
    if (on)
        connect(qApp, &QApplication::focusChanged, this, &DockMainWindow::focusChanged);
    else
        disconnect(qApp, &QApplication::focusChanged, this, &DockMainWindow::focusChanged);
}

Dock *DockMainWindow::activeDock() const
{
    return Dock::dockForWidget(QApplication::focusWidget());
}

DockWindow *DockMainWindow::addNewFloatingDock(QWidget *page)
{
    DockWindow *window = createWindow();
    if (page) {
        Dock *dock = createDock();
        window->addWidget(dock);
        dock->addWidget(page, true, false);
        window->resize(dock->sizeHint());
        window->show();
        window->raise();
        window->activateWindow();
    }
    window->setSnapEnabled(true);
    floating.append(window);
    return window;
}

QList<Dock *> DockMainWindow::docks() const
{
    QList<Dock *> result;
    if (rootSplitter())
        collectDocks(rootSplitter(), result);
    for (DockWindow *window : floating) {
        if (window->rootSplitter())
            collectDocks(window->rootSplitter(), result);
    }
    return result;
}

Dock *DockMainWindow::findDockAt(QPoint globalPos) const
{
    for (DockWindow *window : floating) {
        if (!window->isVisible())
            continue;
        if (QWidget *child = window->childAt(window->mapFromGlobal(globalPos)))
            return Dock::dockForWidget(child);
    }
    return Dock::dockForWidget(childAt(mapFromGlobal(globalPos)));
}

Dock *DockMainWindow::focusWidgetUnderCursor()
{
    Dock *dock = findDockAt(QCursor::pos());
    if (dock)
        dock->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    return dock;
}

QList<Dock *> DockMainWindow::getDocksWithPrefix(const QString &prefix)
{
    QList<Dock *> result;
    collectByPrefix(this, prefix, result);
    return result;
}

Dock *DockMainWindow::findDockByName(const QString &name, bool exact, bool usePaneIDs) const
{
    QList<const QWidget *> roots{this};
    for (DockWindow *window : floating)
        roots << window;
    for (const QWidget *root : qAsConst(roots)) {
        if (QWidget *found = root->findChild<QWidget *>(name))
            return Dock::dockForWidget(found);
    }
    if (exact) {
        if (!usePaneIDs)
            return nullptr;
        if (Dock *dock = findDockWithPaneID(name, true))
            return dock;
        for (DockWindow *window : floating) {
            if (Dock *dock = window->findDockWithPaneID(name, true))
                return dock;
        }
        return nullptr;
    }
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    const QString prefix = name.left(dot + 1);
    if (usePaneIDs) {
        if (Dock *dock = findDockWithPaneID(prefix, false))
            return dock;
        for (DockWindow *window : floating) {
            if (Dock *dock = window->findDockWithPaneID(prefix, false))
                return dock;
        }
    }
    for (const QWidget *root : qAsConst(roots)) {
        if (Dock *dock = dockWithPagePrefix(const_cast<QWidget *>(root), prefix))
            return dock;
    }
    return nullptr;
}

QList<DockPlaceHolder *> DockMainWindow::placeHolders() const
{
    QList<DockPlaceHolder *> result;
    auto collect = [&result](const QWidget *root) {
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            if (auto *placeHolder = dynamic_cast<DockPlaceHolder *>(widget))
                result << placeHolder;
        }
    };
    collect(this);
    for (DockWindow *window : floating)
        collect(window);
    return result;
}

QWidget *DockMainWindow::activeTab() const
{
    Dock *dock = activeDock();
    return dock ? dock->currentWidget() : nullptr;
}

void DockMainWindow::emitWidgetAdded(Dock *dock, QWidget *page)
{
    if (_highlightCurrentTab && dock)
        dock->updateTabs();
    emit widgetAdded(dock, page);
}

void DockMainWindow::emitWidgetRemoved(Dock *dock, QWidget *page)
{
    emit widgetRemoved(dock, page);
}

void DockMainWindow::emitWidgetActivated(Dock *dock, QWidget *page)
{
    emit widgetActivated(dock, page);
}

void DockMainWindow::emitUpdateVortanScriptName(const QString &name)
{
    emit updateVortanScriptName(name);
}

QAction *DockMainWindow::makeAction(const QString &text, const QString &id, const QString &shortcut,
                                    void (DockMainWindow::*slot)())
{
    auto *action = new QAction(text, this);
    action->setObjectName(id);
    action->setShortcut(QKeySequence(shortcut));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QAction *DockMainWindow::nextDockAction()
{
    return makeAction(tr("Next Pane"), QStringLiteral("oberline.application.focusNextPane"),
                      QStringLiteral("Ctrl+Alt+`"), &DockMainWindow::nextDock);
}

QAction *DockMainWindow::prevDockAction()
{
    return makeAction(tr("Previous Pane"), QStringLiteral("oberline.application.focusPreviousPane"),
                      QStringLiteral("Ctrl+Shift+Alt+`"), &DockMainWindow::prevDock);
}

QAction *DockMainWindow::nextTabAction()
{
    return makeAction(tr("Next Tab"), QStringLiteral("oberline.application.focusNextTab"),
                      QStringLiteral("Ctrl+Shift+]"), &DockMainWindow::nextTab);
}

QAction *DockMainWindow::prevTabAction()
{
    return makeAction(tr("Previous Tab"), QStringLiteral("oberline.application.focusPreviousTab"),
                      QStringLiteral("Ctrl+Shift+["), &DockMainWindow::prevTab);
}

void DockMainWindow::cycleDock(int direction)
{
    Dock *focus = Dock::dockForWidget(QApplication::focusWidget());
    if (!focus)
        return;
    const QList<Dock *> all = docks();
    const int n = all.size();
    int i = all.indexOf(focus);
    if (i < 0)
        return;
    for (int step = 0; step < n; ++step) {
        i = (i + direction + n) % n;
        if (all[i]->currentWidget()) {
            all[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void DockMainWindow::nextDock()
{
    cycleDock(1);
}

void DockMainWindow::prevDock()
{
    cycleDock(-1);
}

void DockMainWindow::nextTab()
{
    Dock *dock = Dock::dockForWidget(QApplication::focusWidget());
    if (!dock)
        return;
    if (dock->currentTab() >= dock->count() - 1) {
        nextDock();
        Dock *now = Dock::dockForWidget(QApplication::focusWidget());
        if (now && now->count() > 0)
            now->setCurrentTab(0);
    } else {
        dock->nextTab();
    }
}

void DockMainWindow::prevTab()
{
    Dock *dock = Dock::dockForWidget(QApplication::focusWidget());
    if (!dock)
        return;
    if (dock->currentTab() == 0) {
        prevDock();
        Dock *now = Dock::dockForWidget(QApplication::focusWidget());
        if (now && now->count() > 0)
            now->setCurrentTab(now->count() - 1);
    } else {
        dock->prevTab();
    }
}

void DockMainWindow::focusChanged(QWidget *old, QWidget *now)
{
    Dock *from = Dock::dockForWidget(old);
    Dock *to = Dock::dockForWidget(now);
    if (from == to)
        return;
    if (from)
        from->updateTabs();
    if (to) {
        to->updateTabs();
        if (to->currentTab() >= 0)
            to->setCurrentTab(to->currentTab());
    }
}

void DockMainWindow::saveLayoutIDs()
{
    layoutIDs.clear();
    auto collect = [this](const QWidget *root) {
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            if (!widget->objectName().isEmpty())
                layoutIDs << widget->objectName();
        }
    };
    collect(this);
    for (DockWindow *window : qAsConst(floating))
        collect(window);
}

} // namespace UI
} // namespace Oberline
