#pragma once

#include <QWidget>

namespace Hueloom {
namespace Solum {
namespace UI {

// Frames one client widget of the project window and docks it against a
// side of the project viewer; shown by moving it in, hidden by moving it out.
class ViewerPanel : public QWidget
{
    Q_OBJECT

public:
    enum Side : int
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3
    };

    // The strip of the panel's own background beside the client.
    static const int kStripWidth = 6;

    ViewerPanel(QWidget *client, Side side);
    ~ViewerPanel() override;

    void setPanelVisible(bool visible);
    bool isPanelVisible() const { return m_panelVisible; }
    Side side() const { return m_side; }
    QWidget *client() const { return m_client; }

signals:
    void geometryChanged();

public slots:
    void hideAnimationFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Widens a side panel until the rows of its scrolled content fit without
    // a horizontal scroll bar (within half of the viewer).
    void fitContentWidth();

    Side m_side;
    QWidget *m_client;
    bool m_panelVisible = false;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
