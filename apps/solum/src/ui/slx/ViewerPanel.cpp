/*
 * Holds a client widget beside a narrow strip and places the panel at one side of its parent,
 * moving it in to show and out to hide. The client follows the panel's size, and moves and resizes
 * are announced through geometryChanged(). Side panels also widen to fit scrolled content, at
 * showing time and again when that content asks for a new layout.
 */
#include "ViewerPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QWheelEvent>

#include <algorithm>

namespace Hueloom {
namespace Solum {
namespace UI {

ViewerPanel::ViewerPanel(QWidget *client, Side side)
    : QWidget(nullptr)
    , m_side(side)
    , m_client(client)
{
    setVisible(false);
    setAttribute(Qt::WA_MouseTracking);
    client->setParent(this);

    // The settings key is built from the client's object name, so that name has to be set before
    // the panel is made. Without a usable stored size the client's minimum size counts; a client
    // of 240 by 400 gives a panel of 246 by 400.
    const QVariant stored = QSettings().value(client->objectName() + QStringLiteral("/geometry"));
    QSize size = client->minimumSize();
    if (!stored.isNull()) {
        const QRect rect = stored.canConvert<QRect>() ? stored.toRect() : QRect();
        // A value that is no rectangle (or an empty one) would leave a panel
        // nobody can see or grow; such a value counts as not stored.
        if (!rect.isEmpty())
            size = rect.size();
    }
    client->resize(size);
    resize(client->width() + kStripWidth, client->height());
}

ViewerPanel::~ViewerPanel() = default;

void ViewerPanel::setPanelVisible(bool visible)
{
    if (visible == m_panelVisible)
        return;
    m_panelVisible = visible;

    // With a duration of 0 the panel jumps to the end position. finished() can then come from
    // within start(), so the hide branch has to connect first.
    auto *animation = new QPropertyAnimation(this, "pos");
    animation->setDuration(0);
    animation->setEasingCurve(QEasingCurve::InQuad);

    const QSize area = parentWidget() ? parentWidget()->size() : QSize();
    const int W = area.width(), H = area.height(), h = height();
    int w = width();
    const QPoint current = pos();
    QPoint shown, hidden;
    switch (m_side) {
    case Left:
        shown = QPoint(0, 0);
        hidden = QPoint(-w, 0);
        break;
    case Right:
        shown = QPoint(W - w, 0);
        hidden = QPoint(W, 0);
        break;
    case Top:
        shown = QPoint(current.x(), 0);
        hidden = QPoint(current.x(), -h);
        break;
    case Bottom:
        shown = QPoint(current.x(), H - h);
        hidden = QPoint(current.x(), H + 1);
        break;
    }
    // fitContentWidth() may widen the panel, so the positions that depend on w are worked out
    // again. In a parent 1000 wide, a right panel growing from 246 to 300 is shown at x = 700
    // instead of 754.
    if (visible) {
        fitContentWidth();
        w = width();
        shown = m_side == Right ? QPoint(W - w, 0) : shown;
        hidden = m_side == Left ? QPoint(-w, 0) : hidden;
        setVisible(true);
        animation->setStartValue(hidden);
        animation->setEndValue(shown);
    } else {
        connect(animation, &QAbstractAnimation::finished, this, &ViewerPanel::hideAnimationFinished);
        animation->setStartValue(shown);
        animation->setEndValue(hidden);
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ViewerPanel::hideAnimationFinished()
{
    setVisible(false);
}

// Events over the panel stop here: nothing behind it scrolls or is clicked.
void ViewerPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ViewerPanel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ViewerPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ViewerPanel::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void ViewerPanel::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void ViewerPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
}

void ViewerPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The strip lies on the side facing the viewer's middle for side panels: left of the client in
    // a right panel, right of it in a left one.
    const int x = m_side == Right ? kStripWidth : 0;
    m_client->setGeometry(x, 0, width() - kStripWidth, height());
    emit geometryChanged();
}

void ViewerPanel::fitContentWidth()
{
    if (m_side != Left && m_side != Right)
        return;
    int missing = 0;
    for (QScrollArea *area : m_client->findChildren<QScrollArea *>()) {
        QWidget *content = area->widget();
        if (!content || !area->isVisibleTo(m_client))
            continue;
        // Watching the content lets eventFilter() call for a new fit when its layout changes
        // later.
        content->removeEventFilter(this);
        content->installEventFilter(this);
        // The viewport loses the vertical bar's width once that bar shows.
        int viewport = area->viewport()->width();
        if (!area->verticalScrollBar()->isVisible() && content->minimumSizeHint().height() > area->viewport()->height())
            viewport -= area->verticalScrollBar()->sizeHint().width();
        // With a viewport of 200, a bar of 14 still to come and content needing 230, 44 pixels are
        // missing.
        missing = std::max(missing, content->minimumSizeHint().width() - viewport);
    }
    if (missing <= 0)
        return;
    const int limit = parentWidget() ? parentWidget()->width() / 2 : width() + missing;
    // Never wider than the client may grow: the rest would show as a bare
    // strip beside it.
    const int widest = m_client->maximumWidth() >= QWIDGETSIZE_MAX - kStripWidth
                           ? QWIDGETSIZE_MAX
                           : m_client->maximumWidth() + kStripWidth;
    // The panel grows but does not shrink here: one already wider than half the parent keeps its
    // width. At 246 wide with 44 missing in a parent of 500, the result is 250.
    const int wanted = std::min({width() + missing, std::max(limit, width()), widest});
    if (wanted <= width())
        return;
    const int right = x() + width();
    resize(wanted, height());
    // Keeps the right edge in place. While the panel is still being shown this is skipped, as
    // setPanelVisible() then works out the position.
    if (m_side == Right && m_panelVisible && isVisible())
        move(right - wanted, y());
}

bool ViewerPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the request before the content has handled it, so the fit is queued until
    // the new layout can be measured.
    if (event->type() == QEvent::LayoutRequest && m_panelVisible)
        QMetaObject::invokeMethod(this, &ViewerPanel::fitContentWidth, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void ViewerPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit geometryChanged();
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
