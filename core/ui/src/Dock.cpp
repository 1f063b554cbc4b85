/*
 * Keeps a set of page widgets in a stack and mirrors them as tabs, so tab i stands for page i. A
 * selection is made on the tab bar, whose change signal makes showTab switch the stack; a removal
 * starts at the stack, whose signal makes removeTab drop the matching tab. Geometry is worked out
 * by hand in resizeEvent, and relayout reruns it when contents change but the size does not.
 * Splitting and floating ask the controller for new docks and windows, and it is told of pages
 * added, removed or activated. The controller may be null, so it is tested before use.
 */
#include "Dock.h"

#include "DockMainWindow.h"
#include "DockPlaceHolder.h"
#include "DockSplitter.h"
#include "DockTabBar.h"
#include "DockWindow.h"
#include "WidgetUtils.h"

#include "FileSave.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionDockWidget>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>

namespace Oberline {
namespace UI {

Dock::Dock(DockMainWindow *controller, DockWindow *window)
    : QWidget(window)
    , _controller(controller)
{
    // The menu gets no parent widget, so the destructor has to delete it.
    _menu = new QMenu(tr("Panel"));
    _menu->addAction(QIcon(QStringLiteral(":/ui/qrc/images/HSplit.png")), tr("Split Vertical"), this,
                     &Dock::splitVertical);
    _menu->addAction(QIcon(QStringLiteral(":/ui/qrc/images/VSplit.png")), tr("Split Horizontal"), this,
                     &Dock::splitHorizontal);
    _menu->addSeparator();
    _menu->addAction(tr("Float Pane"), this, &Dock::floatDock);
    _menu->addAction(tr("Close Pane"), this, &QWidget::close);
    _menu->addAction(tr("Float Tab"), this, &Dock::floatActiveTab);
    _menu->addAction(tr("Close Tab"), this, &Dock::closeActiveTab);
    _menu->addAction(tr("Solo Tab"), this, &Dock::closeInactiveTabs);
    // QMenu::addAction(QAction *) takes no ownership, and this action has no parent either; the
    // destructor deletes it.
    showTabsAction = new QAction(tr("Show Tabs"), nullptr);
    showTabsAction->setCheckable(true);
    showTabsAction->setChecked(_titleVisible);
    connect(showTabsAction, &QAction::toggled, this, &Dock::setTitleVisible);
    _menu->addAction(showTabsAction);
    _menu->addSeparator();

    _titleBar = new DockTitleBar(this);
    if (controller && controller->hasPanelMenu()) {
        menuButton = new TitleBarButton(_titleBar);
        menuButton->setMenu(_menu);
        menuButton->setIcon(QIcon(QStringLiteral(":/ui/qrc/images/PanelMenu.png")));
    }
    // The close and float buttons are created together, and only when the controller says its tabs
    // are not closable themselves. Otherwise both pointers stay null and the layout code gives
    // them no room.
    if (controller && !controller->tabsAreClosable()) {
        QStyleOptionDockWidget option;
        option.initFrom(this);
        option.rect = rect();
        option.title = windowTitle();
        option.closable = option.movable = option.floatable = true;
        floatButton = new TitleBarButton(_titleBar);
        closeButton = new TitleBarButton(_titleBar);
        connect(floatButton, &QPushButton::clicked, this, &Dock::floatActiveTab);
        connect(closeButton, &QPushButton::clicked, this, &Dock::closeActiveTab);
        closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, &option, this));
        closeButton->setToolTip(tr("Close the current tab"));
        floatButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton, &option, this));
        floatButton->setToolTip(tr("Float the current tab"));
    }
    _stack = new QStackedWidget(this);
    _stack->setLineWidth(0);
    // Pages leave the stack in several ways: removal, deletion, or being added to another dock's
    // stack. Listening to the stack catches them all, so the tab bar cannot keep a tab without a
    // page.
    connect(_stack, &QStackedWidget::widgetRemoved, this, &Dock::removeTab);
    _tabBar = new DockTabBar(this, _titleBar);
    _tabBar->setDrawBase(false);
    connect(_tabBar, &QTabBar::currentChanged, this, &Dock::showTab);
    connect(this, &Dock::mouseOver, _tabBar, &DockTabBar::onMouseOverDock);
    // A successful close() also deletes the dock, so callers must not use it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_Hover);
}

