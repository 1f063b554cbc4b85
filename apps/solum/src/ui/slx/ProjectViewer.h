#pragma once

#include <QList>
#include <QWidget>

namespace Hueloom {
namespace Solum {
namespace UI {

class ViewerPanel;

// The central area of the project window: paints nothing itself and keeps
// its docked panels against its edges whenever its size changes.
class ProjectViewer : public QWidget
{
public:
    ProjectViewer();
    ~ProjectViewer() override;

    // The panel becomes a child; it is placed at the next resize.
    void addOverlayWidget(ViewerPanel *panel);
    const QList<ViewerPanel *> &overlayWidgets() const { return m_overlays; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void layoutPanels();

    QList<ViewerPanel *> m_overlays;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
