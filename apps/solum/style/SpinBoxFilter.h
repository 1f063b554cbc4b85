#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace Oberline {
namespace UI {

// Turns a mouse drag on a spin box into value changes: right or up raises the
// value, left or down lowers it, and the pointer stays where the drag began.
class SpinBoxFilter : public QObject
{
public:
    // The one filter that watches every spin box of the process.
    static SpinBoxFilter *shared();

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool isDragging() const { return m_dragging; }

private:
    void endDrag();

    bool m_dragging = false;
    QPoint m_start;
    // Guarded: a spin box may be deleted in the middle of a drag.
    QPointer<QSpinBox> m_spinBox;
    QPointer<QDoubleSpinBox> m_doubleSpinBox;
};

} // namespace UI
} // namespace Oberline