Dock::~Dock()
{
    // Pages survive their dock unless they ask to die with it.
    for (int i = _stack->count() - 1; i >= 0; --i) {
        QWidget *page = _stack->widget(i);
        // Cutting the parent link is what saves the page, since children of the stack are deleted
        // with it. The slot is disconnected first because setParent takes the page out of the
        // stack, and the tab bar need not follow during teardown. Pages with WA_DeleteOnClose stay
        // children and go down with the stack.
        if (!page->testAttribute(Qt::WA_DeleteOnClose)) {
            disconnect(_stack, &QStackedWidget::widgetRemoved, this, &Dock::removeTab);
            page->setParent(nullptr);
        }
        if (_controller)
            _controller->emitWidgetRemoved(this, page);
    }
    delete _menu;
    delete showTabsAction;
}

void Dock::applyTitleRule()
{
    // With single tabs hidden, one page hides the title, while none or two show it. Without that
    // setting the title is forced visible, even if the user had hidden it.
    if (_controller && _controller->hideSingleTabs())
        setTitleVisible(count() != 1);
    else
        setTitleVisible(true);
}

void Dock::relayout()
{
    // Qt sends no resize event while the size is unchanged, so the handler is called directly to
    // place the title bar, buttons and stack anew.
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

void Dock::insertTab(int index, QWidget *page)
{
    // windowIcon() falls back to an inherited or application icon, so the attribute is tested to
    // put an icon only on pages that have their own.
    if (page->testAttribute(Qt::WA_SetWindowIcon))
        _tabBar->insertTab(index, page->windowIcon(), page->windowTitle());
    else
        _tabBar->insertTab(index, page->windowTitle());
}

void Dock::addWidget(QWidget *page, bool makeCurrent, bool keep)
{
    if (!page)
        return;
    // The lookup goes by object name, which finds either the page itself, already here, or a
    // placeholder that restorePlaceHolderForWidget left under the same name.
    QWidget *found = _stack->findChild<QWidget *>(page->objectName());
    if (found == page) {
        _tabBar->setCurrentIndex(_stack->indexOf(page));
    } else {
        auto *placeHolder = dynamic_cast<DockPlaceHolder *>(found);
        // A placeholder gives its position to the page; without one the page goes to the end.
        const int at
            = placeHolder && _stack->indexOf(placeHolder) >= 0 ? _stack->indexOf(placeHolder) : _stack->count();
        const int index = _stack->insertWidget(at, page);
        insertTab(index, page);
        if (makeCurrent)
            _tabBar->setCurrentIndex(index);
        relayout();
        if (_stack->layout())
            _stack->layout()->activate();
        page->move(0, 0);
        // The page was inserted in front of the placeholder. With the placeholder at 1, the page
        // takes 1 and pushes it to 2, so its removal signals index 2 and removeTab drops the
        // placeholder's tab, not the new one.
        if (placeHolder) {
            _stack->removeWidget(placeHolder);
            placeHolder->deleteLater();
        }
        // Unlike applyTitleRule, this leaves the title as it is when single tabs are not hidden,
        // so a title hidden by a restored layout stays hidden while its pages are added.
        if (_controller && _controller->hideSingleTabs())
            setTitleVisible(count() != 1);
        if (_controller)
            _controller->emitWidgetAdded(this, page);
    }
    if (keep && std::find(keptWidgets.begin(), keptWidgets.end(), page) == keptWidgets.end())
        keptWidgets.push_back(page);
}

void Dock::insertWidget(int index, QWidget *page)
{
    if (!page)
        return;
    // An index outside the range, such as the -1 that tabAt gives for a point on no tab, means
    // append.
    if (index < 0 || index > _stack->count())
        index = _stack->count();
    // Inserting a tab can change the bar's current index; blocking its signals until the method
    // returns keeps showTab from switching pages or reporting an activation.
    const QSignalBlocker blocker(_tabBar);
    index = _stack->insertWidget(index, page);
    if (_stack->layout())
        _stack->layout()->activate();
    page->show();
    insertTab(index, page);
    applyTitleRule();
    relayout();
    if (_controller)
        _controller->emitWidgetAdded(this, page);
}

void Dock::insertWidget(QPoint pos, QWidget *page)
{
    // The point is in tab bar coordinates. Dropping on the right half of a tab inserts after it:
    // for a tab from 100 to 179 the middle is 139, so x = 150 goes behind it and x = 120 in front.
    int index = _tabBar->tabAt(pos);
    if (index >= 0) {
        const QRect r = _tabBar->tabRect(index);
        if (pos.x() > (r.left() + r.right()) / 2)
            ++index;
    }
    insertWidget(index, page);
}

void Dock::removeWidget(QWidget *page)
{
    removeWidgetAndSetCurrentTab(page, 0);
}

void Dock::removeWidgetAndSetCurrentTab(QWidget *page, int tab)
{
    // The current page is noted before the removal, because the stack picks a new one by itself.
    // If another page was current it is selected again by pointer, as its index may have moved;
    // `tab` counts only when the removed page was the current one or there was none.
    QWidget *current = _stack->currentWidget();
    // QStackedWidget neither deletes nor unparents a removed page: it stays a hidden child of the
    // stack until the caller reparents it.
    _stack->removeWidget(page);
    if (!current || current == page)
        _tabBar->setCurrentIndex(tab);
    else
        setCurrentWidget(current);
    if (_controller) {
        applyTitleRule();
        relayout();
        _controller->emitWidgetRemoved(this, page);
    }
}

void Dock::setCurrentWidget(QWidget *page)
{
    // Null means going back to the tab shown before the current one. That index may be out of date
    // after removals, hence the range check, which also rejects a page that is not in this dock.
    const int index = page ? _stack->indexOf(page) : previousTab;
    if (index == -1 || index >= _stack->count())
        return;
    _tabBar->setCurrentIndex(index);
    // QTabBar sends no change signal when the index is already current, so showTab would not run;
    // reporting here tells the controller in that case too.
    if (_controller)
        _controller->emitWidgetActivated(this, _stack->widget(index));
}

QWidget *Dock::currentWidget() const
{
    return _stack->currentWidget();
}

int Dock::currentTab() const
{
    return _stack->currentIndex();
}

int Dock::count() const
{
    return _stack->count();
}

QWidget *Dock::widget(int index) const
{
    return _stack->widget(index);
}

void Dock::setCurrentTab(int index)
{
    _tabBar->setCurrentIndex(index);
    if (_controller)
        _controller->emitWidgetActivated(this, _stack->widget(index));
}

void Dock::cycleCurrentWidget()
{
    nextTab();
}

void Dock::nextTab()
{
    if (count() == 0)
        return;
    // Wraps from the last tab to the first: with three pages, index 2 gives (2 + 1) % 3 = 0. The
    // empty case has returned above, since the modulo would divide by zero.
    setCurrentTab((_stack->currentIndex() + 1) % count());
}

void Dock::prevTab()
{
    if (count() == 0)
        return;
    const int index = _stack->currentIndex();
    // Covers both the first tab (0) and no current page (-1) by wrapping to the last.
    setCurrentTab(index <= 0 ? count() - 1 : index - 1);
}

void Dock::showTab(int index)
{
    // Has to be stored before the stack switches. Showing the same index again keeps the older
    // value, so setCurrentWidget(nullptr) still leads back to a different page.
    if (index != _stack->currentIndex())
        previousTab = _stack->currentIndex();
    _stack->setCurrentIndex(index);
    // Focus given to the dock is passed on to the page on show.
    setFocusProxy(_stack->currentWidget());
    if (_controller)
        _controller->emitWidgetActivated(this, _stack->currentWidget());
}

void Dock::removeTab(int index)
{
    _tabBar->removeTab(index);
}

void Dock::updateTitles()
{
    for (int i = 0; i < _stack->count(); ++i) {
        QWidget *page = _stack->widget(i);
        _tabBar->setTabText(i, page->windowTitle());
        _tabBar->setTabIcon(i, page->testAttribute(Qt::WA_SetWindowIcon) ? page->windowIcon() : QIcon());
    }
    // New titles and icons change the tab bar's size hint, from which resizeEvent takes its width.
    relayout();
}

void Dock::updateTabs()
{
    _tabBar->update();
}

int Dock::tabBarHeight() const
{
    return _tabBar->count() > 0 ? _tabBar->dragRect(0).height() : fontMetrics().lineSpacing();
}

Dock *Dock::split(Qt::Orientation orientation, bool before)
{
    // Works only for a dock placed directly in a DockSplitter and with a controller to create the
    // new dock; otherwise nothing changes and null is returned.
    auto *parent = dynamic_cast<DockSplitter *>(parentWidget());
    if (!parent || !_controller)
        return nullptr;
    // Read before any insertion, because these sizes are the base for the ones set at the end.
    QList<int> sizes = parent->sizes();
    const int index = parent->indexOf(this);
    Dock *created = _controller->createDock();
    // A splitter has one direction for all its children. If siblings would be turned along, a
    // nested splitter takes this dock's place and holds both docks; adding `this` to it takes the
    // dock out of the parent, so the parent's child count and `sizes` still match.
    if (parent->orientation() != orientation && parent->count() != 1) {
        auto *nested = new DockSplitter(orientation);
        parent->insertWidget(index, nested);
        if (before) {
            nested->addWidget(created);
            nested->addWidget(this);
        } else {
            nested->addWidget(this);
            nested->addWidget(created);
        }
        // QSplitter treats the sizes as weights when they do not add up to its length, so two
        // equal values mean two equal halves.
        const int length = orientation == Qt::Horizontal ? nested->width() : nested->height();
        nested->setSizes({length, length});
        nested->updateDocks();
    } else {
        // Either the direction already fits or this dock is the only child, so turning the
        // splitter disturbs no sibling.
        parent->setOrientation(orientation);
        parent->insertWidget(before ? index : index + 1, created);
        // The dock's share is halved between the two: {400, 600} split at index 1 becomes {400,
        // 300, 300}. As the halves are equal, the same list serves for a new dock before or after
        // this one.
        if (index >= 0 && index < sizes.size()) {
            sizes[index] /= 2;
            sizes.insert(index + 1, sizes[index]);
        }
    }
    parent->setSizes(sizes);
    parent->updateDocks();
    return created;
}

void Dock::splitHorizontal()
{
    split(Qt::Horizontal, false);
}

void Dock::splitVertical()
{
    split(Qt::Vertical, false);
}

void Dock::transposeDock()
{
    // Turns the whole parent splitter, so the siblings of this dock change direction with it.
    if (auto *parent = dynamic_cast<DockSplitter *>(parentWidget()))
        parent->setOrientation(parent->orientation() == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal);
}

void Dock::floatActiveTab()
{
    if (QWidget *page = currentWidget())
        floatWidgetAt(page, mapToGlobal(QPoint(0, 0)));
}

void Dock::floatWidgetAt(QWidget *page, QPoint globalPos)
{
    if (!_controller || !page)
        return;
    DockWindow *window = _controller->createWindow();
    Dock *dock = _controller->createDock();
    // Adding the page to the new dock takes it out of this one's stack, which also drops its tab
    // here.
    dock->addWidget(page, true, false);
    window->addWidget(dock);
    _controller->addFloatingDock(window);
    window->move(globalPos);
    window->resize(size());
    window->show();
    window->activateWindow();
    window->raise();
    // Tested last, since the count falls to zero only after the page has moved. An emptied
    // floating window with no other panes is closed.
    if (parentCanBeClosed())
        dockWindow()->close();
}

void Dock::floatDock()
{
    if (!_controller)
        return;
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    DockWindow *window = _controller->createWindow();
    Dock *dock = _controller->createDock();
    // Runs from the last page down, as each move takes a page out of this stack and would shift
    // the indices still to be visited.
    for (int i = count() - 1; i >= 0; --i)
        dock->addWidget(widget(i), true, false);
    window->addWidget(dock);
    _controller->addFloatingDock(window);
    window->move(corner);
    window->resize(size());
    window->show();
    window->raise();
    window->activateWindow();
}

void Dock::closeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    QWidget *page = widget(index);
    if (!page)
        return;
    // Asked before closing, because a page that hides loses the focus and the answer would be
    // gone.
    QWidget *focus = QApplication::focusWidget();
    const bool focusInside = focus && (focus == this || isAncestorOf(focus));
    // A page may refuse to close, for instance from its closeEvent; it then stays where it is with
    // its tab.
    if (!page->close())
        return;
    // Qt deletes a page with WA_DeleteOnClose later from the event loop, and the stack lets go of
    // it then. Any other page is taken out and unparented here, or it would remain a hidden child
    // of the stack.
    if (!page->testAttribute(Qt::WA_DeleteOnClose)) {
        removeWidgetAndSetCurrentTab(page, 0);
        page->setParent(nullptr);
    }
    // Focus stays in this dock if it was here before, on the page now shown or on the dock itself
    // when none is left.
    if (focusInside) {
        if (QWidget *current = currentWidget())
            current->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    if (parentCanBeClosed())
        dockWindow()->close();
}

void Dock::closeActiveTab()
{
    closeTab(currentTab());
}

void Dock::closeInactiveTabs()
{
    // Going downwards, a closed tab shifts only indices already visited. The current tab is read
    // afresh each time: with four tabs and 1 current, 3 and 2 close, 1 is skipped and 0 closes.
    // The test against count() covers a close that removes more than one page.
    for (int i = count() - 1; i >= 0; --i) {
        if (i != currentTab() && i < count())
            closeTab(i);
    }
}

void Dock::setExpanded(bool expand)
{
    if (expand == expanded)
        return;
    QList<DockSplitter *> collected;
    QWidget *child = this;
    // Climbs to the top of the window with `child` one step behind, also past ancestors that are
    // no splitters, so indexOf is asked about the splitter's direct child on the path to this
    // dock.
    for (QWidget *ancestor = parentWidget(); ancestor; child = ancestor, ancestor = ancestor->parentWidget()) {
        auto *splitter = dynamic_cast<DockSplitter *>(ancestor);
        if (!splitter)
            continue;
        if (expand) {
            const int index = splitter->indexOf(child);
            if (index != -1)
                splitter->expand(index);
        } else {
            // Prepending puts the outermost splitter first, so the calls with -1 below run from
            // the outside in.
            collected.prepend(splitter);
        }
    }
    for (DockSplitter *splitter : qAsConst(collected))
        splitter->expand(-1);
    expanded = expand;
}

void Dock::fullscreenDock()
{
    // Acts on the whole top-level window, so other panes in it change along.
    QWidget *top = window();
    WidgetUtils::SetFullscreen(top, !WidgetUtils::GetFullscreen(top), nullptr);
}

bool Dock::isFullscreenDock() const
{
    return WidgetUtils::GetFullscreen(window());
}

void Dock::setTitleVisible(bool visible)
{
    if (visible == _titleVisible)
        return;
    _titleVisible = visible;
    {
        // The action has to show the new state, but its toggled signal is connected to this very
        // slot.
        const QSignalBlocker blocker(showTabsAction);
        showTabsAction->setChecked(visible);
    }
    _tabBar->setVisible(visible);
    // Each button may be null, depending on what the controller asked for at construction.
    for (TitleBarButton *button : {closeButton, floatButton, menuButton}) {
        if (button)
            button->setVisible(visible);
    }
    update();
    relayout();
}

void Dock::makeActive()
{
    if (!_controller || _controller->activeDock() != this)
        setFocus(Qt::OtherFocusReason);
}

bool Dock::dumpLayoutTo(const QString &path)
{
    if (!_controller)
        return false;
    return Oberline::Base::SaveFile(path, [this](QIODevice &file) {
        // A null focus widget lets saveLayout use the application's current one.
        _controller->saveLayout(&file, nullptr);
        return true;
    });
}

void Dock::dumpLayout()
{
    // A per-user folder, never a shared fixed path.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without a usable folder nothing is written and the method returns silently.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    // Limits the folder to its owner; the execute bit is needed to reach entries inside a folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    dumpLayoutTo(folder + QStringLiteral("/layout.xml"));
}

QWidget *Dock::restorePlaceHolderForWidget(QWidget *page)
{
    // Only pages that the controller finds in its layout get a placeholder; for others null is
    // returned and nothing changes.
    if (!_controller || !page || !_controller->isInLayout(page->objectName()))
        return nullptr;
    auto *placeHolder = new DockPlaceHolder(nullptr);
    // The shared object name is the link by which addWidget later finds the placeholder and puts
    // the real page in its position.
    placeHolder->setObjectName(page->objectName());
    _stack->addWidget(placeHolder);
    page->show();
    // The placeholder carries the page's title and icon and goes to the end of both the stack and
    // the tab bar, which keeps their indices equal.
    if (page->testAttribute(Qt::WA_SetWindowIcon))
        _tabBar->addTab(page->windowIcon(), page->windowTitle());
    else
        _tabBar->addTab(page->windowTitle());
    QResizeEvent event(size(), size());
    // Delivered through the application, so event filters see it too, unlike the direct call in
    // relayout.
    QApplication::sendEvent(this, &event);
    return placeHolder;
}

Dock *Dock::dockForWidget(QWidget *widget)
{
    // Starts at the widget itself, so a dock is its own answer and the nearest dock wins; null
    // gives null.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *dock = qobject_cast<Dock *>(w))
            return dock;
    }
    return nullptr;
}

