#include "ProjectViewer.h"

#include "ViewerPanel.h"
#include "ui/slx/controller/ProjectController.h"

#include "model/canvas/items/obslxitemstate.h"
#include "renderer/opengl/ScopedGLContext.h"
#include "renderer/slx/ProjectRenderer.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>

namespace Hueloom {
namespace Solum {
namespace UI {

namespace {
// Hidden panels are parked this far outside, with their size kept.
const int kParkingOffset = -10000;
} // namespace

ProjectViewer::ProjectViewer()
    : QWidget(nullptr)
{
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setStyleSheet(QStringLiteral("QGraphicsView { border-style: none; }"));
}

ProjectViewer::ProjectViewer(ProjectController *controller)
    : ProjectViewer()
{
    m_controller = controller;
    auto changed = [this] {
        m_dirty = true;
        update();
    };
    connect(controller, &ProjectController::projectChanged, this, changed);
    connect(controller, &ProjectController::lookChanged, this, [this, changed](const LookSP &look) {
        // A look the user applies brings its own materials: the canvas's
        // colours stood for the look the editor was entered with.
        if (look)
            m_itemColours = false;
        changed();
    });
    connect(controller, &ProjectController::propertyChanged, this, changed);
}

ProjectViewer::~ProjectViewer()
{
    if (m_renderer) {
        // The renderer's GL objects go in a context of their share group.
        OpenGL::ScopedGLContext context;
        m_renderer.reset();
    }
}

void ProjectViewer::renderProject()
{
    m_dirty = false;
    const ProjectSP project = m_controller ? m_controller->project() : ProjectSP();
    if (!project || project->size().isEmpty() || width() < 1 || height() < 1)
        return;
    // Passes are never drawn larger than they are; the painter scales up.
    QSize size = project->size().scaled(this->size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (size.width() > project->size().width())
        size = project->size();
    OpenGL::ScopedGLContext context;
    // The passes of the current frame must be loaded before drawing.
    project->initializeTexturesForRendering(true, nullptr);
    if (!m_renderer) {
        m_renderer = std::make_unique<ProjectRenderer>(project, size);
        m_renderer->setRenderOptions((1 << ProjectRenderer::kRenderOptionsCount) - 1);
        m_renderer->setRenderOutput(ProjectRenderer::eFinalRenderOutput);
    } else if (m_renderer->outputSize() != size)
        m_renderer->setOutputSize(size);
    m_renderer->setOutputColorSpace(Colors::ColorSpace(1));
    // The renderer keeps the frame of its first render: a step to another
    // frame would otherwise leave the old frame's light and alpha passes
    // under the new frame's parts.
    if (m_renderer->frame() != project->currentFrame())
        m_renderer->setFrame(project->currentFrame());
    // Opened from a canvas item, the viewer shows the project as the item
    // does: the canvas's colours for its parts win over the look's until
    // another look is applied.
    const Canvas::SlxItemState *state = m_controller->itemState();
    m_renderer->setMaterialOverrides(state && m_itemColours ? state->materialOverrides() : QMap<QString, MaterialSP>());
    // The look's filter draws its backdrop and finishing effects, as every
    // render of the look does.
    m_renderer->setFilter(project->workingLook()->filter());
    m_renderer->setLook(project->workingLook());
    m_renderer->renderProject();
    m_image = m_renderer->outputImage();
}

void ProjectViewer::addOverlayWidget(ViewerPanel *panel)
{
    panel->setParent(this);
    m_overlays.append(panel);
}

void ProjectViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
    m_dirty = true;
}

void ProjectViewer::layoutPanels()
{
    const int W = width(), H = height();
    for (ViewerPanel *panel : m_overlays) {
        const int w = panel->width(), h = panel->height();
        QRect geometry;
        switch (panel->side()) {
        case ViewerPanel::Left:
            geometry = QRect(0, 0, w, H);
            break;
        case ViewerPanel::Right:
            geometry = QRect(W - w, 0, w, H);
            break;
        case ViewerPanel::Top:
            geometry = QRect(0, 0, W, h);
            break;
        case ViewerPanel::Bottom:
            geometry = QRect(0, H - h, W, h);
            break;
        }
        if (!panel->isPanelVisible())
            geometry.translate(kParkingOffset, kParkingOffset);
        panel->setGeometry(geometry);
    }
}

void ProjectViewer::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_controller)
        return;
    if (m_dirty)
        renderProject();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(40, 40, 40));
    if (!m_image.isNull()) {
        const QSize shown = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                          m_image);
    }
}

// Drags are offered on to the enclosing widgets; nothing lands on the viewer.
void ProjectViewer::dragEnterEvent(QDragEnterEvent *event)
{
    QWidget::dragEnterEvent(event);
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void ProjectViewer::dragMoveEvent(QDragMoveEvent *event)
{
    QWidget::dragMoveEvent(event);
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void ProjectViewer::dropEvent(QDropEvent *event)
{
    QWidget::dropEvent(event);
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

} // namespace UI
} // namespace Solum
} // namespace Hueloom
