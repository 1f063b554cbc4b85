#include "ProjectViewer.h"

#include "ViewerPanel.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {
// Hidden panels are parked this far outside, with their size kept.
const int kParkingOffset = -10000;
} // namespace

ProjectViewer::ProjectViewer()
    : QWidget(nullptr)
{
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setStyleSheet(QStringLiteral("QGraphicsView { border-style: none; }"));
}

ProjectViewer::~ProjectViewer() = default;

void ProjectViewer::addOverlayWidget(ViewerPanel *panel)
{
    panel->setParent(this);
    m_overlays.append(panel);
}

void ProjectViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
}

void ProjectViewer::layoutPanels()
{
    const int W = width(), H = height();
    for (ViewerPanel *panel : m_overlays) {
        const int w = panel->width(), h = panel->height();
        QRect geometry;
        switch (panel->side()) {
        case ViewerPanel::Left:
            geometry = QRect(0, 0, w, H);
            break;
        case ViewerPanel::Right:
            geometry = QRect(W - w, 0, w, H);
            break;
        case ViewerPanel::Top:
            geometry = QRect(0, 0, W, h);
            break;
        case ViewerPanel::Bottom:
            geometry = QRect(0, H - h, W, h);
            break;
        }
        if (!panel->isPanelVisible())
            geometry.translate(kParkingOffset, kParkingOffset);
        panel->setGeometry(geometry);
    }
}

void ProjectViewer::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
}

// Drags are offered on to the enclosing widgets; nothing lands on the viewer.
void ProjectViewer::dragEnterEvent(QDragEnterEvent *event)
{
    QWidget::dragEnterEvent(event);
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void ProjectViewer::dragMoveEvent(QDragMoveEvent *event)
{
    QWidget::dragMoveEvent(event);
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void ProjectViewer::dropEvent(QDropEvent *event)
{
    QWidget::dropEvent(event);
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
