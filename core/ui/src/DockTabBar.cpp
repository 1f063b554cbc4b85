#include "DockTabBar.h"

#include "Dock.h"
#include "DockMainWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

namespace Oberline {
namespace UI {

namespace {
// One drag at a time for the whole process.
struct DragState
{
    QPointer<QWidget> draggedWidget;
    QPointer<Dock> sourceDock;
    QPointer<Dock> hoveredDock;
    int dropZone = 0;
    QPoint pressOffset;
    int insertIndex = -1;
};

DragState &drag()
{
    static DragState state;
    return state;
}

void unhover()
{
    if (drag().hoveredDock && drag().hoveredDock->isHovered())
        drag().hoveredDock->setHover(false);
}
} // namespace

QWidget *DockTabBar::draggedPage()
{
    return drag().draggedWidget;
}

DockTabBar::DockTabBar(Dock *dock, DockTitleBar *parent)
    : QTabBar(parent)
    , dock(dock)
    , titleBar(parent)
{
    setFocusPolicy(Qt::NoFocus);
    if (dock->controller() && dock->controller()->tabsAreClosable()) {
        setTabsClosable(true);
        connect(this, &QTabBar::tabCloseRequested, dock, &Dock::closeTab);
    }
}

DockTabBar::~DockTabBar() = default;

QRect DockTabBar::dragRect(int index) const
{
    QRect r = tabRect(index);
    const int line = fontMetrics().lineSpacing();
    if (r.height() < line)
        r.setHeight(line);
    return r;
}

int DockTabBar::insertionIndex(QPoint pos) const
{
    const int index = tabAt(pos);
    if (index < 0)
        return -1;
    const QRect r = dragRect(index);
    return pos.x() > (r.left() + r.right()) / 2 ? index + 1 : index;
}

void DockTabBar::onMouseOverDock(bool over)
{
    if (over == mouseOverDock)
        return;
    mouseOverDock = over;
    update();
}

void DockTabBar::mousePressEvent(QMouseEvent *event)
{
    drag().hoveredDock = nullptr;
    QTabBar::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    titleBar->tabPressed = true;
    if (event->modifiers() & Qt::ControlModifier) {
        pressPos = QPoint(-1, -1);
        dock->floatActiveTab();
        return;
    }
    pressPos = event->pos();
    dock->setFocus(Qt::OtherFocusReason);
}

void DockTabBar::mouseMoveEvent(QMouseEvent *event)
{
    DragState &state = drag();
    if (movingTab == -1 && !state.draggedWidget && (event->buttons() & Qt::LeftButton) && pressPos.x() >= 0
        && (event->pos() - pressPos).manhattanLength() >= 2 * QApplication::startDragDistance()) {
        movingTab = tabAt(pressPos);
        if (movingTab != -1) {
            grabOffset = pressPos.x() - dragRect(movingTab).left();
            dragX = event->pos().x() - grabOffset;
        }
    }

    DockMainWindow *controller = dock->controller();
    if (state.draggedWidget) {
        const QPoint global = event->globalPos();
        state.draggedWidget->move(global - pressPos);
        Dock *under = controller ? controller->findDockAt(global) : nullptr;
        int zone = 0;
        if (under && controller->splitPanelsByDragging()) {
            const QPoint p = under->stack()->mapFromGlobal(global);
            const QRect r = under->stack()->rect();
            const int mx = std::min(under->width() / 3, 30);
            const int my = std::min(under->height() / 3, 30);
            if (p.y() >= r.top() && !r.adjusted(mx, my, -mx, -my).contains(p)) {
                const int dl = p.x() - r.left(), dr = r.right() - p.x();
                const int dt = p.y() - r.top(), db = r.bottom() - p.y();
                if (dl < dr && dl < dt && dl < db)
                    zone = 1;
                else if (dr < dt && dr < db)
                    zone = 2;
                else if (dt < db)
                    zone = 4;
                else
                    zone = 8;
            }
        }
        if (under != state.hoveredDock || zone != state.dropZone) {
            unhover();
            state.hoveredDock = under;
            state.dropZone = zone;
            if (under)
                under->setHover(true);
            state.insertIndex = -1;
        }
        if (under)
            state.insertIndex = under->tabBar()->insertionIndex(under->tabBar()->mapFromGlobal(global));
        QTabBar::mouseMoveEvent(event);
        return;
    }

    if (movingTab != -1) {
        QRect area(QPoint(-x(), 0), QPoint(titleBar->width() - 1, titleBar->height() - 1));
        area.adjust(-5, -5, 5, 5);
        if (!area.contains(event->pos())) {
            // Torn off: the page follows the mouse as a translucent window.
            state.sourceDock = dock;
            state.draggedWidget = dock->widget(movingTab);
            movingTab = -1;
            if (QWidget *page = state.draggedWidget) {
                state.pressOffset = event->pos();
                grabMouse();
                page->hide();
                page->setParent(nullptr);
                page->move(event->globalPos() - pressPos);
                page->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
                page->setWindowOpacity(0.75);
                page->show();
                dock->update();
            }
            return;
        }
        dragX = event->pos().x() - grabOffset;
        dock->setUpdatesEnabled(false);
        QRect r = dragRect(movingTab);
        r.moveLeft(dragX);
        int target = movingTab;
        if (movingTab > 0 && r.left() <= dragRect(movingTab - 1).left())
            target = movingTab - 1;
        else if (movingTab == count() - 1 || r.right() < dragRect(movingTab + 1).right())
            target = movingTab;
        else
            target = movingTab + 1;
        if (target != movingTab) {
            QWidget *page = dock->widget(movingTab);
            dock->insertWidget(target, page);
            movingTab = target;
            setCurrentIndex(target);
        }
        dock->setUpdatesEnabled(true);
        update();
    }
    QTabBar::mouseMoveEvent(event);
}

void DockTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    titleBar->tabPressed = false;
    if (titleBar->shownByHover && !titleBar->underMouse()) {
        dock->setTitleVisible(false);
        titleBar->shownByHover = false;
    }
    if (movingTab != -1) {
        movingTab = -1;
        update();
        return;
    }
    DragState &state = drag();
    if (QWidget *page = state.draggedWidget) {
        releaseMouse();
        DockMainWindow *controller = dock->controller();
        const QPoint global = event->globalPos();
        Dock *under = controller ? controller->findDockAt(global) : nullptr;
        page->setWindowFlags(Qt::WindowFlags());
        page->setWindowOpacity(1.0);
        if (!under || (event->modifiers() & Qt::ControlModifier)) {
            // The event's position, not the pointer's, so synthetic drags work too.
            dock->floatWidgetAt(page, global - state.pressOffset);
        } else {
            Dock *destination = under;
            switch (state.dropZone) {
            case 1:
                destination = under->split(Qt::Horizontal, true);
                break;
            case 2:
                destination = under->split(Qt::Horizontal, false);
                break;
            case 4:
                destination = under->split(Qt::Vertical, true);
                break;
            case 8:
                destination = under->split(Qt::Vertical, false);
                break;
            default:
                break;
            }
            if (destination) {
                const int insertAt = destination == under ? state.insertIndex : -1;
                const bool closeSource = destination != dock && dock->count() == 0 && Dock::isTopLevel(dock)
                                         && dock->dockWindow()
                                         && static_cast<QWidget *>(dock->dockWindow()) != controller;
                destination->insertWidget(insertAt, page);
                destination->setCurrentWidget(page);
                if (closeSource)
                    dock->dockWindow()->close();
            } else {
                // No dock came of the split: the page keeps a window of its own.
                dock->floatWidgetAt(page, global - state.pressOffset);
            }
        }
        if (Dock *source = state.sourceDock) {
            if (source->controller() && source->controller()->hideSingleTabs())
                source->setTitleVisible(source->count() != 1);
            else
                source->setTitleVisible(true);
        }
        state.draggedWidget = nullptr;
        state.sourceDock = nullptr;
        unhover();
        state.hoveredDock = nullptr;
    }
    state.insertIndex = -1;
    QTabBar::mouseReleaseEvent(event);
}

void DockTabBar::paintEvent(QPaintEvent *)
{
    if (count() == 0)
        return;
    QStylePainter painter(this);
    auto drawTab = [&](int index) {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        if (index == movingTab) {
            QRect r = dragRect(index);
            r.moveLeft(dragX);
            if (r.left() < 0)
                r.moveLeft(0);
            if (r.right() > width())
                r.moveRight(width());
            option.rect = r;
        } else if (movingTab != -1) {
            option.state &= ~QStyle::State_MouseOver;
        }
        if (!isTabEnabled(index))
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        if (index == currentIndex() && dock->controller() && dock->controller()->highlightCurrentTab()) {
            QWidget *focus = QApplication::focusWidget();
            if (focus && dock->isAncestorOf(focus))
                option.palette.setBrush(QPalette::WindowText, option.palette.highlight());
            else if (mouseOverDock)
                option.palette.setBrush(QPalette::WindowText,
                                        QBrush(option.palette.color(QPalette::Highlight).lighter(150)));
        }
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    for (int i = 0; i < count(); ++i) {
        if (i != currentIndex())
            drawTab(i);
    }
    if (currentIndex() >= 0)
        drawTab(currentIndex());
}

DockTitleBar::DockTitleBar(QWidget *parent)
    : QWidget(parent)
{
}

DockTitleBar::~DockTitleBar() = default;

Dock *DockTitleBar::dock() const
{
    return qobject_cast<Dock *>(parentWidget());
}

void DockTitleBar::enterEvent(QEvent *)
{
    Dock *owner = dock();
    if (!owner || owner->titleVisible())
        return;
    showTimer = startTimer(200);
    update();
}

void DockTitleBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != showTimer || showTimer == 0)
        return;
    killTimer(showTimer);
    showTimer = 0;
    if (Dock *owner = dock())
        owner->setTitleVisible(true);
    shownByHover = true;
}

