/*
 * Declares a popup dialog drawn as a balloon with a pin, together with the settings that shape it.
 * The inline setters only store a number or flag; none of them asks for a repaint, a resize or a
 * move, so a change made while the balloon is open does not show by that call alone.
 */
#pragma once

#include <QDialog>
#include <QPainterPath>
#include <QPoint>
#include <QRect>

namespace Oberline {
namespace UI {

// A frameless popup balloon whose pin points at a screen point, rectangle or
// widget; it picks the side of the target on which it fits on the screen.
class BubbleWidget : public QDialog
{
public:
    explicit BubbleWidget(QWidget *parent);
    ~BubbleWidget() override;

    // Qt calls this only for objects on which this widget was installed as an event filter;
    // returning true keeps the event from the watched object.
    bool eventFilter(QObject *watched, QEvent *event) override;

    void popup(const QPoint &globalPoint);
    void popup(const QRect &rect);
    void popup(QWidget *widget);

    void setPinAlignment(Qt::Alignment alignment);
    Qt::Alignment pinAlignment() const { return _pinAlignment; }
    // Read-only for callers: the class declares no setter for the offset.
    int pinOffset() const { return _pinOffset; }
    void setCornerRadius(int radius) { _cornerRadius = radius; }
    int cornerRadius() const { return _cornerRadius; }
    void setPinWidth(int width) { _pinWidth = width; }
    int pinWidth() const { return _pinWidth; }
    void setPinHeight(int height) { _pinHeight = height; }
    int pinHeight() const { return _pinHeight; }
    void setMargin(int margin) { _margin = margin; }
    int margin() const { return _margin; }
    void setBorderWidth(int width) { _borderWidth = width; }
    int borderWidth() const { return _borderWidth; }
    void setMovable(bool movable) { _movable = movable; }
    bool isMovable() const { return _movable; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QPainterPath bubblePath() const;

private:
    Qt::Alignment _pinAlignment = Qt::AlignBottom;
    int _pinOffset = 0;
    int _cornerRadius = 8;
    int _pinWidth = 30;
    int _pinHeight = 20;
    int _margin = 8;
    int _borderWidth = 1;
    // Starts off, so a caller has to opt in with setMovable(true).
    bool _movable = false;
    QPoint _dragOffset;
};

} // namespace UI
} // namespace Oberline
