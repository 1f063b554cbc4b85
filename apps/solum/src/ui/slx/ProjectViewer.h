#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

namespace Hueloom {
namespace Solum {
class ProjectRenderer;
namespace UI {

class ProjectController;
class ViewerPanel;

// The central area of the project window: keeps its docked panels against
// its edges whenever its size changes. Made for a controller, it shows the
// project as the renderer draws it at the viewer's size; without one it
// paints nothing.
class ProjectViewer : public QWidget
{
public:
    ProjectViewer();
    explicit ProjectViewer(ProjectController *controller);
    ~ProjectViewer() override;

    // The last image drawn for the controller's project.
    QImage shownImage() const { return m_image; }

    // The panel becomes a child; it is placed at the next resize or layout.
    void addOverlayWidget(ViewerPanel *panel);
    const QList<ViewerPanel *> &overlayWidgets() const { return m_overlays; }
    // Places the panels against the viewer's current size, hidden ones parked.
    void layoutPanels();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void renderProject();

    QList<ViewerPanel *> m_overlays;
    ProjectController *m_controller = nullptr;
    std::unique_ptr<Hueloom::Solum::ProjectRenderer> m_renderer;
    QImage m_image;
    bool m_dirty = true;
    bool m_itemColours = true;
};

} // namespace UI
} // namespace Solum
} // namespace Hueloom