void DockTitleBar::leaveEvent(QEvent *)
{
    if (showTimer) {
        killTimer(showTimer);
        showTimer = 0;
    }
    Dock *owner = dock();
    if (shownByHover && !underMouse() && !tabPressed && owner) {
        owner->setTitleVisible(false);
        shownByHover = false;
    }
    if (owner && !owner->titleVisible())
        update();
}

void DockTitleBar::paintEvent(QPaintEvent *)
{
    Dock *owner = dock();
    if (owner && !owner->titleVisible() && underMouse()) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().highlight());
    }
}

TitleBarButton::TitleBarButton(QWidget *parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFlat(true);
}

TitleBarButton::~TitleBarButton() = default;

QSize TitleBarButton::sizeHint() const
{
    const_cast<TitleBarButton *>(this)->ensurePolished();
    int s = 0;
    if (!icon().isNull()) {
        const int metric = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        const QSize pixmap = icon().pixmap(metric).size();
        s = std::max(pixmap.width(), pixmap.height());
    }
    return QSize(s + 4, s + 4);
}

QSize TitleBarButton::minimumSizeHint() const
{
    return sizeHint();
}

void TitleBarButton::enterEvent(QEvent *event)
{
    if (isEnabled())
        update();
    QPushButton::enterEvent(event);
}

void TitleBarButton::leaveEvent(QEvent *event)
{
    if (isEnabled())
        update();
    QPushButton::leaveEvent(event);
}

HoverWidget::HoverWidget(Dock *)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

HoverWidget::~HoverWidget() = default;

void HoverWidget::paintEvent(QPaintEvent *)
{
    QRect r = rect().adjusted(1, 1, -1, -1);
    switch (drag().dropZone) {
    case 1:
        r.setRight((r.left() + r.right()) / 2);
        break;
    case 2:
        r.setLeft((r.left() + r.right()) / 2);
        break;
    case 4:
        r.setBottom((r.top() + r.bottom()) / 2);
        break;
    case 8:
        r.setTop((r.top() + r.bottom()) / 2);
        break;
    default:
        break;
    }
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(palette().color(QPalette::Highlight)), 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(r);
}

} // namespace UI
} // namespace Oberline
