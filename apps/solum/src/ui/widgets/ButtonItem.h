#pragma once

#include <QIcon>
#include <QWidget>

class QAction;

namespace Hueloom {
namespace UI {

// A floating icon button for an action: in colour while the action is
// checked, grey while not; it may grow by 4 pixels a side under the mouse.
class ButtonItem : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPoint pos READ pos WRITE move)

public:
    ButtonItem(QAction *action, const QIcon &icon, QWidget *parent);
    ~ButtonItem() override;

    void setGrowOnHover(bool on);
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted; }
    bool isGrown() const { return grown; }
    // The rectangle the icon is painted into.
    QRect iconRect() const;
    QIcon icon() const { return ownIcon; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    virtual void hoverEnter();
    virtual void hoverLeave();

private:
    QAction *action;
    QIcon ownIcon;
    bool highlighted = false;
    bool grown = false;
    bool growOnHover = false;
};

} // namespace UI
} // namespace Hueloom