bool Dock::isTopLevel(QWidget *widget)
{
    // False as soon as one splitter on the way up holds more than one child, meaning another pane
    // shares the window. Splitters with a single child do not count.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *splitter = qobject_cast<QSplitter *>(w)) {
            if (splitter->count() > 1)
                return false;
        }
    }
    return true;
}

DockWindow *Dock::dockWindow() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *window = dynamic_cast<DockWindow *>(w))
            return window;
    }
    return nullptr;
}

bool Dock::parentCanBeClosed() const
{
    DockWindow *window = dockWindow();
    // Holds for an empty dock that is the only pane of a floating window. The main window is ruled
    // out by the pointer comparison, so emptying its last dock leaves it open.
    return count() == 0 && window && static_cast<QWidget *>(window) != static_cast<QWidget *>(_controller)
           && isTopLevel(const_cast<Dock *>(this));
}

QSize Dock::sizeHint() const
{
    return QSize(_stack->sizeHint().width(), _tabBar->sizeHint().height() + _stack->sizeHint().height());
}

void Dock::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    QWidget *focus = QApplication::focusWidget();
    // Focus follows the mouse into the pane, except when it is inside already or rests in one of
    // the text inputs tested next, so that moving the mouse does not interrupt typing.
    if (focus && (focus == this || isAncestorOf(focus)))
        return;
    if (qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QLineEdit *>(focus)
        || qobject_cast<QDoubleSpinBox *>(focus))
        return;
    if (!focusProxy() && currentWidget())
        currentWidget()->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void Dock::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        setFocusProxy(focus == this ? nullptr : focus);
}

