#pragma once

#include "ui/widgets/MovableWidget.h"

namespace Hueloom {
namespace Solum {
namespace UI {

// The column of icon buttons over the project viewer; the user can drag it,
// and it keeps itself inside the viewer.
class ViewerButtonGroup : public Hueloom::UI::MovableWidget
{
    Q_OBJECT

public:
    explicit ViewerButtonGroup(QWidget *viewer);
    ~ViewerButtonGroup() override;

    QSize sizeHint() const override;
    // Shows or hides; only a change reaches the widget.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    // Stacks the visible child widgets from (4, 4) down.
    static void stackChildren(QWidget *group);

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_shown = true;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
