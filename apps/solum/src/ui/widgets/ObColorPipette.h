#pragma once

#include <QColor>
#include <QPoint>
#include <QWindow>

class QBackingStore;

namespace Hueloom {
namespace UI {

// A tiny window that follows the mouse over every screen and shows and
// reports the colour under it, until a click or Escape ends it.
class ObColorPipette : public QWindow
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color NOTIFY colorChanged)

public:
    ObColorPipette();
    ~ObColorPipette() override;

    QColor color() const { return m_color; }
    bool isArmed() const { return armed; }

signals:
    void aboutToBeDestroyed();
    void colorChanged();

public slots:
    void update();
    void redraw();
    void destroy();

protected:
    void exposeEvent(QExposeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QBackingStore *backingStore;
    QColor m_color;
    bool dirty = true;
    QPoint startPosition;
    bool armed = false;
};

} // namespace UI
} // namespace Hueloom