void Dock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor line = palette().color(QPalette::Shadow);
    line.setAlphaF(line.alphaF() * 0.23);
    painter.setPen(QPen(line, 0));
    // The row just above the stack: with a height of 300 and a stack of 270, the line is at 29 and
    // the page starts at 30.
    const int y = height() - _stack->height() - 1;
    painter.drawLine(0, y, width() - 1, y);
    // When panels split by dragging, setHover shows an overlay instead of this bar.
    if (hover && !(_controller && _controller->splitPanelsByDragging()))
        painter.fillRect(QRect(0, 0, width(), 2), palette().color(QPalette::Highlight));
}

void Dock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    bool toolBar = false;
    for (int i = 0; i < count() && !toolBar; ++i)
        toolBar = qobject_cast<QToolBar *>(widget(i)) != nullptr;
    // A dock with a toolbar among its pages takes over the size limits of the stack's layout; any
    // other dock has its limits lifted again, which matters after the toolbar has left.
    if (toolBar && _stack->layout()) {
        setMinimumSize(_stack->layout()->minimumSize());
        setMaximumSize(_stack->layout()->maximumSize());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    const int w = width();
    if (!_titleVisible) {
        // QRect built from two points includes both, so y from 0 to 2 makes a strip of 3 pixels,
        // and the stack starts at 3.
        _titleBar->setGeometry(QRect(QPoint(0, 0), QPoint(w - 1, 2)));
        _stack->setGeometry(rect().adjusted(0, 3, 0, 0));
        return;
    }
    const int menuRoom = menuButton ? 22 : 0;
    const int m = style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, this);
    const QSize c = closeButton ? closeButton->sizeHint() : QSize(0, 0);
    const QSize f = floatButton ? floatButton->sizeHint() : QSize(0, 0);
    // The largest button side or text line sets the row's height, to which twice the margin and 2
    // pixels are added: 16 with a margin of 2 gives 22.
    const int t = std::max({c.width(), c.height(), f.width(), f.height(), fontMetrics().lineSpacing()});
    const QRect band(0, 0, w, t + 2 * m + 2);
    if (closeButton) {
        // Both buttons disappear together in a narrow dock. With 16 pixel buttons, a margin of 2
        // and the menu button, 16 + 16 + 4 + 22 = 58 pixels are needed.
        const bool room = w >= f.width() + c.width() + 2 * m + menuRoom;
        closeButton->setVisible(room && _titleVisible);
        if (floatButton)
            floatButton->setVisible(room && _titleVisible);
    }
    // The limit moves left past each button and ends up bounding the tab bar. For a width of 200
    // with 16 pixel buttons it goes from 199 to 182 and then 165, leaving the tabs at most 143
    // pixels beside the menu's 22.
    int limit = w - 1;
    if (closeButton) {
        // Laid out for left-to-right reading; visualRect mirrors the rectangle inside the band for
        // right-to-left layouts.
        const QRect r(w - 1 - c.width() - m, band.bottom() / 2 - c.height() / 2, c.width(), c.height());
        closeButton->setGeometry(QStyle::visualRect(layoutDirection(), band, r));
        limit = w - 1 - c.width() - 1;
    }
    if (floatButton) {
        const QRect r(limit - f.width() - m, band.bottom() / 2 - f.height() / 2, f.width(), f.height());
        floatButton->setGeometry(QStyle::visualRect(layoutDirection(), band, r));
        limit -= f.width() + 1;
    }
    const int h = std::max(t + 2 * m + 2, _tabBar->sizeHint().height());
    _titleBar->setGeometry(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)));
    _tabBar->setGeometry(menuRoom, 0, std::max(0, std::min(_tabBar->sizeHint().width(), limit - menuRoom)), h);
    if (menuButton)
        menuButton->setGeometry(QRect(QPoint(0, 0), menuButton->sizeHint()));
    _stack->setGeometry(QRect(QPoint(0, h), QPoint(w - 1, height() - 1)));
}

