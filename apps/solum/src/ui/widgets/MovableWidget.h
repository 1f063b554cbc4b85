#pragma once

#include <QPoint>
#include <QWidget>

namespace Hueloom {
namespace UI {

// A widget the user drags around inside its parent with the left button.
// It is not kept inside the parent's rectangle.
class MovableWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MovableWidget(QWidget *parent = nullptr);
    ~MovableWidget() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint pressGlobalPos;
    QPoint pressWidgetPos;
};

} // namespace UI
} // namespace Hueloom
