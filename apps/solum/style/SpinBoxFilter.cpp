/*
 * Lets the user change a spin box by dragging. A press on an enabled spin box stores the box and
 * the start point, hides the cursor and installs the filter on the whole application; each move
 * then changes the value and puts the pointer back, and a release ends the drag. The one shared
 * object holds the state, so just one drag runs at a time, and the events it uses don't reach the
 * box.
 */
#include "SpinBoxFilter.h"

#include <QApplication>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QSpinBox>

namespace Oberline {
namespace UI {

SpinBoxFilter *SpinBoxFilter::shared()
{
    // Lives as long as the process; spin boxes come and go.
    static SpinBoxFilter *filter = new SpinBoxFilter;
    return filter;
}

bool SpinBoxFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (m_dragging)
            return false;
        auto *spinBox = qobject_cast<QSpinBox *>(watched);
        auto *doubleSpinBox = spinBox ? nullptr : qobject_cast<QDoubleSpinBox *>(watched);
        if (!spinBox && !doubleSpinBox)
            return false;
        QWidget *widget = spinBox ? static_cast<QWidget *>(spinBox) : doubleSpinBox;
        if (!widget->isEnabled())
            return false;
        m_start = static_cast<QMouseEvent *>(event)->globalPos();
        m_spinBox = spinBox;
        m_doubleSpinBox = doubleSpinBox;
        widget->setCursor(Qt::BlankCursor);
        m_dragging = true;
        // During the drag the moves and the release are caught whichever object they are sent to.
        qApp->installEventFilter(this);
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        const QPoint position = static_cast<QMouseEvent *>(event)->globalPos();
        // Putting the pointer back can itself cause a move event at the start point; it is
        // swallowed here without a change.
        if (position == m_start)
            return true;
        const QPoint offset = position - m_start;
        // Screen y grows downwards, so it is subtracted: 5 pixels right or up make one step. For a
        // QSpinBox the sum is cut towards zero, so 2 pixels right from 5 give 5.4 and leave 5,
        // while 2 left give 4.6 and set 4.
        const double factor = (offset.x() - offset.y()) * 0.2;
        if (m_spinBox)
            m_spinBox->setValue(static_cast<int>(m_spinBox->value() + m_spinBox->singleStep() * factor));
        else if (m_doubleSpinBox)
            m_doubleSpinBox->setValue(m_doubleSpinBox->value() + m_doubleSpinBox->singleStep() * factor);
        // Each offset is thus measured from the same point, and the screen edge can't stop a long
        // drag.
        QCursor::setPos(m_start);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        QCursor::setPos(m_start);
        endDrag();
        return true;
    default:
        return false;
    }
}

// Either pointer may be null here, as just one is set and its box may have been deleted. The
// application filter must come off, or it would see every event of the process.
void SpinBoxFilter::endDrag()
{
    if (m_spinBox)
        m_spinBox->setCursor(Qt::ArrowCursor);
    if (m_doubleSpinBox)
        m_doubleSpinBox->setCursor(Qt::ArrowCursor);
    m_spinBox = nullptr;
    m_doubleSpinBox = nullptr;
    m_dragging = false;
    qApp->removeEventFilter(this);
}

} // namespace UI
} // namespace Oberline