void Dock::closeEvent(QCloseEvent *event)
{
    bool refused = false;
    // Every page is asked, even after one has refused, so the others close while the refusing one
    // keeps the dock open. Going backwards keeps the indices valid as pages leave the stack.
    for (int i = count() - 1; i >= 0; --i) {
        QWidget *page = widget(i);
        if (!page->close()) {
            refused = true;
            continue;
        }
        if (!page->testAttribute(Qt::WA_DeleteOnClose)) {
            _stack->removeWidget(page);
            page->setParent(nullptr);
            if (_controller)
                _controller->emitWidgetRemoved(this, page);
        }
    }
    if (refused) {
        event->ignore();
        return;
    }
    event->accept();
    if (parentCanBeClosed())
        dockWindow()->close();
}

void Dock::contextMenuEvent(QContextMenuEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    _menu->popup(event->globalPos());
}

void Dock::setHover(bool on)
{
    if (on == hover)
        return;
    if (_controller && _controller->splitPanelsByDragging()) {
        // One overlay is shared by all docks, being static. The QPointer turns null if the overlay
        // is destroyed elsewhere, for example along with its parent, so it is never deleted twice.
        static QPointer<HoverWidget> overlay;
        if (on && !overlay) {
            overlay = new HoverWidget(this);
            // Mapped to global coordinates to cover just the page area, without the title row. The
            // dragged page is raised afterwards so that it stays above the overlay.
            overlay->setGeometry(QRect(_stack->mapToGlobal(QPoint(0, 0)), _stack->size()));
            overlay->show();
            if (QWidget *page = DockTabBar::draggedPage())
                page->raise();
        } else if (overlay) {
            delete overlay.data();
        }
    }
    hover = on;
    update();
}

} // namespace UI
} // namespace Oberline
