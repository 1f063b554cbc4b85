#pragma once

#include <QPoint>
#include <QPushButton>
#include <QTabBar>

namespace Oberline {
namespace UI {

class Dock;
class DockTitleBar;

// The tabs of a dock; dragging a tab reorders pages, tears a page off and
// drops it onto another dock or into a new window.
class DockTabBar : public QTabBar
{
    Q_OBJECT
public:
    DockTabBar(Dock *dock, DockTitleBar *parent);
    ~DockTabBar() override;

    // Tab rectangle at least one line high, as the drag code measures tabs.
    QRect dragRect(int index) const;
    int insertionIndex(QPoint pos) const;

    // The page being dragged between docks, if any.
    static QWidget *draggedPage();

public slots:
    void onMouseOverDock(bool over);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint pressPos;
    Dock *dock;
    DockTitleBar *titleBar;
    int movingTab = -1;
    int dragX = 0;
    int grabOffset = 0;
    bool mouseOverDock = false;
};

// The background of a dock's title row; a thin strip that brings the row
// back while the mouse rests on it when the row is hidden.
class DockTitleBar : public QWidget
{
public:
    explicit DockTitleBar(QWidget *parent);
    ~DockTitleBar() override;

    bool tabPressed = false;
    bool shownByHover = false;

protected:
    void timerEvent(QTimerEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Dock *dock() const;
    int showTimer = 0;
};

// The small flat button of a title row.
class TitleBarButton : public QPushButton
{
public:
    explicit TitleBarButton(QWidget *parent);
    ~TitleBarButton() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// The translucent mark over the half of a dock where a dropped page would go.
class HoverWidget : public QWidget
{
public:
    explicit HoverWidget(Dock *dock);
    ~HoverWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace UI
} // namespace Oberline
